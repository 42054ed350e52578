/*
 * Pins the layout and behaviour of the processor's own parameters: which name sits at which flat
 * index, how each one maps normalized 0 to 1 onto its plain range, where it starts, and which rows
 * the engine itself writes. The expected values are written out by hand, so a row that is
 * inserted, removed or reordered in the tables shows up as a failure here. The tests read one
 * shared parameter list, built on first use, and reach into it by flat index or by name. They only
 * read that list, so they can run in any order.
 */
#include "product/engine/KestrolynOwnParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::Processor {
namespace {

using dsp::ModuleParam;

// Built on the first call and kept for the whole run. The reference is mutable, so a value changed
// by one test would be seen by those that run after it, and the end of StartValues reads starting
// values from this list.
std::vector<ModuleParam>& AllParameters()
{
    static std::vector<ModuleParam> parameters = MakeAllOwnParameters();
    return parameters;
}

// Flat indices count from kOwnParameterFlatBase, so 2491 is element 8 of the vector. An index
// outside the table makes at() throw instead of reading foreign memory; one below the base wraps
// to a huge unsigned number and throws as well.
ModuleParam& ParameterAt(uint32_t flatIndex) { return AllParameters().at(flatIndex - kOwnParameterFlatBase); }

// Returns the first match, which is the only one as long as the uniqueness check in the first test
// holds. The pointer stays valid because the shared vector is not resized after it is built.
ModuleParam* FindByName(const std::string& name)
{
    for (ModuleParam& parameter : AllParameters())
        if (parameter.GetName() == name)
            return &parameter;
    // Callers have to test for null before they use the result, as KindsAndRangesFollowTheTable
    // does with ASSERT_NE.
    return nullptr;
}

TEST(KestrolynOwnParametersTest, NamesSitAtTheirFlatIndices)
{
    struct Row
    {
        uint32_t flatIndex;
        const char* name;
    };
    // Long numbered runs are pinned by their ends: MPE_PitchBend_0 at 2500 and MPE_PitchBend_15 at
    // 2515 leave room for exactly sixteen entries. The pair at 2509 and 2510 also covers the
    // change from one digit to two.
    const Row rows[] = {
        {2483, "VST3_PitchBend"},
        {2484, "VST3_CtrlModWheel"},
        {2485, "VST3_CtrlSustainOnOff"},
        {2486, "VST3_CtrlAllNotesOff"},
        {2487, "VST3_AfterTouch"},
        {2488, "Panic"},
        {2489, "PresetLoading"},
        {2490, "GUI Visible"},
        {2491, "Synth_Master_Volume"},
        {2492, "MPE_Enabled"},
        {2493, "MPE_PitchRange"},
        {2494, "MPE_SlideMode"},
        {2495, "MPE_GlobalBrightness"},
        {2496, "MTS_HasMaster"},
        {2497, "MTS_Retuning_Mode"},
        {2498, "VU_LevelLeft"},
        {2499, "VU_LevelRight"},
        {2500, "MPE_PitchBend_0"},
        {2509, "MPE_PitchBend_9"},
        {2510, "MPE_PitchBend_10"},
        {2515, "MPE_PitchBend_15"},
        {2516, "MPE_Aftertouch_0"},
        {2531, "MPE_Aftertouch_15"},
        {2532, "MPE_Brightness_0"},
        {2547, "MPE_Brightness_15"},
        {2548, "PlayMode"},
        {2549, "MonoPriority"},
        {2550, "UnisonOn"},
        {2551, "UnisonVoiceNb"},
        {2552, "UnisonLegato"},
        {2553, "Detune"},
        {2554, "BendRange"},
        {2555, "ModulationDest"},
        {2556, "ModAmount"},
        {2557, "PolyMaxAllowedCPU"},
        {2558, "AftertouchVibAmt"},
        {2559, "AftertouchCutoffAmt"},
        {2560, "VintageAmount"},
        {2561, "FineTune"},
        {2562, "LFORateType"},
        {2563, "Cutoff"},
        {2564, "VibratoAmount"},
        {2565, "AmtLfoPWMet"},
        {2566, "AmtLfoPitch"},
        {2567, "AmtLfoCutoff"},
        {2568, "AmtLfoAmp"},
        {2569, "DispGainStagingAmount"},
        {2570, "DispEnvelopesAmount"},
        {2571, "FeedbackLFO"},
        {2572, "FeedbackFilterEnvelope"},
        {2573, "FeedbackAmpEnvelope"},
        {2574, "AssignMode"},
        {2575, "Dispersion_ConfDispPitch"},
        {2576, "Dispersion_ConfDispSubOscVol"},
        {2577, "Dispersion_ConfDispSawVol"},
        {2578, "Dispersion_ConfDispSawAmount"},
        {2579, "Dispersion_ConfDispSawRate"},
        {2580, "Dispersion_ConfDispSquareVol"},
        {2581, "Dispersion_ConfDispSquarePW"},
        {2582, "Dispersion_ConfDispTriangleVol"},
        {2583, "Dispersion_ConfDispTriangleAmount"},
        {2584, "Dispersion_ConfDispNoiseVol"},
        {2585, "Dispersion_ConfDispMetalizerGainStaging"},
        {2586, "Dispersion_ConfDispRawSawHP"},
        {2587, "Dispersion_ConfDispCutoff"},
        {2588, "Dispersion_ConfDispResonance"},
        {2589, "Dispersion_ConfDispBruteFactor"},
        {2590, "Dispersion_ConfDispGain"},
        {2591, "Dispersion_AmpConfDispAttack"},
        {2592, "Dispersion_AmpConfDispDecay"},
        {2593, "Dispersion_AmpConfDispRelease"},
        {2594, "Dispersion_FilterConfDispAttack"},
        {2595, "Dispersion_FilterConfDispDecay"},
        {2596, "Dispersion_FilterConfDispRelease"},
        {2597, "DispersionLed1"},
        {2604, "DispersionLed8"},
    };
    // Flat indices 2483 to 2604 make 122 parameters. This is an ASSERT because the lookups below
    // would throw on a shorter list.
    ASSERT_EQ(AllParameters().size(), 122u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flatIndex);
        EXPECT_EQ(ParameterAt(row.flatIndex).GetName(), row.name);
    }

    // insert() reports false in its second member when the name is already there, so a duplicate
    // fails and prints its name. FindByName relies on this, since it would hide a second parameter
    // of the same name.
    std::set<std::string> names;
    for (const ModuleParam& parameter : AllParameters())
        EXPECT_TRUE(names.insert(parameter.GetName()).second) << parameter.GetName();

    // The index names the rest of the engine uses.
    const std::pair<uint32_t, uint32_t> indices[] = {
        {kVst3PitchBend, 2483}, {kSynthMasterVolume, 2491}, {kVuLevelRight, 2499}, {kMpePitchBendFirst, 2500},
        {kMpeAftertouchFirst, 2516}, {kMpeBrightnessFirst, 2532}, {kPlayMode, 2548}, {kDetune, 2553},
        {kFineTune, 2561}, {kCutoff, 2563}, {kAmtLfoAmp, 2568}, {kFeedbackAmpEnvelope, 2573},
        {kAssignMode, 2574}, {kDispersionConfFirst, 2575}, {kDispersionEnvelopeConfFirst, 2591},
        {kDispersionLedFirst, 2597}, {kOwnParameterCount, 2605},
    };
    // kOwnParameterCount takes part as the index one past the end: 2483 + 122 = 2605.
    for (const auto& [index, flatIndex] : indices)
    {
        SCOPED_TRACE(flatIndex);
        EXPECT_EQ(kOwnParameterFlatBase + index, flatIndex);
    }

    // The first two tables together fill 2483 to 2547, which is 65 parameters. The processor's 57
    // follow from 2548 to 2604, hence PlayMode as the first of its table.
    EXPECT_EQ(CountOwnParameters(GetConstructionHelperGlobalRows()) + CountOwnParameters(GetMpeChannelRows()), 65u);
    EXPECT_EQ(CountOwnParameters(GetProcessorOwnRows()), 57u);
    EXPECT_EQ(MakeOwnParameters(GetProcessorOwnRows()).front().GetName(), "PlayMode");
}

TEST(KestrolynOwnParametersTest, KindsAndRangesFollowTheTable)
{
    struct Row
    {
        const char* name;
        int32_t kind;
        float lower;
        float upper;
        float steps;  // stepped rows only
    };
    // With a step of 1, the number of steps is upper minus lower plus one: UnisonVoiceNb runs from
    // 2 to 8 and has 7, BendRange runs from 1 to 12 and has 12.
    const Row mapped[] = {
        {"VST3_PitchBend", 1, -1.0f, 1.0f, 0.0f},
        {"Panic", 18, 0.0f, 1.0f, 2.0f},
        {"PresetLoading", 18, 0.0f, 1.0f, 2.0f},
        {"Synth_Master_Volume", 4, -60.0f, 0.0f, 0.0f},
        {"MPE_Enabled", 18, 0.0f, 1.0f, 2.0f},
        {"MPE_PitchRange", 1, 2.0f, 96.0f, 0.0f},
        {"MPE_SlideMode", 18, 0.0f, 2.0f, 3.0f},
        {"MTS_HasMaster", 18, 0.0f, 1.0f, 2.0f},
        {"MTS_Retuning_Mode", 18, 0.0f, 1.0f, 2.0f},
        {"MPE_PitchBend_0", 1, -1.0f, 1.0f, 0.0f},
        {"MPE_PitchBend_15", 1, -1.0f, 1.0f, 0.0f},
        {"PlayMode", 18, 0.0f, 3.0f, 4.0f},
        {"MonoPriority", 18, 0.0f, 2.0f, 3.0f},
        {"UnisonOn", 18, 0.0f, 1.0f, 2.0f},
        {"UnisonVoiceNb", 18, 2.0f, 8.0f, 7.0f},
        {"UnisonLegato", 18, 0.0f, 1.0f, 2.0f},
        {"Detune", 1, 0.0f, 1.0f, 0.0f},
        {"BendRange", 18, 1.0f, 12.0f, 12.0f},
        {"ModulationDest", 18, 0.0f, 2.0f, 3.0f},
        {"ModAmount", 1, 0.0f, 1.0f, 0.0f},
        {"PolyMaxAllowedCPU", 1, 0.0f, 100.0f, 0.0f},
        {"AftertouchVibAmt", 1, 0.0f, 1.0f, 0.0f},
        {"AftertouchCutoffAmt", 1, 0.0f, 1.0f, 0.0f},
        {"VintageAmount", 1, 0.0f, 1.0f, 0.0f},
        {"FineTune", 1, 400.0f, 480.0f, 0.0f},
        {"LFORateType", 18, 0.0f, 2.0f, 3.0f},
        {"Cutoff", 4, 20.0f, 20000.0f, 0.0f},
        {"VibratoAmount", 1, 0.0f, 1.0f, 0.0f},
        {"AmtLfoPWMet", 1, -1.0f, 1.0f, 0.0f},
        {"AmtLfoPitch", 1, -1.0f, 1.0f, 0.0f},
        {"AmtLfoCutoff", 1, -1.0f, 1.0f, 0.0f},
        {"AmtLfoAmp", 1, -1.0f, 1.0f, 0.0f},
        {"AssignMode", 18, 0.0f, 1.0f, 2.0f},
    };
    // Collects the names checked against the table, so that the second loop can demand the raw
    // kind of the remaining ones.
    std::set<std::string> seen;
    for (const Row& row : mapped)
    {
        SCOPED_TRACE(row.name);
        ModuleParam* parameter = FindByName(row.name);
        // Ends the test on a missing name, because the lines below dereference the pointer.
        ASSERT_NE(parameter, nullptr);
        seen.insert(row.name);
        EXPECT_EQ(parameter->GetKind(), row.kind);
        EXPECT_FLOAT_EQ(parameter->GetLowerBound(), row.lower);
        EXPECT_FLOAT_EQ(parameter->GetUpperBound(), row.upper);
        EXPECT_FLOAT_EQ(parameter->NormalizedToPlain(0.0f), row.lower);
        // The tolerance grows with the bound: about 0.02 for the 20000 of Cutoff. The fixed 1e-5
        // keeps a margin for Synth_Master_Volume, whose upper bound is 0.
        EXPECT_NEAR(parameter->NormalizedToPlain(1.0f), row.upper, std::fabs(row.upper) * 1e-6f + 1e-5f);
        if (row.kind == ModuleParam::kSteppedKind)
        {
            EXPECT_FLOAT_EQ(parameter->GetSteps(), row.steps);
            EXPECT_FLOAT_EQ(parameter->GetStep(), 1.0f);
        }
    }
    // Everything else (the other MPE channels aside) is raw, 0 to 1.
    for (const ModuleParam& parameter : AllParameters())
    {
        // MPE_PitchBend_1 to MPE_PitchBend_14 are skipped here too, as they are mapped like the
        // two ends in the table but are not listed in it.
        if (seen.count(parameter.GetName()) != 0 || parameter.GetName().starts_with("MPE_PitchBend_"))
            continue;
        SCOPED_TRACE(parameter.GetName());
        EXPECT_EQ(parameter.GetKind(), ModuleParam::kRawKind);
        EXPECT_FLOAT_EQ(parameter.NormalizedToPlain(0.7f), 0.7f);
    }
}

TEST(KestrolynOwnParametersTest, StartValues)
{
    // Only the master volume and the per-channel bends start away from normalized 0.
    std::vector<ModuleParam> fresh = MakeAllOwnParameters();
    // A new set is built for this loop, so the values are those construction leaves, whatever
    // happened to the shared list.
    for (uint32_t index = 0; index < kOwnParameterCount; ++index)
    {
        ModuleParam& parameter = fresh[index];
        SCOPED_TRACE(parameter.GetName());
        // In table positions the bends start at 2500 - 2483 = 17, and with sixteen channels they
        // end at 32.
        const bool centred = index >= kMpePitchBendFirst && index < kMpePitchBendFirst + kMpeChannelCount;
        if (index == kSynthMasterVolume)
        {
            // The range is -60 to 0, so plain 0 is the top of the range and reads as normalized 1.
            EXPECT_EQ(parameter.GetPlain(), 0.0f);
            EXPECT_NEAR(parameter.GetNormalized(), 1.0f, 1e-6f);
        }
        else if (centred)
        {
            // The range is -1 to 1, so a bend at rest is the middle of the range, normalized 0.5.
            EXPECT_EQ(parameter.GetPlain(), 0.0f);
            EXPECT_FLOAT_EQ(parameter.GetNormalized(), 0.5f);
        }
        else
        {
            EXPECT_EQ(parameter.GetNormalized(), 0.0f);
        }
    }
    // Normalized 0 means the lower bound and not plain zero: the global pitch bend starts at -1,
    // the unison count at 2 and the fine tune at 400.
    EXPECT_EQ(ParameterAt(2483).GetPlain(), -1.0f);
    EXPECT_EQ(ParameterAt(2551).GetPlain(), 2.0f);
    EXPECT_EQ(ParameterAt(2561).GetPlain(), 400.0f);
    EXPECT_FLOAT_EQ(ParameterAt(2563).GetPlain(), 20.0f);
    EXPECT_EQ(ParameterAt(2565).GetPlain(), -1.0f);
}

TEST(KestrolynOwnParametersTest, ReadingsAtChosenPositions)
{
    struct Row
    {
        uint32_t flatIndex;
        float normalized;
        float plain;
    };
    // FineTune at 0.5 reads 400 + 0.5 * 80 = 440. PlayMode at 0.875 shows that a stepped parameter
    // reaches its last value, 3, before the position gets to 1.
    const Row rows[] = {
        {2551, 0.0f, 2.0f},     // UnisonVoiceNb
        {2551, 1.0f, 8.0f},
        {2554, 1.0f, 12.0f},    // BendRange
        {2561, 0.5f, 440.0f},   // FineTune
        {2491, 0.0f, -60.0f},   // Synth_Master_Volume
        {2548, 0.875f, 3.0f},   // PlayMode
        {2493, 1.0f, 96.0f},    // MPE_PitchRange
        {2557, 0.5f, 50.0f},    // PolyMaxAllowedCPU
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.flatIndex);
        SCOPED_TRACE(row.normalized);
        EXPECT_EQ(ParameterAt(row.flatIndex).NormalizedToPlain(row.normalized), row.plain);
    }
}

TEST(KestrolynOwnParametersTest, EngineWrittenRowsAreTheFeedbackValues)
{
    std::set<std::string> expected = {"MTS_HasMaster", "VU_LevelLeft", "VU_LevelRight",
                                      "FeedbackLFO", "FeedbackFilterEnvelope", "FeedbackAmpEnvelope"};
    // The voices' lights, written straight by the voices as they start and stop.
    for (int light = 1; light <= 8; ++light)
        expected.insert("DispersionLed" + std::to_string(light));
    // Gathered from the rows and compared as a whole set, so both a missing mark and an extra one
    // fail.
    std::set<std::string> written;
    for (uint32_t index = 0; index < kOwnParameterCount; ++index)
    {
        const OwnParameterRow* row = FindOwnParameterRow(index);
        // Each index below the count must resolve to a row. The ASSERT guards the dereference that
        // follows and prints the index.
        ASSERT_NE(row, nullptr) << index;
        if (row->writtenByEngine)
            written.insert(AllParameters()[index].GetName());
        // The row's mark is the parameter's, which readers of the graph see.
        EXPECT_EQ(AllParameters()[index].IsWrittenByEngine(), row->writtenByEngine) << index;
    }
    EXPECT_EQ(written, expected);
    // One past the last index has to give null, not the last row.
    EXPECT_EQ(FindOwnParameterRow(kOwnParameterCount), nullptr);
    // A numbered run shares one row that carries only the name's prefix, so the sixteenth
    // brightness channel still finds "MPE_Brightness_".
    EXPECT_EQ(FindOwnParameterRow(kMpeBrightnessFirst + 15)->name, "MPE_Brightness_");
}

}  // namespace
}  // namespace Vellmar::Processor
