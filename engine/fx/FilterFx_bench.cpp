/*
 * Measures an ensemble chorus, a multimode filter and a filter preset, using blocks of 64 frames.
 * StereoIo holds one fixed input block that is processed again and again, so no time goes into
 * making the signal. The steady cases share RunBlocks, while the swept filter has its own loop
 * because it changes parameters before each block. In each case the parameters are set first, then
 * Init is called, then the loop starts.
 */
#include "engine/fx/ensemble/EnsembleChorus.h"
#include "engine/fx/multimodefilter/MultiModeFilter.h"
#include "engine/fx/multimodefilter/MultiModeFilterPresetLumoraFX.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

// "realtime": seconds of 48 kHz stereo audio rendered per second of CPU time.
using bench::kRate;
// This differs from the block size the bench helpers use when none is given, so it has to be
// passed to both BlockContext and ReportRealTime; otherwise the frame count or the reported speed
// would not match the audio processed.
constexpr uint32_t kBlock = 64;

// Two input channels of tones, room for seven inputs (the FM one a slow sine), two outputs.
struct StereoIo
{
    StereoIo() : store(7, std::vector<float>(4 + kBlock, 0.0f)), outLeft(kBlock), outRight(kBlock)
    {
        // These samples are written once, so the phase jumps back at each block start. Input 2
        // covers just 0.002 * 63 = 0.126 radians and rises from 0 to about 0.038 before it starts
        // over.
        for (uint32_t i = 0; i < kBlock; ++i) {
            store[0][4 + i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
            store[1][4 + i] = 0.5f * std::cos(0.031f * static_cast<float>(i));
            store[2][4 + i] = 0.3f * std::sin(0.002f * static_cast<float>(i));
        }
        for (uint32_t c = 0; c < 7; ++c)
            inputs[c] = store[c].data() + 4;
    }
    ProcessContext Context(uint32_t inputCount) { return bench::BlockContext(inputs, inputCount, outputs, 2, kBlock); }
    std::vector<std::vector<float>> store;
    std::vector<float> outLeft, outRight;
    float* inputs[7] = {};
    // Members are initialised in the order they are declared, so outputs must stay below outLeft
    // and outRight; placed above them, it would take pointers from vectors that do not exist yet.
    float* outputs[2] = {outLeft.data(), outRight.data()};
};

// The module must already be initialised for kBlock frames. The context only borrows its buffers,
// so the caller's StereoIo has to stay alive until this returns.
template <typename M>
void RunBlocks(benchmark::State& state, M& module, const ProcessContext& context)
{
    for (auto _ : state) {
        RunModule(module, context);
        benchmark::DoNotOptimize(context.outputs[0]);
        benchmark::DoNotOptimize(context.outputs[1]);
    }
    bench::ReportRealTime(state, "realtime", kBlock);
}

// Chorus mode 0 with noise, distortion and the crossfade on.
void EnsembleChorusPreset(benchmark::State& state)
{
    StereoIo io;
    EnsembleChorus chorus(true, EnsembleChorus::kDefaultStageCount, 1234u);
    chorus.SetParameterPlain(EnsembleChorus::kNoiseGaindB, -20.0f);
    chorus.SetParameterPlain(EnsembleChorus::kDistA, 0.1f);
    chorus.SetParameterPlain(EnsembleChorus::kWetMixKnobOn, 1.0f);
    chorus.SetParameterPlain(EnsembleChorus::kWetMix, 0.5f);
    chorus.Init(kRate, kBlock);
    RunBlocks(state, chorus, io.Context(2));
}
BENCHMARK(EnsembleChorusPreset);

// Manual mode at full depth: the shortest delay, about 100 clock ticks per sample.
void EnsembleChorusManualFullDepth(benchmark::State& state)
{
    StereoIo io;
    EnsembleChorus chorus(true, EnsembleChorus::kDefaultStageCount, 1234u);
    chorus.SetParameterPlain(EnsembleChorus::kModeSelector, 3.0f);
    chorus.SetParameterPlain(EnsembleChorus::kDepthMs, 10.0f);
    chorus.SetParameterPlain(EnsembleChorus::kRateHz, 2.0f);
    chorus.Init(kRate, kBlock);
    RunBlocks(state, chorus, io.Context(2));
}
BENCHMARK(EnsembleChorusManualFullDepth);

// A stereo filter mode swept every block (state-variable stages: 1, 2 or 3; comb; audio FM).
void MultiModeFilterSwept(benchmark::State& state)
{
    const uint32_t modeId = static_cast<uint32_t>(state.range(0));
    const bool audioFm = state.range(1) != 0;
    StereoIo io;
    MultiModeFilter filter;
    filter.SetParameterPlain(MultiModeFilter::kStereo, 1.0f);
    filter.SetParameterPlain(MultiModeFilter::kMode, static_cast<float>(modeId));
    filter.SetParameterPlain(MultiModeFilter::kQ, 4.0f);
    // Without audio FM both parameters keep their defaults, although the context below still
    // passes three inputs.
    if (audioFm) {
        filter.SetParameterPlain(MultiModeFilter::kFMAmount, 0.2f);
        filter.SetParameterPlain(MultiModeFilter::kConfFMAudioRate, 1.0f);
    }
    filter.Init(kRate, kBlock);
    const ProcessContext context = io.Context(3);
    uint64_t block = 0;
    for (auto _ : state) {
        // The position moves between 0.1 and 0.9, staying inside the normalized range. One sweep
        // takes 2 * pi / 0.01, about 628 blocks, or roughly 0.84 s at 48 kHz.
        const float position = 0.5f + 0.4f * std::sin(0.01f * static_cast<float>(block++));
        // Both frequencies follow the sweep, so the same loop serves the comb and the other modes.
        // Setting them inside the timed loop makes the cost of the parameter updates part of the
        // result.
        filter.SetParameterNormalized(MultiModeFilter::kFreq, position);
        filter.SetParameterNormalized(MultiModeFilter::kCombFreq, position);
        RunModule(filter, context);
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
    }
    bench::ReportRealTime(state, "realtime", kBlock);
}
BENCHMARK(MultiModeFilterSwept)
    ->ArgNames({"mode", "audioFM"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({11, 0})
    ->Args({19, 0})
    ->Args({2, 1});

// The slot's filter: band-pass 24 dB, half wet.
void FilterFrontPanel(benchmark::State& state)
{
    StereoIo io;
    MultiModeFilterPresetLumoraFX preset;
    preset.SetParameterPlain(MultiModeFilterPresetLumoraFX::kMode, 2.0f);
    preset.SetParameterPlain(MultiModeFilterPresetLumoraFX::kSlope, 24.0f);
    preset.SetParameterPlain(MultiModeFilterPresetLumoraFX::kFreq, 1200.0f);
    preset.SetParameterPlain(MultiModeFilterPresetLumoraFX::kQ, 3.0f);
    preset.SetParameterPlain(MultiModeFilterPresetLumoraFX::kWet, 0.5f);
    preset.Init(kRate, kBlock);
    RunBlocks(state, preset, io.Context(2));
}
BENCHMARK(FilterFrontPanel);

}  // namespace
}  // namespace Vellmar::dsp
