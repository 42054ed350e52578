#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/ChannelAccess.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

// A serial chain over its child modules: the block runs through them in the order of a
// table (0, 1, 2, ... after construction), each reading the previous one's output pair and
// writing the next work pair, the last writing the context's outputs 0 and 1. How one
// child is run is the subclass's ProcessSlot. Owner thread only; allocates in the
// constructor and Prepare only.
template <typename... Slots>
class OrderableBus : public dsp::ModuleContainer<Slots...>
{
    using Container = dsp::ModuleContainer<Slots...>;

public:
    static constexpr uint32_t kSlotCount = static_cast<uint32_t>(sizeof...(Slots));
    using Pair = std::array<float*, 2>;

    // Each slot built in place from one tuple of constructor arguments.
    template <typename... ArgumentTuples>
    OrderableBus(std::string name, uint32_t inputCount, uint32_t outputCount, std::vector<dsp::ModuleParam> ownParameters,
                 ArgumentTuples&&... slotArguments)
        : Container(std::piecewise_construct, std::move(name), inputCount, outputCount, std::move(ownParameters),
                    std::forward<ArgumentTuples>(slotArguments)...)
    {
        for (uint32_t position = 0; position < kSlotCount; ++position)
            order[position] = position;
    }

    const std::array<uint32_t, kSlotCount>& GetOrder() const { return order; }

    // The two work pairs and one spare channel. Allocates.
    void Prepare(float, uint32_t blockSize) override
    {
        dsp::AllocateBlockBuffers(blockSize, chainStorage, pairP, pairQ, spare);
    }
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const dsp::ProcessContext&) override { return true; }
    // The chain from the context's inputs 0 and 1 to its outputs 0 and 1. Always true.
    bool Process(const dsp::ProcessContext& context) override
    {
        Pair current{dsp::InputOrNull(context, 0), dsp::InputOrNull(context, 1)};
        const Pair outputs{dsp::OutputOrNull(context, 0), dsp::OutputOrNull(context, 1)};
        for (uint32_t position = 0; position < kSlotCount; ++position) {
            const Pair& next = position + 1 == kSlotCount ? outputs : position % 2 == 1 ? pairQ : pairP;
            ProcessSlot(context, order[position], current, next);
            current = next;
        }
        return true;
    }

    // Runs slot k from the input pair into the output pair.
    virtual void ProcessSlot(const dsp::ProcessContext& context, uint32_t k, const Pair& input, const Pair& output) = 0;

private:
    std::array<uint32_t, kSlotCount> order{};
    dsp::AlignedFloatArray chainStorage;
    Pair pairP{};
    Pair pairQ{};
    float* spare = nullptr;
};

}  // namespace Vellmar::Processor
