#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/tables/ResamplerFactors.h"

namespace Vellmar::dsp {

// Linear-phase low-pass kernels of the oversampling resampler, one per factor of
// ResamplerTableFactors. The kernel of factor L has 48 L + 1 symmetric taps, the largest at
// index 24 L; it is designed at the rate L x 44100 Hz (passband to 19 kHz, stopband from
// 23 kHz, about 81.5 dB down) and sums to about 0.99967, so interpolators multiply by L.
// Constant data: readable from any thread, also during static initialisation; callers copy
// the taps they keep.
class ResamplerFirKernelTable {
public:
    // The kernel of factor, or nullopt when the table has none for it.
    std::optional<std::span<const float>> Find(int factor) const noexcept;
};

inline constexpr ResamplerFirKernelTable ResamplerFirKernels{};

// One tap of 1: the kernel for a factor without an entry in ResamplerFirKernels.
inline constexpr std::array<float, 1> IdentityFirKernelTaps{1.0f};
inline constexpr std::span<const float> IdentityFirKernel{IdentityFirKernelTaps};

}  // namespace Vellmar::dsp
