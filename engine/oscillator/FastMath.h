#pragma once

#include "engine/oscillator/Lanes.h"

#include <bit>
#include <cstdint>

namespace Vellmar::dsp {

// Transcendental approximations of the wavefolder, free of library calls, for one value or
// four lanes. Accuracy is about 1e-4 relative, enough for a circuit model.

namespace fastmath_detail {

inline std::int32_t Bits(float x) { return std::bit_cast<std::int32_t>(x); }
inline Int4 Bits(Float4 x) { return std::bit_cast<Int4>(x); }
inline float FromBits(std::int32_t i) { return std::bit_cast<float>(i); }
inline Float4 FromBits(Int4 i) { return std::bit_cast<Float4>(i); }
inline float ToFloat(std::int32_t i) { return static_cast<float>(i); }
inline Float4 ToFloat(Int4 i) { return __builtin_convertvector(i, Float4); }
inline std::int32_t Truncate(float x) { return static_cast<std::int32_t>(x); }
inline Int4 Truncate(Float4 x) { return __builtin_convertvector(x, Int4); }
inline std::int32_t MaskToOne(bool mask) { return mask ? 1 : 0; }
inline Int4 MaskToOne(Int4 mask) { return -mask; }

}  // namespace fastmath_detail

// Natural logarithm for a > 0, from the bit pattern I of a and its mantissa m in [0.5, 1):
// ln 2 x (I 2^-23 - 124.22552 - 1.4980303 m - 1.72588 / (0.35208872 + m)).
template <typename T>
inline T FastLog(T a)
{
    using namespace fastmath_detail;
    const auto bits = Bits(a);
    const T mantissa = FromBits((bits & 0x007FFFFF) | 0x3F000000);
    const T log2 = ToFloat(bits) * 1.1920929e-7f - 124.22552f - 1.4980303f * mantissa - 1.72588f / (0.35208872f + mantissa);
    return 0.693147182f * log2;
}

// 2^t: t limited below to -126; 2^i built in the exponent field, the fraction by a cubic.
template <typename T>
inline T FastExp2(T t)
{
    using namespace fastmath_detail;
    const T g = Max(t, T{} - 126.0f);
    const auto i = Truncate(g) - MaskToOne(t < 0.0f);
    const T f = g - ToFloat(i);
    const T power = FromBits((i + 127) << 23);
    return (((0.07944154f * f + 0.22741129f) * f + 0.69314718f) * f + 1.0f) * power;
}

// Wright omega: the solution w of w + ln w = a, from a piecewise start value and one
// Newton step.
template <typename T>
inline T WrightOmega(T a)
{
    const T cubic = ((-0.001314293f * a + 0.047759313f) * a + 0.36319527f) * a + 0.63131833f;
    const T large = a - FastLog(Max(a, T{} + 1.0f));
    T start = a < 8.0f ? cubic : large;
    start = a < -3.3414595f ? T{} : start;
    return start - (start - FastExp2((a - start) * 1.442695f)) / (start + 1.0f);
}

}  // namespace Vellmar::dsp
