/*
 * Routes the replaced global operator new forms through one helper, which counts while the calling
 * thread's flag is set. An AllocationCounter zeroes that thread's tally and sets the flag; its
 * destructor clears the flag. Direct malloc calls go uncounted.
 */
#include "engine/framework/AllocationCounter_test.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (counting)
        ++allocations;
    // aligned_alloc is given a multiple of the alignment: 40 bytes at alignment 32 become 64.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    // Zero sizes still request memory, as operator new must not return null.
    void* pointer = alignment <= alignof(std::max_align_t) ? std::malloc(size == 0 ? 1 : size)
                                                          : std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (pointer == nullptr)
        throw std::bad_alloc();
    return pointer;
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<std::size_t>(alignment)); }
// free takes memory from malloc and aligned_alloc alike, so no delete form needs the alignment.
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { std::free(pointer); }

namespace Vellmar::dsp::testing {

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

std::uint64_t AllocationCounter::Count() const { return allocations; }

}  // namespace Vellmar::dsp::testing
