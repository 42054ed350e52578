#pragma once

#include <cstdint>

#include <x86intrin.h>

namespace Vellmar {

// The processor's time-stamp counter, in ticks; no lock, no allocation.
inline uint64_t ReadTimeStampCounter()
{
    return __rdtsc();
}

} // namespace Vellmar
