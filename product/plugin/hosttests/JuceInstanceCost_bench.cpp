// What playing instances of the built bundle cost a host that is JUCE's VST3
// hosting: the bundle found and loaded once, sixteen instances made on the
// host's message thread and played from its audio thread, in a fresh process.

#include "product/plugin/hosttests/FreshProcess.h"
#include "product/plugin/hosttests/HostRenderThread.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "TestPaths.h"

using namespace KestrolynHostTests;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kBlockFrames = 256;
constexpr int kInstances = 16;
constexpr const char* kChildVariable = "KESTROLYN_JUCE_INSTANCE_COST_RESULT";
// The notes every playing instance holds from its first block: one per voice.
constexpr int kHeldPitches[] = {36, 43, 48, 55, 60, 64, 67, 72};
constexpr std::chrono::milliseconds kPlayedAudio{2000};

// A host's audio thread over the instances: each round processes one block of
// every instance, at the pace of real time, from one thread that lives as long
// as the host. The first block of an instance carries its note-ons.
class JuceAudioThread
{
public:
    // Starts rendering the audio time on every instance; the caller's thread
    // sizes the buffers, as a host prepares its graph.
    void Start(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances,
               std::chrono::milliseconds audioTime)
    {
        while (channels.size() < instances.size())
        {
            channels.push_back(std::make_unique<Channels>());
            for (const int pitch : kHeldPitches)
                channels.back()->chord.addEvent(juce::MidiMessage::noteOn(1, pitch, static_cast<juce::uint8>(100)), 0);
        }
        audio.Start([this, &instances, audioTime] { return Render(instances, audioTime); });
    }
    bool Finished() { return audio.Finished(); }

private:
    struct Channels
    {
        juce::AudioBuffer<float> buffer{2, kBlockFrames};
        juce::MidiBuffer chord;
        juce::MidiBuffer none;
        bool started = false;
    };

    bool Render(const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances,
                std::chrono::milliseconds audioTime)
    {
        const auto blockLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(kBlockFrames / kSampleRate));
        const auto blocks = static_cast<long>(kSampleRate * static_cast<double>(audioTime.count()) / 1000.0) / kBlockFrames;
        auto due = std::chrono::steady_clock::now();
        for (long block = 0; block < blocks; ++block)
        {
            std::this_thread::sleep_until(due);
            for (size_t index = 0; index < instances.size(); ++index)
            {
                Channels& own = *channels[index];
                own.buffer.clear();
                instances[index]->processBlock(own.buffer, own.started ? own.none : own.chord);
                own.started = true;
                own.none.clear();
                benchmark::DoNotOptimize(own.buffer.getReadPointer(0));
            }
            due += blockLength;
        }
        return true;
    }

    std::vector<std::unique_ptr<Channels>> channels;  // one per instance; the audio thread's while it renders
    HostRenderThread audio;                           // last: ends before the members above
};

// The message thread's loop, for the time given or until the condition holds.
template <typename Condition>
void RunMessageLoop(std::chrono::milliseconds bound, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition() && std::chrono::steady_clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// Renders on the audio thread while the message loop runs.
void Play(JuceAudioThread& audio, const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances)
{
    audio.Start(instances, kPlayedAudio);
    RunMessageLoop(std::chrono::minutes(10), [&] { return audio.Finished(); });
}

// The child's run: figures as "name value" lines into the result file, or an
// "error" line. This thread is the host's message thread.
bool RunChild(const std::string& resultPath)
{
    std::ofstream result(resultPath);
    const auto root = std::filesystem::temp_directory_path() / "kestrolyn-juce-instance-cost-bench";
    std::filesystem::create_directories(root);
    setenv("KESTROLYN_DATA_ROOT", root.c_str(), 1);
    const double residentStart = ResidentBytes();
    juce::ScopedJuceInitialiser_GUI messageThread;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, KESTROLYN_BUNDLE_PATH);
    if (found.size() != 1)
    {
        result << "error the scan found " << found.size() << " classes\n";
        return false;
    }
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    auto audio = std::make_unique<JuceAudioThread>();
    const double residentModule = ResidentBytes();
    double residentFirst = 0.0;
    for (int i = 0; i < kInstances; ++i)
    {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            format.createInstanceFromDescription(*found[0], kSampleRate, kBlockFrames, error);
        if (instance == nullptr)
        {
            result << "error the instance was not created: " << error << "\n";
            return false;
        }
        instance->prepareToPlay(kSampleRate, kBlockFrames);
        instances.push_back(std::move(instance));
        if (i == 0)
        {
            Play(*audio, instances);
            RunMessageLoop(std::chrono::milliseconds(300), [] { return false; });
            residentFirst = ResidentBytes();
        }
    }
    Play(*audio, instances);
    RunMessageLoop(std::chrono::milliseconds(500), [] { return false; });
    const double residentAll = ResidentBytes();
    constexpr double kMegabyte = 1024.0 * 1024.0;
    result << "module_mb " << (residentModule - residentStart) / kMegabyte << "\n"
           << "first_mb " << (residentFirst - residentModule) / kMegabyte << "\n"
           << "sixteen_mb " << (residentAll - residentModule) / kMegabyte << "\n"
           << "host_parameters " << instances.front()->getParameters().size() << "\n";
    audio.reset();
    for (auto& instance : instances)
        instance->releaseResources();
    instances.clear();
    return static_cast<bool>(result);
}

// A child started with the result variable has the child's benchmark more,
// which its command line selects and which then leaves.
[[maybe_unused]] const bool childRegistered = [] {
    if (FreshProcessResultPath(kChildVariable).empty())
        return false;
    benchmark::RegisterBenchmark("JuceFreshProcessChild", [](benchmark::State& state) {
        for (auto _ : state)
        {
        }
        std::exit(RunChild(FreshProcessResultPath(kChildVariable)) ? 0 : 1);
    })->Iterations(1);
    return true;
}();

// Sixteen instances in JUCE's VST3 hosting in a fresh process, on a warm data
// root (a first fresh process fills it); each figure is the median of three
// such processes. Each instance holds eight notes, one per voice, from its
// first block; the host's one audio thread renders two seconds of the first
// instance alone, then two seconds of all sixteen, before the figures are
// taken. Counters: "mb_one_instance" and "mb_sixteen_instances", the resident
// growth of the first and of all sixteen instances (the loaded bundle
// excluded); "mb_per_instance" the growth of each instance beyond the first
// (goal: at most 10); "host_parameters" the parameters JUCE's hosting made
// for an instance, each of which its own objects hold.
void BM_SixteenJuceInstancesResident(benchmark::State& state)
{
    constexpr int kRuns = 3;
    constexpr size_t kFigureCount = 4;
    FreshProcessFigures figures;
    for (auto _ : state)
    {
        std::string error;
        if (!MeasureFreshProcesses(kChildVariable, "^JuceFreshProcessChild", kFigureCount, kRuns, figures, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    SetResidentCounters(state, figures, kInstances);
    state.counters["host_parameters"] = figures["host_parameters"];
}
BENCHMARK(BM_SixteenJuceInstancesResident)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
