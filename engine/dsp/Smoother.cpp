/*
 * Computes glides towards a target, mostly as whole blocks in closed form rather than by repeated
 * steps. The linear smoother draws a ramp from its current value, while both one-pole smoothers go
 * through RenderGlide, which uses AVX2 or two-lane groups and then finishes the last samples one
 * by one. Each block stores its last value as the new current value, so the next block continues
 * from there. UpdateCoefficients has to run after a change of time, sample rate or steps per call,
 * before values are rendered.
 */
#include "engine/dsp/Smoother.h"

#include "engine/dsp/BlockBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <immintrin.h>

namespace Vellmar::dsp {

void SmootherSRL::UpdateCoefficients()
{
    // With 0.1 s at 48000 Hz, range 1 and one step per call, this is 4800 samples and a step of
    // 1/4800. A time of 0 with a positive range gives an infinite step, with which the glide lands
    // on a finite target at once.
    const float samplesPerTime = time * sampleRate;
    step = static_cast<float>(static_cast<double>(range) * stepsPerCall / static_cast<double>(samplesPerTime));
}

namespace {

typedef float FloatLanes __attribute__((vector_size(16)));

// destination[k] = start +/- (k + 1) x step for k < count, optionally held at target
// (min while rising, max while falling), four lanes at a time with the scalar rounding.
template <bool Rising, bool Held>
void RenderRamp(float* destination, std::uint32_t count, float start, float step, float target)
{
    auto value = [&](float position) {
        const float v = Rising ? start + position * step : start - position * step;
        if constexpr (!Held)
            return v;
        else if constexpr (Rising)
            return std::min(v, target);
        else
            return std::max(v, target);
    };
    const FloatLanes targets = {target, target, target, target};
    // Each value is computed from its position instead of from its neighbour, so rounding errors
    // do not add up along the block.
    FloatLanes positions = {1.0f, 2.0f, 3.0f, 4.0f};
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        FloatLanes v = Rising ? start + positions * step : start - positions * step;
        // These comparisons pick the same operand as std::min and std::max in the scalar lambda,
        // so lanes and leftover samples agree.
        if constexpr (Held && Rising)
            v = targets < v ? targets : v;
        else if constexpr (Held)
            v = v < targets ? targets : v;
        // memcpy because destination need not be aligned to 16 bytes.
        std::memcpy(destination + k, &v, sizeof v);
        positions += 4.0f;
    }
    for (; k < count; ++k)
        destination[k] = value(static_cast<float>(k + 1));
}

// RenderGlide's whole groups of four: two pairs of lanes per group with the scalar
// rounding; |offset| below the limit (or NaN) gives 0. decay holds the lanes' deviations
// and is advanced. Returns the last value written.
double RenderGlideGroups(float* destination, std::uint32_t groups, double base, double increment, double lag,
                         double limit, double coefficientPow4, double (&decay)[4])
{
    typedef double DoubleLanes __attribute__((vector_size(16)));
    DoubleLanes lowDecays = {decay[0], decay[1]};
    DoubleLanes highDecays = {decay[2], decay[3]};
    DoubleLanes lowPositions = {1.0, 2.0};
    DoubleLanes highPositions = {3.0, 4.0};
    const DoubleLanes zero = {0.0, 0.0};
    auto offsetOf = [&](DoubleLanes decays) {
        const DoubleLanes offsets = decays + lag;
        // Both comparisons are false for NaN, so such a lane takes the zero as well.
        return (offsets >= limit) | (offsets <= -limit) ? offsets : zero;
    };
    double last = base;
    for (std::uint32_t group = 0; group < groups; ++group) {
        const DoubleLanes low = base + lowPositions * increment + offsetOf(lowDecays);
        const DoubleLanes high = base + highPositions * increment + offsetOf(highDecays);
        const FloatLanes rounded = {static_cast<float>(low[0]), static_cast<float>(low[1]),
                                    static_cast<float>(high[0]), static_cast<float>(high[1])};
        std::memcpy(destination + group * 4, &rounded, sizeof rounded);
        // Each lane is four samples ahead of its previous value, so one multiplication by c^4
        // replaces four by c.
        lowDecays *= coefficientPow4;
        highDecays *= coefficientPow4;
        lowPositions += 4.0;
        highPositions += 4.0;
        // Kept in double precision, since the caller stores it as the smoother's state; the float
        // written out would lose digits.
        last = high[1];
    }
    // Hands the advanced deviations back, so the caller can go on with the samples after the last
    // whole group.
    decay[0] = lowDecays[0];
    decay[1] = lowDecays[1];
    decay[2] = highDecays[0];
    decay[3] = highDecays[1];
    return last;
}

// The same on AVX2 processors, four lanes per operation with the same rounding.
[[gnu::target("arch=x86-64-v3")]] double RenderGlideGroupsWide(float* destination, std::uint32_t groups, double base,
                                                             double increment, double lag, double limit,
                                                             double coefficientPow4, double (&decay)[4])
{
    __m256d decays = _mm256_loadu_pd(decay);
    __m256d positions = _mm256_setr_pd(1.0, 2.0, 3.0, 4.0);
    const __m256d four = _mm256_set1_pd(4.0);
    const __m256d lags = _mm256_set1_pd(lag);
    const __m256d upper = _mm256_set1_pd(limit);
    const __m256d lower = _mm256_set1_pd(-limit);
    const __m256d bases = _mm256_set1_pd(base);
    const __m256d increments = _mm256_set1_pd(increment);
    const __m256d powers = _mm256_set1_pd(coefficientPow4);
    __m256d values = bases;
    for (std::uint32_t group = 0; group < groups; ++group) {
        __m256d offsets = _mm256_add_pd(decays, lags);
        // The ordered comparisons yield an all-zero mask for NaN and for offsets inside the limit,
        // and the AND then turns these into 0.
        const __m256d kept =
            _mm256_or_pd(_mm256_cmp_pd(offsets, upper, _CMP_GE_OQ), _mm256_cmp_pd(offsets, lower, _CMP_LE_OQ));
        offsets = _mm256_and_pd(offsets, kept);
        // The additions keep the order (base + position x increment) + offset of the two-lane
        // version; another grouping could round differently.
        values = _mm256_add_pd(_mm256_add_pd(bases, _mm256_mul_pd(positions, increments)), offsets);
        _mm_storeu_ps(destination + group * 4, _mm256_cvtpd_ps(values));
        decays = _mm256_mul_pd(decays, powers);
        positions = _mm256_add_pd(positions, four);
    }
    _mm256_storeu_pd(decay, decays);
    double last[4];
    _mm256_storeu_pd(last, values);
    return last[3];
}

}  // namespace

void SmootherSRL::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        FillBlock(destination, count, target);
        return;
    }
    const float distance = target - current;
    const float start = current;
    // With distance 1 and step 0.25, a count of 4 gives 1 < 1, which is false, and the plain ramp
    // ends on 1. A count of 6 gives 1 < 1.5, so the held ramp stays at 1 from the fourth value on.
    const bool reachesTarget = std::fabs(distance) < static_cast<float>(count) * step;
    if (distance > 0.0f) {
        if (!reachesTarget)
            RenderRamp<true, false>(destination, count, start, step, target);
        else
            RenderRamp<true, true>(destination, count, start, step, target);
    } else {
        if (!reachesTarget)
            RenderRamp<false, false>(destination, count, start, step, target);
        else
            RenderRamp<false, true>(destination, count, start, step, target);
    }
    // A held ramp ends exactly on the target, so the next block takes the constant fill above.
    current = destination[count - 1];
}

// The lower bound keeps the divisor in UpdateCoefficients from being 0 at a positive sample rate.
// At 48000 Hz it makes c underflow to 0, so the first step covers the whole distance.
SmootherLPF::SmootherLPF(double timeSeconds) : Smoother(timeSeconds > 1e-12 ? timeSeconds : 1e-12) {}

void SmootherLPF::UpdateCoefficients()
{
    // With 0.01 s at 48000 Hz and one step per call, c = exp(-5/480), about 0.9896, and 480 steps
    // leave e^-5, about 0.7 %, of the distance.
    const double c = std::exp(-5.0 * stepsPerCall / (sampleRate * time));
    oneMinusC = 1.0 - c;
    inverseOneMinusC = 1.0 / oneMinusC;
    coefficientPow4 = (c * c) * (c * c);
}

void SmootherLPF::SetSnapThresholdFor(double value)
{
    // A target of 0.5 gives 5e-13. The floor of 1e-20 keeps the threshold above 0 for a target of
    // 0, where a purely relative one would vanish.
    snapThreshold = std::max(std::fabs(value) * 1e-12, 1e-20);
}

void SmootherLPF::SetTarget(double value)
{
    if (Equals(value, target))
        return;
    target = value;
    SetSnapThresholdFor(value);
}

double SmootherLPF::RenderGlide(float* destination, std::uint32_t count, double base, double increment, double deviation,
                                double lag) const
{
    const double c = 1.0 - oneMinusC;
    // Next snaps when the step, (1 - c) x the previous deviation, is below the threshold. The
    // deviation after that step is c times the previous one, so the same test here is |d_k| < c x
    // threshold / (1 - c). With c = 0.5 and threshold 0.01 the limit is 0.01.
    const double limit = c * snapThreshold * inverseOneMinusC;
    double decay[4];
    double power = deviation;
    // Fills the lanes with deviation x c, c^2, c^3 and c^4, the values for the first four samples.
    for (double& lane : decay) {
        power *= c;
        lane = power;
    }

    double last = base;
    const std::uint32_t wholeGroups = count / 4;
    if (wholeGroups != 0 && WideKernelsAvailable())
        last = RenderGlideGroupsWide(destination, wholeGroups, base, increment, lag, limit, coefficientPow4, decay);
    else if (wholeGroups != 0)
        last = RenderGlideGroups(destination, wholeGroups, base, increment, lag, limit, coefficientPow4, decay);
    // At most three samples remain, and the lanes already hold their deviations. For a count of 6,
    // one group is written and k = 4 starts at lane 0 with position 5.
    for (std::uint32_t k = wholeGroups * 4, lane = 0; k < count; ++k, ++lane) {
        double offset = decay[lane] + lag;
        // The negated comparison also sends a NaN offset to 0, as the group versions do.
        if (!(std::fabs(offset) >= limit))
            offset = 0.0;
        last = base + static_cast<double>(k + 1) * increment + offset;
        destination[k] = static_cast<float>(last);
    }
    return last;
}

void SmootherLPF::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        FillBlock(destination, count, static_cast<float>(target));
        return;
    }
    // A fixed target is a ramp with increment 0 and no lag. Once the offset is cut to 0 the
    // returned value is the target itself, so later blocks use the fill.
    current = RenderGlide(destination, count, target, 0.0, current - target, 0.0);
}

void SmootherInterpLPF::SetSegments(std::int32_t count)
{
    segments = std::max(count, 1);
    inverseSegments = 1.0 / segments;
}

void SmootherInterpLPF::SetTarget(double value)
{
    if (Equals(value, movingTarget))
        return;
    target = value;
    counter = 0;
    // From 0 to 1 with N = 4 the increment is 0.25. Next adds it three times, and its fourth call
    // assigns the target directly, so no rounding error of the sum remains.
    increment = (value - movingTarget) * inverseSegments;
    SetSnapThresholdFor(value);
}

void SmootherInterpLPF::SetCurrentAndTarget(double currentValue, double targetValue)
{
    current = currentValue;
    movingTarget = currentValue;
    if (currentValue == targetValue) {
        target = currentValue;
        // A counter of segments - 1 marks the ramp as finished; 0 starts a new one.
        counter = segments - 1;
        increment = 0.0;
    } else {
        target = targetValue;
        counter = 0;
        increment = (targetValue - currentValue) * inverseSegments;
        SetSnapThresholdFor(targetValue);
    }
}

// Ends the ramp as well as jumping; with the base version alone, a ramp under way would pull the
// value away again.
void SmootherInterpLPF::SetValue(double value)
{
    increment = 0.0;
    counter = segments - 1;
    movingTarget = value;
    target = value;
    current = value;
}

void SmootherInterpLPF::ProcessBlock(float* destination, std::uint32_t count)
{
    if (count == 0)
        return;
    if (current == target) {
        FillBlock(destination, count, static_cast<float>(target));
        return;
    }
    if (counter < segments - 1) {
        // A one-pole behind a steady ramp settles at a constant offset L = c x (L - increment),
        // hence L = -increment x c / (1 - c). For increment 0.25 and c = 0.5 it is -0.25. Starting
        // from 0, the deviation is then 0.25 and the first value 0.25 + 0.125 - 0.25 = 0.125, the
        // same as Next gives.
        const double lag = -increment * (1.0 - oneMinusC) * inverseOneMinusC;
        current = RenderGlide(destination, count, movingTarget, increment, current - movingTarget - lag, lag);
        // A block of N samples brings the counter to at least N, so the following block glides to
        // the fixed target.
        counter += static_cast<std::int32_t>(count);
    } else {
        current = RenderGlide(destination, count, target, 0.0, current - target, 0.0);
    }
    // The ramp counts as complete after the block, so a later SetTarget starts its new ramp from
    // here.
    movingTarget = target;
}

}  // namespace Vellmar::dsp
