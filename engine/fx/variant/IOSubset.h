#pragma once

#include "engine/framework/ProcessContext.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// Runs a module type T under smaller declared counts: the wrapper declares Inputs inputs
// and Outputs outputs, and hands T a context with T's own (native) counts, holding the
// caller's first Inputs inputs and first Outputs outputs; every further entry is null, and
// T writes through no null output. Everything except ApplyParameterChanges and Process is
// T's. Owner thread; the pointer lists are sized at construction.
template <typename T, uint32_t Inputs, uint32_t Outputs>
class IOSubset : public T
{
public:
    template <typename... Arguments>
        requires std::is_constructible_v<T, Arguments...>
    explicit IOSubset(Arguments&&... arguments)
        : T(std::forward<Arguments>(arguments)...),
          nativeInputCount(T::GetInputCount()),
          nativeOutputCount(T::GetOutputCount()),
          inputList(std::max(nativeInputCount, Inputs), nullptr),
          outputList(std::max(nativeOutputCount, Outputs), nullptr)
    {
        this->SetChannelCounts(Inputs, Outputs);
    }

    uint32_t GetNativeInputCount() const { return nativeInputCount; }
    uint32_t GetNativeOutputCount() const { return nativeOutputCount; }

    bool ApplyParameterChanges(const ProcessContext& context) override
    {
        return T::ApplyParameterChanges(Reduce(context));
    }
    bool Process(const ProcessContext& context) override { return T::Process(Reduce(context)); }

private:
    ProcessContext Reduce(const ProcessContext& context)
    {
        Fill(inputList, context.inputs, std::min(Inputs, context.inputCount));
        Fill(outputList, context.outputs, std::min(Outputs, context.outputCount));
        ProcessContext reduced = context;
        reduced.inputs = inputList.data();
        reduced.inputCount = nativeInputCount;
        reduced.outputs = outputList.data();
        reduced.outputCount = nativeOutputCount;
        return reduced;
    }

    // The first `given` entries from the caller's list, null after them.
    static void Fill(std::vector<float*>& list, float* const* source, uint32_t given)
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = source != nullptr && i < given ? source[i] : nullptr;
    }

    uint32_t nativeInputCount;
    uint32_t nativeOutputCount;
    std::vector<float*> inputList;   // the reduced context's lists, rebuilt per call
    std::vector<float*> outputList;
};

}  // namespace Vellmar::dsp

namespace Vellmar::engine {
using dsp::IOSubset;
}
