// The whole host path (process entry, mixer, rebufferizer, packets, engine)
// beside the engine alone, on the same eight held voices with the four
// effect slots engaged, at 48 kHz. "items" are frames: compare items/s.

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"

#include "basictools/system/DynamicLibrary.h"
#include "processorsdk/IProcessorFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "TestPaths.h"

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
// Poly play, an open filter, a saw sounding at concert pitch, sustain up;
// reverb, delay, chorus and another type in the four effect slots, half wet
// (fully wet, this chain is silent, and the voices' cost is not measured).
const Setting kSettings[] = {
    {"VST3_PitchBend", 0.5f},          {"FineTune", 0.5f},           {"KestrolynVCO_VolumeSaw", 0.8f},
    {"AmpEnvs_Attack", 0.0f},          {"AmpEnvs_Sustain", 1.0f},    {"Cutoff", 1.0f},
    {"PlayMode", 0.875f},              {"FX_Enable", 1.0f},          {"FX1_ModuleType", 15.5f / 18.0f},
    {"FX2_ModuleType", 5.5f / 18.0f},  {"FX3_ModuleType", 2.5f / 18.0f}, {"FX4_ModuleType", 1.5f / 18.0f},
    {"FX1_Dry_Wet", 0.5f},             {"FX2_Dry_Wet", 0.5f},        {"FX3_Dry_Wet", 0.5f},
    {"FX4_Dry_Wet", 0.5f},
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

// The engine alone, rendering whole engine blocks for the frames asked.
struct EngineAloneRig
{
    bool Open()
    {
        if (!library.Load(kEngineFolder + "/kestrolynProcessor.so"))
            return false;
        auto get = reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
        factory.reset(get());
        processor.reset(static_cast<IProcessor_V9*>(factory->CreateProcessor()));
        processor->Init(&handler, nullptr, 0);
        float rate = kRate;
        block = processor->GetBlockSize(rate);
        processor->GetInfoV9()->mBlockSize = block;
        processor->SetSampleRate(&rate);
        if (!Configure(*processor))
            return false;
        // The notes as a host delivers them: inside one block's event window.
        processor->ClearEventQueues();
        processor->BeginEvents();
        for (uint8_t note : kNotes)
        {
            const uint8_t bytes[3] = {0x90, note, 100};
            processor->PushMidiEvent(bytes);
        }
        left.assign(block, 0.0f);
        right.assign(block, 0.0f);
        outputs[0] = left.data();
        outputs[1] = right.data();
        data.mOutputs = outputs;
        data.mOutputNumber = 2;
        data.mSampleNumber = block;
        data.mTransport.mSampleRate = kRate;
        return true;
    }
    void Render(uint64_t frames)
    {
        pending += frames;
        while (pending >= block)
        {
            processor->Process(&data);
            processor->ClearEventQueues();
            pending -= block;
        }
        benchmark::DoNotOptimize(left.data());
    }

    DynamicLibrary library;
    std::unique_ptr<IProcessorFactory> factory;
    std::unique_ptr<IProcessor_V9> processor;
    SilentHandler handler;
    uint32_t block = 0;
    uint64_t pending = 0;
    std::vector<float> left, right;
    float* outputs[2] = {};
    VellmarProcessData data;
};

// The whole host path in host blocks of a given size.
struct HostPathRig
{
    bool Open(uint32_t frames)
    {
        manager.SetLibraryFolder(kEngineFolder);
        manager.SetProcessorDescriptions({{"kestrolynProcessor.dll", "Main", 0, true}});
        manager.Init(&controller, nullptr);
        if (!manager.LoadPlugInsFactories())
            return false;
        data.SetUp(&controller, &manager);
        mixer = std::make_unique<PlugInsMixer>(data, manager);
        mixer->SetSampleRate(kRate, std::nullopt);
        if (!Configure(*manager.ActiveSlot(0).handler->GetProcessor()))
            return false;
        left.assign(kMaxBlockFrames, 0.0f);
        right.assign(kMaxBlockFrames, 0.0f);
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        for (uint8_t note : kNotes)
            events.NoteOn(note, 0);
        host.numOutputs = 1;
        host.outputs = &output;
        host.inputEvents = &events;
        host.inputParameterChanges = &changes;
        host.numSamples = static_cast<Steinberg::int32>(frames);
        mixer->Process(host, transition);
        events.events.clear();
        return true;
    }
    // Whole host blocks for the frames asked.
    void Render(uint64_t frames)
    {
        for (uint64_t done = 0; done < frames; done += static_cast<uint64_t>(host.numSamples))
        {
            mixer->Process(host, transition);
            benchmark::DoNotOptimize(left.data());
        }
    }
    // The 20 ms timer's work: the message thread's, never timed here.
    void Drain() { data.timerCallback(); }
    ~HostPathRig()
    {
        mixer.reset();
        AudioThreadLog::GetInstance().Drain();
    }

    BenchController controller;
    PlugInsManager manager;
    ProcessDataManager data;
    std::unique_ptr<PlugInsMixer> mixer;
    std::vector<float> left, right;
    float* channels[2] = {};
    Steinberg::Vst::AudioBusBuffers output{};
    testhost::EventList events;
    testhost::ParameterChanges changes;
    Steinberg::Vst::ProcessData host{};
    SlotTransitionState transition;
};

void EngineAlone(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    EngineAloneRig engine;
    if (!engine.Open())
    {
        state.SkipWithError("engine library not loaded or a parameter not found");
        return;
    }
    for (auto _ : state)
        engine.Render(frames);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}

void HostPath(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    HostPathRig path;
    if (!path.Open(frames))
    {
        state.SkipWithError("engine library not loaded or a parameter not found");
        return;
    }
    int block = 0;
    for (auto _ : state)
    {
        path.Render(frames);
        if (++block % 64 == 0)
        {
            state.PauseTiming();
            path.Drain();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * frames);
}

// The host path's cost over the engine's own, in rounds that alternate the
// two (engine first, then host path first) on the same frames, so that the
// machine's load falls on both alike. "overhead_pct" is the median of the
// rounds' (host path / engine - 1) x 100; the round times exclude the timer.
void HostPathOverhead(benchmark::State& state)
{
    const auto frames = static_cast<uint32_t>(state.range(0));
    EngineAloneRig engine;
    HostPathRig path;
    if (!engine.Open() || !path.Open(frames))
    {
        state.SkipWithError("engine library not loaded");
        return;
    }
    // 0.25 s of audio per side and round, in whole host blocks.
    const uint64_t roundFrames = (12000u / frames + 1u) * frames;
    engine.Render(roundFrames);
    path.Render(roundFrames);
    path.Drain();
    auto timed = [](auto& rig, uint64_t n) {
        const auto start = std::chrono::steady_clock::now();
        rig.Render(n);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> ratios, engineTimes, pathTimes;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double e = 0.0;
        double p = 0.0;
        if (engineFirst)
        {
            e = timed(engine, roundFrames);
            p = timed(path, roundFrames);
        }
        else
        {
            p = timed(path, roundFrames);
            e = timed(engine, roundFrames);
        }
        engineFirst = !engineFirst;
        path.Drain();
        state.SetIterationTime(e + p);
        ratios.push_back(p / e);
        engineTimes.push_back(e);
        pathTimes.push_back(p);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : (v.size() % 2 != 0 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]));
    };
    // Both sides render the same sound: the level of their last samples.
    auto rms = [](const float* x, size_t n) {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i)
            sum += static_cast<double>(x[i]) * x[i];
        return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
    };
    state.counters["engine_rms"] = rms(engine.left.data(), engine.left.size());
    state.counters["path_rms"] = rms(path.left.data(), static_cast<size_t>(path.host.numSamples));
    state.counters["overhead_pct"] = (median(ratios) - 1.0) * 100.0;
    state.counters["engine_ns_per_frame"] = median(engineTimes) * 1e9 / static_cast<double>(roundFrames);
    state.counters["path_ns_per_frame"] = median(pathTimes) * 1e9 / static_cast<double>(roundFrames);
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
BENCHMARK(HostPathOverhead)->Arg(32)->Arg(64)->Arg(256)->Arg(1024)->Iterations(31)->UseManualTime();
