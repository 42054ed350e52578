#pragma once

#include <cstdint>

namespace Vellmar::dsp {

// Seed for a module's random source: the steady clock in microseconds, never 0.
// A call in the same microsecond as an earlier one (or with the clock behind it)
// takes the number after the last seed handed out, so generators built in one
// loop never share a seed. For constructors only; any thread.
uint32_t NextClockSeed();

// While one lives on a thread, NextClockSeed called on that thread hands out
// first, first + 1, ... (skipping 0) instead of clock seeds, so that an engine
// built inside it draws the same random sources every time. Scopes nest; the
// inner one counts on its own. For building engines whose renders must repeat.
class FixedSeedScope
{
public:
    explicit FixedSeedScope(uint32_t first);
    ~FixedSeedScope();
    FixedSeedScope(const FixedSeedScope&) = delete;
    FixedSeedScope& operator=(const FixedSeedScope&) = delete;

private:
    friend uint32_t NextClockSeed();
    uint32_t next;
    FixedSeedScope* outer;
};

// One 32-bit xorshift step (13, 17, 5) on state; returns the new state.
inline uint32_t XorShift32(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace Vellmar::dsp
