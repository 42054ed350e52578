/*
 * Derives a gain from the level of the input or side chain and applies it to one or two channels.
 * PrepareDynamics sizes the buffers and delay lines, ResetDynamics puts the smoothers at their
 * parameter values, and ApplyDynamicsParameters turns changed parameters into the fields that
 * ProcessDynamics then reads for the block. There, each sample goes from level to dB, through the
 * static curve and the attack/release smoother to a linear gain, which the lookahead may reshape
 * before it meets the audio. Detector states and delay lines carry over from block to block.
 */
#include "engine/fx/compressor/Compressor.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/dynamics/DynamicsParameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellmar::dsp {

namespace {

using dynamics::Exponential;
using dynamics::Linear;
using dynamics::Stepped;

// The order must follow the Parameter enum from kWet on. The 22 entries take indices 1 to 22;
// index 0, ConfOnlyComputeGain, is not made here.
std::vector<ModuleParam> MakeParameters()
{
    std::vector<ModuleParam> list;
    list.reserve(Compressor::kParameterCount - 1);
    list.emplace_back("Wet");
    list.push_back(Linear("InGainCompensated", -36.0f, 36.0f));
    list.push_back(Linear("InputGain", -18.0f, 18.0f));
    list.push_back(Linear("OutputGain", -36.0f, 36.0f));
    list.push_back(Exponential("Attack", 10.0f, 0.01f, 1000.0f));
    list.push_back(Exponential("Release", 3.0f, 1.0f, 2000.0f));
    list.push_back(Linear("Threshold", -80.0f, 0.0f));
    list.push_back(Exponential("Ratio", 9.0f, 1.0f, 100.0f));
    list.push_back(Stepped("RatioInfinite"));
    list.push_back(Linear("KneeWidth", 0.0f, 20.0f));
    list.push_back(Stepped("Makeup"));
    list.push_back(Stepped("StereoMode"));
    list.emplace_back("OutGainReduction");
    list.push_back(Stepped("LevelMeasureSmoothAR"));
    list.push_back(Linear("LevelMeasureAtMs", 0.01f, 1000.0f));
    list.push_back(Linear("LevelMeasureReMs", 0.01f, 1000.0f));
    list.push_back(Stepped("LookaheadEnable"));
    list.push_back(Exponential("LookaheadTimeMs", 3.0f, 0.01f, 10.0f));
    list.push_back(Stepped("ConfStereo"));
    list.push_back(Stepped("SideChain"));
    list.push_back(Stepped("GRLimitEnable"));
    list.push_back(Linear("GRLimit", -140.0f, 0.0f));
    return list;
}

inline float DbToGain(float db) { return std::exp(db * 0.11512925f); }

}  // namespace

Compressor::Compressor(std::string name)
    : DynamicsModuleInterface(std::move(name), kInputChannels, kOutputChannels, MakeParameters())
{
    SetParameterPlain(kInGainCompensated, 0.0f);
    SetParameterPlain(kInputGain, 0.0f);
    SetParameterPlain(kLevelMeasureAtMs, 0.1f);
    SetParameterPlain(kLevelMeasureReMs, 1.0f);
    SetParameterSteps(kStereoMode, 2.0f, 0.0f, 1.0f);
    SetParameterNormalized(kConfStereo, 1.0f);
    SetParameterNormalized(kConfOnlyComputeGain, 1.0f);

    AddTimeCallback(kLevelMeasureAtMs, LevelSmoother(), &SmootherAR::SetAttackTime, sampleRate);
    AddTimeCallback(kLevelMeasureReMs, LevelSmoother(), &SmootherAR::SetReleaseTime, sampleRate);
    // Release has no callback, because ProcessDynamics sets its coefficient for each block from
    // the modulated time.
    AddTimeCallback(kAttack, GainSmoother(), &SmootherAR::SetAttackTime, sampleRate);
    GetParameter(kOutGainReduction).MarkWrittenByEngine();
}

Compressor::~Compressor() = default;

// The result is a positive number of dB. Pass hard when kneeDb is 0: the knee branch divides by
// kneeDb and would give NaN exactly at the threshold.
float Compressor::GainReductionDb(float levelDb, float thresholdDb, float inverseRatio, float kneeDb, bool hard)
{
    const float over = levelDb - thresholdDb;
    const float slope = 1.0f - inverseRatio;
    if (hard)
        return levelDb > thresholdDb ? slope * over : 0.0f;
    const float twiceOver = 2.0f * over;
    if (std::fabs(twiceOver) <= kneeDb)
    {
        // A parabola joins the two straight parts. With a 10 dB knee and ratio 4 (slope 0.75),
        // over = 0 gives 0.75 * 5 * 0.25 = 0.9375 dB, and the edges at -5 and +5 give 0 and 3.75,
        // the same as the lines outside.
        const float shifted = over + 0.5f * kneeDb;
        return slope * shifted * (0.5f / kneeDb * shifted);
    }
    return twiceOver > kneeDb ? slope * over : 0.0f;
}

float Compressor::MakeupGain(float thresholdDb, float inverseRatio, float kneeDb)
{
    // The make-up is about 0.707 times the reduction of a 0 dB signal. For -20 dB and ratio 4 the
    // exponent is 0.0353555 * 20 * 0.75 = 0.5303, or 10.6 dB. A knee of 0 ends here, before the
    // division below.
    if (std::fabs(thresholdDb) >= 0.5f * kneeDb)
        return std::pow(10.0f, -0.0353555f * thresholdDb * (1.0f - inverseRatio));
    // Here 0 dB lies inside the knee. At thresholdDb = -kneeDb / 2 the distance equals kneeDb and
    // the exponent matches the one above, so the factor does not jump.
    const float distance = 0.5f * kneeDb - thresholdDb;
    return std::pow(10.0f, -0.01767775f / kneeDb * (inverseRatio - 1.0f) * distance * distance);
}

float Compressor::GainReductionMeter(float e)
{
    // The cubic rises throughout; 60 dB gives 1.0004 and is cut to 1.
    return std::min(1.0f, std::max(0.0f, ((3.465e-6f * e - 5.11e-4f) * e + 0.03486f) * e));
}

void Compressor::PrepareDynamics(float rate, uint32_t blockSize)
{
    sampleRate = rate;
    AllocateBlockBuffers(blockSize, blockStore, wetBuffer, silence);

    wetSmoother.SetStepsPerCall(1);
    wetSmoother.SetSampleRate(rate);
    wetSmoother.UpdateCoefficients();
    wetSmoother.SetSegments(static_cast<int32_t>(blockSize));
    // These take one Next() per block, so a call has to cover blockSize samples; the wet smoother
    // above steps per sample.
    for (SmootherLPF* smoother : {&inputGainSmoother, &outputGainSmoother, &ratioSmoother, &thresholdSmoother})
    {
        smoother->SetSampleRate(rate);
        smoother->SetStepsPerCall(blockSize);
        smoother->UpdateCoefficients();
    }

    // Room for 10 ms, the longest lookahead, plus 5 samples: 480 + 5 = 485 at 48 kHz. The gain
    // line is read one sample beyond the lookahead, so 480 would be too short.
    const auto capacity = 5 + static_cast<int32_t>(rate * 0.010000001f);
    for (int c = 0; c < 2; ++c)
    {
        audioLines[c].Resize(capacity);
        gainLines[c].Resize(capacity);
    }
    ClearDelayLines();
}

void Compressor::ClearDelayLines()
{
    for (int c = 0; c < 2; ++c)
    {
        audioLines[c].Clear();
        gainLines[c].Clear();
    }
}

void Compressor::ResetDynamics(bool)
{
    // The smoothers jump to their values, so the next block starts without a ramp. The
    // compensation is added to the input gain and taken off the output gain: it shifts the
    // detector but cancels in the signal.
    inputGainSmoother.SetValue(std::pow(10.0f, 0.05f * Plain(kInputGain) + 0.05f * Plain(kInGainCompensated)));
    outputGainSmoother.SetValue(std::pow(10.0f, 0.05f * (Plain(kOutputGain) - Plain(kInGainCompensated))));
    ratioSmoother.SetValue(Plain(kRatio));
    thresholdSmoother.SetValue(Plain(kThreshold));
    wetSmoother.SetValue(Plain(kWet));
    SetParameterNormalized(kOutGainReduction, 0.0f);
    ClearDelayLines();
}

bool Compressor::ApplyDynamicsParameters(const ProcessContext&)
{
    if (IsParameterChanged(kConfStereo))
        stereo = Plain(kConfStereo) > 0.5f;
    if (IsParameterChanged(kStereoMode))
    {
        linked = Normalized(kStereoMode) >= 0.5f;
        detectorCount = linked ? 1 : 2;
    }
    if (IsParameterChanged(kKneeWidth))
    {
        kneeWidth = Plain(kKneeWidth);
        hardKnee = kneeWidth == 0.0f;
    }
    if (IsParameterChanged(kRatioInfinite))
        infiniteRatio = Normalized(kRatioInfinite) >= 0.5f;
    if (IsParameterChanged(kMakeup))
        autoMakeup = Normalized(kMakeup) >= 0.5f;
    if (IsParameterChanged(kLookaheadEnable) || IsParameterChanged(kLookaheadTimeMs))
    {
        if (GetParameterNormalized(kLookaheadEnable) > 0.5f)
        {
            // The lines are written only while the lookahead runs, so after a pause they hold old
            // audio that would be heard. A pending reset clears them itself.
            if (!IsResetPending() && IsParameterChanged(kLookaheadEnable))
                ClearDelayLines();
            // The conversion truncates, so a short time can leave the lookahead off: 0.01 ms at 48
            // kHz is 0.48, hence 0 samples.
            const auto samples = static_cast<int32_t>(Plain(kLookaheadTimeMs) * sampleRate * 0.001f);
            // The gain line must still hold the value F writes back.
            lookaheadSamples = std::clamp(samples, 0, gainLines[0].GetLength() - 1);
        }
        else
        {
            lookaheadSamples = 0;
        }
    }
    if (IsParameterChanged(kInputGain))
        inputGainSmoother.SetTarget(std::pow(10.0f, 0.05f * (Plain(kInGainCompensated) + Plain(kInputGain))));
    if (IsParameterChanged(kOutputGain))
        outputGainSmoother.SetTarget(std::pow(10.0f, 0.05f * (Plain(kOutputGain) - Plain(kInGainCompensated))));
    // The step is taken even when no parameter changed, so that a ramp begun earlier goes on.
    inputGainNow = inputGainSmoother.Next();
    outputGainNow = outputGainSmoother.Next();
    if (IsParameterChanged(kLevelMeasureSmoothAR))
        levelSmoothing = Normalized(kLevelMeasureSmoothAR) > 0.5f;
    if (IsParameterChanged(kSideChain))
        sideChain = Normalized(kSideChain) > 0.5f;
    if (IsParameterChanged(kGRLimitEnable))
        limit = Plain(kGRLimitEnable) > 0.5f;
    if (IsParameterChanged(kGRLimit))
        gainLimitDb = Plain(kGRLimit);
    return true;
}

void Compressor::ProcessDynamics(const ProcessContext& context)
{
    const uint32_t frames = context.sampleCount;
    const float* in1 = InputOrNull(context, 1);
    // Processing is mono when input 1 is absent or ConfStereo is off, and output 1 is then left
    // unwritten.
    const bool stereoNow = stereo && in1 != nullptr;
    const float* in[2] = {InputOrNull(context, 0), stereoNow ? in1 : silence};
    if (in[0] == nullptr)
        in[0] = silence;
    const float* side1 = InputOrNull(context, kSideChainInput + 1);
    const bool stereoKey = sideChain && stereoNow && side1 != nullptr;
    const float* side0 = InputOrNull(context, kSideChainInput);
    if (side0 == nullptr)
        side0 = silence;
    if (side1 == nullptr)
        side1 = silence;
    float* out[2] = {OutputOrNull(context, 0), stereoNow ? OutputOrNull(context, 1) : nullptr};

    wetSmoother.SetTarget(fxio::PlainWithModulation(GetParameter(kWet), context, kWetModulationInput));
    // One wet value per sample is written; frames must not exceed the prepared block size, which
    // also bounds the silence buffer.
    wetSmoother.ProcessBlock(wetBuffer, frames);
    thresholdSmoother.SetTarget(fxio::PlainWithModulation(GetParameter(kThreshold), context, kThresholdModulationInput));
    ratioSmoother.SetTarget(fxio::PlainWithModulation(GetParameter(kRatio), context, kRatioModulationInput));

    SmootherAR& gainSmoother = GainSmoother();
    SmootherAR& levelSmoother = LevelSmoother();
    gainSmoother.releaseCoefficient =
        TimeToCoefficient(fxio::PlainWithModulation(GetParameter(kRelease), context, kReleaseModulationInput), sampleRate);

    const float ratio = ratioSmoother.Next();
    const float c = infiniteRatio ? 0.0f : 1.0f / ratio;
    const float threshold = thresholdSmoother.Next();
    const float knee = kneeWidth;
    if (autoMakeup)
        makeupGain = MakeupGain(threshold, c, knee);
    // The audio below is read without the input gain, so this factor has to include it.
    const float gainScale = outputGainNow * inputGainNow * (autoMakeup ? makeupGain : 1.0f);

    const float g = inputGainNow;
    const int32_t lookahead = lookaheadSamples;
    // Unlinked stereo goes over the block twice, each pass with its own detector state and output
    // channel.
    const uint32_t passes = stereoNow ? static_cast<uint32_t>(detectorCount) : 1u;
    float maxReduction = 0.0f;
    for (uint32_t j = 0; j < passes; ++j)
    {
        float levelState = levelSmoother.state[j];
        float reduction = gainSmoother.state[j];
        LookaheadGainLine& gainLine = gainLines[j];
        for (uint32_t n = 0; n < frames; ++n)
        {
            const float x0 = g * in[0][n];
            const float x1 = stereoNow ? g * in[1][n] : 0.0f;
            float level;
            if (sideChain)
                level = stereoKey ? g * std::max(std::fabs(side0[n]), std::fabs(side1[n])) : std::fabs(g * side0[n]);
            else if (linked && stereoNow)
                level = std::max(std::fabs(x0), std::fabs(x1));
            else
                level = std::fabs(j == 0 ? x0 : x1);

            if (levelSmoothing)
            {
                if (level > levelState)
                    levelState += (level - levelState) * levelSmoother.attackCoefficient;
                else if (level < levelState)
                    levelState += (level - levelState) * levelSmoother.releaseCoefficient;
                level = levelState;
            }

            // The factor is 20 / ln(10). Levels under 1e-7 take the -140 dB floor, which keeps
            // log(0) out of the smoother.
            const float levelDb = level >= 1e-7f ? 8.685889f * std::log(level) : -140.0f;
            const float target = GainReductionDb(levelDb, threshold, c, knee, hardKnee);
            if (target > reduction)
                reduction += (target - reduction) * gainSmoother.attackCoefficient;
            else if (target < reduction)
                reduction += (target - reduction) * gainSmoother.releaseCoefficient;

            float gainDb = -reduction;
            // The limit bounds the applied gain and not the smoothed state: with 40 dB of
            // reduction and a limit of -6 dB, the state stays at 40.
            if (limit)
                gainDb = std::max(gainLimitDb, gainDb);
            const float w = DbToGain(gainDb);

            float applied = w;
            if (lookahead > 0)
            {
                // The new gain goes in before the read, hence lookahead + 1. The audio line is
                // read before its write and uses lookahead, so both lag by the same number of
                // samples.
                gainLine.Write(w);
                applied = gainLine.Read(lookahead + 1);
                // When the gain falls, the waiting gains are rewritten from newest to oldest as a
                // straight line between w and the gain leaving now. With lookahead 48, w = 0.1 and
                // applied = 1, l = 25 gets 0.5 * -0.9 + 1 = 0.55. The walk stops at the first
                // stored gain already at or below the line, which keeps an earlier, deeper dip.
                if (w < gainLine.Read(2))
                {
                    const auto length = static_cast<float>(lookahead);
                    for (int32_t l = 2; l <= lookahead; ++l)
                    {
                        const float ramp = (1.0f - static_cast<float>(l - 1) / length) * (w - applied) + applied;
                        if (!(gainLine.Read(l) > ramp))
                            break;
                        gainLine.Overwrite(l, ramp);
                    }
                }
            }

            const float wet = wetBuffer[n];
            // Wet 0 gives a mix of 1. The factor multiplies the delayed sample, so dry and wet
            // parts stay aligned.
            const float mix = wet * (gainScale * applied) + (1.0f - wet);
            const uint32_t first = linked ? 0u : j;
            const uint32_t last = linked ? (stereoNow ? 1u : 0u) : j;
            for (uint32_t ch = first; ch <= last; ++ch)
            {
                float sample = in[ch][n];
                if (lookahead > 0)
                {
                    const float delayed = audioLines[ch].Read(lookahead);
                    audioLines[ch].Write(sample);
                    sample = delayed;
                }
                if (out[ch] != nullptr)
                    out[ch][n] = mix * sample;
            }
        }
        levelSmoother.state[j] = levelState;
        gainSmoother.state[j] = reduction;
        // The meter shows the reduction at the end of the block, the larger one when there are two
        // detectors.
        maxReduction = std::max(maxReduction, reduction);
    }

    SetParameterPlain(kOutGainReduction, GainReductionMeter(maxReduction));
}

}  // namespace Vellmar::dsp
