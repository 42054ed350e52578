/*
 * Computes sine and cosine of four floats together without branching. Each lane evaluates both
 * polynomials on the reduced argument, masks then choose which one serves as sine and which as
 * cosine, and the signs are applied last.
 */
#pragma once

#include <emmintrin.h>

namespace Vellmar::dsp::vector_sine {

// Single-precision sine and cosine of four values: octant reduction by pi / 4 in three
// parts, then the minimax polynomials of the reduced argument. Accurate to a few ulps for
// |x| up to about 8000; no allocation, no state.
inline void SinCos4(__m128 x, __m128& sine, __m128& cosine)
{
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    const __m128 inputSign = _mm_and_ps(x, signMask);
    x = _mm_andnot_ps(signMask, x);

    __m128i octant = _mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(1.27323954473516f)));
    // Rounds the octant up to an even number, so the remainder stays within about -pi/4 to pi/4.
    // For x = 1, 1.27 truncates to 1 and becomes 2, leaving 1 - 1.5708 = -0.5708.
    octant = _mm_and_si128(_mm_add_epi32(octant, _mm_set1_epi32(1)), _mm_set1_epi32(~1));
    const __m128 y = _mm_cvtepi32_ps(octant);

    // Shifting bit 2 left by 29 puts it on the float sign bit, ready for the XOR at the end.
    const __m128 sineFlip = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(octant, _mm_set1_epi32(4)), 29));
    const __m128 cosineFlip = _mm_castsi128_ps(
        _mm_slli_epi32(_mm_andnot_si128(_mm_sub_epi32(octant, _mm_set1_epi32(2)), _mm_set1_epi32(4)), 29));
    const __m128 useSinePoly =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(octant, _mm_set1_epi32(2)), _mm_setzero_si128()));

    // The first constant has few significant bits, so its product with y is exact in the stated
    // range. The smaller parts then restore digits that a single rounded pi / 4 would lose.
    x = _mm_sub_ps(x, _mm_mul_ps(y, _mm_set1_ps(0.78515625f)));
    x = _mm_sub_ps(x, _mm_mul_ps(y, _mm_set1_ps(2.4187564849853515625e-4f)));
    x = _mm_sub_ps(x, _mm_mul_ps(y, _mm_set1_ps(3.77489497744594108e-8f)));
    const __m128 z = _mm_mul_ps(x, x);

    __m128 cosPoly = _mm_set1_ps(2.443315711809948e-5f);
    cosPoly = _mm_add_ps(_mm_mul_ps(cosPoly, z), _mm_set1_ps(-1.388731625493765e-3f));
    cosPoly = _mm_add_ps(_mm_mul_ps(cosPoly, z), _mm_set1_ps(4.166664568298827e-2f));
    cosPoly = _mm_mul_ps(_mm_mul_ps(cosPoly, z), z);
    cosPoly = _mm_sub_ps(cosPoly, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
    cosPoly = _mm_add_ps(cosPoly, _mm_set1_ps(1.0f));

    __m128 sinPoly = _mm_set1_ps(-1.9515295891e-4f);
    sinPoly = _mm_add_ps(_mm_mul_ps(sinPoly, z), _mm_set1_ps(8.3321608736e-3f));
    sinPoly = _mm_add_ps(_mm_mul_ps(sinPoly, z), _mm_set1_ps(-1.6666654611e-1f));
    sinPoly = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(sinPoly, z), x), x);

    const __m128 s = _mm_or_ps(_mm_and_ps(useSinePoly, sinPoly), _mm_andnot_ps(useSinePoly, cosPoly));
    const __m128 c = _mm_or_ps(_mm_and_ps(useSinePoly, cosPoly), _mm_andnot_ps(useSinePoly, sinPoly));
    // Sine is odd and takes the input's sign; cosine is even and ignores it.
    sine = _mm_xor_ps(s, _mm_xor_ps(inputSign, sineFlip));
    cosine = _mm_xor_ps(c, cosineFlip);
}

inline __m128 Sin4(__m128 x)
{
    __m128 sine;
    __m128 cosine;
    SinCos4(x, sine, cosine);
    return sine;
}

}  // namespace Vellmar::dsp::vector_sine
