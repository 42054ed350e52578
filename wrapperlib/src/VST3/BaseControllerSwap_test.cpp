/*
 * Checks how a controller exchanges the engine in one of its three slots while audio keeps
 * running. An engine starts in the incoming table, becomes active when the swap request is taken,
 * and its predecessor waits in the outgoing table until FinishEngineSwap. The threaded tests run
 * the loader's blocking call through std::async and render on the test's own thread, which stands
 * in for the audio thread. The others set requests and phases by hand and call the handlers
 * directly, so each step is deterministic. Progress is read from the slot's record (atomic
 * requests, engine ids) and from the block context (phase, gain, fade kind).
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManagerTestPeer_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace Steinberg;
using namespace Vellmar::WrapperLib;

// A controller on the three-processor test content (echo main, two tone
// parts) at 48 kHz, rendering through its own process(); the prepared engines
// of a swap are made by the test.
// The main slot's parameters while the hosting is built: the mixer's "CPU" only.
constexpr uint32_t kSwapInstrument = 77796;  // no other test uses it

// Controller and host side in one object: ProcessBlock supplies the events, the block data and the
// output that process() works on, so a test can queue notes and read samples without a host.
class SwapController : public BaseController, public testhost::ProcessBlock
{
public:
    explicit SwapController(uint32_t transitionKind)
    {
        // The order matters: the descriptors must exist before the slot's parameters are made from
        // them, and both come before the hosting is built.
        testhost::AddCpuParameter(InstrumentParamDescArray::GetInstance().Create(kSwapInstrument));
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kSwapInstrument));
        CreateEngineHosting(testengines::ThreeProcessors(), testengines::Folder());
        // The parts go into the active table, so they sound from the first block; Prepare fills
        // the incoming table instead.
        for (uint32_t slot = 1; slot < Manager().GetSlotCount(); ++slot)
            Manager().PutProcessorInstanceInSlot(Manager().ActiveSlot(slot), static_cast<int32_t>(slot), 0);
        Manager().mTransitionKind = transitionKind;
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            mSlotRecords[slot].mInstrumentId = 91;
            // Ids 10, 11 and 12 for slots 0 to 2. The swaps use ids from 20 up, so a test can tell
            // a kept engine from a new one and check previousEngineId.
            mSlotRecords[slot].currentEngineId = static_cast<int32_t>(10 + slot);
        }
        // Set by hand, as no test here calls initialize().
        mInitialized = true;
        // The 48 kHz rate fixes the fade lengths the tests compute: 200 / 48000 per sample for the
        // fast fade, 0.5 / 48000 for the slow one.
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 4096, 48000.0};
        setupProcessing(setup);
    }

    void Render(uint32_t frames)
    {
        data.numSamples = static_cast<int32>(frames);
        process(data);
        // Without this the same notes would be sent again with every following block.
        events.events.clear();
    }
    // A new tone (part) or echo (main) engine in the slot's prepared table, sounding level.
    PlugInHandler& Prepare(uint32_t slot, float level)
    {
        SlotEntry& entry = Manager().IncomingSlot(slot);
        EXPECT_TRUE(Manager().PutProcessorInstanceInSlot(entry, static_cast<int32_t>(slot), 0));
        // Set before the swap, so the new engine can be told from the old by its output: a level
        // of 0.25 against 0.5 for a playing tone or 1.0 for the echo.
        entry.handler->GetProcessor()->SetParameterValue(0, level);
        // The handler object keeps its address when it moves between tables, which lets tests
        // compare this reference with the active slot after the swap.
        return *entry.handler;
    }
    // The loader's parameter push after a swap: lock and unlock the slot.
    void PushValues(uint32_t slot)
    {
        // A swapped slot is held back until this pair has run: the direct path test sees the
        // waiting count go from 1 to 0 here.
        SetSlotsLocked(true, slot);
        SetSlotsLocked(false, slot);
    }

    PlugInsManager& Manager() { return *mPlugInsManager; }
    SlotRecord& Record(uint32_t slot) { return mSlotRecords[slot]; }
    SlotTransitionState& Context() { return *GetBlockContext(); }
    void SetProcessStarted(bool started) { mProcessStarted.store(started); }
};

struct Release
{
    // The controller is reference counted, so the pointer gives up its reference instead of
    // deleting the object.
    void operator()(SwapController* controller) const { controller->release(); }
};
using SwapControllerPtr = std::unique_ptr<SwapController, Release>;

SwapControllerPtr MakeSwapController(uint32_t kind)
{
    return SwapControllerPtr(new SwapController(kind));
}

// Renders blocks on this thread (the audio thread) until the loader's call returns.
template <typename Result>
Result RenderUntil(SwapController& controller, std::future<Result>& loader, uint32_t frames)
{
    // Needs a future started with std::launch::async: a deferred one would never report ready and
    // the loop would not end.
    while (loader.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    {
        controller.Render(frames);
        // Leaves the loader time to run between blocks.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return loader.get();
}

void NoteOff(testhost::EventList& events, int pitch)
{
    Vst::Event e{};
    e.type = Vst::Event::kNoteOffEvent;
    e.noteOff.pitch = static_cast<int16>(pitch);
    events.events.push_back(e);
}

// Renders until the slot's transition has ended (phase 0); the number of blocks, or -1.
int RenderUntilSettled(SwapController& c, uint32_t slot, uint32_t frames, int limit)
{
    // Renders before it looks, so the smallest result is 1 even if the slot had already settled.
    for (int block = 1; block <= limit; ++block)
    {
        c.Render(frames);
        if (c.Context().slotState[slot] == 0)
            return block;
    }
    return -1;
}

TEST(BaseControllerSwapThreaded, SwitchAtFirstNoteKeepsTheOldMainEngineUntilTheNextNote)
{
    auto controller = MakeSwapController(1);
    SwapController& c = *controller;
    // Note 60 stays held through the whole test, so the old engine is sounding when the swap
    // comes.
    c.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        c.Render(512);
    ASSERT_FLOAT_EQ(c.left[511], 1.0f);  // both tones (0.5 each) through the echo

    // Kept for comparison only; the engine lives on in the outgoing table until FinishEngineSwap.
    PlugInHandler* old = c.Manager().ActiveSlot(0).handler.get();
    PlugInHandler& fresh = c.Prepare(0, 0.25f);
    // Only flagged slots are exchanged, so the zeros passed for slots 1 and 2 have no effect.
    c.Record(0).swapNeeded = true;
    // The call waits for the audio thread to take the request, so it needs its own thread while
    // this one renders.
    auto loader = std::async(std::launch::async, [&] { return c.SwapAllEngines({30, 0, 0}, 0); });
    ASSERT_TRUE(RenderUntil(c, loader, 512));
    EXPECT_EQ(c.Manager().ActiveSlot(0).handler.get(), &fresh);
    EXPECT_EQ(c.Manager().OutgoingSlot(0).handler.get(), old);
    EXPECT_EQ(c.Record(0).swapRequest.load(), ToInt(SwapRequest::Taken));
    EXPECT_EQ(c.Record(0).currentEngineId, 30);
    EXPECT_EQ(c.Record(0).previousEngineId, 10);
    c.PushValues(0);

    c.Render(512);
    // Phase 1 means the new engine is installed but the retired one still sounds.
    EXPECT_EQ(c.Context().slotState[0], 1);
    EXPECT_FLOAT_EQ(c.left[511], 1.0f) << "the retired engine sounds until a note arrives";
    // With kind 1 this note ends the transition within one block, from phase 1 straight to 0, with
    // no phase in which both engines sound.
    c.events.NoteOn(62, 0);
    c.Render(512);
    EXPECT_EQ(c.Context().slotState[0], 0);
    EXPECT_TRUE(c.Context().transitionEnded);
    EXPECT_EQ(c.Record(0).swapRequest.load(), ToInt(SwapRequest::Finished));
    EXPECT_EQ(c.Record(0).fadeRequest.load(), ToInt(FadeRequest::Faded));
    c.Render(512);
    EXPECT_FLOAT_EQ(c.left[511], 0.25f) << "the new engine, its gain 0.25";
    // Removes the retired engine and puts the fade request back to Idle, ready for another swap.
    c.FinishEngineSwap();
    EXPECT_FALSE(c.Manager().OutgoingSlot(0).HasEngine());
    EXPECT_EQ(c.Record(0).fadeRequest.load(), ToInt(FadeRequest::Idle));
    AudioThreadLog::GetInstance().Drain();
}

TEST(BaseControllerSwapThreaded, PlayBothCrossfadesAndFadesTheRetiredEngineInTwoSeconds)
{
    for (uint32_t slot : {0u, 1u, 2u})
    {
        SCOPED_TRACE(slot);
        auto controller = MakeSwapController(2);
        SwapController& c = *controller;
        c.events.NoteOn(60, 0);
        for (int block = 0; block < 4; ++block)
            c.Render(512);
        c.Prepare(slot, 0.25f);
        c.Record(slot).swapNeeded = true;
        // Slot 0 goes through the call for all engines, the parts through the call for a single
        // one; both must lead to the same phases.
        auto loader = std::async(std::launch::async,
                                 [&] { return slot == 0 ? c.SwapAllEngines({30, 0, 0}, 0) : c.SwapPartEngine(slot, 20 + static_cast<int32_t>(slot), 0); });
        ASSERT_TRUE(RenderUntil(c, loader, 512));
        c.PushValues(slot);
        c.Render(512);
        EXPECT_EQ(c.Context().slotState[slot], 1);
        // With kind 2 the new note moves the slot from phase 1 to phase 2, where the retired
        // engine keeps its held note.
        c.events.NoteOn(62, 0);
        c.Render(512);
        c.Render(512);
        EXPECT_EQ(c.Context().slotState[slot], 2) << "both engines sound";
        if (slot != 0)
            EXPECT_FLOAT_EQ(c.left[511], 0.5f + 0.25f) << "the part's retired and new tones summed through the echo";
        else
        {
            // The new main engine alone gives 0.25, the retired one alone 1.0: both contribute.
            EXPECT_GT(c.left[511], 0.25f);
            EXPECT_LT(c.left[511], 1.0f);
        }
        EXPECT_EQ(c.Record(slot).swapRequest.load(), ToInt(SwapRequest::Taken));
        // Both notes must end before the slow fade starts.
        NoteOff(c.events, 60);
        NoteOff(c.events, 62);
        c.Render(512);
        EXPECT_EQ(c.Context().fadeKind[slot], 2) << "slow fade once the notes ended";
        // 2 s at 48 kHz: 96000 samples, 188 blocks of 512.
        const float before = c.Context().gain[slot];
        // One block of the slow fade lowers the gain by 512 * 0.5 / 48000, about 0.0053.
        c.Render(512);
        EXPECT_NEAR(before - c.Context().gain[slot], 512 * 0.5f / 48000.0f, 1e-5f);
        const int blocks = RenderUntilSettled(c, slot, 512, 400);
        // The 2 adds the two blocks rendered since the note-offs. A result of -1 would give 1 and
        // fail here.
        EXPECT_GE(blocks + 2, 186);
        EXPECT_LE(blocks + 2, 189);
        EXPECT_EQ(c.Record(slot).swapRequest.load(), ToInt(SwapRequest::Finished));
        EXPECT_EQ(c.Record(slot).fadeRequest.load(), ToInt(FadeRequest::Faded));
        c.FinishEngineSwap();
        EXPECT_FALSE(c.Manager().OutgoingSlot(slot).HasEngine());
        AudioThreadLog::GetInstance().Drain();
    }
}

TEST(BaseControllerSwapThreaded, ASwapTheAudioThreadNeverTakesIsWithdrawnAndNeverInstalled)
{
    auto controller = MakeSwapController(2);
    SwapController& c = *controller;
    c.events.NoteOn(60, 0);
    // These blocks put the controller in its processing state before the calls stop.
    for (int block = 0; block < 4; ++block)
        c.Render(512);
    PlugInHandler* old = c.Manager().ActiveSlot(1).handler.get();
    c.Prepare(1, 0.25f);
    c.Record(1).swapNeeded = true;
    testsupport::LogCapture log("internal info\n");
    const auto start = std::chrono::steady_clock::now();
    // Called on the rendering thread itself, so no block can run meanwhile and the request has to
    // time out.
    EXPECT_FALSE(c.SwapPartEngine(1, 21, 0)) << "the host stopped processing";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(log.Matching(4, "Timeout before end of engine swap").size(), 1u);
    // Back to Idle, so the blocks rendered below find no request to take.
    EXPECT_EQ(c.Record(1).swapRequest.load(), ToInt(SwapRequest::Idle));
    // The loader retires its prepared engines; the next blocks keep the playing one.
    c.Manager().AddToCacheOrDestroy(c.Manager().IncomingSlot(1));
    for (int block = 0; block < 3; ++block)
        c.Render(512);
    EXPECT_EQ(c.Manager().ActiveSlot(1).handler.get(), old);
    EXPECT_EQ(c.Record(1).currentEngineId, 11);
    EXPECT_EQ(c.Context().slotState[1], 0);
    EXPECT_FLOAT_EQ(c.left[511], 1.0f);
    AudioThreadLog::GetInstance().Drain();
}

TEST(BaseControllerSwapThreaded, FadeSlotAndWaitReturnsOnceTheFastFadeEnded)
{
    auto controller = MakeSwapController(0);
    SwapController& c = *controller;
    c.events.NoteOn(60, 0);
    c.Render(256);
    auto loader = std::async(std::launch::async, [&] {
        // The request is read on the loader's thread right after the wait returns, so the future
        // carries the state the loader would see.
        c.FadeSlotAndWait(0);
        return c.Record(0).fadeRequest.load();
    });
    // The fast fade takes 48000 / 200 = 240 samples, so blocks of 64 reach silence in the fourth.
    EXPECT_EQ(RenderUntil(c, loader, 64), ToInt(FadeRequest::Faded));
    EXPECT_EQ(c.Context().gain[0], 0.0f);
    c.Render(64);
    EXPECT_EQ(c.left[63], 0.0f) << "a faded slot stays silent until its request is reset";
}

TEST(BaseControllerSwap, WithoutAnAudioThreadRequestsTakeTheDirectPath)
{
    auto controller = MakeSwapController(2);
    SwapController& c = *controller;
    // No block has been rendered in this test, unlike in those where the loader waits.
    PlugInHandler* old = c.Manager().ActiveSlot(2).handler.get();
    PlugInHandler& fresh = c.Prepare(2, 0.25f);
    c.Record(2).swapNeeded = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.SwapAllEngines({0, 0, 32}, 0));
    // Well below the 500 ms timeout, which shows that the call did not wait for a block.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(c.Manager().ActiveSlot(2).handler.get(), &fresh);
    EXPECT_EQ(c.Manager().OutgoingSlot(2).handler.get(), old);
    EXPECT_EQ(c.Record(2).currentEngineId, 32);
    EXPECT_EQ(c.Record(2).previousEngineId, 12);
    EXPECT_EQ(c.Record(0).currentEngineId, 10) << "unflagged slots keep their engines";
    EXPECT_EQ(PlugInsManagerTestPeer::SlotLockWaiting(c.Manager(), 2).load(), 1) << "held back until the values are pushed";
    c.PushValues(2);
    EXPECT_EQ(PlugInsManagerTestPeer::SlotLockWaiting(c.Manager(), 2).load(), 0);
    c.FadeSlotAndWait(2);  // no audio thread: returns at once
    EXPECT_EQ(c.Record(2).fadeRequest.load(), ToInt(FadeRequest::Idle));
}

TEST(BaseControllerSwap, FadeStepsAtTheFastAndSlowRates)
{
    auto controller = MakeSwapController(0);
    SwapController& c = *controller;
    SlotTransitionState& x = c.Context();
    EXPECT_FLOAT_EQ(x.fastStep, 200.0f / 48000.0f);
    EXPECT_FLOAT_EQ(x.slowStep, 0.5f / 48000.0f);
    struct Row
    {
        int32_t fadeKind;
        uint32_t frames;
        int blocksToSilence;
    };
    // Blocks are rounded up: 240 / 64 = 3.75 gives 4, 96000 / 4096 = 23.4 gives 24 and 96000 / 512
    // = 187.5 gives 188.
    const Row rows[] = {{1, 240, 1}, {1, 512, 1}, {1, 64, 4}, {2, 4096, 24}, {2, 512, 188}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.fadeKind << " " << row.frames);
        c.Record(0).fadeRequest.store(ToInt(FadeRequest::Requested));
        c.HandleFadeRequests(x);
        EXPECT_EQ(c.Record(0).fadeRequest.load(), ToInt(FadeRequest::Fading));
        // Each fade starts from full gain, although the row before ended at 0.
        EXPECT_EQ(x.gain[0], 1.0f);
        // Replaces the kind the handler chose, so one loop covers both rates.
        x.fadeKind[0] = row.fadeKind;
        int blocks = 0;
        // The limit keeps a fade that never finishes from hanging the test.
        while (c.Record(0).fadeRequest.load() == ToInt(FadeRequest::Fading) && blocks < 1000)
        {
            c.AdvanceFades(x, row.frames);
            ++blocks;
        }
        EXPECT_EQ(blocks, row.blocksToSilence);
        // Exactly 0 even when a block overshoots: 512 fast steps would take off about 2.13.
        EXPECT_EQ(x.gain[0], 0.0f);
        EXPECT_EQ(c.Record(0).fadeRequest.load(), ToInt(FadeRequest::Faded));
        c.Record(0).fadeRequest.store(ToInt(FadeRequest::Idle));
        // Seeing the request Idle again makes the handler clear the fade kind, so the next row
        // starts fresh.
        c.HandleFadeRequests(x);
        EXPECT_EQ(x.fadeKind[0], 0);
    }
}

// The multi-core setting decides, block by block, whether the mixer may hand
// the second part to its worker.
TEST(BaseControllerSwap, EachBlockCarriesTheMultiCoreSettingToTheMixer)
{
    auto controller = MakeSwapController(0);
    SwapController& c = *controller;
    // Going back to true shows that the setting is read for each block and not latched.
    for (const bool enabled : {true, false, true})
    {
        SCOPED_TRACE(enabled);
        c.GetCommandState().multiCoreEnabled.store(enabled);
        c.Render(64);
        EXPECT_EQ(c.Context().useWorker, enabled);
    }
}

TEST(BaseControllerSwap, AutoModeCountsTheSlotsWithEngines)
{
    struct Row
    {
        std::array<int32_t, 3> previous;
        std::array<int32_t, 3> current;
        uint32_t mode;
    };
    // current ids after the swap of slot 1 (its pending id 21 is always set)
    const Row rows[] = {{{0, 0, 0}, {10, 0, 12}, 1}, {{10, 0, 0}, {10, 0, 0}, 2}, {{10, 11, 12}, {0, 0, 0}, 1},
                        {{0, 0, 0}, {0, 0, 0}, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.mode);
        auto controller = MakeSwapController(3);
        SwapController& c = *controller;
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            c.Record(slot).previousEngineId = row.previous[slot];
            c.Record(slot).currentEngineId = row.current[slot];
        }
        // It also sends the replaced engine to the incoming table instead of the outgoing one, as
        // the checks below show.
        PlugInsManagerTestPeer::SwapLock(c.Manager(), 1).store(2);  // busy retired table: previous ids stay as set
        c.Prepare(1, 0.25f);
        c.Record(1).pendingEngineId = 21;
        c.Record(1).swapRequest.store(ToInt(SwapRequest::Requested));
        c.HandleSwapRequests(c.Context(), 3);
        EXPECT_EQ(c.Context().mode, row.mode);
        EXPECT_EQ(c.Record(1).swapRequest.load(), ToInt(SwapRequest::Taken));
        EXPECT_EQ(c.Context().installed[1], 0) << "the playing engine went to the prepared table";
        EXPECT_TRUE(c.Manager().IncomingSlot(1).HasEngine());
        PlugInsManagerTestPeer::SwapLock(c.Manager(), 1).store(0);
    }
}

TEST(BaseControllerSwap, ASecondRequestFadesTheSoundingRetiredEngineFirst)
{
    auto controller = MakeSwapController(2);
    SwapController& c = *controller;
    SlotTransitionState& x = c.Context();
    // Puts slot 1 in the phase where both engines sound, without playing a swap up to that point.
    x.slotState[1] = 2;
    c.Prepare(2, 0.25f);
    c.Record(2).swapRequest.store(ToInt(SwapRequest::Requested));
    c.HandleSwapRequests(x, 2);
    EXPECT_EQ(c.Record(1).fadeRequest.load(), ToInt(FadeRequest::Fading));
    EXPECT_EQ(x.fadeKind[1], 1);
    EXPECT_EQ(x.gain[1], 1.0f);
    EXPECT_EQ(c.Record(2).swapRequest.load(), ToInt(SwapRequest::Requested)) << "taken in a later block";
    // AdvanceFades is not called here, so the gain moves only by hand; a restarted fade would show
    // as 1.0.
    x.gain[1] = 0.5f;
    c.HandleSwapRequests(x, 2);
    EXPECT_EQ(x.gain[1], 0.5f) << "a running fast fade is left alone";
    // Ending slot 1's transition is what lets the waiting request of slot 2 through.
    x.slotState[1] = 0;
    c.HandleSwapRequests(x, 2);
    EXPECT_EQ(c.Record(2).swapRequest.load(), ToInt(SwapRequest::Taken));
    EXPECT_EQ(x.slotState[2], 1);
    EXPECT_EQ(x.installed[2], 1);
}

TEST(BaseControllerSwap, AFadeDuringATransitionInstallsOnlyAPreparedEngine)
{
    auto controller = MakeSwapController(2);
    SwapController& c = *controller;
    SlotTransitionState& x = c.Context();
    x.mode = 2;
    // Phase 1 makes the fade request take another path: it ends at Idle at once instead of going
    // to Fading.
    x.slotState[1] = 1;
    PlugInHandler* playing = c.Manager().ActiveSlot(1).handler.get();
    c.Record(1).fadeRequest.store(ToInt(FadeRequest::Requested));
    c.HandleFadeRequests(x);
    EXPECT_EQ(c.Record(1).fadeRequest.load(), ToInt(FadeRequest::Idle));
    EXPECT_EQ(c.Manager().ActiveSlot(1).handler.get(), playing) << "nothing prepared: the engine stays";
    PlugInHandler& fresh = c.Prepare(1, 0.25f);
    c.Record(1).fadeRequest.store(ToInt(FadeRequest::Requested));
    c.HandleFadeRequests(x);
    EXPECT_EQ(c.Manager().ActiveSlot(1).handler.get(), &fresh);
}

TEST(BaseControllerSwap, SwapBlocksAllocateNothing)
{
    auto controller = MakeSwapController(2);
    SwapController& c = *controller;
    c.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        c.Render(256);
    // Engines are built before the counted scope, since making them may allocate.
    c.Prepare(0, 0.25f);
    c.Prepare(1, 0.25f);
    for (uint32_t slot : {0u, 1u})
    {
        // Both requests are pending together, so one block may have to take two swaps.
        c.Record(slot).pendingEngineId = static_cast<int32_t>(30 + slot);
        c.Record(slot).swapRequest.store(ToInt(SwapRequest::Requested));
    }
    {
        testsupport::ScopedAllocationCheck allocations;
        c.Render(256);
        // Clearing the waiting counts stands in for the loader's value push.
        PlugInsManagerTestPeer::SlotLockWaiting(c.Manager(), 0).store(0);
        PlugInsManagerTestPeer::SlotLockWaiting(c.Manager(), 1).store(0);
        c.events.NoteOn(62, 0);
        for (int block = 0; block < 4; ++block)
            c.Render(256);
        NoteOff(c.events, 60);
        NoteOff(c.events, 62);
        // 400 blocks of 256 are 102400 samples, enough for the 96000 of the slow fade.
        for (int block = 0; block < 400 && c.Context().slotState[0] != 0; ++block)
            c.Render(256);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    // Shows that the loop ended because the slot settled, not because it ran out of blocks.
    EXPECT_EQ(c.Context().slotState[0], 0);
    EXPECT_EQ(c.Record(0).swapRequest.load(), ToInt(SwapRequest::Finished));
    AudioThreadLog::GetInstance().Drain();
}

}  // namespace
