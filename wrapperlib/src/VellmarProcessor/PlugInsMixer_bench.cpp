// The whole host path (process entry, mixer, rebufferizer, packets, engine)
// beside the engine alone, on the same eight held voices with the four
// effect slots engaged, at 48 kHz. "items" are frames: compare items/s.

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"

#include "basictools/system/DynamicLibrary.h"
#include "processorsdk/IProcessorFactory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::Processor;

namespace {

constexpr float kRate = 48000.0f;
const std::string kEngineFolder = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/x86_64-linux";
constexpr uint8_t kNotes[] = {48, 52, 55, 59, 60, 64, 67, 71};

struct Setting
{
    const char* name;
    float value;
};
// Poly play, an open filter, saw and square sounding, sustain up; distortion,
// chorus, delay and reverb in the four effect slots, fully wet.
const Setting kSettings[] = {
    {"PlayMode", 0.875f},          {"Cutoff", 0.7f},          {"AmpEnvs_Sustain", 1.0f},
    {"KestrolynVCO_VolumeSaw", 0.8f}, {"KestrolynVCO_VolumeSquare", 0.5f}, {"FX_Enable", 1.0f},
    {"FX1_ModuleType", 15.5f / 18.0f}, {"FX2_ModuleType", 5.5f / 18.0f},   {"FX3_ModuleType", 2.5f / 18.0f},
    {"FX4_ModuleType", 1.5f / 18.0f},  {"FX1_Dry_Wet", 1.0f},           {"FX2_Dry_Wet", 1.0f},
    {"FX3_Dry_Wet", 1.0f},             {"FX4_Dry_Wet", 1.0f},
};

// Any engine index is a known parameter of slot 0.
struct BenchController : testhost::FakeController
{
    std::optional<uint32_t> GetParamIdFromEngineIndex(uint32_t slot, uint32_t index) const override
    {
        return slot * 1000000u + index;
    }
    const EngineParamDescriptor* GetEngineParamDescriptor(uint32_t) const override { return &continuous; }
    void PerformEngineEdit(uint32_t, const ::ParamValue&) override {}
    EngineParamDescriptor continuous;
};

struct SilentHandler : IProcessorHandler
{
    void Log(const char*, int32_t) override {}
    void Dump(const uint8_t*, uint64_t) override {}
};

std::optional<uint32_t> FindIndex(IProcessor& processor, const char* name)
{
    for (uint32_t i = 0; i < *processor.GetInfo(); ++i)
    {
        ParameterInfo info;
        uint32_t id = 0;
        if (processor.GetParameterInfoChecked(i, &id, &info) && std::strcmp(info.mName, name) == 0)
            return id;
    }
    return std::nullopt;
}

bool Configure(IProcessor& processor)
{
    bool found = true;
    for (const Setting& setting : kSettings)
    {
        const auto index = FindIndex(processor, setting.name);
        found = index && processor.SetParameterValue(*index, setting.value) && found;
    }
    return found;
}

void EngineAlone(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    DynamicLibrary library;
    if (!library.Load(kEngineFolder + "/kestrolynProcessor.so"))
    {
        state.SkipWithError(library.GetLastError().c_str());
        return;
    }
    auto get = reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
    std::unique_ptr<IProcessorFactory> factory(get());
    std::unique_ptr<IProcessor_V9> processor(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
    SilentHandler handler;
    processor->Init(&handler, nullptr, 0);
    float rate = kRate;
    const uint32_t block = processor->GetBlockSize(rate);
    processor->GetInfoV9()->mBlockSize = block;
    processor->SetSampleRate(&rate);
    if (!Configure(*processor))
        state.SkipWithError("parameter not found");
    for (uint8_t note : kNotes)
    {
        const uint8_t bytes[3] = {0x90, note, 100};
        processor->PushMidiEvent(bytes);
    }
    std::vector<float> left(block), right(block);
    float* outputs[] = {left.data(), right.data()};
    VellmarProcessData data;
    data.mOutputs = outputs;
    data.mOutputNumber = 2;
    data.mSampleNumber = block;
    data.mTransport.mSampleRate = kRate;
    uint64_t pending = 0;
    for (auto _ : state)
    {
        pending += frames;
        while (pending >= block)
        {
            processor->Process(&data);
            pending -= block;
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}

void HostPath(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    BenchController controller;
    PlugInsManager manager;
    manager.SetLibraryFolder(kEngineFolder);
    manager.SetProcessorDescriptions({{"kestrolynProcessor.dll", "Main", 0, true}});
    manager.Init(&controller, nullptr);
    if (!manager.LoadPlugInsFactories())
    {
        state.SkipWithError("engine library not loaded");
        return;
    }
    ProcessDataManager data;
    data.SetUp(&controller, &manager);
    PlugInsMixer mixer(data, manager);
    mixer.SetSampleRate(kRate, std::nullopt);
    if (!Configure(*manager.mActiveSlots[0].handler->GetProcessor()))
        state.SkipWithError("parameter not found");
    std::vector<float> left(kMaxBlockFrames), right(kMaxBlockFrames);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    testhost::EventList events;
    for (uint8_t note : kNotes)
        events.NoteOn(note, 0);
    testhost::ParameterChanges changes;
    Steinberg::Vst::ProcessData host{};
    host.numOutputs = 1;
    host.outputs = &output;
    host.inputEvents = &events;
    host.inputParameterChanges = &changes;
    host.numSamples = static_cast<Steinberg::int32>(frames);
    SlotTransitionState transition;
    mixer.Process(host, transition);
    events.events.clear();
    int block = 0;
    for (auto _ : state)
    {
        mixer.Process(host, transition);
        benchmark::DoNotOptimize(left.data());
        if (++block % 64 == 0)
        {
            state.PauseTiming();
            data.timerCallback();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
    AudioThreadLog::GetInstance().Drain();
}

// The audio thread's wait for "Slot B" with two part slots rendering tones.
void SlotBWait(benchmark::State& state)
{
    testhost::HostPath path(testengines::ThreeProcessors(), kRate);
    path.mixer->SetWorkerThreadEnabled(true);
    path.state.useWorker = true;
    path.events.NoteOn(60, 0);
    path.Render(256);
    for (auto _ : state)
    {
        path.host.numSamples = 256;
        path.mixer->Process(path.host, path.state);
    }
    state.counters["worst_wait_us"] = static_cast<double>(path.mixer->GetWorstWorkerWaitNs()) / 1000.0;
    path.mixer->SetWorkerThreadEnabled(false);
}

}  // namespace

BENCHMARK(EngineAlone)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(HostPath)->Arg(32)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(SlotBWait);
