/*
 * Checks the default macros, read from the resources directory of the source tree, by running a
 * mapping manager on a fake host that holds a hand-picked list of destinations. One test follows a
 * macro from loading through an edit to the compute call that leaves the host alone. Another
 * resolves the effect mix destinations under several selector values, and the last compares the
 * selectable destinations with a fixed, ordered list. Each test builds its own rig from the same
 * destination list, so no state passes between them, but renaming or revaluing an entry of that
 * list affects them all.
 */
#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

namespace Vellmar::WrapperLib {
namespace {

using testing::DestSpec;
using testing::MappingRig;

// The destinations the product's default macros name, with their selectors.
std::vector<DestSpec> ProductDestinations()
{
    // The number after a name is the value the parameter starts with; the first test relies on it
    // when it expects 0.4 for Cutoff and 0.5 for the envelope amount.
    return {{"Cutoff", 0.4f},                  {"KestrolynVCF_AmtEnvCutoff", 0.5f},
            {"KestrolynVCF_Resonance", 0.2f},  {"FilterEnvs_Attack", 0.1f},
            {"FilterEnvs_Decay", 0.35f},       {"FilterEnvs_Release", 0.3f},
            {"AmpEnvs_Attack", 0.0f},          {"AmpEnvs_Release", 0.3f},
            {"FX1_ModuleType", 0.0f, 16},      {"FX1_Dry_Wet", 0.3f},
            {"FX2_ModuleType", 0.0f, 16},      {"FX2_Dry_Wet", 0.3f},
            {"VibratoAmount", 0.0f},           {"KestrolynVibrato_RateUnSynced", 0.5f},
            {"Glider_Time", 0.0f}};
}

TEST(ProductMappingPrefs, DefaultMacrosLoadWithoutWarningAndDriveTheirDestinations)
{
    // Created before the rig, so that lines logged while the manager is being set up are captured
    // too.
    testsupport::LogCapture capture("parameters debug\nmacro debug\ncommon debug\n");
    MappingRig rig(ProductDestinations(), 8, 4, std::string(KESTROLYN_SOURCE_DIR) + "/resources");
    ParamMappingMgr& manager = rig.manager;
    ASSERT_TRUE(rig.initResult);
    const auto& macros = manager.GetDefaultMacros()[kProductInstrumentId];
    ASSERT_EQ(macros.size(), 8u);
    EXPECT_EQ(macros[0].name, "Brightness");
    EXPECT_EQ(macros[7].name, "Glide");

    // The editor's "Automap": the current slot gets its default macros.
    manager.LoadCurrentSlot(2, true, true, false, 0, std::nullopt);
    // This check has to come before the probe below, which provokes a level 4 line on purpose.
    for (int level = 3; level <= 6; ++level)
        for (const std::string& line : capture.lines)
            EXPECT_EQ(line.find(std::string(CLog::LevelName(level)) + " | "), std::string::npos) << line;
    // The capture works: a name that no parameter has is reported.
    ParamMappingDest probe;
    probe.name = "x";
    probe.conditions.emplace_back().ifParam = "NoSuchSelector";
    probe.conditions.back().discreteValue = 2.0f;
    rig.manager.ResolveDest(probe, kProductInstrumentId, 0);
    EXPECT_EQ(capture.Matching(4, "Can't find parameter 'NoSuchSelector' in slot 0").size(), 1u);

    testing::FakeMappingHost& host = rig.host;
    const int32_t cutoff = host.Sid("Cutoff");
    const int32_t envAmount = host.Sid("KestrolynVCF_AmtEnvCutoff");
    int32_t first = -1, second = -1;
    // The last argument is the position within the macro: 0 gives the cutoff, 1 the envelope
    // amount.
    ASSERT_TRUE(manager.GetMappedParam(host.Sid("__Macro1"), first, 0));
    ASSERT_TRUE(manager.GetMappedParam(host.Sid("__Macro1"), second, 1));
    EXPECT_EQ(first, cutoff);
    EXPECT_EQ(second, envAmount);
    // Setting a macro up keeps its destinations where they were.
    EXPECT_NEAR(host.Float(cutoff), 0.4f, 1e-5f);
    EXPECT_NEAR(host.Float(envAmount), 0.5f, 1e-5f);
    // The macro sits where its range gives the cutoff's value: (0.4 - 0.15) / 0.8.
    EXPECT_NEAR(host.Float("__Macro1"), 0.3125f, 1e-5f);
    EXPECT_NEAR(host.Float("Macro1_Min1"), 0.15f, 1e-6f);
    EXPECT_NEAR(host.Float("Macro1_Max1"), 0.95f, 1e-6f);

    // Moving the macro to the top drives each destination to the top of its range.
    manager.OnMacroEdited(host.Sid("__Macro1"), ::ParamValue(1.0f));
    EXPECT_NEAR(host.Float(cutoff), 0.95f, 1e-5f);
    EXPECT_NEAR(host.Float(envAmount), 0.75f, 1e-5f);
    manager.OnMacroEdited(host.Sid("__Macro1"), ::ParamValue(0.0f));
    EXPECT_NEAR(host.Float(cutoff), 0.15f, 1e-5f);

    // The audio path computes the same values without editing anything.
    MappingComputeCache cache;
    MappingValueList out;
    // Storage is reserved before the call, so up to 16 results can be appended without the vector
    // growing.
    out.reserve(16);
    MappingValueList bases;
    bases.reserve(64);
    // The base values have to be copied first, since the compute call below works from this copy.
    manager.CopyBaseValues(bases);
    manager.ComputeMappedValues(host.Sid("__Macro1"), ::ParamValue(1.0f), MappingValueArrays{}, out, bases, cache);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].second, 0.95f, 1e-5f);
    // The host still reads the 0.15 left by the last edit although 0.95 was just computed, which
    // shows that computing wrote nothing.
    EXPECT_NEAR(host.Float(cutoff), 0.15f, 1e-5f);

    // No destination belongs to two macros.
    std::set<int32_t> destinations;
    // The set drops repeats while this counter doesn't: thirteen mappings onto twelve distinct
    // destinations would make the two differ.
    size_t mapped = 0;
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < 4; ++k) {
            int32_t destination = -1;
            if (manager.GetMappedParam(host.Sid("__Macro" + std::to_string(m + 1)), destination, k)) {
                destinations.insert(destination);
                ++mapped;
            }
        }
    EXPECT_EQ(destinations.size(), mapped);
    // Keeps the comparison above from passing on nothing, as no mappings at all would give 0 on
    // both sides.
    EXPECT_GE(mapped, 12u);
}

TEST(ProductMappingPrefs, EffectsMixIsTheSlotsMixWhateverTheEffect)
{
    MappingRig rig(ProductDestinations(), 8, 4, std::string(KESTROLYN_SOURCE_DIR) + "/resources");
    testing::FakeMappingHost& host = rig.host;
    const auto& macros = rig.manager.GetDefaultMacros()[kProductInstrumentId];
    struct Case
    {
        // Counts from zero, so 4 is the fifth macro.
        size_t macro;
        const char* selector;
        const char* expected;
    };
    const Case cases[] = {{4, "FX1_ModuleType", "FX1_Dry_Wet"}, {5, "FX2_ModuleType", "FX2_Dry_Wet"}};
    for (const Case& c : cases) {
        // Both at() calls throw when the macro or its first destination is absent, so the test
        // fails instead of reading out of bounds.
        const ParamMappingDest& dest = macros.at(c.macro).dests.at(0);
        EXPECT_TRUE(dest.conditions.empty()) << c.expected;
        // The slot forwards its mix to every effect type's own mix.
        for (float moduleType : {0.0f, 2.0f / 16, 3.5f / 16, 5.0f / 16, 9.0f / 16}) {
            // Selector values are sixteenths; 3.5 / 16 lies between two steps on purpose of
            // covering a value that hits none exactly.
            host.Set(c.selector, moduleType);
            EXPECT_EQ(rig.manager.ResolveDest(dest, kProductInstrumentId, 0).first, c.expected) << moduleType;
        }
    }
}

TEST(ProductMappingPrefs, EveryMacroOffersTheInstrumentsParametersByDisplayName)
{
    std::vector<DestSpec> destinations = ProductDestinations();
    // An action and an effect slot's placeholder are parameters the selectors withhold.
    destinations.push_back({"Panic", 0.0f, 2});
    destinations.push_back({"FX1_BypassUselessParam", 0.0f});
    MappingRig rig(destinations, 8, 4, std::string(KESTROLYN_SOURCE_DIR) + "/resources");
    ASSERT_TRUE(rig.initResult);
    // The rig's parameters in the description's order, macros and the withheld left out.
    const std::vector<std::string> expected{"FilterEnvs_Attack", "FilterEnvs_Decay", "FilterEnvs_Release",
                                            "AmpEnvs_Attack", "AmpEnvs_Release", "KestrolynVCF_Resonance",
                                            "KestrolynVCF_AmtEnvCutoff", "Glider_Time",
                                            "KestrolynVibrato_RateUnSynced", "FX1_ModuleType", "FX1_Dry_Wet",
                                            "FX2_ModuleType", "FX2_Dry_Wet", "Cutoff", "VibratoAmount"};
    for (int m = 1; m <= 8; ++m) {
        SCOPED_TRACE(m);
        const auto dests = rig.manager.GetSelectableDestinations("__Macro" + std::to_string(m), false);
        std::vector<std::string> names;
        for (const ParamMappingMgr::SelectableDest& dest : dests) {
            names.push_back(dest.name);
            // The label differs from the name by its ending, so a list that merely repeated the
            // name as label would fail.
            EXPECT_EQ(dest.label, dest.name + " shown");
            EXPECT_EQ(dest.id0, 0);
        }
        // Comparing the vectors checks the order and the count as well, so a withheld parameter
        // slipping in is caught.
        EXPECT_EQ(names, expected);
    }
}

} // namespace
} // namespace Vellmar::WrapperLib
