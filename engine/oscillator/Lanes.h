#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

namespace Vellmar::dsp {

// Four single-precision lanes (one SSE register) as a compiler vector type, so that the
// same template code serves one sample (float, bool masks) and four (Float4, Int4 masks).
// Comparisons of Float4 give Int4 masks (-1 true, 0 false); `mask ? a : b` selects lane-wise.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* source)
{
    Float4 value;
    std::memcpy(&value, source, sizeof(value));
    return value;
}

inline void Store4(float* destination, Float4 value) { std::memcpy(destination, &value, sizeof(value)); }

inline Float4 Broadcast4(float value) { return Float4{value, value, value, value}; }

// Writes value to count floats, eight at a time (what std::fill_n writes).
inline void FillLanes(float* destination, std::uint32_t count, float value)
{
    const Float4 lanes = Broadcast4(value);
    std::uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Store4(destination + i, lanes);
        Store4(destination + i + 4, lanes);
    }
    for (; i + 4 <= count; i += 4)
        Store4(destination + i, lanes);
    for (; i < count; ++i)
        destination[i] = value;
}

// True when any lane of a comparison mask is set.
inline bool AnyLane(Int4 mask) { return _mm_movemask_ps(std::bit_cast<__m128>(mask)) != 0; }

// Lane-wise and scalar helpers with one spelling for both forms.
inline float Abs(float x) { return x < 0.0f ? -x : x; }
inline Float4 Abs(Float4 x) { return x < 0.0f ? -x : x; }
inline float Min(float a, float b) { return b < a ? b : a; }
inline Float4 Min(Float4 a, Float4 b) { return b < a ? b : a; }
inline float Max(float a, float b) { return a < b ? b : a; }
inline Float4 Max(Float4 a, Float4 b) { return a < b ? b : a; }
inline float Clamp(float x, float low, float high) { return Min(Max(x, low), high); }
inline Float4 Clamp(Float4 x, Float4 low, Float4 high) { return Min(Max(x, low), high); }

// x - trunc(x): the fractional part for the non-negative phases that occur here.
// Magnitudes of 2^23 and above are whole numbers and give 0.
inline float Fraction(float x)
{
    if (!(Abs(x) < 8388608.0f))
        return 0.0f;
    return x - static_cast<float>(static_cast<std::int32_t>(x));
}
inline Float4 Fraction(Float4 x)
{
    const Int4 small = Abs(x) < 8388608.0f;
    const Float4 whole = __builtin_convertvector(__builtin_convertvector(x, Int4), Float4);
    return small ? x - whole : Float4{};
}

// x - floor(x) lane-wise, in [0, 1) for every finite x (0 for magnitudes of 2^23 and
// above, which are whole numbers; a fraction that rounds up to 1 becomes the largest float
// below 1).
inline Float4 WrapPhase4(Float4 x)
{
    const Int4 small = Abs(x) < 8388608.0f;
    const Float4 whole = __builtin_convertvector(__builtin_convertvector(x, Int4), Float4);
    Float4 fraction = x - whole;
    fraction = fraction < 0.0f ? fraction + 1.0f : fraction;
    fraction = Min(fraction, Broadcast4(0x1.fffffep-1f));
    return small ? fraction : Float4{};
}

// WrapPhase4 of x from 0 (or -0) up to below 2, where it equals x or x - 1 (exactly), in a
// shorter chain of steps.
inline Float4 WrapPhaseBelowTwo4(Float4 x) { return x >= 1.0f ? x - 1.0f : x; }

// True when every lane of x is from 0 (or -0) up to below 1.
inline bool AllPhasesBelowOne(Float4 x) { return !AnyLane(!(x >= 0.0f && x < 1.0f)); }

}  // namespace Vellmar::dsp
