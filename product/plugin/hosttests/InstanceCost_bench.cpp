// What an instance of the built bundle costs a host that opens it with the
// SDK's interfaces alone: the resident memory and threads of sixteen
// instances, and the audio blocks of one instance under heavy automation.

#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace KestrolynHostTests;
using namespace Steinberg;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockFrames = 256;

// Points the data root at a folder of the benchmark's own, once for the
// process (the module reads it at each initialize).
void UseBenchDataRoot()
{
    static const bool done = [] {
        const auto root = std::filesystem::temp_directory_path() / "kestrolyn-instance-cost-bench";
        std::filesystem::create_directories(root);
        setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
        return true;
    }();
    (void)done;
}

// The module for the process: hosts keep a scanned module loaded.
PlainModule& Module()
{
    UseBenchDataRoot();
    static PlainModule* module = new PlainModule();
    return *module;
}

// Resident bytes of the process.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "Threads:")
        {
            int count = 0;
            status >> count;
            return count;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

std::unique_ptr<PlainInstance> StartInstance()
{
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(Module());
    if (instance && (!instance->Initialize() || !instance->Activate(kSampleRate, kBlockFrames)))
        instance.reset();
    return instance;
}

// Sixteen instances created, initialised and activated: "mb_per_instance" is
// the growth of the resident memory over sixteen, "threads_per_instance" the
// threads started over sixteen. The time is that of the sixteen starts.
void BM_SixteenInstancesResident(benchmark::State& state)
{
    constexpr int kInstances = 16;
    if (!Module().Error().empty())
    {
        state.SkipWithError(Module().Error().c_str());
        return;
    }
    double megabytes = 0.0;
    double threads = 0.0;
    for (auto _ : state)
    {
        const double residentBefore = ResidentBytes();
        const int threadsBefore = ThreadCount();
        std::vector<std::unique_ptr<PlainInstance>> instances;
        for (int i = 0; i < kInstances; ++i)
        {
            instances.push_back(StartInstance());
            if (!instances.back())
            {
                state.SkipWithError("an instance did not start");
                return;
            }
        }
        state.PauseTiming();
        // The module's message thread finishes what the starts posted.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        megabytes = (ResidentBytes() - residentBefore) / kInstances / (1024.0 * 1024.0);
        threads = static_cast<double>(ThreadCount() - threadsBefore) / kInstances;
        instances.clear();
        state.ResumeTiming();
    }
    state.counters["mb_per_instance"] = megabytes;
    state.counters["threads_per_instance"] = threads;
}
BENCHMARK(BM_SixteenInstancesResident)->Unit(benchmark::kMillisecond)->Iterations(1);

// The host parameters a host's automation lane can write.
std::vector<Vst::ParamID> AutomatableParameters(Vst::IEditController& controller)
{
    std::vector<Vst::ParamID> ids;
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) != kResultOk)
            continue;
        const int32 excluded = Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsProgramChange
                               | Vst::ParameterInfo::kIsBypass;
        if ((info.flags & Vst::ParameterInfo::kCanAutomate) != 0 && (info.flags & excluded) == 0)
            ids.push_back(info.id);
    }
    return ids;
}

// Blocks of 256 frames at 48 kHz, each with 200 changes of randomly drawn
// automatable parameters to random values, four notes held; the blocks come
// at the pace of real time, as a host's audio thread calls them, so the
// module's message thread works beside them. Counters in milliseconds: the
// worst block ("max_block_ms"), the 99th percentile ("p99_block_ms") and the
// median ("median_block_ms"); "deadline_ms" is the block's length.
void BM_HeavyAutomationBlocks(benchmark::State& state)
{
    constexpr size_t kChangesPerBlock = 200;
    constexpr int kBlocks = 1500;
    if (!Module().Error().empty())
    {
        state.SkipWithError(Module().Error().c_str());
        return;
    }
    std::unique_ptr<PlainInstance> instance = StartInstance();
    if (!instance)
    {
        state.SkipWithError("the instance did not start");
        return;
    }
    const std::vector<Vst::ParamID> ids = AutomatableParameters(*instance->Controller());
    if (ids.empty())
    {
        state.SkipWithError("no automatable parameter");
        return;
    }
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    float* channels[2] = {left.data(), right.data()};
    Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    Vst::ProcessContext context{};
    context.state = Vst::ProcessContext::kTempoValid;
    context.tempo = 120.0;
    context.sampleRate = kSampleRate;
    PlainEventList notes;
    PlainEventList none;
    for (int16 pitch : {48, 55, 60, 64})
    {
        Vst::Event note{};
        note.type = Vst::Event::kNoteOnEvent;
        note.noteOn.pitch = pitch;
        note.noteOn.velocity = 0.8f;
        note.noteOn.noteId = -1;
        notes.events.push_back(note);
    }
    PlainParameterChanges changes(kChangesPerBlock);
    std::mt19937 random(20261228u);
    std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    const auto blockLength = std::chrono::duration<double>(kBlockFrames / kSampleRate);

    std::vector<double> blockMs;
    blockMs.reserve(kBlocks);
    for (auto _ : state)
    {
        blockMs.clear();
        auto due = std::chrono::steady_clock::now();
        for (int block = 0; block < kBlocks; ++block)
        {
            for (PlainPointQueue& queue : changes.queues)
            {
                queue.id = ids[pick(random)];
                queue.value = draw(random);
            }
            Vst::ProcessData data{};
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = kBlockFrames;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = block == 0 ? &notes : &none;
            data.inputParameterChanges = &changes;
            data.processContext = &context;
            std::this_thread::sleep_until(due);
            const auto start = std::chrono::steady_clock::now();
            if (instance->Processor()->process(data) != kResultOk)
                state.SkipWithError("process failed");
            blockMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(left.data());
            context.projectTimeSamples += kBlockFrames;
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockLength);
        }
    }
    std::sort(blockMs.begin(), blockMs.end());
    state.counters["max_block_ms"] = blockMs.back();
    state.counters["p99_block_ms"] = blockMs[blockMs.size() * 99 / 100];
    state.counters["median_block_ms"] = blockMs[blockMs.size() / 2];
    state.counters["deadline_ms"] = 1000.0 * kBlockFrames / kSampleRate;
    instance.reset();
}
BENCHMARK(BM_HeavyAutomationBlocks)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
