#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vellmar::dsp {

// Whether every sample of the block is a finite number. One multiply-add per
// sample (x * 0 is NaN exactly for NaN and the infinities, else a zero, so any
// sum of them is zero exactly when all are), summed in lanes; a null block
// counts as finite. Allocates nothing.
inline bool IsBlockFinite(const float* samples, uint32_t count)
{
    if (samples == nullptr)
        return true;
    typedef float Probe __attribute__((vector_size(16)));
    Probe low{}, high{};
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Probe x, y;
        std::memcpy(&x, samples + i, sizeof x);
        std::memcpy(&y, samples + i + 4, sizeof y);
        low += x * 0.0f;
        high += y * 0.0f;
    }
    const Probe lanes = low + high;
    float probe = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < count; ++i)
        probe += samples[i] * 0.0f;
    return probe == 0.0f;
}

// Replaces every NaN or infinite sample by 0; true when the block was already finite.
inline bool SilenceNonFinite(float* samples, uint32_t count)
{
    if (IsBlockFinite(samples, count))
        return true;
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
    return false;
}

// x clamped to lo..hi with NaN giving lo: the form every float-to-index or
// float-to-count conversion goes through, so no NaN or infinity reaches an
// integer conversion (which gives INT_MIN on this processor).
inline float ClampFinite(float x, float lo, float hi)
{
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}

// trunc(x) as an index or count within lo..hi (lo <= hi); NaN gives lo. The bounds
// are compared in double, so hi may be any int32 (a float rounds 2^31 - 1 up to 2^31,
// past the integer's range).
inline int32_t ToIndex(double x, int32_t lo, int32_t hi)
{
    if (!(x > static_cast<double>(lo)))
        return lo;
    if (x >= static_cast<double>(hi))
        return hi;
    return static_cast<int32_t>(x);
}

}  // namespace Vellmar::dsp
