/*
 * Tracks the level of a signal block by block. Changed parameters are first turned into
 * coefficients, factors and flags; the audio loop then scales the input by a smoothed gain,
 * measures a peak or windowed RMS level, gates it and feeds a one-pole follower. The envelope, the
 * ring of past levels and its running sum carry over from block to block. Prepare has to come
 * before processing, because it sizes the ring and the work blocks, and a block may not be longer
 * than the size given there.
 */
#include "engine/fx/envfollower/EnvFollower.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

namespace {

constexpr float kLongestWindowMs = 100.0f;

}  // namespace

EnvFollower::EnvFollower(std::string name) : UnitModule(std::move(name), 3, 1, ParameterNameList(EnvFollowerParamNames))
{
    const struct
    {
        uint32_t index;
        float lower;
        float upper;
        float value;
    } remaps[] = {
        {kAttack, 0.001f, 5.0f, 0.005f},          {kRelease, 0.001f, 5.0f, 0.01f},
        {kRmsWindow, 0.0f, kLongestWindowMs, 10.0f}, {kFixedLinearGain, 0.0f, 100.0f, 1.4142135f},
        {kGain, -24.0f, 24.0f, 0.0f},             {kThreshold, -120.0f, 0.0f, -120.0f},
    };
    // The range is set before the value, so that the plain value is placed within the range it
    // belongs to.
    for (const auto& remap : remaps) {
        SetParameterMapping(remap.index, 1, remap.lower, remap.upper, 1.0f, 0.5f, false);
        SetParameterPlain(remap.index, remap.value);
    }
    for (uint32_t index : {kStereoInput, kThresholdActive, kSource, kClipOutput, kEnableFeedbacks, kControlRateOutput})
        SetParameterNormalized(index, 0.0f);
}

EnvFollower::~EnvFollower() = default;

void EnvFollower::Prepare(float rate, uint32_t blockSize)
{
    // The comparison is also false for NaN, so the coefficients never divide by such a rate.
    sampleRate = rate > 0.0f ? rate : kFallbackRate;
    AllocateBlockBuffers(blockSize, workStorage, gainBlock, gainedBlocks, controlRateBlock);
    gainSmoother.SetStepsPerCall(1);
    gainSmoother.SetSampleRate(sampleRate);
    gainSmoother.UpdateCoefficients();
    const float longest = std::max(kLongestWindowMs, GetParameter(kRmsWindow).GetUpperBound());
    // The longest window must fit: 100 ms at 48 kHz is 4800 samples, which gives a ring of 4805.
    ring.Resize(5 + static_cast<int32_t>(longest * sampleRate * 0.001f));
}

void EnvFollower::ResetState(bool)
{
    // The running sum stands for what the ring holds, so both are cleared together; a leftover sum
    // would never be subtracted out again.
    envelope = 0.0f;
    ring.Resize(ring.GetLength());  // same size: zeroes without reallocating
    runningSum = 0.0;
}

bool EnvFollower::ApplyParameterChanges(const ProcessContext& context)
{
    ModuleParam& gain = GetParameter(kGain);
    const float* gainInput = InputOrNull(context, kGainInput);
    // Modulation is taken from the first sample of its input, so the gain target moves once per
    // block.
    const float gainDb = IsConnected(gainInput) ? gain.GetPlainWithOffset(gainInput[0]) : gain.GetPlain();
    const float gainFactor = std::pow(10.0f, gainDb * 0.05f);
    if (IsResetPending())
        gainSmoother.SetValue(gainFactor);
    else
        gainSmoother.SetTarget(gainFactor);

    // After the set time a step is complete but for e^-5, about 0.7 percent. 0.005 s at 48 kHz is
    // 240 samples and gives about 0.0206. Prepare does not compute this, so a new rate takes
    // effect here only when the parameter counts as changed.
    if (IsParameterChanged(kAttack))
        attackCoefficient = 1.0f - std::exp(-5.0f / (GetParameter(kAttack).GetPlain() * sampleRate));
    if (IsParameterChanged(kRelease))
        releaseCoefficient = 1.0f - std::exp(-5.0f / (GetParameter(kRelease).GetPlain() * sampleRate));
    if (IsParameterChanged(kStereoInput))
        stereo = GetParameter(kStereoInput).GetNormalized() > 0.5f;
    if (IsParameterChanged(kRmsWindow)) {
        const int32_t w = static_cast<int32_t>(GetParameter(kRmsWindow).GetPlain() * sampleRate * 0.001f);
        // The inner max keeps the upper limit at 1 or more, which std::clamp needs while the ring
        // is empty.
        windowSamples = std::clamp(w, 1, std::max(ring.GetLength(), 1));
        rmsOn = w > 1;
        inverseWindow = 1.0 / windowSamples;
        // The ring's entries were divided by the old window length and cannot be summed under a
        // new one.
        ResetState(true);
        SetResetPending(true);
    }
    if (IsParameterChanged(kFixedLinearGain))
        fixedGain = GetParameter(kFixedLinearGain).GetPlain();
    // The gate flag depends on both parameters, so a change of either recomputes it.
    if (IsParameterChanged(kThreshold) || IsParameterChanged(kThresholdActive)) {
        thresholdFactor = std::pow(10.0f, GetParameter(kThreshold).GetPlain() * 0.05f);
        gateOn = GetParameter(kThresholdActive).GetNormalized() > 0.5f && GetParameter(kThreshold).GetNormalized() > 0.0f;
    }
    if (IsParameterChanged(kControlRateOutput))
        controlRate = GetParameter(kControlRateOutput).GetNormalized() > 0.5f;
    return true;
}

bool EnvFollower::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    if (count == 0)
        return true;

    const float* channel0 = InputOrNull(context, kFirstInput);
    const float* channel1 = InputOrNull(context, kSecondInput);
    if (channel1 == nullptr)
        channel1 = channel0;
    // With no side-chain inputs present, the main inputs stay in use.
    if (GetParameter(kSource).GetPlain() == 1.0f && context.sidechainCount != 0 && context.sidechainInputs != nullptr) {
        channel0 = context.sidechainInputs[0];
        channel1 = context.sidechainCount >= 2 ? context.sidechainInputs[1] : context.sidechainInputs[0];
        if (channel1 == nullptr)
            channel1 = channel0;
    }
    float* output = OutputOrNull(context, 0);
    // The loop can write without a null check, and the envelope keeps moving when there is no
    // output.
    float* destination = controlRate || output == nullptr ? controlRateBlock : output;

    gainSmoother.ProcessBlock(gainBlock, count);
    float* gained0 = gainedBlocks[0];
    float* gained1 = gainedBlocks[1];
    if (channel0 != nullptr) {
        for (uint32_t n = 0; n < count; ++n)
            gained0[n] = gainBlock[n] * channel0[n];
    } else {
        std::fill_n(gained0, count, 0.0f);
    }
    if (stereo) {
        if (channel1 != nullptr) {
            for (uint32_t n = 0; n < count; ++n)
                gained1[n] = gainBlock[n] * channel1[n];
        } else {
            std::fill_n(gained1, count, 0.0f);
        }
    }

    float env = envelope;
    for (uint32_t n = 0; n < count; ++n) {
        const float x = stereo ? (std::fabs(gained1[n]) + std::fabs(gained0[n])) * 0.5f : std::fabs(gained0[n]);
        float t;
        if (rmsOn) {
            // Each entry is already divided by the window length, so the sum is the mean square. A
            // steady 0.5 over 480 samples adds 0.25 / 480 each time, sums to 0.25 and has a root
            // of 0.5.
            const double d = static_cast<double>(x) * x * inverseWindow;
            runningSum = runningSum - ring.Read(windowSamples) + d;
            // The negated test catches NaN and small negative rounding remainders, whose square
            // root would be NaN.
            if (!(runningSum >= 1e-10))
                runningSum = 0.0;
            ring.Write(d);
            t = std::sqrt(static_cast<float>(runningSum));
            // Here the gate compares the level before the fixed gain, while the peak branch below
            // compares it after.
            t = !gateOn || t > thresholdFactor ? t * fixedGain : 0.0f;
        } else {
            t = x * fixedGain;
            if (gateOn && !(t > thresholdFactor))
                t = 0.0f;
        }
        // A closed gate only sets the target to 0, so the envelope still falls at the release
        // rate.
        const float c = t >= env ? attackCoefficient : releaseCoefficient;
        env = c * (t - env) + env;
        if (env < kSilenceFloor)
            env = 0.0f;
        destination[n] = env;
    }
    // Stored before clipping, so the next block goes on from the true level.
    envelope = env;

    const bool clip = GetParameter(kClipOutput).GetPlain() > 0.5f;
    const bool feedbacks = GetParameter(kEnableFeedbacks).GetPlain() > 0.5f;
    float* gainedCopy = AuxOutputOrNull(context, auxOutputIndex);
    float* envelopeCopy = AuxOutputOrNull(context, auxOutputIndex + 1);
    if (controlRate) {
        // Control rate publishes the envelope at the first sample of the block.
        float value = destination[0];
        if (clip)
            value = std::clamp(value, 0.0f, 1.0f);
        if (output != nullptr)
            output[0] = value;
        if (feedbacks) {
            if (gainedCopy != nullptr)
                std::copy_n(gained0, count, gainedCopy);
            if (envelopeCopy != nullptr)
                std::fill_n(envelopeCopy, count, value);
        }
        return true;
    }
    // Clipping happens before the copy below, so the auxiliary envelope equals the output.
    if (clip)
        for (uint32_t n = 0; n < count; ++n)
            destination[n] = std::clamp(destination[n], 0.0f, 1.0f);
    if (feedbacks) {
        if (gainedCopy != nullptr)
            std::copy_n(gained0, count, gainedCopy);
        if (envelopeCopy != nullptr)
            std::copy_n(destination, count, envelopeCopy);
    }
    return true;
}

}  // namespace Vellmar::dsp
