/*
 * Maps a position in 0..1 to an output along a choice of curves, and maps an output back to its
 * position. Each curve first settles the parameters its formula cannot take, then evaluates the
 * formula with the fields set at construction. The block methods overwrite the caller's array in
 * place: they run either a four-lane SSE version with a scalar tail, or a plain scalar loop where
 * a curve has no wide form or its parameters do not suit it. The scalar method is the reference,
 * so a change to a formula or a branch boundary has to be made in both. The mapping methods are
 * const and keep no state between calls, so they can be called in any order.
 */
#include "basictools/math/mapping/PotardMappings.h"

#include "basictools/math/mapping/PotardSimd.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace Vellmar::MappingTools {

namespace {

// A power curve stays finite over 0..1 for p >= 0 (p = 0 included: x^0 is 1); a
// negative or NaN power sends the base 0 to infinity, and the curve is linear instead.
bool IsFinitePower(float power)
{
    // Comparisons with NaN are false, so NaN is rejected here without a test of its own. Positive
    // infinity passes: on 0..1 it gives 0 below 1 and 1 at 1, which is still finite.
    return power >= 0.f;
}

// The four-wide power agrees with the scalar one for a finite positive power only
// (it gives 0 for 0^0, and NaN for 1^infinity).
bool IsWidePower(float power)
{
    return power > 0.f && std::isfinite(power);
}

// Four at a time through the wide form; a remainder through the scalar one. Callers
// pass multiples of four; finishing a remainder too keeps a block of any length equal
// to its single-value results instead of leaving its tail unmapped.
template <typename Wide, typename Scalar>
void ApplyBlock(float* values, unsigned count, Wide wide, Scalar scalar)
{
    unsigned i = 0;
    // The index carries over into the scalar loop. With a count of 10, the wide form handles 0..3
    // and 4..7 and the scalar one handles 8 and 9. The loads and stores are the unaligned kind, so
    // the array needs no special alignment.
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(values + i, wide(_mm_loadu_ps(values + i)));
    for (; i < count; ++i)
        values[i] = scalar(values[i]);
}

template <typename Scalar>
void ApplyEach(float* values, unsigned count, Scalar scalar)
{
    for (unsigned i = 0; i < count; ++i)
        values[i] = scalar(values[i]);
}

constexpr float kEnveloppeTimes[21] = {
    0.f,         0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f, 0.005501513f, 0.008077221f,
    0.01192828f, 0.017554827f,   0.025682062f,  0.037835404f,  0.049538624f,  0.07797144f,  0.09225037f,
    0.1501913f,  0.19727924f,    0.29808196f,   0.37982947f,   0.5333717f,    0.6857886f,   1.f};

// Strictly rising from 0 to 1 for the same reasons; 10 points bound 9 segments, hence the factors
// 9 and 0.11111111.
constexpr float kMixerTimes[10] = {0.f,         0.0014065391f, 0.0041949414f, 0.008587291f, 0.019222703f,
                                   0.03842073f, 0.09179519f,   0.28584823f,   0.55262184f,  1.f};

// Smallest segment index i (0 .. size-2) with y <= table[i + 1].
template <std::size_t size>
int FindSegment(const float (&table)[size], float y)
{
    // The first and last entries are left out of the search, so the result stays in 0 .. size-2
    // even for a y outside the table. In the mixer table, y = 0.5 stops at entry 8 (0.5526) and
    // gives segment 7.
    const float* upper = std::lower_bound(std::begin(table) + 1, std::end(table) - 1, y);
    return static_cast<int>(upper - std::begin(table)) - 1;
}

} // namespace

// ---- Reverse ----

void ReversePotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    const __m128 one = _mm_set1_ps(1.f);
    ApplyBlock(
        values, count, [&](__m128 x) { return _mm_sub_ps(one, x); },
        [this](float x) { return ReversePotardMapping::NormalizedToValue(x); });
}

// ---- Exponential ----

ExponentialPotardMapping::ExponentialPotardMapping(float curvature)
    : ExponentialPotardMapping(curvature, 1.f / (std::exp(curvature) - 1.f))
{
}

// The scale is stored as given and not checked against the curvature. The curve ends at (e^k - 1)
// times the scale, so it reaches 1 at t = 1 only if the two agree.
ExponentialPotardMapping::ExponentialPotardMapping(float curvature, float scale) : curvature(curvature), scale(scale)
{
}

ExponentialPotardMapping::Form ExponentialPotardMapping::GetForm() const
{
    // A curvature of -infinity needs its own test because its scale is 1 / (0 - 1) = -1, which is
    // finite, while -infinity times t = 0 would be NaN. The negated comparison is also true for a
    // NaN curvature.
    if (!std::isfinite(scale) || !(curvature > -std::numeric_limits<float>::infinity()))
        return Form::Linear;
    // An overflowing e^k is infinity, and its reciprocal is exactly 0. The curved formula would
    // then multiply by 0, or compute infinity times 0.
    if (scale == 0.f)
        return Form::Steep;
    return Form::Curved;
}

float ExponentialPotardMapping::Fraction(float t) const
{
    switch (GetForm()) {
        // With k = 2, s is about 0.1565, and t = 0.5 gives (e^1 - 1) * 0.1565, about 0.269.
        case Form::Curved: return (std::exp(curvature * t) - 1.f) * scale;
        case Form::Linear: return t;
        // The end point is returned directly because k may be infinite, and infinity times (1 - 1)
        // is NaN. With k = 100, t = 0.99 gives e^-1, about 0.368.
        case Form::Steep: return t >= 1.f ? 1.f : std::exp(curvature * (t - 1.f));
    }
    return t;
}

float ExponentialPotardMapping::FractionInverse(float u) const
{
    switch (GetForm()) {
        // Undoes the forward steps in reverse order. With k = 2, u = 0.269 gives 0.269 / 0.1565 +
        // 1, about e, whose logarithm 1 divided by 2 is 0.5.
        case Form::Curved: return std::log(u / scale + 1.f) / curvature;
        case Form::Linear: return u;
        case Form::Steep:
            if (u >= 1.f)
                return 1.f;
            // The steep form starts at e^-k rather than at 0, so a smaller positive u would give a
            // negative position, and the max holds it at 0. The test on u keeps zero, negative and
            // NaN input away from the logarithm.
            return u > 0.f ? std::max(0.f, 1.f + std::log(u) / curvature) : 0.f;
    }
    return u;
}

float ExponentialPotardMapping::NormalizedToValue(float x) const
{
    return Fraction(x);
}

float ExponentialPotardMapping::ValueToNormalized(float y) const
{
    return FractionInverse(y);
}

void ExponentialPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    // The four-wide exponential clamps its argument, so a scale below the normal
    // floats (k above ~87) needs the scalar form's full range.
    if (GetForm() != Form::Curved || !std::isnormal(scale)) {
        // The qualified call bypasses virtual dispatch, so this loop uses this class's own curve
        // even when the object is of a derived class.
        ApplyEach(values, count, [this](float x) { return ExponentialPotardMapping::NormalizedToValue(x); });
        return;
    }
    const __m128 k = _mm_set1_ps(curvature);
    const __m128 s = _mm_set1_ps(scale);
    const __m128 one = _mm_set1_ps(1.f);
    ApplyBlock(
        values, count, [&](__m128 x) { return _mm_mul_ps(_mm_sub_ps(Simd::Exp4(_mm_mul_ps(k, x)), one), s); },
        [this](float x) { return ExponentialPotardMapping::NormalizedToValue(x); });
}

// ---- BipolarExp ----

float BipolarExpPotardMapping::NormalizedToValue(float x) const
{
    // Each half rescales its distance from the centre to 0..1. With k = 2, x = 0.75 gives t = 0.5
    // and (0.269 + 1) / 2, about 0.634; x = 0.25 mirrors it to about 0.366.
    if (x > 0.5f)
        return (Fraction(2.f * x - 1.f) + 1.f) * 0.5f;
    return (1.f - Fraction(1.f - 2.f * x)) * 0.5f;
}

float BipolarExpPotardMapping::ValueToNormalized(float y) const
{
    // The output alone tells which half to invert, because the lower half never rises above 0.5
    // and the upper half never falls below it.
    if (y > 0.5f)
        return (FractionInverse(2.f * y - 1.f) + 1.f) * 0.5f;
    return (1.f - FractionInverse(1.f - 2.f * y)) * 0.5f;
}

void BipolarExpPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    if (GetForm() != Form::Curved || !std::isnormal(scale)) {
        ApplyEach(values, count, [this](float x) { return BipolarExpPotardMapping::NormalizedToValue(x); });
        return;
    }
    const __m128 k = _mm_set1_ps(curvature);
    const __m128 s = _mm_set1_ps(scale);
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 signBit = _mm_set1_ps(-0.f);
    ApplyBlock(
        values, count,
        [&](__m128 x) {
            const __m128 upper = _mm_cmpgt_ps(x, half);
            // |2x - 1| equals 1 - 2x bit for bit on the lower side.
            const __m128 distance = _mm_andnot_ps(signBit, _mm_sub_ps(_mm_add_ps(x, x), one));
            // The exponential is evaluated once per lane on the distance from the centre; both
            // halves are then formed from it and the mask picks one. The strict comparison puts x
            // = 0.5 in the lower half, as in the scalar form.
            const __m128 t = _mm_mul_ps(_mm_sub_ps(Simd::Exp4(_mm_mul_ps(distance, k)), one), s);
            return _mm_mul_ps(Simd::Select(upper, _mm_add_ps(t, one), _mm_sub_ps(one, t)), half);
        },
        [this](float x) { return BipolarExpPotardMapping::NormalizedToValue(x); });
}

// ---- Polynomial ----

PolynomialPotardMapping::PolynomialPotardMapping(float power) : power(power)
{
}

float PolynomialPotardMapping::NormalizedToValue(float x) const
{
    if (!IsFinitePower(power))
        return x;
    return std::pow(x, power);
}

float PolynomialPotardMapping::ValueToNormalized(float y) const
{
    if (!IsFinitePower(power))
        return y;
    // A power of 0 needs no guard: 1 / 0 is infinity, and y raised to infinity is 0 below 1 and 1
    // at y = 1.
    return std::pow(y, 1.f / power);
}

void PolynomialPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    // Powers of 0 and infinity have valid scalar results but no matching wide ones, so they go
    // through the loop, as do the powers that make the curve linear.
    if (!IsWidePower(power)) {
        ApplyEach(values, count, [this](float x) { return PolynomialPotardMapping::NormalizedToValue(x); });
        return;
    }
    const __m128 p = _mm_set1_ps(power);
    ApplyBlock(
        values, count, [&](__m128 x) { return Simd::Pow4(x, p); },
        [this](float x) { return PolynomialPotardMapping::NormalizedToValue(x); });
}

// ---- InvPolynomial ----

InvPolynomialPotardMapping::InvPolynomialPotardMapping(float power) : power(power)
{
}

float InvPolynomialPotardMapping::NormalizedToValue(float x) const
{
    if (!IsFinitePower(power))
        return x;
    // This is the power curve turned half a circle about (0.5, 0.5). With p = 2, x = 0.25 gives 1
    // - 0.75^2 = 0.4375, and the inverse returns 1 - sqrt(0.5625) = 0.25.
    return 1.f - std::pow(1.f - x, power);
}

float InvPolynomialPotardMapping::ValueToNormalized(float y) const
{
    if (!IsFinitePower(power))
        return y;
    return 1.f - std::pow(1.f - y, 1.f / power);
}

void InvPolynomialPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    if (!IsWidePower(power)) {
        ApplyEach(values, count, [this](float x) { return InvPolynomialPotardMapping::NormalizedToValue(x); });
        return;
    }
    const __m128 p = _mm_set1_ps(power);
    const __m128 one = _mm_set1_ps(1.f);
    ApplyBlock(
        values, count, [&](__m128 x) { return _mm_sub_ps(one, Simd::Pow4(_mm_sub_ps(one, x), p)); },
        [this](float x) { return InvPolynomialPotardMapping::NormalizedToValue(x); });
}

// ---- BipolarPolynomial ----

BipolarPolynomialPotardMapping::BipolarPolynomialPotardMapping(float power) : power(power)
{
}

float BipolarPolynomialPotardMapping::NormalizedToValue(float x) const
{
    if (!IsFinitePower(power))
        return x;
    const float d = 2.f * x - 1.f;
    // The power is taken of the magnitude because a negative base with a fractional power gives
    // NaN; copysign then restores the side. With p = 2, x = 0.25 gives d = -0.5, then -0.25, then
    // 0.375.
    return (std::copysign(std::pow(std::fabs(d), power), d) + 1.f) * 0.5f;
}

float BipolarPolynomialPotardMapping::ValueToNormalized(float y) const
{
    if (!IsFinitePower(power))
        return y;
    const float d = 2.f * y - 1.f;
    return (std::copysign(std::pow(std::fabs(d), 1.f / power), d) + 1.f) * 0.5f;
}

void BipolarPolynomialPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return BipolarPolynomialPotardMapping::NormalizedToValue(x); });
}

// ---- BipolarVariableCenterInvPow ----

BipolarVariableCenterInvPowPotardMapping::BipolarVariableCenterInvPowPotardMapping(float power, float center)
    : InvPolynomialPotardMapping(power), center(center)
{
}

float BipolarVariableCenterInvPowPotardMapping::NormalizedToValue(float x) const
{
    // An infinite centre also falls back to linear here, since the scaling below would mix
    // infinities into NaN.
    if (!IsFinitePower(power) || !std::isfinite(center))
        return x;
    // With a centre of 0, x / center would be 0 / 0 at x = 0, so that case returns before the
    // division.
    if (x <= center)
        return center == 0.f ? 0.f : std::pow(x / center, power) * center;
    // Tests the very span that is used as the divisor below. It is reached with a centre of 1 only
    // for x above 1.
    if (1.f - center == 0.f)
        return center;
    // With p = 2 and a centre of 0.25, x = 0.625 lies halfway up the upper side: (1 - 0.5^2) *
    // 0.75 + 0.25 = 0.8125. On the lower side, x = 0.125 gives 0.5^2 * 0.25 = 0.0625.
    return (1.f - std::pow(1.f - (x - center) / (1.f - center), power)) * (1.f - center) + center;
}

float BipolarVariableCenterInvPowPotardMapping::ValueToNormalized(float y) const
{
    if (!IsFinitePower(power) || !std::isfinite(center))
        return y;
    const float inversePower = 1.f / power;
    if (y <= center)
        return center == 0.f ? 0.f : std::pow(y / center, inversePower) * center;
    if (1.f - center == 0.f)
        return center;
    return (1.f - std::pow(1.f - (y - center) / (1.f - center), inversePower)) * (1.f - center) + center;
}

void BipolarVariableCenterInvPowPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    // The wide form divides by both side widths in every lane, whichever side x is on, so a side
    // of zero width must take the scalar path.
    if (!IsWidePower(power) || !std::isfinite(center) || center == 0.f || 1.f - center == 0.f) {
        ApplyEach(values, count,
                  [this](float x) { return BipolarVariableCenterInvPowPotardMapping::NormalizedToValue(x); });
        return;
    }
    const __m128 p = _mm_set1_ps(power);
    const __m128 c = _mm_set1_ps(center);
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 upperSpan = _mm_set1_ps(1.f - center);
    ApplyBlock(
        values, count,
        [&](__m128 x) {
            const __m128 lower = _mm_mul_ps(Simd::Pow4(_mm_div_ps(x, c), p), c);
            const __m128 base = _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(x, c), upperSpan));
            const __m128 upper = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, Simd::Pow4(base, p)), upperSpan), c);
            // Both sides are computed for every lane, and the result from the wrong side is
            // dropped here. The comparison includes equality, like the scalar branch.
            return Simd::Select(_mm_cmple_ps(x, c), lower, upper);
        },
        [this](float x) { return BipolarVariableCenterInvPowPotardMapping::NormalizedToValue(x); });
}

// ---- EnveloppeTime ----

float EnveloppeTimeMapping::NormalizedToValue(float x) const
{
    if (x >= 1.f)
        return 1.f;
    // Written as a negation so that NaN also returns 0; converting NaN to int below would be
    // undefined.
    if (!(x > 0.f))
        return 0.f;
    const float scaled = 20.f * x;
    // The cap keeps i + 1 within the table, whose last index is 20.
    const int i = std::min(static_cast<int>(scaled), 19);
    const float f = scaled - static_cast<float>(i);
    // For x = 0.52, scaled is 10.4, so i = 10 and f = 0.4, and the result is 0.6 * 0.0378 + 0.4 *
    // 0.0495, about 0.0425.
    return (1.f - f) * kEnveloppeTimes[i] + f * kEnveloppeTimes[i + 1];
}

float EnveloppeTimeMapping::ValueToNormalized(float y) const
{
    if (y >= 1.f)
        return 1.f;
    if (!(y > 0.f))
        return 0.f;
    const int i = FindSegment(kEnveloppeTimes, y);
    // The fraction within the segment plus the segment index, times the segment width: 0.0425 lies
    // 0.4 into segment 10, and 10.4 * 0.05 = 0.52.
    return ((y - kEnveloppeTimes[i]) / (kEnveloppeTimes[i + 1] - kEnveloppeTimes[i]) + static_cast<float>(i)) * 0.05f;
}

void EnveloppeTimeMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return EnveloppeTimeMapping::NormalizedToValue(x); });
}

// ---- MixerTime ----

float MixerTimeMapping::NormalizedToValue(float x) const
{
    if (x >= 1.f)
        return 1.f;
    // Catches NaN as well as negative input. Zero passes on and comes out of the interpolation as
    // the first table entry, 0.
    if (!(x >= 0.f))
        return 0.f;
    const float scaled = 9.f * x;
    const int i = std::min(static_cast<int>(scaled), 8);
    const float f = scaled - static_cast<float>(i);
    // For x = 0.5, scaled is 4.5, so the result is midway between entries 4 and 5, about 0.0288.
    return (1.f - f) * kMixerTimes[i] + f * kMixerTimes[i + 1];
}

float MixerTimeMapping::ValueToNormalized(float y) const
{
    if (y >= 1.f)
        return 1.f;
    if (!(y >= 0.f))
        return 0.f;
    const int i = FindSegment(kMixerTimes, y);
    return ((y - kMixerTimes[i]) / (kMixerTimes[i + 1] - kMixerTimes[i]) + static_cast<float>(i)) * 0.11111111f;
}

void MixerTimeMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return MixerTimeMapping::NormalizedToValue(x); });
}

// ---- VuMeter ----

float VuMeterMapping::NormalizedToValue(float x) const
{
    // An exact comparison: 0.999 gives 0. The two directions of this class are separate laws and
    // do not undo each other.
    return x == 1.f ? 1.f : 0.f;
}

float VuMeterMapping::ValueToNormalized(float y) const
{
    struct Segment
    {
        // Exclusive lower bound of the amplitude. The entries run from loud to quiet and the first
        // match wins, so their order matters.
        float above;
        float slope;
        float offset;
    };
    // Straight pieces of position against log10 of the amplitude, joined at -20, -30 .. -70 dB.
    static constexpr Segment kSegments[] = {{0.1f, 0.5f, 1.f},          {0.031622775f, 0.4f, 0.9f},
                                            {0.01f, 0.3f, 0.75f},       {0.0031622776f, 0.15f, 0.45f},
                                            {0.001f, 0.05f, 0.2f},      {0.00031622776f, 0.1f, 0.35f}};
    // For y = 0.25 (-15 dB) the amplitude is about 0.178 and its logarithm -0.75. The first
    // segment applies and gives 1 - (0.5 * -0.75 + 1) = 0.375. A negative y gives a position below
    // 0, as nothing is clamped here.
    const float amplitude = std::pow(10.f, -3.f * y);
    const float logAmplitude = std::log10(amplitude);
    for (const Segment& segment : kSegments) {
        if (amplitude > segment.above)
            return 1.f - (segment.slope * logAmplitude + segment.offset);
    }
    // Reached at about -70 dB and below, where the last segment also arrives at 1, so there is no
    // jump. A NaN level fails every comparison and ends here too.
    return 1.f;
}

void VuMeterMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return VuMeterMapping::NormalizedToValue(x); });
}

// ---- Harmonic ----

HarmonicMapping::HarmonicMapping(float ratio) : ratio(ratio)
{
}

bool HarmonicMapping::IsConstant() const
{
    // h = 1 divides by zero in the inverse; h <= 0, a tiny h or an infinite one makes
    // the lower half infinite or undefined.
    return !(ratio > 0.f) || !std::isfinite(ratio) || !std::isfinite(1.f / ratio) || ratio == 1.f;
}

float HarmonicMapping::NormalizedToValue(float x) const
{
    if (IsConstant())
        return 1.f;
    // The halves are reciprocal: positions equally far from the centre multiply to 1. With h = 4,
    // x = 0.25 gives 1 / (0.5 * -3 + 4) = 0.4 and x = 0.75 gives 0.5 * 3 + 1 = 2.5.
    if (x < 0.5f)
        return 1.f / (2.f * x * (1.f - ratio) + ratio);
    if (x == 0.5f)
        return 1.f;
    return (2.f * x - 1.f) * (ratio - 1.f) + 1.f;
}

float HarmonicMapping::ValueToNormalized(float y) const
{
    if (IsConstant())
        return 0.5f;
    if (y < 1.f)
        return (0.5f / (1.f - ratio)) * (1.f / y - ratio);
    if (y == 1.f)
        return 0.5f;
    return (0.5f / (ratio - 1.f)) * (y - 1.f) + 0.5f;
}

void HarmonicMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    if (IsConstant()) {
        ApplyEach(values, count, [](float) { return 1.f; });
        return;
    }
    const __m128 h = _mm_set1_ps(ratio);
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 oneMinusH = _mm_set1_ps(1.f - ratio);
    const __m128 hMinusOne = _mm_set1_ps(ratio - 1.f);
    ApplyBlock(
        values, count,
        [&](__m128 x) {
            const __m128 twoX = _mm_add_ps(x, x);
            // In lanes of the upper half this denominator can reach zero, for example near x = 2/3
            // with h = 4. The infinity that results is discarded by the last Select.
            const __m128 lower = _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(twoX, oneMinusH), h));
            const __m128 upper = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(twoX, one), hMinusOne), one);
            const __m128 rest = Simd::Select(_mm_cmpeq_ps(x, half), one, upper);
            return Simd::Select(_mm_cmplt_ps(x, half), lower, rest);
        },
        [this](float x) { return HarmonicMapping::NormalizedToValue(x); });
}

// ---- PiecewiseLinear ----

PiecewiseLinearPotardMapping::PiecewiseLinearPotardMapping(float kneeValue) : kneeValue(kneeValue)
{
}

float PiecewiseLinearPotardMapping::NormalizedToValue(float x) const
{
    if (!std::isfinite(kneeValue))
        return x;
    // The factor 1.3333334 is 1 / 0.75 and stretches the lower segment to 0..1. With p = 0.3, x =
    // 0.375 gives 0.5 * 0.3 = 0.15; above the knee, x = 0.875 gives 0.5 * 0.7 + 0.3 = 0.65.
    if (x < 0.75f)
        return x * 1.3333334f * kneeValue;
    return (x - 0.75f) * 4.f * (1.f - kneeValue) + kneeValue;
}

float PiecewiseLinearPotardMapping::ValueToNormalized(float y) const
{
    if (!std::isfinite(kneeValue))
        return std::clamp(y, 0.f, 1.f);
    float x = 0.f;
    // The divisor is tested in both branches before it is used. With p = 0.3, y = 0.65 gives 0.5 *
    // 0.25 + 0.75 = 0.875.
    if (y < kneeValue)
        x = kneeValue == 0.f ? 0.f : (y / kneeValue) * 0.75f;
    else if (1.f - kneeValue == 0.f)
        x = y > kneeValue ? 1.f : 0.75f; // the flat top segment reads back as the knee
    else
        x = ((y - kneeValue) / (1.f - kneeValue)) * 0.25f + 0.75f;
    if (x < 0.f)
        x = 0.f;
    if (x > 1.f)
        x = 1.f;
    return x;
}

void PiecewiseLinearPotardMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return PiecewiseLinearPotardMapping::NormalizedToValue(x); });
}

// ---- SemiToneToFreq ----

SemiToneToFreqMapping::SemiToneToFreqMapping(float baseFrequency, float spanSemitones)
    : baseFrequency(baseFrequency), spanSemitones(spanSemitones), inverseBaseFrequency(1.f / baseFrequency),
      inverseSpanSemitones(1.f / spanSemitones)
{
}

float SemiToneToFreqMapping::NormalizedToValue(float x) const
{
    // With f0 = 440 and R = 24, x = 0.5 is 12 semitones up: 440 * 2^1 = 880.
    const float y = baseFrequency * std::exp2(x * spanSemitones * oneTwelfth);
    // An overflow keeps its sign, so a negative f0 saturates at the most negative float.
    if (std::isfinite(y))
        return y;
    // 0 x infinity is the limit of f0 -> 0 (or a NaN parameter).
    return std::isnan(y) ? 0.f : std::copysign(std::numeric_limits<float>::max(), y);
}

float SemiToneToFreqMapping::ValueToNormalized(float y) const
{
    // Testing the cached reciprocals covers zero, NaN and values too small to invert in one
    // condition.
    if (!std::isfinite(inverseSpanSemitones) || !std::isfinite(inverseBaseFrequency))
        return 0.f; // a constant curve
    // With f0 = 440 and R = 24, 880 gives 12 / 24 * log2(2) = 0.5. The result is not clamped: 220
    // gives -0.5.
    return 12.f * inverseSpanSemitones * std::log2(y * inverseBaseFrequency);
}

void SemiToneToFreqMapping::NormalizedToValueBlock(float* values, unsigned count) const
{
    ApplyEach(values, count, [this](float x) { return SemiToneToFreqMapping::NormalizedToValue(x); });
}

} // namespace Vellmar::MappingTools
