// Loading the product's description and building one instance's parameters.

#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"


#include <benchmark/benchmark.h>

#include <filesystem>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;

namespace {

const std::string kDescription = KESTROLYN_CONTENT_DESCRIPTION;

// A copy of the description under a path no loader has seen, for a first read.
std::string FreshCopy(uint32_t serial)
{
    // The serial keeps the copies of one run apart, and overwrite_existing lets a file left under
    // the same name by an earlier run be replaced instead of failing the copy.
    const auto path = std::filesystem::temp_directory_path() / ("kestrolyn-bench-" + std::to_string(serial) + ".xml");
    std::filesystem::copy_file(kDescription, path, std::filesystem::copy_options::overwrite_existing);
    return path.string();
}

uint32_t NextInstrumentId()
{
    // A plain counter without locking, so ids must be drawn from one thread: the first call
    // returns 50000, the next 50001.
    static uint32_t next = 50000;
    return next++;
}

// Process-wide description of the product, read once.
uint32_t LoadedInstrument()
{
    // The initializer runs on the first call only, so the benchmarks that share this id pay for
    // the read once, ahead of their timed loops. The processor table is emptied first because the
    // read declares the processor itself.
    static const uint32_t id = [] {
        ProcessorDescriptors::DestroyInstance();
        const uint32_t instrument = NextInstrumentId();
        ContentLoader loader(instrument, true, {});
        loader.Load(kDescription, nullptr);
        return instrument;
    }();
    return id;
}

void FirstLoad(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the table, drawing an id and copying the file happen while the clock is
        // stopped. The new id and path make Load read the XML instead of returning a stored
        // result.
        ProcessorDescriptors::DestroyInstance();
        const uint32_t instrument = NextInstrumentId();
        const std::string path = FreshCopy(instrument);
        state.ResumeTiming();
        ContentLoader loader(instrument, true, {});
        benchmark::DoNotOptimize(loader.Load(path, nullptr));
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// A further instance: the stored result of the load, then every parameter
// object of the main slot (the engine's, the reserved ones and the 2,080 helpers).
void FurtherInstance(benchmark::State& state)
{
    const uint32_t instrument = LoadedInstrument();
    for (auto _ : state) {
        ContentLoader loader(instrument, true, {});
        benchmark::DoNotOptimize(loader.Load(kDescription, nullptr));
        ParameterNotifier notifier;
        ParameterRegistry registry(notifier);
        registry.CreateVstParameters(0, static_cast<int32_t>(instrument));
        benchmark::DoNotOptimize(registry.HostParamCount());
    }
}
BENCHMARK(FurtherInstance)->Unit(benchmark::kMillisecond);

void LookupById(benchmark::State& state)
{
    const uint32_t instrument = LoadedInstrument();
    ParameterNotifier notifier;
    ParameterRegistry registry(notifier);
    registry.CreateVstParameters(0, static_cast<int32_t>(instrument));
    const auto count = static_cast<uint32_t>(GetVstParamCount(instrument));
    uint32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(registry.FindParamInterface(id));
        // A stride of 977 scatters the lookups instead of walking neighbours, and the remainder
        // keeps the id below count. With 2183 parameters the ids would run 0, 977, 1954, 748.
        id = (id + 977) % count;
    }
}
BENCHMARK(LookupById);

void LookupByName(benchmark::State& state)
{
    const uint32_t instrument = LoadedInstrument();
    const std::string names[] = {"KestrolynVCF_Cutoff", "_Slot2_AmpEnvs_Attack", "MIDI CC helper 64 [9]",
                                 "FX3_Delay_Feedback"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetParamIdFromName(instrument, names[i]));
        // The 4 must match the length of names, or some names go unused or the index runs past the
        // array.
        i = (i + 1) % 4;
    }
}
BENCHMARK(LookupByName);

} // namespace
