/*
 * Measures how many samples per second the three smoothers deliver as whole blocks, as single Next
 * calls, and as a one-pole block with no new target. Each benchmark builds a smoother with a time
 * of 0.05, runs it through Prepare, and only then enters the timed loop. The block length comes
 * from the Arg values at the bottom and also scales the reported item count.
 */
#include "engine/dsp/Smoother.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Vellmar::dsp;

constexpr double kRate = 48000.0;

template <typename SmootherType>
void Prepare(SmootherType& smoother, std::uint32_t block)
{
    // The smoothers differ in their rate type, float or double, so the cast takes the type from
    // the getter.
    smoother.SetSampleRate(static_cast<decltype(smoother.GetSampleRate())>(kRate));
    smoother.SetStepsPerCall(1);
    // Only a smoother with SetSegments gets a ramp length. One segment per sample makes its moving
    // target arrive at the end of the block.
    if constexpr (requires { smoother.SetSegments(1); })
        smoother.SetSegments(static_cast<std::int32_t>(block));
    smoother.UpdateCoefficients();
}

// A glide restarted every block (the worst case: no block is idle). Samples per second.
template <typename SmootherType>
void BlockForm(benchmark::State& state)
{
    const auto block = static_cast<std::uint32_t>(state.range(0));
    SmootherType smoother(0.05);
    Prepare(smoother, block);
    std::vector<float> out(block);
    bool up = false;
    for (auto _ : state) {
        // The flip gives SetTarget a different value on each pass; repeating the old target would
        // not restart the glide.
        up = !up;
        smoother.SetTarget(up ? 1.0 : 0.0);
        smoother.ProcessBlock(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * block);
}

// Same load as BlockForm but one Next call per sample, so the two results at 48 samples can be
// compared directly.
template <typename SmootherType>
void PerSample(benchmark::State& state)
{
    const auto block = static_cast<std::uint32_t>(state.range(0));
    SmootherType smoother(0.05);
    Prepare(smoother, block);
    std::vector<float> out(block);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        smoother.SetTarget(up ? 1.0 : 0.0);
        for (std::uint32_t i = 0; i < block; ++i)
            out[i] = smoother.Next();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * block);
}

void IdleOnePoleBlock(benchmark::State& state)
{
    const auto block = static_cast<std::uint32_t>(state.range(0));
    SmootherLPF smoother(0.05);
    Prepare(smoother, block);
    // No SetTarget follows, so the loop times blocks in which nothing moves.
    smoother.SetValue(0.5);
    std::vector<float> out(block);
    for (auto _ : state) {
        smoother.ProcessBlock(out.data(), block);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * block);
}

BENCHMARK_TEMPLATE(BlockForm, SmootherSRL)->Arg(48)->Arg(512);
BENCHMARK_TEMPLATE(BlockForm, SmootherLPF)->Arg(48)->Arg(512);
BENCHMARK_TEMPLATE(BlockForm, SmootherInterpLPF)->Arg(48)->Arg(512);
BENCHMARK_TEMPLATE(PerSample, SmootherSRL)->Arg(48);
BENCHMARK_TEMPLATE(PerSample, SmootherLPF)->Arg(48);
BENCHMARK_TEMPLATE(PerSample, SmootherInterpLPF)->Arg(48);
BENCHMARK(IdleOnePoleBlock)->Arg(48);

}  // namespace
