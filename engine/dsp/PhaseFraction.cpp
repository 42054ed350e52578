/*
 * Wraps phases into [0, 1), one value at a time in scalar form and four at a time with SSE2. The
 * block function multiplies phases and increments by the same factor lanes, adds the offset to the
 * phases alone and wraps them through the lane form. Both forms have to agree on signed zeros,
 * huge values and rounding up to 1, so a change to one needs its counterpart in the other.
 */
#include "engine/dsp/PhaseFraction.h"

#include "engine/tables/TempoSyncTables.h"

#include <bit>
#include <emmintrin.h>

namespace Vellmar::dsp {

float PhaseFraction(float x)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const int exponent = static_cast<int>((bits >> 23) & 0xffu) - 127;
    if (exponent >= 23)
        return 0.0f;
    // Below 1 in magnitude the whole part is a signed zero.
    const std::uint32_t wholeMask = exponent < 0 ? 0x80000000u : ~((1u << (23 - exponent)) - 1u);
    // For -1.25 the masked whole part is -1, which leaves -0.25, and the branch below lifts it to
    // 0.75. For -0 the subtraction is -0 - (-0) = +0, so the sign does not survive.
    float fraction = x - std::bit_cast<float>(bits & wholeMask);
    if (fraction < 0.0f) {
        fraction += 1.0f;
        if (fraction >= 1.0f)
            fraction = PhaseCeiling;
    }
    return fraction;
}

namespace {

// Lane-wise PhaseFraction: truncation through integers is exact below 2^23, where every
// larger magnitude (and NaN) yields 0.
inline __m128 FractionLanes(__m128 x)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 isFractional = _mm_cmplt_ps(_mm_and_ps(x, absMask), _mm_set1_ps(8388608.0f));
    // NaN and values outside the int range convert to an unrelated integer; the isFractional mask
    // clears those lanes in the next step.
    const __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
    __m128 fraction = _mm_and_ps(_mm_sub_ps(x, whole), isFractional);
    const __m128 negative = _mm_cmplt_ps(fraction, _mm_setzero_ps());
    // Lanes that are not negative get +0 added, which also turns a -0 lane into +0.
    fraction = _mm_add_ps(fraction, _mm_and_ps(negative, _mm_set1_ps(1.0f)));
    return _mm_min_ps(fraction, _mm_set1_ps(PhaseCeiling));
}

inline void ScaleGroup(const __m128& factor, const __m128& offset, const float* phaseIn, const float* incrementIn,
                       float* phaseOut, float* incrementOut)
{
    // Both loads come before either store, which lets the output arrays be the input arrays.
    const __m128 phase = _mm_loadu_ps(phaseIn);
    const __m128 increment = _mm_loadu_ps(incrementIn);
    _mm_storeu_ps(phaseOut, FractionLanes(_mm_add_ps(_mm_mul_ps(phase, factor), offset)));
    _mm_storeu_ps(incrementOut, _mm_mul_ps(increment, factor));
}

}  // namespace

void ScalePhaseBlock(std::uint32_t groupCount, const __m128& factor, const __m128& offset, const float* phaseIn,
                     const float* incrementIn, float* phaseOut, float* incrementOut)
{
    std::uint32_t group = 0;
    for (; group + 4 <= groupCount; group += 4) {
        for (std::uint32_t unrolled = 0; unrolled < 4; ++unrolled) {
            const std::uint32_t at = (group + unrolled) * 4;
            ScaleGroup(factor, offset, phaseIn + at, incrementIn + at, phaseOut + at, incrementOut + at);
        }
    }
    for (; group < groupCount; ++group) {
        const std::uint32_t at = group * 4;
        ScaleGroup(factor, offset, phaseIn + at, incrementIn + at, phaseOut + at, incrementOut + at);
    }
}

}  // namespace Vellmar::dsp
