#pragma once

#include <cstdint>

namespace Vellmar::engine {

// One 32-bit xorshift step (13, 17, 5); returns the new state.
inline uint32_t XorShift32(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// x * 2^-32 in single precision: 0 to 1.
inline float UnitFromBits(uint32_t x) { return static_cast<float>(x) * 0x1p-32f; }

// x * 2^-31 in single precision: 0 to 2.
inline float DoubleUnitFromBits(uint32_t x) { return static_cast<float>(x) * 0x1p-31f; }

// Low 32 bits of the steady clock in microseconds. Any thread; no allocation.
uint32_t ClockMicroseconds();

// Seed for a generator built now: the steady clock in microseconds, raised
// where needed so that no two calls in the process return the same value
// (generators built in one loop never share a seed). Any thread; lock-free.
uint32_t NextClockSeed();

}  // namespace Vellmar::engine
