/*
 * Wraps a distortion and a multi-mode filter, run in either order, in an input gain, an optional
 * low-pass and a dry/wet mix. ApplyParameterChanges turns changed parameters into flags, gains and
 * a smoothing time, which Process then reads for each block. Process keeps the gained input in the
 * dry buffers, sends it through the children by way of the intermediate buffers and mixes both
 * signals in the output. Prepare has to run first, as it provides these buffers, and a block must
 * not be longer than the size given to it.
 */
#include "engine/fx/distortion/DistoContainer.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace Vellmar::Processor {

namespace {

using dsp::kLinearKind;


// The order must follow the Parameter enum from kDryWet on, because Own() turns an enum value into
// a position in this list: kFilterSlope is 61 - 56 = 5, the sixth entry. An entry put in the
// middle would shift all those after it.
std::vector<dsp::ModuleParam> MakeOwnParameters(const std::string& filterName)
{
    std::vector<dsp::ModuleParam> parameters;
    parameters.emplace_back("DryWet");
    parameters.emplace_back("Type", static_cast<float>(DistoVariant::kDistortionTypeCount), 0.0f, 1.0f);
    parameters.emplace_back(filterName + "_Routing", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back(filterName + "_OnOff", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back(filterName + "_Type", 3.0f, 0.0f, 1.0f);
    parameters.emplace_back(filterName + "_Slope", 3.0f, 0.0f, 1.0f);
    parameters.emplace_back(filterName + "_DarkOn", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("__InGainCompensated", kLinearKind, -40.0f, 40.0f, 1.0f);
    return parameters;
}

// Filter mode by family (rows) and slope (columns).
constexpr uint32_t kFilterModeTable[3][3] = {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}};

// Drops the fraction, so 2.9 gives 2. Negative values and NaN fail the comparison and give 0;
// there is no upper limit here.
int32_t Truncated(float plain) { return plain > 0.0f ? static_cast<int32_t>(plain) : 0; }

// y[i] = x[i] x gain, four at a time.
void Scale(const float* x, float gain, float* y, uint32_t count)
{
    // Unaligned loads and stores let x and y start anywhere. The second loop takes what is left
    // over: for a count of 10, two groups of four and then two single samples.
    const __m128 g = _mm_set1_ps(gain);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(y + i, _mm_mul_ps(_mm_loadu_ps(x + i), g));
    for (; i < count; ++i)
        y[i] = x[i] * gain;
}

// wet[i] = ((1 - mix[i]) dry[i] + mix[i] wet[i]) x gain, four at a time.
void MixInto(const float* mix, const float* dry, float gain, float* wet, uint32_t count)
{
    // The wet buffer is both input and result. With mix 0.25, dry 0.8, wet 0.4 and gain 1 the
    // result is 0.75 x 0.8 + 0.25 x 0.4 = 0.7.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 g = _mm_set1_ps(gain);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 m = _mm_loadu_ps(mix + i);
        const __m128 sum = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, m), _mm_loadu_ps(dry + i)),
                                      _mm_mul_ps(m, _mm_loadu_ps(wet + i)));
        _mm_storeu_ps(wet + i, _mm_mul_ps(sum, g));
    }
    for (; i < count; ++i)
        wet[i] = ((1.0f - mix[i]) * dry[i] + mix[i] * wet[i]) * gain;
}

}  // namespace

// filterName is not moved: two constructor arguments read it, and their order of evaluation is not
// fixed. The mode list set here is the one that ApplyParameterChanges later looks up positions in.
template <typename FilterModes>
DistoContainer<FilterModes>::DistoContainer(std::string name, std::string variantName, std::string filterName)
    : Container(std::piecewise_construct, std::move(name), kInputCount, 2, MakeOwnParameters(filterName),
                std::forward_as_tuple(std::move(variantName), true), std::forward_as_tuple(filterName))
{
    SetLinkedParameters(Own(kType), {DistoVariant::kInternalDistoType});
    // 0 dB becomes a gain of 1 when the change is applied. Until then both gain members are 0,
    // which would mute the output.
    SetParameterPlain(kInGainCompensated, 0.0f);
    dsp::MultiModeFilter& filter = GetFilter();
    filter.SetParameterNormalized(dsp::MultiModeFilter::kStereo, 1.0f);
    filter.SetParameterNormalized(dsp::MultiModeFilter::kFMAmount, 0.0f);
    filter.SetModeList(std::span<const uint32_t>(FilterModes::kModes));
}

template <typename FilterModes>
DistoContainer<FilterModes>::~DistoContainer() = default;

// Clamping both indices keeps the read inside the table: family 1 with slope 2 gives mode 7, and a
// slope of 5 gives the same.
template <typename FilterModes>
uint32_t DistoContainer<FilterModes>::FilterModeFor(int32_t family, int32_t slope)
{
    return kFilterModeTable[std::clamp(family, 0, 2)][std::clamp(slope, 0, 2)];
}

template <typename FilterModes>
void DistoContainer<FilterModes>::Prepare(float sampleRate, uint32_t blockSize)
{
    dsp::AllocateBlockBuffers(blockSize, storage, dryWet, dry, intermediate);

    // Second-order low-pass at 6 kHz, Q 1.
    const float w = 37699.113f / sampleRate;
    // At 48 kHz w is pi / 4, which gives alpha 0.3536, a0 1.3536, b0 = b2 = 0.1082, b1 = 0.2164,
    // a1 = -1.0448 and a2 = 0.4776. Dividing by a0 lets the filter loop do without it, and the
    // gain at 0 Hz is 0.4328 / 0.4328 = 1.
    const float s = std::sin(w);
    const float c = std::cos(w);
    const float alpha = s / 2.0f;
    const float a0 = 1.0f + alpha;
    b1 = (1.0f - c) / a0;
    b0 = b1 / 2.0f;
    b2 = b0;
    a1 = -2.0f * c / a0;
    a2 = (1.0f - alpha) / a0;

    dryWetSmoother.SetStepsPerCall(1);
    dryWetSmoother.SetSampleRate(sampleRate);
    dryWetSmoother.UpdateCoefficients();
    dryWetSmoother.SetSegments(static_cast<int32_t>(blockSize));
}

// Ignores its argument, so both kinds of reset do the same. The smoother takes the parameter
// without the modulation of input 2, which comes in with the next block.
template <typename FilterModes>
void DistoContainer<FilterModes>::ResetState(bool)
{
    darkState = {};
    dryWetSmoother.SetValue(GetOwnParameter(Own(kDryWet)).GetPlain());
}

template <typename FilterModes>
bool DistoContainer<FilterModes>::ApplyParameterChanges(const dsp::ProcessContext&)
{
    if (IsOwnParameterChanged(Own(kFilterOnOff)))
        filterOn = GetOwnParameter(Own(kFilterOnOff)).GetNormalized() >= 0.5f;
    if (IsOwnParameterChanged(Own(kFilterRouting)))
        filterFirst = Truncated(GetOwnParameter(Own(kFilterRouting)).GetPlain()) == 0;
    // The mode depends on both parameters, so a change of either looks up the pair again. Family 2
    // with slope 0 is mode 9, the seventh entry of the default list. A negative position falls
    // back to position 0.
    if (IsOwnParameterChanged(Own(kFilterType)) || IsOwnParameterChanged(Own(kFilterSlope))) {
        const uint32_t mode = FilterModeFor(Truncated(GetOwnParameter(Own(kFilterType)).GetPlain()),
                                            Truncated(GetOwnParameter(Own(kFilterSlope)).GetPlain()));
        const float position = GetFilter().GetModePosition(mode);
        GetFilter().SetParameterPlain(dsp::MultiModeFilter::kMode, position < 0.0f ? 0.0f : position);
    }
    if (IsOwnParameterChanged(Own(kType))) {
        const int32_t type = Truncated(GetOwnParameter(Own(kType)).GetPlain());
        // 50 ms for types 0 and 9, 2 ms for type 3 and 5 ms for the others.
        dryWetSmoother.SetTime(type == 0 || type == 9 ? 0.05 : type == 3 ? 0.002 : 0.005);
        dryWetSmoother.UpdateCoefficients();
    }
    if (IsOwnParameterChanged(Own(kFilterDarkOn))) {
        const bool wasOn = darkOn;
        darkOn = GetOwnParameter(Own(kFilterDarkOn)).GetNormalized() > 0.5f;
        // Cleared only on the change from off to on, so that samples remembered from an earlier
        // use do not sound; while the filter stays on, its memory must run on.
        if (darkOn && !wasOn)
            darkState = {};
    }
    if (IsOwnParameterChanged(Own(kInGainCompensated))) {
        // Converts decibels to a factor: 20 dB gives 10^1 = 10 and an inverse of 0.1. At the lower
        // limit of -40 dB the gain is 0.01, so the division never meets 0 within the range.
        inputGain = std::pow(10.0f, GetOwnParameter(Own(kInGainCompensated)).GetPlain() * 0.05f);
        inverseInputGain = 1.0f / inputGain;
    }
    return true;
}

// Moves the modulation inputs 6 and 7 to the filter's inputs 3 and 4 and leaves its other
// modulation inputs null. The copied context keeps sample count and tempo.
template <typename FilterModes>
void DistoContainer<FilterModes>::RunFilter(const dsp::ProcessContext& context, float* left, float* right,
                                            float* const* outputs)
{
    filterInputs = {left, right, nullptr, dsp::InputOrNull(context, kFilterFreqInput),
                    dsp::InputOrNull(context, kFilterQInput), nullptr, nullptr};
    dsp::ProcessContext child = context;
    child.inputs = filterInputs.data();
    child.inputCount = static_cast<uint32_t>(filterInputs.size());
    child.outputs = outputs;
    child.outputCount = 2;
    dsp::RunModule(GetFilter(), child);
}

// Input 2 is withheld because here it modulates the dry/wet mix. The inputs from 3 on keep their
// numbers, so 6 and 7 are passed along as well.
template <typename FilterModes>
void DistoContainer<FilterModes>::RunVariant(const dsp::ProcessContext& context, float* left, float* right,
                                             float* const* outputs)
{
    variantInputs = {left, right, nullptr};
    for (uint32_t i = 3; i < kInputCount; ++i)
        variantInputs[i] = dsp::InputOrNull(context, i);
    dsp::ProcessContext child = context;
    child.inputs = variantInputs.data();
    child.inputCount = static_cast<uint32_t>(variantInputs.size());
    child.outputs = outputs;
    child.outputCount = 2;
    dsp::RunModule(GetVariant(), child);
}

// Works in place with two stored values per channel, which are written back at the end so that the
// next block continues smoothly. With the 48 kHz coefficients a single 1 gives 0.1082, and then
// 0.2164 + 1.0448 x 0.1082 = 0.3294.
template <typename FilterModes>
void DistoContainer<FilterModes>::DarkLowPass(float* samples, uint32_t count, std::array<float, 2>& state) const
{
    float z1 = state[0];
    float z2 = state[1];
    for (uint32_t i = 0; i < count; ++i) {
        const float x = samples[i];
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        samples[i] = y;
    }
    state = {z1, z2};
}

template <typename FilterModes>
bool DistoContainer<FilterModes>::Process(const dsp::ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    dsp::ModuleParam& mix = GetOwnParameter(Own(kDryWet));
    const float* mixInput = dsp::InputOrNull(context, kDryWetInput);
    // Modulation is read once per block, from its first sample; the smoother turns the step
    // between blocks into a glide.
    dryWetSmoother.SetTarget(dsp::IsConnected(mixInput) ? mix.GetPlainWithOffset(mixInput[0]) : mix.GetPlain());
    dryWetSmoother.ProcessBlock(dryWet, count);

    for (uint32_t channel = 0; channel < 2; ++channel) {
        const float* input = dsp::InputOrNull(context, channel);
        float* gained = dry[channel];
        // An absent input becomes silence, so the children get a real buffer for both channels.
        if (input == nullptr)
            dsp::CopyOrSilence(gained, nullptr, count);
        else
            Scale(input, inputGain, gained, count);
    }

    float* const outputs[2] = {dsp::OutputOrNull(context, 0), dsp::OutputOrNull(context, 1)};
    // The first child writes to the intermediate buffers and not back to dry, which the mix below
    // still needs.
    if (filterOn && filterFirst) {
        RunFilter(context, dry[0], dry[1], intermediate.data());
        RunVariant(context, intermediate[0], intermediate[1], outputs);
    } else if (filterOn) {
        RunVariant(context, dry[0], dry[1], intermediate.data());
        RunFilter(context, intermediate[0], intermediate[1], outputs);
    } else {
        // With the filter off its child is not run at all.
        RunVariant(context, dry[0], dry[1], outputs);
    }

    for (uint32_t channel = 0; channel < 2; ++channel) {
        float* output = outputs[channel];
        if (output == nullptr)
            continue;
        // Applied before the mix, so the dry share keeps its high frequencies.
        if (darkOn)
            DarkLowPass(output, count, darkState[channel]);
        // The inverse gain acts on the whole sum, since dry was gained too: at 20 dB an input of
        // 0.05 is held as 0.5 and comes out of a fully dry mix as 0.05 again, up to rounding.
        MixInto(dryWet, dry[channel], inverseInputGain, output, count);
    }
    return true;
}

// The member bodies are in this file and the header declares this instantiation extern, so another
// FilterModes type needs its own line here to link.
template class DistoContainer<DistoDefaultFilterModes>;

}  // namespace Vellmar::Processor
