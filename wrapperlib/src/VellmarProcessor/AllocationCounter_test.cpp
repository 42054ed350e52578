#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"

#include <cstdlib>
#include <new>

namespace testsupport {
std::atomic<bool> AllocationCounter::armed{false};
std::atomic<uint64_t> AllocationCounter::count{0};
}  // namespace testsupport

namespace {
void* Allocate(std::size_t size)
{
    if (testsupport::AllocationCounter::armed.load(std::memory_order_relaxed))
        testsupport::AllocationCounter::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
