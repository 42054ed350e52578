#pragma once

// Test harness of the voice filter: owns one buffer per input channel (each with the four
// header floats whose last one is the connected marker) and the four outputs, and runs
// blocks through the owner protocol.

#include "engine/filter/KestrolynVCFVec.h"
#include "engine/framework/Module.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp::filtertest {

using Filter = Processor::KestrolynVCFVec<1>;

class FilterHarness
{
public:
    explicit FilterHarness(float rate = 176400.0f, uint32_t block = 176) : blockSize(block)
    {
        for (auto& buffer : buffers)
            buffer.assign(kModulationHeaderFloats + block + 4, 0.0f);
        for (auto& output : outputs)
            output.assign(block, 0.0f);
        filter.Init(rate, block);
        for (uint32_t l = 0; l < 4; ++l)
        {
            Attach(Filter::kAudio, l);
            Attach(Filter::kAmpEnvelope, l);
            Fill(Filter::kAmpEnvelope, l, 1.0f);
        }
    }

    float* Buffer(uint32_t group, uint32_t lane) { return buffers[4 * group + lane].data() + kModulationHeaderFloats; }
    void Attach(uint32_t group, uint32_t lane) { pointers[4 * group + lane] = Buffer(group, lane); }
    void Detach(uint32_t group, uint32_t lane) { pointers[4 * group + lane] = nullptr; }
    void Fill(uint32_t group, uint32_t lane, float value)
    {
        float* samples = Buffer(group, lane);
        for (uint32_t i = 0; i < blockSize + 4; ++i)
            samples[i] = value;
    }
    // A modulation input with its connected marker set and the given first sample.
    void Connect(uint32_t group, uint32_t lane, float value)
    {
        Attach(group, lane);
        Fill(group, lane, value);
        Buffer(group, lane)[-1] = kConnectedMarker;
    }

    ProcessContext Context(uint32_t samples)
    {
        for (uint32_t l = 0; l < 4; ++l)
            outputPointers[l] = outputs[l].data();
        ProcessContext context;
        context.inputs = pointers.data();
        context.inputCount = Filter::kInputCount;
        context.outputs = outputPointers.data();
        context.outputCount = Filter::kOutputCount;
        context.sampleCount = samples;
        return context;
    }
    // The owner protocol: apply, process, clear the flags.
    bool Run(uint32_t samples) { return RunModule(filter, Context(samples)); }
    bool Run() { return Run(blockSize); }
    // Only the parameter step of a block.
    void Apply() { filter.ApplyParameterChanges(Context(blockSize)); }

    const std::vector<float>& Output(uint32_t lane) const { return outputs[lane]; }

    Filter filter{""};
    uint32_t blockSize;

private:
    std::array<std::vector<float>, Filter::kInputCount> buffers;
    std::array<float*, Filter::kInputCount> pointers{};
    std::array<std::vector<float>, 4> outputs;
    std::array<float*, 4> outputPointers{};
};

}  // namespace Vellmar::dsp::filtertest
