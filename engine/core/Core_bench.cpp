#include "basictools/resources/Resources.h"
#include "engine/core/KestrolynCore.h"
#include "engine/filter/LaneMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace Vellmar;
using Processor::KestrolynCore;
using Vco = Processor::KestrolynVCO;
using Vcf = Processor::KestrolynVCFVec<1>;

// Runs clones 0 to count - 1 of a cloner on their slices of the child's context, the way the
// synth drives the core's children (only the clones of playing voices).
template <typename Cloner>
void RunFirstClones(Cloner& cloner, const dsp::ProcessContext& context, uint32_t count)
{
    const uint32_t inputs = cloner.GetClone(0).GetInputCount();
    const uint32_t outputs = cloner.GetClone(0).GetOutputCount();
    for (uint32_t k = 0; k < count; ++k)
    {
        dsp::ProcessContext slice = context;
        slice.inputs = context.inputs + k * inputs;
        slice.inputCount = inputs;
        slice.outputs = context.outputs + k * outputs;
        slice.outputCount = outputs;
        dsp::RunModule(cloner.GetClone(k), slice);
    }
    cloner.SetResetPending(false);
    cloner.SetAllParametersChanged(false);
}

// The core with `voices` voices (from voice 0) playing saws with every oscillator source,
// Ultrasaw and Metalizer engaged, a resonant filter with envelope and LFO on the cutoff, in the
// engine's control blocks. realtime_factor: seconds of host-rate audio rendered per second of
// CPU.
enum class Children
{
    kAllClones,
    kActiveClones,
    kNone,  // the connections alone: resamplers, holds, delays and control values
};

void CoreVoices(benchmark::State& state, Children children)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto voices = static_cast<uint32_t>(state.range(1));
    const auto block = static_cast<uint32_t>(std::max(4.0, 4.0 * std::round(rate * 11.0 / 44100.0)));
    Resources::GetInstance().AddNewResourcesPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string());

    auto core = std::make_unique<KestrolynCore>("");
    core->Init(rate, block);
    for (uint32_t i = Vco::kVolumeSubOsc; i <= Vco::kVolumeNoise; ++i)
        core->SetParameterNormalized(i, 0.8f);
    core->SetParameterNormalized(Vco::kUltrasawAmount, 0.7f);
    core->SetParameterNormalized(Vco::kUltrasawRate, 0.5f);
    core->SetParameterNormalized(Vco::kMetalizer, 0.8f);
    core->SetParameterPlain(Vco::kFreq, 220.0f);
    core->SetParameterPlain(46 + Vcf::kCutoff, 1500.0f);
    core->SetParameterPlain(46 + Vcf::kResonance, 1.2f);
    core->SetParameterPlain(46 + Vcf::kAmtEnvCutoff, 0.3f);
    core->SetParameterPlain(46 + Vcf::kAmtLfoCutoff, 0.2f);

    constexpr uint32_t kHeader = dsp::kModulationHeaderFloats;
    std::vector<std::vector<float>> inputs(KestrolynCore::kInputCount, std::vector<float>(kHeader + block, 0.0f));
    std::vector<float*> inputPointers;
    for (auto& input : inputs)
        inputPointers.push_back(input.data() + kHeader);
    for (uint32_t v = 0; v < voices; ++v)
    {
        core->SetVoiceActive(v, true);
        for (uint32_t i = 0; i < block; ++i)
        {
            inputPointers[v][i] = std::sin(0.001f * static_cast<float>(i));  // LFO
            inputPointers[17 + v][i] = 0.7f;                                 // oscillator envelope
            inputPointers[33 + v][i] = 0.6f;                                 // cutoff envelope
            inputPointers[41 + v][i] = 0.9f;                                 // amplifier envelope
            inputPointers[49 + v][i] = inputPointers[v][i];                  // cutoff LFO
        }
        inputPointers[65 + v][0] = static_cast<float>(48 + 3 * v);           // key note
    }
    std::vector<std::vector<float>> outputs(KestrolynCore::kOutputCount, std::vector<float>(block));
    std::vector<float*> outputPointers;
    for (auto& output : outputs)
        outputPointers.push_back(output.data());

    dsp::ProcessContext context;
    context.inputs = inputPointers.data();
    context.inputCount = KestrolynCore::kInputCount;
    context.outputs = outputPointers.data();
    context.outputCount = KestrolynCore::kOutputCount;
    context.sampleCount = block;

    if (children == Children::kActiveClones)
    {
        KestrolynCore* target = core.get();
        core->SetChildProcess(0, [target, voices](const dsp::ProcessContext& c) {
            RunFirstClones(target->GetOscillators(), c, voices);
        });
        core->SetChildProcess(1, [target, voices](const dsp::ProcessContext& c) {
            RunFirstClones(target->GetFilters(), c, (voices + 3) / 4);
        });
    }
    else if (children == Children::kNone)
    {
        core->SetChildProcess(0, [](const dsp::ProcessContext&) {});
        core->SetChildProcess(1, [](const dsp::ProcessContext&) {});
    }

    const dsp::ScopedFlushDenormals flush;
    for (auto _ : state)
    {
        dsp::RunModule(*core, context);
        benchmark::DoNotOptimize(outputs[0].data());
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["realtime_factor"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}

// Every clone runs, as the plain cloners do.
void CoreVoicesAllClones(benchmark::State& state) { CoreVoices(state, Children::kAllClones); }
// Only the clones of playing voices run, as the synth's child callbacks do.
void CoreVoicesActiveClones(benchmark::State& state) { CoreVoices(state, Children::kActiveClones); }
// No child runs: what the connections of the playing voices cost.
void CoreConnections(benchmark::State& state) { CoreVoices(state, Children::kNone); }

BENCHMARK(CoreVoicesAllClones)->ArgNames({"rate", "voices"})->Args({44100, 1})->Args({44100, 8})->Args({48000, 1})->Args({48000, 8});
BENCHMARK(CoreVoicesActiveClones)->ArgNames({"rate", "voices"})->Args({44100, 1})->Args({48000, 1})->Args({48000, 8});
BENCHMARK(CoreConnections)->ArgNames({"rate", "voices"})->Args({48000, 1})->Args({48000, 8});

}  // namespace
