#pragma once

#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Vellmar::dsp {

// Rational approximations of the dB conversions used per sample by the band
// compressor; no log10 or pow. Allocation-free.

// About 2^p; p below -126 (and NaN) counts as -126, above 127 as 127 (the largest
// exponent whose bit pattern stays a finite float).
inline float RationalPow2(float p)
{
    const float offset = p < 0.0f ? 1.0f : 0.0f;
    const float q = ClampFinite(p, -126.0f, 127.0f);
    const float z = q - std::trunc(q) + offset;
    const float bits = 8388608.0f * (q + 121.27406f + 27.728024f / (4.8425255f - z) - 1.4901291f * z);
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

// About 10^(dB / 20), within 0.1 %; 0 dB gives 1 + 8e-6. Valid down to about -758 dB
// (smaller values give the smallest normal float) and up to about 700 dB.
inline float FastDbToGain(float db) { return RationalPow2(db * 0.1660964f); }

// Block form: p is computed as dB x 0.05 x 3.321928. destination may be source.
inline void FastDbToGainBlock(float* destination, const float* source, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        destination[n] = RationalPow2(source[n] * 0.05f * 3.321928f);
}

// About log2(x) for a positive normal x.
inline float FastLog2(float x)
{
    const uint32_t i = std::bit_cast<uint32_t>(x);
    const float m = std::bit_cast<float>((i & 0x007FFFFFu) | 0x3F000000u);  // 0.5 <= m < 1
    return static_cast<float>(i) * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (0.35208872f + m);
}

// About 20 log10(x) for a positive normal x.
inline float FastGainToDb(float x) { return FastLog2(x) * 0.30103f * 20.0f; }

}  // namespace Vellmar::dsp
