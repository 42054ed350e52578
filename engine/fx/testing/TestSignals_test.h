#pragma once

// Test input signals as functions of the sample index, for the effects' tests.

#include <cstdint>

namespace Vellmar::dsp::testsignals {

inline float Impulse(uint32_t i) { return i == 0 ? 1.0f : 0.0f; }
inline float Silence(uint32_t) { return 0.0f; }

// White noise in [-0.5, 0.5) that depends on the index alone: an xorshift of
// i * 2654435761 + offset.
inline float IndexNoise(uint32_t i, uint32_t offset)
{
    uint32_t x = i * 2654435761u + offset;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(x) * 0x1p-32f - 0.5f;
}

// Independent noise streams, numbered by salt.
inline float Noise(uint32_t i, uint32_t salt) { return IndexNoise(i, salt * 40503u + 1u); }

}  // namespace Vellmar::dsp::testsignals
