#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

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
