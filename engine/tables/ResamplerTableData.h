#pragma once

// Generated filter data behind ResamplerFirKernels and ResamplerIirSets; read it through those.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Vellmar::dsp::resampler_data {

inline constexpr std::size_t kTableSize = 6;
inline constexpr std::size_t kIirSections = 8;

struct FirKernelData {
    int factor;
    std::span<const float> taps;
};

struct IirSetData {
    int factor;
    float gain;
    std::array<float, kIirSections> b1;
    std::array<float, 2 * kIirSections> a;  // a1, a2 per section
    std::int32_t latency;
};

// Ascending by factor; constant-initialised.
extern const std::array<FirKernelData, kTableSize> kFirKernels;
extern const std::array<IirSetData, kTableSize> kIirSets;

}  // namespace Vellmar::dsp::resampler_data
