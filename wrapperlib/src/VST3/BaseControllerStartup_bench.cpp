// initialize of an instance on the product's files in the built bundle, on a
// data root that an earlier start already filled (the factory bank
// installed, the catalogue up to date) and beside that instance: what each
// further instance of a project costs.

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "basictools/resources/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include "TestPaths.h"

using namespace Steinberg;
using Vellmar::WrapperLib::BaseController;

namespace {

// Points the data root at a folder of the benchmark's own while it lives.
class BenchDataRoot
{
public:
    BenchDataRoot()
    {
        if (const char* old = std::getenv("KESTROLYN_DATA_ROOT"))
            previous = old;
        const auto root = std::filesystem::temp_directory_path() / "kestrolyn-startup-bench";
        std::filesystem::create_directories(root);
        setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
    }
    ~BenchDataRoot()
    {
        if (previous)
            setenv("KESTROLYN_DATA_ROOT", previous->c_str(), 1);
        else
            unsetenv("KESTROLYN_DATA_ROOT");
    }

private:
    std::optional<std::string> previous;
};

// A started instance, or null when initialize failed.
BaseController* Start(Vellmar::WrapperLib::TestHostApplication& host)
{
    auto* controller = new BaseController();
    controller->SetResourcesFolder("Kestrolyn One.so");
    if (controller->initialize(&host) == kResultOk)
        return controller;
    controller->release();
    return nullptr;
}

void Stop(BaseController* controller)
{
    controller->terminate();
    controller->release();
}

void BM_InitializeOnAWarmDataRoot(benchmark::State& state)
{
    const BenchDataRoot dataRoot;
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    resources.AddNewResourcesPath(std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/x86_64-linux/");
    resources.AddNewResourcesPath(std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/Resources/");
    Vellmar::WrapperLib::TestHostApplication host;
    // The first instance installs the bank, fills the catalogue and starts
    // the process-wide parts (JUCE's GUI); it is not measured and stays, as
    // in a project that already holds an instance.
    BaseController* first = Start(host);
    if (first == nullptr)
    {
        state.SkipWithError("initialize failed");
        return;
    }
    for (auto _ : state)
    {
        BaseController* controller = Start(host);
        state.PauseTiming();
        if (controller == nullptr)
            state.SkipWithError("initialize failed");
        else
            Stop(controller);
        state.ResumeTiming();
    }
    Stop(first);
}
BENCHMARK(BM_InitializeOnAWarmDataRoot)->Unit(benchmark::kMillisecond);

} // namespace
