#include "product/engine/KestrolynProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::Processor {
namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

// "realtime": how many times faster than 48 kHz playback the synth renders.
void ReportRate(benchmark::State& state)
{
    const double seconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// The whole synth with `voices` held notes (poly play, oscillator levels and
// amplitude sustain up), one control block per iteration.
void HeldVoices(benchmark::State& state)
{
    const auto voices = static_cast<uint32_t>(state.range(0));
    auto synth = std::make_unique<KestrolynProcessor>();
    synth->Init(kRate, kBlock);
    synth->SetParameterNormalized(kOwnParameterFlatBase + kVst3PitchBend, 0.5f);
    synth->SetParameterPlain(kOwnParameterFlatBase + kPlayMode, 3.0f);
    synth->SetParameterPlain(kOwnParameterFlatBase + kFineTune, 440.0f);
    synth->SetParameterNormalized(synth->GetChildParameterOffset(KestrolynProcessor::kAmpEnvelopes) +
                                      dsp::KestrolynADSR::kSustain,
                                  1.0f);
    const uint32_t oscillators = synth->GetChildParameterOffset(KestrolynProcessor::kCore);
    synth->SetParameterNormalized(oscillators + KestrolynVCO::kVolumeSaw, 0.8f);
    synth->SetParameterNormalized(oscillators + KestrolynVCO::kVolumeSquare, 0.5f);

    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    dsp::EventQueue input, output;
    dsp::ProcessContext context;
    context.outputs = outputs;
    context.outputCount = 2;
    context.sampleCount = kBlock;
    context.midiIn = &input;
    context.midiOut = &output;
    for (uint32_t v = 0; v < voices; ++v)
        input.Push(dsp::EngineEvent{1, 0, 0x90, static_cast<uint8_t>(48 + 5 * v), 100, {}});

    for (auto _ : state)
    {
        dsp::RunModule(*synth, context);
        input.Clear();
        output.Clear();
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    ReportRate(state);
}
BENCHMARK(HeldVoices)->Arg(0)->Arg(1)->Arg(8);

}  // namespace
}  // namespace Vellmar::Processor
