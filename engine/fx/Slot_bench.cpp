#include "engine/fx/bus/FX9Container.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::Processor {
namespace {

using dsp::bench::kBlock;
using dsp::bench::kRate;

constexpr uint32_t kSignalBlocks = 64;

// Stereo audio on inputs 0 and 1 (a precomputed signal, so that making it costs nothing
// measurable), every other input present, silent and unconnected; two outputs; blocks of
// 48 frames.
struct Rig
{
    explicit Rig(uint32_t inputCount) : store(inputCount, std::vector<float>(4 + kBlock, 0.0f)), inputs(inputCount)
    {
        for (uint32_t t = 0; t < kSignalBlocks * kBlock; ++t)
        {
            const auto x = static_cast<float>(t);
            signal[0].push_back(0.5f * std::sin(0.031f * x) + 0.2f * std::sin(0.37f * x));
            signal[1].push_back(0.5f * std::sin(0.029f * x + 1.0f) + 0.2f * std::sin(0.41f * x));
        }
        for (uint32_t c = 0; c < inputCount; ++c)
            inputs[c] = store[c].data() + 4;
        outputs[0] = outputStore[0].data();
        outputs[1] = outputStore[1].data();
        context = dsp::bench::BlockContext(inputs.data(), inputCount, outputs, 2);
    }
    void Fill(uint32_t block)
    {
        const size_t start = static_cast<size_t>(block % kSignalBlocks) * kBlock;
        for (uint32_t c = 0; c < 2; ++c)
            std::copy_n(signal[c].begin() + static_cast<std::ptrdiff_t>(start), kBlock, inputs[c]);
    }
    std::vector<float> signal[2];
    std::vector<std::vector<float>> store;
    std::vector<float*> inputs;
    std::vector<float> outputStore[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* outputs[2] = {};
    dsp::ProcessContext context;
};

// "realtime": seconds of 48 kHz stereo audio rendered per second of CPU time.
void Run(benchmark::State& state, dsp::Module& module, uint32_t inputCount)
{
    Rig rig(inputCount);
    module.Init(kRate, kBlock);
    uint32_t block = 0;
    for (auto _ : state)
    {
        rig.Fill(block++);
        dsp::RunModule(module, rig.context);
        benchmark::DoNotOptimize(rig.outputs[0][kBlock - 1]);
    }
    dsp::bench::ReportRealTime(state);
}

// One slot running effect type state.range(0), half wet.
void SlotType(benchmark::State& state)
{
    auto slot = std::make_unique<FXVariant>("FX1");
    slot->SetParameterPlain(FXVariant::kModuleType, static_cast<float>(state.range(0)));
    slot->SetParameterNormalized(FXVariant::kDryWet, 0.5f);
    Run(state, *slot, FXVariant::kInputCount);
}
BENCHMARK(SlotType)->DenseRange(0, FXVariant::kEffectTypeCount - 1);

// The bus in serial routing with four active slots: distortion, chorus, delay, reverb;
// half wet (argument 0) or fully wet (1, as the synth benchmark runs them).
void BusFourSlots(benchmark::State& state)
{
    auto bus = std::make_unique<FX9Container<1, 0>>();
    bus->SetParameterPlain(FX9Container<1, 0>::kEnable, 1.0f);
    const uint32_t types[4] = {FXVariant::kDistortionType, FXVariant::kChorusType, FXVariant::kDelayType,
                               FXVariant::kReverbType};
    for (uint32_t k = 0; k < 4; ++k)
    {
        const uint32_t first = k * FXVariant::kParameterCount;
        bus->SetParameterPlain(first + FXVariant::kModuleType, static_cast<float>(types[k]));
        bus->SetParameterNormalized(first + FXVariant::kDryWet, state.range(0) != 0 ? 1.0f : 0.5f);
    }
    Run(state, *bus, FX9Container<1, 0>::kInputCount);
}
BENCHMARK(BusFourSlots)->Arg(0)->Arg(1);

}  // namespace
}  // namespace Vellmar::Processor
