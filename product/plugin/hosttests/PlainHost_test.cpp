// The module's own message thread, as a host without JUCE meets it: timers
// that run while the host plays, restores from other threads, instances
// whichever thread created the first.
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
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
