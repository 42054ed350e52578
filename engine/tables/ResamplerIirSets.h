#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/tables/ResamplerFactors.h"

namespace Vellmar::dsp {

// Coefficients of a cascade of second-order sections run in stored order, section k being
// (1 + b1[k] z^-1 + z^-2) / (1 + a[2k] z^-1 + a[2k+1] z^-2), with gain applied once to the
// signal entering the cascade.
struct IirCoefficientSet {
    IirCoefficientSet() = default;
    // Copies both sequences; no validation. Allocates.
    IirCoefficientSet(float gainIn, std::span<const float> b1In, std::span<const float> aIn,
                      std::int32_t latencyIn, std::uint32_t sectionsIn);

    float gain = 0.0f;
    std::vector<float> b1;          // one per section
    std::vector<float> a;           // a1, a2 per section, interleaved
    std::int32_t latency = 0;       // base-rate samples a resampler reports
    std::uint32_t sections = 0;     // b1.size(), a.size() / 2
};

// Recursive resampler sets, one per factor of ResamplerTableFactors, each of 8 sections: an
// order-16 inverse-Chebyshev low-pass, 100 dB down from 5/9 of the base rate, unit gain at 0 Hz.
// Built during static initialisation (or on first use, if that comes earlier) and never
// written afterwards: readable from any thread without locking; callers copy what they keep.
class ResamplerIirSetTable {
public:
    // The set of factor, or nullptr when the table has none for it.
    const IirCoefficientSet* Find(int factor) const;
};

inline constexpr ResamplerIirSetTable ResamplerIirSets{};

// Gain 0, one all-zero section, latency 0: the set for a factor without an entry in
// ResamplerIirSets (a resampler built from it outputs silence).
const IirCoefficientSet& NullIirSet();

}  // namespace Vellmar::dsp
