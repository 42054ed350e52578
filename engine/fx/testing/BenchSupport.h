#pragma once

// Shared pieces of the effect benchmarks: the engine's rate and block, the block
// context and the real-time-factor counter. For *_bench.cpp files.

#include "engine/framework/ProcessContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Vellmar::dsp::bench {

inline constexpr float kRate = 48000.0f;
inline constexpr std::uint32_t kBlock = 48; // the engine's block at 48 kHz

// A context of one block over the given channels.
inline ProcessContext BlockContext(float* const* inputs, std::uint32_t inputCount, float* const* outputs,
                                   std::uint32_t outputCount, std::uint32_t sampleCount = kBlock)
{
    ProcessContext context;
    context.inputs = inputs;
    context.inputCount = inputCount;
    context.outputs = outputs;
    context.outputCount = outputCount;
    context.sampleCount = sampleCount;
    return context;
}

// Sets the counter to the seconds of audio rendered per second of run time, one block of
// frames at the rate per iteration.
inline void ReportRealTime(benchmark::State& state, const char* counter = "realtime",
                           std::uint32_t framesPerIteration = kBlock, float sampleRate = kRate)
{
    const double seconds = static_cast<double>(state.iterations()) * framesPerIteration / sampleRate;
    state.counters[counter] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// White noise in [-0.5, 0.5) from a 32-bit xorshift.
class XorShiftNoise
{
public:
    explicit XorShiftNoise(std::uint32_t seed = 0x12345678u) : x(seed) {}
    float Next()
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return static_cast<float>(x) * 0x1p-32f - 0.5f;
    }

private:
    std::uint32_t x;
};

}  // namespace Vellmar::dsp::bench
