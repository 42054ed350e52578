#include "wrapperlib/src/Macros/MappingTestHost_test.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace Vellmar::WrapperLib {

// The manager's per-instrument records of the mapping description, as tests set them.
class ParamMappingMgrTestAccess
{
public:
    static ParamMappingInstrumentData& InstrumentData(ParamMappingMgr& manager, uint32_t instrument)
    {
        return (*manager.instrumentData)[instrument];
    }
};

namespace {

using testing::DestSpec;
using testing::MappingRig;

constexpr const char* kEmptyPrefs = "<rootnode/>";

std::vector<DestSpec> Destinations()
{
    return {{"Cutoff", 0.4f}, {"Resonance", 0.3f}, {"Switch", 0.0f, 2}, {"Mode", 0.0f, 4}, {"Other", 0.6f}};
}

class MappingFixture : public ::testing::Test
{
protected:
    explicit MappingFixture(int macros = 2, int entries = 4, std::string prefs = kEmptyPrefs)
    {
        folder.MakeFile("mapping.pref.xml", prefs);
        rig = std::make_unique<MappingRig>(Destinations(), macros, entries, folder.path);
    }
    ParamMappingMgr& Manager() { return rig->manager; }
    testing::FakeMappingHost& Host() { return rig->host; }

    // Points entry k (1-based) of macro m at the destination with identity
    // envelope (0,0)-(1,1), amount a and the range parameters given.
    void Map(int m, int k, const std::string& destination, float amount)
    {
        const std::string base = "Macro" + std::to_string(m) + "_";
        MappingSlot& slot = Manager().LiveSlot(0);
        MappingFamily* family = Manager().FindMacroFamily(slot, m - 1);
        ASSERT_NE(family, nullptr);
        ASSERT_TRUE(Manager().SetMapping(Host().Sid(base + "Mapped" + std::to_string(k)), -2, Host().Sid(destination),
                                         family, static_cast<size_t>(k - 1)));
        Host().Set(base + "Amount" + std::to_string(k), amount);
        SetEnvelope(m, k, {0.0f, 1.0f}, {0.0f, 1.0f});
        Manager().PublishIfChanged();
    }
    void SetEnvelope(int m, int k, std::vector<float> x, std::vector<float> y)
    {
        const std::string env = "Macro" + std::to_string(m) + "_Env" + std::to_string(k) + "_";
        const size_t points = testing::FakeMappingHost::kEnvelopePoints;
        Host().Set(env + "0", static_cast<float>(x.size() - 1) / static_cast<float>(points));
        for (size_t p = 0; p < x.size(); ++p) {
            Host().Set(env + std::to_string(1 + p), x[p]);
            Host().Set(env + std::to_string(1 + points + p), y[p]);
        }
    }

    testsupport::TempFolder folder;
    std::unique_ptr<MappingRig> rig;
};

TEST_F(MappingFixture, BuildsMacroFamiliesFromDescriptors)
{
    ASSERT_TRUE(rig->initResult);
    MappingSlot& slot = Manager().LiveSlot(0);
    EXPECT_EQ(slot.macros.size(), 2u);
    ASSERT_EQ(slot.families.count("Macro1_Mapped"), 1u);
    const MappingFamily& family = slot.families.at("Macro1_Mapped");
    EXPECT_EQ(family.params.size(), 4u);
    EXPECT_EQ(family.amounts.size(), 4u);
    EXPECT_EQ(family.envelopes.size(), 4u);
    EXPECT_EQ(family.envelopes[0].xParams.size(), 4u);
    EXPECT_EQ(family.kind, 0);
    EXPECT_EQ(family.destinationSlot, -2);
    for (int32_t source : family.sources)
        EXPECT_EQ(source, Host().Sid("__Macro1"));
    EXPECT_EQ(Manager().GetFamilyDescs().size(), 2u);
    EXPECT_FALSE(Manager().IsMacroMapped(0));
}

TEST_F(MappingFixture, ResolvesStoredIdsAndSwapsSlots)
{
    Host().SetInt("Macro1_Mapped1", 17);
    const int32_t param = Host().Sid("Macro1_Mapped1");
    EXPECT_EQ(Manager().ResolveMappedId(param, 2), 2000017);
    EXPECT_EQ(Manager().ResolveMappedId(param, -2), 17);
    Host().SetInt("Macro1_Mapped1", -1);
    EXPECT_EQ(Manager().ResolveMappedId(param, 2), -1);
    EXPECT_EQ(ParamMappingMgr::MacroFamilyName(9), "Macro10_Mapped");

    const size_t families = Manager().LiveSlot(0).families.size();
    Manager().SwapPendingSlot(0);
    EXPECT_TRUE(Manager().LiveSlot(0).families.empty());
    Manager().SwapPendingSlot(0);
    EXPECT_EQ(Manager().LiveSlot(0).families.size(), families);
    EXPECT_FALSE(Manager().InitializeSlot(3, kProductInstrumentId, Host().table));
}

TEST_F(MappingFixture, ADisplayNameSourceThatDoesNotResolvePassesOverTheDisplays)
{
    const int32_t cutoff = Host().Sid("Cutoff");
    const std::string own = Manager().FindDescriptor(cutoff)->mDisplayName;
    ParamMappingInstrumentData& data = ParamMappingMgrTestAccess::InstrumentData(Manager(), kProductInstrumentId);
    data.displays = {{"Cutoff", "Shown cutoff", "", -1}};
    EXPECT_EQ(Manager().GetMappedDisplayName(cutoff, false), "Shown cutoff");
    data.nameSources = {{"Cutoff", "NoSuchTextParam"}};
    EXPECT_EQ(Manager().GetMappedDisplayName(cutoff, false), own);
}

// Base value, amount and macro value against the effective value.
TEST_F(MappingFixture, SetBaseValueAddsBipolarContributionsAndClamps)
{
    struct Case
    {
        float base, amount, macro, effective;
    };
    const Case cases[] = {
        {0.7f, 1.0f, 0.5f, 1.0f},  // 0.7 + 0.5 clamps to 1
        {0.2f, 1.0f, 0.5f, 0.7f},  // +1 x 0.5
        {0.6f, 0.0f, 0.5f, 0.1f},  // -1 x 0.5
        {0.4f, 0.5f, 0.9f, 0.4f},  // amount 0.5: nothing
        {0.3f, 0.75f, 1.0f, 0.8f}, // +0.5 x 1
    };
    Map(1, 1, "Cutoff", 1.0f);
    for (const Case& c : cases) {
        Host().Set("Macro1_Amount1", c.amount);
        Host().Set("__Macro1", c.macro);
        Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(c.base));
        EXPECT_FLOAT_EQ(Host().Float("Cutoff"), c.effective) << c.base << " " << c.amount << " " << c.macro;
        EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), c.base);
        // The maximum is base + span, unclamped (0.7 + 1 passes 1).
        EXPECT_FLOAT_EQ(Host().Float("Macro1_Max1"), c.base + (2.0f * c.amount - 1.0f));
        EXPECT_FLOAT_EQ(Host().Float("Macro1_Min1"), c.base);
    }
}

TEST_F(MappingFixture, EnvelopeShapesTheMacroValue)
{
    struct Case
    {
        const char* destination;
        float macro, effective;
    };
    // x = (0, 0.5, 1), y = (0, 1, 0), both segments active, amount +1, base 0.
    const Case cases[] = {
        {"Cutoff", 0.25f, 0.5f}, {"Cutoff", 0.75f, 0.5f}, {"Cutoff", 1.0f, 0.0f}, {"Cutoff", 0.5f, 1.0f},
        // A two-state destination takes the segment's start, no interpolation.
        {"Switch", 0.25f, 0.0f}, {"Switch", 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        Map(1, 1, c.destination, 1.0f);
        SetEnvelope(1, 1, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
        Host().Set("__Macro1", c.macro);
        Manager().SetBaseValue(2, Host().Sid(c.destination), ::ParamValue(0.0f));
        EXPECT_FLOAT_EQ(Host().Float(c.destination), c.effective) << c.destination << " " << c.macro;
        Manager().SetMapping(Host().Sid("Macro1_Mapped1"), -2, -1, Manager().FindMacroFamily(Manager().LiveSlot(0), 0), 0);
    }
    // A segment with equal x is skipped.
    Map(1, 1, "Cutoff", 1.0f);
    SetEnvelope(1, 1, {0.0f, 0.0f, 1.0f}, {0.3f, 0.9f, 0.9f});
    Host().Set("__Macro1", 0.5f);
    Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(0.0f));
    EXPECT_FLOAT_EQ(Host().Float("Cutoff"), 0.9f);
}

TEST_F(MappingFixture, SetTotalValueKeepsTheUnclampedBase)
{
    Map(1, 1, "Cutoff", 1.0f);
    Host().Set("__Macro1", 0.5f);
    Manager().SetTotalValue(2, Host().Sid("Cutoff"), ::ParamValue(0.2f));
    EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), -0.3f);
    // The range parameters hold the base as it is; the destination stays in 0..1.
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Min1"), -0.3f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Max1"), 0.7f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Base1"), -0.3f);
    EXPECT_FLOAT_EQ(Host().Float("Macro1_Total1"), 0.2f);
    EXPECT_FLOAT_EQ(Host().Float("Cutoff"), 0.2f);
}

// A macro holds its destination at 1 with a base past 1: the preset keeps that
// base in the mapping's range parameters, and a reload (ordinary or restored)
// finds it again, so moving the macro back gives the same destination value.
TEST_F(MappingFixture, ABasePastTheRangeSurvivesAPresetReload)
{
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "restored state" : "preset");
        rig = std::make_unique<MappingRig>(Destinations(), 2, 4, folder.path);
        Map(1, 1, "Cutoff", 0.25f); // span -0.5
        Host().Set("__Macro1", 0.6f);
        Manager().SetTotalValue(11, Host().Sid("Cutoff"), ::ParamValue(1.0f)); // base 1.3
        Host().Set("__Macro1", 0.1f);
        Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(Manager().BaseValueOf(Host().Sid("Cutoff"))));
        ASSERT_FLOAT_EQ(Host().Float("Cutoff"), 1.0f); // 1.3 - 0.05, clamped
        EXPECT_FLOAT_EQ(Host().Float("Macro1_Min1"), 1.3f);
        EXPECT_FLOAT_EQ(Host().Float("Macro1_Max1"), 0.8f);

        Manager().ClearBaseValues();
        testing::FakePresetView preset;
        preset.restored = restored;
        rig->presetSide.preset = &preset;
        Manager().LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
        rig->presetSide.preset = nullptr;
        EXPECT_FLOAT_EQ(Manager().BaseValueOf(Host().Sid("Cutoff")), 1.3f);
        EXPECT_FLOAT_EQ(Host().Float("Cutoff"), 1.0f);
        Host().Set("__Macro1", 0.8f);
        Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(Manager().BaseValueOf(Host().Sid("Cutoff"))));
        EXPECT_FLOAT_EQ(Host().Float("Cutoff"), 0.9f); // 1.3 - 0.4
    }
}

// A destination its macro holds at 0 or 1 keeps a base outside 0..1, which the
// clamped minimum cannot hold but the maximum (base + span) does. A restored
// state brings range and value back as saved; an ordinary preset fits the base
// again from the effective value.
TEST_F(MappingFixture, RestoredStateKeepsTheRangeOfABaseItsMacroClamps)
{
    struct Case
    {
        const char* name;
        float amount, macro, value, lo, hi; // as saved
        float refitHi;                      // the maximum a preset load fits instead
    };
    const Case cases[] = {
        // Base -0.4: -0.4 + 0.8 x 0.1 clamps to 0.
        {"held at 0", 0.9f, 0.1f, 0.0f, 0.0f, 0.4f, 0.72f},
        // Base 1.25: 1.25 - 0.5 x 0.1 clamps to 1.
        {"held at 1", 0.25f, 0.1f, 1.0f, 1.0f, 0.75f, 0.55f},
        // Base -0.0172 with the value unclamped: fitting again from the value
        // rounds the maximum to the next float.
        {"below 0", 0.9f, 0.7294024229f, 0.5663496256f, 0.0f, 0.7828276157f, 0.7828276753f},
    };
    for (const Case& c : cases)
        for (const bool restored : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (restored ? ", restored" : ", preset"));
            rig = std::make_unique<MappingRig>(Destinations(), 2, 4, folder.path);
            Map(1, 1, "Cutoff", c.amount);
            Host().Set("__Macro1", c.macro);
            Host().Set("Cutoff", c.value);
            Host().Set("Macro1_Min1", c.lo);
            Host().Set("Macro1_Max1", c.hi);
            testing::FakePresetView preset;
            preset.restored = restored;
            rig->presetSide.preset = &preset;
            Manager().LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
            EXPECT_FLOAT_EQ(Host().Float("Cutoff"), c.value);
            if (restored)
                EXPECT_EQ(Host().Float("Macro1_Max1"), c.hi);
            else
                EXPECT_NEAR(Host().Float("Macro1_Max1"), c.refitHi, 1e-7f);
            // The minimum now holds the base itself, unclamped.
            const float span = 2.0f * c.amount - 1.0f;
            EXPECT_NEAR(Host().Float("Macro1_Min1"), Host().Float("Macro1_Max1") - span, 1e-6f);
            EXPECT_NEAR(Manager().BaseValueOf(Host().Sid("Cutoff")), Host().Float("Macro1_Min1"), 1e-6f);
            rig->presetSide.preset = nullptr;
        }
}

// More macro-driven destinations than the base-value list first holds: a
// preset load keeps the base of every one (a lost base would make the
// destination take its effective value as base, adding the macro twice).
TEST_F(MappingFixture, APresetLoadKeepsTheBaseOfEveryMacroDrivenDestination)
{
    constexpr int kMacros = 8, kEntries = 16, kDestinations = 120;
    std::vector<DestSpec> destinations;
    for (int i = 0; i < kDestinations; ++i)
        destinations.push_back({"Dest" + std::to_string(i), 0.6f});
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "restored state" : "preset");
        rig = std::make_unique<MappingRig>(destinations, kMacros, kEntries, folder.path);
        for (int i = 0; i < kDestinations; ++i) {
            const int m = i / kEntries + 1, k = i % kEntries + 1;
            Map(m, k, "Dest" + std::to_string(i), 0.75f); // span +0.5
            Host().Set("__Macro" + std::to_string(m), 0.4f); // adds 0.2
            Host().Set("Macro" + std::to_string(m) + "_Min" + std::to_string(k), 0.4f);
            Host().Set("Macro" + std::to_string(m) + "_Max" + std::to_string(k), 0.9f);
        }
        testing::FakePresetView preset;
        preset.restored = restored;
        rig->presetSide.preset = &preset;
        Manager().LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
        rig->presetSide.preset = nullptr;
        for (int i = 0; i < kDestinations; ++i) {
            const std::string name = "Dest" + std::to_string(i);
            SCOPED_TRACE(name);
            EXPECT_NEAR(Manager().BaseValueOf(Host().Sid(name)), 0.4f, 1e-6f);
            EXPECT_NEAR(Host().Float(name), 0.6f, 1e-6f);
        }
        // Every base reached the published list the audio thread copies.
        MappingValueList bases;
        bases.reserve(1024);
        Manager().CopyBaseValues(bases);
        EXPECT_GE(bases.size(), static_cast<size_t>(kDestinations));
    }
}

TEST_F(MappingFixture, OriginsDecideTheHostGestureAndEffectiveWrite)
{
    Map(1, 1, "Cutoff", 1.0f);
    for (int origin : {2, 9, 10}) {
        Host().gestures.clear();
        Host().edits.clear();
        Manager().SetBaseValue(origin, Host().Sid("Cutoff"), ::ParamValue(0.1f));
        EXPECT_TRUE(Host().gestures.empty());
        for (const auto& edit : Host().edits)
            EXPECT_NE(std::get<0>(edit), 9);
    }
    Host().gestures.clear();
    Manager().SetBaseValue(12, Host().Sid("Cutoff"), ::ParamValue(0.1f));
    ASSERT_EQ(Host().gestures.size(), 2u);
    EXPECT_EQ(std::get<0>(Host().gestures[0]), 11);
    EXPECT_TRUE(std::get<2>(Host().gestures[0]));
    EXPECT_FALSE(std::get<2>(Host().gestures[1]));
    EXPECT_EQ(rig->presetSide.modified.back(), Host().Sid("Cutoff"));
}

TEST_F(MappingFixture, ComputeMappedValuesFollowsTheArithmetic)
{
    Map(1, 1, "Cutoff", 1.0f);
    Map(1, 2, "Resonance", 0.25f); // bipolar -0.5
    SetEnvelope(1, 2, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
    Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(0.2f));
    Manager().SetBaseValue(2, Host().Sid("Resonance"), ::ParamValue(0.8f));
    Host().Set("Macro1_Min1", 0.2f);
    Host().Set("Macro1_Min2", 0.8f);
    Manager().PublishIfChanged();

    struct Case
    {
        float macro, cutoff, resonance;
    };
    const Case cases[] = {{0.0f, 0.2f, 0.8f}, {0.25f, 0.45f, 0.55f}, {0.5f, 0.7f, 0.3f}, {1.0f, 1.0f, 0.8f}};
    MappingComputeCache cache;
    for (const Case& c : cases) {
        MappingValueList out;
        out.reserve(16);
        MappingValueList bases;
        bases.reserve(16);
        Manager().CopyBaseValues(bases);
        cache.Clear();
        // The block's own copy of the macro value overrides the parameter's.
        std::vector<float> normal(Host().table.GetVstParamCount(), 0.0f);
        normal[Host().Id("__Macro1")] = c.macro;
        MappingValueArrays arrays;
        arrays.normal[0] = normal;
        Manager().ComputeMappedValues(Host().Sid("__Macro1"), ::ParamValue(c.macro), arrays, out, bases, cache);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].first, Host().Sid("Cutoff"));
        EXPECT_NEAR(out[0].second, c.cutoff, 1e-6f) << c.macro;
        EXPECT_EQ(out[1].first, Host().Sid("Resonance"));
        EXPECT_NEAR(out[1].second, c.resonance, 1e-6f) << c.macro;
    }
}

// What the audio thread computes for a macro value from the published snapshot.
MappingValueList AudioValues(ParamMappingMgr& manager, int32_t macro, float value)
{
    MappingComputeCache cache;
    MappingValueList out;
    out.reserve(16);
    MappingValueList bases;
    bases.reserve(16);
    manager.CopyBaseValues(bases);
    manager.ComputeMappedValues(macro, ::ParamValue(value), MappingValueArrays{}, out, bases, cache);
    return out;
}

TEST_F(MappingFixture, WholePresetLoadDropsTheMainSlotsDestinationsUntilItEnds)
{
    Map(1, 1, "Cutoff", 1.0f);
    Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(0.2f));
    const int32_t macro = Host().Sid("__Macro1");
    const MappingValueList before = AudioValues(Manager(), macro, 0.5f);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NEAR(before[0].second, 0.7f, 1e-6f);

    // Before the load: no base value and no destination of the previous
    // preset reaches the audio thread.
    Manager().BeginWholePresetLoad();
    EXPECT_TRUE(Manager().TakeMappingChanged());
    MappingValueList bases;
    bases.reserve(4);
    Manager().CopyBaseValues(bases);
    EXPECT_TRUE(bases.empty());
    EXPECT_TRUE(AudioValues(Manager(), macro, 0.5f).empty());
    EXPECT_TRUE(Manager().IsWholePresetLoadPending());

    // A failed load puts both back.
    Manager().CancelWholePresetLoad();
    EXPECT_FALSE(Manager().IsWholePresetLoadPending());
    EXPECT_EQ(AudioValues(Manager(), macro, 0.5f), before);
    Manager().CancelWholePresetLoad(); // nothing pending: nothing changes
    EXPECT_EQ(AudioValues(Manager(), macro, 0.5f), before);

    // A loaded preset without mappings: its mapping parameters hold -1, and a
    // family the configuration does not describe is not read again, so
    // nothing of the previous preset is left to drive the cutoff.
    Manager().BeginWholePresetLoad();
    Manager().BeginWholePresetLoad(); // a second request while one is pending
    Host().SetInt("Macro1_Mapped1", -1);
    testing::FakePresetView preset;
    rig->presetSide.preset = &preset;
    Manager().SetPresetReactionEnabled();
    Manager().OnPresetLoaded(0);
    EXPECT_FALSE(Manager().IsWholePresetLoadPending());
    EXPECT_TRUE(AudioValues(Manager(), macro, 0.5f).empty());
    Manager().CancelWholePresetLoad(); // the load ended: nothing to put back
    EXPECT_TRUE(AudioValues(Manager(), macro, 0.5f).empty());
}

TEST_F(MappingFixture, TwoPointCurvesAreTurnedThroughTheMacroPositionAndValue)
{
    // Curve (0, y0)-(1, y1) fitted so that the macro at x gives y; with
    // amount +1 and base 0 the destination then equals the curve's value.
    struct Case
    {
        float x, y, y0, y1;
        const char* destination;
        float start, end; // the fitted curve
    };
    const Case cases[] = {
        {0.0f, 0.4f, 0.0f, 1.0f, "Cutoff", 0.4f, 1.0f},    // the top end kept
        {0.5f, 0.7f, 0.0f, 1.0f, "Cutoff", 0.4f, 1.0f},
        {0.5f, 0.2f, 0.0f, 1.0f, "Cutoff", 0.0f, 0.4f},    // the bottom end kept
        {0.8f, 0.1f, 0.5f, 1.0f, "Cutoff", 0.5f, 0.0f},
        {0.2f, 0.9f, 0.8f, 0.0f, "Cutoff", 0.875f, 1.0f},  // neither: anchored at (1, 1)
        {0.6f, 0.3f, 1.0f, 0.9f, "Cutoff", 0.0f, 0.5f},    // neither: anchored at (0, 0)
        {0.3f, 1.0f, 0.0f, 1.0f, "Switch", 1.0f, 1.0f},    // a switch takes the start value
    };
    const int32_t macro = Host().Sid("__Macro1");
    for (const Case& c : cases) {
        Map(1, 1, c.destination, 1.0f);
        Manager().SetBaseValue(2, Host().Sid(c.destination), ::ParamValue(0.0f));
        Host().Set("Macro1_Min1", 0.0f);
        SetEnvelope(1, 1, {0.0f, 1.0f}, {c.y0, c.y1});
        const MappingEnvelope envelope = Manager().FindMacroFamily(Manager().LiveSlot(0), 0)->envelopes[0];
        Manager().FitTwoPointEnvelope(envelope, c.x, c.y, std::string(c.destination) == "Switch");
        Manager().MarkValuesChanged();
        Manager().PublishIfChanged();
        EXPECT_NEAR(Host().Float("Macro1_Env1_5"), c.start, 1e-6f) << c.x << " " << c.y;
        EXPECT_NEAR(Host().Float("Macro1_Env1_6"), c.end, 1e-6f) << c.x << " " << c.y;
        const MappingValueList out = AudioValues(Manager(), macro, c.x);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NEAR(out[0].second, c.y, 1e-6f) << c.x << " " << c.y;
    }
}

TEST_F(MappingFixture, LimitsAreEnforcedWhenAssigning)
{
    // Ten macro entries at one destination are fine; the count limit refuses the 37th.
    MappingSlot& slot = Manager().LiveSlot(0);
    MappingFamily* family = Manager().FindMacroFamily(slot, 0);
    for (size_t k = 0; k < family->params.size(); ++k)
        ASSERT_TRUE(Manager().SetMapping(family->params[k], -2, Host().Sid("Cutoff"), family, k));
    // Fill the rest of the limit with synthetic entries of a second family.
    MappingFamily& extra = slot.families["Macro2_Mapped"];
    const size_t before = extra.params.size();
    for (size_t i = before; i < MappingLimits::kMaxMappingsPerDestination + 1; ++i) {
        extra.params.push_back(extra.params[0]);
        extra.sources.push_back(Host().Sid("__Macro2"));
        extra.destinations.push_back(-1);
    }
    size_t accepted = 0;
    for (size_t k = 0; k < extra.params.size(); ++k)
        accepted += Manager().SetMapping(extra.params[k], -2, Host().Sid("Cutoff"), &extra, k) ? 1 : 0;
    EXPECT_EQ(accepted + family->params.size(), MappingLimits::kMaxMappingsPerDestination);
    Manager().PublishIfChanged();
    MappingList list;
    Manager().CollectMappingsTo(Host().Sid("Cutoff"), list); // never throws
    EXPECT_EQ(list.size(), MappingLimits::kMaxMappingsPerDestination);
}

class MacroBenchFixture : public MappingFixture
{
protected:
    MacroBenchFixture() : MappingFixture(8, 16) {}
};

TEST_F(MacroBenchFixture, AudioReadsAllocateNothing)
{
    // Eight macros of 16 destinations each, over the five destinations and
    // the other macros' range parameters (any float parameter may be driven).
    int index = 0;
    for (int m = 1; m <= 8; ++m)
        for (int k = 1; k <= 16; ++k) {
            const std::string target = "Macro" + std::to_string(m % 8 + 1) + "_Total" + std::to_string(k);
            Map(m, k, index++ % 9 == 0 ? "Cutoff" : target, 0.75f);
        }
    MappingComputeCache cache;
    MappingValueList out;
    out.reserve(1024);
    MappingValueList bases;
    bases.reserve(1024);
    const MappingValueArrays arrays;
    {
        testsupport::ScopedAllocationCheck check;
        for (int block = 0; block < 4; ++block) {
            out.clear();
            bases.clear();
            cache.Clear();
            Manager().CopyBaseValues(bases);
            for (int m = 1; m <= 8; ++m)
                Manager().ComputeMappedValues(Host().Sid("__Macro" + std::to_string(m)), ::ParamValue(0.3f), arrays,
                                              out, bases, cache);
        }
        EXPECT_EQ(check.Count(), 0u);
    }
    EXPECT_GE(out.size(), 128u);
    for (const auto& [id, value] : out) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

// The message thread republishes (mapping and base-value changes) while an
// audio thread reads; runs under ThreadSanitizer in CI.
TEST_F(MappingFixture, ThreadedSnapshotPublicationWhileAudioReads)
{
    Map(1, 1, "Cutoff", 1.0f);
    Map(1, 2, "Resonance", 0.75f);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<bool> outOfRange{false};
    const int32_t macro = Host().Sid("__Macro1");
    std::thread audio([&] {
        MappingComputeCache cache;
        MappingValueList out;
        out.reserve(64);
        MappingValueList bases;
        bases.reserve(64);
        const MappingValueArrays arrays;
        while (!stop.load()) {
            out.clear();
            bases.clear();
            cache.Clear();
            Manager().CopyBaseValues(bases);
            Manager().ComputeMappedValues(macro, ::ParamValue(0.5f), arrays, out, bases, cache);
            for (const auto& [id, value] : out)
                if (value < 0.0f || value > 1.0f)
                    outOfRange.store(true);
            MappingList list;
            Manager().CollectMappingsTo(Host().Sid("Cutoff"), list);
            reads.fetch_add(1);
        }
    });
    MappingFamily* family = Manager().FindMacroFamily(Manager().LiveSlot(0), 0);
    for (int i = 0; i < 300 || reads.load() < 50; ++i) {
        Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(static_cast<float>(i % 10) / 10.0f));
        Manager().SetMapping(family->params[2], -2, i % 2 ? Host().Sid("Other") : -1, family, 2);
        Manager().PublishIfChanged();
        if (i > 100000)
            break;
    }
    stop.store(true);
    audio.join();
    EXPECT_FALSE(outOfRange.load());
    EXPECT_GT(reads.load(), 0);
    // Replaced snapshots are freed once no reader holds them.
    Manager().SetBaseValue(2, Host().Sid("Cutoff"), ::ParamValue(0.5f));
    EXPECT_LE(Manager().Publisher().OwnedCount(), 2u);
}

} // namespace
} // namespace Vellmar::WrapperLib
