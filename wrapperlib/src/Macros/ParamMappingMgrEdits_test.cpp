/*
 * Exercises ParamMappingMgr through a rig that joins it to a fake host, and checks the values, log
 * lines and return codes it leaves behind. The range, fitting and repair tests map a macro, write
 * the row's parameters straight into the host, then call the manager themselves and read the
 * outcome back by name. Macro and row arguments count from zero while parameter names count from
 * one, so macro 0, row 0 is Macro1_Min1. Later tests feed a fake preset to the load decisions, and
 * the last one takes its links from a mapping file.
 */
#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {
namespace {

using testing::DestSpec;
using testing::MappingRig;

class EditFixture : public ::testing::Test
{
protected:
    EditFixture()
    {
        // The file has to exist before the rig is built, because the rig is handed the folder's
        // path.
        folder.MakeFile("mapping.pref.xml", "<rootnode/>");
        rig = std::make_unique<MappingRig>(
            std::vector<DestSpec>{{"Cutoff", 0.4f}, {"Resonance", 0.3f}, {"Other", 0.6f}, {"Spare", 0.1f}}, 4, 4,
            folder.path);
    }
    ParamMappingMgr& Manager() { return rig->manager; }
    testing::FakeMappingHost& Host() { return rig->host; }

    // Declared before the rig so that it is destroyed after it; members go in reverse order, and
    // the folder stays in place for the rig's whole life.
    testsupport::TempFolder folder;
    std::unique_ptr<MappingRig> rig;
};

TEST_F(EditFixture, MacroEditsReapplyTheirMappedDestinations)
{
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 0);
    // Row 2 leaves row 1 unassigned, so the macro's rows have a gap.
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Resonance"), 2);
    const float cutoffBase = Manager().BaseValueOf(Host().Sid("Cutoff"));
    // Drops the writes made by the assignments, so that the count below covers the macro edit
    // alone.
    Host().edits.clear();
    Manager().OnMacroEdited(Host().Sid("__Macro1"), ::ParamValue(1.0f));
    EXPECT_FLOAT_EQ(Host().Float("__Macro1"), 1.0f);
    // Identity curve, full positive amount: base + 1.
    EXPECT_NEAR(Host().Float("Cutoff"), std::min(1.0f, cutoffBase + 1.0f), 1e-6f);
    // The base must survive the edit. If the result were stored as the new base, the next macro
    // move would start from an already shifted value.
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), cutoffBase);
    size_t otherWrites = 0;
    for (const auto& [origin, id, value] : Host().edits)
        otherWrites += id == Host().Id("Other") || id == Host().Id("Spare");
    EXPECT_EQ(otherWrites, 0u);
}

// The amount is (max - min + 1) / 2, so 0.5 means no range at all. From 0.2 to 0.8 it is (0.6 + 1)
// / 2 = 0.8, and the base is the minimum, 0.2.
TEST_F(EditFixture, RangeEditsRederiveAmountAndBase)
{
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 0);
    // With the macro at 0 the mapping adds nothing, so the destination must come out equal to the
    // base.
    Host().Set("__Macro1", 0.0f);
    Host().Set("Macro1_Min1", 0.2f);
    Host().Set("Macro1_Max1", 0.8f);
    Manager().OnMappingRangeEdited(2, Host().Sid("Macro1_Min1"));
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Base1"), 0.2f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Amount1"), 0.8f);
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), 0.2f);
    EXPECT_NEAR(Host().Float("Cutoff"), 0.2f, 1e-6f);

    // The maximum alone rewrites the amount and re-applies the stored base.
    Host().Set("Macro1_Max1", 0.6f);
    Manager().OnMappingRangeEdited(2, Host().Sid("Macro1_Max1"));
    // (0.6 - 0.2 + 1) / 2 = 0.7.
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Amount1"), 0.7f);
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), 0.2f);
}

// Fitting works backwards from a row's total to the macro value that would produce it. A total of
// 0.6 in the range 0.2 to 0.6 gives 0.4 / 0.4 = 1; the range 0.4 to 0.4 would divide by zero and
// so takes the fixed answer 1.
TEST_F(EditFixture, FittingPlacesTheMacroWhereTheTotalIs)
{
    Manager().AssignMapping(Host().Sid("__Macro2"), Host().Sid("Other"), 0);
    struct Case
    {
        float total, lo, hi, macro;
    };
    // t = (T - lo) / (hi - lo), or 1 when the range is empty; identity curve.
    for (const Case& c : {Case{0.6f, 0.2f, 0.6f, 1.0f}, Case{0.4f, 0.4f, 0.4f, 1.0f}, Case{0.5f, 0.0f, 1.0f, 0.5f}}) {
        Host().Set("Macro2_Total1", c.total);
        Host().Set("Macro2_Min1", c.lo);
        Host().Set("Macro2_Max1", c.hi);
        Manager().FitMacroToMapping(1, 0);
        EXPECT_NEAR(Host().Float("__Macro2"), c.macro, 1e-6f) << c.total << " " << c.lo << " " << c.hi;
        // The amount is rewritten from the range as well: 0.7, 0.5 and 1.0 for the three cases.
        EXPECT_NEAR(Host().Float("Macro2_Amount1"), (c.hi - c.lo + 1.0f) * 0.5f, 1e-6f);
    }
}

// No macro position keeps a two-state destination whose slot has no envelope.
TEST(MappingFit, ATwoStateSlotWithoutEnvelopeSendsTheMacroToOne)
{
    testsupport::TempFolder folder;
    folder.MakeFile("mapping.pref.xml", "<rootnode/>");
    // The third value in each entry makes these destinations two-state, which the shared fixture
    // does not offer.
    MappingRig rig({{"Switch", 0.0f, 2}, {"Toggle", 1.0f, 2}}, 1, 4, folder.path, 0, 1);
    testing::FakeMappingHost& host = rig.host;
    rig.manager.AssignMapping(host.Sid("__Macro1"), host.Sid("Switch"), 0);
    rig.manager.AssignMapping(host.Sid("__Macro1"), host.Sid("Toggle"), 3);
    // Starts away from both ends, so that a final 1 can only come from the fit.
    host.Set("__Macro1", 0.3f);
    host.Set("Switch", 0.0f);
    host.Set("Toggle", 1.0f);
    // One segment from 0 to 1 at level 0: alone it would keep Switch anywhere.
    host.Set("Macro1_Env1_0", 0.25f);
    host.Set("Macro1_Env1_1", 0.0f);
    host.Set("Macro1_Env1_2", 1.0f);
    host.Set("Macro1_Env1_5", 0.0f);
    // Only row 0 is named, yet the outcome also depends on Toggle in row 3, since both rows hang
    // on the same macro.
    rig.manager.FitMacroToMapping(0, 0);
    EXPECT_FLOAT_EQ(host.Float("__Macro1"), 1.0f);
    EXPECT_FLOAT_EQ(host.Float("Macro1_Min1"), 0.0f);
    EXPECT_FLOAT_EQ(host.Float("Macro1_Max1"), 1.0f);
    EXPECT_FLOAT_EQ(host.Float("Macro1_Amount1"), 1.0f);
}

// Names exist for the low indices; past them the name is built from the index plus one, so 5 gives
// "Macro 6".
TEST_F(EditFixture, MacroGenerationNamesAndRefusesOutOfRange)
{
    EXPECT_EQ(ParamMappingMgr::DefaultMacroName(0), "Brightness");
    EXPECT_EQ(ParamMappingMgr::DefaultMacroName(3), "Movement");
    EXPECT_EQ(ParamMappingMgr::DefaultMacroName(5), "Macro 6");
    testsupport::LogCapture capture("common warning\n");
    // The refused index must report failure and log once.
    EXPECT_FALSE(Manager().GenerateMacros(0, 4));
    EXPECT_EQ(capture.Matching(4, "Trying to generate macro at 4").size(), 1u);
    EXPECT_TRUE(Manager().GenerateMacros(0, std::nullopt));
    auto name = Host().GetParamValue(Host().Id("Macro1_Name"));
    // Stops the test here if the name is absent, because the next line dereferences it.
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name->GetData()), name->GetSize()), "Brightness");
    EXPECT_EQ(Manager().GetCurrentSlot(), 0);
}

TEST_F(EditFixture, RepairReseatsOutOfRangeMappingsOnly)
{
    Manager().AssignMapping(Host().Sid("__Macro1"), Host().Sid("Cutoff"), 0);
    Host().Set("Macro1_Min1", 0.2f);
    Host().Set("Macro1_Max1", 0.9f);
    {
        // This capture ends with the block, so the healthy case is counted apart from the repair
        // below.
        testsupport::LogCapture capture("gui notice\n");
        EXPECT_FALSE(Manager().NeedsMacroRepair(0, 0));
        EXPECT_FALSE(Manager().FixMacroMappings(0, 0));
        EXPECT_EQ(capture.Matching(3, "No changes.").size(), 1u);
        EXPECT_FALSE(Manager().WasMacroRepairedSinceLoad(0, 0));
    }
    // A minimum just below 0 is enough to mark the mapping as out of range.
    Host().Set("Macro1_Min1", -0.1f);
    EXPECT_TRUE(Manager().NeedsMacroRepair(0, 0));
    EXPECT_FALSE(Manager().NeedsMacroRepair(0, 1)) << "macro 2 drives nothing";
    testsupport::LogCapture capture("gui notice\n");
    EXPECT_TRUE(Manager().FixMacroMappings(0, 0));
    EXPECT_TRUE(Manager().WasMacroRepairedSinceLoad(0, 0));
    EXPECT_FALSE(Manager().WasMacroRepairedSinceLoad(0, 1));
    // A repair has to clear its own condition, otherwise it would be asked for again on every
    // check.
    EXPECT_FALSE(Manager().NeedsMacroRepair(0, 0));
    EXPECT_EQ(capture.Matching(3, "Unmap - remap parameter at idx 0").size(), 1u);
    EXPECT_EQ(capture.Matching(3, "Reset the macro value (to force update of slot 0 parameter) to ").size(), 1u);
    // Begins at -1 so that a lookup which leaves it unset cannot pass for the right destination.
    int32_t destination = -1;
    ASSERT_TRUE(Manager().GetMappedParam(Host().Sid("__Macro1"), destination, 0));
    EXPECT_EQ(destination, Host().Sid("Cutoff"));
    EXPECT_GE(Host().Float("Macro1_Min1"), 0.0f);
    // The next load starts a new record.
    Manager().BeginWholePresetLoad();
    EXPECT_FALSE(Manager().WasMacroRepairedSinceLoad(0, 0));
}

// An empty or unparsable formula yields the caller's second argument, so a failure cannot be
// mistaken for a value of -1.
TEST_F(EditFixture, FormulasFallBackInsteadOfMinusOne)
{
    const std::map<std::string, double> vars{{"_CUR_", 0.25}};
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("", 0.7f, {}), 0.7f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("0.3", 1.0f, {}), 0.3f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("_CUR_+0.5", 1.0f, vars), 0.75f);
    // Opened after the valid formulas, so the two matches belong to the two bad ones: a missing
    // operator and an unknown name.
    testsupport::LogCapture capture("parameters warning\n");
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("_CUR_ 0.5", 1.0f, vars), 1.0f);
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("abc", 0.0f, {}), 0.0f);
    EXPECT_EQ(capture.Matching(4, "Invalid formula").size(), 2u);
}

} // namespace
} // namespace Vellmar::WrapperLib

namespace Vellmar::WrapperLib {
namespace {

TEST_F(EditFixture, PresetLoadsReloadTheRightSlots)
{
    testing::FakePresetView preset;
    rig->presetSide.preset = &preset;
    std::vector<int> loaded;
    // Notes the current slot at each call, so the list shows both which slots were reloaded and in
    // what order.
    auto record = [&] { loaded.push_back(Manager().GetCurrentSlot()); };
    Manager().OnPresetLoaded(0, record);
    EXPECT_TRUE(loaded.empty()); // not enabled yet
    Manager().SetPresetReactionEnabled();
    // A running state restore silences the reaction even though it is now enabled.
    Manager().SetStateRestoreRunning(true);
    Manager().OnPresetLoaded(0, record);
    EXPECT_TRUE(loaded.empty());
    Manager().SetStateRestoreRunning(false);

    // The first five fields describe the load; slots and tab are the expected reload order and the
    // tab shown afterwards.
    struct Case
    {
        bool multi;
        uint32_t main, part1, part2;
        int slotIndex;
        std::vector<int> slots;
        int tab;
    };
    const Case cases[] = {
        {false, kProductInstrumentId, 0, 0, 0, {0}, 0},
        {true, 60, 5, 6, 0, {1, 2, 0}, 0},   // a whole multi: parts, then the main slot
        {true, 60, 5, 0, 2, {1}, 1},         // part 2 loaded empty: only part 1, shown
        {true, 60, 0, 6, 1, {2}, 2},
    };
    for (const Case& c : cases) {
        preset.multi = c.multi;
        preset.main = c.main;
        preset.part1 = c.part1;
        preset.part2 = c.part2;
        loaded.clear();
        Manager().OnPresetLoaded(c.slotIndex, record);
        EXPECT_EQ(loaded, c.slots) << c.main << " " << c.slotIndex;
        EXPECT_EQ(Manager().GetCurrentTab(), c.tab) << c.main << " " << c.slotIndex;
        // The running flag must be down again once the load returns.
        EXPECT_FALSE(Manager().IsPresetReactionRunning());
    }
    // Without a browser controller its hook is skipped and logged; the load completes.
    rig->presetSide.browser = false;
    testsupport::LogCapture capture("parameters warning\n");
    EXPECT_NO_THROW(Manager().OnPresetLoaded(0));
    EXPECT_EQ(capture.Matching(4, "The preset Browser Controller hasn't been created yet").size(), 1u);
    EXPECT_FALSE(Manager().IsPresetReactionRunning());
}

// Index 0 loads the whole preset and reloads slots 0 to 2. Loading part 1 reloads slot 1 but not
// slot 2, and touches the main slot only when that part's state entry is nonzero, as in {1, 0, {1,
// 0}}.
TEST_F(EditFixture, AMultiPresetReloadsTheSlotsOfWhatWasLoaded)
{
    // A user preset of no macro or hardware data: every slot it leaves alone
    // takes its default mappings and macros.
    testing::FakePresetView preset;
    preset.multi = true;
    preset.main = 60;
    struct Case
    {
        int slotIndex;
        int slot;
        std::array<uint8_t, 2> partState;
        bool reload;
    };
    const Case cases[] = {
        {0, 0, {0, 0}, true}, {0, 1, {0, 0}, true}, {0, 2, {0, 0}, true},
        {1, 1, {0, 0}, true}, {1, 2, {0, 0}, false}, {2, 1, {0, 0}, false},
        {1, 0, {0, 0}, false}, {1, 0, {1, 0}, true}, {2, 0, {0, 1}, true},
    };
    for (const Case& c : cases) {
        // The int casts matter: a uint8_t would be printed as a character.
        SCOPED_TRACE(::testing::Message() << c.slotIndex << " " << c.slot << " " << int(c.partState[0])
                                          << int(c.partState[1]));
        preset.partState = c.partState;
        bool anyMacroData = false;
        const auto decision = Manager().DecideSlotLoad(preset, c.slotIndex, c.slot, anyMacroData);
        EXPECT_EQ(decision.loadMappings, c.reload);
        EXPECT_EQ(decision.loadMacros, c.reload);
        // Odd entries are reset even where neither mappings nor macros are reloaded.
        EXPECT_TRUE(decision.resetOddEntries);
        EXPECT_FALSE(anyMacroData);
    }
}

TEST_F(EditFixture, PresetChecksFindStoredMappings)
{
    testing::FakePresetView preset;
    EXPECT_FALSE(Manager().PresetHasMacroMappings(preset, 1));
    // A stored -1 means unmapped, so the key's presence alone does not count.
    preset.ints["_Slot1_Macro2_Mapped7"] = -1;
    EXPECT_FALSE(Manager().PresetHasMacroMappings(preset, 1));
    preset.ints["_Slot1_Macro2_Mapped7"] = 12;
    EXPECT_TRUE(Manager().PresetHasMacroMappings(preset, 1));
    EXPECT_FALSE(Manager().PresetHasMacroMappings(preset, 0));
    // Slot 0 uses names without a slot prefix, and here a stored macro value suffices without any
    // mapping entry.
    preset.floats.insert("__Macro3");
    EXPECT_TRUE(Manager().PresetHasMacroMappings(preset, 0));
    preset.ints["__HW_Mapped__4"] = 3;
    EXPECT_FALSE(Manager().PresetHasHardwareMappings(preset, 0)); // never for the main slot
    preset.ints["_Slot2___HW_Mapped__4"] = 3;
    EXPECT_TRUE(Manager().PresetHasHardwareMappings(preset, 2));
}

} // namespace
} // namespace Vellmar::WrapperLib

namespace Vellmar::WrapperLib {
namespace {

TEST(MappingLinks, LinksFireOnlyUnderTheirCondition)
{
    testsupport::TempFolder folder;
    folder.MakeFile("mapping.pref.xml", R"(<rootnode><defaultmappingmacro name="x"><macro name="M"><dest name="Cutoff"/>
        <link name="Cutoff" linked_param="Mode" linked_value="0.25" linked_if_value="0.5" linked_param2="Other" linked_value2="0.9"/>
        </macro></defaultmappingmacro></rootnode>)");
    MappingRig rig({{"Cutoff", 0.4f}, {"Mode", 0.5f}, {"Other", 0.6f}}, 1, 2, folder.path);
    auto& host = rig.host;
    // Mode is both the condition and the first target. The condition must be judged before 0.25
    // overwrites 0.5, or the second half would not reach Other.
    rig.manager.ApplyLinks(host.Sid("Cutoff"));
    EXPECT_FLOAT_EQ(host.Float("Mode"), 0.25f);
    EXPECT_FLOAT_EQ(host.Float("Other"), 0.9f);
    // Mode no longer at 0.5: neither half fires.
    host.Set("Other", 0.6f);
    rig.manager.ApplyLinks(host.Sid("Cutoff"));
    EXPECT_FLOAT_EQ(host.Float("Mode"), 0.25f);
    EXPECT_FLOAT_EQ(host.Float("Other"), 0.6f);
    // Another parameter's change applies no link of Cutoff.
    host.Set("Mode", 0.5f);
    rig.manager.ApplyLinks(host.Sid("Other"));
    EXPECT_FLOAT_EQ(host.Float("Mode"), 0.5f);
}

} // namespace
} // namespace Vellmar::WrapperLib
