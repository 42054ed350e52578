#pragma once

// Counts heap allocations of the test program while armed (the test program
// replaces the global operator new). Any thread.

#include <atomic>
#include <cstdint>

namespace testsupport {

struct AllocationCounter
{
    static std::atomic<bool> armed;
    static std::atomic<uint64_t> count;
};

// Arms the counter for its scope; Count() is the allocations seen so far.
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
