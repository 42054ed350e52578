#include "basictools/resources/Resources.h"
#include "engine/framework/Module.h"
#include "engine/oscillator/KestrolynVCO.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using Vellmar::Processor::KestrolynVCO;

// One oscillator voice driven by a slow LFO and a held envelope, at a given rate and block
// size. Sources 0: every source sounding, Ultrasaw and Metalizer engaged; 1: saw and pulse
// only, Ultrasaw off (the synth's held-voice set-up, at its oversampled rate); 2: saw and
// pulse with Ultrasaw.
void OscillatorVoice(benchmark::State& state)
{
    const float sampleRate = static_cast<float>(state.range(0));
    const std::uint32_t block = static_cast<std::uint32_t>(state.range(1));
    const auto sources = state.range(2);
    Vellmar::Resources::GetInstance().AddNewResourcesPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string());

    KestrolynVCO vco("Osc1", 1234u);
    vco.Init(sampleRate, block);
    for (std::uint32_t i = KestrolynVCO::kVolumeSubOsc; i <= KestrolynVCO::kVolumeNoise; ++i)
        vco.SetParameterNormalized(i, 0.8f);
    vco.SetParameterNormalized(KestrolynVCO::kSubOscWave, 1.0f);
    vco.SetParameterNormalized(KestrolynVCO::kUltrasawAmount, 0.7f);
    vco.SetParameterNormalized(KestrolynVCO::kUltrasawRate, 0.5f);
    vco.SetParameterNormalized(KestrolynVCO::kMetalizer, 0.8f);
    vco.SetParameterPlain(KestrolynVCO::kFreq, 220.0f);
    if (sources != 0) {
        for (std::uint32_t i = KestrolynVCO::kVolumeSubOsc; i <= KestrolynVCO::kVolumeNoise; ++i)
            vco.SetParameterNormalized(i, 0.0f);
        vco.SetParameterNormalized(KestrolynVCO::kVolumeSaw, 0.8f);
        vco.SetParameterNormalized(KestrolynVCO::kVolumeSquare, 0.5f);
        vco.SetParameterNormalized(KestrolynVCO::kUltrasawAmount, sources == 2 ? 0.7f : 0.0f);
    }

    constexpr std::uint32_t kHeader = Vellmar::dsp::kModulationHeaderFloats;
    std::vector<std::vector<float>> inputs(KestrolynVCO::kInputCount, std::vector<float>(block + kHeader, 0.0f));
    std::vector<float*> inputPointers;
    for (auto& input : inputs)
        inputPointers.push_back(input.data() + kHeader);
    for (std::uint32_t i = 0; i < block; ++i) {
        inputPointers[KestrolynVCO::kLfoIn][i] = std::sin(0.001f * static_cast<float>(i));
        inputPointers[KestrolynVCO::kEnvelopeIn][i] = 0.7f;
    }
    std::vector<float> output(block);
    float* outputPointer = output.data();

    Vellmar::dsp::ProcessContext context;
    context.inputs = inputPointers.data();
    context.inputCount = KestrolynVCO::kInputCount;
    context.outputs = &outputPointer;
    context.outputCount = 1;
    context.sampleCount = block;

    for (auto _ : state) {
        Vellmar::dsp::RunModule(vco, context);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["realtime_factor"] = benchmark::Counter(samples / sampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK(OscillatorVoice)
    ->ArgNames({"rate", "block", "sources"})
    ->Args({44100, 44, 0})
    ->Args({48000, 48, 0})
    ->Args({96000, 96, 1})
    ->Args({96000, 96, 2});

}  // namespace
