#include "product/engine/KestrolynProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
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

// Sets a parameter by name, normalized or plain; false when there is none.
bool SetByName(KestrolynProcessor& synth, const std::string& name, float value, bool plain)
{
    for (uint32_t i = 0; i < synth.GetParameterCount(); ++i)
    {
        char text[128] = {};
        dsp::ParameterNameBuffer buffer(text, sizeof text);
        synth.GetParameterName(i, buffer);
        if (name == text)
            return plain ? synth.SetParameterPlain(i, value) : synth.SetParameterNormalized(i, value);
    }
    return false;
}

// The effect bus on, with distortion, chorus, delay and reverb in its four slots, fully wet.
void EngageEffects(benchmark::State& state, KestrolynProcessor& synth)
{
    constexpr float kTypes[] = {15.0f, 5.0f, 2.0f, 1.0f};
    bool found = SetByName(synth, "FX_Enable", 1.0f, false);
    for (int k = 0; k < 4; ++k)
    {
        const std::string slot = "FX" + std::to_string(k + 1);
        found = SetByName(synth, slot + "_ModuleType", kTypes[k], true) && found;
        found = SetByName(synth, slot + "_Dry_Wet", 1.0f, false) && found;
    }
    if (!found)
        state.SkipWithError("effect parameter not found");
}

// The whole synth with `voices` held notes (poly play, oscillator levels and
// amplitude sustain up), one control block per iteration; a second argument of
// 1 engages the four effect slots.
void HeldVoices(benchmark::State& state)
{
    const auto voices = static_cast<uint32_t>(state.range(0));
    auto synth = std::make_unique<KestrolynProcessor>();
    if (state.range(1) != 0)
        EngageEffects(state, *synth);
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
BENCHMARK(HeldVoices)->Args({0, 0})->Args({1, 0})->Args({8, 0})->Args({8, 1});

}  // namespace
}  // namespace Vellmar::Processor
