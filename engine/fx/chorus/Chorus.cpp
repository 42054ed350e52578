/*
 * Builds the chorus signal by adding swept, delayed copies of the input to the input itself.
 * Prepare must come first, because it sizes the delay lines and work buffers and gives the
 * smoothers their rate; ResetState then snaps the smoothers to the current parameters and empties
 * the lines. For each block, ApplyParameterChanges turns changed parameters into smoother targets,
 * LFO settings and filter coefficients, and Process renders. Process first fills per-sample
 * buffers for mix, feedback, delay, depth and LFO values, then runs each channel and voice through
 * its own delay line and filter states. The per-voice results meet in one accumulator per channel,
 * which is copied to the outputs last.
 */
#include "engine/fx/chorus/Chorus.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/chorus/EffectIO.h"
#include "engine/tables/TempoSyncTables.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Lower bound for the delay. It keeps the depth limit of delay - 2 samples from going negative.
constexpr float kMinimumDelaySamples = 2.0f;
constexpr float kVoiceSpacingMs = 5.0f;

// Lists the parameters in the order of Chorus::Parameter, whose values index them, so a row may
// only move together with its enumerator. Rows without a kind are stepped and give step count,
// lowest value and step size: "Voices" with 3, 1, 1 yields 1, 2 and 3.
std::vector<ModuleParam> MakeParameters()
{
    const float syncedSteps = static_cast<float>(DefaultSyncedLengths.size());
    std::vector<ModuleParam> parameters;
    parameters.reserve(Chorus::kParameterCount);
    parameters.emplace_back("DryWet", kLinearKind, 0.0f, 1.0f, 1.0f);
    parameters.emplace_back("Delay", kLinearKind, 0.6f, 20.0f, 1.0f);
    parameters.emplace_back("Depth", kLinearKind, 0.0f, 10.0f, 1.0f);
    parameters.emplace_back("Freq", kExponentialKind, 0.1f, 5.0f, 1.0f);
    parameters.emplace_back("Feedback", kLinearKind, 0.0f, 0.9f, 1.0f);
    parameters.emplace_back("FBPolarity", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("StereoMode", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("Voices", 3.0f, 1.0f, 1.0f);
    parameters.emplace_back("LFOShape", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("MidiSync", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("RateSyncedType", 3.0f, 0.0f, 1.0f);
    parameters.emplace_back("RateSynced", syncedSteps, 0.0f, 1.0f);
    parameters.emplace_back("LPFfc", kLinearKind, 20.0f, 20000.0f, 1.0f);
    parameters.emplace_back("HPFfc", kLinearKind, 20.0f, 10000.0f, 1.0f);
    parameters.emplace_back("LPFOn", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("HPFOn", 2.0f, 0.0f, 1.0f);
    return parameters;
}

// One step per call suits smoothers that advance once per sample.
void PrepareSmoother(SmootherLPF& smoother, float sampleRate)
{
    smoother.SetSampleRate(sampleRate);
    smoother.SetStepsPerCall(1);
    smoother.UpdateCoefficients();
}

// Adds the segment count of the interpolating smoother and leaves rate and step size to the
// two-argument overload, so both kinds are set up alike.
void PrepareSmoother(SmootherInterpLPF& smoother, float sampleRate, uint32_t blockSize)
{
    smoother.SetSegments(static_cast<int32_t>(blockSize));
    PrepareSmoother(static_cast<SmootherLPF&>(smoother), sampleRate);
}

}  // namespace

Chorus::Chorus(std::string name) : UnitModule(std::move(name), 5, 2, MakeParameters())
{
    for (LFO& lfo : lfos)
    {
        // The gate is held at 1 because no note input drives these LFOs. They run at control rate,
        // and Process takes just the first value of each block and interpolates the rest.
        lfo.SetParameterNormalized(IGenerator::kGateIn, 1.0f);
        lfo.SetParameterNormalized(LFO::kStereo, 0.0f);
        lfo.SetParameterNormalized(IGenerator::kControlRate, 1.0f);
    }
    SetParameterPlain(kDryWet, 0.5f);
    SetParameterPlain(kDelay, 5.0f);
    SetParameterPlain(kDepth, 2.2f);
    SetParameterPlain(kFreq, 0.99f);
    SetParameterPlain(kFeedback, 0.0f);
    SetParameterPlain(kVoices, 1.0f);
    SetParameterPlain(kLFOShape, 0.0f);
    SetParameterNormalized(kMidiSync, 0.0f);
    SetParameterNormalized(kFBPolarity, 0.0f);
}

Chorus::~Chorus() = default;

// The tangent pre-warps the cutoff so that the -3 dB point falls exactly on cutoffHz. The cutoff
// must lie above 0 and below half the sample rate, where the tangent is positive and finite. At a
// quarter of the rate g is 1, giving b0 = b1 = 0.5 and a1 = 0. Gain is 1 at 0 Hz and 0 at half the
// rate.
Chorus::ToneFilter Chorus::MakeLowPass(float cutoffHz, float sampleRate_)
{
    const float g = 1.0f / std::tan(kPi * cutoffHz / sampleRate_);
    ToneFilter filter;
    filter.b0 = 1.0f / (g + 1.0f);
    filter.b1 = filter.b0;
    filter.a1 = (1.0f - g) / (1.0f + g);
    return filter;
}

// The constant is 1 / pi. Since b1 = -b0, a constant input is cancelled completely, while the gain
// at half the sample rate is 1. The cutoff is a divisor and must not be 0; the parameter range
// starts at 20 Hz.
Chorus::ToneFilter Chorus::MakeHighPass(float cutoffHz, float sampleRate_)
{
    const float g = (0.31830987f / cutoffHz) * sampleRate_;
    ToneFilter filter;
    filter.b0 = g / (g + 1.0f);
    filter.b1 = -filter.b0;
    filter.a1 = (1.0f - g) / (g + 1.0f);
    return filter;
}

void Chorus::ComputeMixGains(const float* mix, float* dry, float* wet, uint32_t count)
{
    for (uint32_t t = 0; t < count; ++t)
    {
        const float angle = mix[t] * kHalfPi;
        dry[t] = std::cos(angle);
        wet[t] = std::sin(angle);
    }
}

// Derives everything that depends on sample rate or block size. The parameter bounds are read
// first because the LFO mapping and the line lengths below are computed from them.
void Chorus::Prepare(float sampleRate_, uint32_t blockSize)
{
    sampleRate = sampleRate_;
    inverseSampleRate = 1.0f / sampleRate_;
    delayMaximum = GetParameter(kDelay).GetUpperBound();
    depthMaximum = GetParameter(kDepth).GetUpperBound();
    freqMinimum = GetParameter(kFreq).GetLowerBound();
    freqMaximum = GetParameter(kFreq).GetUpperBound();

    for (LFO& lfo : lfos)
    {
        lfo.Init(sampleRate_, blockSize);
        // The LFO rate gets the same exponential range as "Freq", so the value in Hz can be handed
        // over as it is in ApplyChangedParameters.
        lfo.SetParameterMapping(IGenerator::kRateUnSynced, kExponentialKind, freqMinimum, freqMaximum, 1.0f, 0.5f,
                                false);
        lfo.SetParameterPlain(LFO::kStereoSpread, 90.0f);
    }

    // Each line holds the longest delay plus the deepest sweep, its voice offset and five more
    // samples. At 48 kHz the 30 ms round up to 1441 and the spacing to 241, so voices 0, 1 and 2
    // get 1446, 1687 and 1928 samples. Raising a parameter bound enlarges the lines here without
    // further edits.
    const float samplesPerMs = sampleRate_ * 0.001f;
    const auto longest = static_cast<int32_t>(std::ceil((delayMaximum + depthMaximum) * samplesPerMs));
    const auto spacing = static_cast<int32_t>(std::ceil(samplesPerMs * kVoiceSpacingMs));
    for (uint32_t v = 0; v < kMaxVoices; ++v)
    {
        const int32_t offset = static_cast<int32_t>(v) * spacing;
        voiceOffsets[v] = offset;
        for (uint32_t c = 0; c < kMaxChannels; ++c)
            lines[kMaxVoices * c + v].Resize(longest + 5 + offset);
    }

    // Process fills settled gains up to this length, so a block must never be longer than the
    // blockSize given here.
    bufferLength = BlockStride(blockSize);
    AllocateBlockBuffers(blockSize, workArea, lfoLeft, lfoRight, mixBuffer, delayBuffer, depthBuffer, dryGains,
                         wetGains, feedbackBuffer, accumulators, monoInput);

    PrepareSmoother(mixSmoother, sampleRate_, blockSize);
    PrepareSmoother(delaySmoother, sampleRate_);
    PrepareSmoother(depthSmoother, sampleRate_);
    PrepareSmoother(feedbackSmoother, sampleRate_);
    const ModuleParam& lowPassCutoffParameter = GetParameter(kLPFfc);
    const ModuleParam& highPassCutoffParameter = GetParameter(kHPFfc);
    // The slews work on the width of the cutoff range, 19980 Hz for the low-pass and 9980 Hz for
    // the high-pass.
    lowPassSlew.SetRange(lowPassCutoffParameter.GetUpperBound() - lowPassCutoffParameter.GetLowerBound());
    highPassSlew.SetRange(highPassCutoffParameter.GetUpperBound() - highPassCutoffParameter.GetLowerBound());
    for (SmootherSRL* slew : {&lowPassSlew, &highPassSlew})
    {
        slew->SetSampleRate(sampleRate_);
        // Next() is called once per block for the cutoffs, so one call has to cover blockSize
        // samples. With a step of 1 the glide would take far longer.
        slew->SetStepsPerCall(blockSize);
        slew->UpdateCoefficients();
    }
    for (SmootherInterpLPF& smoother : lfoSmoothers)
        PrepareSmoother(smoother, sampleRate_, blockSize);
}

// Converts milliseconds to samples and limits the sweep so that delay minus depth stays at 2
// samples or more. At 44.1 kHz a delay of 0.6 ms is 26.46 samples, so a depth of 10 ms (441
// samples) is cut to 24.46. The uncut depth is returned too, letting the caller see whether the
// limit took effect.
void Chorus::ClampedDelayAndDepth(float& delaySamples, float& rawDepth, float& depthSamples)
{
    const float samplesPerMs = sampleRate * 0.001f;
    delaySamples = std::max(samplesPerMs * GetParameter(kDelay).GetPlain(), kMinimumDelaySamples);
    rawDepth = samplesPerMs * GetParameter(kDepth).GetPlain();
    depthSamples = std::min(std::max(rawDepth, 0.0f), delaySamples - 2.0f);
}

// Drops all signal history and sets the smoothers by SetValue rather than SetTarget, so playback
// starts at the current settings without a glide. It uses sampleRate and therefore belongs after
// Prepare.
void Chorus::ResetState(bool full)
{
    for (auto& line : lines)
        line.Clear(0.0f);
    lowPassStates.fill(0.0f);
    highPassStates.fill(0.0f);
    for (LFO& lfo : lfos)
    {
        lfo.ResetState(full);
        lfo.SetResetPending(true);
        if (full)
            lfo.SetAllParametersChanged(true);
    }
    mixSmoother.SetValue(GetParameter(kDryWet).GetPlain());

    float delaySamples = 0.0f;
    float rawDepth = 0.0f;
    float depthSamples = 0.0f;
    ClampedDelayAndDepth(delaySamples, rawDepth, depthSamples);
    delaySmoother.SetValue(delaySamples);
    depthSmoother.SetValue(depthSamples);

    lowPassCutoff = GetParameter(kLPFfc).GetPlain();
    highPassCutoff = GetParameter(kHPFfc).GetPlain();
    lowPassSlew.SetValue(lowPassCutoff);
    highPassSlew.SetValue(highPassCutoff);
    // The coefficients must be rebuilt here, since ApplyParameterChanges does so only when a slew
    // moves away from the stored cutoff.
    lowPass = MakeLowPass(lowPassCutoff, sampleRate);
    highPass = MakeHighPass(highPassCutoff, sampleRate);

    feedbackSign = GetParameter(kFBPolarity).GetNormalized() >= 0.5f ? -1.0f : 1.0f;
    feedback = feedbackSign * GetParameter(kFeedback).GetPlain();
    feedbackSmoother.SetValue(feedback);
    // The mix was just snapped and may not glide at all, so Process would otherwise keep using
    // gains from before the reset.
    gainsValid = false;
}

bool Chorus::ApplyParameterChanges(const ProcessContext&)
{
    if (IsAnyParameterChanged())
        ApplyChangedParameters();
    // The cutoff glides advance once per block, only while their filter is on.
    if (lowPassOn)
    {
        const float cutoff = lowPassSlew.Next();
        // Comparing with the cutoff already in use avoids recomputing coefficients, and the
        // low-pass tangent, once the glide has arrived.
        if (cutoff != lowPassCutoff)
        {
            lowPassCutoff = cutoff;
            lowPass = MakeLowPass(cutoff, sampleRate);
        }
    }
    if (highPassOn)
    {
        const float cutoff = highPassSlew.Next();
        if (cutoff != highPassCutoff)
        {
            highPassCutoff = cutoff;
            highPass = MakeHighPass(cutoff, sampleRate);
        }
    }
    return true;
}

// Turns parameter changes into targets and LFO settings. "Feedback" has no branch here because
// Process sets its target anew for every block, with modulation included. LFO settings other than
// rate and start phase go to all LFOs, including those of voices not in use, so a voice added
// later already has them.
void Chorus::ApplyChangedParameters()
{
    if (IsParameterChanged(kDelay) || IsParameterChanged(kDepth) || IsParameterChanged(kFreq) ||
        IsParameterChanged(kVoices))
    {
        if (IsParameterChanged(kDelay) || IsParameterChanged(kDepth))
        {
            float delaySamples = 0.0f;
            float rawDepth = 0.0f;
            float depthSamples = 0.0f;
            ClampedDelayAndDepth(delaySamples, rawDepth, depthSamples);
            // Lowering the delay alone can push an unchanged depth past its limit, so the depth is
            // also retargeted whenever the limit cuts it.
            if (IsParameterChanged(kDepth) || depthSamples != rawDepth)
                depthSmoother.SetTarget(depthSamples);
            if (IsParameterChanged(kDelay))
                delaySmoother.SetTarget(delaySamples);
        }
        if (IsParameterChanged(kFreq))
            freq = GetParameter(kFreq).GetPlain();
        if (IsParameterChanged(kVoices))
        {
            // The record may allow more voices than the chorus holds.
            const float plain = GetParameter(kVoices).GetPlain();
            // Clamping before the cast keeps voiceCount at 1 or more, so the division below is
            // defined, and at 3 or less, so the per-voice arrays are not overrun.
            const float clamped = std::clamp(plain, 1.0f, static_cast<float>(kMaxVoices));
            voiceCount = static_cast<uint32_t>(clamped);
            inverseVoices = 1.0f / static_cast<float>(voiceCount);
            inverseSqrtVoices = std::sqrt(inverseVoices);
            // The LFOs restart together because their spacing depends on the voice count; an LFO
            // left running would not be in step with the new start phases set below.
            for (uint32_t v = 0; v < voiceCount; ++v)
            {
                lfos[v].ResetState(false);
                lfos[v].SetResetPending(true);
            }
        }
        const float rate = std::clamp(freq, freqMinimum, freqMaximum);
        for (uint32_t v = 0; v < voiceCount; ++v)
        {
            // Start phases divide the circle evenly: 0 and 180 degrees for two voices, 0, 120 and
            // 240 for three.
            lfos[v].SetParameterPlain(IGenerator::kRateUnSynced, rate);
            lfos[v].SetParameterPlain(IGenerator::kPhaseInit,
                                      static_cast<float>(v) * inverseVoices * 360.0f);
        }
    }
    if (IsParameterChanged(kDryWet))
        mixSmoother.SetTarget(GetParameter(kDryWet).GetPlain());
    if (IsParameterChanged(kFBPolarity))
        feedbackSign = GetParameter(kFBPolarity).GetNormalized() >= 0.5f ? -1.0f : 1.0f;
    if (IsParameterChanged(kStereoMode))
    {
        const float normalized = GetParameter(kStereoMode).GetNormalized();
        stereo = normalized > 0.5f;
        for (LFO& lfo : lfos)
            lfo.SetParameterNormalized(LFO::kStereo, normalized);
        channelCount = stereo ? 2 : 1;
    }
    if (IsParameterChanged(kLFOShape))
    {
        const float waveform = GetParameter(kLFOShape).GetPlain() == 1.0f ? 1.0f : 0.0f;
        for (LFO& lfo : lfos)
            lfo.SetParameterPlain(LFO::kWaveform, waveform);
    }
    if (IsParameterChanged(kLPFOn))
        lowPassOn = GetParameter(kLPFOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kHPFOn))
        highPassOn = GetParameter(kHPFOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kLPFfc))
        lowPassSlew.SetTarget(GetParameter(kLPFfc).GetPlain());
    if (IsParameterChanged(kHPFfc))
        highPassSlew.SetTarget(GetParameter(kHPFfc).GetPlain());
    if (IsParameterChanged(kMidiSync))
    {
        const float normalized = GetParameter(kMidiSync).GetNormalized();
        for (LFO& lfo : lfos)
            lfo.SetParameterNormalized(IGenerator::kMidiSync, normalized);
    }
    if (IsParameterChanged(kRateSynced))
    {
        const float plain = GetParameter(kRateSynced).GetPlain();
        for (LFO& lfo : lfos)
            lfo.SetParameterPlain(IGenerator::kRateSynced, plain);
    }
    if (IsParameterChanged(kRateSyncedType))
    {
        const float normalized = GetParameter(kRateSyncedType).GetNormalized();
        for (LFO& lfo : lfos)
            lfo.SetParameterNormalized(IGenerator::kRateSyncedType, normalized);
    }
}

// Runs the LFO of each voice in use into that voice's left and right buffers. The context is
// copied so that only inputs and outputs are replaced; the chorus's rate modulation input becomes
// input 0 of the LFO.
void Chorus::RunLfos(const ProcessContext& context, uint32_t count)
{
    float* lfoInputs[2] = {fxio::ConnectedInput(context, 3), nullptr};
    for (uint32_t v = 0; v < voiceCount; ++v)
    {
        float* lfoOutputs[2] = {lfoLeft[v], lfoRight[v]};
        ProcessContext lfoContext = context;
        lfoContext.inputs = lfoInputs;
        lfoContext.inputCount = 2;
        lfoContext.outputs = lfoOutputs;
        lfoContext.outputCount = 2;
        RunModule(lfos[v], lfoContext);
        fxio::CompleteLfoOutputs(lfos[v], lfoLeft[v], lfoRight[v], count, false);
    }
}

// Renders one block. The order matters: smoothers and LFOs fill their buffers first, the gains
// follow from the mix buffer, and the depth is capped before any delay line is read. If the block
// cannot be opened, nothing advances.
bool Chorus::Process(const ProcessContext& context)
{
    fxio::StereoBlock io;
    if (!fxio::OpenStereoBlock(context, io))
        return true;
    const uint32_t n = io.n;
    float* outLeft = io.outLeft;
    float* outRight = io.outRight;
    // A single input is read as the left one; right stays null (mono).
    const float* left = io.left != nullptr ? io.left : io.right;
    const float* right = io.left != nullptr ? io.right : nullptr;

    mixSmoother.SetTarget(fxio::PlainWithModulation(GetParameter(kDryWet), context, 2));
    // Gains are computed for each block while the mix glides and once more after it settles. From
    // then on gainsValid stays true and the stored gains are reused until the mix moves or
    // ResetState clears the flag.
    const bool mixSettled = !mixSmoother.IsGliding();
    if (!mixSettled)
        gainsValid = false;
    mixSmoother.ProcessBlock(mixBuffer, n);

    // The sign is part of the smoothed value, so a polarity change passes gradually through zero
    // instead of jumping, for instance from 0.5 to -0.5.
    feedbackSmoother.SetTarget(fxio::PlainWithModulation(GetParameter(kFeedback), context, 4) * feedbackSign);
    feedbackSmoother.ProcessBlock(feedbackBuffer, n);
    delaySmoother.ProcessBlock(delayBuffer, n);
    depthSmoother.ProcessBlock(depthBuffer, n);

    RunLfos(context, n);
    for (uint32_t v = 0; v < voiceCount; ++v)
        for (uint32_t c = 0; c < kMaxChannels; ++c)
        {
            float* buffer = c == 0 ? lfoLeft[v] : lfoRight[v];
            // The LFO's first value is the target for the block, and ProcessBlock then overwrites
            // the same buffer with the ramp, so buffer[0] has to be read first. After a reset the
            // smoother starts at that value, not at one left from earlier sound.
            SmootherInterpLPF& smoother = lfoSmoothers[kMaxVoices * c + v];
            if (IsResetPending())
                smoother.SetValue(buffer[0]);
            smoother.SetTarget(buffer[0]);
            smoother.ProcessBlock(buffer, n);
        }

    if (!mixSettled || !gainsValid)
    {
        ComputeMixGains(mixBuffer, dryGains, wetGains, n);
        // Settled gains are constant: cover the whole buffer so a longer
        // later block reads them too.
        if (mixSettled)
        {
            std::fill(dryGains + n, dryGains + bufferLength, dryGains[n - 1]);
            std::fill(wetGains + n, wetGains + bufferLength, wetGains[n - 1]);
        }
        gainsValid = mixSettled;
    }

    const bool monoSum = !stereo && right != nullptr;
    if (right == nullptr)
        right = left;
    // The dry signal is added once per voice, so 1 / n restores it to a single copy. The wet taps
    // are scaled by sqrt(1 / n) to keep their summed power level: with three voices, each gets
    // about 0.577.
    const float dryScale = inverseVoices;
    const float wetScale = inverseSqrtVoices;
    // Delay and depth glide separately, so the depth can catch up with the delay on the way to
    // valid targets. Capping it at delay - 1 leaves one sample at an LFO value of -1: a delay of
    // 30 and a depth of 30 become 30 and 29.
    if (channelCount > 0 && voiceCount > 0)
        for (uint32_t t = 0; t < n; ++t)
            if (!(delayBuffer[t] > depthBuffer[t]))
                depthBuffer[t] = delayBuffer[t] - 1.0f;
    if (monoSum)
        for (uint32_t t = 0; t < n; ++t)
            monoInput[t] = (left[t] + right[t]) * 0.5f;

    // Line by line: each line, filter state and channel sum sees its samples in order.
    for (uint32_t c = 0; c < kMaxChannels; ++c)
        std::fill_n(accumulators[c], n, 0.0f);
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        const float* input = c == 1 ? right : (monoSum ? monoInput : left);
        float* acc = accumulators[c];
        for (uint32_t v = 0; v < voiceCount; ++v)
        {
            const uint32_t k = kMaxVoices * c + v;
            DelayLineBase<float>& line = lines[k];
            const float* lfo = c == 0 ? lfoLeft[v] : lfoRight[v];
            const auto offset = static_cast<float>(voiceOffsets[v]);
            for (uint32_t t = 0; t < n; ++t)
            {
                // The voice offset is added after the sweep, so it shifts the tap without altering
                // the sweep width. The integer part selects the sample and the remainder goes to
                // the allpass interpolation.
                const float position = lfo[t] * depthBuffer[t] + delayBuffer[t] + offset;
                const float whole = std::floor(position);
                const auto index = static_cast<int32_t>(whole);
                const float fraction = position - whole;
                const float x = input[t];
                // With less than one whole sample of delay there is nothing older to read, because
                // this sample is written only at the end of the step; the input itself is used.
                float y = x;
                if (index >= 1)
                    y = line.ReadAllpass(index, fraction);
                if (lowPassOn)
                    y = lowPass.Process(y, lowPassStates[k]);
                if (highPassOn)
                    y = highPass.Process(y, highPassStates[k]);
                acc[t] += x * dryGains[t] * dryScale + wetGains[t] * wetScale * y;
                // The filtered signal is what returns to the line, so each repeat is filtered
                // again. A positive feedback value is subtracted, which is why polarity 1 uses a
                // negative sign to add the echo.
                line.Write(x - y * feedbackBuffer[t]);
            }
        }
    }
    if (outLeft != nullptr)
        std::copy_n(accumulators[0], n, outLeft);
    // In mono only accumulator 0 is computed, so both outputs receive it.
    if (outRight != nullptr)
        std::copy_n(accumulators[stereo ? 1 : 0], n, outRight);
    return true;
}

}  // namespace Vellmar::dsp
