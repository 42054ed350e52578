/*
 * Reduces the bit depth and sample rate of one or two audio channels. Prepare must come first,
 * because it sets the sample rate and allocates the buffers that later calls use. For a block,
 * ApplyParameterChanges turns parameters and modulation into target rate, gains, quantiser and wet
 * ramp; Process then fixes the hold periods in UpdatePeriods and sends each channel through
 * CrushSample. The channels keep their own filter and hold states but share one scratch buffer, so
 * one is mixed to its output before the next begins.
 */
#include "engine/fx/bitcrusher/BitCrusher.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/ClockSeed.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::dsp {

namespace {

using fxio::PlainWithModulation;

}  // namespace

// kScale is left at its lower bound of 0.1, which CrushSample treats as companding off, so
// kConfScale alone changes nothing until the scale is raised.
BitCrusher::BitCrusher() : UnitModule("BitCrusher", 10, 4, ParameterNameList(BitCrusherParamNames)), random(NextClockSeed())
{
    GetParameter(kBitdepth).SetMapping(13, 1.5f, 16.0f, 1.0f, 0.5f, false);
    GetParameter(kDownsample).SetMapping(4, 1.0f, 80.0f, 3.0f, 0.5f, false);
    GetParameter(kFrequency).SetMapping(4, 200.0f, 44100.0f, 5.4f, 0.5f, false);
    GetParameter(kStereoBC).SetNormalized(1.0f);
    GetParameter(kAliasing).SetMapping(4, 0.0f, 1.0f, 3.0f, 0.5f, false);
    GetParameter(kJitter).SetMapping(1, 0.0f, 100.0f, 1.0f, 0.5f, false);
    GetParameter(kJitterRate).SetMapping(1, 20.0f, 3000.0f, 1.0f, 0.5f, false);
    GetParameter(kJitterRate).SetPlain(100.0f);
    GetParameter(kJitterMode).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kMode).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kScale).SetMapping(1, 0.1f, 255.0f, 1.0f, 0.5f, false);
    GetParameter(kConfDownSample).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kInGainCompensated).SetMapping(1, -40.0f, 40.0f, 1.0f, 0.5f, false);
    GetParameter(kInGainCompensated).SetPlain(0.0f);
}

BitCrusher::~BitCrusher() = default;

// Xorshift generator: a nonzero state never reaches zero, whereas zero would repeat for good, so
// the seed has to be nonzero. From state 1 the three steps give 8193, 8193 and 270369.
uint32_t BitCrusher::NextRandom()
{
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return random;
}

void BitCrusher::Prepare(float sampleRate_, uint32_t blockSize_)
{
    blockSize = blockSize_;
    sampleRate = sampleRate_;
    inverseSampleRate = 1.0f / sampleRate;
    AllocateBlockBuffers(blockSize, storage, wet, crushed);

    wetSmoother.SetStepsPerCall(1);
    wetSmoother.SetSampleRate(sampleRate);
    wetSmoother.UpdateCoefficients();
    wetSmoother.SetSegments(static_cast<int32_t>(blockSize));

    // Coefficients of the DC blocker in CrushSample, which make a constant input settle to zero.
    // At 48 kHz dcK is about 0.9993 and dcA about -0.9987, so a step passes almost whole and then
    // fades by about 0.13 percent a sample.
    dcK = sampleRate / (sampleRate + 31.415928f);
    dcA = (31.415928f - sampleRate) / (sampleRate + 31.415928f);
    UpdateAntiAliasFilter();
    scaleMinimum = GetParameter(kScale).GetLowerBound();
}

void BitCrusher::ResetState(bool)
{
    for (ChannelState& state : channels)
    {
        state.dcState = 0.0f;
        state.phase = 0.0f;
        state.held = 0.0f;
        state.increment = 0.0f;
        std::memset(state.filter, 0, sizeof state.filter);
    }
    jitterCounter = 0;
}

void BitCrusher::UpdateAntiAliasFilter()
{
    // The cutoff moves from the target rate at aliasing 0 to 44100 Hz at 1; with 4410 Hz and 0.5
    // it is 24255 Hz. The factor below lies just under pi/2, so the tangent stays finite when the
    // cutoff equals the sample rate.
    const float cutoff = targetRate + (44100.0f - targetRate) * aliasing;
    const float g = std::tan(cutoff * 1.5671835f / sampleRate);
    filterA1 = 1.0f / ((g + 1.4142071f) * g + 1.0f);
    filterA2 = filterA1 * g;
    filterA3 = filterA2 * g;
    mix0 = 0.0f;
    mix1 = 0.0f;
    mix2 = 1.0f;
}

bool BitCrusher::ApplyParameterChanges(const ProcessContext& context)
{
    if (IsResetPending())
        wetSmoother.SetValue(PlainWithModulation(GetParameter(kWet), context, 2));

    if (IsParameterChanged(kConfDownSample))
        rateSource = static_cast<int32_t>(GetParameter(kConfDownSample).GetPlain());
    if (IsParameterChanged(kConfAliasing))
        antiAliasing = GetParameter(kConfAliasing).GetPlain() > 0.5f;
    if (IsParameterChanged(kConfScale))
        companding = GetParameter(kConfScale).GetPlain() > 0.5f;
    if (IsParameterChanged(kStereoBC))
        channelCount = std::clamp(static_cast<int32_t>(GetParameter(kStereoBC).GetPlain()) + 1, 1, 2);
    if (IsParameterChanged(kMode))
        mode = static_cast<int32_t>(GetParameter(kMode).GetPlain());
    if (IsParameterChanged(kJitterRate))
        jitterPeriod = sampleRate / GetParameter(kJitterRate).GetPlain();
    if (IsParameterChanged(kJitterMode))
        jitterMode = static_cast<int32_t>(GetParameter(kJitterMode).GetPlain());

    wetSmoother.SetTarget(PlainWithModulation(GetParameter(kWet), context, 2));
    wetSmoother.ProcessBlock(wet, blockSize);

    const float bitDepth = PlainWithModulation(GetParameter(kBitdepth), context, 3);
    if (bitDepth != quantizer.bitDepth)
        quantizer.SetBitDepth(bitDepth);

    if (rateSource == 1)
        targetRate = PlainWithModulation(GetParameter(kFrequency), context, 4);
    else
        targetRate = 44100.0f / PlainWithModulation(GetParameter(kDownsample), context, 4);

    aliasing = PlainWithModulation(GetParameter(kAliasing), context, 6);
    jitterAmount = PlainWithModulation(GetParameter(kJitter), context, 5);
    mu = PlainWithModulation(GetParameter(kScale), context, 7);

    // Reads the target rate and aliasing set above, so it has to stay after them.
    if (antiAliasing)
        UpdateAntiAliasFilter();
    if (IsParameterChanged(kConfFeedbackOn))
        feedback = GetParameter(kConfFeedbackOn).GetNormalized() > 0.5f;
    if (IsParameterChanged(kInGainCompensated))
    {
        const float db = GetParameter(kInGainCompensated).GetPlain();
        inputGain = std::pow(10.0f, 0.05f * db);
        outputGain = std::pow(10.0f, -0.05f * db);
    }
    return true;
}

void BitCrusher::UpdatePeriods()
{
    const float nominal = sampleRate / targetRate;
    if (!(jitterAmount > 0.0f))
    {
        channels[0].period = channels[1].period = std::max(nominal, 1.0f);
        // Stretch jitter or a spell in mono can leave the phases apart; copying channel 0 makes
        // both channels step on the same frames again.
        channels[1].phase = channels[0].phase;
    }
    else if (jitterMode == 0)
    {
        if (static_cast<float>(jitterCounter) > jitterPeriod)
        {
            const auto r1 = static_cast<float>(NextRandom());
            const auto r2 = static_cast<float>(NextRandom());
            jitterCounter = 0;
            // Each draw scales to 0..0.005, so the difference lies within 0.005 either way. At
            // jitter 100 the drift is at most half the target rate, which gives periods from two
            // thirds to twice the nominal one.
            drift = (r1 * 1.1641532e-12f - r2 * 1.1641532e-12f) * (targetRate * jitterAmount);
        }
        channels[0].period = channels[1].period = std::max(sampleRate / (drift + targetRate), 1.0f);
    }
    else
    {
        drift = 0.0f;
        for (ChannelState& state : channels)
        {
            const float r = static_cast<float>(NextRandom()) * 2.3283064e-08f;  // 0..100
            // Jitter 50 compares against 45, so a channel is stretched in about 45 percent of
            // blocks and otherwise keeps the nominal period.
            if (r >= 0.9f * jitterAmount)
            {
                state.period = nominal;
            }
            else
            {
                const auto y1 = static_cast<float>(NextRandom());
                const auto y2 = static_cast<float>(NextRandom());
                // Each draw scales to 0..0.6, so the factor runs from 1.1 to 2.3: a nominal 12
                // samples becomes 13.2 to 27.6.
                state.period = ((y1 * 1.3969839e-10f - 0.3f) - (y2 * 1.3969839e-10f - 0.3f) + 1.7f) * nominal;
            }
        }
        for (int32_t i = 0; i < channelCount; ++i)
            channels[static_cast<size_t>(i)].period = std::max(channels[static_cast<size_t>(i)].period, 1.0f);
    }
    for (ChannelState& state : channels)
        state.inversePeriod = 1.0f / state.period;
}

float BitCrusher::CrushSample(ChannelState& state, float v) const
{
    // DC blocker.
    const float c = dcK * v;
    float y = c + state.dcState;
    state.dcState = -(y * dcA + c);

    if (antiAliasing)
    {
        for (auto& stage : state.filter)
        {
            float& u1 = stage[0];
            float& u2 = stage[1];
            const float d = y - u2;
            const float band = filterA1 * u1 + filterA2 * d;
            const float low = u2 + filterA2 * u1 + filterA3 * d;
            u1 = 2.0f * band - u1;
            u2 = 2.0f * low - u2;
            y = mix0 * y + mix1 * band + mix2 * low;
        }
    }

    // Rate reduction.
    state.phase += 1.0f;
    // With period 12 the phase passes 12 on the 13th sample and falls back to 1, so later updates
    // come 12 samples apart. The loop also drains a phase left over from a longer period, and it
    // ends only because periods are positive.
    if (state.phase > state.period)
    {
        while (state.phase > state.period)
            state.phase -= state.period;
        // In slide mode, held 0, y 0.6 and period 12 give a step of 0.05, which reaches y when the
        // next update is due.
        if (mode != 0)
            state.held = y;
        else
            state.increment = (y - state.held) * state.inversePeriod;
    }
    float h = mode != 0 ? state.held : state.held + state.increment;
    h = std::clamp(h, -1.0f, 1.0f);
    state.held = h;

    const bool compand = companding && mu > scaleMinimum;
    if (compand)
        h = crusher::Compress(h, mu);
    float q = quantizer.Quantize(h);
    if (compand)
        q = crusher::Expand(q, mu);
    // Full scale can overshoot by half a step: at 4 bits an h of 1 gives 8 * 0.125 + 0.0625 =
    // 1.0625.
    return std::clamp(q, -1.0f, 1.0f);
}

bool BitCrusher::Process(const ProcessContext& context)
{
    const uint32_t frames = std::min(context.sampleCount, blockSize);
    UpdatePeriods();

    for (uint32_t i = 0; i < static_cast<uint32_t>(channelCount); ++i)
    {
        const float* input = InputOrNull(context, i);
        float* output = OutputOrNull(context, i);
        if (input == nullptr || output == nullptr)
            continue;
        const float* feedbackReturn = feedback ? InputOrNull(context, i + 8) : nullptr;
        float* feedbackSend = feedback ? OutputOrNull(context, i + 2) : nullptr;

        for (uint32_t k = 0; k < frames; ++k)
            crushed[k] = input[k] * inputGain;
        if (feedbackReturn != nullptr)
            for (uint32_t k = 0; k < frames; ++k)
                crushed[k] += feedbackReturn[k];

        ChannelState& state = channels[i];
        for (uint32_t k = 0; k < frames; ++k)
            crushed[k] = CrushSample(state, crushed[k]);

        if (feedbackSend != nullptr && frames > 0)
            std::memcpy(feedbackSend, crushed, frames * sizeof(float));

        for (uint32_t k = 0; k < frames; ++k)
            output[k] = (1.0f - wet[k]) * input[k] + wet[k] * outputGain * crushed[k];
    }

    // Advances once per block, also while jitter is off or in stretch mode, so turning drift on
    // later can redraw at once.
    jitterCounter += context.sampleCount;
    return true;
}

}  // namespace Vellmar::dsp
