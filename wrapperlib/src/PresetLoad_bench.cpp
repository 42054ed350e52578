// A factory preset file through the asynchronous loader until the engine's
// parameters hold it: read and applied on the worker, exchanged, and taken by
// the engine in the following host blocks (256 samples at 48 kHz).

#include "wrapperlib/src/PresetTestController_test.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include "TestPaths.h"

using namespace presettest;

namespace {

const std::filesystem::path kFactoryBank =
    std::filesystem::path(KESTROLYN_CONTENT_DESCRIPTION).parent_path() / "presets/Kestrolyn One/Factory/Factory";

void FactoryPresetThroughTheAsynchronousLoader(benchmark::State& state)
{
    Fixture f;
    f.StartProcessing(256);
    f.ProcessBlock();
    const std::filesystem::path files[2] = {kFactoryBank / "Bell Keys", kFactoryBank / "Acid Squelch"};
    Dz::PresetData presets[2];
    for (int i = 0; i < 2; ++i)
        if (!Dz::PresetData::ReadPresetFile(files[i], presets[i], 3))
        {
            state.SkipWithError("factory preset missing");
            return;
        }
    // A parameter both presets set to different values tells that the engine holds the load.
    std::optional<uint32_t> sentinel;
    std::optional<uint32_t> engineIndex;
    for (uint32_t id : PlainPresetParams(100000))
    {
        const auto a = presets[0].GetValue(f.Name(id));
        const auto b = presets[1].GetValue(f.Name(id));
        if (a && b && std::fabs(*a - *b) > 0.01f && (engineIndex = f.EngineIndex(id)))
        {
            sentinel = id;
            break;
        }
    }
    if (!sentinel || f.Engine() == nullptr)
    {
        state.SkipWithError("no engine or no distinguishing parameter");
        return;
    }
    Dz::PresetLoadRequest request;
    request.async = true;
    int which = 0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        which ^= 1;
        request.path = files[which];
        f.Manager().Load(request);
        const float expected = *presets[which].GetValue(f.Name(*sentinel));
        float value = -1.0f;
        do
        {
            f.ProcessBlock();
            ++blocks;
            f.Engine()->GetParameterValue(*engineIndex, &value);
        } while (std::fabs(value - expected) > 1e-6f);
        f.Loader().WaitUntilIdle();
    }
    state.counters["blocks_per_load"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(FactoryPresetThroughTheAsynchronousLoader)->Unit(benchmark::kMillisecond)->UseRealTime();
