#pragma once

// Four-lane single-precision helpers of the voice filter: one voice per lane of an SSE
// register. GCC vector arithmetic works on __m128 directly (+ - * /, a scalar operand is
// broadcast); the helpers below add what the operators lack. Nothing here allocates.

#include "engine/dsp/DenormalGuard.h"
#include <immintrin.h>

#include <cstdint>

namespace Vellmar::dsp {

using Lanes = __m128;

inline Lanes Broadcast(float value) { return _mm_set1_ps(value); }
inline Lanes LaneMax(Lanes a, Lanes b) { return _mm_max_ps(a, b); }
inline Lanes LaneMin(Lanes a, Lanes b) { return _mm_min_ps(a, b); }
inline Lanes LaneAbs(Lanes a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
// mask ? a : b, mask lanes all ones or all zeros.
inline Lanes LaneSelect(Lanes mask, Lanes a, Lanes b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
inline float LaneGet(Lanes a, int lane)
{
    alignas(16) float values[4];
    _mm_store_ps(values, a);
    return values[lane];
}
inline void LaneSet(Lanes& a, int lane, float value)
{
    alignas(16) float values[4];
    _mm_store_ps(values, a);
    values[lane] = value;
    a = _mm_load_ps(values);
}
// Bit l set when lane l is NaN or infinite.
inline int NonFiniteLanes(Lanes a)
{
    const Lanes difference = a - a;  // 0 for finite values, NaN otherwise
    return _mm_movemask_ps(_mm_cmpunord_ps(difference, difference));
}

// 2^x with a cubic on the fraction: x' = max(x, -126), n = trunc(x') (one less for x < 0),
// f = x' - n in [0, 1], 2^n written into the exponent field. No upper clamp: callers keep
// x below 128.
inline Lanes FastPow2(Lanes x)
{
    const Lanes clamped = _mm_max_ps(x, _mm_set1_ps(-126.0f));
    const __m128i truncated = _mm_cvttps_epi32(clamped);
    const __m128i negative = _mm_castps_si128(_mm_cmplt_ps(x, _mm_setzero_ps()));  // all ones = -1
    const __m128i n = _mm_add_epi32(truncated, negative);
    const Lanes f = clamped - _mm_cvtepi32_ps(n);
    const Lanes poly = ((0.07944154f * f + 0.22741129f) * f + 0.6931472f) * f + 1.0f;
    const __m128i exponent = _mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23);
    return poly * _mm_castsi128_ps(exponent);
}

// e^x through FastPow2.
inline Lanes FastExp(Lanes x) { return FastPow2(x * 1.442695f); }

// ln y for y > 0 from the float's bit pattern: log2 y = B 2^-23 - 124.22552 - 1.4980303 m
// - 1.72588 / (0.35208872 + m), m the mantissa with the exponent of 0.5.
inline Lanes FastLog(Lanes y)
{
    const __m128i bits = _mm_castps_si128(y);
    const Lanes m = _mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(static_cast<int32_t>(0x807FFFFFu))), _mm_set1_epi32(0x3F000000)));
    const Lanes log2 = _mm_cvtepi32_ps(bits) * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
    return 0.6931472f * log2;
}

// Row-major 4 x 4 matrix of lane vectors: entry [r][c] is element 4 r + c.
struct LaneMatrix4
{
    Lanes m[16];
};

// Inverse of each lane's matrix by cofactors: adjugate times 1 / determinant, the
// determinant expanded along column 0. No pivoting, no test for a zero determinant.
inline LaneMatrix4 InvertMatrix4(const LaneMatrix4& a)
{
    const Lanes* m = a.m;
    // 2 x 2 minors of rows 0 and 1 (s) and of rows 2 and 3 (c).
    const Lanes s0 = m[0] * m[5] - m[4] * m[1];
    const Lanes s1 = m[0] * m[6] - m[4] * m[2];
    const Lanes s2 = m[0] * m[7] - m[4] * m[3];
    const Lanes s3 = m[1] * m[6] - m[5] * m[2];
    const Lanes s4 = m[1] * m[7] - m[5] * m[3];
    const Lanes s5 = m[2] * m[7] - m[6] * m[3];
    const Lanes c0 = m[8] * m[13] - m[12] * m[9];
    const Lanes c1 = m[8] * m[14] - m[12] * m[10];
    const Lanes c2 = m[8] * m[15] - m[12] * m[11];
    const Lanes c3 = m[9] * m[14] - m[13] * m[10];
    const Lanes c4 = m[9] * m[15] - m[13] * m[11];
    const Lanes c5 = m[10] * m[15] - m[14] * m[11];

    LaneMatrix4 adj;
    Lanes* r = adj.m;
    r[0] = m[5] * c5 - m[6] * c4 + m[7] * c3;
    r[1] = m[2] * c4 - m[1] * c5 - m[3] * c3;
    r[2] = m[13] * s5 - m[14] * s4 + m[15] * s3;
    r[3] = m[10] * s4 - m[9] * s5 - m[11] * s3;
    r[4] = m[6] * c2 - m[4] * c5 - m[7] * c1;
    r[5] = m[0] * c5 - m[2] * c2 + m[3] * c1;
    r[6] = m[14] * s2 - m[12] * s5 - m[15] * s1;
    r[7] = m[8] * s5 - m[10] * s2 + m[11] * s1;
    r[8] = m[4] * c4 - m[5] * c2 + m[7] * c0;
    r[9] = m[1] * c2 - m[0] * c4 - m[3] * c0;
    r[10] = m[12] * s4 - m[13] * s2 + m[15] * s0;
    r[11] = m[9] * s2 - m[8] * s4 - m[11] * s0;
    r[12] = m[5] * c1 - m[4] * c3 - m[6] * c0;
    r[13] = m[0] * c3 - m[1] * c1 + m[2] * c0;
    r[14] = m[13] * s1 - m[12] * s3 - m[14] * s0;
    r[15] = m[8] * s3 - m[9] * s1 + m[10] * s0;

    const Lanes determinant = m[0] * r[0] + m[4] * r[1] + m[8] * r[2] + m[12] * r[3];
    const Lanes scale = 1.0f / determinant;
    for (Lanes& entry : adj.m)
        entry = entry * scale;
    return adj;
}

// Four-point blend of table values a, b, c, d at fraction f: b at f = 0, c at f = 1. For
// float and for Lanes.
template <typename T>
inline T BlendFourPoints(T a, T b, T c, T d, T f)
{
    return (((((d - a) * 2.5f - (c - b) * 7.5f + ((c - b) * 3.0f + a - d) * f) * f + ((c - b) * 4.5f - (d - a) * 1.5f)) * f +
             ((c + a) * 0.5f - b)) *
                f +
            (c - a) * 0.5f) *
               f +
           b;
}

// Four-point interpolation over table y: t = (x - x0) k, i = trunc(t), f = t - i; the
// result runs from y[i + 1] at f = 0 to y[i + 2] at f = 1. The caller keeps i + 3 within
// the table.
inline float InterpolateTable(const float* y, float x0, float k, float x)
{
    const float t = (x - x0) * k;
    const int i = static_cast<int>(t);
    return BlendFourPoints(y[i], y[i + 1], y[i + 2], y[i + 3], t - static_cast<float>(i));
}


}  // namespace Vellmar::dsp
