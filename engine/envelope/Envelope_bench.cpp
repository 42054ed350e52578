/*
 * Times a bank of eight envelopes and a bank of eight LFOs, processed in blocks of 48 samples
 * through RunModule. Parameters are set and Init is called before the timed loop; inside it each
 * voice gets a fresh ProcessContext that points to its own part of one shared buffer. Both
 * benchmarks report through ReportRate, which counts a block once for the whole bank and not once
 * per voice.
 */
#include "engine/envelope/KestrolynADSR.h"
#include "engine/voicelfo/KestrolynLFO.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr uint32_t kVoices = 8;

// "samples/s": voice-bank samples (one per voice block sample) per second of run time;
// "realtime": how many times faster than 48 kHz playback.
void ReportRate(benchmark::State& state)
{
    // One iteration is 48 samples, or 1 ms of playback. If it takes 10 microseconds, samples/s is
    // 4.8 million and realtime is 100.
    const double samples = static_cast<double>(state.iterations()) * kBlock;
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}

// Eight envelopes with the gate toggled every 100 ms, so every segment is exercised.
void EightEnvelopes(benchmark::State& state)
{
    std::array<KestrolynADSR, kVoices> envelopes;
    std::vector<float> buffers(kVoices * kBlock);
    for (uint32_t v = 0; v < kVoices; ++v) {
        KestrolynADSR& envelope = envelopes[v];
        // The attacks run from 5 ms to 19 ms, so the voices change segment in different blocks.
        envelope.SetParameterPlain(KestrolynADSR::kAttack, 0.005f + 0.002f * v);
        envelope.SetParameterPlain(KestrolynADSR::kDecay, 0.05f);
        envelope.SetParameterPlain(KestrolynADSR::kSustain, 0.6f);
        envelope.SetParameterPlain(KestrolynADSR::kRelease, 0.03f);
        envelope.Init(kRate, kBlock);
    }
    uint64_t block = 0;
    for (auto _ : state) {
        // A block lasts 1 ms, so the gate is on for blocks 0 to 99, off for 100 to 199, and so on.
        // The slowest voice needs about 19 ms of attack and 75 ms of decay, which lets it reach
        // sustain before the gate falls.
        const bool toggle = block % 100 == 0;
        const float gate = (block / 100) % 2 == 0 ? 1.0f : 0.0f;
        for (uint32_t v = 0; v < kVoices; ++v) {
            if (toggle)
                envelopes[v].SetParameterPlain(KestrolynADSR::kGateIn, gate);
            float* outputs[1] = {buffers.data() + v * kBlock};
            ProcessContext context;
            context.outputs = outputs;
            context.outputCount = 1;
            context.sampleCount = kBlock;
            RunModule(envelopes[v], context);
        }
        benchmark::DoNotOptimize(buffers.data());
        ++block;
    }
    ReportRate(state);
}
BENCHMARK(EightEnvelopes);

// Eight LFOs on one waveform, rates spread over 0.5 to 7.5 Hz.
void EightLfos(benchmark::State& state)
{
    const float waveform = static_cast<float>(state.range(0));
    std::array<KestrolynLFO, kVoices> lfos;
    // Two outputs per voice, hence twice the size.
    std::vector<float> buffers(kVoices * 2 * kBlock);
    for (uint32_t v = 0; v < kVoices; ++v) {
        KestrolynLFO& lfo = lfos[v];
        lfo.SetParameterPlain(IGenerator::kMode, 1.0f);
        lfo.SetParameterPlain(IGenerator::kRateUnSynced, 0.5f + v);
        lfo.SetParameterPlain(KestrolynLFO::kWaveform, waveform);
        lfo.Init(kRate, kBlock);
    }
    for (auto _ : state) {
        for (uint32_t v = 0; v < kVoices; ++v) {
            // Voice v owns the slices 2v and 2v + 1: voice 3 writes from 288 and from 336, so no
            // two voices share samples.
            float* outputs[2] = {buffers.data() + 2 * v * kBlock, buffers.data() + (2 * v + 1) * kBlock};
            ProcessContext context;
            context.outputs = outputs;
            context.outputCount = 2;
            context.sampleCount = kBlock;
            RunModule(lfos[v], context);
        }
        benchmark::DoNotOptimize(buffers.data());
    }
    ReportRate(state);
}
// Runs once for each waveform value from 0 to 5, which the function reads through state.range(0).
BENCHMARK(EightLfos)->DenseRange(0, 5)->ArgName("waveform");

}  // namespace
}  // namespace Vellmar::dsp
