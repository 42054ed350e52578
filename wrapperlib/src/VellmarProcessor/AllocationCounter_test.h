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
    // Set: only calls of the thread marked by MarkCountedThread are counted.
    static std::atomic<bool> threadScoped;
    // Marks or unmarks the calling thread (its flag lives beside the counting
    // code, which reads it without a TLS wrapper).
    static void MarkCountedThread(bool counted);
};

enum class AllocationScope
{
    AllThreads,
    // For checks of one thread's work while other threads of the fixture
    // (message thread, loader) may allocate.
    ThisThread,
};

// Arms the counter for its scope; Count() is the heap calls seen so far.
class ScopedAllocationCheck
{
public:
    explicit ScopedAllocationCheck(AllocationScope scope = AllocationScope::AllThreads)
    {
        AllocationCounter::count.store(0);
        AllocationCounter::MarkCountedThread(true);
        AllocationCounter::threadScoped.store(scope == AllocationScope::ThisThread);
        AllocationCounter::armed.store(true);
    }
    ~ScopedAllocationCheck()
    {
        AllocationCounter::armed.store(false);
        AllocationCounter::threadScoped.store(false);
        AllocationCounter::MarkCountedThread(false);
    }
    uint64_t Count() const { return AllocationCounter::count.load(); }
};

}  // namespace testsupport
