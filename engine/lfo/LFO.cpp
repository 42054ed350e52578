/*
 * Turns the base generator's phase and wrap buffers into the LFO's left and right outputs, block
 * by block. ApplyParameterChanges caches settings such as waveform and channel count, and
 * RenderWaveform then shapes, scales, smooths and fades the values. The left channel is rendered
 * before the right, because the right sample-and-hold value comes from state the left one leaves
 * behind. Prepare has to run before parameter changes are applied, since the fade step depends on
 * the sample rate and step size set there.
 */
#include "engine/lfo/LFO.h"

#include "engine/dsp/ClockSeed.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPerDegree = 1.0f / 360.0f;
constexpr float kFadeExponentScale = 14.42695f;  // 10 / ln 2
constexpr float kMinimumSmoothSeconds = 1e-12f;

// Truncates toward zero, so -0.25 stays -0.25; RenderWaveform adds a whole cycle to its phase
// offset to avoid negative sums.
float Fraction(float x) { return x - std::trunc(x); }

static_assert(LFOParamNames.size() == LFO::kParameterCount - LFO::kWaveform,
              "the LFO's name list covers its own parameters");

// The name of one of the LFO's own parameters, from its list.
std::string LFOOwnParamName(LFO::Parameter parameter) { return std::string(LFOParamNames[parameter - LFO::kWaveform]); }

}  // namespace

// The append order must follow the Parameter enum, because its values serve as the parameter
// indices.
LFO::LFO(std::string name) : IGenerator(std::move(name), 3, 2, kParameterCount), randomState(NextClockSeed())
{
    AppendParameter(ModuleParam(LFOOwnParamName(kWaveform), 6.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam(LFOOwnParamName(kAmp)));
    AppendParameter(ModuleParam(LFOOwnParamName(kSmooth)));
    AppendParameter(ModuleParam(LFOOwnParamName(kSmoothRateLinked), 2.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam(LFOOwnParamName(kFade)));
    AppendParameter(ModuleParam(LFOOwnParamName(kStereo)));
    AppendParameter(ModuleParam(LFOOwnParamName(kStereoSpread), kLinearKind, 0.0f, 360.0f, 0.0f));
    AppendParameter(ModuleParam(LFOOwnParamName(kSnHStereoMode), 2.0f, 0.0f, 1.0f));
    AppendParameter(ModuleParam(LFOOwnParamName(kUnipolar)));
    AppendParameter(ModuleParam(LFOOwnParamName(kCurrentPhaseFeedback)));
    AppendParameter(ModuleParam(LFOOwnParamName(kCurrentValueLFeedback), kLinearKind, -1.0f, 1.0f, 0.0f));

    for (SmootherLPF& smoother : smoothers) {
        smoother.SetTime(1.0);
        smoother.SetStepsPerCall(1);
    }
    SetParameterNormalized(kAmp, 1.0f);
    SetParameterPlain(kSnHStereoMode, 0.0f);
    SetParameterPlain(kCurrentValueLFeedback, -1.0f);
    SetParameterPlain(kMode, 2.0f);
    SetRateModulation(kModulationPerBlock, 0);
    GetParameter(kCurrentPhaseFeedback).MarkWrittenByEngine();
    GetParameter(kCurrentValueLFeedback).MarkWrittenByEngine();
}

LFO::~LFO() = default;

void LFO::SetSmoothTime(float seconds)
{
    // At 0 the render loop bypasses the smoothers; the floor below only keeps the time they are
    // given above zero.
    smoothingOn = seconds > 0.0f;
    for (SmootherLPF& smoother : smoothers) {
        smoother.SetTime(std::max(seconds, kMinimumSmoothSeconds));
        smoother.UpdateCoefficients();
    }
}

void LFO::Prepare(float sampleRate_, uint32_t blockSize)
{
    IGenerator::Prepare(sampleRate_, blockSize);
    sampleRate = sampleRate_;
    // Set only here, so a later change of the control rate reaches the smoothers and the fade step
    // at the next Prepare.
    valuesPerStep = GetParameter(kControlRate).GetNormalized() > 0.5f ? static_cast<float>(blockSize) : 1.0f;
    for (SmootherLPF& smoother : smoothers) {
        smoother.SetStepsPerCall(static_cast<uint32_t>(valuesPerStep));
        smoother.SetSampleRate(sampleRate);
        smoother.UpdateCoefficients();
    }
}

void LFO::ResetState(bool full)
{
    IGenerator::ResetState(full);
    for (SmootherLPF& smoother : smoothers)
        smoother.Reset(0.0);
    const float r = NextRandom(randomState);
    sampleHoldLeft = r;
    sampleHoldRight = r;
    switched = false;
}

bool LFO::ApplyParameterChanges(const ProcessContext& context)
{
    IGenerator::ApplyParameterChanges(context);
    if (!IsAnyParameterChanged())
        return true;
    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetPlain() > 0.5f ? 2 : 1;
    if (IsParameterChanged(kWaveform))
        waveform = static_cast<int32_t>(GetParameter(kWaveform).GetPlain());
    if (IsParameterChanged(kSnHStereoMode))
        sampleHoldStereoMode = static_cast<int32_t>(GetParameter(kSnHStereoMode).GetPlain());
    // A linked time depends on the current rate, so RenderWaveform sets it per block; unlinking
    // comes through here and restores plain seconds.
    if (IsParameterChanged(kSmooth) || IsParameterChanged(kSmoothRateLinked)) {
        smoothRateLinked = GetParameter(kSmoothRateLinked).GetNormalized() > 0.5f;
        if (!smoothRateLinked)
            SetSmoothTime(GetParameter(kSmooth).GetPlain());
    }
    // With 48 samples per value, 0.5 s at 48 kHz gives 48 / 24000 = 0.002 per value. A new
    // positive time continues from the progress reached; 0 ends the fade at once.
    if (IsParameterChanged(kFade)) {
        const float fadeSeconds = GetParameter(kFade).GetPlain();
        if (fadeSeconds > 0.0f)
            fadeIncrement = valuesPerStep / (fadeSeconds * sampleRate);
        else
            fadeProgress = 1.0f;
    }
    if (IsParameterChanged(kUnipolar))
        unipolar = GetParameter(kUnipolar).GetNormalized() > 0.5f;
    return true;
}

void LFO::ResetPhase()
{
    IGenerator::ResetPhase();
    const float r = NextRandom(randomState);
    sampleHoldLeft = r;
    sampleHoldRight = r;
    fadeProgress = GetParameter(kFade).GetPlain() <= 0.0f ? 1.0f : 0.0f;
}

float LFO::Waveshape(float f) const
{
    // Expects f in 0..1. Sample-and-hold is handled by the caller and would give 0 here.
    switch (waveform) {
    case kSine:
        return std::sin(kTwoPi * f);
    case kTriangle:
        if (f < 0.25f)
            return 4.0f * f;
        if (f < 0.75f)
            return 2.0f - 4.0f * f;
        return 4.0f * f - 4.0f;
    case kFallingSaw:
        return 1.0f - 2.0f * f;
    case kRisingSaw:
        return 2.0f * f - 1.0f;
    case kSquare:
        return f >= 0.5f ? -1.0f : 1.0f;
    default:
        return 0.0f;
    }
}

float LFO::SampleAndHoldLeft(float wrap)
{
    // Saved before a possible draw, so it differs from sampleHoldLeft only at the value where the
    // cycle wraps; the right channel relies on that.
    previousLeft = sampleHoldLeft;
    if (wrap > 0.5f) {
        const float r = NextRandom(randomState);
        sampleHoldLeft = r;
        if (sampleHoldStereoMode == 1)
            sampleHoldRight = -r;
        switched = false;
    }
    return sampleHoldLeft;
}

float LFO::SampleAndHoldRight(float phase, float wrap, float spread)
{
    // SampleAndHoldLeft has already stored the negated draw.
    if (sampleHoldStereoMode == 1)
        return sampleHoldRight;
    // Phase travelled since the last right value; the added cycle keeps it positive over a wrap,
    // as in 0.05 + 1 - 0.95 = 0.1.
    const float progress = std::fmod(phase + 1.0f - previousRightPhase, 1.0f);
    const float delay = 2.0f * spread;  // cycles
    // A delay no longer than one step cannot be resolved, so the right side changes together with
    // the left. From a full cycle on (spread 180 degrees or more) it takes the value of the cycle
    // before.
    if (delay <= progress || delay >= 1.0f) {
        if (wrap > 0.5f) {
            sampleHoldRight = delay >= 1.0f ? previousLeft : sampleHoldLeft;
            switched = false;
        }
    } else {
        // The right side follows once phase reaches the delay: spread 0.1 gives delay 0.2 and
        // window 0.8, so the switch comes at phase 0.2. By then previousLeft already holds this
        // cycle's draw, and switched limits the copy to once per cycle.
        const float window = std::min(1.0f, std::max(0.0f, 1.0f - delay));
        if (window + phase >= 1.0f && !switched) {
            sampleHoldRight = previousLeft;
            switched = true;
        }
    }
    previousRightPhase = phase;
    return sampleHoldRight;
}

void LFO::RenderWaveform(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    // The code below reads element 0 of the buffers, so an empty block leaves all state and
    // read-backs alone.
    if (n == 0)
        return;
    const float* phases = GetPhaseBuffer();
    const float* wraps = GetTriggerBuffer();

    const auto connectedInput = [&context](uint32_t index) -> const float* {
        if (context.inputs == nullptr || context.inputCount <= index || !IsConnected(context.inputs[index]))
            return nullptr;
        return context.inputs[index];
    };

    const float* amplitudeInput = connectedInput(1);
    const float amplitude =
        amplitudeInput != nullptr ? GetParameter(kAmp).GetPlainWithOffset(amplitudeInput[0]) : GetParameter(kAmp).GetPlain();

    if (smoothRateLinked) {
        float frequency = GetRateBuffer()[0];
        // A synced rate is a note length, so it is inverted with the tempo: 0.25 at tempo 120
        // gives 120 / 240 / 0.25 = 2 Hz.
        if (IsSynced())
            frequency = (1.0f / 240.0f) / frequency * context.tempo;
        // A stopped clock (tempo or rate 0) keeps the last smoothing time.
        const float smoothTime = GetParameter(kSmooth).GetPlain() / frequency;
        if (frequency > 0.0f && std::isfinite(smoothTime))
            SetSmoothTime(smoothTime);
    }

    float phaseOffset = 0.0f;
    if (const float* phaseInput = connectedInput(2)) {
        ModuleParam& phaseInit = GetParameter(kPhaseInit);
        // Only the difference is added, as the phase buffer already includes the initial phase.
        // The extra cycle keeps the sum from going negative: -90 degrees becomes 0.75.
        phaseOffset = (phaseInit.GetPlainWithOffset(phaseInput[0]) - phaseInit.GetPlain()) * kPerDegree + 1.0f;
    }

    // Both channels fade from the same starting point; the progress moves on once, after the loop.
    const float fadeStart = fadeProgress;
    float firstLeft = 0.0f;
    for (int32_t channel = 0; channel < channelCount; ++channel) {
        const float spread = channel == 0 ? 0.0f : GetParameter(kStereoSpread).GetPlain() * kPerDegree;
        // Without a buffer the values are still computed, so smoothing, sample-and-hold and the
        // read-backs keep running.
        float* output = context.outputs != nullptr && static_cast<uint32_t>(channel) < context.outputCount
                            ? context.outputs[channel]
                            : nullptr;
        SmootherLPF& smoother = smoothers[static_cast<size_t>(channel)];
        for (uint32_t j = 0; j < n; ++j) {
            const float f = Fraction(phases[j] + spread + phaseOffset);
            float y;
            // Takes the raw phase, so the phase input does not move the sample-and-hold steps.
            if (waveform == kSampleAndHold)
                y = channel == 0 ? SampleAndHoldLeft(wraps[j]) : SampleAndHoldRight(phases[j], wraps[j], spread);
            else
                y = Waveshape(f);
            // Done before the gain, so amplitude 0.5 gives 0..0.5.
            if (unipolar)
                y = (y + 1.0f) * 0.5f;
            y = amplitude * y;
            if (smoothingOn) {
                smoother.SetTarget(y);
                y = smoother.Next();
            }
            if (fadeStart < 1.0f) {
                // The scale turns 2^p into e^(10t): t = 0.5 gives p = 7.213 and a gain of (e^5 -
                // 1) / 22025.5, about 0.0067.
                const float p = (static_cast<float>(j) * fadeIncrement + fadeStart) * kFadeExponentScale;
                y = y * (FastPowerOfTwo(p) - 1.0f) / kFadeNormalizer;
            }
            if (output != nullptr)
                output[j] = y;
            if (channel == 0 && j == 0)
                firstLeft = y;
        }
    }
    if (fadeStart < 1.0f)
        fadeProgress = fadeStart + static_cast<float>(n) * fadeIncrement;

    GetParameter(kCurrentPhaseFeedback).SetPlain(Fraction(phaseOffset + phases[0]));
    GetParameter(kCurrentValueLFeedback).SetPlain(firstLeft);
}

float LFO::FastPowerOfTwo(float p)
{
    // Beyond -126..127 (and NaN) the bit pattern would leave the finite floats.
    const float q = dsp::ClampFinite(p, -126.0f, 127.0f);
    // Fractional part counted from the next lower integer: -3.5 gives -0.5 + 1 = 0.5.
    float z = q - std::trunc(q);
    if (p < 0.0f)
        z += 1.0f;
    // Builds the float's bit pattern: the factor 2^23 moves the sum into the exponent field. At p
    // = 0 the sum is about 127, the exponent bias, which reads back as about 1.0.
    const float scaled = 8388608.0f * (q + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z);
    const int64_t bits = static_cast<int64_t>(scaled);
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

float LFO::NextRandom(uint32_t& state)
{
    // The state must not be 0, which these steps map to itself, giving -1 forever.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * 0x1p-32f * 2.0f - 1.0f;
}

}  // namespace Vellmar::dsp
