#pragma once

#include "engine/framework/ModuleParam.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::Processor {

// The synth container's own parameters: the engine's global vocabulary
// (controller inputs, interface switches, master volume, tuning, play mode and
// unison, global modulation and dispersion amounts, values the engine writes
// back for the editor). Names, order and initial values are seen by hosts and
// stored in presets: never reorder or rename a row.

// Flat engine index of own parameter 0; the children's parameters come first.
inline constexpr uint32_t kOwnParameterFlatBase = 2483;
inline constexpr uint32_t kMpeChannelCount = 16;

// Own parameter indices (flat index = kOwnParameterFlatBase + index).
enum OwnParameterIndex : uint32_t
{
    // Declared by ConstructionHelper: 17 global ones...
    kVst3PitchBend = 0,
    kVst3CtrlModWheel,
    kVst3CtrlSustainOnOff,
    kVst3CtrlAllNotesOff,
    kVst3AfterTouch,
    kPanic,
    kPresetLoading,
    kGuiVisible,
    kSynthMasterVolume,
    kMpeEnabled,
    kMpePitchRange,
    kMpeSlideMode,
    kMpeGlobalBrightness,
    kMtsHasMaster,
    kMtsRetuningMode,
    kVuLevelLeft,
    kVuLevelRight,
    // ...then 16 per MIDI channel of each: first + channel.
    kMpePitchBendFirst = 17,
    kMpeAftertouchFirst = kMpePitchBendFirst + kMpeChannelCount,
    kMpeBrightnessFirst = kMpeAftertouchFirst + kMpeChannelCount,
    kConstructionHelperParameterCount = kMpeBrightnessFirst + kMpeChannelCount,

    // Declared by KestrolynProcessor.
    kPlayMode = kConstructionHelperParameterCount,
    kMonoPriority,
    kUnisonOn,
    kUnisonVoiceNb,
    kUnisonLegato,
    kDetune,
    kBendRange,
    kModulationDest,
    kModAmount,
    kPolyMaxAllowedCpu,
    kAftertouchVibAmt,
    kAftertouchCutoffAmt,
    kVintageAmount,
    kFineTune,
    kLfoRateType,
    kCutoff,
    kVibratoAmount,
    kAmtLfoPwMet,
    kAmtLfoPitch,
    kAmtLfoCutoff,
    kAmtLfoAmp,
    kDispGainStagingAmount,
    kDispEnvelopesAmount,
    kFeedbackLfo,
    kFeedbackFilterEnvelope,
    kFeedbackAmpEnvelope,
    kAssignMode,
    // 16 oscillator and filter dispersion amounts, 6 envelope ones, then the
    // activity lights "DispersionLed1" to "DispersionLed8" of voices 0 to 7.
    kDispersionConfFirst,
    kDispersionEnvelopeConfFirst = kDispersionConfFirst + 16,
    kDispersionLedFirst = kDispersionEnvelopeConfFirst + 6,
    kOwnParameterCount = kDispersionLedFirst + 8,
};

inline constexpr uint32_t kProcessorOwnParameterCount = kOwnParameterCount - kConstructionHelperParameterCount;

// How a row maps its normalized value (ModuleParam kinds 0, 1, 4 and 18).
enum class OwnParameterForm : uint8_t
{
    kRaw,          // plain = normalized, 0 to 1
    kLinear,       // minimum to maximum
    kExponential,  // minimum to maximum along an exponential curve
    kStepped,      // the integers minimum to maximum, step 1
};

// One row of the table: one parameter, or a numbered family of `count`
// parameters named `name` followed by firstNumber, firstNumber + 1, ... in
// decimal. Every parameter starts at normalized 0 unless the row gives a plain
// value written after construction.
struct OwnParameterRow
{
    std::string_view name;
    OwnParameterForm form = OwnParameterForm::kRaw;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float curve = 0.0f;  // exponential rows only
    bool hasInitialPlain = false;
    float initialPlain = 0.0f;
    // The engine writes it as a normalized value marked newer, bypassing the
    // changed flags and the linked-parameter lists.
    bool writtenByEngine = false;
    uint32_t count = 1;
    uint32_t firstNumber = 0;
};

// The 17 global parameters of ConstructionHelper, in order.
std::span<const OwnParameterRow> GetConstructionHelperGlobalRows();
// The 48 per-channel MPE parameters of ConstructionHelper, in order.
std::span<const OwnParameterRow> GetMpeChannelRows();
// The 57 parameters of KestrolynProcessor, in order.
std::span<const OwnParameterRow> GetProcessorOwnRows();

// Number of parameters the rows expand to.
uint32_t CountOwnParameters(std::span<const OwnParameterRow> rows);
// Name of member `member` (0 to count - 1) of a row. Allocates.
std::string MakeOwnParameterName(const OwnParameterRow& row, uint32_t member);
// One parameter of a row; a row with an initial plain value holds it as the
// newer form. Allocates.
dsp::ModuleParam MakeOwnParameter(const OwnParameterRow& row, uint32_t member);
// Every parameter of the rows, in order. Allocates.
std::vector<dsp::ModuleParam> MakeOwnParameters(std::span<const OwnParameterRow> rows);
// All 122 own parameters in index order. Allocates.
std::vector<dsp::ModuleParam> MakeAllOwnParameters();

// The row an own parameter index belongs to, or null beyond the table.
const OwnParameterRow* FindOwnParameterRow(uint32_t index);

}  // namespace Vellmar::Processor
