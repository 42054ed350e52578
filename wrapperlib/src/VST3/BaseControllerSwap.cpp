// Engine swap and slot transitions: the request words of the slot records,
// the three audio-thread steps around every mixer call, and the waits of the
// preset loader that hand prepared engines to the audio thread.
//
// Tables of the PlugInsManager: active (ActiveSlot), prepared
// (IncomingSlot), retired (OutgoingSlot, under the swap lock word).
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/SlotTransitionState.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace Vellmar::WrapperLib {

namespace {

// Longest time the loader waits for a fade; it then goes on without one.
constexpr auto kFadeWait = std::chrono::milliseconds(100);
// Time the audio thread has to claim swap requests before WaitForSwapRequests withdraws them.
constexpr auto kSwapWait = std::chrono::milliseconds(500);

// Marks the swap word finished unless a request is pending in it.
void FinishUnlessRequested(std::atomic<int32_t>& word)
{
    // A failed exchange reloads seen, so a request arriving between the load and the exchange ends
    // the loop and is kept, not overwritten.
    int32_t seen = word.load();
    while (seen != ToInt(SwapRequest::Requested) && !word.compare_exchange_weak(seen, ToInt(SwapRequest::Finished)))
    {
    }
}

void StartFastFadeOf(SlotTransitionState& context, uint32_t slot)
{
    // A fade already running goes on from its present gain: a slow one at 0.4 falls from 0.4 at
    // the fast rate, with no jump back to full level.
    if (context.fadeKind[slot] == 0)
        context.gain[slot] = 1.0f;
    context.fadeKind[slot] = 1;
}

}  // namespace

// ---- Audio thread

void BaseController::HandleSwapRequests(SlotTransitionState& context, uint32_t kind)
{
    // Looks for pending swap requests and claims them by moving engines between the tables.
    // Nothing here waits: a request that cannot be served yet keeps its word and is looked at
    // again in the next call. Slot 0 stands for the whole instrument, so its request also takes
    // along those of the other slots.
    if (!mPlugInsManager)
        return;
    // Bounds the loops by both the manager's slots and the fixed size of the record and context
    // arrays.
    const uint32_t n = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    // Kind 3 leaves the choice open; the mode then follows from the number of engines, once a
    // request has been taken.
    if (kind != 3)
        context.mode = kind;
    context.installed = {};
    for (uint32_t i = 0; i < n; ++i)
    {
        if (mSlotRecords[i].swapRequest.load() != ToInt(SwapRequest::Requested))
            continue;
        context.switchRequest = 0;
        mTransitionActive = true;
        // A retired engine still sounding is faded out quickly first; the request waits.
        for (uint32_t k = 0; k < n; ++k)
            if (context.slotState[k] == 2)
            {
                // The fast fade is already under way, so there is nothing to start. The return
                // leaves all requests pending until that slot has left state 2.
                if (context.fadeKind[k] == 1)
                    return;
                // The word is set together with the context, so AdvanceFades lowers the gain and
                // the loader sees the fade as running.
                mSlotRecords[k].fadeRequest.store(ToInt(FadeRequest::Fading));
                context.switchRequest = 0;
                StartFastFadeOf(context, k);
                return;
            }

        // Read before the loop, because the loop changes slotState. State 2 has returned above, so
        // a value other than 0 means a transition is already running. For slot 0 this one answer
        // holds for all slots taken along.
        const bool direct = context.slotState[i] != 0;
        bool taken = false;
        // With four slots, i = 0 visits 0 to 3 and i = 2 visits 2 alone. Slots claimed on behalf
        // of slot 0 are no longer Requested, so the outer loop passes over them.
        for (uint32_t t = (i == 0 ? 0 : i); t < (i == 0 ? n : i + 1); ++t)
        {
            SlotRecord& record = mSlotRecords[t];
            // Claimed with one exchange: a request the loader withdrew after its time-out is left alone.
            int32_t expected = ToInt(SwapRequest::Requested);
            if (!record.swapRequest.compare_exchange_strong(expected, ToInt(SwapRequest::BeingInstalled)))
                continue;
            if (!mPlugInsManager->IncomingSlot(t).HasEngine())
            {
                // Nothing prepared: the slot keeps its engine.
                record.swapRequest.store(ToInt(SwapRequest::Idle));
                // Idle also ends the loader's wait, which watches for Requested and
                // BeingInstalled.
                continue;
            }
            if (direct)
            {
                // During a running transition the retired table is left alone, since its engine
                // may still be fading. The replaced engine goes to the prepared table, and
                // previousEngineId keeps its value.
                SwapSlotEntries(mPlugInsManager->IncomingSlot(t), mPlugInsManager->ActiveSlot(t));
                record.currentEngineId = record.pendingEngineId;
            }
            else
                InstallPreparedEngine(t, context);
            if (i != 0)
                context.slotState[t] = 1;
            // Stored after the tables and the engine id are final: once the loader sees Taken, it
            // may touch the prepared table again.
            record.swapRequest.store(ToInt(SwapRequest::Taken));
            taken = true;
        }
        if (!taken)
            continue;
        // A swap of slot 0 puts all slots into the transition, including those whose engine
        // stayed.
        if (i == 0)
            for (uint32_t t = 0; t < n; ++t)
                context.slotState[t] = 1;

        if (kind == 3)
        {
            // Mode 2 needs at most two engines on either side: 2 before and 2 after give mode 2, 1
            // before and 3 after give mode 1. The count covers all records, not just the slots
            // that were swapped.
            uint32_t previous = 0;
            uint32_t current = 0;
            for (const SlotRecord& record : mSlotRecords)
            {
                previous += record.previousEngineId != 0 ? 1 : 0;
                current += record.currentEngineId != 0 ? 1 : 0;
            }
            context.mode = (previous <= 2 && current <= 2) ? 2 : 1;
        }
        // The held notes are copied for mode 2; in mode 1 the context keeps what it had.
        if (context.mode == 2 && mProcessDataManager)
        {
            context.heldNotes = mProcessDataManager->mHeldNotes[0];
            context.heldNoteCount = mProcessDataManager->mHeldNoteCount[0];
        }
    }
}

// Two exchanges move the engines on by one table. With A playing, B prepared and nothing retired,
// the first puts A into the retired table and the second makes B active, leaving the prepared
// table empty. If the lock is busy, the first is skipped and A ends up in the prepared table.
void BaseController::InstallPreparedEngine(uint32_t slot, SlotTransitionState& context)
{
    PlugInsManager& manager = *mPlugInsManager;
    SlotRecord& record = mSlotRecords[slot];
    // A try-lock, because the audio thread must not wait for the loader, which takes the same lock
    // word in FinishEngineSwap.
    if (SlotTryLock retired{manager, slot, SlotTable::Outgoing})
    {
        SwapSlotEntries(manager.ActiveSlot(slot), retired.Entry());
        // The slot stays silent until the loader has sent the new preset's values and unlocked it.
        manager.HoldSlotForLoader(slot);
        // Must come before currentEngineId is overwritten at the end, or the id of the leaving
        // engine would be lost.
        record.previousEngineId = record.currentEngineId;
        // Released early so the hook does not run under the lock. At that point the new engine is
        // still in the prepared table.
        retired.unlock();
        context.installed[slot] = 1;
        OnEngineInstalled(slot);
    }
    // With a busy retired table the playing engine ends in the prepared table; the loader retires it from there.
    SwapSlotEntries(manager.IncomingSlot(slot), manager.ActiveSlot(slot));
    record.currentEngineId = record.pendingEngineId;
}

// Turns fade requests of the loader into fades in the context, and clears the fade kind of slots
// whose word is back at Idle.
void BaseController::HandleFadeRequests(SlotTransitionState& context)
{
    if (!mPlugInsManager)
        return;
    const uint32_t n = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t i = 0; i < n; ++i)
    {
        std::atomic<int32_t>& request = mSlotRecords[i].fadeRequest;
        int32_t expected = ToInt(FadeRequest::Requested);
        if (request.load() == ToInt(FadeRequest::Requested))
        {
            if (context.mode != 0 && context.slotState[i] == 1)
            {
                // A running transition: no fade, the prepared engine goes in at once (when there is one).
                if (request.compare_exchange_strong(expected, ToInt(FadeRequest::Idle)))
                    for (uint32_t t = (i == 0 ? 0 : i); t < (i == 0 ? n : i + 1); ++t)
                    {
                        // A request on slot 0 covers all slots, so fade requests of the others are
                        // dropped with it.
                        if (t != i)
                            mSlotRecords[t].fadeRequest.store(ToInt(FadeRequest::Idle));
                        if (mPlugInsManager->IncomingSlot(t).HasEngine())
                            SwapSlotEntries(mPlugInsManager->IncomingSlot(t), mPlugInsManager->ActiveSlot(t));
                    }
            }
            else
                request.compare_exchange_strong(expected, ToInt(FadeRequest::Fading));
        }
        // Read again because the step above may have changed the word. A fade starts at full gain
        // when no kind is set yet; one already running keeps its gain.
        const int32_t now = request.load();
        if (now == ToInt(FadeRequest::Fading) && context.fadeKind[i] == 0)
        {
            context.switchRequest = 0;
            context.gain[i] = 1.0f;
            context.fadeKind[i] = 1;
        }
        else if (now == ToInt(FadeRequest::Idle))
            context.fadeKind[i] = 0;
    }
}

// Lowers the gain of fading slots by the length of the block and ends their transition once the
// gain reaches zero. The end of slot 0's fade ends the transition of all slots.
void BaseController::AdvanceFades(SlotTransitionState& context, uint32_t numSamples)
{
    context.transitionEnded = false;
    if (!mPlugInsManager)
        return;
    const uint32_t n = std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (uint32_t i = 0; i < n; ++i)
    {
        std::atomic<int32_t>& request = mSlotRecords[i].fadeRequest;
        if (request.load() != ToInt(FadeRequest::Fading) && context.fadeKind[i] != 0)
            request.store(ToInt(FadeRequest::Fading));  // a fade the mixer started
        if (request.load() != ToInt(FadeRequest::Fading))
            continue;
        const float rate = context.fadeKind[i] == 1 ? context.fastStep : context.slowStep;
        // The fall is linear: with a step of 0.001, a block of 64 samples takes 1.0 to 0.936. The
        // limit at 0 catches the last block, which mostly overshoots.
        context.gain[i] = std::max(context.gain[i] - static_cast<float>(numSamples) * rate, 0.0f);
        if (context.gain[i] > 0.0f)
            continue;
        // Faded tells FinishEngineSwap that the retired engine may be taken away, and ends the
        // wait in FadeSlotAndWait.
        request.store(ToInt(FadeRequest::Faded));
        // Outside a transition the slot keeps its fade kind and its gain of 0 until the word
        // returns to Idle and HandleFadeRequests clears the kind.
        if (context.mode == 0)
            continue;
        if (i == 0)
        {
            // Read once, so the loop below treats all slots alike even if a new request for slot 0
            // arrives meanwhile.
            const bool mainRequested = mSlotRecords[0].swapRequest.load() == ToInt(SwapRequest::Requested);
            PlugInsManager& manager = *mPlugInsManager;
            // The current engine's handler is told true, the retired one's false. If a lock is
            // busy, that call is left out and not waited for.
            if (const SlotTryLock current{manager, 0})
                if (current.Entry().HasEngine())
                    current.Entry().handler->OnTransitionFinished(true);
            if (const SlotTryLock retired{manager, 0, SlotTable::Outgoing})
                if (retired.Entry().HasEngine())
                    retired.Entry().handler->OnTransitionFinished(false);
            context.transitionEnded = true;
            for (uint32_t t = 0; t < n; ++t)
            {
                context.slotState[t] = 0;
                context.fadeKind[t] = 0;
                if (!mainRequested)
                    FinishUnlessRequested(mSlotRecords[t].swapRequest);
            }
        }
        else
        {
            context.slotState[i] = 0;
            context.fadeKind[i] = 0;
            // With a swap of slot 0 pending, the word is left alone, as that swap deals with this
            // slot too.
            if (mSlotRecords[0].swapRequest.load() != ToInt(SwapRequest::Requested))
                FinishUnlessRequested(mSlotRecords[i].swapRequest);
        }
    }
}

// ---- Loading thread and message thread

void BaseController::FadeSlotAndWait(uint32_t slot)
{
    // Without running processing no audio thread would answer, and the caller would sit out the
    // full time limit.
    if (slot >= static_cast<uint32_t>(kSlotCount) || mRestoringState || !mProcessStarted.load())
        return;
    std::atomic<int32_t>& request = mSlotRecords[slot].fadeRequest;
    int32_t expected = ToInt(FadeRequest::Idle);
    // Asks for a fade from Idle alone. A fade already requested or running is waited for as it is,
    // and Faded returns at once.
    request.compare_exchange_strong(expected, ToInt(FadeRequest::Requested));
    const auto deadline = std::chrono::steady_clock::now() + kFadeWait;
    auto pending = [](int32_t state) {
        return state == ToInt(FadeRequest::Requested) || state == ToInt(FadeRequest::Fading);
    };
    // Ends on Faded, on Idle when a running transition made the fade needless, or at the deadline.
    // The caller is not told which.
    for (int32_t state = request.load(); pending(state) && std::chrono::steady_clock::now() < deadline;
         state = request.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {

// Waits for the audio thread to take the flagged requests; withdraws those still
// untaken after the limit, since the loader retires the prepared engines next and
// that table has no lock word: a request left pending would race with it. False
// when any was withdrawn.
bool WaitForSwapRequests(std::array<SlotRecord, BaseController::kSlotCount>& records,
                         const std::array<bool, BaseController::kSlotCount>& flagged)
{
    // With true, unclaimed requests count as pending too; with false, just those the audio thread
    // is installing at the moment.
    auto pending = [&](bool includeUntaken) {
        for (size_t i = 0; i < records.size(); ++i)
        {
            const int32_t state = records[i].swapRequest.load();
            if (flagged[i] && ((includeUntaken && state == ToInt(SwapRequest::Requested))
                               || state == ToInt(SwapRequest::BeingInstalled)))
                return true;
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + kSwapWait;
    while (pending(true) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool withdrawn = false;
    if (pending(true))
    {
        CLog::Log("internal", 4, "Timeout before end of engine swap");
        for (size_t i = 0; i < records.size(); ++i)
        {
            int32_t expected = ToInt(SwapRequest::Requested);
            // The exchange fails when the audio thread claimed the request in the meantime; that
            // slot then counts as taken.
            if (flagged[i] && records[i].swapRequest.compare_exchange_strong(expected, ToInt(SwapRequest::Idle)))
                withdrawn = true;
        }
        // A request the audio thread claimed meanwhile is finished within its block step.
        while (pending(false))
            std::this_thread::yield();
    }
    return !withdrawn;
}

}  // namespace

// Selector 1 takes the swap marks from the alternative records. The requests and engine ids go to
// mSlotRecords in either case.
bool BaseController::SwapAllEngines(const std::array<int32_t, kSlotCount>& engineIds, int32_t tableSelector)
{
    const auto& flags = tableSelector == 1 ? mAltSlotRecords : mSlotRecords;
    std::array<bool, kSlotCount> flagged{};
    for (size_t i = 0; i < flagged.size(); ++i)
        flagged[i] = flags[i].swapNeeded;
    return SwapFlaggedEngines(engineIds, flagged);
}

bool BaseController::SwapPartEngine(uint32_t slot, int32_t engineId, int32_t tableSelector)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return false;
    const auto& flags = tableSelector == 1 ? mAltSlotRecords : mSlotRecords;
    std::array<bool, kSlotCount> flagged{};
    flagged[slot] = flags[slot].swapNeeded;
    // The ids of the other slots stay 0 and are not read, since just this slot can be flagged.
    std::array<int32_t, kSlotCount> ids{};
    ids[slot] = engineId;
    return SwapFlaggedEngines(ids, flagged);
}

// Has the engines exchanged by the audio thread while processing runs, or exchanges them itself
// otherwise. The caller must have placed the new engines in the prepared table first. False means
// that at least one request timed out and was withdrawn, so that slot kept its engine.
bool BaseController::SwapFlaggedEngines(const std::array<int32_t, kSlotCount>& engineIds,
                                        const std::array<bool, kSlotCount>& flagged)
{
    if (!mProcessStarted.load())
    {
        // No audio thread will answer: swap directly.
        for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
        {
            if (!flagged[slot])
                continue;
            if (mPlugInsManager && slot < mPlugInsManager->GetSlotCount())
            {
                PlugInsManager& manager = *mPlugInsManager;
                // The same movement as in InstallPreparedEngine: playing to retired, then prepared
                // to active, with the slot held for the loader in between. No lock is taken, as
                // processing is not running.
                SwapSlotEntries(manager.ActiveSlot(slot), manager.OutgoingSlot(slot));
                manager.HoldSlotForLoader(slot);
                SwapSlotEntries(manager.IncomingSlot(slot), manager.ActiveSlot(slot));
            }
            mSlotRecords[slot].previousEngineId = mSlotRecords[slot].currentEngineId;
            mSlotRecords[slot].currentEngineId = engineIds[slot];
        }
        return true;
    }

    bool any = false;
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
        if (flagged[slot])
        {
            // The hook runs for all flagged slots before the first request is raised, because the
            // audio thread may act on a request at once.
            OnBeforeEngineSwap(slot);
            any = true;
        }
    if (!any)
        return true;
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot)
        if (flagged[slot])
        {
            // Written before the request is raised: the audio thread copies this id into
            // currentEngineId as soon as it has claimed the slot.
            mSlotRecords[slot].pendingEngineId = engineIds[slot];
            mSlotRecords[slot].swapRequest.store(ToInt(SwapRequest::Requested));
        }
    // The old engines may still be fading when the wait below ends, so the timer keeps calling
    // FinishEngineSwap until they are gone.
    if (mMessageListener)
        mMessageListener->startTimer(BaseControllerMessageListener::kFinishEngineSwapTimer, 10);
    const bool taken = WaitForSwapRequests(mSlotRecords, flagged);
    FinishEngineSwap();
    return taken;
}

// Removes retired engines whose fade has ended and returns their slots to Idle. It can be called
// repeatedly; slots still fading are left for a later call.
void BaseController::FinishEngineSwap()
{
    if (!mPlugInsManager)
        return;
    PlugInsManager& manager = *mPlugInsManager;
    const uint32_t n = std::min<uint32_t>(manager.GetSlotCount(), kSlotCount);
    for (uint32_t slot = 0; slot < n; ++slot)
    {
        if (mSlotRecords[slot].fadeRequest.load() != ToInt(FadeRequest::Faded))
            continue;
        SlotEntry leaving;
        // The lock covers just the move out of the table, which keeps it short for the audio
        // thread's try-locks.
        manager.LockSwap(true, slot);
        if (manager.OutgoingSlot(slot).HasEngine())
            leaving = std::move(manager.OutgoingSlot(slot));
        manager.LockSwap(false, slot);
        // Cached or destroyed outside the lock word: the audio thread only skips the retired table meanwhile.
        if (leaving.HasEngine())
            manager.AddToCacheOrDestroy(leaving);
        // An exchange instead of a store, so that a word changed by the audio thread since the
        // check above is not overwritten.
        int32_t faded = ToInt(FadeRequest::Faded);
        mSlotRecords[slot].fadeRequest.compare_exchange_strong(faded, ToInt(FadeRequest::Idle));
    }
    for (uint32_t slot = 0; slot < n; ++slot)
        if (mSlotRecords[slot].fadeRequest.load() != ToInt(FadeRequest::Idle))
            return;  // timer 0 calls again
    if (mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kFinishEngineSwapTimer);
}

// Locks or unlocks one slot, or all of them when the slot is 0.
void BaseController::SetSlotsLocked(bool lock, uint32_t slot)
{
    // Unlocking slot 0 first refreshes mPolyCpuLimit, so the slots open with the current setting.
    // The position of the name in the reserved list serves as the index for its parameter id, and
    // a value above 0.5 counts as on. If name or id is not found, the old setting stays.
    if (!lock && slot == 0 && mParameterRegistry)
    {
        const auto& names = ParameterRegistry::ReservedInternalNames();
        const auto found = std::find_if(names.begin(), names.end(),
                                        [](const char* name) { return std::strcmp(name, "PolyMaxAllowedCPU") == 0; });
        if (found != names.end())
            if (const auto id = mParameterRegistry->GetReservedInternalParamId(
                    static_cast<size_t>(found - names.begin()), 0))
                mPolyCpuLimit = mParameterRegistry->GetParamValue(*id) > 0.5f;
    }
    // Checked after the refresh above, so the limit is updated even when there is no mixer or
    // manager yet.
    if (!mPlugInsMixer || !mPlugInsManager)
        return;
    mPlugInsManager->LockSlot(lock, slot);
    if (slot == 0)
        for (uint32_t other = 1; other < std::min<uint32_t>(mPlugInsManager->GetSlotCount(), kSlotCount); ++other)
            mPlugInsManager->LockSlot(lock, other);
}

}  // namespace Vellmar::WrapperLib
