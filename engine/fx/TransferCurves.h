#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Vellmar::dsp {

// Transfer-curve helpers of the effects: pure single-precision functions, no state, no
// failure, safe on any thread.

// Linear interpolation in a table sampled at the whole positions 0 .. N - 1: a position at
// or below 0 (or NaN) gives the first entry, one at or past N - 1 the last.
template <std::size_t N>
inline float InterpolateTable(const std::array<float, N>& table, float x)
{
    static_assert(N >= 2);
    if (!(x > 0.0f))
        return table.front();
    if (x >= static_cast<float>(N - 1))
        return table.back();
    const auto i = static_cast<int32_t>(x);
    const float fraction = x - static_cast<float>(i);
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * fraction;
}

// One segment from (x0, y0) to (x1, y1) with an exponential bend of curvature k: k < 0
// rises quickly from (x0, y0) and flattens towards (x1, y1); k > 0 is the same shape
// mirrored. Positions outside [x0, x1] give the end values; x0 == x1 (or either NaN) gives
// the mean of y0 and y1. A result without a value (k == 0, a NaN position) gives the
// segment's end: y1, or y0 for a mirrored segment (k > 0).
inline float ExpCurveSegment(float x0, float y0, float x1, float y1, float x, float k)
{
    if (x1 == x0 || std::isnan(x0) || std::isnan(x1))
        return (y0 + y1) * 0.5f;
    float start = y0;
    float end = y1;
    float position = x;
    if (k > 0.0f) {
        k = -k;
        start = y1;
        end = y0;
        position = x1 - x + x0;
    }
    const float t = (position - x0) / (x1 - x0);
    float y = start + (end - start) * std::expm1(k * t) / std::expm1(k);
    if (std::isnan(y))
        y = end;
    return std::clamp(y, std::min(start, end), std::max(start, end));
}

// Odd saturation close to tanh, in three pieces that meet tanh at 1 and 2 and approach 1
// from below for large inputs.
inline float SaturateTanh(float x)
{
    const float a = std::fabs(x);
    float y;
    if (a <= 1.0f)
        y = a - a * a * (0.10321397f * a + 0.13519187f);
    else if (a <= 2.0f)
        y = ((0.08575832f * a - 0.5605742f) * a + 1.2838478f) * a - 0.04743774f;
    else
        y = (a - 1.5091578f) / (a - 1.4908422f);
    return std::copysign(y, x);
}

}  // namespace Vellmar::dsp
