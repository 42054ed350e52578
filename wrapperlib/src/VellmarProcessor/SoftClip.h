#pragma once

// The controller's output clipper: identity up to +8 dB (2.5118864), a
// parabola that reaches the +12 dB ceiling (3.9810717) with slope 0 at
// 5.4502573, the ceiling beyond, the infinities included; NaN, which has no
// magnitude to clip, gives 0. In place; any thread, no allocation.

#include <cmath>
#include <cstdint>
#include <xmmintrin.h>

namespace Vellmar::WrapperLib {

// The identity's end: samples up to it in magnitude pass unchanged.
inline constexpr float kSoftClipKnee = 2.5118864f;

// True when every sample is finite and at most bound in magnitude (NaN and the
// infinities fail every comparison), four samples a step: a block of ordinary
// samples costs a fraction of a per-sample pass.
inline bool SamplesWithin(const float* samples, int32_t n, float bound)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 limit = _mm_set1_ps(bound);
    __m128 inside = _mm_cmpeq_ps(limit, limit);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        inside = _mm_and_ps(inside, _mm_cmple_ps(_mm_andnot_ps(sign, _mm_loadu_ps(samples + i)), limit));
    bool all = _mm_movemask_ps(inside) == 0xF;
    for (; i < n; ++i)
        all = all && std::fabs(samples[i]) <= bound;
    return all;
}

inline float SoftClipSample(float x)
{
    if (std::isnan(x))
        return 0.0f;
    const float a = std::fabs(x);
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    if (a <= kSoftClipKnee)
        return x;
    if (a < 5.4502573f)
        return (1.8548568f - 0.17016234f * a) * x - 1.0736517f * s;
    return 3.9810717f * s;
}

inline void SoftClip(float* samples, int32_t n)
{
    if (SamplesWithin(samples, n, kSoftClipKnee))
        return;
    for (int32_t i = 0; i < n; ++i)
        samples[i] = SoftClipSample(samples[i]);
}

}  // namespace Vellmar::WrapperLib
