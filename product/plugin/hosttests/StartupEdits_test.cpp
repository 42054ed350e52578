// A musician's first edit, made at once after the host creates the
// instrument: the module's threads still start the instance (the initial
// preset, the host's values restart) while the host edits, sets up offline
// processing, activates and renders on its process thread, twice, then saves.
// What is heard is compared sample by sample with a state that holds the edit.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"
#include "product/plugin/hosttests/StartupEditSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// The chord of the session, held from the first block of each render.
const std::vector<int16> kChord = {48, 52, 55, 59, 60, 64, 67, 71};
// A filter parameter that the initial sound lets be heard ("Filter Dispersion
// Cutoff Amount" is not: the initial sound has no vintage amount to scale it).
constexpr const char16_t* kEditedTitle = u"Brute Factor";
constexpr double kEditedValue = 0.75;
constexpr auto kRenderTime = 400ms;
// The fault showed in about half of a host's sessions.
constexpr int kSessions = 6;

using Changes = std::vector<std::pair<Vst::ParamID, double>>;

using Session = StartupEditSession;

class StartupEditsThreaded : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    // Created and initialised on the host's thread; the host lists the
    // parameters, hands the component's state to the controller and keeps
    // its own copy of the values, as hosts do right after creation.
    std::unique_ptr<PlainInstance> Open()
    {
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize())
            return nullptr;
        PlainStream component(instance->GetState());
        if (instance->Controller()->setComponentState(&component) != kResultOk)
            return nullptr;
        instance->Host().MirrorValues(instance->Controller());
        edited = instance->FindParameter(kEditedTitle);
        return edited == Vst::kNoParamId ? nullptr : std::move(instance);
    }

    // Set up offline, activated, the chord rendered and stopped, on a process
    // thread of the host's own; the changes go with the first block.
    static std::vector<float> Export(PlainInstance& instance, const Changes& changes)
    {
        std::vector<float> rendered;
        std::thread process([&] {
            if (!instance.Activate(48000.0, 512, Vst::kOffline))
                return;
            rendered = instance.Render(kRenderTime, kChord, changes);
            instance.Deactivate();
        });
        process.join();
        return rendered;
    }

    // A session: opened, edited at once from the host's thread (the
    // controller and the next block both get the value, as a host passes an
    // edit on), exported twice and saved.
    Session Run(bool edit)
    {
        Session session;
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance)
            return session;
        Changes changes;
        if (edit)
        {
            if (instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
                return session;
            changes.emplace_back(edited, kEditedValue);
        }
        session.first = Export(*instance, changes);
        session.second = Export(*instance, {});
        session.hostValue = instance->Controller()->getParamNormalized(edited);
        session.state = instance->GetState();
        return session;
    }

    // A fresh instance given the state, exported once.
    std::vector<float> RenderRestored(const std::string& state)
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->SetState(state) != kResultOk)
            return {};
        return Export(*instance, {});
    }

    // The edit in a state of its own: an instance that only edits and saves.
    std::string EditedState()
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
            return {};
        return instance->GetState();
    }

    // Every engine draws the same random sources: equal sounds render equal samples.
    FixedEngineSeeds seeds;
    PlainModule module;
    Vst::ParamID edited = Vst::kNoParamId;
};

TEST_F(StartupEditsThreaded, AnEditAtOnceAfterCreationIsHeardInTheFirstExportAndAfterARestore)
{
    const Session unedited = Run(false);
    ASSERT_FALSE(unedited.first.empty());
    const std::string editedState = EditedState();
    ASSERT_FALSE(editedState.empty());
    const std::vector<float> heard = RenderRestored(editedState);
    ASSERT_EQ(heard.size(), unedited.first.size());
    // The edit is heard in most samples of the chord.
    ASSERT_GT(CountDifferences(heard, unedited.first), heard.size() / 2);

    int lost = 0;
    for (int session = 0; session < kSessions; ++session)
    {
        SCOPED_TRACE(session);
        const Session edited = Run(true);
        ASSERT_EQ(edited.first.size(), heard.size());
        ASSERT_EQ(edited.second.size(), unedited.second.size());
        EXPECT_EQ(edited.hostValue, kEditedValue);
        const size_t firstDifferences = CountDifferences(edited.first, heard);
        EXPECT_EQ(firstDifferences, 0u) << "first export";
        lost += CountDifferences(edited.first, unedited.first) == 0 ? 1 : 0;
        // Still heard in the second export.
        EXPECT_GT(CountDifferences(edited.second, unedited.second), edited.second.size() / 2);
        EXPECT_EQ(CountDifferences(RenderRestored(edited.state), heard), 0u) << "restored";
    }
    EXPECT_EQ(lost, 0) << "sessions whose first export had no edit";
}

// How a host hands over its first edit, made at once after creation: the
// controller's setParamNormalized (from its thread while the process thread
// sets up processing, when so marked), the parameter changes of the first
// block, a process call without audio before setupProcessing, and whether it
// first hands the component's state to the controller.
struct Delivery
{
    const char* name;
    bool syncStates;
    bool controller;
    bool firstBlock;
    bool flushBeforeSetUp;
    bool controllerDuringSetUp = false;
};

const Delivery kDeliveries[] = {
    {"ControllerAndFirstBlock", true, true, true, false},
    {"ControllerAndFirstBlockUnsynced", false, true, true, false},
    {"FirstBlockOnly", true, false, true, false},
    {"FirstBlockOnlyUnsynced", false, false, true, false},
    {"ControllerAndFlushBeforeSetUp", true, true, false, true},
    {"FlushBeforeSetUpOnly", false, false, false, true},
    {"ControllerDuringSetUpAndFirstBlock", true, true, true, false, true},
};

// Sessions of each way of delivering the edit.
constexpr int kDeliveredSessions = 12;

class StartupEditDeliveriesThreaded : public StartupEditsThreaded, public ::testing::WithParamInterface<Delivery>
{
protected:
    // Created and initialised; no waiting for the module's threads.
    std::unique_ptr<PlainInstance> OpenAtOnce(bool syncStates)
    {
        if (syncStates)
            return Open();
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        if (!instance || !instance->Initialize())
            return nullptr;
        edited = instance->FindParameter(kEditedTitle);
        return edited == Vst::kNoParamId ? nullptr : std::move(instance);
    }

    // A session whose edit is delivered as the case says, then exported
    // twice, saved and restored into a fresh instance.
    Session RunDelivered(const Delivery& delivery)
    {
        Session session;
        std::unique_ptr<PlainInstance> instance = OpenAtOnce(delivery.syncStates);
        if (!instance)
            return session;
        const bool atOnce = delivery.controller && !delivery.controllerDuringSetUp;
        if (atOnce && instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
            return session;
        const Changes edit{{edited, kEditedValue}};
        if (delivery.flushBeforeSetUp && !instance->Flush(edit))
            return session;
        std::atomic<bool> set{true};
        std::thread host([&] {
            if (delivery.controllerDuringSetUp)
                set.store(instance->Controller()->setParamNormalized(edited, kEditedValue) == kResultOk);
        });
        session.first = Export(*instance, delivery.firstBlock ? edit : Changes{});
        host.join();
        if (!set.load())
            return {};
        session.second = Export(*instance, {});
        session.hostValue = instance->Controller()->getParamNormalized(edited);
        session.state = instance->GetState();
        return session;
    }

    // The first export of an edit made once the module has started the
    // instance: a getState, built on its message thread, follows what that
    // thread had queued.
    std::vector<float> RenderSettledEdit()
    {
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || instance->GetState().empty()
            || instance->Controller()->setParamNormalized(edited, kEditedValue) != kResultOk)
            return {};
        return Export(*instance, {{edited, kEditedValue}});
    }
};

TEST_P(StartupEditDeliveriesThreaded, TheFirstEditIsHeardInBothExportsAndAfterARestore)
{
    const Delivery& delivery = GetParam();
    const Session unedited = Run(false);
    ASSERT_FALSE(unedited.first.empty());
    const std::vector<float> heard = RenderRestored(EditedState());
    ASSERT_EQ(heard.size(), unedited.first.size());
    ASSERT_GT(CountDifferences(heard, unedited.first), heard.size() / 2);
    ASSERT_EQ(CountDifferences(RenderSettledEdit(), heard), 0u) << "an edit once the instance has started";

    int lost = 0;
    for (int session = 0; session < kDeliveredSessions; ++session)
    {
        SCOPED_TRACE(session);
        const Session edited = RunDelivered(delivery);
        ASSERT_EQ(edited.first.size(), heard.size());
        ASSERT_EQ(edited.second.size(), unedited.second.size());
        EXPECT_EQ(CountDifferences(edited.first, heard), 0u) << "first export";
        lost += CountDifferences(edited.first, unedited.first) == 0 ? 1 : 0;
        EXPECT_GT(CountDifferences(edited.second, unedited.second), edited.second.size() / 2) << "second export";
        // The controller and the state know only what the host set on the
        // controller; a value it passes to the processor alone it replays.
        if (!delivery.controller)
            continue;
        EXPECT_EQ(edited.hostValue, kEditedValue);
        EXPECT_EQ(CountDifferences(RenderRestored(edited.state), heard), 0u) << "restored";
    }
    EXPECT_EQ(lost, 0) << "sessions whose first export had no edit";
}

INSTANTIATE_TEST_SUITE_P(Hosts, StartupEditDeliveriesThreaded, ::testing::ValuesIn(kDeliveries),
                         [](const ::testing::TestParamInfo<Delivery>& info) { return std::string(info.param.name); });

// A host whose audio backend runs from the moment the instance is made: it
// activates in real time at once and its process thread renders silent
// blocks, each with the edits the host queued since the last, until the host
// exports. The edit is made from the host's thread while those blocks run.
class StartupEditsBackendThreaded : public StartupEditsThreaded
{
protected:
    // The host's edits for the next block.
    class EditQueue
    {
    public:
        void Push(Vst::ParamID id, double value)
        {
            std::lock_guard<std::mutex> lock(mutex);
            edits.emplace_back(id, value);
        }
        Changes Take()
        {
            std::lock_guard<std::mutex> lock(mutex);
            Changes taken;
            taken.swap(edits);
            if (!taken.empty())
                ++handed;
            changed.notify_all();
            return taken;
        }
        // Waits until the process thread has taken that many sets of edits.
        bool WaitHanded(int count)
        {
            std::unique_lock<std::mutex> lock(mutex);
            return changed.wait_for(lock, 10s, [&] { return handed >= count; });
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        Changes edits;
        int handed = 0;
    };

    // What a session left, with the blocks its backend rendered before the export.
    struct BackendSession : Session
    {
        int blocks = 0;
    };

    // Opened (given the state when there is one), activated in real time with
    // the backend's blocks running, edited (when asked) from the host's thread
    // at once; once the edit went with a block (or after the given blocks)
    // the backend stops and the session is exported twice and saved.
    BackendSession RunWithBackend(bool edit, const std::string& state = {}, int blocks = 0)
    {
        BackendSession session;
        std::unique_ptr<PlainInstance> instance = Open();
        if (!instance || (!state.empty() && instance->SetState(state) != kResultOk)
            || !instance->Activate(48000.0, 512, Vst::kRealtime))
            return session;
        EditQueue queue;
        std::atomic<bool> stop{false};
        std::atomic<bool> allOk{true};
        std::thread backend([&] {
            // One 512-sample block a call.
            while (blocks > 0 ? session.blocks < blocks : !stop.load())
            {
                if (!instance->Play(10ms, queue.Take(), {}))
                    allOk.store(false);
                ++session.blocks;
            }
        });
        bool handed = true;
        if (edit)
        {
            const bool set = instance->Controller()->setParamNormalized(edited, kEditedValue) == kResultOk;
            queue.Push(edited, kEditedValue);
            handed = set && queue.WaitHanded(1);
        }
        stop.store(true);
        backend.join();
        instance->Deactivate();
        if (!handed || !allOk.load())
            return session;
        session.first = Export(*instance, {});
        session.second = Export(*instance, {});
        session.hostValue = instance->Controller()->getParamNormalized(edited);
        session.state = instance->GetState();
        return session;
    }
};

TEST_F(StartupEditsBackendThreaded, AnEditWhileTheBackendRunsFromCreationIsHeardInBothExports)
{
    // The sound depends on the blocks rendered before the export: each session
    // is compared with one that rendered as many.
    constexpr int kBlocks = 40;
    const BackendSession unedited = RunWithBackend(false, {}, kBlocks);
    ASSERT_FALSE(unedited.first.empty());
    ASSERT_EQ(CountDifferences(RunWithBackend(false, {}, kBlocks).first, unedited.first), 0u);
    const std::string editedState = EditedState();
    const std::vector<float> heard = RunWithBackend(false, editedState, kBlocks).first;
    ASSERT_EQ(heard.size(), unedited.first.size());
    ASSERT_GT(CountDifferences(heard, unedited.first), heard.size() / 2);

    int lost = 0;
    for (int session = 0; session < kDeliveredSessions; ++session)
    {
        SCOPED_TRACE(session);
        const BackendSession edited = RunWithBackend(true);
        ASSERT_EQ(edited.first.size(), heard.size());
        ASSERT_EQ(edited.second.size(), unedited.second.size());
        EXPECT_EQ(edited.hostValue, kEditedValue);
        const BackendSession settled = RunWithBackend(false, editedState, edited.blocks);
        const BackendSession plain = RunWithBackend(false, {}, edited.blocks);
        EXPECT_EQ(CountDifferences(edited.first, settled.first), 0u) << "first export";
        lost += CountDifferences(edited.first, plain.first) == 0 ? 1 : 0;
        EXPECT_EQ(CountDifferences(edited.second, settled.second), 0u) << "second export";
        EXPECT_EQ(CountDifferences(RunWithBackend(false, edited.state, edited.blocks).first, settled.first), 0u)
            << "restored";
    }
    EXPECT_EQ(lost, 0) << "sessions whose first export had no edit";
}

} // namespace
