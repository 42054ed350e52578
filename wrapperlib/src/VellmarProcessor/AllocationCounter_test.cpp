/*
 * Replaces the program's heap functions with versions that pass through CountHeapCall before they
 * reach the underlying allocator. The operators go through Allocate and Free, which use
 * RawAllocate and RawFree instead of malloc and free, so one new counts once and not again in the
 * replaced malloc.
 */
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"

#include <cstdlib>
#include <new>

namespace testsupport {
std::atomic<bool> AllocationCounter::armed{false};
std::atomic<uint64_t> AllocationCounter::count{0};
std::atomic<bool> AllocationCounter::threadScoped{false};
}  // namespace testsupport

namespace {
// False in a new thread, so a thread scope counts nothing there until MarkCountedThread(true) runs
// on it.
thread_local bool countedThread = false;
}  // namespace

namespace testsupport {
void AllocationCounter::MarkCountedThread(bool counted)
{
    countedThread = counted;
}
}  // namespace testsupport

// The C heap is counted too (engines and libraries call it directly), except
// under a sanitizer, which replaces it itself and must see every block.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define KESTROLYN_COUNT_C_HEAP 1
// The C library's own entry points, which the replacements below call.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}
#endif

namespace {
void CountHeapCall()
{
    using testsupport::AllocationCounter;
    // Relaxed order is enough for a tally: no other data is published through these atomics.
    if (AllocationCounter::armed.load(std::memory_order_relaxed) &&
        (!AllocationCounter::threadScoped.load(std::memory_order_relaxed) || countedThread))
        AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
}

#if defined(KESTROLYN_COUNT_C_HEAP)
void* RawAllocate(std::size_t size) { return __libc_malloc(size); }
void RawFree(void* block) { __libc_free(block); }
#else
void* RawAllocate(std::size_t size) { return std::malloc(size); }
void RawFree(void* block) { std::free(block); }
#endif

void* Allocate(std::size_t size)
{
    CountHeapCall();
    // malloc(0) may return null, which would turn a valid zero-size new into bad_alloc.
    if (void* p = RawAllocate(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void Free(void* block)
{
    // Releasing null does no heap work, so it is not counted.
    if (block == nullptr)
        return;
    CountHeapCall();
    RawFree(block);
}
}  // namespace

#if defined(KESTROLYN_COUNT_C_HEAP)
extern "C" {
void* malloc(std::size_t size)
{
    CountHeapCall();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    CountHeapCall();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size)
{
    // Counts one call, whether the block grows in place, moves or is freed.
    CountHeapCall();
    return __libc_realloc(block, size);
}
void free(void* block) { Free(block); }
}
#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Allocate counts before it can throw, so a failed nothrow new is counted too.
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
