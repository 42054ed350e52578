#include "engine/fx/StereoEnhancer.h"
#include "engine/fx/testing/BenchSupport.h"
#include "engine/fx/variant/BypassedModule.h"
#include "engine/fx/variant/ModuleVariant.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vellmar::dsp {
namespace {

using bench::kBlock;
using bench::kRate;
// "realtime": seconds of 48 kHz stereo audio rendered per second of CPU time.
using bench::ReportRealTime;

// Stereo input (a sine on the left, another on the right) and two outputs.
struct StereoBlock
{
    StereoBlock() : left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock), modulation(4 + kBlock, 0.0f)
    {
        for (uint32_t i = 0; i < kBlock; ++i) {
            left[i] = std::sin(0.05f * static_cast<float>(i));
            right[i] = std::cos(0.03f * static_cast<float>(i));
        }
    }
    ProcessContext Context(float* const* inputs, uint32_t inputCount)
    {
        return bench::BlockContext(inputs, inputCount, outputs, 2);
    }
    std::vector<float> left, right, outLeft, outRight, modulation;
    float* outputs[2] = {outLeft.data(), outRight.data()};
};

// The mix moved every 10 ms, so the glide is always running.
void StereoEnhancerGliding(benchmark::State& state)
{
    StereoBlock io;
    StereoEnhancer enhancer;
    enhancer.Init(kRate, kBlock);
    float* inputs[3] = {io.left.data(), io.right.data(), io.modulation.data() + 4};
    const ProcessContext context = io.Context(inputs, 3);
    uint64_t block = 0;
    for (auto _ : state) {
        if (block % 10 == 0)
            enhancer.SetParameterNormalized(StereoEnhancer::kMidSideMix, (block / 10) % 2 == 0 ? 0.2f : 0.9f);
        RunModule(enhancer, context);
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
        ++block;
    }
    ReportRealTime(state);
}
BENCHMARK(StereoEnhancerGliding);

// A two-type variant that changes type every 100 ms with fades on and crossfades its bypass
// in and out every 250 ms: fades run about half of the time.
void VariantSwitchingTypes(benchmark::State& state)
{
    using Variant = ModuleVariant<2, 2, BypassedModule, StereoEnhancer>;
    StereoBlock io;
    Variant variant("FX1");
    const uint32_t own = variant.GetChildParameterTotal();
    variant.SetParameterPlain(own + Variant::kCopyOnBypass, 1.0f);
    variant.SetParameterPlain(own + Variant::kCrossfadeOnBypass, 1.0f);
    variant.SetParameterPlain(own + Variant::kFadeOnModuleChange, 1.0f);
    variant.SetParameterPlain(1 + StereoEnhancer::kMidSideMix, 0.8f);
    variant.Init(kRate, kBlock);
    float* inputs[4] = {io.left.data(), io.right.data(), nullptr, io.modulation.data() + 4};
    const ProcessContext context = io.Context(inputs, 4);
    uint64_t block = 0;
    for (auto _ : state) {
        if (block % 100 == 0)
            variant.SetParameterPlain(own + Variant::kModuleType, static_cast<float>((block / 100) % 2));
        if (block % 250 == 0)
            variant.SetParameterPlain(own + Variant::kBypass, static_cast<float>((block / 250) % 2));
        RunModule(variant, context);
        benchmark::DoNotOptimize(io.outLeft.data());
        benchmark::DoNotOptimize(io.outRight.data());
        ++block;
    }
    ReportRealTime(state);
}
BENCHMARK(VariantSwitchingTypes);

}  // namespace
}  // namespace Vellmar::dsp
