#pragma once

#include <array>

namespace Vellmar::dsp {

// Oversampling factors that have a built-in FIR kernel and IIR coefficient set, ascending.
inline constexpr std::array<int, 6> ResamplerTableFactors{2, 4, 6, 8, 16, 32};

// Largest factor a resampler accepts; larger requests are limited to it.
inline constexpr int MaxResamplerFactor = 32;

}  // namespace Vellmar::dsp
