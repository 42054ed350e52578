#pragma once

#include "engine/dsp/ClockSeed.h"

#include <cstdint>

namespace Vellmar::engine {

using dsp::NextClockSeed;
using dsp::XorShift32;

// x * 2^-32 in single precision: 0 to 1.
inline float UnitFromBits(uint32_t x) { return static_cast<float>(x) * 0x1p-32f; }

// x * 2^-31 in single precision: 0 to 2.
inline float DoubleUnitFromBits(uint32_t x) { return static_cast<float>(x) * 0x1p-31f; }

// Low 32 bits of the steady clock in microseconds, the platform's stand-in for the wall
// clock's 100 ns ticks divided by 10: only a varying seed matters. Any thread; no allocation.
uint32_t ClockMicroseconds();

}  // namespace Vellmar::engine
