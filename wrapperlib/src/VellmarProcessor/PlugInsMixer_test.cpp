#include "wrapperlib/src/VellmarProcessor/PlugInsMixer.h"

#include "wrapperlib/src/Midi/MidiConfigManager.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManagerTestPeer_test.h"

#include "duvezezorizido/src/Performance/PerformanceManager.h"

#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include "TestPaths.h"

using namespace Vellmar::WrapperLib;
using testhost::HostPath;

namespace {
constexpr uint64_t kGenerousNs = 10'000'000'000;
}  // namespace

namespace Vellmar::WrapperLib {
class PlugInsMixerTestPeer
{
public:
    // "Slot B" leaves its loop (as when the worker is disabled) while the
    // mixer still hands it blocks: no block is ever started by the worker.
    static void StopWorkerButKeepHandingItBlocks(PlugInsMixer& mixer)
    {
        mixer.mWorkerStop[1].store(1);
        mixer.WakeWorker(2);
        while (mixer.mEntries[2].wake.load() != PlugInsMixer::kIdle)
            std::this_thread::yield();
    }
    static int64_t Budget(PlugInsMixer& mixer, size_t statistic)
    {
        return mixer.mStatistics->GetMeasure(statistic).referenceNs;
    }
};
}  // namespace Vellmar::WrapperLib

TEST(PlugInsMixer, ThreeSlotsRenderThePartsThroughTheMainEngine)
{
    HostPath path(testengines::ThreeProcessors());
    ASSERT_EQ(path.manager.GetSlotCount(), 3u);
    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(64));
    std::vector<float> out(path.left.begin(), path.left.begin() + 64);
    for (int block = 0; block < 3; ++block)
    {
        ASSERT_TRUE(path.Render(64));
        out.insert(out.end(), path.left.begin(), path.left.begin() + 64);
    }
    // Each part sounds 0.5 from its first engine block; the parts come one engine
    // block late into the echo, which adds another: silence for 88 samples, then 1.0.
    for (size_t i = 0; i < 88; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    for (size_t i = 88; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], 1.0f) << i;
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, OneSlotRendersStraightIntoTheHostOutputs)
{
    HostPath path(testengines::OneProcessor());
    ASSERT_EQ(path.manager.GetSlotCount(), 1u);
    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(128));
    EXPECT_EQ(path.left[43], 0.0f);
    EXPECT_FLOAT_EQ(path.left[44], 0.5f);
    EXPECT_FLOAT_EQ(path.right[127], 0.5f);
    path.mixer->SetWorkerThreadEnabled(true);
    EXPECT_TRUE(path.mixer->IsWorkerRunning());
    path.mixer->SetWorkerThreadEnabled(false);
    // One slot: the part entries never get a record; the main and standby entries have theirs.
    EXPECT_FALSE(path.mixer->HasPartEntries());
    EXPECT_EQ(path.mixer->GetEntry(1).data, nullptr);
    EXPECT_EQ(path.mixer->GetEntry(2).data, nullptr);
    EXPECT_NE(path.mixer->GetEntry(0).data, nullptr);
    EXPECT_NE(path.mixer->GetEntry(3).data, nullptr);
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, AMixerMadeBeforeTheSlotsGetsItsPartEntriesAtSetUpAndRendersThemWithoutAllocating)
{
    // The controller's order: the mixer exists before the manager's Init sizes the slots.
    testhost::FakeController controller;
    PlugInsManager manager;
    ProcessDataManager data;
    PlugInsMixer mixer(data, manager);
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::ThreeProcessors());
    manager.Init(&controller, nullptr);
    manager.LoadPlugInsFactories();
    for (uint32_t slot = 1; slot < manager.GetSlotCount(); ++slot)
        manager.PutProcessorInstanceInSlot(manager.ActiveSlot(slot), static_cast<int32_t>(slot), 0);
    data.SetUp(&controller, &manager);
    EXPECT_FALSE(mixer.HasPartEntries());
    mixer.SetSampleRate(44100.0f, std::nullopt);
    ASSERT_TRUE(mixer.HasPartEntries());

    testhost::ProcessBlock block;
    SlotTransitionState state;
    block.events.NoteOn(60, 0);
    block.data.numSamples = 64;
    ASSERT_TRUE(mixer.Process(block.data, state));
    block.events.events.clear();
    testsupport::ScopedAllocationCheck allocations;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(mixer.Process(block.data, state));
    EXPECT_EQ(allocations.Count(), 0u);
    // Both parts sound through the main engine (0.5 each), as when the mixer is made after Init.
    EXPECT_FLOAT_EQ(block.left[63], 1.0f);
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, BlocksAboveTheLimitAreRefused)
{
    HostPath path(testengines::OneProcessor());
    testsupport::LogCapture log("process debug\n");
    EXPECT_TRUE(path.Render(4096));
    EXPECT_FALSE(path.Render(4097));
    AudioThreadLog::GetInstance().Drain();
    EXPECT_EQ(log.Matching(4, "PlugInsMixer : the requested buffer period is too high : 4097").size(), 1u);
}

TEST(PlugInsMixer, TheTransportStartResetsTheControllerTakeoverOncePerStart)
{
    struct Assignments : MidiConfigManager
    {
        void Touch() { takeoverStates[1][130 + 7].lastValue.store(0.5f); }
        float Last() const { return GetTakeoverLastValue(1, 7, 1); }
    } assignments;
    HostPath path(testengines::OneProcessor());
    path.controller.assignments = &assignments;
    Steinberg::Vst::ProcessContext context{};
    path.host.processContext = &context;

    // Each row: transport playing, offline, whether the taken-over value is gone after the block.
    const struct
    {
        bool playing;
        bool offline;
        bool reset;
    } rows[] = {
        {false, false, false}, {true, false, true}, {true, false, false}, // once per start
        {false, false, false}, {true, false, true},                       // stopped, started again
        {false, false, false}, {false, true, true},  {false, true, false}, // an offline render starts too
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "playing " << row.playing << " offline " << row.offline);
        context.state = row.playing ? Steinberg::Vst::ProcessContext::kPlaying : 0;
        path.host.processMode = row.offline ? Steinberg::Vst::kOffline : Steinberg::Vst::kRealtime;
        assignments.Touch();
        ASSERT_TRUE(path.Render(64));
        EXPECT_FLOAT_EQ(assignments.Last(), row.reset ? -1.0f : 0.5f);
    }
    // Without a process context nothing is reset.
    path.host.processContext = nullptr;
    assignments.Touch();
    ASSERT_TRUE(path.Render(64));
    EXPECT_FLOAT_EQ(assignments.Last(), 0.5f);
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, ALockedMainSlotGivesSilenceWithoutWaiting)
{
    HostPath path(testengines::OneProcessor());
    path.manager.LockSlot(true, 0);
    EXPECT_FALSE(path.Render(64));
    path.manager.LockSlot(false, 0);
    EXPECT_TRUE(path.Render(64));
}

TEST(PlugInsMixer, ReadBackPeriodAndCarry)
{
    HostPath path(testengines::OneProcessor());
    EXPECT_EQ(path.mixer->GetReadBackPeriod(), 1323);
    const bool expected[] = {false, false, true};
    for (bool requested : expected)
    {
        PlugInsManagerTestPeer::ReadbackLock(path.manager, 0).store(2);  // keep the request visible: the read-back cannot run
        ASSERT_TRUE(path.Render(512));
        PlugInsManagerTestPeer::ReadbackLock(path.manager, 0).store(0);
        EXPECT_EQ(path.mixer->ReadBackRequested(0), requested);
    }
    EXPECT_EQ(path.mixer->GetReadBackCounter(), 213);
    ASSERT_TRUE(path.Render(64));
    EXPECT_FALSE(path.mixer->ReadBackRequested(0));  // read back in the next block
}

// Below about 34 Hz 30 ms is less than one frame: the period is held at one
// frame, so a block still ends, and it asks for the read-back.
TEST(PlugInsMixer, ARateBelowAFrameOfReadBackStillEndsItsBlockAndRequestsTheReadBack)
{
    HostPath path(testengines::OneProcessor());
    path.mixer->SetSampleRate(20.0f, std::nullopt);
    EXPECT_EQ(path.mixer->GetReadBackPeriod(), 1);
    PlugInsManagerTestPeer::ReadbackLock(path.manager, 0).store(2);  // keep the request visible
    path.Render(64);
    PlugInsManagerTestPeer::ReadbackLock(path.manager, 0).store(0);
    EXPECT_TRUE(path.mixer->ReadBackRequested(0));
    EXPECT_EQ(path.mixer->GetReadBackCounter(), 1);
    AudioThreadLog::GetInstance().Drain();
}

// Any rate, a number or not, gives a period of at least one frame that
// leaves the counter and one more block inside int32; blocks at that rate end.
TEST(PlugInsMixer, EveryRateGivesAReadBackPeriodThatEndsTheBlock)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr int32_t kLongest = std::numeric_limits<int32_t>::max() - 4096;
    struct Row
    {
        float rate;
        int32_t period;
    };
    const Row rows[] = {{48000.0f, 1440},    {33.0f, 1},           {0.0f, 1},
                        {-44100.0f, 1},      {-kInfinity, 1},      {std::numeric_limits<float>::quiet_NaN(), 1},
                        {kInfinity, kLongest}, {1e30f, kLongest}, {std::numeric_limits<float>::max(), kLongest}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rate);
        testhost::FakeController controller;
        PlugInsManager manager;  // no slots: nothing but the mixer sees the rate
        ProcessDataManager data;
        data.SetUp(&controller, &manager);
        PlugInsMixer mixer(data, manager);
        mixer.SetSampleRate(row.rate, std::nullopt);
        EXPECT_EQ(mixer.GetReadBackPeriod(), row.period);
        testhost::ProcessBlock block;
        block.data.numSamples = 4096;
        SlotTransitionState state;
        for (int i = 0; i < 3; ++i)
            mixer.Process(block.data, state);
        EXPECT_GE(mixer.GetReadBackCounter(), 0);
        EXPECT_LE(mixer.GetReadBackCounter(), row.period);
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, CpuLoadPacketEvery94thBlockAt48kHz)
{
    HostPath path(testengines::OneProcessor(), 48000.0f);
    std::vector<int> loadBlocks;
    for (int block = 1; block <= 188; ++block)
    {
        ASSERT_TRUE(path.Render(256));
        path.controller.edits.clear();
        path.data.timerCallback();
        for (const auto& [id, value] : path.controller.edits)
            if (id == PlugInsMixer::kLoadPacketId)
                loadBlocks.push_back(block);
    }
    EXPECT_EQ(loadBlocks, (std::vector<int>{94, 188}));
}

TEST(PlugInsMixer, GainRampOfTheFastAndSlowSteps)
{
    struct Row
    {
        float gain;
        float step;
    };
    const Row rows[] = {{0.5f, SlotTransitionState::kDefaultFastStep}, {1.0f, SlotTransitionState::kDefaultSlowStep},
                        {0.01f, SlotTransitionState::kDefaultFastStep}};
    alignas(16) float channel[256];
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.gain);
        std::fill(std::begin(channel), std::end(channel), 1.0f);
        PlugInsMixer::ApplyGainRamp(channel, 256, row.gain, row.step);
        for (int k = 0; k < 256; ++k)
            ASSERT_NEAR(channel[k], std::clamp(row.gain - static_cast<float>(k) * row.step, 0.0f, 1.0f), 1e-6) << k;
    }
    // An unaligned start: the three samples before the first 16-byte boundary form
    // their own group, after which the gain vector has moved four steps.
    std::fill(std::begin(channel), std::end(channel), 1.0f);
    const float step = SlotTransitionState::kDefaultFastStep;
    PlugInsMixer::ApplyGainRamp(channel + 1, 100, 0.5f, step);
    for (int k = 0; k < 100; ++k)
    {
        const float steps = k < 3 ? static_cast<float>(k) : static_cast<float>(k - 3 + 4);
        ASSERT_NEAR(channel[k + 1], std::max(0.0f, 0.5f - steps * step), 1e-6) << k;
    }
}

TEST(PlugInsMixer, AFadedSlotUnderModeZeroIsRamped)
{
    HostPath path(testengines::OneProcessor());
    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(128));
    path.state.fadeKind[0] = 1;
    path.state.gain[0] = 0.5f;
    ASSERT_TRUE(path.Render(64));
    for (int k = 0; k < 64; ++k)
        ASSERT_NEAR(path.left[k], 0.5f * std::max(0.0f, 0.5f - k * path.state.fastStep), 1e-6) << k;
    path.state.gain[0] = 0.0f;
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.left[10], 0.0f);
}

// A switch a flushed change asked for waits until every slot is settled, then
// fades the switching slot out quickly and is taken.
TEST(PlugInsMixer, ASettledSwitchRequestStartsTheFastFadeOfTheSwitchingSlot)
{
    HostPath path(testengines::OneProcessor());
    ASSERT_TRUE(path.manager.PutProcessorInstanceInSlot(path.manager.OutgoingSlot(0), 0, 0));
    path.state.mode = 1;
    path.state.switchRequest = 1;
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.state.switchRequest, 1) << "no slot is switching";
    EXPECT_EQ(path.state.fadeKind[0], 0);

    path.state.slotState[0] = 1;
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.state.switchRequest, 0);
    EXPECT_EQ(path.state.fadeKind[0], 1);
    EXPECT_FLOAT_EQ(path.state.gain[0], 1.0f);
    AudioThreadLog::GetInstance().Drain();
}

// Each slot's report that its processor is still loading lands in that
// slot's loading byte for the block; a slot whose lock another thread holds
// reports nothing.
TEST(PlugInsMixer, ASlotThatIsStillLoadingSaysSoInItsLoadingByte)
{
    HostPath path(testengines::ThreeProcessors());
    ASSERT_EQ(path.manager.GetSlotCount(), 3u);
    auto setLoading = [&](uint32_t slot, bool loading) {
        path.manager.ActiveSlot(slot).handler->GetProcessor()->SetParameterValue(3, loading ? 1.0f : 0.0f);  // "Loading"
    };
    using Bytes = std::array<uint8_t, 3>;
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        setLoading(slot, true);
        ASSERT_TRUE(path.Render(64));
        Bytes expected{};
        expected[slot] = 1;
        EXPECT_EQ(path.state.loading, expected);
        EXPECT_TRUE(path.state.AnySlotLoading(3));
        EXPECT_EQ(path.state.AnySlotLoading(1), slot == 0) << "only the slots that exist count";
        setLoading(slot, false);
        ASSERT_TRUE(path.Render(64));
        EXPECT_EQ(path.state.loading, Bytes{});
        EXPECT_FALSE(path.state.AnySlotLoading(3));
    }
    // A switching main slot is only flushed, and still reports.
    path.state.slotState[0] = 1;
    setLoading(0, true);
    path.Render(64);
    EXPECT_EQ(path.state.loading[0], 1);
    path.manager.LockSlot(true, 0);
    path.Render(64);
    EXPECT_EQ(path.state.loading[0], 0);
    path.manager.LockSlot(false, 0);
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, ProcessAllocatesNothingAfterWarmUp)
{
    HostPath path(testengines::ThreeProcessors());
    path.controller.keyboardBase = {500u, 1000500u, 2000500u, std::nullopt};  // the keyboard display too
    path.data.RefreshKeyboardNoteBases();
    path.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(path.Render(256));
    testsupport::ScopedAllocationCheck allocations;
    for (int block = 0; block < 16; ++block)
    {
        path.host.numSamples = 256;
        ASSERT_TRUE(path.mixer->Process(path.host, path.state));
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

TEST(PlugInsMixer, EachBlockPushesOneAudioRecordToThePerformanceManagerWithoutAllocating)
{
    using namespace Vellmar::DuveZezorizIdo::Performance;
    HostPath path(testengines::OneProcessor(), 48000.0f);
    PerformanceManagerImpl performance;
    // The mixer pushes only while the worker runs; it starts with the first manager.
    for (int i = 0; i < 5000 && !performance.IsCollecting(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(performance.IsCollecting());
    // The worker leaves the queue to the test from here on.
    auto paused = PerformanceManagersThread::GetInstance().HoldRegistry();
    path.mixer->SetPerformanceManager(&performance);
    ASSERT_TRUE(path.Render(256));
    {
        testsupport::ScopedAllocationCheck allocations;
        for (int block = 0; block < 8; ++block)
            ASSERT_TRUE(path.Render(128));
        EXPECT_EQ(allocations.Count(), 0u);
    }
    path.mixer->SetPerformanceManager(nullptr);
    performance.DrainQueues();
    AudioProcessingStatistics records[16];
    ASSERT_EQ(performance.GetAudioProcessingHistory(records, 16), 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].sampleCount, i == 0 ? 256u : 128u);
        EXPECT_EQ(records[i].sampleRateHz, 48000.0f);
        EXPECT_GE(records[i].totalTimeMs, 0.0f);
    }
    // About one second of 128-sample blocks.
    EXPECT_EQ(performance.GetAudioProcessingHistoryCapacity(), 375u);
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixerThreaded, SlotBRendersTheSecondPartLikeTheAudioThread)
{
    HostPath inline_(testengines::ThreeProcessors());
    HostPath worker(testengines::ThreeProcessors());
    worker.mixer->SetWorkerThreadEnabled(true);
    worker.mixer->SetWorkerThreadEnabled(true);  // once
    ASSERT_TRUE(worker.mixer->IsWorkerRunning());
    worker.state.useWorker = true;
    // Bounds no busy test machine reaches: every block is the worker's.
    worker.mixer->SetWorkerWaitLimitNs(kGenerousNs);
    worker.mixer->SetWorkerLateLimitNs(kGenerousNs);
    for (HostPath* path : {&inline_, &worker})
        path->events.NoteOn(60, 0);
    for (int block = 0; block < 50; ++block)
    {
        ASSERT_TRUE(inline_.Render(64));
        ASSERT_TRUE(worker.Render(64));
        ASSERT_EQ(inline_.left, worker.left) << block;
    }
    testsupport::ScopedAllocationCheck allocations;
    for (int block = 0; block < 50; ++block)
    {
        worker.host.numSamples = 64;
        ASSERT_TRUE(worker.mixer->Process(worker.host, worker.state));
    }
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_GT(worker.mixer->GetWorstWorkerWaitNs(), 0u);
    worker.mixer->SetWorkerThreadEnabled(false);
    worker.mixer->SetWorkerThreadEnabled(false);
    EXPECT_FALSE(worker.mixer->IsWorkerRunning());
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixerThreaded, AWorkerThatDoesNotStartInTimeIsRenderedInline)
{
    HostPath path(testengines::ThreeProcessors());
    path.mixer->SetWorkerThreadEnabled(true);
    path.state.useWorker = true;
    path.mixer->SetWorkerWaitLimitNs(1'000'000);
    PlugInsMixerTestPeer::StopWorkerButKeepHandingItBlocks(*path.mixer);
    path.events.NoteOn(60, 0);
    for (int block = 0; block < 20; ++block)
        ASSERT_TRUE(path.Render(64));
    EXPECT_FLOAT_EQ(path.left[63], 1.0f);
    EXPECT_EQ(path.mixer->GetWorkerTimeouts(), 20u);
    EXPECT_EQ(path.mixer->GetLateWorkerBlocks(), 0u);
    path.mixer->SetWorkerThreadEnabled(false);
    AudioThreadLog::GetInstance().Drain();
}

// A worker that started a block and does not finish it in time: the audio
// thread goes on without the part (each part sounds 0.5 through the main
// engine), leaves the entry and its slot lock to the worker, and takes the
// part back once the worker is done.
TEST(PlugInsMixerThreaded, AWorkerThatDoesNotFinishInTimeLeavesItsPartOutUntilItIsDone)
{
    const testengines::EngineFaults tone(testengines::Tone());
    ASSERT_TRUE(tone.Loaded());
    auto setFault = [&](int fault) { tone.Set(fault); };
    HostPath path(testengines::ThreeProcessors());
    path.mixer->SetWorkerThreadEnabled(true);
    path.state.useWorker = true;
    path.mixer->SetWorkerWaitLimitNs(kGenerousNs);
    path.mixer->SetWorkerLateLimitNs(20'000'000);
    path.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(path.Render(64));
    ASSERT_FLOAT_EQ(path.left[63], 1.0f);

    setFault(3);  // "Slot B" holds its next block
    // Were the wait unbounded, the hold would end only here, after ten seconds.
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!released.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        setFault(0);
    });
    EXPECT_TRUE(path.Render(64));
    EXPECT_EQ(path.mixer->GetLateWorkerBlocks(), 1u);
    EXPECT_EQ(PlugInsManagerTestPeer::SlotLock(path.manager, 2).load(), 1u) << "the worker's entry keeps its slot";
    EXPECT_FLOAT_EQ(path.left[63], 0.5f);
    EXPECT_TRUE(path.Render(64));  // still held: no wait, no part
    EXPECT_EQ(path.mixer->GetLateWorkerBlocks(), 1u);
    EXPECT_FLOAT_EQ(path.left[63], 0.5f);

    released.store(true);
    watchdog.join();
    bool back = false;
    for (int block = 0; block < 1000 && !back; ++block)
    {
        ASSERT_TRUE(path.Render(64));
        back = path.left[63] == 1.0f;
        if (!back)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(PlugInsManagerTestPeer::SlotLock(path.manager, 2).load(), 0u);
    path.mixer->SetWorkerThreadEnabled(false);
    AudioThreadLog::GetInstance().Drain();
}

// A worker that is late delays the block: part B is in the block it was handed in.
TEST(PlugInsMixerThreaded, ASlowWorkerDelaysTheBlockAndItsPartSoundsInIt)
{
    const testengines::EngineFaults tone(testengines::Tone());
    ASSERT_TRUE(tone.Loaded());
    HostPath path(testengines::ThreeProcessors());
    path.mixer->SetWorkerThreadEnabled(true);
    path.state.useWorker = true;
    path.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(path.Render(64));
    ASSERT_FLOAT_EQ(path.left[63], 1.0f);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        tone.Set(3);  // "Slot B" spends many blocks' time on its next block
        std::thread slowness([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            tone.Set(0);
        });
        std::fill(path.left.begin(), path.left.end(), 0.0f);
        const bool rendered = path.Render(64);
        slowness.join();
        ASSERT_TRUE(rendered);
        EXPECT_FLOAT_EQ(path.left[63], 1.0f) << "both parts in the block";
        EXPECT_EQ(path.mixer->GetLateWorkerBlocks(), 0u);
        EXPECT_EQ(path.mixer->GetWorkerTimeouts(), 0u);
        EXPECT_EQ(PlugInsManagerTestPeer::SlotLock(path.manager, 2).load(), 0u);
    }
    path.mixer->SetWorkerThreadEnabled(false);
    AudioThreadLog::GetInstance().Drain();
}

// The budgets follow the block duration; a disable makes the next block set them
// again, so a new sample rate with the same block size is measured against its own.
TEST(PlugInsMixer, TheFirstBlockAfterADisableSetsTheStatisticsBudgetsAgain)
{
    HostPath path(testengines::ThreeProcessors());
    path.mixer->SetWorkerThreadEnabled(true);
    ASSERT_TRUE(path.Render(441));
    for (size_t statistic = 0; statistic <= 7; ++statistic)
        EXPECT_EQ(PlugInsMixerTestPeer::Budget(*path.mixer, statistic), 10'000'000) << statistic;
    path.mixer->SetWorkerThreadEnabled(false);
    path.mixer->SetSampleRate(88200.0f, std::nullopt);
    path.mixer->SetWorkerThreadEnabled(true);
    ASSERT_TRUE(path.Render(441));
    for (size_t statistic = 0; statistic <= 7; ++statistic)
        EXPECT_EQ(PlugInsMixerTestPeer::Budget(*path.mixer, statistic), 5'000'000) << statistic;
    path.mixer->SetWorkerThreadEnabled(false);
    AudioThreadLog::GetInstance().Drain();
}

namespace {
// The order in which a flush hands values and data blocks to the engine.
class OrderRecordingHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;
    bool SetParameterFromPacket(const ParameterPacket& packet) override
    {
        calls += 'v';
        return PlugInHandler::SetParameterFromPacket(packet);
    }
    bool SetParameterData(uint32_t id, const void* data, uint32_t& size) override
    {
        calls += 'd';
        return PlugInHandler::SetParameterData(id, data, size);
    }
    std::string calls;
};
}  // namespace

TEST(PlugInsMixer, AFlushHandsTheEngineItsValuesBeforeItsDataBlocks)
{
    HostPath path(testengines::OneProcessor());
    path.controller.processing = true;
    EngineParamDescriptor& meter = path.controller.descriptors[0][2];  // "Meter" as a data parameter
    meter.mIsFloat = false;
    meter.mVariableSize = true;
    const uint8_t bytes[16] = {};
    ASSERT_TRUE(path.data.PushParamDataToProcessorFromUIThread(2, bytes, sizeof bytes));
    ASSERT_TRUE(path.data.PushPresetValue(0, 0, 0.25f));

    DynamicLibrary library;
    ASSERT_TRUE(library.Load(testengines::Tone())) << library.GetLastError();
    auto get = reinterpret_cast<Vellmar::Processor::GetProcessorFactoryFunction>(
        library.GetSymbol(Vellmar::Processor::kGetProcessorFactoryName));
    std::unique_ptr<Vellmar::Processor::IProcessorFactory> factory(get());
    {
        OrderRecordingHandler handler("TestTone", 91, factory.get(), nullptr);
        ASSERT_TRUE(handler.Init(false));
        handler.calls.reserve(8);
        path.mixer->FlushParameterChanges(&path.changes, 0, handler, path.state);
        EXPECT_EQ(handler.calls, "vd");
    }
    path.data.timerCallback();  // frees the released block
    AudioThreadLog::GetInstance().Drain();
}

TEST(PlugInsMixer, TheProductEngineSoundsThroughTheHostPath)
{
    const std::string folder = std::string(KESTROLYN_BINARY_DIR) + "/Kestrolyn One.vst3/Contents/x86_64-linux";
    testhost::FakeController controller;
    PlugInsManager manager;
    manager.SetLibraryFolder(folder);
    manager.SetProcessorDescriptions({{"kestrolynProcessor.dll", "Main", 0, true}});
    ASSERT_TRUE(manager.Init(&controller, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ProcessDataManager data;
    data.SetUp(&controller, &manager);
    PlugInsMixer mixer(data, manager);
    mixer.SetSampleRate(48000.0f, std::nullopt);
    PlugInHandler& handler = *manager.ActiveSlot(0).handler;
    // Open the filter, sound the saw, hold the note.
    for (const auto& [name, value] : {std::pair<const char*, float>{"Cutoff", 0.7f}, {"AmpEnvs_Sustain", 1.0f},
                                      {"KestrolynVCO_VolumeSaw", 0.8f}})
    {
        const auto id = handler.FindParamIdByName(name);
        ASSERT_TRUE(id.has_value()) << name;
        float plain = value;
        handler.GetProcessor()->SetParameterValue(*id, plain);
    }
    std::vector<float> left(256), right(256);
    float* channels[] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    testhost::EventList events;
    events.NoteOn(60, 0);
    Steinberg::Vst::ProcessData host{};
    host.numOutputs = 1;
    host.outputs = &output;
    host.inputEvents = &events;
    host.numSamples = 256;
    SlotTransitionState state;
    float peak = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        ASSERT_TRUE(mixer.Process(host, state));
        events.events.clear();
        for (float sample : left)
            peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.01f);
    AudioThreadLog::GetInstance().Drain();
}
