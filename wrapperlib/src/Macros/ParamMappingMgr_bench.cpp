// The audio-thread cost of macro modulation: one engine block's worth of
// ComputeMappedValues for eight macros of 16 destinations each.
#include "wrapperlib/src/Macros/MappingTestHost_test.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace Vellmar::WrapperLib {
namespace {

// Builds the mapped state through the same manager calls the tests use and keeps it alive while
// the benchmark runs; its 8 x 16 entries cover the 128 destinations exactly once.
struct MacroRig
{
    MacroRig()
    {
        folder = std::filesystem::temp_directory_path() / "kestrolyn-mapping-bench";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the rig is given the folder.
        std::ofstream(folder / "mapping.pref.xml") << "<rootnode/>";
        std::vector<testing::DestSpec> destinations;
        for (int d = 0; d < 128; ++d)
            destinations.push_back({"Dest" + std::to_string(d), 0.5f});
        rig = std::make_unique<testing::MappingRig>(destinations, 8, 16, folder.string());
        auto& host = rig->host;
        auto& manager = rig->manager;
        for (int m = 1; m <= 8; ++m) {
            // Names count macros and entries from 1, the manager from 0, hence m - 1 here and k -
            // 1 below.
            MappingFamily* family = manager.FindMacroFamily(manager.LiveSlot(0), m - 1);
            for (int k = 1; k <= 16; ++k) {
                const std::string base = "Macro" + std::to_string(m) + "_";
                const std::string n = std::to_string(k);
                manager.SetMapping(host.Sid(base + "Mapped" + n), -2, host.Sid("Dest" + std::to_string((m - 1) * 16 + k - 1)),
                                   family, static_cast<size_t>(k - 1));
                // Amount 0.75 is a span of 2 x 0.75 - 1 = +0.5; on base 0.25 the result peaks at
                // 0.75 and never clamps.
                host.Set(base + "Amount" + n, 0.75f);
                // A three-point curve on every mapping.
                const std::string env = base + "Env" + n + "_";
                // Active segments over the envelope's four points: 2 / 4 = 0.5. The x values start
                // at index 1, the y values at 5.
                host.Set(env + "0", 0.5f);
                const float x[] = {0.0f, 0.5f, 1.0f};
                const float y[] = {0.0f, 0.8f, 1.0f};
                for (int p = 0; p < 3; ++p) {
                    host.Set(env + std::to_string(1 + p), x[p]);
                    host.Set(env + std::to_string(5 + p), y[p]);
                }
            }
        }
        manager.PublishIfChanged();
        // Loaded mappings have their base values (the preset load sets them).
        for (int d = 0; d < 128; ++d)
            manager.SetBaseValue(2, host.Sid("Dest" + std::to_string(d)), ::ParamValue(0.25f));
    }
    ~MacroRig() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::unique_ptr<testing::MappingRig> rig;
};

void MacroModulationPerBlock(benchmark::State& state)
{
    MacroRig setup;
    ParamMappingMgr& manager = setup.rig->manager;
    std::array<int32_t, 8> macros{};
    for (int m = 0; m < 8; ++m)
        macros[static_cast<size_t>(m)] = setup.rig->host.Sid("__Macro" + std::to_string(m + 1));
    // Cache and lists live outside the timed loop, with room reserved up front, so growing them is
    // not measured.
    MappingComputeCache cache;
    MappingValueList out;
    out.reserve(1024);
    MappingValueList bases;
    bases.reserve(1024);
    const MappingValueArrays arrays;
    float value = 0.0f;
    for (auto _ : state) {
        // Cleared once per block, not per macro: all eight calls append to one list and share the
        // bases and cache.
        out.clear();
        bases.clear();
        cache.Clear();
        manager.CopyBaseValues(bases);
        // Steps the macro through both curve segments, e.g. 0.5 gives 0.25 + 0.5 x 0.8 = 0.65, and
        // wraps after passing 0.99.
        value = value > 0.99f ? 0.0f : value + 0.01f;
        for (int32_t macro : macros)
            manager.ComputeMappedValues(macro, ::ParamValue(value), arrays, out, bases, cache);
        benchmark::DoNotOptimize(out.data());
    }
    // The list still holds the last block, so this counts values per block, not a running total.
    state.counters["values"] = static_cast<double>(out.size());
}
BENCHMARK(MacroModulationPerBlock);

} // namespace
} // namespace Vellmar::WrapperLib
