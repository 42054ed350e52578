/*
 * Filters both input channels, feeds their mean to the child core and mixes the core's two outputs
 * with the dry input. Prepare allocates the work blocks and designs the filters, so it must run
 * first, and no block may be longer than the size given there. ApplyParameterChanges sets the
 * filter coefficients and the output gain for a block; Process uses them, carries the filter
 * states over and leaves the mix to MixOutput. Wet angle and width move within a block through
 * their smoothers, cutoffs and gain only between blocks.
 */
#include "engine/fx/reverb/Reverb.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/reverb/VectorSine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kInversePi = 0.31830987f;
constexpr float kPi = 3.1415927f;
// Highest low-pass cutoff as a fraction of the sample rate: the bilinear design holds up
// to just below half the rate (at half the rate tan(pi f / sr) has no value, above it the
// pole leaves the unit circle), so every cutoff below that is designed as set.
constexpr float kLowPassCeiling = 0.499f;
constexpr float kFallbackRate = 29761.0f;

// Entries are found by enum value minus the core's parameter count, so their order must follow the
// enum: kWet is 15, less 13 gives entry 2.
std::vector<ModuleParam> MakeOwnParameters()
{
    std::vector<ModuleParam> parameters;
    parameters.reserve(5);
    parameters.emplace_back("LPBandWith", 4, 100.0f, 20000.0f, 6.0f);
    parameters.emplace_back("HPBandWith", 4, 30.0f, 10000.0f, 6.0f);
    parameters.emplace_back("Wet", 1, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("OutputGain", 1, -20.0f, 20.0f, 1.0f);
    parameters.emplace_back("MSMix", 1, 0.0f, 0.5f, 1.0f);
    return parameters;
}

float* ChannelOrNull(float* const* channels, uint32_t count, uint32_t index)
{
    return channels != nullptr && index < count ? channels[index] : nullptr;
}

}  // namespace

Reverb::Reverb(std::string name) : ModuleContainer(std::move(name), kInputCount, 2, MakeOwnParameters())
{
    // GetOwnParameter counts from 0, while the SetParameter calls below take the index over the
    // whole container, core parameters included.
    const uint32_t total = GetChildParameterTotal();
    GetOwnParameter(kOutputGain - total).SetMapping(1, -20.0f, 20.0f, 1.0f, 0.5f, false);
    GetOwnParameter(kWidth - total).SetMapping(1, 0.0f, 0.5f, 1.0f, 0.5f, false);
    SetParameterPlain(kOutputGain, 0.0f);
    // 0.9995 gives about 19940 Hz and 0.0005 about 30.07 Hz, so both filters start almost open.
    SetParameterNormalized(kLowPassCutoff, 0.9995f);
    SetParameterNormalized(kHighPassCutoff, 0.0005f);
    SetParameterNormalized(kWet, 0.5f);
    SetParameterPlain(kWidth, 0.5f);
}

Reverb::~Reverb() = default;

// Takes the first sample of a connected modulation input as the offset for the whole block. The
// offset acts on the normalized value: -0.5 on a low-pass setting of 0.9995 reads the curve at
// 0.4995, about 1041 Hz.
float Reverb::CurrentValue(const ProcessContext& context, uint32_t parameter, uint32_t input)
{
    ModuleParam& p = GetOwnParameter(parameter - GetChildParameterTotal());
    if (input < context.inputCount && context.inputs != nullptr && IsConnected(context.inputs[input]))
        return p.GetPlainWithOffset(context.inputs[input][0]);
    return p.GetPlain();
}

void Reverb::Prepare(float rate, uint32_t blockSize)
{
    // The negated comparison sends NaN to the fallback too.
    if (!(rate > 0.0f))
        rate = kFallbackRate;
    sampleRate = rate;

    for (SmootherInterpLPF* smoother : {&angleSmoother, &widthSmoother}) {
        smoother->SetStepsPerCall(1);
        smoother->SetSampleRate(rate);
        smoother->UpdateCoefficients();
        smoother->SetSegments(static_cast<int32_t>(blockSize));
    }
    outputGainSmoother.SetStepsPerCall(blockSize);
    outputGainSmoother.SetSampleRate(rate);
    outputGainSmoother.UpdateCoefficients();

    // The blocks must be aligned to 16 bytes and padded to a multiple of four floats, as MixOutput
    // loads them in aligned groups. silentBlock has to stay zero, since it stands in for absent
    // audio inputs.
    AllocateBlockBuffers(blockSize, workStorage, angleBlock, monoBlock, coreOutputs, widthBlock, silentBlock);

    const uint32_t total = GetChildParameterTotal();
    lowPassHz = GetOwnParameter(kLowPassCutoff - total).GetPlain();
    highPassHz = GetOwnParameter(kHighPassCutoff - total).GetPlain();
    UpdateBandFilters(true, true);
}

// First-order bilinear designs. For the low-pass k comes out as 1 / tan(pi f / sr), so the cutoff
// lands where it is set: 12000 Hz at a rate of 48000 Hz gives k = 1, b0 = b1 = 0.5 and a1 = 0.
void Reverb::UpdateBandFilters(bool lowPass, bool highPass)
{
    if (lowPass) {
        lowPassHz = std::min(lowPassHz, kLowPassCeiling * sampleRate);
        const float x = lowPassHz * kPi;
        const float k = (x / std::tan(x / sampleRate)) * kInversePi / lowPassHz;
        const float d = 1.0f / (k + 1.0f);
        lowB0 = d;
        lowB1 = d;
        lowA1 = (1.0f - k) * d;
    }
    if (highPass) {
        // No tangent here, so the real cutoff falls below the setting: 10000 Hz at a rate of 48000
        // Hz acts at about 8855 Hz. No ceiling is needed either, since k stays positive and the
        // pole inside the unit circle.
        const float k = kInversePi / highPassHz * sampleRate;
        const float d = 1.0f / (k + 1.0f);
        highA1 = (1.0f - k) * d;
        highB0 = d * k;
        highB1 = -(d * k);
    }
}

void Reverb::ResetState(bool)
{
    lowState[0] = lowState[1] = 0.0f;
    highState[0] = highState[1] = 0.0f;
    // The gain is computed here as well because ApplyParameterChanges updates it only while the
    // smoother glides. 6 dB gives 10^0.3, about 1.995.
    const float gainDb = GetOwnParameter(kOutputGain - GetChildParameterTotal()).GetPlain();
    outputGainSmoother.SetValue(gainDb);
    outputGain = std::pow(10.0f, gainDb * 0.05f);
    refreshLowPass = true;
    refreshHighPass = true;
}

bool Reverb::ApplyParameterChanges(const ProcessContext& context)
{
    const uint32_t total = GetChildParameterTotal();
    // ResetState gets no context and cannot see modulation inputs, so these two smoothers jump to
    // their start values here, without a glide.
    if (IsResetPending()) {
        angleSmoother.SetValue(CurrentValue(context, kWet, kWetInput) * kHalfPi);
        widthSmoother.SetValue(1.0f - 2.0f * CurrentValue(context, kWidth, kWidthInput));
    }

    if (IsOwnParameterChanged(kOutputGain - total))
        outputGainSmoother.SetTarget(GetOwnParameter(kOutputGain - total).GetPlain());
    if (outputGainSmoother.IsGliding())
        outputGain = std::pow(10.0f, outputGainSmoother.Next() * 0.05f);

    const bool lowModulated = context.inputs != nullptr && kLowPassInput < context.inputCount &&
                              IsConnected(context.inputs[kLowPassInput]);
    const bool highModulated = context.inputs != nullptr && kHighPassInput < context.inputCount &&
                               IsConnected(context.inputs[kHighPassInput]);
    // A connected modulation input redesigns its filter in every block, since its offset can move
    // while the parameter itself stays unchanged.
    const bool lowDue = lowModulated || refreshLowPass || IsOwnParameterChanged(kLowPassCutoff - total);
    const bool highDue = highModulated || refreshHighPass || IsOwnParameterChanged(kHighPassCutoff - total);
    if (lowDue || highDue) {
        lowPassHz = CurrentValue(context, kLowPassCutoff, kLowPassInput);
        highPassHz = CurrentValue(context, kHighPassCutoff, kHighPassInput);
        UpdateBandFilters(lowDue, highDue);
    }
    // One more refresh follows the block in which a modulation input goes away.
    refreshLowPass = lowModulated;
    refreshHighPass = highModulated;
    return true;
}

bool Reverb::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    if (count == 0)
        return true;

    const float* dry[2] = {ChannelOrNull(context.inputs, context.inputCount, kLeftInput),
                           ChannelOrNull(context.inputs, context.inputCount, kRightInput)};
    for (const float*& channel : dry)
        if (channel == nullptr)
            channel = silentBlock;

    // Both channels' low-pass and high-pass side by side (lanes left, right), then their mean.
    {
        const __m128 lowB0v = _mm_set1_ps(lowB0);
        const __m128 lowB1v = _mm_set1_ps(lowB1);
        const __m128 lowA1v = _mm_set1_ps(lowA1);
        const __m128 highB0v = _mm_set1_ps(highB0);
        const __m128 highB1v = _mm_set1_ps(highB1);
        const __m128 highA1v = _mm_set1_ps(highA1);
        __m128 sLow = _mm_setr_ps(lowState[0], lowState[1], 0.0f, 0.0f);
        __m128 sHigh = _mm_setr_ps(highState[0], highState[1], 0.0f, 0.0f);
        // Each output sample feeds the next state, so the loop goes sample by sample and uses the
        // lanes for the channels instead.
        for (uint32_t n = 0; n < count; ++n) {
            const __m128 x = _mm_setr_ps(dry[0][n], dry[1][n], 0.0f, 0.0f);
            const __m128 u = _mm_add_ps(_mm_mul_ps(x, lowB0v), sLow);
            sLow = _mm_sub_ps(_mm_mul_ps(x, lowB1v), _mm_mul_ps(u, lowA1v));
            const __m128 v = _mm_add_ps(_mm_mul_ps(u, highB0v), sHigh);
            sHigh = _mm_sub_ps(_mm_mul_ps(u, highB1v), _mm_mul_ps(v, highA1v));
            alignas(16) float filtered[4];
            _mm_store_ps(filtered, v);
            monoBlock[n] = (filtered[1] + filtered[0]) * 0.5f;
        }
        alignas(16) float state[4];
        _mm_store_ps(state, sLow);
        lowState[0] = state[0];
        lowState[1] = state[1];
        _mm_store_ps(state, sHigh);
        highState[0] = state[0];
        highState[1] = state[1];
    }

    // Input 0 is the mono signal; 1 to 5 pass on the reverb's inputs 5 to 9, and absent ones stay
    // null instead of becoming silence.
    float* coreInputs[6] = {monoBlock, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (uint32_t k = 1; k < 6; ++k)
        coreInputs[k] = ChannelOrNull(context.inputs, context.inputCount, kFirstCoreInput + k - 1);
    ProcessContext coreContext = context;
    coreContext.inputs = coreInputs;
    coreContext.inputCount = 6;
    coreContext.outputs = coreOutputs;
    coreContext.outputCount = 2;
    RunModule(GetCore(), coreContext);

    angleSmoother.SetTarget(CurrentValue(context, kWet, kWetInput) * kHalfPi);
    // A settled smoother fills its block with one value: its sine and cosine are taken once.
    const bool steadyAngle = !angleSmoother.IsGliding();
    // Comes after the IsGliding query: a glide ending within this block would otherwise count as
    // settled, though its samples differ.
    angleSmoother.ProcessBlock(angleBlock, count);
    // Width 0.5 becomes a cross-feed of 0; width 0 becomes 1, where both sides get the sum of the
    // wet channels.
    widthSmoother.SetTarget(1.0f - 2.0f * CurrentValue(context, kWidth, kWidthInput));
    widthSmoother.ProcessBlock(widthBlock, count);

    MixOutput(context, count, dry[0], dry[1], steadyAngle);
    return true;
}

void Reverb::MixOutput(const ProcessContext& context, uint32_t count, const float* dry0, const float* dry1,
                       bool steadyAngle)
{
    using namespace vector_sine;
    float* out0 = context.outputs != nullptr && context.outputCount > 0 ? context.outputs[0] : nullptr;
    float* out1 = context.outputs != nullptr && context.outputCount > 1 ? context.outputs[1] : nullptr;
    const __m128 wetScale = _mm_set1_ps(kWetScale);
    const __m128 gain = _mm_set1_ps(outputGain);
    const float* wetL = coreOutputs[0];
    const float* wetR = coreOutputs[1];

    __m128 steadySine = _mm_setzero_ps();
    __m128 steadyCosine = _mm_setzero_ps();
    if (steadyAngle)
        SinCos4(_mm_load_ps(angleBlock), steadySine, steadyCosine);
    // Mixes samples n to n + 3. n must be a multiple of four for the aligned loads from the work
    // blocks; the caller's pointers need no such alignment.
    auto mixGroup = [&](uint32_t n, const float* x0, const float* x1, float* y0, float* y1) {
        __m128 s = steadySine;
        __m128 c = steadyCosine;
        if (!steadyAngle)
            SinCos4(_mm_load_ps(angleBlock + n), s, c);
        const __m128 m = _mm_load_ps(widthBlock + n);
        const __m128 l = _mm_load_ps(wetL + n);
        const __m128 r = _mm_load_ps(wetR + n);
        // With "Wet" at 0.5 the angle is pi / 4 and sine and cosine are both 0.707: the wet signal
        // gets 0.27 x 0.707 = 0.191, the dry one 0.707, before the output gain.
        const __m128 wetGain = _mm_mul_ps(wetScale, s);
        const __m128 left = _mm_add_ps(_mm_mul_ps(_mm_add_ps(l, _mm_mul_ps(m, r)), wetGain), _mm_mul_ps(c, _mm_loadu_ps(x0)));
        const __m128 right = _mm_add_ps(_mm_mul_ps(_mm_add_ps(r, _mm_mul_ps(m, l)), wetGain), _mm_mul_ps(c, _mm_loadu_ps(x1)));
        // Both sums are complete before the first store, so an output sharing an input's buffer at
        // the same position does not disturb the mix.
        _mm_storeu_ps(y0, _mm_mul_ps(left, gain));
        _mm_storeu_ps(y1, _mm_mul_ps(right, gain));
    };

    const uint32_t whole = count & ~3u;
    // Takes the samples of a null output, so that mixGroup can store without a test.
    alignas(16) float discard[2][4];
    for (uint32_t n = 0; n < whole; n += 4)
        mixGroup(n, dry0 + n, dry1 + n, out0 != nullptr ? out0 + n : discard[0], out1 != nullptr ? out1 + n : discard[1]);
    if (whole < count) {
        // The work blocks are padded to four; the caller's buffers are not.
        alignas(16) float x[2][4] = {};
        alignas(16) float y[2][4];
        const uint32_t rest = count - whole;
        std::copy_n(dry0 + whole, rest, x[0]);
        std::copy_n(dry1 + whole, rest, x[1]);
        mixGroup(whole, x[0], x[1], y[0], y[1]);
        if (out0 != nullptr)
            std::copy_n(y[0], rest, out0 + whole);
        if (out1 != nullptr)
            std::copy_n(y[1], rest, out1 + whole);
    }
}

}  // namespace Vellmar::dsp
