// getState and setState of an instance holding the product's full preset.

#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/resources/Resources.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "public.sdk/source/common/memorystream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include "TestPaths.h"

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;

namespace {

// A host context that answers every interface query with a refusal, so initialize has to do
// without any host service.
class NoHost : public FUnknown
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The counts stay at 1 because the object is a function-local static; no release may lead to
    // its deletion.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One initialised instance for the process, on the product's files in the
// built bundle, with a data root of its own. Never destroyed.
BaseController& Instance()
{
    // The lambda runs once, at the first call. Both benchmarks share the controller it returns, so
    // what one leaves in it is seen by the other.
    static BaseController* controller = [] {
        const auto root = std::filesystem::temp_directory_path() / "kestrolyn-state-bench";
        std::filesystem::create_directories(root);
        // Set before Resources is first touched here, so whatever reads the variable from then on
        // finds the benchmark's own folder.
        setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
        Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
        resources.EnsureInitialised();
        resources.AddNewResourcesPath(std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/x86_64-linux/");
        resources.AddNewResourcesPath(std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/Resources/");
        static NoHost host;
        auto* created = new BaseController();
        created->SetResourcesFolder("Kestrolyn One.so");
        created->initialize(&host);
        return created;
    }();
    return *controller;
}

std::string SavedState()
{
    MemoryStream stream;
    Instance().getState(&stream);
    int64 size = 0;
    // After writing, the position equals the number of bytes written. The buffer belongs to the
    // stream, hence the copy into a string.
    stream.tell(&size);
    return std::string(stream.getData(), static_cast<size_t>(size));
}

void BM_GetState(benchmark::State& state)
{
    BaseController& controller = Instance();
    size_t bytes = 0;
    for (auto _ : state)
    {
        // A fresh stream per round keeps the saves from piling up; its allocations are part of the
        // measured time.
        MemoryStream stream;
        if (controller.getState(&stream) != kResultOk)
            state.SkipWithError("getState failed");
        int64 size = 0;
        stream.tell(&size);
        bytes = static_cast<size_t>(size);
    }
    state.counters["stateBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetState)->Unit(benchmark::kMillisecond);

void BM_SetState(benchmark::State& state)
{
    BaseController& controller = Instance();
    // Saved once outside the loop, so the timing covers reading alone.
    const std::string saved = SavedState();
    for (auto _ : state)
    {
        // The stream works directly on the memory of saved without owning it, so saved must
        // outlive it.
        MemoryStream stream(const_cast<char*>(saved.data()), static_cast<TSize>(saved.size()));
        if (controller.setState(&stream) != kResultOk)
            state.SkipWithError("setState failed");
    }
    state.counters["stateBytes"] = static_cast<double>(saved.size());
}
BENCHMARK(BM_SetState)->Unit(benchmark::kMillisecond);

} // namespace
