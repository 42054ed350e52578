/*
 * Measures five modulation effects that process a stereo signal in place. Each benchmark creates
 * its effect, sets the parameters and passes it to RunEffect, which calls Init, prepares a second
 * of input and loops over it. Because input and output share the same buffers, a fresh block is
 * copied in before each call. The registrations stand together at the end.
 */
#include "engine/fx/chorus/Chorus.h"
#include "engine/fx/flanger/Flanger.h"
#include "engine/fx/jetflanger/JetFlangerLite.h"
#include "engine/fx/phaser/Phaser.h"
#include "engine/fx/stereopan/StereoPan.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::dsp {
namespace {

using bench::kBlock;
using bench::kRate;
constexpr uint32_t kBlocksPerSignal = 1000;  // one second of input, looped

// Runs an effect block after block on a stereo signal (two detuned sines
// with a little noise), in place as an effect slot does. "realtime": seconds
// of 48 kHz stereo audio rendered per second of run time.
template <typename Effect>
void RunEffect(benchmark::State& state, Effect& effect, uint32_t inputCount)
{
    effect.Init(kRate, kBlock);
    std::array<std::vector<float>, 2> signal;
    bench::XorShiftNoise noise;
    // Channel 0 is filled completely before channel 1, so the two take different stretches of the
    // one noise sequence.
    for (uint32_t c = 0; c < 2; ++c)
    {
        signal[c].resize(kBlock * kBlocksPerSignal);
        for (size_t t = 0; t < signal[c].size(); ++t)
        {
            const float white = noise.Next();
            // Channel 1 runs 1% higher: at 48 kHz that gives about 441 Hz on the left and 445 Hz
            // on the right.
            signal[c][t] = 0.4f * std::sin(0.0577f * (1.0f + 0.01f * c) * t) + 0.05f * white;
        }
    }
    // Audio channels, then unconnected modulation buffers with their header.
    std::array<std::vector<float>, 2> audio{std::vector<float>(4 + kBlock), std::vector<float>(4 + kBlock)};
    std::vector<std::vector<float>> modulation(inputCount, std::vector<float>(4 + kBlock, 0.0f));
    std::vector<float*> inputs(inputCount);
    // Each input first gets a silent buffer, with its pointer set past the four header floats, and
    // then the first two are redirected to the audio. inputCount must therefore be at least 2.
    for (uint32_t i = 0; i < inputCount; ++i)
        inputs[i] = modulation[i].data() + 4;
    inputs[0] = audio[0].data() + 4;
    inputs[1] = audio[1].data() + 4;
    // The outputs are the audio inputs themselves, which is what makes the processing in place.
    std::array<float*, 2> outputs{inputs[0], inputs[1]};

    const ProcessContext context = bench::BlockContext(inputs.data(), inputCount, outputs.data(), 2);

    uint32_t block = 0;
    for (auto _ : state)
    {
        const size_t offset = static_cast<size_t>(block) * kBlock;
        // The previous call left its output in these buffers. Without this copy the effect would
        // be fed its own result again and again instead of the test signal.
        for (uint32_t c = 0; c < 2; ++c)
            std::copy_n(signal[c].data() + offset, kBlock, inputs[c]);
        RunModule(effect, context);
        benchmark::DoNotOptimize(outputs[0][0]);
        benchmark::DoNotOptimize(outputs[1][0]);
        // Wrapping at 1000 keeps the copy inside the signal: the last offset is 999 * 48 = 47952,
        // and 48 samples remain from there.
        block = (block + 1) % kBlocksPerSignal;
    }
    bench::ReportRealTime(state);
}

void ChorusThreeVoices(benchmark::State& state)
{
    auto chorus = std::make_unique<Chorus>();
    chorus->SetParameterPlain(Chorus::kVoices, 3.0f);
    chorus->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    chorus->SetParameterPlain(Chorus::kFeedback, 0.5f);
    chorus->SetParameterPlain(Chorus::kLPFOn, 1.0f);
    chorus->SetParameterPlain(Chorus::kHPFOn, 1.0f);
    chorus->SetParameterPlain(Chorus::kLPFfc, 8000.0f);
    chorus->SetParameterPlain(Chorus::kHPFfc, 100.0f);
    RunEffect(state, *chorus, 5);
}

void FlangerStereo(benchmark::State& state)
{
    auto flanger = std::make_unique<Flanger>();
    // Ids from Chorus and from Flanger are used on the same object, so both sets must index one
    // parameter list without clashing. Renumbering the Chorus ids would affect this benchmark too.
    flanger->SetParameterPlain(Chorus::kDryWet, 0.5f);
    flanger->SetParameterPlain(Chorus::kStereoMode, 1.0f);
    flanger->SetParameterPlain(Chorus::kFeedback, 0.6f);
    flanger->SetParameterPlain(Flanger::kMinDelay, 0.5f);
    flanger->SetParameterPlain(Flanger::kDepthFlanger, 1.0f);
    RunEffect(state, *flanger, 5);
}

void JetFlangerSweeping(benchmark::State& state)
{
    auto jet = std::make_unique<JetFlangerLite>();
    jet->SetParameterPlain(JetFlangerLite::kMixWet, 0.7f);
    jet->SetParameterPlain(JetFlangerLite::kRegen, 0.6f);
    jet->SetParameterPlain(JetFlangerLite::kAutoDepth, 4.0f);
    jet->SetParameterPlain(JetFlangerLite::kAutoRateUnSync, 0.5f);
    jet->SetParameterPlain(JetFlangerLite::kReverseMod, 1.0f);
    RunEffect(state, *jet, 4);
}

void PhaserTwelveStages(benchmark::State& state)
{
    auto phaser = std::make_unique<Phaser>();
    phaser->SetParameterPlain(Phaser::kGain, 1.0f);
    phaser->SetParameterPlain(Phaser::kNPoles, 12.0f);
    phaser->SetParameterPlain(Phaser::kFeedback, 0.6f);
    phaser->SetParameterPlain(Phaser::kLFOAmount, 0.5f);
    phaser->SetParameterPlain(Phaser::kStereo, 90.0f);
    RunEffect(state, *phaser, 6);
}

void StereoPanMonoLows(benchmark::State& state)
{
    auto stereoPan = std::make_unique<StereoPan>();
    stereoPan->SetParameterPlain(StereoPan::kAmount, 0.8f);
    stereoPan->SetParameterPlain(StereoPan::kPanMode, 1.0f);
    stereoPan->SetParameterPlain(StereoPan::kPan, 0.3f);
    stereoPan->SetParameterNormalized(StereoPan::kLoMono, 1.0f);
    // This id comes from IGenerator rather than StereoPan, so it too relies on both sets sharing
    // one parameter list.
    stereoPan->SetParameterNormalized(IGenerator::kRateUnSynced, 0.5f);
    RunEffect(state, *stereoPan, 5);
}

// A benchmark function runs only if it is registered, so a new one above needs its own line here.
BENCHMARK(ChorusThreeVoices);
BENCHMARK(FlangerStereo);
BENCHMARK(JetFlangerSweeping);
BENCHMARK(PhaserTwelveStages);
BENCHMARK(StereoPanMonoLows);

}  // namespace
}  // namespace Vellmar::dsp
