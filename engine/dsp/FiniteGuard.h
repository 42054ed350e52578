#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vellmar::dsp {

// Whether every sample of the block is a finite number. One multiply-add per
// sample (x * 0 is NaN exactly for NaN and the infinities); a null block counts
// as finite. Allocates nothing.
inline bool IsBlockFinite(const float* samples, uint32_t count)
{
    if (samples == nullptr)
        return true;
    float probe = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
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
