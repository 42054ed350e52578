/*
 * Times ResamplingFilter upsampling and downsampling with its FIR and IIR kinds, once per factor
 * in ResamplerTableFactors. The four registered functions only choose kind and direction; Convert
 * does the work and reads its factor from the argument that Factors adds.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/oversampling/ResamplingFilter.h"
#include "engine/tables/ResamplerFactors.h"

namespace {

using Vellmar::dsp::ResamplerKind;
using Vellmar::dsp::ResamplingFilter;

// One host block at 48 kHz; items are lower-rate (host) samples.
constexpr std::uint32_t kBlock = 48;

// The fixed seed gives every call the same sequence, so repeated runs process identical input.
std::vector<float> Noise(std::size_t count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(count);
    for (float& v : x) {
        v = uniform(random);
    }
    return x;
}

void Convert(benchmark::State& state, ResamplerKind kind, bool up) {
    const int factor = static_cast<int>(state.range(0));
    // Built before the timed loop, so setup goes unmeasured and filter state carries across
    // iterations. The FIR kind refuses blocks longer than the kBlock passed here.
    ResamplingFilter filter(factor, kind, kBlock);
    const std::vector<float> high = Noise(std::size_t{kBlock} * factor);
    const std::vector<float> low = Noise(kBlock);
    // Sized for upsampling: at factor 4 it holds 192 floats, of which Downsample writes 48.
    std::vector<float> out(std::size_t{kBlock} * factor);
    for (auto _ : state) {
        if (up) {
            filter.Upsample(low.data(), out.data(), kBlock);
        } else {
            filter.Downsample(high.data(), out.data(), kBlock);
        }
        // Together these keep the optimiser from dropping output that nothing reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
    state.SetLabel("host-rate samples");
}

void FirUp(benchmark::State& state) { Convert(state, ResamplerKind::Fir, true); }
void FirDown(benchmark::State& state) { Convert(state, ResamplerKind::Fir, false); }
void IirUp(benchmark::State& state) { Convert(state, ResamplerKind::Iir, true); }
void IirDown(benchmark::State& state) { Convert(state, ResamplerKind::Iir, false); }

void Factors(benchmark::internal::Benchmark* benchmark) {
    for (int factor : Vellmar::dsp::ResamplerTableFactors) {
        benchmark->Arg(factor);
    }
}

BENCHMARK(FirUp)->Apply(Factors);
BENCHMARK(FirDown)->Apply(Factors);
BENCHMARK(IirUp)->Apply(Factors);
BENCHMARK(IirDown)->Apply(Factors);

}  // namespace
