/*
 * Supplies a varying seed from the steady clock; in 32 bits the microseconds wrap about every 71.6
 * minutes.
 */
#include "engine/arp/ArpRandom.h"

#include <chrono>

namespace Vellmar::engine {
uint32_t ClockMicroseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace Vellmar::engine
