// What an instance of the built bundle costs a host that opens it with the
// SDK's interfaces alone: the resident memory, threads and initialize times of
// sixteen instances in a fresh process, idle and playing, the processor time
// and wake-ups of one silent instance, and the audio blocks of one instance
// under heavy automation.

#include "product/plugin/hosttests/FreshProcess.h"
#include "product/plugin/hosttests/HostRenderThread.h"
#include "product/plugin/hosttests/PlainAudioBlock.h"
#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <sys/syscall.h>
#include <time.h>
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

std::unique_ptr<PlainInstance> StartInstance()
{
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(Module());
    if (instance && (!instance->Initialize() || !instance->Activate(kSampleRate, kBlockFrames)))
        instance.reset();
    return instance;
}

constexpr int kInstances = 16;
constexpr const char* kChildVariable = "KESTROLYN_INSTANCE_COST_RESULT";

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The notes every playing instance holds from its first block: one per voice.
constexpr int16 kHeldPitches[] = {36, 43, 48, 55, 60, 64, 67, 72};
// The audio each round of playing renders.
constexpr std::chrono::milliseconds kPlayedAudio{2000};

// A host's audio thread over instances that hold their notes: each round
// processes one block of every instance, at the pace of real time when it
// keeps up, from one thread that lives as long as the host.
class HeldNotesPlayer
{
public:
    HeldNotesPlayer()
    {
        for (int16 pitch : kHeldPitches)
            chord.AddNoteOn(pitch);
    }

    // Renders the audio time on every instance (the first block of an
    // instance not played before carries its note-ons); waits until done.
    // False when a process call failed. The caller's thread sizes what the
    // audio thread uses, as a host prepares its graph.
    bool Play(const std::vector<std::unique_ptr<PlainInstance>>& instances, std::chrono::milliseconds audioTime)
    {
        while (channels.size() < instances.size())
        {
            channels.emplace_back();
            channels.back().context.state = Vst::ProcessContext::kTempoValid;
            channels.back().context.tempo = 120.0;
            channels.back().context.sampleRate = kSampleRate;
        }
        audio.Start([this, &instances, audioTime] { return Render(instances, audioTime); });
        return audio.Wait();
    }

private:
    struct Channels
    {
        std::vector<float> left = std::vector<float>(kBlockFrames);
        std::vector<float> right = std::vector<float>(kBlockFrames);
        Vst::ProcessContext context{};
    };

    bool Render(const std::vector<std::unique_ptr<PlainInstance>>& instances, std::chrono::milliseconds audioTime)
    {
        const auto blockLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kBlockFrames / kSampleRate));
        const int64 blocks = static_cast<int64>(kSampleRate * static_cast<double>(audioTime.count()) / 1000.0) / kBlockFrames;
        bool allOk = true;
        auto due = std::chrono::steady_clock::now();
        for (int64 block = 0; block < blocks; ++block)
        {
            std::this_thread::sleep_until(due);
            for (size_t index = 0; index < instances.size(); ++index)
            {
                Channels& own = channels[index];
                float* buffers[2] = {own.left.data(), own.right.data()};
                Vst::AudioBusBuffers output{};
                output.numChannels = 2;
                output.channelBuffers32 = buffers;
                Vst::ProcessData data{};
                data.processMode = Vst::kRealtime;
                data.symbolicSampleSize = Vst::kSample32;
                data.numSamples = kBlockFrames;
                data.numOutputs = 1;
                data.outputs = &output;
                data.inputEvents = own.context.projectTimeSamples == 0 ? &chord : &none;
                data.inputParameterChanges = &noChanges;
                data.processContext = &own.context;
                allOk = instances[index]->Processor()->process(data) == kResultOk && allOk;
                benchmark::DoNotOptimize(own.left.data());
                own.context.projectTimeSamples += kBlockFrames;
            }
            due += blockLength;
        }
        return allOk;
    }

    PlainEventList chord;  // the held notes
    PlainEventList none;
    PlainParameterChanges noChanges;
    std::vector<Channels> channels;  // one per instance played; the audio thread's while it renders
    HostRenderThread audio;          // last: ends before the members above
};

// The child's run: figures written as "name value" lines to the result file;
// false with a reason on the first line when an instance did not start. When
// playing, the first instance plays alone before its figures are taken, and
// the sixteen play together before theirs.
bool RunChild(const std::string& resultPath, bool playing)
{
    std::ofstream result(resultPath);
    UseBenchDataRoot();
    const double residentStart = ResidentBytes();
    if (!Module().Error().empty())
    {
        result << "error " << Module().Error() << "\n";
        return false;
    }
    // The host's audio thread is the host's, not the instances'.
    std::unique_ptr<HeldNotesPlayer> player;
    if (playing)
        player = std::make_unique<HeldNotesPlayer>();
    const double residentModule = ResidentBytes();
    const int threadsModule = ThreadCount();
    std::vector<std::unique_ptr<PlainInstance>> instances;
    std::vector<double> initializeMs;
    double residentFirst = 0.0;
    int threadsFirst = 0;
    for (int i = 0; i < kInstances; ++i)
    {
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(Module());
        if (!instance)
        {
            result << "error the instance was not created\n";
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool initialized = instance->Initialize();
        initializeMs.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        if (!initialized || !instance->Activate(kSampleRate, kBlockFrames))
        {
            result << "error the instance did not start\n";
            return false;
        }
        instances.push_back(std::move(instance));
        if (i == 0)
        {
            if (player && !player->Play(instances, kPlayedAudio))
            {
                result << "error a process call failed\n";
                return false;
            }
            // The module's message thread finishes what the start posted.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            residentFirst = ResidentBytes();
            threadsFirst = ThreadCount();
        }
    }
    if (player && !player->Play(instances, kPlayedAudio))
    {
        result << "error a process call failed\n";
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double residentAll = ResidentBytes();
    const int threadsAll = ThreadCount();
    constexpr double kMegabyte = 1024.0 * 1024.0;
    std::vector<double> later(initializeMs.begin() + 1, initializeMs.end());
    std::sort(later.begin(), later.end());
    result << "module_mb " << (residentModule - residentStart) / kMegabyte << "\n"
           << "first_mb " << (residentFirst - residentModule) / kMegabyte << "\n"
           << "sixteen_mb " << (residentAll - residentModule) / kMegabyte << "\n"
           << "first_threads " << threadsFirst - threadsModule << "\n"
           << "later_threads " << static_cast<double>(threadsAll - threadsFirst) / (kInstances - 1) << "\n"
           << "first_initialize_ms " << initializeMs.front() << "\n"
           << "later_initialize_ms " << later[later.size() / 2] << "\n";
    player.reset();
    instances.clear();
    return static_cast<bool>(result);
}

// A child started with the result variable has two benchmarks more, of which
// its command line selects one: the fresh process's run, idle or playing,
// which then leaves.
[[maybe_unused]] const bool childRegistered = [] {
    if (FreshProcessResultPath(kChildVariable).empty())
        return false;
    for (const bool playing : {false, true})
        benchmark::RegisterBenchmark(playing ? "FreshProcessPlayingChild" : "FreshProcessChild",
                                     [playing](benchmark::State& state) {
                                         for (auto _ : state)
                                         {
                                         }
                                         std::exit(RunChild(FreshProcessResultPath(kChildVariable), playing) ? 0 : 1);
                                     })
            ->Iterations(1);
    return true;
}();

// The names of the child's figures.
constexpr size_t kFigureCount = 7;

// Sixteen instances in a fresh process, on a warm data root (a first fresh
// process fills it); each figure is the median of three such processes. The
// argument chooses idle instances (0) or playing ones (1): each holds eight
// notes, one per voice, from its first block, and the host's one audio thread
// renders two seconds of every instance (the first instance alone, then all
// sixteen) before the figures are taken.
// Counters: "mb_one_instance" and "mb_sixteen_instances", the resident growth
// of the first and of all sixteen instances (the opened module excluded);
// "mb_per_instance" the growth of each instance beyond the first;
// "threads_first_instance" and "threads_per_instance" the threads the first
// and each later instance started; "first_initialize_ms" the first
// instance's initialize in the fresh process, "later_initialize_ms" the
// median of the later ones. The time is that of the measured processes.
void BM_SixteenInstancesResident(benchmark::State& state)
{
    constexpr int kRuns = 3;
    const bool playing = state.range(0) != 0;
    FreshProcessFigures figures;
    for (auto _ : state)
    {
        std::string error;
        if (!MeasureFreshProcesses(kChildVariable, playing ? "^FreshProcessPlayingChild/" : "^FreshProcessChild/",
                                   kFigureCount, kRuns, figures, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    SetResidentCounters(state, figures, kInstances);
    state.counters["threads_first_instance"] = figures["first_threads"];
    state.counters["threads_per_instance"] = figures["later_threads"];
    state.counters["first_initialize_ms"] = figures["first_initialize_ms"];
    state.counters["later_initialize_ms"] = figures["later_initialize_ms"];
}
BENCHMARK(BM_SixteenInstancesResident)->ArgName("playing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// What one thread of the process has done so far.
struct ThreadFigures
{
    std::string name;
    double cpuSeconds = 0.0;  // time on a processor
    double wakeups = 0.0;     // voluntary context switches: waits that ended
};

// Every thread of the process by its id.
std::map<pid_t, ThreadFigures> SampleThreads()
{
    std::map<pid_t, ThreadFigures> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        ThreadFigures figures;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, figures.name);
        // The first field is the nanoseconds spent running.
        std::ifstream schedstat(task.path() / "schedstat");
        double runNs = 0.0;
        schedstat >> runNs;
        figures.cpuSeconds = runNs * 1e-9;
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key)
        {
            if (key == "voluntary_ctxt_switches:")
            {
                status >> figures.wakeups;
                break;
            }
            status.ignore(1 << 16, '\n');
        }
        threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = figures;
    }
    return threads;
}

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}


double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The processor time, in percent of one core, of a host's audio thread that
// only keeps the pace of blocks of the given frames at 48 kHz, without a
// process call: what the host itself spends on its waits.
double HostAudioFloorPercent(int32 frames, std::chrono::seconds measured)
{
    std::atomic<bool> stop{false};
    std::atomic<pid_t> id{0};
    std::thread pacing([&] {
        id.store(CurrentThreadId());
        const auto blockLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frames / kSampleRate));
        auto due = std::chrono::steady_clock::now();
        while (!stop.load())
        {
            std::this_thread::sleep_until(due);
            due += blockLength;
        }
    });
    while (id.load() == 0)
        std::this_thread::yield();
    const double before = SampleThreads()[id.load()].cpuSeconds;
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(measured);
    const double after = SampleThreads()[id.load()].cpuSeconds;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    stop.store(true);
    pacing.join();
    return 100.0 * (after - before) / wall;
}

// One instance, no editor, processing silence at the audio rate (blocks of
// 512 frames at 48 kHz) for 30 seconds after five to settle. Counters in
// percent of one core: "cpu_percent", the process's processor time beyond
// start-up; "audio_thread_cpu_percent", the share of it spent in the host's
// audio thread (the process calls and the thread's waits);
// "host_floor_cpu_percent", what the same thread's waits alone cost, measured
// before the instance starts; "instance_cpu_percent", cpu_percent less that
// floor, the instance's own cost (goal: at most 0.3). "module_wakeups_per_s",
// the wakings of the module's own threads (every thread but the host's main
// and audio threads; goal: at most 50); "module_threads", how many there are.
// Per block, in microseconds of the audio thread's processor time:
// "back_to_back_block_us", one of 2000 blocks processed without a wait before
// the settling (what a block costs with the caches warm); "paced_block_us",
// the audio thread's time less the floor, per block at the audio rate.
// Each module thread's wakings and processor time are also written to the
// error stream.
void BM_SilentInstanceIdle(benchmark::State& state)
{
    constexpr int32 kSilentBlockFrames = 512;
    constexpr auto kSettle = std::chrono::seconds(5);
    constexpr auto kMeasured = std::chrono::seconds(30);
    constexpr int kBackToBackBlocks = 2000;
    if (!Module().Error().empty())
    {
        state.SkipWithError(Module().Error().c_str());
        return;
    }
    const double floorPercent = HostAudioFloorPercent(kSilentBlockFrames, std::chrono::seconds(10));
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(Module());
    if (!instance || !instance->Initialize() || !instance->Activate(kSampleRate, kSilentBlockFrames))
    {
        state.SkipWithError("the instance did not start");
        return;
    }
    const pid_t mainThread = CurrentThreadId();
    double cpuPercent = 0.0;
    double audioPercent = 0.0;
    double wakeupsPerSecond = 0.0;
    double moduleThreads = 0.0;
    double backToBackBlock = 0.0;
    for (auto _ : state)
    {
        PlainSilentAudio player(instance->Processor(), kSilentBlockFrames, kSampleRate, kBackToBackBlocks);
        backToBackBlock = player.BackToBackBlockMicroseconds();
        std::this_thread::sleep_for(kSettle);
        const std::map<pid_t, ThreadFigures> before = SampleThreads();
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasured);
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const std::map<pid_t, ThreadFigures> after = SampleThreads();
        cpuPercent = 100.0 * cpu / wall;
        double wakeups = 0.0;
        moduleThreads = 0.0;
        for (const auto& [id, figures] : after)
        {
            const auto earlier = before.find(id);
            const double cpuDelta = figures.cpuSeconds - (earlier != before.end() ? earlier->second.cpuSeconds : 0.0);
            const double wakeupDelta = figures.wakeups - (earlier != before.end() ? earlier->second.wakeups : 0.0);
            if (id == player.ThreadId())
                audioPercent = 100.0 * cpuDelta / wall;
            if (id == mainThread || id == player.ThreadId())
                continue;
            moduleThreads += 1.0;
            wakeups += wakeupDelta;
            std::fprintf(stderr, "module thread %-16s %8.1f wake-ups/s %7.3f %% cpu\n", figures.name.c_str(),
                         wakeupDelta / wall, 100.0 * cpuDelta / wall);
        }
        wakeupsPerSecond = wakeups / wall;
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["audio_thread_cpu_percent"] = audioPercent;
    state.counters["host_floor_cpu_percent"] = floorPercent;
    state.counters["instance_cpu_percent"] = cpuPercent - floorPercent;
    state.counters["module_wakeups_per_s"] = wakeupsPerSecond;
    state.counters["module_threads"] = moduleThreads;
    state.counters["back_to_back_block_us"] = backToBackBlock;
    state.counters["paced_block_us"] = (audioPercent - floorPercent) * 1e4 * kSilentBlockFrames / kSampleRate;
    instance.reset();
}
BENCHMARK(BM_SilentInstanceIdle)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    PlainStereoBlock output(kBlockFrames, kSampleRate);
    PlainEventList notes;
    PlainEventList none;
    for (int16 pitch : {48, 55, 60, 64})
        notes.AddNoteOn(pitch);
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
            Vst::ProcessData data = output.Data(block == 0 ? &notes : &none, &changes);
            std::this_thread::sleep_until(due);
            const auto start = std::chrono::steady_clock::now();
            if (instance->Processor()->process(data) != kResultOk)
                state.SkipWithError("process failed");
            blockMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(output.left.data());
            output.Advance();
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
