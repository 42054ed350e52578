// Each effect on stereo noise at 48 kHz in 48-sample blocks, by the owner's run protocol.
// "realtime_x" is seconds of audio rendered per second of CPU time.

#include "engine/framework/Module.h"
#include "engine/fx/bandsplitter/MultibandSplitter.h"
#include "engine/fx/delay/Delay.h"
#include "engine/fx/envfollower/EnvFollower.h"
#include "engine/fx/eq/ParamEq.h"
#include "engine/fx/reverb/Reverb.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using namespace Vellmar::dsp;

using bench::kBlock;
using bench::kRate;
// These limits size the buffers below. The counts passed to RunEffect must not exceed them,
// because the module indexes the pointer arrays by those counts.
constexpr uint32_t kMaxInputs = 18;
constexpr uint32_t kMaxOutputs = 6;

// Unconnected modulation inputs with their header floats, two noise channels, outputs.
struct Buffers
{
    // Fills the channels with noise, then clears those from 2 upwards including their 4 leading
    // floats. That leaves index 3 at 0, which marks the input as unconnected.
    Buffers()
    {
        bench::XorShiftNoise noise;
        for (auto& channel : inputs)
            for (float& v : channel)
                v = noise.Next();
        for (uint32_t k = 2; k < kMaxInputs; ++k)
            std::fill(inputs[k].begin(), inputs[k].end(), 0.0f);
        // The pointers refer to arrays inside this same object, so a copy of it would still point
        // at the original. RunEffect keeps one instance in place for the whole run.
        for (uint32_t k = 0; k < kMaxInputs; ++k)
            inputPointers[k] = inputs[k].data() + 4;
        for (uint32_t k = 0; k < kMaxOutputs; ++k)
            outputPointers[k] = outputs[k].data();
    }

    std::array<std::array<float, 4 + kBlock>, kMaxInputs> inputs{};
    std::array<std::array<float, kBlock>, kMaxOutputs> outputs{};
    std::array<float*, kMaxInputs> inputPointers{};
    std::array<float*, kMaxOutputs> outputPointers{};
};

// Far above any valid input index, so it cannot be mistaken for one.
constexpr uint32_t kNoInput = ~0u;

// Times the block protocol on a module already initialised; `connected` gets the marker of
// a connected modulation source (with offset 0).
void RunEffect(benchmark::State& state, Module& module, uint32_t inputs, uint32_t outputs, uint32_t connected = kNoInput)
{
    // Built before the timed loop, so generating noise is not measured. The module keeps its state
    // between iterations while the same input block is offered again.
    Buffers buffers;
    if (connected != kNoInput)
        buffers.inputs[connected][3] = kConnectedMarker;
    ProcessContext context =
        bench::BlockContext(buffers.inputPointers.data(), inputs, buffers.outputPointers.data(), outputs);
    context.tempo = 120.0f;
    for (auto _ : state) {
        RunModule(module, context);
        // Together with the next call this makes the compiler treat the output as used, so the
        // rendering cannot be optimised away.
        benchmark::DoNotOptimize(buffers.outputs[0].data());
        benchmark::ClobberMemory();
    }
    // One iteration renders 48 samples at 48 kHz, or 1 ms. An iteration that takes 10 microseconds
    // of CPU time therefore runs at 100 times real time.
    bench::ReportRealTime(state, "realtime_x");
}

// Sets no parameters, which makes it the baseline for the gliding variant below.
void ReverbEffect(benchmark::State& state)
{
    Reverb reverb;
    reverb.Init(kRate, kBlock);
    RunEffect(state, reverb, Reverb::kInputCount, 2);
}
BENCHMARK(ReverbEffect);

void ReverbGlidingSize(benchmark::State& state)
{
    // The size glides all the time: interpolated tank reads and per-sample length updates.
    Reverb reverb;
    reverb.SetParameterPlain(DattorroCore::kSmoothTime, 1000.0f);
    reverb.Init(kRate, kBlock);
    // Set after Init so that the running module sees it as a change to glide towards, not as its
    // starting size.
    reverb.SetParameterPlain(DattorroCore::kSize, 1.9f);
    RunEffect(state, reverb, Reverb::kInputCount, 2);
}
BENCHMARK(ReverbGlidingSize);

void ParamEqFiveBands(benchmark::State& state)
{
    using Eq = ParamEq<5>;
    Eq eq;
    eq.SetParameterPlain(Eq::kScale, 1.0f);
    eq.SetParameterPlain(Eq::kSmoothOn, 1.0f);
    for (uint32_t b = 0; b < Eq::kBandCount; ++b) {
        eq.SetParameterNormalized(Eq::kFirstOn + b, 1.0f);
        // The first band gets mode 3, the last mode 5 and the three between them mode 4.
        eq.SetParameterPlain(Eq::kFirstMode + b, static_cast<float>(b == 0 ? 3 : (b == 4 ? 5 : 4)));
        eq.SetParameterPlain(Eq::kFirstGain + b, 6.0f);
        // The shift by 2b multiplies by 4 from band to band: 100, 400, 1600, 6400, 25600.
        eq.SetParameterPlain(Eq::kFirstCutoff + b, 100.0f * static_cast<float>(1u << (2 * b)));
        eq.SetParameterPlain(Eq::kFirstQ + b, 1.0f);
    }
    eq.Init(kRate, kBlock);
    RunEffect(state, eq, Eq::kInputCount, 2);
}
BENCHMARK(ParamEqFiveBands);

void EnvFollowerRms(benchmark::State& state)
{
    EnvFollower follower;
    // Makes the follower use both noise channels, not just one.
    follower.SetParameterNormalized(EnvFollower::kStereoInput, 1.0f);
    follower.Init(kRate, kBlock);
    RunEffect(state, follower, 3, 1);
}
BENCHMARK(EnvFollowerRms);

void MultibandSplitterThreeBands(benchmark::State& state)
{
    MultibandSplitter splitter;
    // Both crossovers are off by default, and the splitter would then merely copy its input to the
    // mid band. With both on it runs 8 filter sections per sample and channel, 16 for the stereo
    // pair.
    splitter.SetParameterPlain(MultibandSplitter::kLowOn, 1.0f);
    splitter.SetParameterPlain(MultibandSplitter::kHighOn, 1.0f);
    splitter.SetParameterPlain(MultibandSplitter::kLowMidCrossover, 200.0f);
    splitter.SetParameterPlain(MultibandSplitter::kMidHighCrossover, 3000.0f);
    splitter.Init(kRate, kBlock);
    RunEffect(state, splitter, 2, MultibandSplitter::kOutputCount);
}
BENCHMARK(MultibandSplitterThreeBands);

void DelayStereo(benchmark::State& state)
{
    Delay delay;
    delay.SetParameterPlain(Delay::kWet, 0.5f);
    delay.SetParameterPlain(Delay::kFeedback, 0.5f);
    // 300 ms is 14400 samples, or 300 blocks at this rate.
    delay.SetParameterPlain(Delay::kDelayTimeMs, 300.0f);
    delay.SetParameterPlain(Delay::kStereoWidth, 0.1f);
    delay.Init(kRate, kBlock);
    RunEffect(state, delay, Delay::kInputCount, 2);
}
BENCHMARK(DelayStereo);

void DelayPingPongModulated(benchmark::State& state)
{
    // A connected time modulation keeps the interpolated reads on.
    Delay delay;
    delay.SetParameterPlain(Delay::kWet, 0.5f);
    delay.SetParameterPlain(Delay::kFeedback, 0.5f);
    delay.SetParameterPlain(Delay::kStereoMode, 1.0f);
    delay.SetParameterPlain(Delay::kPingPongWidth, 0.8f);
    delay.Init(kRate, kBlock);
    // The marker goes on the time input while its samples stay 0, so the modulated path runs
    // without the modulation shifting the delay time.
    RunEffect(state, delay, Delay::kInputCount, 2, Delay::kTimeInput);
}
BENCHMARK(DelayPingPongModulated);

}  // namespace
