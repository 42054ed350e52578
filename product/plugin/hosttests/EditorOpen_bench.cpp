// What opening the instrument's editor costs a host on the SDK's interfaces:
// the first createView of an instance (the main GUI is built) and the later
// ones (the built GUI is shown in a new view).

#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/gui/iplugview.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace KestrolynHostTests;
using namespace Steinberg;

namespace {

// The module for the process, with a data root of the benchmark's own.
PlainModule& EditorModule()
{
    static PlainModule* module = [] {
        const auto root = std::filesystem::temp_directory_path() / "kestrolyn-editor-open-bench";
        std::filesystem::create_directories(root);
        setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
        return new PlainModule();
    }();
    return *module;
}

std::unique_ptr<PlainInstance> StartedInstance()
{
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(EditorModule());
    if (instance && !instance->Initialize())
        instance.reset();
    return instance;
}

void BM_FirstEditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<PlainInstance> instance = StartedInstance();
        if (!instance) {
            state.SkipWithError("the instance did not start");
            return;
        }
        state.ResumeTiming();
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        state.PauseTiming();
        if (view == nullptr) {
            state.SkipWithError("no editor view");
            return;
        }
        view->release();
        instance->Shut();
        instance.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterEditorOpen(benchmark::State& state)
{
    std::unique_ptr<PlainInstance> instance = StartedInstance();
    if (!instance) {
        state.SkipWithError("the instance did not start");
        return;
    }
    if (IPlugView* first = instance->Controller()->createView(Vst::ViewType::kEditor))
        first->release();
    for (auto _ : state) {
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        if (view == nullptr) {
            state.SkipWithError("no editor view");
            return;
        }
        view->release();
    }
    instance->Shut();
}
BENCHMARK(BM_LaterEditorOpen)->Unit(benchmark::kMillisecond);

} // namespace
