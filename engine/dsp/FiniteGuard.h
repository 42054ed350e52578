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

// trunc(x) as an index within lo..hi; NaN gives lo.
inline int32_t ToIndex(float x, int32_t lo, int32_t hi)
{
    return static_cast<int32_t>(ClampFinite(x, static_cast<float>(lo), static_cast<float>(hi)));
}

}  // namespace Vellmar::dsp
