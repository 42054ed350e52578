/*
 * Drives a module over signals longer than one block and joins what it writes, so that tests can
 * check whole output signals. A test sets up the rig's inputs and outputs first, then calls Run,
 * which cuts the signals into blocks and hands the module one context per block. Each Run starts
 * again at sample 0 of the signals, and the rig does not reset the module in between. The free
 * functions build test signals and measure the collected ones.
 */
#pragma once

// Block-by-block driver and signal helpers for the modulation effects' tests.

#include "engine/framework/Module.h"
#include "engine/framework/ProcessContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Vellmar::dsp::testing {

// Runs a module over whole signals, block by block, with RunModule. Inputs
// default to present, silent and unconnected; a modulation input is given a
// constant value and the connected marker.
class EffectRig
{
public:
    EffectRig(uint32_t inputCount, uint32_t outputCount, uint32_t blockSize = 48)
        : block(blockSize), inputs(inputCount, std::vector<float>(kModulationHeaderFloats + blockSize, 0.0f)),
          signals(inputCount), constants(inputCount, 0.0f), inputAbsent(inputCount, false),
          outputs(outputCount, std::vector<float>(blockSize, 0.0f)), outputAbsent(outputCount, false)
    {
    }

    // Past the end of the samples Run falls back to the input's constant, which is 0 unless
    // Connect set another.
    void SetSignal(uint32_t input, std::vector<float> samples) { signals[input] = std::move(samples); }
    void SetInputAbsent(uint32_t input) { inputAbsent[input] = true; }
    void Connect(uint32_t input, float value)
    {
        // The marker goes into the last header float, directly before the first sample that the
        // module's pointer addresses. A signal set on the same input still takes precedence over
        // the constant.
        inputs[input][kModulationHeaderFloats - 1] = kConnectedMarker;
        constants[input] = value;
    }
    void SetOutputAbsent(uint32_t output) { outputAbsent[output] = true; }
    ProcessContext& Context() { return context; }

    // Every sample of every output (absent outputs stay empty).
    std::vector<std::vector<float>> Run(Module& module, size_t sampleCount)
    {
        std::vector<std::vector<float>> result(outputs.size());
        std::vector<float*> inputPointers(inputs.size());
        std::vector<float*> outputPointers(outputs.size());
        for (size_t start = 0; start < sampleCount; start += block)
        {
            // The last block may be shorter: 100 samples in blocks of 48 run as 48, 48 and 4.
            const auto n = static_cast<uint32_t>(std::min<size_t>(block, sampleCount - start));
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                float* samples = inputs[i].data() + kModulationHeaderFloats;
                for (uint32_t t = 0; t < n; ++t)
                    samples[t] = start + t < signals[i].size() ? signals[i][start + t] : constants[i];
                inputPointers[i] = inputAbsent[i] ? nullptr : samples;
            }
            for (size_t o = 0; o < outputs.size(); ++o)
            {
                // The large filler makes a sample that the module leaves unwritten stand out in
                // the result.
                std::fill(outputs[o].begin(), outputs[o].end(), 1e9f);
                outputPointers[o] = outputAbsent[o] ? nullptr : outputs[o].data();
            }
            // Taking a copy keeps the settings made through Context() for each block, while the
            // channel arrays and counts are replaced here.
            ProcessContext blockContext = context;
            blockContext.inputs = inputPointers.data();
            blockContext.inputCount = static_cast<uint32_t>(inputs.size());
            blockContext.outputs = outputPointers.data();
            blockContext.outputCount = static_cast<uint32_t>(outputs.size());
            blockContext.sampleCount = n;
            EXPECT_TRUE(RunModule(module, blockContext));
            for (size_t o = 0; o < outputs.size(); ++o)
                if (!outputAbsent[o])
                    result[o].insert(result[o].end(), outputs[o].begin(), outputs[o].begin() + n);
        }
        return result;
    }

private:
    uint32_t block;
    ProcessContext context;
    std::vector<std::vector<float>> inputs;  // header floats, then one block
    std::vector<std::vector<float>> signals;
    std::vector<float> constants;
    std::vector<bool> inputAbsent;
    std::vector<std::vector<float>> outputs;
    std::vector<bool> outputAbsent;
};

// The position at must be less than length.
inline std::vector<float> Impulse(size_t length, size_t at = 0, float value = 1.0f)
{
    std::vector<float> samples(length, 0.0f);
    samples[at] = value;
    return samples;
}

inline std::vector<float> Constant(size_t length, float value) { return std::vector<float>(length, value); }

inline std::vector<float> Sine(size_t length, double frequencyHz, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> samples(length);
    // The phase comes from the sample index in double, so rounding errors do not add up over a
    // long signal.
    for (size_t t = 0; t < length; ++t)
        samples[t] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequencyHz * t / sampleRate));
    return samples;
}

// Amplitude of a sinusoid from the RMS of samples [from, end).
inline double SineAmplitude(const std::vector<float>& samples, size_t from)
{
    // The mean square of a sine is half its squared amplitude: 0.5 gives 0.125, doubled 0.25, root
    // 0.5. This holds exactly over whole periods, and from must be less than the signal's size.
    double sum = 0.0;
    for (size_t t = from; t < samples.size(); ++t)
        sum += static_cast<double>(samples[t]) * samples[t];
    return std::sqrt(2.0 * sum / static_cast<double>(samples.size() - from));
}

// An empty signal counts as finite.
inline bool AllFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace Vellmar::dsp::testing
