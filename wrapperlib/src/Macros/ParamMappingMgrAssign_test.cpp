#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace Vellmar::WrapperLib {
namespace {

using testing::DestSpec;
using testing::MappingRig;

constexpr const char* kPrefs = R"(<rootnode><param name="__Mapped__" dest_slot="0"><dest name="Cutoff"/><dest name="Other"/></param></rootnode>)";

class AssignFixture : public ::testing::Test
{
protected:
    AssignFixture()
    {
        folder.MakeFile("mapping.pref.xml", kPrefs);
        rig = std::make_unique<MappingRig>(
            std::vector<DestSpec>{{"Cutoff", 0.4f}, {"Resonance", 0.3f}, {"Switch", 0.0f, 2}, {"Other", 0.6f}}, 3, 5,
            folder.path, 2);
    }
    ParamMappingMgr& Manager() { return rig->manager; }
    testing::FakeMappingHost& Host() { return rig->host; }
    testing::FakePresetView presetView;
    int32_t Destination(int macro, int k)
    {
        int32_t out = -1;
        return Manager().GetMappedParam(Host().Sid("__Macro" + std::to_string(macro)), out, k) ? out : -1;
    }

    testsupport::TempFolder folder;
    std::unique_ptr<MappingRig> rig;
};

TEST_F(AssignFixture, AssigningToAMacroKeepsTheDestinationsValue)
{
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 2);
    EXPECT_EQ(Destination(1, 2), Host().Sid("Cutoff"));
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Amount3"), 1.0f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Min3"), 0.0f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Max3"), 1.0f);
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), 0.0f);
    // The macro moved to where the destination keeps its value.
    EXPECT_NEAR(Host().Float("__Macro1"), 0.4f, 1e-6f);
    EXPECT_NEAR(Host().Float("Cutoff"), 0.4f, 1e-6f);
    ASSERT_EQ(rig->presetSide.undoSteps.size(), 1u);
    EXPECT_EQ(rig->presetSide.undoSteps[0].name, "Macro 1 :  --> Cutoff shown");

    // Re-assigning the same destination records no undo step.
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 2);
    EXPECT_EQ(rig->presetSide.undoSteps.size(), 1u);
    // Index -1 on a macro does nothing.
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Resonance"), -1);
    EXPECT_EQ(Destination(1, 0), -1);
}

TEST_F(AssignFixture, DestinationsAreExclusiveBetweenMacrosAndAssignmentsUndo)
{
    Manager().AssignMapping(Host().Sid("__Macro3"), Host().Sid("Cutoff"), 0);
    ASSERT_EQ(Destination(3, 0), Host().Sid("Cutoff"));
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 2);
    EXPECT_EQ(Destination(3, 0), -1);
    EXPECT_EQ(Destination(1, 2), Host().Sid("Cutoff"));
    EXPECT_EQ(Host().Int("Macro3_Mapped1"), -1);

    // The assignment and the unassignment it caused are two recorded changes
    // (the undo system merges them into one step); undone in reverse order
    // they restore the first macro's mapping, redone they repeat the move.
    auto& steps = rig->presetSide.undoSteps;
    ASSERT_EQ(steps.size(), 3u);
    rig->presetSide.applying = true;
    steps[2].undo();
    steps[1].undo();
    EXPECT_EQ(Destination(3, 0), Host().Sid("Cutoff"));
    EXPECT_EQ(Destination(1, 2), -1);
    steps[1].redo();
    steps[2].redo();
    EXPECT_EQ(Destination(1, 2), Host().Sid("Cutoff"));
    EXPECT_EQ(Destination(3, 0), -1);
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(AssignFixture, EditedMacroTakesTheFirstSlotOfTheTrailingFreeRun)
{
    struct Case
    {
        std::vector<int32_t> stored; // -1 free; others: a destination index
        int expectedPosition;        // -1 nothing assigned
    };
    const Case cases[] = {{{0, -1, 1, -1, -1}, 3}, {{0, 1, 3, 0, 1}, -1}, {{-1, -1, -1, -1, -1}, 0}};
    for (const Case& c : cases) {
        for (int k = 0; k < 5; ++k)
            Host().SetInt("Macro2_Mapped" + std::to_string(k + 1), c.stored[static_cast<size_t>(k)] == -1 ? -1 : 900 + k);
        Manager().SetEditedMacroIndex(1);
        ASSERT_EQ(Manager().GetEditedMacroIndex(), 1);
        Manager().AssignToEditedMacro(Host().Sid("Resonance"));
        for (int k = 0; k < 5; ++k) {
            const int32_t stored = Host().Int("Macro2_Mapped" + std::to_string(k + 1));
            if (k == c.expectedPosition)
                EXPECT_EQ(stored, Host().Sid("Resonance"));
            else
                EXPECT_NE(stored, Host().Sid("Resonance")) << k;
        }
    }
}

TEST_F(AssignFixture, SingleSourcesMirrorTheirDestination)
{
    int32_t destination = -1;
    EXPECT_FALSE(Manager().FindMapping(Host().Sid("Proxy1"), destination));
    EXPECT_FALSE(Manager().IsMappedParam(Host().Sid("Proxy1"))) << "no destination yet";
    EXPECT_TRUE(Manager().AssignMappingByNames("Proxy1", "Other", -1, 0));
    ASSERT_TRUE(Manager().FindMapping(Host().Sid("Proxy1"), destination));
    EXPECT_EQ(destination, Host().Sid("Other"));
    EXPECT_TRUE(Manager().IsMappedParam(Host().Sid("Proxy1")));
    EXPECT_FALSE(Manager().IsMappedParam(Host().Sid("Other"))) << "a destination is no mapping source";
    EXPECT_EQ(Manager().GetMappedDisplayName(Host().Sid("Proxy1"), true), "Other shown");
    EXPECT_EQ(rig->presetSide.modified.back(), -1);
    // A name that resolves to nothing clears the slot and answers false.
    EXPECT_FALSE(Manager().AssignMappingByNames("Proxy1", "-", -1, 0));
    EXPECT_FALSE(Manager().FindMapping(Host().Sid("Proxy1"), destination));
    EXPECT_FALSE(Manager().IsMappedParam(Host().Sid("Proxy1")));
    EXPECT_THROW(Manager().GetCurrentMappingPage(3), std::out_of_range);
}

// A source chained to another single source marks that destination modified
// whatever the origin; only a MIDI controller's edit opens no gesture on it.
TEST_F(AssignFixture, AChainedProxyEditMarksItsDestinationModifiedForEveryOrigin)
{
    ASSERT_TRUE(Manager().AssignMappingByNames("Proxy2", "Other", -1, 0));
    ASSERT_TRUE(Manager().AssignMappingByNames("Proxy1", "Proxy2", -1, 0));
    const auto destination = static_cast<uint32_t>(Host().Sid("Proxy2"));
    for (const int origin : {5, 12}) {
        SCOPED_TRACE(origin);
        rig->presetSide.modified.clear();
        Host().gestures.clear();
        Manager().OnSingleMappingEdited(origin, Host().Sid("Proxy1"), ::ParamValue(0.7f));
        EXPECT_EQ(std::count(rig->presetSide.modified.begin(), rig->presetSide.modified.end(), Host().Sid("Proxy2")), 1);
        const bool gesture = std::any_of(Host().gestures.begin(), Host().gestures.end(),
                                         [&](const auto& g) { return std::get<1>(g) == destination; });
        EXPECT_EQ(gesture, origin != 5);
        EXPECT_NEAR(Host().Float("Proxy2"), 0.7f, 1e-6f);
    }
}

// What a click in assign mode does: refused for what is not a plain
// automatable parameter; the clicked parameter takes a single-mapping
// target's place; otherwise it joins the edited macro.
TEST(AssignClicks, ClickOutcomesFollowTheClickedParameterAndTheTarget)
{
    testsupport::TempFolder folder;
    folder.MakeFile("mapping.pref.xml", kPrefs);
    MappingRig rig({{"Cutoff", 0.4f}, {"Resonance", 0.3f}, {"Fixed", 0.2f, 0, false, false}, {"Other", 0.6f}}, 3,
                   5, folder.path, 2);
    ParamMappingMgr& manager = rig.manager;
    testing::FakeMappingHost& host = rig.host;
    ASSERT_TRUE(manager.AssignMappingByNames("Proxy1", "Other", -1, 0));
    manager.AssignMapping(host.Sid("__Macro1"), host.Sid("Cutoff"), 0);

    using Click = ParamMappingMgr::AssignClick;
    struct Case
    {
        const char* clicked;
        const char* target; // nullptr: none
        Click expected;
    };
    const Case cases[] = {
        {"Resonance", nullptr, Click::JoinsMacro},
        {"Resonance", "Other", Click::TakesOver},   // driven by a single-mapping source
        {"Resonance", "Cutoff", Click::JoinsMacro}, // driven by a macro: shared
        {"Resonance", "__Macro2", Click::JoinsMacro},
        {"Resonance", "Resonance", Click::TakesOver},
        {"__Macro1", nullptr, Click::Refused},
        {"Fixed", nullptr, Click::Refused},
        {"Fixed", "Other", Click::Refused},
        {"Macro1_Amount1", nullptr, Click::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicked) + " on " + (c.target ? c.target : "no target"));
        const int32_t target = c.target ? host.Sid(c.target) : -1;
        EXPECT_EQ(manager.ClassifyAssignClick(host.Sid(c.clicked), target), c.expected);
    }
    EXPECT_TRUE(manager.IsSharedTarget(host.Sid("Cutoff")));
    EXPECT_FALSE(manager.IsSharedTarget(host.Sid("Other")));
    EXPECT_FALSE(manager.IsSharedTarget(host.Sid("Resonance")));
    // The highlight asks the same question without a target.
    EXPECT_TRUE(manager.AllowsMapAssign(host.Sid("Cutoff")));
    EXPECT_TRUE(manager.ExcludesFromMapAssign(host.Sid("__Macro1")));
    EXPECT_TRUE(manager.ExcludesFromMapAssign(host.Sid("Fixed")));
}

TEST_F(AssignFixture, AClickTakesOverASingleMappingTargetAndEndsAssignMode)
{
    ASSERT_TRUE(Manager().AssignMappingByNames("Proxy1", "Other", -1, 0));
    Manager().SetMappingMode(true);
    Manager().SetMapAssignTarget(Host().Sid("Other"));
    EXPECT_FALSE(Manager().AssignClicked(Host().Sid("Macro1_Amount1")));
    EXPECT_TRUE(Manager().IsMappingInProgress());

    EXPECT_TRUE(Manager().AssignClicked(Host().Sid("Resonance")));
    int32_t destination = -1;
    ASSERT_TRUE(Manager().FindMapping(Host().Sid("Proxy1"), destination));
    EXPECT_EQ(destination, Host().Sid("Resonance"));
    EXPECT_FLOAT_EQ(Host().Float("CurrentMapAssignTargetParamId"), static_cast<float>(Host().Sid("Resonance")));
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Resonance")), 0.3f);
    EXPECT_NEAR(Host().Float("Resonance"), 0.3f, 1e-6f) << "the clicked parameter keeps its value";
    EXPECT_FALSE(Manager().IsMappingInProgress());
    EXPECT_FLOAT_EQ(Host().Float("MapAssignModeOn"), 0.0f);

    // Without a target the click joins the edited macro.
    Manager().SetMappingMode(true);
    Manager().SetMapAssignTarget(-1);
    Manager().SetEditedMacroIndex(1);
    EXPECT_TRUE(Manager().AssignClicked(Host().Sid("Cutoff")));
    EXPECT_EQ(Destination(2, 0), Host().Sid("Cutoff"));
}

// A selector as the manager drives it: the texts it was given.
struct RecordingSelector final : IMappingSelector
{
    explicit RecordingSelector(int32_t index) : mappingIndex(index) {}
    void SetSelectorText(const std::string& text) override { texts.push_back(text); }
    void Repaint() override {}
    void Emit(const std::string&, int) override {}
    int32_t GetMappingIndex() const override { return mappingIndex; }
    bool ShowsPrefix() const override { return false; }
    bool IsDefined() const override { return defined; }
    void SetDefined(bool on) override { defined = on; }
    void EnableClick(bool) override {}
    int32_t mappingIndex;
    bool defined = false;
    std::vector<std::string> texts;
};

TEST_F(AssignFixture, AnAssignmentRefreshesTheSelectorsOfTheMappingThatDrivesItsSource)
{
    // Macro 2's fourth mapping drives macro 1.
    Manager().AssignMapping(Host().Sid("__Macro2"), Host().Sid("__Macro1"), 3);
    RecordingSelector driving(0);
    Manager().RecordParamSelector(0, Host().Sid("__Macro2"), &driving);
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 0);
    ASSERT_FALSE(driving.texts.empty());
    EXPECT_EQ(driving.texts.back(), "Macro 1");
    EXPECT_TRUE(driving.defined);
    Manager().UnrecordParamSelector(Host().Sid("__Macro2"), &driving);
}

TEST_F(AssignFixture, ListenerNeverThrowsAndTabsFollowTheHardware)
{
    const uint32_t tab = Host().Id("MapControllerTab");
    rig->presetSide.browser = false;
    // Without a browser controller its hook is skipped and logged; the tab changes all the same.
    {
        testsupport::LogCapture capture("parameters warning\n");
        EXPECT_NO_THROW(Manager().ParamChangedNotification(tab, ::ParamValue(0.5f), 0));
        EXPECT_EQ(capture.Matching(4, "The preset Browser Controller hasn't been created yet").size(), 1u);
    }
    EXPECT_EQ(Manager().GetCurrentTab(), 1);
    EXPECT_FLOAT_EQ(Host().Float("MapAssignModeOn"), 0.0f); // the rest of the reaction ran
    rig->presetSide.browser = true;
    struct Case
    {
        float value;
        int tab;
    };
    for (const Case& c : {Case{0.99f, 2}, Case{1.0f, 2}, Case{0.0f, 0}, Case{0.5f, 1}}) {
        Manager().ParamChangedNotification(tab, ::ParamValue(c.value), 0);
        EXPECT_EQ(Manager().GetCurrentTab(), c.tab) << c.value;
    }
    const size_t changes = rig->presetSide.tabs.size();
    Manager().ParamChangedNotification(tab, ::ParamValue(0.5f), 0); // the current tab: nothing
    EXPECT_EQ(rig->presetSide.tabs.size(), changes);
}

TEST_F(AssignFixture, HardwareSelectButtons)
{
    const uint32_t first = Host().Id("ControllerTabSelect1");
    auto press = [&](int k, float v) { Manager().ParamChangedNotification(first + k, ::ParamValue(v), 5); };
    // Releasing a button never pressed does nothing, not even the tab re-send.
    Host().edits.clear();
    press(1, 0.0f);
    EXPECT_TRUE(Host().edits.empty());
    // Press and release selects the slot through the browser controller.
    press(2, 1.0f);
    EXPECT_FLOAT_EQ(Host().Float("SplitPointMode"), 1.0f);
    press(2, 0.0f);
    EXPECT_EQ(rig->presetSide.slotRequests, std::vector<int>{2});
    EXPECT_FLOAT_EQ(Host().Float("MapControllerTab"), 1.0f);
    // Both part buttons together select nothing; the flag clears once both are up.
    press(1, 1.0f);
    press(2, 1.0f);
    EXPECT_TRUE(Manager().AreBothPartButtonsHeld());
    press(1, 0.0f);
    press(2, 0.0f);
    EXPECT_FALSE(Manager().AreBothPartButtonsHeld());
    EXPECT_EQ(rig->presetSide.slotRequests.size(), 1u);
    // A part command while a button is held: no selection, the flag clears.
    press(1, 1.0f);
    Manager().SetHardwareCommandUsed();
    press(1, 0.0f);
    EXPECT_FALSE(Manager().IsHardwareCommandUsed());
    EXPECT_EQ(rig->presetSide.slotRequests.size(), 1u);
}

TEST_F(AssignFixture, LegacyIdentifiersOfOldMultiPresetsAreConverted)
{
    struct Case
    {
        const char* version;
        int32_t stored;
        int32_t expected;
    };
    const Case cases[] = {
        {"5.1.9", 1 * 60000 + 17, 1000017},      // old slot 1, index 17
        {"", 2 * 60000 + 59999, 2059999},         // empty version counts as old
        {"5.2.0", 1 * 60000 + 17, 60017},         // current scheme: unchanged
        {"5.1.9", 180000, 180000},                // beyond the old range: unchanged
    };
    testing::FakePresetView& preset = presetView; // lives as long as the rig
    preset.multi = true;
    preset.part1 = preset.part2 = 5;
    rig->presetSide.preset = &preset;
    for (const Case& c : cases) {
        preset.versionLast = c.version;
        Host().SetInt("__Mapped__1", c.stored);
        Manager().LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
        EXPECT_EQ(Host().Int("__Mapped__1"), c.expected) << c.version << " " << c.stored;
    }
}

TEST_F(AssignFixture, FailedSlotBuildLeavesThePendingSlotEmpty)
{
    // A descriptor set whose macro family has more amounts than envelopes.
    InstrumentParamDesc broken;
    broken.Reserve(4, 4);
    ParamDescriptor macro;
    macro.mName = "__Macro1";
    macro.SetMappingFlag(Mappable, true);
    macro.mMappingParam = "Macro1_Mapped1";
    macro.mNbMapping = 2;
    broken.AddParamDescriptor(true, macro, 0);
    ParamDescriptor slotParam;
    slotParam.mName = "Macro1_Mapped1";
    slotParam.SetMappingFlag(IsMappingParam, true);
    broken.AddParamDescriptor(false, slotParam, kInternalParamBit | 0);
    ParamDescriptor amount;
    amount.mName = "Macro1_Amount1";
    amount.SetMappingFlag(IsMappingAmountParam, true);
    amount.mMappableParam = "__Macro1";
    broken.AddParamDescriptor(false, amount, kInternalParamBit | 1);
    EXPECT_THROW(Manager().InitializeSlot(1, kProductInstrumentId, broken), Vellmar::CException);
    EXPECT_TRUE(Manager().PendingSlot(1).families.empty());
    EXPECT_TRUE(Manager().PendingSlot(1).sources.empty());
    EXPECT_EQ(Manager().PendingSlot(1).slot, 1);
    EXPECT_FALSE(Manager().LiveSlot(0).families.empty()); // the live state is untouched
}

} // namespace
} // namespace Vellmar::WrapperLib
