/*
 * Measures how much faster than real time five distortion effects run. Each benchmark builds a
 * module, sets its parameters and hands it to Run with an input count. Run initialises the module,
 * then in each iteration writes a fresh test block into the Rig's buffers and processes it. The
 * context is built once and keeps pointing at those buffers, so the Rig must outlive the loop.
 */
#include "engine/framework/Module.h"
#include "engine/fx/bitcrusher/BitCrusher.h"
#include "engine/fx/multidist/MultiDist.h"
#include "engine/fx/overdrive/OverdrivePedal.h"
#include "engine/fx/testing/BenchSupport.h"
#include "engine/fx/wavefolder/Wavefolder.h"
#include "engine/fx/waveshaper/Waveshaper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

using bench::kBlock;
using bench::kRate;

// Equals the largest input count passed to Run, the 10 of the bit crusher. A benchmark that needs
// more inputs must raise this first, or the context would reach past the end of inputs.
constexpr uint32_t kChannels = 10;

// Stereo audio on inputs 0 and 1 (the other inputs silent and unconnected),
// two outputs, blocks of 48 frames.
struct Rig
{
    Rig() : store(kChannels, std::vector<float>(4 + kBlock, 0.0f)), outputStore(2, std::vector<float>(kBlock, 0.0f))
    {
        // The four floats ahead of each pointer form the buffer's header; left at zero, they mark
        // the input as unconnected. The pointers hold because the vectors are never resized, but a
        // copied Rig would still point into the original.
        for (uint32_t c = 0; c < kChannels; ++c)
            inputs[c] = store[c].data() + 4;
        outputs[0] = outputStore[0].data();
        outputs[1] = outputStore[1].data();
    }
    void Fill(uint32_t block)
    {
        for (uint32_t k = 0; k < kBlock; ++k)
        {
            // Run keeps block at 1023 or below, so with 48 frames the index peaks at 1023 * 48 +
            // 47 = 49151, which a float holds exactly.
            const auto t = static_cast<float>(block * kBlock + k);
            inputs[0][k] = 0.7f * std::sin(0.031f * t) + 0.2f * std::sin(0.37f * t);
            inputs[1][k] = 0.7f * std::sin(0.029f * t + 1.0f) + 0.2f * std::sin(0.41f * t);
        }
    }
    ProcessContext Context(uint32_t inputCount) { return bench::BlockContext(inputs, inputCount, outputs, 2); }
    std::vector<std::vector<float>> store;
    std::vector<std::vector<float>> outputStore;
    float* inputs[kChannels] = {};
    float* outputs[2] = {};
};

// "realtime": seconds of 48 kHz stereo audio rendered per second of CPU time.
void Run(benchmark::State& state, Module& module, uint32_t inputCount)
{
    Rig rig;
    module.Init(kRate, kBlock);
    const ProcessContext context = rig.Context(inputCount);
    uint32_t block = 0;
    for (auto _ : state)
    {
        // The test signal restarts after 1024 blocks. Fill runs inside the timed loop, so its four
        // sines per frame, 192 per block, count towards the measured time.
        rig.Fill(block++ & 1023);
        RunModule(module, context);
        benchmark::DoNotOptimize(rig.outputs[0][kBlock - 1]);
    }
    bench::ReportRealTime(state);
}

void WavefolderTriangle(benchmark::State& state)
{
    Wavefolder module;
    module.SetParameterPlain(Wavefolder::kType, 1.0f);
    module.SetParameterNormalized(Wavefolder::kWet, 1.0f);
    module.SetParameterNormalized(Wavefolder::kStereo, 1.0f);
    module.SetParameterNormalized(Wavefolder::kAutoComp, 1.0f);
    module.SetParameterPlain(Wavefolder::kConfGainStagingIn, 24.0f);
    Run(state, module, 6);
}
BENCHMARK(WavefolderTriangle);

void MultiDistAntiAliased(benchmark::State& state)
{
    MultiDist module;
    // Each position holds its own number, so the 3 set below means type 3 whether it is read as a
    // position or as an id.
    module.SetTypeList({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    module.SetParameterPlain(MultiDist::kDistType, 3.0f);
    module.SetParameterPlain(MultiDist::kDrive, 24.0f);
    module.SetParameterNormalized(MultiDist::kConfAntiAl, 1.0f);
    Run(state, module, 5);
}
BENCHMARK(MultiDistAntiAliased);

void WaveshaperDriven(benchmark::State& state)
{
    Waveshaper module;
    module.SetParameterPlain(Waveshaper::kDrive, 24.0f);
    module.SetParameterNormalized(Waveshaper::kWet, 1.0f);
    module.SetParameterNormalized(Waveshaper::kStereo, 1.0f);
    module.SetParameterNormalized(Waveshaper::kAutoComp, 1.0f);
    Run(state, module, 4);
}
BENCHMARK(WaveshaperDriven);

void OverdrivePedalDriven(benchmark::State& state)
{
    OverdrivePedal module;
    module.SetParameterNormalized(OverdrivePedal::kDryWet, 1.0f);
    module.SetParameterNormalized(OverdrivePedal::kDrive, 0.7f);
    module.SetParameterNormalized(OverdrivePedal::kTone, 0.5f);
    module.SetParameterNormalized(OverdrivePedal::kLevel, 0.8f);
    Run(state, module, 6);
}
BENCHMARK(OverdrivePedalDriven);

void BitCrusherJitteredCompanded(benchmark::State& state)
{
    BitCrusher module;
    module.SetParameterNormalized(BitCrusher::kWet, 1.0f);
    module.SetParameterPlain(BitCrusher::kBitdepth, 6.0f);
    module.SetParameterPlain(BitCrusher::kDownsample, 8.0f);
    module.SetParameterPlain(BitCrusher::kJitter, 50.0f);
    module.SetParameterNormalized(BitCrusher::kConfAliasing, 1.0f);
    module.SetParameterNormalized(BitCrusher::kConfScale, 1.0f);
    module.SetParameterPlain(BitCrusher::kScale, 100.0f);
    Run(state, module, 10);
}
BENCHMARK(BitCrusherJitteredCompanded);

}  // namespace
}  // namespace Vellmar::dsp
