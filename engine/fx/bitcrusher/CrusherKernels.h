#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vellmar::dsp::crusher {

// Single-sample maths of the bit crusher; no allocation.

inline uint32_t Bits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline float FromBits(uint32_t bits)
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Rational log2 approximation of the compander, for x > 0.
inline float CompandLog2(float x)
{
    const float m = FromBits((Bits(x) & 0x007FFFFFu) | 0x3F000000u);  // 0.5 <= m < 1
    return static_cast<float>(Bits(x)) * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
}

// Polynomial log2 approximation of the expander, for x > 0.
inline float ExpandLog2(float x)
{
    const uint32_t bits = Bits(x);
    const auto exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const float m = FromBits((bits & 0x007FFFFFu) | 0x3F800000u);  // 1 <= m < 2
    return exponent + ((0.16404256f * m - 1.0988653f) * m + 3.148298f) * m - 2.2134752f;
}

// 2^w for 0 <= w < 128: cubic on the fraction, the integer part added to the exponent bits.
inline float Exp2(float w)
{
    const auto k = static_cast<uint32_t>(w);
    const float t = w - static_cast<float>(k);
    const float fraction = ((0.07944154f * t + 0.22741129f) * t + 0.6931472f) * t + 1.0f;
    return FromBits(Bits(fraction) + (k << 23));
}

// mu-law compression of h (-1..1) with mu > 0.
inline float Compress(float h, float mu)
{
    const float sign = h >= 0.0f ? 0.30103f : -0.30103f;
    return 3.321928f / CompandLog2(mu + 1.0f) * (CompandLog2(std::fabs(h) * mu + 1.0f) * sign);
}

// Inverse of Compress for a quantised q.
inline float Expand(float q, float mu)
{
    const float e = Exp2(std::fabs(q) * ExpandLog2(mu + 1.0f));
    return (e - 1.0f) * (q >= 0.0f ? 1.0f : -1.0f) / mu;
}

// Quantiser of a fractional bit depth b: levels at odd multiples of 1/2^b,
// a dead zone below max(2^-b, 2^-8) (2^-8 up to 8 bits).
struct Quantizer
{
    float threshold = 0.0f;
    float half = 0.0f;
    float step = 0.0f;
    float offset = 0.0f;
    float bitDepth = -1.0f;  // the depth the values were computed for

    void SetBitDepth(float b)
    {
        threshold = b > 8.0f ? std::exp2(-b) : 0.00390625f;
        const float levels = std::exp2(b);
        half = levels * 0.5f;
        offset = 1.0f / levels;
        step = 2.0f * offset;
        bitDepth = b;
    }

    float Quantize(float h) const
    {
        if (-threshold < h && h < threshold)
            return 0.0f;
        const float level = std::trunc(h * half) * step;
        return h > 0.0f ? level + offset : level - offset;
    }
};

}  // namespace Vellmar::dsp::crusher
