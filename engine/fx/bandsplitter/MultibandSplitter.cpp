/*
 * Splits one or two channels into three bands by passing each sample through up to two crossovers
 * of cascaded second-order sections. Prepare stores the sample rate, ApplyParameterChanges turns
 * changed parameters into switches and coefficients, and Process filters with the result.
 * Coefficients are zero until Design has run, and Design reads the stored rate, so Prepare has to
 * come before the parameter step and that step before Process.
 */
#include "engine/fx/bandsplitter/MultibandSplitter.h"

#include "engine/fx/ChannelAccess.h"
#include "engine/tables/fxnames/EffectParamNames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vellmar::dsp {

// Forgets past samples but keeps the switch and the coefficients, so the crossover can go on
// without a new Design.
void MultibandSplitter::Crossover::Clear()
{
    for (auto& channel : lowHistory)
        for (History& h : channel)
            h = History{};
    for (auto& channel : highHistory)
        for (History& h : channel)
            h = History{};
}

// Bilinear transform of a second-order Butterworth low-pass and high-pass that share their poles,
// hence the common a1 and a2. The frequency must lie above 0 and below half the rate. At f = rate
// / 4 the tangent is 1 and k equals omega, which gives b0 = 1 / (2 + 1.4142) = 0.293 for both
// filters and a1 = 0.
void MultibandSplitter::Crossover::Design(float f, float rate)
{
    const float omega = f * 6.2831855f;
    const float omega2 = f * f * 39.47842f;
    // Prewarping: the tangent undoes the frequency bend of the transform, so both filters are 3 dB
    // down exactly at f.
    const float k = omega / std::tan(0.5f * omega / rate);
    const float k2 = k * k;
    const float d = k2 + 1.4142135f * omega * k + omega2;
    const float a1 = 2.0f * (omega2 - k2) / d;
    const float a2 = (k2 - 1.4142135f * omega * k + omega2) / d;
    lowPass = {omega2 / d, 2.0f * omega2 / d, omega2 / d, a1, a2};
    highPass = {k2 / d, -2.0f * k2 / d, k2 / d, a1, a2};
}

MultibandSplitter::MultibandSplitter(std::string name)
    : UnitModule(std::move(name), 2, kOutputCount, ParameterNameList(MultibandSplitterParamNames))
{
    SetParameterMapping(kLowMidCrossover, 1, 30.0f, 3000.0f, 1.0f, 0.5f, false);
    SetParameterMapping(kMidHighCrossover, 1, 300.0f, 15000.0f, 1.0f, 0.5f, false);
    SetParameterSteps(kLowOn, 2.0f, 0.0f, 1.0f);
    SetParameterSteps(kHighOn, 2.0f, 0.0f, 1.0f);
    SetParameterSteps(kStereo, 2.0f, 0.0f, 1.0f);
    // Stereo starts at 1, matching the initial channelCount of 2. The two crossover switches stay
    // at 0.
    SetParameterNormalized(kStereo, 1.0f);
}

MultibandSplitter::~MultibandSplitter() = default;

void MultibandSplitter::Prepare(float rate, uint32_t)
{
    // The comparison is also false for NaN, which therefore takes the fallback too.
    sampleRate = rate > 0.0f ? rate : kFallbackRate;
}

void MultibandSplitter::ResetState(bool)
{
    for (Crossover& crossover : crossovers)
        crossover.Clear();
}

bool MultibandSplitter::ApplyParameterChanges(const ProcessContext&)
{
    if (IsParameterChanged(kStereo))
        channelCount = GetParameter(kStereo).GetPlain() <= 0.5f ? 1 : 2;
    for (uint32_t k = 0; k < 2; ++k) {
        // Adding k relies on the low and high parameters being neighbours in the enum, here and
        // for the frequencies below.
        if (IsParameterChanged(kLowOn + k)) {
            crossovers[k].on = GetParameter(kLowOn + k).GetPlain() > 0.5f;
            // The sections do not run while a crossover is off, so their history goes stale.
            // Without clearing, switching on would start with a burst from old samples.
            crossovers[k].Clear();
        }
    }
    for (uint32_t k = 0; k < 2; ++k)
        if (IsParameterChanged(kLowMidCrossover + k))
            crossovers[k].Design(GetParameter(kLowMidCrossover + k).GetPlain(), sampleRate);
    return true;
}

void MultibandSplitter::ProcessChannel(const ProcessContext& context, uint32_t c, uint32_t count)
{
    const float* input = InputOrNull(context, c);
    float* low = OutputOrNull(context, kLowLeft + c);
    float* mid = OutputOrNull(context, kMidLeft + c);
    float* high = OutputOrNull(context, kHighLeft + c);
    // With one channel c is 0, so the names above hold the left outputs. A missing left output is
    // replaced by the right one, so the band is still delivered.
    if (channelCount == 1) {
        // Split once into whichever output of each band exists; Process mirrors it.
        if (low == nullptr)
            low = OutputOrNull(context, kLowRight);
        if (mid == nullptr)
            mid = OutputOrNull(context, kMidRight);
        if (high == nullptr)
            high = OutputOrNull(context, kHighRight);
    }

    Crossover& first = crossovers[0];
    Crossover& second = crossovers[1];
    for (uint32_t i = 0; i < count; ++i) {
        const float x = input != nullptr ? input[i] : 0.0f;
        float lowBand = 0.0f;
        float midBand = x;
        float highBand = 0.0f;
        if (first.on) {
            // The inner call is the first section and its result feeds the second. Each has its
            // own history but shares the coefficients.
            lowBand = Section(first.lowPass, first.lowHistory[c][1], Section(first.lowPass, first.lowHistory[c][0], x));
            midBand =
                Section(first.highPass, first.highHistory[c][1], Section(first.highPass, first.highHistory[c][0], x));
        }
        if (second.on) {
            highBand = Section(second.highPass, second.highHistory[c][1],
                               Section(second.highPass, second.highHistory[c][0], x));
            // Filters what the first crossover left in midBand, which is still x if that one is
            // off.
            midBand = Section(second.lowPass, second.lowHistory[c][1],
                              Section(second.lowPass, second.lowHistory[c][0], midBand));
        }
        // The filters have already run by now, so a null output does not disturb their history or
        // the other bands.
        if (low != nullptr)
            low[i] = lowBand;
        if (mid != nullptr)
            mid[i] = midBand;
        if (high != nullptr)
            high[i] = highBand;
    }
}

bool MultibandSplitter::Process(const ProcessContext& context)
{
    const uint32_t count = context.sampleCount;
    if (count == 0)
        return true;
    for (uint32_t c = 0; c < channelCount; ++c)
        ProcessChannel(context, c, count);
    if (channelCount == 1) {
        // One channel: its bands go to the right outputs too, never left stale.
        for (uint32_t band = 0; band < 3; ++band) {
            // Outputs come in left/right pairs, so band 1 uses outputs 2 and 3. If just one of a
            // pair exists, ProcessChannel has already written it and there is nothing to copy.
            const float* left = OutputOrNull(context, 2 * band);
            float* right = OutputOrNull(context, 2 * band + 1);
            if (left != nullptr && right != nullptr && right != left)
                std::copy_n(left, count, right);
        }
    }
    return true;
}

}  // namespace Vellmar::dsp
