#include "engine/arp/ArpRandom.h"

#include <atomic>
#include <chrono>

namespace Vellmar::engine {
namespace {

uint64_t SteadyMicroseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

std::atomic<uint64_t> lastSeed{0};

}  // namespace

uint32_t ClockMicroseconds() { return static_cast<uint32_t>(SteadyMicroseconds()); }

uint32_t NextClockSeed()
{
    const uint64_t now = SteadyMicroseconds();
    uint64_t previous = lastSeed.load(std::memory_order_relaxed);
    uint64_t seed = 0;
    do
        seed = now > previous ? now : previous + 1;
    while (!lastSeed.compare_exchange_weak(previous, seed, std::memory_order_relaxed));
    return static_cast<uint32_t>(seed);
}

}  // namespace Vellmar::engine
