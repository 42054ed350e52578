/*
 * Guards the parameter-name lists against any change of content or order. One test compares each
 * list with a second copy written out here, others check shared names and spaces and the flat
 * index a name gets once the parameters numbered before it are counted. The last builds a real LFO
 * and reads the names back from it, tying the list to the module that uses it.
 */
#include "engine/tables/fxnames/EffectParamNames.h"

#include "engine/dsp/IGenerator.h"
#include "engine/lfo/LFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::dsp {
namespace {

// One list under test beside its expected content. The span only views the constant array, which
// has static storage, so returning these by value leaves no dangling view.
struct NamedList
{
    const char* module;
    std::span<const std::string_view> names;
    std::vector<std::string> expected;
};

// The lists as the modules must number them.
std::vector<NamedList> AllLists()
{
    // Spelled out again on purpose: expectations built from the header's arrays would follow a
    // reordering there and still pass.
    return {
        {"LFO", LFOParamNames,
         {"Waveform", "Amp", "Smooth", "SmoothRateLinked", "Fade", "Stereo", "StereoSpread", "SnHStereoMode",
          "Unipolar", "CurrentPhaseFeedback", "CurrentValueLFeedback"}},
        {"JetFlangerLite", JetFlangerParameterNames,
         {"MixWet", "Regen", "AutoRateUnSync", "AutoRateSync", "AutoSync", "AutoDepth", "ManualRange", "ReverseMod",
          "Stereo Input Mix"}},
        {"EnsembleChorus", EnsembleChorusParamNames,
         {"ModeSelector", "WetMix", "RateHz", "MidiSync", "RateSync", "DepthMs", "ManLFOPhase", "NoiseGaindB",
          "WetMixKnobOn", "DistA", "DistB", "OutputGainLin"}},
        {"PitchShiftDelay", PitchShiftDelayParamNames,
         {"Stereo", "DelayTimeMs", "DelayTimeSynced", "Feedback", "PitchShift", "Window", "Spray", "HPFreq", "LPFreq",
          "MidiSync", "RateSyncedType", "DelayOffset", "Detune", "ModDelayConnected", "ModOffsetConnected",
          "ModPitchShiftConnected"}},
        {"OctaverDelay", OctaverDelayParamNames,
         {"Mode", "Stereo", "DryWet", "DelayTimeMs", "DelayTimeSynced", "Feedback", "PitchShift", "Window", "Spray",
          "HPFreq", "LPFreq", "MidiSync", "RateSyncedType", "DelayOffset", "Detune"}},
        {"TapeEchoLite", TapeEchoLiteParamNames,
         {"InputVolume", "DelayTime", "DelayTimeFine", "Intensity", "DryWet", "DelayTimeType", "DelayTimeSynced",
          "DelayType", "StereoWidth", "StereoWidthPP", "LPFreq", "HPFreq", "PeakMeter", "ConfInGainCompensated"}},
        {"Wavefolder", WavefolderParamNames,
         {"Type", "Wet", "Drive", "OutputGain", "Overload", "Stereo", "Upsmp", "AntiAl", "AutoComp", "eConfFeedbackOn",
          "ConfGainStagingIn", "ConfGainStagingOut"}},
        {"Waveshaper", WaveshaperParamNames, {"Drive", "OutGain", "Wet", "Overload", "Stereo", "AutoComp"}},
        {"OverdrivePedal", OverdrivePedalParamNames,
         {"DryWet", "Drive", "Tone", "Level", "Stereo", "InGainCompensated", "ClippingLED"}},
        {"BitCrusher", BitCrusherParamNames,
         {"Wet", "Bitdepth", "Downsample", "Frequency", "StereoBC", "Aliasing", "Jitter", "JitterRate", "JitterMode",
          "Mode", "Scale", "ConfDownSample", "ConfAliasing", "ConfScale", "ConfFeedbackOn", "InGainCompensated"}},
        {"MultibandCompressor", MultibandCompressorParamNames,
         {"LowOnOff", "HighOnOff", "RMS", "KneeWidth", "StereoLinked", "Output", "Time", "Amount", "Stereo", "Attack",
          "Release", "Input", "Mode", "ConfInGainCompensated"}},
        {"EnvFollower", EnvFollowerParamNames,
         {"Attack", "Release", "RMSWindowDurationMs", "FixedLinearGain", "Gain", "StereoInput", "Threshold",
          "ThresholdActive", "Source", "ConfClipOutput", "EnableFeedbacks", "ConfCntrlRateOutput"}},
        {"MultibandSplitter", MultibandSplitterParamNames,
         {"LowMidCrossover", "MidHighCrossover", "LowOnOff", "HighOnOff", "Stereo"}},
    };
}

TEST(EffectParamNamesTest, EveryListHoldsItsNamesInIndexOrder)
{
    for (const NamedList& list : AllLists()) {
        SCOPED_TRACE(list.module);
        // Vector equality covers length, spelling and order at once, and the call exercises the
        // conversion to owned strings as well.
        EXPECT_EQ(ParameterNameList(list.names), list.expected);
        // A set drops duplicates, so equal sizes mean no name occurs twice within a list. The same
        // name in different lists, such as "Stereo", is fine.
        const std::set<std::string_view> unique(list.names.begin(), list.names.end());
        EXPECT_EQ(unique.size(), list.names.size());
    }
    EXPECT_EQ(&EnvFollowerParameterNames, &EnvFollowerParamNames);
    EXPECT_EQ(&MultibandSplitterParameterNames, &MultibandSplitterParamNames);
}

TEST(EffectParamNamesTest, SharedNamesAndSpaces)
{
    // Of the lists read by the modulation, delay, distortion and dynamics effects, seven
    // have "Stereo"; only "Stereo Input Mix" has spaces (two).
    const std::vector<NamedList> lists = AllLists();
    int withStereo = 0;
    for (const NamedList& list : lists) {
        // module is a const char*, so it is wrapped in a string_view to compare text rather than
        // pointers. The splitter also has "Stereo"; counting it would give 8 instead of 7.
        if (std::string_view(list.module) == "EnvFollower" || std::string_view(list.module) == "MultibandSplitter")
            continue;
        // Whole names are compared, so "StereoBC", "StereoWidth" and "Stereo Input Mix" do not
        // count. Each list adds at most 1.
        withStereo += std::count(list.names.begin(), list.names.end(), "Stereo") > 0 ? 1 : 0;
        for (std::string_view name : list.names) {
            const auto spaces = std::count(name.begin(), name.end(), ' ');
            EXPECT_EQ(spaces, name == "Stereo Input Mix" ? 2 : 0) << name;
        }
    }
    EXPECT_EQ(withStereo, 7);
}

TEST(EffectParamNamesTest, FlatIndicesOfTheNamedParameters)
{
    // first index = parameters numbered before the list: the generator's own for the LFO,
    // the children's for a container.
    const uint32_t lfoFirst = IGenerator::kGeneratorParameterCount;
    // 14 generator parameters + 11 LFO names = 25, the first index of an effect that numbers its
    // LFO's parameters before its own.
    const uint32_t lfoTotal = lfoFirst + static_cast<uint32_t>(LFOParamNames.size());
    // Two pitch-shift delays of 16 parameters each come first: 32.
    const uint32_t octaverFirst = 2 * static_cast<uint32_t>(PitchShiftDelayParamNames.size());
    const uint32_t compressorBandParameters = 24;
    // 5 splitter parameters + 3 bands of 24 = 77.
    const uint32_t multibandFirst =
        static_cast<uint32_t>(MultibandSplitterParamNames.size()) + 3 * compressorBandParameters;
    struct Case
    {
        const char* module;
        std::span<const std::string_view> names;
        // first is computed from the list sizes and expectedFirst is a literal, so adding a name
        // to a child's list shows up as a shifted index in its container.
        uint32_t first;
        uint32_t expectedFirst;
        uint32_t index;
        const char* name;
    };
    // Each row picks the first or last entry of its list, where an offset wrong by one would leave
    // the list or land on another name.
    const Case cases[] = {
        {"BitCrusher", BitCrusherParamNames, 0, 0, 15, "InGainCompensated"},
        {"LFO", LFOParamNames, lfoFirst, 14, 14, "Waveform"},
        {"LFO", LFOParamNames, lfoFirst, 14, 24, "CurrentValueLFeedback"},
        {"JetFlangerLite", JetFlangerParameterNames, lfoTotal, 25, 33, "Stereo Input Mix"},
        {"EnsembleChorus", EnsembleChorusParamNames, lfoTotal, 25, 36, "OutputGainLin"},
        {"OctaverDelay", OctaverDelayParamNames, octaverFirst, 32, 32, "Mode"},
        {"OctaverDelay", OctaverDelayParamNames, octaverFirst, 32, 46, "Detune"},
        {"MultibandCompressor", MultibandCompressorParamNames, multibandFirst, 77, 77, "LowOnOff"},
        {"MultibandCompressor", MultibandCompressorParamNames, multibandFirst, 77, 90, "ConfInGainCompensated"},
        {"EnvFollower", EnvFollowerParamNames, 0, 0, 11, "ConfCntrlRateOutput"},
        {"MultibandSplitter", MultibandSplitterParamNames, 0, 0, 0, "LowMidCrossover"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.module << " " << row.index);
        EXPECT_EQ(row.first, row.expectedFirst);
        // The indices are unsigned: were index below first, the subtraction in the next lines
        // would wrap to a huge value. Both ASSERTs must hold before the array is read.
        ASSERT_GE(row.index, row.first);
        ASSERT_LT(row.index - row.first, row.names.size());
        // For example, index 33 with first 25 reads entry 8 of the jet flanger's list, "Stereo
        // Input Mix".
        EXPECT_EQ(row.names[row.index - row.first], row.name);
    }
    EXPECT_EQ(EnvFollowerParamNames.size(), 12u);
    EXPECT_EQ(MultibandSplitterParamNames.front(), "LowMidCrossover");
}

TEST(EffectParamNamesTest, EffectLfoNumbersItsParametersAsTheList)
{
    LFO lfo;
    // Checked before the loop so that a missing or extra parameter stops the test before anything
    // is read by index.
    ASSERT_EQ(lfo.GetParameterCount(), IGenerator::kGeneratorParameterCount + LFOParamNames.size());
    for (size_t k = 0; k < LFOParamNames.size(); ++k) {
        SCOPED_TRACE(k);
        // Entry k of the list must be the name of parameter 14 + k, which proves the order in the
        // module itself and not only in the table.
        EXPECT_EQ(lfo.GetParameter(static_cast<uint32_t>(IGenerator::kGeneratorParameterCount + k)).GetName(),
                  LFOParamNames[k]);
    }
    // Index 13 is the last of the generator's own parameters, directly before "Waveform" at 14, so
    // this pins the boundary from the other side.
    EXPECT_EQ(lfo.GetParameter(13).GetName(), "Swing");
}

}  // namespace
}  // namespace Vellmar::dsp
