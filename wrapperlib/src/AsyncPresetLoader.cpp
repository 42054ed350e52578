/*
 * Runs preset loads on one worker thread, fed by a ring of requests, while non-async loads go
 * through the base class on the calling thread. Run takes the oldest request; LoadPreset applies
 * it, on the worker into the alternate table set, which CompleteLoad swaps in. `mQueueMutex`
 * guards the ring, the sequence numbers and the busy flag for short moments; `mLoadMutex` is held
 * for a whole load. LoadPreset takes the first inside the second, so code holding `mQueueMutex`
 * must not wait for `mLoadMutex`.
 */
#include "wrapperlib/src/AsyncPresetLoader.h"

#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/Params/EditSource.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include <juce_events/juce_events.h>

#include <exception>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::PresetData;
using DuveZezorizIdo::PresetLoadRequest;

namespace {
// Set by the worker when it starts; the parameter registry's table-set
// selector reads it through the controller.
thread_local bool tIsPresetLoaderWorker = false;
} // namespace

AsyncPresetLoader::AsyncPresetLoader(PresetManager& manager, BaseController& controller)
    : PresetLoader(manager), mPresetManager(manager), mController(controller)
{
    mEngineValues.reserve(4096);
    // Started last: Run uses the members at once from the other thread.
    mWorker = std::thread([this] { Run(); });
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    Stop();
}

bool AsyncPresetLoader::IsWorkerThread()
{
    return tIsPresetLoaderWorker;
}

// Drops what is queued and waits for a load in progress to end. A second call finds nothing to
// join; a call from the worker skips the join, since a thread cannot wait for itself.
void AsyncPresetLoader::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mStopped = true;
        mRingCount = 0;
    }
    mQueueChanged.notify_all();
    if (mWorker.joinable() && mWorker.get_id() != std::this_thread::get_id())
        mWorker.join();
}

bool AsyncPresetLoader::IsBusy() const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return mRingCount != 0 || mApplying;
}

// Run copies the handler as it takes a request, so a new one counts from the next request. It is
// called on the worker, without the queue lock, while the loader is still busy: WaitUntilIdle in
// it would not return unless the loader is stopped.
void AsyncPresetLoader::SetCompletionHandler(std::function<void(const PresetLoadRequest&, int)> handler)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mCompletion = std::move(handler);
}

// Also returns once stopped, when a load may still be running.
void AsyncPresetLoader::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mQueueMutex);
    mQueueChanged.wait(lock, [this] { return mStopped || (mRingCount == 0 && !mApplying); });
}

void AsyncPresetLoader::DiscardRequests()
{
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        for (size_t i = 0; i < mRingCount; ++i)
            mRing[(mRingHead + i) % kRequestCapacity] = Entry();
        mRingHead = 0;
        mRingCount = 0;
        // Also marks the load in progress: with `mNextSequence` at 8, sequences up to 7 are
        // discarded, and LoadPreset checks this before and after applying.
        mDiscardedThrough = mNextSequence - 1;
    }
    mQueueChanged.notify_all();
}

bool AsyncPresetLoader::IsDiscarded(uint64_t sequence) const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    return sequence <= mDiscardedThrough;
}

bool AsyncPresetLoader::Enqueue(Entry entry)
{
    // The mappings let go of the current preset as soon as a whole one is asked for.
    const bool whole = entry.request.slot == 0;
    if (whole)
        mController.PrepareMappingsForWholePreset();
    {
        std::lock_guard<std::mutex> lock(mQueueMutex);
        if (mStopped)
        {
            if (whole)
                mController.RestoreMappingsAfterFailedLoad();
            return false;
        }
        if (mRingCount == kRequestCapacity)
        {
            // Makes room by moving the head on. The dropped request gets no completion call.
            CLog::Log("preset", 3, "Preset load queue full: the oldest request ",
                      mRing[mRingHead].request.path.string(), " is dropped");
            mRingHead = (mRingHead + 1) % kRequestCapacity;
            --mRingCount;
        }
        entry.sequence = mNextSequence++;
        mRing[(mRingHead + mRingCount) % kRequestCapacity] = std::move(entry);
        ++mRingCount;
    }
    mQueueChanged.notify_all();
    return true;
}

bool AsyncPresetLoader::QueuePresetData(const PresetData& preset, const PresetLoadRequest& request)
{
    Entry entry;
    entry.preset = preset;
    entry.request = request;
    // Forced on because LoadPreset uses the alternate set on the worker only with it.
    entry.request.async = true;
    return Enqueue(std::move(entry));
}

int AsyncPresetLoader::Load(const PresetLoadRequest& request)
{
    if (!request.async)
        return PresetLoader::Load(request);
    Entry entry;
    entry.request = request;
    entry.readFile = true;
    // kPresetLoaded means only that the request was queued; the real outcome reaches the
    // completion handler and the toolbar.
    return Enqueue(std::move(entry)) ? DuveZezorizIdo::kPresetLoaded : DuveZezorizIdo::kPresetNotLoaded;
}

// Counts requests for the same slot alone: during a load of slot 2, a queued whole preset (slot 0)
// does not make it outdated.
bool AsyncPresetLoader::HasNewerRequest(uint32_t slot, uint64_t sequence) const
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    for (size_t i = 0; i < mRingCount; ++i)
    {
        const Entry& entry = mRing[(mRingHead + i) % kRequestCapacity];
        if (entry.request.slot == slot && entry.sequence > sequence)
            return true;
    }
    return false;
}

void AsyncPresetLoader::Run()
{
    tIsPresetLoaderWorker = true;
    for (;;)
    {
        Entry entry;
        std::function<void(const PresetLoadRequest&, int)> completion;
        {
            std::unique_lock<std::mutex> lock(mQueueMutex);
            mQueueChanged.wait(lock, [this] { return mStopped || mRingCount != 0; });
            if (mStopped)
                break;
            entry = std::move(mRing[mRingHead]);
            mRing[mRingHead] = Entry();
            mRingHead = (mRingHead + 1) % kRequestCapacity;
            --mRingCount;
            // Set under the lock that took the request out, so that IsBusy and WaitUntilIdle see
            // no idle gap between the two.
            mApplying = true;
            mApplyingSequence = entry.sequence;
            completion = mCompletion;
        }
        int outcome = DuveZezorizIdo::kPresetNotLoaded;
        // An exception leaving the thread function would end the process. The completion call
        // below is outside this block, so a handler must not throw.
        try
        {
            // A preset handed over as data has no file to read, nor a path to record.
            if (!entry.readFile)
                outcome = ApplyPresetAsData(entry.preset, entry.request);
            else if ((outcome = InitPresetToLoad(entry.request, entry.preset, false)) == DuveZezorizIdo::kPresetLoaded)
                outcome = ApplyPreset(entry.preset, entry.request);
        }
        catch (const std::exception& error)
        {
            CLog::Log("preset", 4, "Asynchronous preset load failed: ", error.what());
            outcome = DuveZezorizIdo::kPresetNotLoaded;
        }
        PostLoadState(outcome);
        if (completion)
            completion(entry.request, outcome);
        {
            // Cleared after the handler has returned, so WaitUntilIdle covers it too.
            std::lock_guard<std::mutex> lock(mQueueMutex);
            mApplying = false;
        }
        mQueueChanged.notify_all();
    }
    mQueueChanged.notify_all();
}

void AsyncPresetLoader::PostLoadState(int outcome) const
{
    // Shown on the message thread, later: by then the loader may be gone, so the lambda holds a
    // weak reference to `mAlive` and leaves `manager` untouched once that has expired.
    juce::MessageManager::callAsync(
        [alive = std::weak_ptr<const bool>(mAlive), manager = &mManager, outcome] {
            if (alive.expired())
                return;
            if (DuveZezorizIdo::PresetBrowserController* browser = manager->FindBrowserController())
                if (DuveZezorizIdo::BrowserToolbarPreset* toolbar = browser->GetToolbar())
                    toolbar->ShowLoadState(outcome);
        });
}

int AsyncPresetLoader::ApplyPresetData(PresetData& preset, const PresetLoadRequest& request)
{
    const bool fullApply = request.async && IsWorkerThread();
    if (LoadPreset(preset, request.slot, mPresetManager.GetPresetParamWrapper(), fullApply, request.async))
        return DuveZezorizIdo::kPresetLoaded;
    // A load dropped for a newer one also ends as kPresetNotLoaded; `mReplaced` tells the two
    // apart.
    return DuveZezorizIdo::kPresetNotLoaded;
}

// CompleteLoad shares the record only if the load is given this very object; an equal copy is not
// recognized.
void AsyncPresetLoader::ShareRecordOfNextLoad(std::shared_ptr<const PresetData> record)
{
    std::lock_guard<std::recursive_mutex> lock(mLoadMutex);
    mSharedRecord = std::move(record);
}

bool AsyncPresetLoader::LoadPreset(const PresetData& preset, uint32_t slot, DuveZezorizIdo::IPresetParamWrapper* wrapper,
                                   bool fullApply, bool async)
{
    std::lock_guard<std::recursive_mutex> lock(mLoadMutex);
    mReplaced = false;
    // No loading state is set yet, so there is nothing to undo.
    if (wrapper == nullptr || mPresetManager.IsStopping())
        return false;
    if (fullApply)
        wrapper->SelectFullApply();
    else
        wrapper->SelectOptimizedApply();
    // The worker fills the alternate table set (mode 1); every other load the current one.
    const int32_t mode = async && IsWorkerThread() ? 1 : 0;
    // A request discarded while it waited for the lock leaves everything to
    // the load that discarded it.
    if (mode == 1 && IsDiscarded(mApplyingSequence))
    {
        mReplaced = true;
        return false;
    }
    if (slot == 0)
        mController.PrepareMappingsForWholePreset();
    // The "PresetLoading" edit of the start still addresses the current set.
    mPresetManager.SetPresetLoading(true, slot);
    // A slot faded out for the load plays again on every way out.
    struct FadedSlot
    {
        BaseController& controller;
        uint32_t slot;
        bool faded;
        // Runs before `lock` releases `mLoadMutex`, as this object is declared later, and on
        // success after CompleteLoad.
        ~FadedSlot()
        {
            if (faded)
                controller.EndLoadFade(slot);
        }
    } fadedSlot{mController, slot, mController.BeginSlotLoad(slot)};
    mRequestMode.store(mode);
    mPresetManager.mLoadState.store(mode == 1 ? 1 : 0);
    bool applied = false;
    try
    {
        applied = wrapper->ApplyPresetToParameters(preset, slot, mode == 1 && async);
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", 4, "Preset ", preset.id.name, " could not be applied: ", error.what());
    }
    mPresetManager.mLoadState.store(0);
    // Checked again after applying and before CompleteLoad, so a dropped load leaves the current
    // tables in place.
    if (applied && mode == 1 && (HasNewerRequest(slot, mApplyingSequence) || IsDiscarded(mApplyingSequence)))
    {
        // The newer request (or the load that discarded this one) rebuilds
        // the loaded set; this one is dropped.
        mReplaced = true;
        applied = false;
    }
    if (!applied)
    {
        // A replaced request leaves the mappings to the newer one.
        if (slot == 0 && !mReplaced)
            mController.RestoreMappingsAfterFailedLoad();
        // Reset first, so the closing edit addresses the current set as the opening one did.
        mRequestMode.store(0);
        mPresetManager.SetPresetLoading(false, slot);
        return false;
    }
    CompleteLoad(preset, slot, mode);
    mRequestMode.store(0);
    return true;
}

// Called with `mLoadMutex` held, after the last check for a newer request. The new tables go live
// first, then the engine gets its values and data, then listeners and host are told.
void AsyncPresetLoader::CompleteLoad(const PresetData& preset, uint32_t slot, int32_t mode)
{
    if (mode != 0)
        mController.CarryOverValues(slot);
    const SlotRecord& loaded = mController.GetMutableSlotRecord(slot, mode != 0);
    // `loaded` is a reference, so the flags are read before SwapSlotTables can change what it
    // refers to.
    const bool instrumentChanged = loaded.instrumentChanged;
    // A slot whose engine is exchanged is bound (and hears the values) by the exchange itself.
    const bool engineSwapped = loaded.swapNeeded;
    mController.SwapSlotTables(slot, mode);
    if (slot == 0 && instrumentChanged)
        mController.NotifyHostParameterSetChanged();
    mPresetManager.GetParamWrapper().TakeEngineValues(mEngineValues);
    // A value that misses the engine is logged, yet the load goes on and counts as loaded.
    if (!mController.DeliverLoadedValues(slot, mEngineValues))
        CLog::Log("preset", 4, "Preset ", preset.id.name, ": not every value reached the engine");
    mController.PushPresetDataToEngine(mPresetManager.GetParamWrapper().TakeEngineData());
    mController.RebindAfterLoad(slot, engineSwapped);
    mController.CheckLoadedSamples(slot);
    if (mSharedRecord && mSharedRecord.get() == &preset)
        mPresetManager.SetCurrentPresetShared(mSharedRecord, slot);
    else
        mPresetManager.SetCurrentPreset(preset, slot);
    // Ends the load: the listeners hear the slot, then SetPresetLoading(false).
    mController.MarkSlotAndRenotify(slot, ToInt(NotificationType::PresetLoaded), BaseController::CompletionCallback{});
    // Locked parameters take back the user's values over the preset's.
    mController.RestorePresetLocks(slot);
    // Whatever started the load, the host re-reads the values it brought
    // (after the mapping and lock work the load queued before this).
    mController.TellHostValuesChanged();
}

} // namespace Vellmar::WrapperLib
