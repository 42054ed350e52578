#pragma once

#include <emmintrin.h>

// Four-wide single-precision helpers of the curves' block forms (SSE2).
namespace Vellmar::MappingTools::Simd {

inline __m128 Select(__m128 mask, __m128 ifTrue, __m128 ifFalse)
{
    return _mm_or_ps(_mm_and_ps(mask, ifTrue), _mm_andnot_ps(mask, ifFalse));
}

// e^z by range reduction to |r| <= ln2/2 and a degree-5 polynomial; z is
// clamped to +-88.37626 (below, the result flushes to 0). NaN propagates.
inline __m128 Exp4(__m128 z)
{
    const __m128 one = _mm_set1_ps(1.f);
    // Operand order keeps a NaN z (min/max return their second operand then).
    z = _mm_min_ps(_mm_set1_ps(88.3762626647949f), z);
    z = _mm_max_ps(_mm_set1_ps(-88.3762626647949f), z);

    const __m128 fx = _mm_add_ps(_mm_mul_ps(z, _mm_set1_ps(1.44269504088896341f)), _mm_set1_ps(0.5f));
    __m128 n = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
    n = _mm_sub_ps(n, _mm_and_ps(_mm_cmpgt_ps(n, fx), one)); // floor
    n = _mm_min_ps(n, _mm_set1_ps(127.f));                   // keeps 2^n finite at the top

    z = _mm_sub_ps(z, _mm_mul_ps(n, _mm_set1_ps(0.693359375f)));
    z = _mm_sub_ps(z, _mm_mul_ps(n, _mm_set1_ps(-2.12194440e-4f)));

    const __m128 zz = _mm_mul_ps(z, z);
    __m128 y = _mm_set1_ps(1.9875691500e-4f);
    y = _mm_add_ps(_mm_mul_ps(y, z), _mm_set1_ps(1.3981999507e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, z), _mm_set1_ps(8.3334519073e-3f));
    y = _mm_add_ps(_mm_mul_ps(y, z), _mm_set1_ps(4.1665795894e-2f));
    y = _mm_add_ps(_mm_mul_ps(y, z), _mm_set1_ps(1.6666665459e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, z), _mm_set1_ps(5.0000001201e-1f));
    y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, zz), z), one);

    const __m128i exponent = _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(exponent));
}

// Natural logarithm for positive x (smaller than the least normal float is
// raised to it); the mantissa is folded at sqrt(1/2) before a degree-8 polynomial.
inline __m128 Log4(__m128 x)
{
    const __m128 one = _mm_set1_ps(1.f);
    x = _mm_max_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x00800000)));

    __m128i bits = _mm_castps_si128(x);
    const __m128i biased = _mm_srli_epi32(bits, 23);
    bits = _mm_and_si128(bits, _mm_set1_epi32(~0x7f800000));
    bits = _mm_or_si128(bits, _mm_castps_si128(_mm_set1_ps(0.5f)));
    x = _mm_castsi128_ps(bits); // mantissa in [0.5, 1)

    __m128 e = _mm_add_ps(_mm_cvtepi32_ps(_mm_sub_epi32(biased, _mm_set1_epi32(127))), one);
    const __m128 below = _mm_cmplt_ps(x, _mm_set1_ps(0.70710677f));
    e = _mm_sub_ps(e, _mm_and_ps(below, one));
    x = _mm_add_ps(_mm_sub_ps(x, one), _mm_and_ps(below, x)); // 2m - 1 below the fold, m - 1 above

    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(7.0376836292e-2f);
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.1514610310e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.1676998740e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.2420140846e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(1.4249322787e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-1.6668057665e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(2.0000714765e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(-2.4999993993e-1f));
    y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(3.3333331174e-1f));
    y = _mm_mul_ps(_mm_mul_ps(y, x), z);

    y = _mm_add_ps(y, _mm_mul_ps(e, _mm_set1_ps(-2.12194440e-4f)));
    y = _mm_sub_ps(y, _mm_mul_ps(z, _mm_set1_ps(0.5f)));
    x = _mm_add_ps(x, y);
    return _mm_add_ps(x, _mm_mul_ps(e, _mm_set1_ps(0.693359375f)));
}

// base^power as e^(power * ln base); a base of 0 gives 0, a negative or NaN base NaN.
inline __m128 Pow4(__m128 base, __m128 power)
{
    const __m128 zero = _mm_setzero_ps();
    __m128 result = Exp4(_mm_mul_ps(power, Log4(base)));
    result = _mm_andnot_ps(_mm_cmpeq_ps(base, zero), result);
    return _mm_or_ps(result, _mm_cmpnge_ps(base, zero)); // all-ones bits are a NaN
}

} // namespace Vellmar::MappingTools::Simd
