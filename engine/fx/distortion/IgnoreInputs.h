#pragma once

#include "engine/framework/ProcessContext.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// Runs a module type T with one input channel removed: the wrapper declares one input more
// than T, and T's input k is the owner's input k for k < Skipped and input k + 1 otherwise.
// Both ApplyParameterChanges and Process see the narrowed list; everything else is T's.
// Owner thread; the list is sized at construction.
template <typename T, uint32_t Skipped>
class IgnoreInputs : public T
{
public:
    template <typename... Arguments>
        requires std::is_constructible_v<T, Arguments...>
    explicit IgnoreInputs(Arguments&&... arguments)
        : T(std::forward<Arguments>(arguments)...), inputList(T::GetInputCount(), nullptr)
    {
        this->SetChannelCounts(T::GetInputCount() + 1, T::GetOutputCount());
    }

    bool ApplyParameterChanges(const ProcessContext& context) override
    {
        return T::ApplyParameterChanges(Narrow(context));
    }
    bool Process(const ProcessContext& context) override { return T::Process(Narrow(context)); }

private:
    ProcessContext Narrow(const ProcessContext& context)
    {
        const uint32_t given = context.inputs == nullptr ? 0u : context.inputCount;
        uint32_t count = 0;
        for (uint32_t i = 0; i < given && count < inputList.size(); ++i)
            if (i != Skipped)
                inputList[count++] = context.inputs[i];
        std::fill(inputList.begin() + count, inputList.end(), nullptr);
        ProcessContext narrowed = context;
        narrowed.inputs = inputList.data();
        narrowed.inputCount = count;
        return narrowed;
    }

    std::vector<float*> inputList;  // rebuilt per call
};

}  // namespace Vellmar::dsp
