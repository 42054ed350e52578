/*
 * Thickens a stereo signal with up to kMaxVoices delayed copies per channel, each with its own
 * slow triangle LFO moving the delay time. ApplyParameterChanges has to run before Process in each
 * block, since it fills the wet and detune curves that Process reads. Process advances the LFOs
 * once per block, smooths them to sample rate, and sends each channel through high-pass, delay
 * line, voice sum and low-pass. The mid-side child then writes the wet signal to the outputs,
 * where MixDryWet blends in the dry input.
 */
#include "engine/fx/superunison/SuperUnison.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/fx/ChannelAccess.h"

#include "engine/fx/pitchdelay/SampleMath.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr uint32_t kOwnFirst = SuperUnison::kVoices;
constexpr float kTwoPi = 6.2831855f;
// This is 1 / (2Q) for a Butterworth Q of 0.7071; multiplied by sin(omega) it gives the bandwidth
// term for both filter designs.
constexpr float kHalfInverseQ = 0.5f * 1.4142135f;
// Keeps the cutoff just below half the sample rate, where sin(omega) would reach zero. At 32 kHz a
// 20 kHz setting is held to 15840 Hz.
constexpr float kLowPassLimit = 0.495f;  // of the sample rate
constexpr float kQuarterTurn = 1.5707964f;

// Each voice runs at its own multiple of the rate, and the two channels use different sets, so the
// voices drift apart instead of moving together. The first voice has factor 1.
constexpr std::array<float, SuperUnison::kMaxVoices> kLeftRateFactors{1.0f,    1.084f,  0.908f,  1.323f,
                                                                       0.7212f, 1.5735f, 0.6065f, 1.82399f};
constexpr std::array<float, SuperUnison::kMaxVoices> kRightRateFactors{1.0f,     0.919f,   1.086f,  0.75837f,
                                                                        1.38612f, 0.6352f,  1.6492f, 0.51203f};

std::vector<ModuleParam> MakeOwnParameters()
{
    // Position in this list is the parameter index minus kOwnFirst, so the order must follow the
    // enum.
    std::vector<ModuleParam> parameters;
    parameters.emplace_back("Voices", 8.0f, 1.0f, 1.0f);
    parameters.emplace_back("Detune", kLinearKind, 2.0f, 30.0f, 1.0f);
    parameters.emplace_back("Rate", kExponentialKind, 0.0f, 1.0f, 2.15f);
    parameters.emplace_back("Wet", kLinearKind, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("HPFCutoff", kExponentialKind, 10.0f, 2000.0f, 3.0f);
    parameters.emplace_back("LPFCutoff", kExponentialKind, 250.0f, 20000.0f, 3.0f);
    parameters.emplace_back("ResetLFO", 2.0f, 0.0f, 1.0f);
    return parameters;
}

}  // namespace

SuperUnison::SuperUnison(std::string name)
    : ModuleContainer(std::piecewise_construct, std::move(name), kInputCount, 2, MakeOwnParameters(),
                      std::forward_as_tuple("MidSideMixer")),
      randomState(NextClockSeed())
{
    SetParameterNormalized(kMidSideMix, 0.5f);
    SetParameterNormalized(kConfGainComp, 1.0f);
    SetParameterPlain(kVoices, 5.0f);
    SetParameterPlain(kDetune, 10.0f);
    SetParameterPlain(kRate, 0.6f);
    SetParameterPlain(kWet, 0.5f);
    SetParameterPlain(kHPFCutoff, 250.0f);
    SetParameterPlain(kLPFCutoff, 20000.0f);

    // Entry v belongs to v + 1 voices and equals (v + 1) to the power -0.375. Four voices get
    // about 0.595 each, so the sum still grows with the count, though more slowly than without the
    // correction.
    for (int32_t v = 0; v < kMaxVoices; ++v)
        voiceGains[v] = std::pow(10.0f, 0.75f * std::log10(std::sqrt(1.0f / static_cast<float>(v + 1))));
    const ModuleParam& rateParameter = GetOwnParameter(kRate - kOwnFirst);
    // These limits bound the rates after the voice factors are applied, so they are wider than the
    // parameter's own range.
    minimumRate = rateParameter.GetLowerBound() * 0.5f;
    maximumRate = rateParameter.GetUpperBound() * 2.0f;
}

SuperUnison::~SuperUnison() = default;

void SuperUnison::Prepare(float rate_, uint32_t blockSize_)
{
    // A zero, negative, infinite or NaN rate leaves the module unprepared; ApplyParameterChanges
    // and Process then return false before they use the rate or the delay lines.
    prepared = rate_ > 0.0f && std::isfinite(rate_);
    blockSize = blockSize_;
    AllocateBlockBuffers(blockSize, slices, voiceDepths[0], voiceDepths[1], detuneDepth, wetGain, wetSums);
    if (!prepared)
        return;
    sampleRate = rate_;
    secondsPerBlock = static_cast<float>(blockSize) / sampleRate;

    // Voice depths and wet level take one step per sample, while the two cutoff smoothers below
    // take one step per block, matching the single Next call in ApplyParameterChanges.
    auto perSample = [&](SmootherInterpLPF& smoother) {
        smoother.SetSampleRate(sampleRate);
        smoother.SetStepsPerCall(1);
        smoother.SetSegments(static_cast<int32_t>(blockSize));
        smoother.UpdateCoefficients();
    };
    for (auto& channel : voiceSmoothers)
        for (SmootherInterpLPF& smoother : channel)
            perSample(smoother);
    perSample(wetSmoother);
    detuneSmoother.SetSampleRate(sampleRate);
    detuneSmoother.SetStepsPerCall(1);
    detuneSmoother.UpdateCoefficients();
    highPassSmoother.SetSampleRate(sampleRate);
    highPassSmoother.SetStepsPerCall(blockSize);
    highPassSmoother.UpdateCoefficients();
    lowPassSmoother.SetSampleRate(sampleRate);
    lowPassSmoother.SetStepsPerCall(blockSize);
    lowPassSmoother.UpdateCoefficients();

    const float deepestMs = GetOwnParameter(kDetune - kOwnFirst).GetUpperBound();
    // The line has to hold the longest detune with the triangle at its peak: 30 ms at 48 kHz is
    // about 1440 samples, plus 5 spare.
    delayLength = static_cast<int32_t>(std::ceil(deepestMs * 0.001f * sampleRate)) + 5;
    for (DelayLineBase<float>& line : lines)
        line.Resize(delayLength);
    // The coefficients depend on the sample rate, so they are rebuilt from the stored cutoffs and
    // rate even when no parameter has changed.
    UpdateHighPass();
    UpdateLowPass();
    UpdateLfoRates();
}

void SuperUnison::ResetState(bool)
{
    // Scales a 32-bit random number to 0..1. Rounding can give exactly 1, which is harmless: the
    // triangle is 0 there, just as at phase 0. The generator's state carries on, so each reset
    // draws new phases.
    for (float& phase : initialPhases)
        phase = static_cast<float>(XorShift32(randomState)) * 2.3283064e-10f;
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < kMaxVoices; ++v)
            lfo[v / 2].phase[Lane(c, v)] = initialPhases[c * kMaxVoices + v];
    for (DelayLineBase<float>& line : lines)
        line.Clear();
    for (int32_t c = 0; c < 2; ++c) {
        highPassStates[c].Clear();
        lowPassStates[c].Clear();
    }
}

void SuperUnison::UpdateLfoRates()
{
    if (!prepared)
        return;
    const float perBlock = secondsPerBlock;
    for (int32_t v = 0; v < voiceCount; ++v) {
        LfoGroup& group = lfo[v / 2];
        // The increment is in cycles per block: 0.6 Hz with 48-sample blocks at 48 kHz gives
        // 0.0006. Only active voices are updated, which is why a change of the voice count has to
        // call this again.
        group.increment[Lane(0, v)] = std::clamp(kLeftRateFactors[v] * rate, minimumRate, maximumRate) * perBlock;
        group.increment[Lane(1, v)] = std::clamp(kRightRateFactors[v] * rightRate, minimumRate, maximumRate) * perBlock;
    }
}

void SuperUnison::UpdateHighPass()
{
    const float omega = highPassHz * kTwoPi / sampleRate;
    highPass = DesignHighPass(omega, std::sin(omega) * kHalfInverseQ);
}

void SuperUnison::UpdateLowPass()
{
    // The limited value is kept apart from lowPassHz, which stays as requested so that a later,
    // higher sample rate can use it in full.
    appliedLowPassHz = std::min(lowPassHz, kLowPassLimit * sampleRate);
    const float omega = appliedLowPassHz * kTwoPi / sampleRate;
    lowPass = DesignLowPass(omega, std::sin(omega) * kHalfInverseQ);
}

bool SuperUnison::ApplyParameterChanges(const ProcessContext& context)
{
    if (!prepared)
        return false;
    const bool first = IsResetPending();
    // The scratch buffers are sized by blockSize, so a longer block is cut to that length. Process
    // applies the same limit.
    const uint32_t count = std::min(context.sampleCount, blockSize);

    if (IsOwnParameterChanged(kVoices - kOwnFirst)) {
        voiceCount = std::clamp(static_cast<int32_t>(GetOwnParameter(kVoices - kOwnFirst).GetPlain()), 1, kMaxVoices);
        // Rounded up because a group holds two voices: five voices need three groups.
        pairCount = (voiceCount + 1) / 2;
        UpdateLfoRates();
        voiceGain = voiceGains[voiceCount - 1];
    }

    // The modulated value itself is compared with the last one, so movement on the modulation
    // input is noticed as well as a change of the parameter.
    const float rateValue = fxio::PlainWithModulation(GetOwnParameter(kRate - kOwnFirst), context, kRateInput);
    if (rateValue != lastRate) {
        lastRate = rateValue;
        rate = rateValue;
        rightRate = rateValue * kRightRateFactor;
        UpdateLfoRates();
    }

    ModuleParam& lowPassParameter = GetOwnParameter(kLPFCutoff - kOwnFirst);
    ModuleParam& highPassParameter = GetOwnParameter(kHPFCutoff - kOwnFirst);
    // Cutoffs are smoothed as normalized positions and converted to Hz afterwards, so a glide
    // follows the parameter's exponential curve.
    const float lowPassPosition = lowPassParameter.GetModulatedNormalized(context, kLPFInput);
    const float highPassPosition = highPassParameter.GetModulatedNormalized(context, kHPFInput);
    if (first) {
        lowPassSmoother.SetValue(lowPassPosition);
        highPassSmoother.SetValue(highPassPosition);
    } else {
        lowPassSmoother.SetTarget(lowPassPosition);
        highPassSmoother.SetTarget(highPassPosition);
    }

    const float highPassValue = highPassParameter.NormalizedToPlain(highPassSmoother.Next());
    // Coefficients are redesigned only while the cutoff moves, and in any case on the first block
    // after a reset.
    if (highPassValue != highPassHz || first) {
        highPassHz = highPassValue;
        UpdateHighPass();
    }
    const float lowPassValue = lowPassParameter.NormalizedToPlain(lowPassSmoother.Next());
    if (lowPassValue != lowPassHz || first) {
        lowPassHz = lowPassValue;
        UpdateLowPass();
    }

    // Milliseconds become samples: 10 ms at 48 kHz is a depth of 480.
    const float depth = fxio::PlainWithModulation(GetOwnParameter(kDetune - kOwnFirst), context, kDetuneInput) * sampleRate * 0.001f;
    if (first)
        detuneSmoother.SetValue(depth);
    else
        detuneSmoother.SetTarget(depth);

    const float wet = fxio::PlainWithModulation(GetOwnParameter(kWet - kOwnFirst), context, kWetInput);
    if (first)
        wetSmoother.SetValue(wet);
    else
        wetSmoother.SetTarget(wet);

    wetSmoother.ProcessBlock(wetGain, count);
    detuneSmoother.ProcessBlock(detuneDepth, count);
    return true;
}

bool SuperUnison::Process(const ProcessContext& context)
{
    if (!prepared)
        return false;
    const uint32_t count = std::min(context.sampleCount, blockSize);
    std::fill_n(wetSums[0], count, 0.0f);
    std::fill_n(wetSums[1], count, 0.0f);

    // The LFOs advance once per block.
    for (int32_t g = 0; g < pairCount; ++g) {
        LfoGroup& group = lfo[g];
        for (int32_t lane = 0; lane < 4; ++lane) {
            float& phase = group.phase[lane];
            // Wrapping has to come before the triangle, which would turn negative above phase 1.
            // One subtraction is enough while an increment stays below a full cycle per block.
            if (phase > 1.0f)
                phase -= 1.0f;
            // Rises from 0 to 1 over the first half cycle and falls back over the second: phases
            // 0.25 and 0.75 both give 0.5. The phase moves on only afterwards, so the first block
            // uses the drawn start phase.
            group.triangle[lane] = phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
            phase += group.increment[lane];
        }
    }

    const bool first = IsResetPending();
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t v = 0; v < voiceCount; ++v) {
            SmootherInterpLPF& smoother = voiceSmoothers[c][v];
            const float triangle = lfo[v / 2].triangle[Lane(c, v)];
            // After a reset the smoother starts on the triangle, since a glide from an old value
            // would sweep the delay and be heard as a pitch change.
            if (first)
                smoother.SetValue(triangle);
            smoother.SetTarget(triangle);
            smoother.ProcessBlock(voiceDepths[c][v], count);
        }

    for (int32_t c = 0; c < 2; ++c) {
        const float* input = InputOrNull(context, static_cast<uint32_t>(c));
        DelayLineBase<float>& line = lines[c];
        float* sum = wetSums[c];
        for (uint32_t t = 0; t < count; ++t) {
            // The high-pass runs once per channel ahead of the delay line, so all voices share its
            // work. An absent input counts as silence, and the voices already in the line still
            // play out.
            const float filtered = highPassStates[c].Tick(highPass, input != nullptr ? input[t] : 0.0f);
            float voices = 0.0f;
            for (int32_t v = 0; v < voiceCount; ++v) {
                // The current sample is written only after the voices have read, so the delay is
                // held to at least 1. With a triangle of 0.5 and a depth of 480 the voice reads
                // 240 samples back; the fraction goes to the linear interpolation.
                const float d = std::max(voiceDepths[c][v][t] * detuneDepth[t], 1.0f);
                const float whole = TruncateFast(d);  // d >= 1
                voices += line.ReadLinear(static_cast<int32_t>(whole), d - whole);
            }
            line.Write(filtered);
            sum[t] = lowPassStates[c].Tick(lowPass, voices * voiceGain);
        }
    }

    // The child writes straight to this module's outputs, so they hold the wet signal until the
    // mix below. Absent outputs are passed on as null.
    float* const childInputs[3] = {wetSums[0], wetSums[1], InputOrNull(context, kMidSideInput)};
    float* const childOutputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    ProcessContext childContext = context;
    // The child has to be held to the shortened count, because the wet buffers are filled only
    // that far.
    childContext.sampleCount = count;
    childContext.inputs = childInputs;
    childContext.inputCount = 3;
    childContext.outputs = childOutputs;
    childContext.outputCount = 2;
    RunModule(GetChild<0>(), childContext);

    MixDryWet(context, count);
    return true;
}

void SuperUnison::MixDryWet(const ProcessContext& context, uint32_t count)
{
    const float* inputs[2] = {InputOrNull(context, 0), InputOrNull(context, 1)};
    float* outputs[2] = {OutputOrNull(context, 0), OutputOrNull(context, 1)};
    for (uint32_t t = 0; t < count; ++t) {
        // Equal-power blend: the squares of both gains add up to 1. A wet value of 0.5 gives
        // 0.7071 for each, and 0 gives exactly the dry input.
        const float angle = wetGain[t] * kQuarterTurn;
        const float dryGain = std::cos(angle);
        const float wetGainNow = std::sin(angle);
        for (int32_t c = 0; c < 2; ++c)
            if (outputs[c] != nullptr)
                outputs[c][t] = (inputs[c] != nullptr ? inputs[c][t] : 0.0f) * dryGain + outputs[c][t] * wetGainNow;
    }
}

}  // namespace Vellmar::dsp
