#pragma once

// Block length and level conversions shared by the multiband compressor's tests.

#include <cmath>
#include <cstdint>

namespace Vellmar::dsp::testing {

inline constexpr uint32_t kBlock = 16;

// Level of a sample in dB, and the gain of a level in dB.
inline float Db(float x) { return 20.0f * std::log10(std::fabs(x)); }
inline float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace Vellmar::dsp::testing
