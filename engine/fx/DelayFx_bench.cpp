// The delay-based effects on stereo noise at 48 kHz in 48-sample blocks, run by the
// owner's protocol. "realtime_x": seconds of audio rendered per second of CPU time.

#include "engine/framework/Module.h"
#include "engine/fx/octaver/OctaverDelay.h"
#include "engine/fx/pitchdelay/PitchShiftDelay.h"
#include "engine/fx/superunison/SuperUnison.h"
#include "engine/fx/tape/TapeEchoLite.h"
#include "engine/fx/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using namespace Vellmar::dsp;

using bench::kBlock;
using bench::kRate;
// Must be no smaller than the largest inputCount passed to Run, because the context lists that
// many pointers from an array of this length.
constexpr uint32_t kInputs = 11;

// Two noise channels, then unconnected modulation inputs with their header floats.
struct Channels
{
    Channels()
    {
        // The fixed start value gives every benchmark the same noise, which keeps their figures
        // comparable.
        bench::XorShiftNoise noise(0x9E3779B9u);
        for (uint32_t k = 0; k < kInputs; ++k) {
            // Samples start after the four header floats. The float at index 3, just before sample
            // 0, stays zero from the member's initializer, so IsConnected reports the modulation
            // inputs as not connected.
            for (uint32_t i = 0; i < kBlock; ++i)
                inputs[k][4 + i] = k < 2 ? noise.Next() : 0.0f;
            inputPointers[k] = inputs[k].data() + 4;
        }
        for (uint32_t k = 0; k < 2; ++k)
            outputPointers[k] = outputs[k].data();
    }

    // The pointer arrays below hold addresses inside this same object, so a copied or moved
    // Channels would still point into the old one.
    std::array<std::array<float, 4 + kBlock>, kInputs> inputs{};
    std::array<std::array<float, kBlock>, 2> outputs{};
    std::array<float*, kInputs> inputPointers{};
    std::array<float*, 2> outputPointers{};
};

// Callers set the parameters before this call. Preparation and the filling of buffers stay outside
// the timed loop.
void Run(benchmark::State& state, Module& module, uint32_t inputCount)
{
    module.Init(kRate, kBlock);
    Channels channels;
    ProcessContext context =
        bench::BlockContext(channels.inputPointers.data(), inputCount, channels.outputPointers.data(), 2);
    context.tempo = 120.0f;
    // Every iteration reads the same noise block, but the module is not reset in between, so its
    // delay lines and feedback run on as in a continuous stream.
    for (auto _ : state) {
        RunModule(module, context);
        // Together with the memory clobber, this keeps the compiler from dropping output writes
        // that nothing reads.
        benchmark::DoNotOptimize(channels.outputs[0].data());
        benchmark::ClobberMemory();
    }
    bench::ReportRealTime(state, "realtime_x");
}

void PitchShiftDelayFifth(benchmark::State& state)
{
    auto delay = std::make_unique<PitchShiftDelay>("PitchShiftDelay1");
    delay->SetParameterPlain(PitchShiftDelay::kPitchShift, 7.0f);
    delay->SetParameterPlain(PitchShiftDelay::kDetune, 30.0f);
    delay->SetParameterPlain(PitchShiftDelay::kFeedback, 0.5f);
    delay->SetParameterPlain(PitchShiftDelay::kSpray, 20.0f);
    // Two inputs list just the noise channels, so modulation lookups find no channel at all.
    Run(state, *delay, 2);
}
BENCHMARK(PitchShiftDelayFifth);

// Counterpart of the shifted benchmark with the same feedback but no pitch shift or detune. Spray
// keeps its default here, so the gap between the two results includes that setting as well.
void PitchShiftDelayUnshifted(benchmark::State& state)
{
    auto delay = std::make_unique<PitchShiftDelay>("PitchShiftDelay1");
    delay->SetParameterPlain(PitchShiftDelay::kPitchShift, 0.0f);
    delay->SetParameterPlain(PitchShiftDelay::kDetune, 0.0f);
    delay->SetParameterPlain(PitchShiftDelay::kFeedback, 0.5f);
    Run(state, *delay, 2);
}
BENCHMARK(PitchShiftDelayUnshifted);

void OctaverDelayMode(benchmark::State& state)
{
    auto octaver = std::make_unique<OctaverDelay>();
    octaver->SetParameterPlain(OctaverDelay::kMode, static_cast<float>(state.range(0)));
    octaver->SetParameterPlain(OctaverDelay::kPitchShift, 3.0f);
    octaver->SetParameterPlain(OctaverDelay::kFeedback, 0.5f);
    octaver->SetParameterPlain(OctaverDelay::kDryWet, 0.5f);
    // Lists all of the effect's inputs; those after the first two are present but carry no
    // connected marker.
    Run(state, *octaver, OctaverDelay::kInputCount);
}
BENCHMARK(OctaverDelayMode)->Arg(0)->Arg(1);

void SuperUnisonVoices(benchmark::State& state)
{
    auto unison = std::make_unique<SuperUnison>();
    unison->SetParameterPlain(SuperUnison::kVoices, static_cast<float>(state.range(0)));
    Run(state, *unison, SuperUnison::kInputCount);
}
// Each Arg gives a separate result, here for 5 and for 8 voices, read back through state.range(0).
BENCHMARK(SuperUnisonVoices)->Arg(5)->Arg(8);

void TapeEcho(benchmark::State& state)
{
    auto tape = std::make_unique<TapeEchoLite>();
    tape->SetParameterPlain(TapeEchoLite::kDelayType, static_cast<float>(state.range(0)));
    tape->SetParameterPlain(TapeEchoLite::kDelayTime, 300.0f);
    tape->SetParameterPlain(TapeEchoLite::kIntensity, 0.7f);
    tape->SetParameterPlain(TapeEchoLite::kDryWet, 0.5f);
    Run(state, *tape, TapeEchoLite::kInputCount);
}
// ArgName labels the argument in the report, so the two delay types appear as pingpong:0 and
// pingpong:1.
BENCHMARK(TapeEcho)->ArgName("pingpong")->Arg(0)->Arg(1);

}  // namespace
