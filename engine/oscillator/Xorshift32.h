#pragma once

#include "engine/dsp/ClockSeed.h"

#include <cstdint>

namespace Vellmar::dsp {

// 32-bit xorshift generator (x ^= x << 13; x ^= x >> 17; x ^= x << 5). A draw scaled by
// 2^-32 lies in [0, 1). Zero is the one state the recurrence never leaves, so a zero seed
// is replaced by 1. Not thread-safe; allocates nothing.
class Xorshift32
{
public:
    // The default seed is the engine's clock seed (never shared within a process).
    explicit Xorshift32(std::uint32_t seed = NextClockSeed()) : state(seed != 0 ? seed : 1u) {}

    std::uint32_t NextBits() { return XorShift32(state); }
    // Next draw x 2^-32 in [0, 1), kept to the 24 bits a float holds so that rounding
    // never reaches 1.
    float NextUnit() { return static_cast<float>(NextBits() >> 8) * 5.9604645e-08f; }

    std::uint32_t GetState() const { return state; }

private:
    std::uint32_t state;
};

}  // namespace Vellmar::dsp
