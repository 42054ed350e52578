/*
 * Measures the single-band and the multiband compressor on a looping second of stereo audio. Each
 * benchmark sets its parameters from the benchmark arguments, calls Init itself and then enters
 * RunBlocks, which expects a module that is ready to run. RunBlocks walks through one shared
 * signal by moving the input pointers, so no samples are copied or generated in the timed loop.
 */
#include "engine/framework/Module.h"
#include "engine/fx/compressor/Compressor.h"
#include "engine/fx/multiband/MultibandCompressor.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace Vellmar::dsp;

using bench::kBlock;
using bench::kRate;

// A second of stereo test signal: two detuned tones with a 4 Hz amplitude
// swing, so the detectors keep moving between attack and release.
struct StereoSignal
{
    std::vector<float> left, right;
    StereoSignal() : left(48000), right(48000)
    {
        for (size_t n = 0; n < left.size(); ++n)
        {
            const float t = static_cast<float>(n) / kRate;
            // The envelope runs from 0.2 to 1.0, so the peaks swing by about 14 dB four times a
            // second.
            const float envelope = 0.6f + 0.4f * std::sin(6.2831853f * 4.0f * t);
            left[n] = envelope * std::sin(6.2831853f * 220.0f * t);
            right[n] = envelope * std::sin(6.2831853f * 331.0f * t);
        }
    }
};

// Runs block after block through the module; realtime_x is seconds of audio
// rendered per second of CPU.
void RunBlocks(benchmark::State& state, Module& module, uint32_t inputCount)
{
    // Built on the first call, before the timed loop, and then shared by the later runs.
    static const StereoSignal signal;
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    size_t position = 0;
    for (auto _ : state)
    {
        // The cast only fits the pointer type the context takes: a module that wrote to its inputs
        // would alter the signal for later runs. Slots without a value here are null, and
        // inputCount must not exceed 10.
        float* inputs[10] = {const_cast<float*>(signal.left.data() + position),
                             const_cast<float*>(signal.right.data() + position)};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        RunModule(module, bench::BlockContext(inputs, inputCount, outputs, 2));
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
        position += kBlock;
        // With 48-frame blocks the last start is 47952, since 47952 + 48 = 48000 still fits; the
        // next step wraps to 0. The tones and the envelope complete whole cycles in one second, so
        // the loop joins without a jump.
        if (position + kBlock > signal.left.size())
            position = 0;
    }
    bench::ReportRealTime(state, "realtime_x");
}

void CompressorStereo(benchmark::State& state)
{
    Compressor compressor;
    compressor.SetParameterPlain(Compressor::kWet, 1.0f);
    compressor.SetParameterPlain(Compressor::kOutputGain, 0.0f);
    compressor.SetParameterPlain(Compressor::kThreshold, -18.0f);
    compressor.SetParameterPlain(Compressor::kRatio, 4.0f);
    compressor.SetParameterPlain(Compressor::kKneeWidth, 6.0f);
    compressor.SetParameterPlain(Compressor::kAttack, 5.0f);
    compressor.SetParameterPlain(Compressor::kRelease, 120.0f);
    compressor.SetParameterPlain(Compressor::kMakeup, 1.0f);
    // The first argument, shown as "linked", goes straight into the stereo mode; the second turns
    // lookahead on. The 5 ms lookahead time is set in both cases but comes to 240 samples at 48
    // kHz.
    compressor.SetParameterPlain(Compressor::kStereoMode, static_cast<float>(state.range(0)));
    compressor.SetParameterPlain(Compressor::kLookaheadEnable, static_cast<float>(state.range(1)));
    compressor.SetParameterPlain(Compressor::kLookaheadTimeMs, 5.0f);
    compressor.Init(kRate, kBlock);
    RunBlocks(state, compressor, Compressor::kInputChannels);
}
BENCHMARK(CompressorStereo)->ArgNames({"linked", "lookahead"})->Args({0, 0})->Args({1, 0})->Args({0, 1});

void MultibandCompressorStereo(benchmark::State& state)
{
    MultibandCompressor compressor;
    // One argument drives both outer bands: 0 switches low and high off, 1 switches them on.
    compressor.SetParameterPlain(MultibandCompressor::kLowOnOff, static_cast<float>(state.range(0)));
    compressor.SetParameterPlain(MultibandCompressor::kHighOnOff, static_cast<float>(state.range(0)));
    compressor.SetParameterPlain(MultibandCompressor::kRMS, 1.0f);
    compressor.SetParameterPlain(MultibandCompressor::kInput, 0.0f);
    // The bands share one parameter layout, so a band's offset plus a CompressorUpDown id
    // addresses the same setting in each of them.
    for (uint32_t offset : {MultibandCompressor::kLowBandOffset, MultibandCompressor::kMidBandOffset,
                            MultibandCompressor::kHighBandOffset})
    {
        compressor.SetParameterPlain(offset + CompressorUpDown::kRatioAbove, 4.0f);
        compressor.SetParameterPlain(offset + CompressorUpDown::kRatioBelow, 2.0f);
        compressor.SetParameterPlain(offset + CompressorUpDown::kThresholdAbove, -18.0f);
        compressor.SetParameterPlain(offset + CompressorUpDown::kThresholdBelow, -40.0f);
    }
    compressor.Init(kRate, kBlock);
    RunBlocks(state, compressor, MultibandCompressor::kInputChannels);
}
BENCHMARK(MultibandCompressorStereo)->ArgNames({"allbands"})->Arg(0)->Arg(1);

}  // namespace
