#pragma once

// Counts heap calls of the test program while armed: operator new and delete,
// and malloc, calloc, realloc and free (the test program replaces them; a
// sanitizer build counts operator new and delete only). Any thread.

#include <atomic>
#include <cstdint>

namespace testsupport {

struct AllocationCounter
{
    static std::atomic<bool> armed;
    static std::atomic<uint64_t> count;
};

// Arms the counter for its scope; Count() is the heap calls seen so far.
class ScopedAllocationCheck
{
public:
    ScopedAllocationCheck()
    {
        AllocationCounter::count.store(0);
        AllocationCounter::armed.store(true);
    }
    ~ScopedAllocationCheck() { AllocationCounter::armed.store(false); }
    uint64_t Count() const { return AllocationCounter::count.load(); }
};

}  // namespace testsupport
