#pragma once

// The controller's output clipper: identity up to +8 dB (2.5118864), a
// parabola that reaches the +12 dB ceiling (3.9810717) with slope 0 at
// 5.4502573, the ceiling beyond; NaN and the infinities give 0. In place;
// any thread, no allocation.

#include <cmath>
#include <cstdint>

namespace Vellmar::WrapperLib {

inline float SoftClipSample(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    const float a = std::fabs(x);
    const float s = x >= 0.0f ? 1.0f : -1.0f;
    if (a <= 2.5118864f)
        return x;
    if (a < 5.4502573f)
        return (1.8548568f - 0.17016234f * a) * x - 1.0736517f * s;
    return 3.9810717f * s;
}

inline void SoftClip(float* samples, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        samples[i] = SoftClipSample(samples[i]);
}

}  // namespace Vellmar::WrapperLib
