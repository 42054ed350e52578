#pragma once

// Block buffers and contexts for the distortion effects' tests.

#include "engine/framework/Module.h"
#include "engine/framework/ProcessContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp::testing {

// inputCount input channels, each preceded by the four header floats of a
// modulation buffer (unconnected until Connect), and outputCount outputs
// pre-filled with a sentinel before every block.
class DistortionRig
{
public:
    static constexpr float kUntouched = 42.0f;

    DistortionRig(uint32_t inputCount, uint32_t outputCount, uint32_t frames)
        : frames(frames), inputStore(inputCount, std::vector<float>(kModulationHeaderFloats + frames, 0.0f)),
          outputStore(outputCount, std::vector<float>(frames, kUntouched))
    {
        for (auto& channel : inputStore)
            inputs.push_back(channel.data() + kModulationHeaderFloats);
        for (auto& channel : outputStore)
            outputs.push_back(channel.data());
    }

    float* Input(uint32_t channel) { return inputs[channel]; }
    const float* Output(uint32_t channel) const { return outputs[channel]; }

    void Fill(uint32_t channel, float value)
    {
        for (uint32_t k = 0; k < frames; ++k)
            inputs[channel][k] = value;
    }
    // A straight line from `from` at the first frame to `to` at the last.
    void Ramp(uint32_t channel, float from, float to)
    {
        for (uint32_t k = 0; k < frames; ++k)
            inputs[channel][k] = from + (to - from) * static_cast<float>(k) / (frames - 1);
    }
    // A modulation source: marker set, the whole block at the offset.
    void Connect(uint32_t channel, float offset)
    {
        inputs[channel][-1] = kConnectedMarker;
        Fill(channel, offset);
    }
    // An absent output channel.
    void Remove(uint32_t outputChannel) { outputs[outputChannel] = nullptr; }

    ProcessContext Context()
    {
        ProcessContext context;
        context.inputs = inputs.data();
        context.inputCount = static_cast<uint32_t>(inputs.size());
        context.outputs = outputs.data();
        context.outputCount = static_cast<uint32_t>(outputs.size());
        context.sampleCount = frames;
        return context;
    }

    // One block through the owner's protocol; outputs reset to the sentinel first.
    void Run(Module& module)
    {
        for (uint32_t c = 0; c < outputs.size(); ++c)
            if (outputs[c] != nullptr)
                std::fill(outputStore[c].begin(), outputStore[c].end(), kUntouched);
        const ProcessContext context = Context();
        ASSERT_TRUE(RunModule(module, context));
    }

    bool AllFinite() const
    {
        for (const float* output : outputs)
            if (output != nullptr)
                for (uint32_t k = 0; k < frames; ++k)
                    if (!std::isfinite(output[k]))
                        return false;
        return true;
    }

    const uint32_t frames;

private:
    std::vector<std::vector<float>> inputStore;
    std::vector<std::vector<float>> outputStore;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

}  // namespace Vellmar::dsp::testing
