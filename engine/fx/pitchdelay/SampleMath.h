#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// Whole and fractional parts for delay positions and phases, without the
// library call that std::trunc and std::floor become on baseline x86-64.
// Valid for finite |x| below 2^31; any thread.

inline float TruncateFast(float x) { return static_cast<float>(static_cast<int32_t>(x)); }

// x - trunc(x): keeps the sign of x.
inline float FractionFast(float x) { return x - TruncateFast(x); }

inline float FloorFast(float x)
{
    const float t = TruncateFast(x);
    return t > x ? t - 1.0f : t;
}

}  // namespace Vellmar::dsp
