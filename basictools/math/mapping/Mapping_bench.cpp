/*
 * Times curves through the IPotardMapping interface. The three block benchmarks each build a curve
 * and hand it to RunBlock, while ExponentialSingleValues makes one virtual call per position on
 * the same exponential curve. The sizes given at registration arrive through state.range(0).
 */
#include "basictools/math/mapping/PotardMappingVariant.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Vellmar::MappingTools;

namespace {

// One block of positions per iteration, refreshed from a ramp so that the curve
// always sees 0..1 (the copy is part of the measured time).
void RunBlock(benchmark::State& state, const PotardMappingVariant& variant)
{
    const auto blockSize = static_cast<unsigned>(state.range(0));
    std::vector<float> ramp(blockSize);
    // Dividing by blockSize - 1 makes the ramp end at exactly 1, so a block needs at least two
    // positions.
    for (unsigned i = 0; i < blockSize; ++i)
        ramp[i] = static_cast<float>(i) / static_cast<float>(blockSize - 1);
    std::vector<float> block(blockSize);
    // Points into variant, which the callers pass as a temporary that lives until RunBlock
    // returns.
    const IPotardMapping* curve = variant.Get();
    for (auto _ : state) {
        std::copy(ramp.begin(), ramp.end(), block.begin());
        curve->NormalizedToValueBlock(block.data(), blockSize);
        // This and the clobber make the results count as used, so the compiler cannot drop the
        // work.
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
}

void ExponentialBlock(benchmark::State& state)
{
    RunBlock(state, CreatePotardMapping(PotardMappingType::Exp, 3.f));
}

void PotABlock(benchmark::State& state)
{
    // The order 0 has no effect, since this kind has fixed parameters.
    RunBlock(state, CreatePotardMapping(PotardMappingType::PotA, 0.f));
}

void BipolarExpBlock(benchmark::State& state)
{
    RunBlock(state, CreatePotardMapping(PotardMappingType::BipolarExp, 2.f));
}

// The single-value form over the same block, for comparison.
void ExponentialSingleValues(benchmark::State& state)
{
    const auto blockSize = static_cast<unsigned>(state.range(0));
    const PotardMappingVariant variant = CreatePotardMapping(PotardMappingType::Exp, 3.f);
    const IPotardMapping* curve = variant.Get();
    std::vector<float> block(blockSize);
    for (auto _ : state) {
        // The position is computed inside the timed loop, so a division per value is measured in
        // place of the copy.
        for (unsigned i = 0; i < blockSize; ++i)
            block[i] = curve->NormalizedToValue(static_cast<float>(i) / static_cast<float>(blockSize - 1));
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
}

} // namespace

BENCHMARK(ExponentialBlock)->Arg(32)->Arg(256);
BENCHMARK(PotABlock)->Arg(256);
BENCHMARK(BipolarExpBlock)->Arg(32)->Arg(256);
BENCHMARK(ExponentialSingleValues)->Arg(256);
