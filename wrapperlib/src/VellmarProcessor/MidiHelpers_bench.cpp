// The host path with eight held voices at 48 kHz in blocks of 512 frames,
// without and with 10,000 MIDI controller values per second of audio arriving
// on the MIDI CC helper parameters, resolved through 64 assignments to the
// engine's filter cutoff (HostPathWithControllers/0 and /1: the difference is
// what the controllers cost, the engine's reaction included); and the
// resolution alone, the helpers' values turned into engine packets for one
// block (ResolveControllers).

#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"

#include "processorsdk/IProcessorFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;

namespace {

constexpr float kRate = 48000.0f;
constexpr uint32_t kFrames = 512;
constexpr uint32_t kFirstHelper = 500000;
constexpr int kAssignments = 64;
const std::string kEngineFolder = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/x86_64-linux";
constexpr uint8_t kNotes[] = {48, 52, 55, 59, 60, 64, 67, 71};

// Every id below the helpers is the engine parameter of that index.
struct BenchController : testhost::FakeController
{
    BenchController() : engineParams(4096)
    {
        for (size_t i = 0; i < engineParams.size(); ++i) {
            engineParams[i].mName = "p";
            engineParams[i].mEngineParamIndex = static_cast<int32_t>(i);
        }
    }
    std::optional<uint32_t> GetParamIdFromEngineIndex(uint32_t slot, uint32_t index) const override
    {
        return slot * 1000000u + index;
    }
    const EngineParamDescriptor* GetEngineParamDescriptor(uint32_t id) const override
    {
        return id < engineParams.size() ? &engineParams[id] : nullptr;
    }
    void PerformEngineEdit(uint32_t, const ::ParamValue&) override {}
    MidiConfigManager* GetMidiAssignments() override { return &assignments; }
    uint32_t GetFirstMidiHelper(uint32_t) const override { return kFirstHelper; }
    std::vector<EngineParamDescriptor> engineParams;
    MidiConfigManager assignments;
};

uint32_t CutoffIndex(Vellmar::Processor::IProcessor& processor)
{
    for (uint32_t i = 0; i < *processor.GetInfo(); ++i) {
        Vellmar::Processor::ParameterInfo info;
        uint32_t id = 0;
        if (processor.GetParameterInfoChecked(i, &id, &info) && std::string(info.mName) == "Cutoff")
            return id;
    }
    return 0;
}

void HostPathWithControllers(benchmark::State& state)
{
    const bool withControllers = state.range(0) != 0;
    BenchController controller;
    PlugInsManager manager;
    manager.SetLibraryFolder(kEngineFolder);
    manager.SetProcessorDescriptions({{"kestrolynProcessor.dll", "Main", 0, true}});
    manager.Init(&controller, nullptr);
    if (!manager.LoadPlugInsFactories()) {
        state.SkipWithError("engine library not loaded");
        return;
    }
    // 64 controllers on channels 1 and 2, each assignment a parameter of its
    // own that the bench table maps to the engine's cutoff.
    const uint32_t cutoff = CutoffIndex(*manager.ActiveSlot(0).handler->GetProcessor());
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    for (int i = 0; i < kAssignments; ++i) {
        const uint32_t id = 3000 + static_cast<uint32_t>(i);
        controller.engineParams[id].mEngineParamIndex = static_cast<int32_t>(cutoff);
        config.AddCCAssignment(3 + i % 32, i / 32, static_cast<int32_t>(id), false, false);
    }
    controller.assignments.PublishCurrentMidiConfigs();

    ProcessDataManager data;
    data.SetUp(&controller, &manager);
    PlugInsMixer mixer(data, manager);
    mixer.SetSampleRate(kRate, std::nullopt);
    std::vector<float> left(kMaxBlockFrames), right(kMaxBlockFrames);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    testhost::EventList events;
    for (uint8_t note : kNotes)
        events.NoteOn(note, 0);
    testhost::ParameterChanges changes;
    // 10,000 values per second: about 107 per 512-frame block, spread over
    // the 64 helpers at even offsets.
    const int perBlock = static_cast<int>(10000.0 * kFrames / kRate + 0.5);
    std::vector<testhost::ValueQueue> queues(kAssignments);
    for (int i = 0; i < kAssignments; ++i)
        queues[static_cast<size_t>(i)].id = kFirstHelper + static_cast<uint32_t>((i / 32) * 130 + 3 + i % 32);
    for (int n = 0; n < perBlock; ++n)
        queues[static_cast<size_t>(n % kAssignments)].points.push_back(
            {n * static_cast<int>(kFrames) / perBlock, static_cast<double>(n % 128) / 127.0});
    Steinberg::Vst::ProcessData host{};
    host.numOutputs = 1;
    host.outputs = &output;
    host.inputEvents = &events;
    host.inputParameterChanges = &changes;
    host.numSamples = static_cast<Steinberg::int32>(kFrames);
    SlotTransitionState transition;
    mixer.Process(host, transition);
    events.events.clear();
    if (withControllers)
        changes.queues = queues;
    int block = 0;
    for (auto _ : state) {
        mixer.Process(host, transition);
        benchmark::DoNotOptimize(left.data());
        if (++block % 64 == 0) {
            state.PauseTiming();
            data.timerCallback();
            AudioThreadLog::GetInstance().Drain();
            state.ResumeTiming();
        }
    }
    state.counters["controllers_per_block"] = withControllers ? perBlock : 0;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
    if (withControllers) {
        // The resolution alone, on the same path's set-up.
        ProcessDataWithBuffers engine;
        PlugInHandler& handler = *manager.ActiveSlot(0).handler;
        const auto start = std::chrono::steady_clock::now();
        constexpr int kRounds = 2000;
        for (int round = 0; round < kRounds; ++round) {
            data.SetUpParams(&changes, engine, 0, handler);
            benchmark::DoNotOptimize(engine.ParameterChanges().data());
            engine.ClearParameterChanges();
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        state.counters["resolve_ns_per_block"] = ns / kRounds;
    }
    AudioThreadLog::GetInstance().Drain();
}

} // namespace

BENCHMARK(HostPathWithControllers)->Arg(0)->Arg(1)->MinTime(1.0);
