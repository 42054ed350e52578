#pragma once

// Sample loop of two voice filter objects run together: eight lanes of 256-bit vectors, the
// first object's four lanes in the low half, the second's in the high half. Every operation
// is the one the four-lane loop makes, lane by lane, and the Newton iteration stops for each
// half exactly where that object alone would stop, so outputs and states equal those of
// running the two objects one after the other. Built for x86-64-v3 processors only: call
// Run only where IsSupported is true. Audio-thread only; allocates nothing.

#include "engine/filter/KestrolynVCFVec.h"

#include <cstdint>

namespace Vellmar::dsp {

class FilterPairKernel
{
public:
    using Filter = Processor::KestrolynVCFVec<1>;

    // True when the processor runs x86-64-v3 code (AVX2).
    static bool IsSupported();

    // The sample loops of both objects for blocks prepared by BeginSamples, with the same
    // mode and sample count.
    [[gnu::target("arch=x86-64-v3")]] static void Run(Filter& first, const Filter::SampleInputs& firstInputs,
                                                      Filter& second, const Filter::SampleInputs& secondInputs);

private:
    template <typename Wide>
    [[gnu::target("arch=x86-64-v3")]] static void LoadState(Wide& wide, const Filter& first, const Filter& second);
    template <typename Wide>
    [[gnu::target("arch=x86-64-v3")]] static void StoreState(const Wide& wide, Filter& first, Filter& second);
    template <typename Constants>
    [[gnu::target("arch=x86-64-v3")]] static void LoadConstants(Constants& wide, const Filter& first, const Filter& second);
    template <int Mode>
    [[gnu::target("arch=x86-64-v3")]] static void RunMode(Filter& first, const Filter::SampleInputs& firstInputs,
                                                          Filter& second, const Filter::SampleInputs& secondInputs);
};

}  // namespace Vellmar::dsp
