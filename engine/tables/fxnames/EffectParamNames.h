#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::dsp {

// Parameter-name lists of the effect modules that name their parameters from a constant
// list. Entry k names the module's parameter first + k, where first is 0 for a unit module,
// 14 for the LFO (after the generator's own) and, for a container, the count of its
// children's parameters. The order is part of the slot's flat parameter indices, which
// hosts see and presets store: never reorder. Constant data, readable from any thread.

// The effect LFO, from index 14.
inline constexpr std::array<std::string_view, 11> LFOParamNames{
    "Waveform", "Amp",          "Smooth",        "SmoothRateLinked",     "Fade",
    "Stereo",   "StereoSpread", "SnHStereoMode", "Unipolar",             "CurrentPhaseFeedback",
    "CurrentValueLFeedback"};

// The jet flanger's own parameters, after its LFO's 25.
inline constexpr std::array<std::string_view, 9> JetFlangerParameterNames{
    "MixWet",   "Regen",       "AutoRateUnSync", "AutoRateSync",    "AutoSync",
    "AutoDepth", "ManualRange", "ReverseMod",     "Stereo Input Mix"};

// The ensemble chorus's own parameters, after its LFO's 25.
inline constexpr std::array<std::string_view, 12> EnsembleChorusParamNames{
    "ModeSelector", "WetMix",      "RateHz",      "MidiSync",     "RateSync", "DepthMs",
    "ManLFOPhase",  "NoiseGaindB", "WetMixKnobOn", "DistA",       "DistB",    "OutputGainLin"};

inline constexpr std::array<std::string_view, 16> PitchShiftDelayParamNames{
    "Stereo",       "DelayTimeMs", "DelayTimeSynced", "Feedback",          "PitchShift",         "Window",
    "Spray",        "HPFreq",      "LPFreq",          "MidiSync",          "RateSyncedType",     "DelayOffset",
    "Detune",       "ModDelayConnected", "ModOffsetConnected", "ModPitchShiftConnected"};

// The octaver delay's own parameters, after its two pitch-shift delays' 32.
inline constexpr std::array<std::string_view, 15> OctaverDelayParamNames{
    "Mode",   "Stereo",   "DryWet",   "DelayTimeMs",    "DelayTimeSynced", "Feedback", "PitchShift", "Window",
    "Spray",  "HPFreq",   "LPFreq",   "MidiSync",       "RateSyncedType",  "DelayOffset", "Detune"};

inline constexpr std::array<std::string_view, 14> TapeEchoLiteParamNames{
    "InputVolume",   "DelayTime",  "DelayTimeFine", "Intensity", "DryWet",   "DelayTimeType",
    "DelayTimeSynced", "DelayType", "StereoWidth",  "StereoWidthPP", "LPFreq", "HPFreq",
    "PeakMeter",     "ConfInGainCompensated"};

inline constexpr std::array<std::string_view, 12> WavefolderParamNames{
    "Type",   "Wet",    "Drive",    "OutputGain",      "Overload",          "Stereo",
    "Upsmp",  "AntiAl", "AutoComp", "eConfFeedbackOn", "ConfGainStagingIn", "ConfGainStagingOut"};

inline constexpr std::array<std::string_view, 6> WaveshaperParamNames{
    "Drive", "OutGain", "Wet", "Overload", "Stereo", "AutoComp"};

inline constexpr std::array<std::string_view, 7> OverdrivePedalParamNames{
    "DryWet", "Drive", "Tone", "Level", "Stereo", "InGainCompensated", "ClippingLED"};

inline constexpr std::array<std::string_view, 16> BitCrusherParamNames{
    "Wet",  "Bitdepth", "Downsample",     "Frequency",    "StereoBC",  "Aliasing",       "Jitter",
    "JitterRate", "JitterMode", "Mode",   "Scale",        "ConfDownSample", "ConfAliasing", "ConfScale",
    "ConfFeedbackOn", "InGainCompensated"};

// The multiband compressor's own parameters, after its splitter's 5 and its three bands' 72.
inline constexpr std::array<std::string_view, 14> MultibandCompressorParamNames{
    "LowOnOff", "HighOnOff", "RMS",    "KneeWidth", "StereoLinked", "Output", "Time",
    "Amount",   "Stereo",    "Attack", "Release",   "Input",        "Mode",   "ConfInGainCompensated"};

// The envelope follower (3 inputs, 1 output).
inline constexpr std::array<std::string_view, 12> EnvFollowerParamNames{
    "Attack",    "Release",         "RMSWindowDurationMs", "FixedLinearGain", "Gain",            "StereoInput",
    "Threshold", "ThresholdActive", "Source",              "ConfClipOutput",  "EnableFeedbacks", "ConfCntrlRateOutput"};

// The three-band splitter (2 inputs, 6 outputs).
inline constexpr std::array<std::string_view, 5> MultibandSplitterParamNames{
    "LowMidCrossover", "MidHighCrossover", "LowOnOff", "HighOnOff", "Stereo"};

// Other names under which the same lists are read.
inline constexpr const auto& EnvFollowerParameterNames = EnvFollowerParamNames;
inline constexpr const auto& MultibandSplitterParameterNames = MultibandSplitterParamNames;

// The list as module constructors take it. Construction only: allocates.
std::vector<std::string> ParameterNameList(std::span<const std::string_view> names);

}  // namespace Vellmar::dsp
