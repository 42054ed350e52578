#pragma once

#include <cstdint>

namespace Vellmar::dsp::testing {

// Counts the allocations made on the calling thread while it lives: the engine's test
// program replaces the global allocation functions. Not nestable.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::uint64_t Count() const;
};

}  // namespace Vellmar::dsp::testing
