#pragma once

// Eight-lane (256-bit) counterparts of the LaneMath.h helpers, giving the same result in
// every lane as the four-lane ones. For functions built for x86-64-v3 only: every helper
// carries that target, so it inlines into them and nowhere else.

#include "engine/filter/LaneMath.h"

#include <immintrin.h>

#include <cstdint>

#define KESTROLYN_WIDE_INLINE [[gnu::target("arch=x86-64-v3"), gnu::always_inline]] inline

namespace Vellmar::dsp {

using Wide = __m256;

// Lanes 0 to 3 from low, 4 to 7 from high.
KESTROLYN_WIDE_INLINE Wide Join(Lanes low, Lanes high) { return _mm256_set_m128(high, low); }
KESTROLYN_WIDE_INLINE __m256d Join(__m128d low, __m128d high) { return _mm256_set_m128d(high, low); }
KESTROLYN_WIDE_INLINE Lanes LowHalf(Wide a) { return _mm256_castps256_ps128(a); }
KESTROLYN_WIDE_INLINE Lanes HighHalf(Wide a) { return _mm256_extractf128_ps(a, 1); }
KESTROLYN_WIDE_INLINE __m128d LowHalf(__m256d a) { return _mm256_castpd256_pd128(a); }
KESTROLYN_WIDE_INLINE __m128d HighHalf(__m256d a) { return _mm256_extractf128_pd(a, 1); }

KESTROLYN_WIDE_INLINE Lanes Half(int h, Wide a) { return h == 0 ? LowHalf(a) : HighHalf(a); }

KESTROLYN_WIDE_INLINE Wide Splat(float value) { return _mm256_set1_ps(value); }
KESTROLYN_WIDE_INLINE Wide WideMax(Wide a, Wide b) { return _mm256_max_ps(a, b); }
KESTROLYN_WIDE_INLINE Wide WideMin(Wide a, Wide b) { return _mm256_min_ps(a, b); }
KESTROLYN_WIDE_INLINE Wide WideAbs(Wide a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
// mask ? a : b, mask lanes all ones or all zeros.
KESTROLYN_WIDE_INLINE Wide WideSelect(Wide mask, Wide a, Wide b) { return _mm256_blendv_ps(b, a, mask); }

// FastPow2 and FastLog of LaneMath.h, eight lanes.
KESTROLYN_WIDE_INLINE Wide WidePow2(Wide x)
{
    const Wide clamped = _mm256_max_ps(x, _mm256_set1_ps(-126.0f));
    const __m256i truncated = _mm256_cvttps_epi32(clamped);
    const __m256i negative = _mm256_castps_si256(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ));
    const __m256i n = _mm256_add_epi32(truncated, negative);
    const Wide f = clamped - _mm256_cvtepi32_ps(n);
    const Wide poly = ((0.07944154f * f + 0.22741129f) * f + 0.6931472f) * f + 1.0f;
    const __m256i exponent = _mm256_slli_epi32(_mm256_add_epi32(n, _mm256_set1_epi32(127)), 23);
    return poly * _mm256_castsi256_ps(exponent);
}

KESTROLYN_WIDE_INLINE Wide WideLog(Wide y)
{
    const __m256i bits = _mm256_castps_si256(y);
    const Wide m = _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(static_cast<int32_t>(0x807FFFFFu))),
                                                       _mm256_set1_epi32(0x3F000000)));
    const Wide log2 = _mm256_cvtepi32_ps(bits) * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
    return 0.6931472f * log2;
}

// Rows in, columns out: row l of each half becomes lane l of the four results.
KESTROLYN_WIDE_INLINE void Transpose(const Wide rows[4], Wide columns[4])
{
    const Wide t0 = _mm256_unpacklo_ps(rows[0], rows[1]);
    const Wide t1 = _mm256_unpacklo_ps(rows[2], rows[3]);
    const Wide t2 = _mm256_unpackhi_ps(rows[0], rows[1]);
    const Wide t3 = _mm256_unpackhi_ps(rows[2], rows[3]);
    columns[0] = _mm256_shuffle_ps(t0, t1, 0x44);
    columns[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
    columns[2] = _mm256_shuffle_ps(t2, t3, 0x44);
    columns[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

}  // namespace Vellmar::dsp

// The eight-lane forms of the width-specific helpers of CircuitStep.h.
namespace Vellmar::dsp::circuit {

KESTROLYN_WIDE_INLINE Wide Pow2(Wide x) { return WidePow2(x); }
KESTROLYN_WIDE_INLINE Wide Log(Wide x) { return WideLog(x); }
KESTROLYN_WIDE_INLINE Wide Abs(Wide x) { return WideAbs(x); }
KESTROLYN_WIDE_INLINE Wide Select(Wide mask, Wide a, Wide b) { return WideSelect(mask, a, b); }
KESTROLYN_WIDE_INLINE Wide GreaterThan(Wide a, float b) { return _mm256_cmp_ps(a, Splat(b), _CMP_GT_OQ); }
KESTROLYN_WIDE_INLINE bool AnyLane(Wide a, Wide b, Wide c, Wide d)
{
    return !_mm256_testz_ps(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d)), _mm256_set1_ps(-0.0f));
}
KESTROLYN_WIDE_INLINE Wide ZeroLike(Wide) { return _mm256_setzero_ps(); }

}  // namespace Vellmar::dsp::circuit
