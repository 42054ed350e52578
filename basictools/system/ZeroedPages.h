#pragma once

#include <cstddef>
#include <new>

#include <sys/mman.h>

namespace Vellmar {

// bytes of fresh zeroed pages of the system's, resident only once written; a
// ring or delay line that is never written costs no memory. std::bad_alloc on
// failure. Not for the audio thread (it maps memory).
inline void* AllocateZeroedPages(std::size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

// Gives back pages of AllocateZeroedPages, with the same byte count.
inline void FreeZeroedPages(void* memory, std::size_t bytes) noexcept
{
    if (memory != nullptr)
        munmap(memory, bytes);
}

} // namespace Vellmar
