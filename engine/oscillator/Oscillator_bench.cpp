/*
 * Measures how fast the oscillator renders, first as one voice with different sources sounding,
 * then as eight voices run one by one or together. Each benchmark sets up parameters, input
 * channels and contexts once, outside the timed loop, and then renders the same input block in
 * every iteration. The contexts hold raw pointers into local vectors, so those buffers must stay
 * in place until the loop ends.
 */
#include "basictools/resources/Resources.h"
#include "engine/framework/Module.h"
#include "engine/oscillator/KestrolynVCO.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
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
    // Three parents up from this source file is the directory that holds engine, and resources is
    // looked up beside it. The path comes from __FILE__, so the source tree must still be there at
    // run time.
    Vellmar::Resources::GetInstance().AddNewResourcesPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string());

    KestrolynVCO vco("Osc1", 1234u);
    vco.Init(sampleRate, block);
    // Counts through the volume parameters, which relies on their indices being consecutive from
    // kVolumeSubOsc to kVolumeNoise.
    for (std::uint32_t i = KestrolynVCO::kVolumeSubOsc; i <= KestrolynVCO::kVolumeNoise; ++i)
        vco.SetParameterNormalized(i, 0.8f);
    vco.SetParameterNormalized(KestrolynVCO::kSubOscWave, 1.0f);
    vco.SetParameterNormalized(KestrolynVCO::kUltrasawAmount, 0.7f);
    vco.SetParameterNormalized(KestrolynVCO::kUltrasawRate, 0.5f);
    vco.SetParameterNormalized(KestrolynVCO::kMetalizer, 0.8f);
    vco.SetParameterPlain(KestrolynVCO::kFreq, 220.0f);
    // Silences all the volumes set above before raising two again. The Metalizer, sub wave and
    // Ultrasaw rate settings keep their earlier values; only the Ultrasaw amount depends on
    // whether sources is 1 or 2.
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
    // The pointers skip the header floats, so index 0 is the first sample and the header, left at
    // 0 here, sits at negative indices.
    for (auto& input : inputs)
        inputPointers.push_back(input.data() + kHeader);
    for (std::uint32_t i = 0; i < block; ++i) {
        // Moves 0.001 radians a sample, so a block of 96 only rises from 0 to about 0.095, and
        // each iteration sees that same rise.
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
        // Together with DoNotOptimize this makes the output count as read, so the compiler cannot
        // drop the stores being timed.
        benchmark::ClobberMemory();
    }
    const double samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["samples_per_second"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    // samples / sampleRate is the audio time rendered, and kIsRate divides it by the measured
    // time: 1 ms of audio per 20 us of work reads as 50.
    state.counters["realtime_factor"] = benchmark::Counter(samples / sampleRate, benchmark::Counter::kIsRate);
}

// The arguments follow the order of range(0) to range(2). Each block lasts about 1 ms: 44 / 44100,
// 48 / 48000 and 96 / 96000.
BENCHMARK(OscillatorVoice)
    ->ArgNames({"rate", "block", "sources"})
    ->Args({44100, 44, 0})
    ->Args({48000, 48, 0})
    ->Args({96000, 96, 1})
    ->Args({96000, 96, 2});

// Eight voices at the synth's oscillator rate and block (96 kHz, 96 samples), each with its
// own pitch, playing the held-voice sources (saw and pulse). together 0: each voice run
// alone (RunModule), 1: all through RunVoices. realtime_factor is per voice set.
void OscillatorVoices(benchmark::State& state)
{
    constexpr float kRate = 96000.0f;
    constexpr std::uint32_t kBlock = 96;
    constexpr std::uint32_t kVoices = 8;
    const bool together = state.range(0) != 0;
    Vellmar::Resources::GetInstance().AddNewResourcesPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string());

    constexpr std::uint32_t kHeader = Vellmar::dsp::kModulationHeaderFloats;
    std::vector<std::unique_ptr<KestrolynVCO>> voices;
    std::vector<std::vector<float>> storage;
    std::vector<std::vector<float*>> inputs(kVoices);
    std::vector<std::vector<float>> outputs(kVoices, std::vector<float>(kBlock));
    std::vector<float*> outputPointers;
    std::vector<Vellmar::dsp::ProcessContext> contexts(kVoices);
    std::vector<KestrolynVCO*> list;
    // Room for every channel of every voice keeps the outer vector from regrowing while pointers
    // into its inner buffers are handed out. Those inner buffers must not be resized afterwards.
    storage.reserve(kVoices * KestrolynVCO::kInputCount);
    for (std::uint32_t v = 0; v < kVoices; ++v) {
        auto& vco = voices.emplace_back(std::make_unique<KestrolynVCO>("Osc1", 1234u + v));
        vco->Init(kRate, kBlock);
        for (std::uint32_t i = KestrolynVCO::kVolumeSubOsc; i <= KestrolynVCO::kVolumeNoise; ++i)
            vco->SetParameterNormalized(i, 0.0f);
        vco->SetParameterNormalized(KestrolynVCO::kVolumeSaw, 0.8f);
        vco->SetParameterNormalized(KestrolynVCO::kVolumeSquare, 0.5f);
        // Pitches run from 65 for the first voice to 520 for the eighth.
        vco->SetParameterPlain(KestrolynVCO::kFreq, 65.0f * static_cast<float>(v + 1));
        for (std::uint32_t k = 0; k < KestrolynVCO::kInputCount; ++k)
            inputs[v].push_back(storage.emplace_back(kBlock + kHeader, 0.0f).data() + kHeader);
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            inputs[v][KestrolynVCO::kLfoIn][i] = std::sin(0.001f * static_cast<float>(i));
            inputs[v][KestrolynVCO::kEnvelopeIn][i] = 0.7f;
        }
        outputPointers.push_back(outputs[v].data());
        // The voices live on the heap through unique_ptr, so this pointer stays valid when the
        // voices vector grows.
        list.push_back(vco.get());
    }
    // A second loop is needed because each context stores the address of an element of
    // outputPointers; taken during the push_back calls above, that address would dangle once the
    // vector reallocated.
    for (std::uint32_t v = 0; v < kVoices; ++v) {
        Vellmar::dsp::ProcessContext& context = contexts[v];
        context.inputs = inputs[v].data();
        context.inputCount = KestrolynVCO::kInputCount;
        context.outputs = &outputPointers[v];
        context.outputCount = 1;
        context.sampleCount = kBlock;
    }
    for (auto _ : state) {
        // Both branches render one block for the same eight voices. RunVoices gets parallel
        // arrays, so contexts[v] must belong to list[v].
        if (together)
            KestrolynVCO::RunVoices(list.data(), contexts.data(), kVoices);
        else
            for (std::uint32_t v = 0; v < kVoices; ++v)
                Vellmar::dsp::RunModule(*voices[v], contexts[v]);
        benchmark::ClobberMemory();
    }
    // The audio time is one block, not eight: an iteration covers 1 ms, so 40 us of work for the
    // whole set reads as 25.
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

BENCHMARK(OscillatorVoices)->ArgNames({"together"})->Arg(0)->Arg(1);

}  // namespace
