// The module's own message thread, as a host without JUCE meets it: timers
// that run while the host plays, restores from other threads, instances
// whichever thread created the first.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// Generous: the message thread answers within milliseconds.
constexpr auto kBound = 10s;
constexpr Vst::ParamID kFilterAttack = 0;
constexpr double kSavedAttack = 0.8125;

// setState on a thread of its own; true once the module has told the host
// that the restored values are there (restartComponent with kParamValuesChanged).
bool RestoreFromAnotherThread(PlainInstance& instance, const std::string& bytes)
{
    const int before = instance.Host().RestartCount(Vst::kParamValuesChanged);
    tresult result = kResultFalse;
    std::thread worker([&] { result = instance.SetState(bytes); });
    worker.join();
    return result == kResultOk && instance.Host().WaitForRestart(Vst::kParamValuesChanged, before, kBound);
}

std::unique_ptr<PlainInstance> StartInstance(const PlainModule& module)
{
    std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
    if (instance && !instance->Initialize())
        instance.reset();
    return instance;
}

// A state whose filter attack is the saved value, from an instance of its own.
std::string SavedState(const PlainModule& module)
{
    std::unique_ptr<PlainInstance> source = StartInstance(module);
    if (!source || source->Controller()->setParamNormalized(kFilterAttack, kSavedAttack) != kResultOk)
        return {};
    return source->GetState();
}

// Every parameter's value as the host reads it from the controller, by id.
std::map<Vst::ParamID, double> ReadEveryValue(Vst::IEditController& controller)
{
    std::map<Vst::ParamID, double> values;
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        if (controller.getParameterInfo(index, info) == kResultOk)
            values[info.id] = controller.getParamNormalized(info.id);
    }
    return values;
}

class PlainHostThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    PlainModule module;
};

TEST_F(PlainHostThreaded, TheTimerDeliversTheMidiPulseWhileTheHostPlays)
{
    std::unique_ptr<PlainInstance> instance = StartInstance(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Activate(48000.0, 256));
    // "MidiEvent" shows MIDI activity: the audio thread raises it, the
    // process data manager's timer delivers it to the controller.
    const Vst::ParamID midiEvent = instance->FindParameter(u"MIDI Event");
    ASSERT_NE(midiEvent, Vst::kNoParamId);
    ASSERT_NE(instance->Controller()->getParamNormalized(midiEvent), 1.0);
    ASSERT_TRUE(instance->Play(200ms));
    EXPECT_TRUE(instance->WaitForControllerValue(midiEvent, 1.0, kBound));
}

TEST_F(PlainHostThreaded, AStateSetFromASecondThreadIsAppliedAndTheHostIsTold)
{
    const std::string saved = SavedState(module);
    ASSERT_FALSE(saved.empty());
    std::unique_ptr<PlainInstance> instance = StartInstance(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
    ASSERT_TRUE(RestoreFromAnotherThread(*instance, saved));
    EXPECT_EQ(instance->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
}

TEST_F(PlainHostThreaded, AGetStateRightAfterASetStateFromAnotherThreadReturnsTheRestoredState)
{
    const std::string saved = SavedState(module);
    ASSERT_FALSE(saved.empty());
    std::unique_ptr<PlainInstance> instance = StartInstance(module);
    ASSERT_NE(instance, nullptr);
    std::thread worker([&] { EXPECT_EQ(instance->SetState(saved), kResultOk); });
    worker.join();
    const std::string state = instance->GetState();

    std::unique_ptr<PlainInstance> reader = StartInstance(module);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(RestoreFromAnotherThread(*reader, state));
    EXPECT_EQ(reader->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
}

TEST_F(PlainHostThreaded, TheFirstInstanceCreatedOnAWorkerThreadServesCallsFromTheMainThread)
{
    const std::string saved = [&] {
        std::string bytes;
        std::thread worker([&] { bytes = SavedState(module); });
        worker.join();
        return bytes;
    }();
    ASSERT_FALSE(saved.empty());

    std::unique_ptr<PlainInstance> instance;
    std::thread creator([&] { instance = StartInstance(module); });
    creator.join();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Activate(48000.0, 256));
    const Vst::ParamID midiEvent = instance->FindParameter(u"MIDI Event");
    ASSERT_TRUE(instance->Play(200ms));
    EXPECT_TRUE(instance->WaitForControllerValue(midiEvent, 1.0, kBound));
    const int before = instance->Host().RestartCount(Vst::kParamValuesChanged);
    EXPECT_EQ(instance->SetState(saved), kResultOk);
    ASSERT_TRUE(instance->Host().WaitForRestart(Vst::kParamValuesChanged, before, kBound));
    EXPECT_EQ(instance->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
}

TEST_F(PlainHostThreaded, EveryFirstInstanceOfARepeatedRunStartsTheMessageThreadAgain)
{
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        const std::string saved = SavedState(module);
        ASSERT_FALSE(saved.empty());
        std::unique_ptr<PlainInstance> instance = StartInstance(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(RestoreFromAnotherThread(*instance, saved));
        EXPECT_EQ(instance->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
    }
}

} // namespace

namespace {

TEST_F(PlainHostThreaded, RestoresAndSavesFromTheMainThreadWhileTheAudioThreadPlays)
{
    const std::string saved = SavedState(module);
    ASSERT_FALSE(saved.empty());
    std::unique_ptr<PlainInstance> instance = StartInstance(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Activate(48000.0, 256));
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        while (playing.load())
            instance->Play(20ms);
    });
    // Each restore is queued for the message thread, which the timers keep
    // busy; the main thread's calls wait for it, never the other way round.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        const int before = instance->Host().RestartCount(Vst::kParamValuesChanged);
        EXPECT_EQ(instance->SetState(saved), kResultOk);
        EXPECT_FALSE(instance->GetState().empty());
        EXPECT_TRUE(instance->Host().WaitForRestart(Vst::kParamValuesChanged, before, kBound));
    }
    playing.store(false);
    audio.join();
    EXPECT_EQ(instance->Controller()->getParamNormalized(kFilterAttack), kSavedAttack);
}


// As a host that flushes its plug-ins when an offline render starts: the
// process thread stops, deactivates, sets up and restarts the instance between
// blocks while the main thread keeps the module's message thread busy.
TEST_F(PlainHostThreaded, ReactivationsOnTheProcessThreadBetweenBlocksKeepTheInstancePlaying)
{
    std::unique_ptr<PlainInstance> instance = StartInstance(module);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->Activate(48000.0, 256));
    constexpr int kCycles = 12;
    std::atomic<bool> done{false};
    std::thread::id audioThread;
    std::vector<float> peaks;
    bool everyCallAnswered = true;
    bool finite = true;
    std::thread audio([&] {
        audioThread = std::this_thread::get_id();
        Vst::ProcessSetup setup{Vst::kOffline, Vst::kSample32, 256, 48000.0};
        for (int cycle = 0; cycle < kCycles; ++cycle)
        {
            const std::vector<float> rendered = instance->Render(300ms, {60, 64, 67});
            float peak = 0.0f;
            for (float sample : rendered)
            {
                finite = finite && std::isfinite(sample);
                peak = std::max(peak, std::fabs(sample));
            }
            peaks.push_back(rendered.empty() ? -1.0f : peak);
            everyCallAnswered = everyCallAnswered && instance->Processor()->setProcessing(false) == kResultOk &&
                                instance->Component()->setActive(false) == kResultOk &&
                                instance->Processor()->setupProcessing(setup) == kResultOk &&
                                instance->Component()->setActive(true) == kResultOk &&
                                instance->Processor()->setProcessing(true) == kResultOk;
        }
        done.store(true);
    });
    // Each save is built on the module's message thread.
    while (!done.load())
        EXPECT_FALSE(instance->GetState().empty());
    audio.join();
    EXPECT_TRUE(everyCallAnswered);
    EXPECT_TRUE(finite);
    ASSERT_EQ(peaks.size(), static_cast<size_t>(kCycles));
    for (int cycle = 0; cycle < kCycles; ++cycle)
        EXPECT_GT(peaks[static_cast<size_t>(cycle)], 1e-4f) << "cycle " << cycle;
    // The handler is the host's UI side: never called from its process thread.
    EXPECT_EQ(instance->Host().HandlerThreads().count(audioThread), 0u);
}

TEST_F(PlainHostThreaded, AHostThatReadsEveryValueAtOnceSavesAndReopensTheSameValues)
{
    // As a host that waits for nothing: the component's state goes to the
    // controller, every value is read at once, a chord plays, the state is
    // saved and opened in a new instance, whose values are read at once too.
    const auto open = [&](const std::string& state) {
        std::unique_ptr<PlainInstance> instance = StartInstance(module);
        if (!instance)
            return instance;
        if (!state.empty() && instance->SetState(state) != kResultOk)
            return std::unique_ptr<PlainInstance>();
        PlainStream component(instance->GetState());
        if (instance->Controller()->setComponentState(&component) != kResultOk)
            return std::unique_ptr<PlainInstance>();
        instance->Host().MirrorValues(instance->Controller());
        return instance;
    };
    std::unique_ptr<PlainInstance> first = open({});
    ASSERT_NE(first, nullptr);
    const std::map<Vst::ParamID, double> readAtOnce = first->Host().HostValues();
    ASSERT_TRUE(first->Activate(48000.0, 256));
    ASSERT_TRUE(first->Play(300ms));
    const std::string saved = first->GetState();
    ASSERT_FALSE(saved.empty());
    std::unique_ptr<PlainInstance> reopened = open(saved);
    ASSERT_NE(reopened, nullptr);
    const std::map<Vst::ParamID, double> reopenedAtOnce = reopened->Host().HostValues();

    // The engine's outputs (read-only) move as it plays; every other value
    // the host read, saved and reopened is the instrument's.
    const std::map<Vst::ParamID, double> now = ReadEveryValue(*first->Controller());
    int compared = 0;
    for (int32 index = 0; index < first->Controller()->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(first->Controller()->getParameterInfo(index, info), kResultOk);
        if ((info.flags & Vst::ParameterInfo::kIsReadOnly) != 0)
            continue;
        SCOPED_TRACE(info.id);
        EXPECT_EQ(readAtOnce.at(info.id), now.at(info.id));
        EXPECT_EQ(reopenedAtOnce.at(info.id), now.at(info.id));
        ++compared;
    }
    EXPECT_GT(compared, 2000);
}

} // namespace

namespace {

// The samples of the two renders that differ, and the first of them.
struct RenderDifference
{
    size_t count = 0;
    size_t first = 0;
};

RenderDifference CompareRenders(const std::vector<float>& a, const std::vector<float>& b)
{
    RenderDifference difference;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i] && difference.count++ == 0)
            difference.first = i;
    return difference;
}

TEST_F(PlainHostThreaded, TwoFreshInstancesGivenTheSameStateAtOnceRenderTheSameChord)
{
    // Every engine draws the same random sources, so that two instances that
    // hold the same sound render the same samples.
    FixedEngineSeeds seeds;
    const std::string saved = SavedState(module);
    ASSERT_FALSE(saved.empty());
    // The initial preset's state (none given) and a saved one, twice each.
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        const std::string state = round % 2 == 0 ? std::string() : saved;
        // Each instance on a thread of its own, as a host that loads a
        // project opens its tracks: created, given the state and played
        // at once, while the other one loads.
        std::vector<float> renders[2];
        std::thread hosts[2];
        for (int index = 0; index < 2; ++index)
            hosts[index] = std::thread([&, index] {
                std::unique_ptr<PlainInstance> instance = StartInstance(module);
                if (!instance || (!state.empty() && instance->SetState(state) != kResultOk)
                    || !instance->Activate(48000.0, 256))
                    return;
                renders[index] = instance->Render(400ms, {60, 64, 67});
            });
        for (std::thread& host : hosts)
            host.join();
        ASSERT_FALSE(renders[0].empty());
        ASSERT_EQ(renders[0].size(), renders[1].size());
        EXPECT_GT(*std::max_element(renders[0].begin(), renders[0].end()), 0.01f);
        const RenderDifference difference = CompareRenders(renders[0], renders[1]);
        EXPECT_EQ(difference.count, 0u) << "first at sample " << difference.first << " of " << renders[0].size();
    }
}

} // namespace

namespace {

// A host splits its cycles (automation, loop points, a locate, the end of an
// export), in real time and offline: each block writes only its own samples
// of the host's buffers, and nothing of an earlier block's.
constexpr float kGuard = 12345.0f;
constexpr int32 kLargestBlock = 1024;

// A block's stereo buffers, the guard value in every sample to start with.
struct GuardedBuffers
{
    std::vector<float> left = std::vector<float>(kLargestBlock + 256, kGuard);
    std::vector<float> right = std::vector<float>(kLargestBlock + 256, kGuard);
};

TEST_F(PlainHostThreaded, ABlockShorterThanTheMaximumWritesOnlyItsOwnSamples)
{
    // A DAW's split of 940 + 84, lengths around the engine's 48-sample steps, one sample.
    const int32 sizes[] = {1024, 940, 84, 100, 37, 1, 47, 49, 1023, 96, 95, 97, 17, 524, 3, 1024};
    int damaged = 0;
    auto damage = [&](const std::string& what) {
        if (damaged++ == 0)
            ADD_FAILURE() << what;
    };
    for (const int32 mode : {Vst::kRealtime, Vst::kOffline})
    {
        SCOPED_TRACE(mode == Vst::kOffline ? "offline" : "real time");
        std::unique_ptr<PlainInstance> instance = StartInstance(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Activate(48000.0, kLargestBlock, mode));
        // Every block's buffers stay allocated, as a host's do, beside what the block left in them.
        std::deque<GuardedBuffers> blocks;
        std::deque<GuardedBuffers> written;
        for (int pass = 0; pass < 6; ++pass)
            for (const int32 size : sizes)
            {
                GuardedBuffers& block = blocks.emplace_back();
                float* channels[2] = {block.left.data(), block.right.data()};
                Vst::AudioBusBuffers output{};
                output.numChannels = 2;
                output.channelBuffers32 = channels;
                // A chord from the first block, again halfway: voices sound through most blocks.
                PlainEventList events;
                if ((pass == 0 || pass == 3) && size == sizes[0])
                    for (const int16 pitch : {48, 52, 55, 59, 60, 64, 67, 71})
                        events.AddNoteOn(pitch);
                PlainParameterChanges inputs;
                Vst::ProcessData data{};
                data.processMode = mode;
                data.symbolicSampleSize = Vst::kSample32;
                data.numSamples = size;
                data.numOutputs = 1;
                data.outputs = &output;
                data.inputEvents = &events;
                data.inputParameterChanges = &inputs;
                ASSERT_EQ(instance->Processor()->process(data), kResultOk);
                const std::string where = "pass " + std::to_string(pass) + ", block " +
                                          std::to_string(blocks.size() - 1) + " of " + std::to_string(size);
                for (size_t i = static_cast<size_t>(size); i < block.left.size(); ++i)
                    if (block.left[i] != kGuard || block.right[i] != kGuard)
                    {
                        damage(where + ": sample " + std::to_string(i) + " written");
                        break;
                    }
                for (size_t k = 0; k < written.size(); ++k)
                    if (written[k].left != blocks[k].left || written[k].right != blocks[k].right)
                        damage(where + ": block " + std::to_string(k) + "'s buffers written");
                written.push_back(block);
            }
    }
    EXPECT_EQ(damaged, 0);
}

} // namespace

namespace {

// A host lists the parameters (their titles, flags and defaults) after
// setComponentHandler and then gives the component's state to the controller;
// it takes its values from the defaults and from the restarts (the initial
// preset's among them). Nothing calls its handler from another thread while
// it lists, and the restart it is owed comes before setComponentState returns.
TEST_F(PlainHostThreaded, TheInitialPresetsRestartComesWithinTheHostsSynchronisationNotWhileItLists)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        std::unique_ptr<PlainInstance> instance = StartInstance(module);
        ASSERT_NE(instance, nullptr);
        std::map<Vst::ParamID, double> defaults;
        for (int32 index = 0; index < instance->Controller()->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info{};
            ASSERT_EQ(instance->Controller()->getParameterInfo(index, info), kResultOk);
            defaults[info.id] = info.defaultNormalizedValue;
        }
        // A host that lists slowly: the module's thread has long run its work.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(instance->Host().RestartCount(Vst::kParamValuesChanged), 0);
        PlainStream component(instance->GetState());
        ASSERT_EQ(instance->Controller()->setComponentState(&component), kResultOk);
        EXPECT_EQ(instance->Host().RestartCount(Vst::kParamValuesChanged), 1);
        // The initial preset moves values away from their defaults (the macros).
        const std::map<Vst::ParamID, double> values = ReadEveryValue(*instance->Controller());
        int moved = 0;
        for (const auto& [id, value] : values)
            moved += std::abs(value - defaults.at(id)) > 1e-3 ? 1 : 0;
        EXPECT_GT(moved, 0);
    }
}

} // namespace
