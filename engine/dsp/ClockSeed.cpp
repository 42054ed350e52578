/*
 * Draws nonzero seeds from the innermost FixedSeedScope on the calling thread, or else from the
 * clock and an atomic shared by all threads. Scopes chain through outer, so they must end in
 * reverse order of construction.
 */
#include "engine/dsp/ClockSeed.h"

#include <atomic>
#include <chrono>

namespace Vellmar::dsp {

namespace {

std::atomic<uint32_t> lastSeed{0};
thread_local FixedSeedScope* fixedScope = nullptr;

}  // namespace

FixedSeedScope::FixedSeedScope(uint32_t first) : next(first), outer(fixedScope)
{
    fixedScope = this;
}

FixedSeedScope::~FixedSeedScope()
{
    fixedScope = outer;
}

uint32_t NextClockSeed()
{
    if (FixedSeedScope* scope = fixedScope) {
        if (scope->next == 0)
            scope->next = 1;
        return scope->next++;
    }
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    const uint32_t clock = static_cast<uint32_t>(micros);
    uint32_t last = lastSeed.load(std::memory_order_relaxed);
    uint32_t seed = 0;
    // A failed exchange reloads last, so the seed is worked out afresh: with clock and last both
    // 100 it becomes 101.
    do {
        // Ahead of the last seed (modulo 2^32): the clock; else the next number.
        seed = static_cast<int32_t>(clock - last) > 0 ? clock : last + 1;
        if (seed == 0)
            seed = 1;
    } while (!lastSeed.compare_exchange_weak(last, seed, std::memory_order_relaxed));
    return seed;
}

}  // namespace Vellmar::dsp
