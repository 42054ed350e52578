/*
 * Hands out clock seeds: the steady clock's microseconds, or one past the previous seed when the
 * clock is not ahead of it, with that previous seed shared by all threads.
 */
#include "engine/oscillator/Xorshift32.h"

#include <atomic>
#include <chrono>

namespace Vellmar::dsp {

std::uint32_t Xorshift32::ClockSeed()
{
    static std::atomic<std::uint32_t> previous{0};
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::uint32_t seed = static_cast<std::uint32_t>(micros.count());
    std::uint32_t last = previous.load(std::memory_order_relaxed);
    for (;;) {
        // Wrap-safe "not after the previous seed".
        std::uint32_t candidate = static_cast<std::int32_t>(seed - last) <= 0 ? last + 1u : seed;
        if (candidate == 0)
            candidate = 1;
        if (previous.compare_exchange_weak(last, candidate, std::memory_order_relaxed))
            return candidate;
        // A failed exchange has refreshed last, so the candidate is tested against it again.
        seed = candidate;
    }
}

}  // namespace Vellmar::dsp
