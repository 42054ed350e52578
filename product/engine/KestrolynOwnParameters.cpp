/*
 * Holds the synth's own parameters as three compile-time row tables and expands them into
 * ModuleParam objects on request. A parameter's index is its position when the global, MPE channel
 * and processor tables are laid end to end, with a numbered family counting once per member.
 * MakeAllOwnParameters and FindOwnParameterRow must therefore walk the tables in that same order.
 * The static assertions tie the table lengths to the enum in the header.
 */
#include "product/engine/KestrolynOwnParameters.h"

#include <array>

namespace Vellmar::Processor {

namespace {

using Form = OwnParameterForm;

constexpr int32_t kLinearKind = 1;
using dsp::kExponentialKind;

// Fields not named here keep the defaults of OwnParameterRow: raw form, range 0 to 1, one member,
// no initial plain value.
constexpr OwnParameterRow Raw(std::string_view name)
{
    return {.name = name};
}

// Produces a raw row. An engine-written row of another form has to be spelled out in full, as
// MTS_HasMaster is.
constexpr OwnParameterRow EngineWritten(std::string_view name)
{
    return {.name = name, .writtenByEngine = true};
}

constexpr OwnParameterRow Linear(std::string_view name, float minimum, float maximum)
{
    return {.name = name, .form = Form::kLinear, .minimum = minimum, .maximum = maximum};
}

// Both limits are included, so 2 to 8 describes seven values.
constexpr OwnParameterRow Stepped(std::string_view name, float minimum, float maximum)
{
    return {.name = name, .form = Form::kStepped, .minimum = minimum, .maximum = maximum};
}

// Row position must match OwnParameterIndex: Synth_Master_Volume is the ninth row and
// kSynthMasterVolume is 8. The count assertions do not notice two swapped rows.
constexpr std::array kConstructionHelperGlobalRows{
    Linear("VST3_PitchBend", -1.0f, 1.0f),
    Raw("VST3_CtrlModWheel"),
    Raw("VST3_CtrlSustainOnOff"),
    Raw("VST3_CtrlAllNotesOff"),
    Raw("VST3_AfterTouch"),
    Stepped("Panic", 0.0f, 1.0f),
    Stepped("PresetLoading", 0.0f, 1.0f),
    Raw("GUI Visible"),
    OwnParameterRow{.name = "Synth_Master_Volume",  // dB
                    .form = Form::kExponential,
                    .minimum = -60.0f,
                    .maximum = 0.0f,
                    .curve = -3.0f,
                    .hasInitialPlain = true,
                    .initialPlain = 0.0f},
    Stepped("MPE_Enabled", 0.0f, 1.0f),
    Linear("MPE_PitchRange", 2.0f, 96.0f),  // semitones
    Stepped("MPE_SlideMode", 0.0f, 2.0f),
    Raw("MPE_GlobalBrightness"),
    OwnParameterRow{.name = "MTS_HasMaster", .form = Form::kStepped, .writtenByEngine = true},
    Stepped("MTS_Retuning_Mode", 0.0f, 1.0f),
    EngineWritten("VU_LevelLeft"),
    EngineWritten("VU_LevelRight"),
};

// Members are grouped by controller, not by channel: all 16 pitch bends come first, then the
// aftertouches, then the brightness values. Brightness of channel 3 is index 17 + 32 + 3 = 52,
// named MPE_Brightness_3.
constexpr std::array kMpeChannelRows{
    OwnParameterRow{.name = "MPE_PitchBend_",
                    .form = Form::kLinear,
                    .minimum = -1.0f,
                    .maximum = 1.0f,
                    .hasInitialPlain = true,
                    .initialPlain = 0.0f,
                    .count = kMpeChannelCount},
    OwnParameterRow{.name = "MPE_Aftertouch_", .count = kMpeChannelCount},
    OwnParameterRow{.name = "MPE_Brightness_", .count = kMpeChannelCount},
};

// PlayMode takes index 65, right after the MPE families. The enum names only the first entry of
// each dispersion block, so those rows are reached by offset: Dispersion_ConfDispCutoff is
// kDispersionConfFirst + 12. The lights number their names from 1 while their members count from
// 0.
constexpr std::array kProcessorOwnRows{
    Stepped("PlayMode", 0.0f, 3.0f),
    Stepped("MonoPriority", 0.0f, 2.0f),
    Stepped("UnisonOn", 0.0f, 1.0f),
    Stepped("UnisonVoiceNb", 2.0f, 8.0f),
    Stepped("UnisonLegato", 0.0f, 1.0f),
    Linear("Detune", 0.0f, 1.0f),
    Stepped("BendRange", 1.0f, 12.0f),  // semitones
    Stepped("ModulationDest", 0.0f, 2.0f),
    Linear("ModAmount", 0.0f, 1.0f),
    Linear("PolyMaxAllowedCPU", 0.0f, 100.0f),  // percent, 0 = no limit
    Linear("AftertouchVibAmt", 0.0f, 1.0f),
    Linear("AftertouchCutoffAmt", 0.0f, 1.0f),
    Linear("VintageAmount", 0.0f, 1.0f),
    Linear("FineTune", 400.0f, 480.0f),  // Hz for A
    Stepped("LFORateType", 0.0f, 2.0f),
    OwnParameterRow{.name = "Cutoff", .form = Form::kExponential, .minimum = 20.0f, .maximum = 20000.0f, .curve = 5.0f},
    Linear("VibratoAmount", 0.0f, 1.0f),
    Linear("AmtLfoPWMet", -1.0f, 1.0f),
    Linear("AmtLfoPitch", -1.0f, 1.0f),
    Linear("AmtLfoCutoff", -1.0f, 1.0f),
    Linear("AmtLfoAmp", -1.0f, 1.0f),
    Raw("DispGainStagingAmount"),
    Raw("DispEnvelopesAmount"),
    EngineWritten("FeedbackLFO"),
    EngineWritten("FeedbackFilterEnvelope"),
    EngineWritten("FeedbackAmpEnvelope"),
    Stepped("AssignMode", 0.0f, 1.0f),
    Raw("Dispersion_ConfDispPitch"),
    Raw("Dispersion_ConfDispSubOscVol"),
    Raw("Dispersion_ConfDispSawVol"),
    Raw("Dispersion_ConfDispSawAmount"),
    Raw("Dispersion_ConfDispSawRate"),
    Raw("Dispersion_ConfDispSquareVol"),
    Raw("Dispersion_ConfDispSquarePW"),
    Raw("Dispersion_ConfDispTriangleVol"),
    Raw("Dispersion_ConfDispTriangleAmount"),
    Raw("Dispersion_ConfDispNoiseVol"),
    Raw("Dispersion_ConfDispMetalizerGainStaging"),
    Raw("Dispersion_ConfDispRawSawHP"),
    Raw("Dispersion_ConfDispCutoff"),
    Raw("Dispersion_ConfDispResonance"),
    Raw("Dispersion_ConfDispBruteFactor"),
    Raw("Dispersion_ConfDispGain"),
    Raw("Dispersion_AmpConfDispAttack"),
    Raw("Dispersion_AmpConfDispDecay"),
    Raw("Dispersion_AmpConfDispRelease"),
    Raw("Dispersion_FilterConfDispAttack"),
    Raw("Dispersion_FilterConfDispDecay"),
    Raw("Dispersion_FilterConfDispRelease"),
    OwnParameterRow{.name = "DispersionLed", .writtenByEngine = true, .count = 8, .firstNumber = 1},
};

// Counts parameters, not rows: the three MPE rows give 48. It is constexpr so that the assertions
// below can use it.
constexpr uint32_t Count(std::span<const OwnParameterRow> rows)
{
    uint32_t total = 0;
    for (const OwnParameterRow& row : rows)
        total += row.count;
    return total;
}

// A row added or removed without the matching enum change stops the build here. The totals are 17
// + 48 = 65 and 65 + 57 = 122.
static_assert(Count(kConstructionHelperGlobalRows) == kMpePitchBendFirst);
static_assert(Count(kConstructionHelperGlobalRows) + Count(kMpeChannelRows) == kConstructionHelperParameterCount);
static_assert(Count(kProcessorOwnRows) == kProcessorOwnParameterCount);
static_assert(kOwnParameterCount == 122);

}  // namespace

// The spans view constexpr arrays with static storage, so they and pointers to their rows stay
// valid for the whole program.
std::span<const OwnParameterRow> GetConstructionHelperGlobalRows() { return kConstructionHelperGlobalRows; }

std::span<const OwnParameterRow> GetMpeChannelRows() { return kMpeChannelRows; }

std::span<const OwnParameterRow> GetProcessorOwnRows() { return kProcessorOwnRows; }

uint32_t CountOwnParameters(std::span<const OwnParameterRow> rows) { return Count(rows); }

// Only families get a number. Cutoff keeps its plain name, while member 0 of DispersionLed becomes
// DispersionLed1.
std::string MakeOwnParameterName(const OwnParameterRow& row, uint32_t member)
{
    std::string name(row.name);
    if (row.count > 1)
        name += std::to_string(row.firstNumber + member);
    return name;
}

dsp::ModuleParam MakeOwnParameter(const OwnParameterRow& row, uint32_t member)
{
    std::string name = MakeOwnParameterName(row, member);
    // The lambda lets each form return its own constructor call. Only one branch runs, so the name
    // is moved just once.
    dsp::ModuleParam parameter = [&] {
        switch (row.form)
        {
            case Form::kLinear:
                return dsp::ModuleParam(std::move(name), kLinearKind, row.minimum, row.maximum, 0.0f);
            case Form::kExponential:
                return dsp::ModuleParam(std::move(name), kExponentialKind, row.minimum, row.maximum, row.curve);
            // The arguments are the number of values, the first value and the step: UnisonVoiceNb
            // passes 7, 2 and 1.
            case Form::kStepped:
                return dsp::ModuleParam(std::move(name), row.maximum - row.minimum + 1.0f, row.minimum, 1.0f);
            // Leaves the switch for the name-only constructor below. With no default label, a
            // compiler can warn about a form that has no case.
            case Form::kRaw:
                break;
        }
        return dsp::ModuleParam(std::move(name));
    }();
    // Master volume needs this step: at normalized 0 it would start at its minimum of -60 dB,
    // whereas the row asks for 0 dB.
    if (row.hasInitialPlain)
        parameter.SetPlain(row.initialPlain);
    if (row.writtenByEngine)
        parameter.MarkWrittenByEngine();
    return parameter;
}

std::vector<dsp::ModuleParam> MakeOwnParameters(std::span<const OwnParameterRow> rows)
{
    std::vector<dsp::ModuleParam> parameters;
    // Reserves by expanded count, since rows.size() would be too small for families.
    parameters.reserve(Count(rows));
    for (const OwnParameterRow& row : rows)
        for (uint32_t member = 0; member < row.count; ++member)
            parameters.push_back(MakeOwnParameter(row, member));
    return parameters;
}

std::vector<dsp::ModuleParam> MakeAllOwnParameters()
{
    std::vector<dsp::ModuleParam> parameters;
    parameters.reserve(kOwnParameterCount);
    // The temporary vector lives until the inner loop ends, so its elements can be moved out
    // instead of copied.
    for (std::span<const OwnParameterRow> rows : {GetConstructionHelperGlobalRows(), GetMpeChannelRows(), GetProcessorOwnRows()})
        for (dsp::ModuleParam& parameter : MakeOwnParameters(rows))
            parameters.push_back(std::move(parameter));
    return parameters;
}

// Subtracts each row's count until the remainder falls inside a row. Index 20 passes the 17 global
// rows with 3 left, which is below 16, so it yields the MPE_PitchBend_ row. The member number 3 is
// not returned. Index 122 runs past every row and gives null.
const OwnParameterRow* FindOwnParameterRow(uint32_t index)
{
    for (std::span<const OwnParameterRow> rows : {GetConstructionHelperGlobalRows(), GetMpeChannelRows(), GetProcessorOwnRows()})
        for (const OwnParameterRow& row : rows)
        {
            if (index < row.count)
                return &row;
            index -= row.count;
        }
    return nullptr;
}

}  // namespace Vellmar::Processor
