#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// 32-bit xorshift generator (x ^= x << 13; x ^= x >> 17; x ^= x << 5). A draw scaled by
// 2^-32 lies in [0, 1). Zero is the one state the recurrence never leaves, so a zero seed
// is replaced by 1. Not thread-safe; allocates nothing.
class Xorshift32
{
public:
    explicit Xorshift32(std::uint32_t seed = ClockSeed()) : state(seed != 0 ? seed : 1u) {}

    // Microseconds of the steady clock, truncated to 32 bits. Successive calls in one
    // process never return the same value (a call within the same microsecond as the one
    // before gets the next value), and never 0. Any thread.
    static std::uint32_t ClockSeed();

    std::uint32_t NextBits()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Next draw x 2^-32 in [0, 1), kept to the 24 bits a float holds so that rounding
    // never reaches 1.
    float NextUnit() { return static_cast<float>(NextBits() >> 8) * 5.9604645e-08f; }

    std::uint32_t GetState() const { return state; }

private:
    std::uint32_t state;
};

}  // namespace Vellmar::dsp
