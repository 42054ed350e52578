/*
 * Splits a stereo signal into low, mid and high bands at two crossover frequencies, either of
 * which can be switched off. Every band edge is a second-order Butterworth section run twice,
 * which gives the fourth-order Linkwitz-Riley slope. ApplyParameterChanges turns the parameters
 * into flags and coefficients, and Process then reads them for each channel. Prepare has to set
 * the sample rate before the coefficients are designed. Process handles the left channel first,
 * because in one-channel mode the right outputs are copied from the left ones.
 */
#include "engine/fx/stereopan/MultibandSplitter.h"

#include "engine/fx/chorus/EffectIO.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

namespace {

constexpr int32_t kLinearKind = 1;

}  // namespace

MultibandSplitter::MultibandSplitter(std::string name)
    : UnitModule(std::move(name), 2, kOutputCount, ParameterNameList(MultibandSplitterParameterNames))
{
    GetParameter(kLowMidCrossover).SetMapping(kLinearKind, 30.0f, 3000.0f, 1.0f, 0.5f, false);
    GetParameter(kMidHighCrossover).SetMapping(kLinearKind, 300.0f, 15000.0f, 1.0f, 0.5f, false);
    // Two steps from 0 with step 1, so the plain value is 0 or 1 and the later tests against 0.5
    // separate the two.
    GetParameter(kLowOnOff).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kHighOnOff).MakeStepped(2.0f, 0.0f, 1.0f);
    GetParameter(kStereo).MakeStepped(2.0f, 0.0f, 1.0f);
    SetParameterNormalized(kStereo, 1.0f);
}

MultibandSplitter::~MultibandSplitter() = default;

// Bilinear transform with the frequency prewarped through K, so the cutoff lands exactly on f.
// Both filters share a1 and a2. For f = 12000 at 48000 Hz the tangent is 1 and K equals omega,
// giving b0 = 0.293, a1 = 0 and a2 = 0.172. f must lie above 0 and below half the rate.
MultibandSplitter::Crossover MultibandSplitter::DesignCrossover(float f, float sr)
{
    const float omega = f * 6.2831855f;
    const float omegaSquared = f * f * 39.47842f;
    const float K = omega / std::tan(0.5f * omega / sr);
    const float KK = K * K;
    const float D = KK + 1.4142135f * omega * K + omegaSquared;
    Crossover crossover;
    const float a1 = 2.0f * (omegaSquared - KK) / D;
    const float a2 = (KK - 1.4142135f * omega * K + omegaSquared) / D;
    crossover.lowPass = {omegaSquared / D, 2.0f * omegaSquared / D, omegaSquared / D, a1, a2};
    crossover.highPass = {KK / D, -2.0f * KK / D, KK / D, a1, a2};
    return crossover;
}

// Only stores the rate. Coefficients are computed in ApplyParameterChanges, for a crossover
// parameter that is marked changed.
void MultibandSplitter::Prepare(float sampleRate_, uint32_t)
{
    sampleRate = sampleRate_;
}

void MultibandSplitter::ResetState(bool)
{
    lowHistory = {};
    highHistory = {};
}

bool MultibandSplitter::ApplyParameterChanges(const ProcessContext&)
{
    if (!IsAnyParameterChanged())
        return true;
    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetPlain() <= 0.5f ? 1 : 2;
    if (IsParameterChanged(kLowOnOff))
    {
        lowOn = GetParameter(kLowOnOff).GetPlain() > 0.5f;
        // The filters do not run while the band is off, so their history is stale by the time it
        // comes back. Clearing it makes them start from rest.
        lowHistory = {};
    }
    if (IsParameterChanged(kHighOnOff))
    {
        highOn = GetParameter(kHighOnOff).GetPlain() > 0.5f;
        highHistory = {};
    }
    if (IsParameterChanged(kLowMidCrossover))
        low = DesignCrossover(GetParameter(kLowMidCrossover).GetPlain(), sampleRate);
    if (IsParameterChanged(kMidHighCrossover))
        high = DesignCrossover(GetParameter(kMidHighCrossover).GetPlain(), sampleRate);
    return true;
}

// Any output may be null. midOut may be the input buffer, as each sample is read before it is
// written, but lowOut and highOut may not: they are zeroed before the input is read.
void MultibandSplitter::ProcessChannel(uint32_t c, const float* input, float* lowOut, float* midOut, float* highOut,
                                       uint32_t n)
{
    if (lowOut != nullptr)
        std::fill(lowOut, lowOut + n, 0.0f);
    if (highOut != nullptr)
        std::fill(highOut, highOut + n, 0.0f);
    if (!lowOn && !highOn)
    {
        if (midOut != nullptr && midOut != input)
            std::copy(input, input + n, midOut);
        return;
    }
    // Indexed by low or high pass, then stage, then channel. Each of the two stages in series
    // needs a history of its own.
    History& lp1a = lowHistory[0][0][c];
    History& lp1b = lowHistory[0][1][c];
    History& hp1a = lowHistory[1][0][c];
    History& hp1b = lowHistory[1][1][c];
    History& lp2a = highHistory[0][0][c];
    History& lp2b = highHistory[0][1][c];
    History& hp2a = highHistory[1][0][c];
    History& hp2b = highHistory[1][1][c];
    for (uint32_t t = 0; t < n; ++t)
    {
        const float x = input[t];
        float m = x;
        if (lowOn)
        {
            const float l = lp1b.Process(low.lowPass, lp1a.Process(low.lowPass, x));
            m = hp1b.Process(low.highPass, hp1a.Process(low.highPass, x));
            if (lowOut != nullptr)
                lowOut[t] = l;
        }
        if (highOn)
        {
            // The high band is taken from the input x, not from m, so the low crossover does not
            // shape it. Only the mid band passes through both crossovers.
            const float h = hp2b.Process(high.highPass, hp2a.Process(high.highPass, x));
            m = lp2b.Process(high.lowPass, lp2a.Process(high.lowPass, m));
            if (highOut != nullptr)
                highOut[t] = h;
        }
        if (midOut != nullptr)
            midOut[t] = m;
    }
}

bool MultibandSplitter::Process(const ProcessContext& context)
{
    const uint32_t n = context.sampleCount;
    const float* inputs[kChannels] = {InputOrNull(context, 0), InputOrNull(context, 1)};
    // A single connected input feeds both channels. Both pointers stay null only when neither is
    // connected, and the outputs are then silenced.
    if (inputs[1] == nullptr)
        inputs[1] = inputs[0];
    if (inputs[0] == nullptr)
        inputs[0] = inputs[1];
    for (uint32_t c = 0; c < kChannels; ++c)
    {
        float* lowOut = OutputOrNull(context, kLowLeft + c);
        float* midOut = OutputOrNull(context, kMidLeft + c);
        float* highOut = OutputOrNull(context, kHighLeft + c);
        if (c >= channelCount)
        {
            // One channel: the right outputs carry the left ones.
            const float* sources[3] = {OutputOrNull(context, kLowLeft), OutputOrNull(context, kMidLeft),
                                       OutputOrNull(context, kHighLeft)};
            float* targets[3] = {lowOut, midOut, highOut};
            for (uint32_t band = 0; band < 3; ++band)
            {
                if (targets[band] == nullptr)
                    continue;
                // A left output that is not connected was never written, so there is nothing to
                // copy and the right one becomes silent.
                if (sources[band] != nullptr)
                    std::copy(sources[band], sources[band] + n, targets[band]);
                else
                    std::fill(targets[band], targets[band] + n, 0.0f);
            }
            continue;
        }
        if (inputs[c] == nullptr)
        {
            fxio::Silence(lowOut, midOut, n);
            fxio::Silence(highOut, nullptr, n);
            continue;
        }
        ProcessChannel(c, inputs[c], lowOut, midOut, highOut, n);
    }
    return true;
}

}  // namespace Vellmar::dsp
