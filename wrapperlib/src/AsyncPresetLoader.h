#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib {

class BaseController;
class PresetManager;

// The wrapper's preset loader. A synchronous request (mode 0) is applied on
// the caller's thread into the current table set; an asynchronous one
// (mode 1) is queued in a ring of 11 entries for the worker thread, which
// fills the alternate table set while the instrument keeps playing the old
// values. Either way the second step runs under the loader's lock: carry the
// kept values over (asynchronous only), exchange the slot's tables, hand the
// loaded values to the engine, and re-notify the slot's listeners, which
// ends the load.
//
// Threads: Load, QueuePresetData, Stop from any thread but the worker; the
// worker marks itself with a per-thread flag when it starts. Nothing here
// runs on the audio thread; the engine receives the values through the
// process data manager's preset ring.
class AsyncPresetLoader : public DuveZezorizIdo::PresetLoader
{
public:
    static constexpr size_t kRequestCapacity = 11;

    // Starts the worker.
    AsyncPresetLoader(PresetManager& manager, BaseController& controller);
    ~AsyncPresetLoader() override;

    // ---- PresetLoader ----
    // A synchronous request is read and applied now; an asynchronous one is
    // read and queued (kPresetLoaded when queued).
    int Load(const DuveZezorizIdo::PresetLoadRequest& request) override;
    // Both steps of one load; kPresetNotLoaded when a newer request for the
    // same slot replaced this one before its second step.
    int ApplyPresetData(DuveZezorizIdo::PresetData& preset, const DuveZezorizIdo::PresetLoadRequest& request) override;
    bool LoadPreset(const DuveZezorizIdo::PresetData& preset, uint32_t slot,
                    DuveZezorizIdo::IPresetParamWrapper* wrapper, bool fullApply, bool async) override;
    // A record a caller is about to load and never writes into again (a
    // restored state): a load of exactly that record makes it the current
    // preset itself instead of a copy. Null forgets it.
    void ShareRecordOfNextLoad(std::shared_ptr<const DuveZezorizIdo::PresetData> record);
    // Drops the pending requests and joins the worker; later requests are refused.
    void Stop() override;
    // True while a request is queued or being applied.
    bool IsBusy() const override;

    // Queues a preset handed over as data (allocates the copy on the caller's
    // thread). False when stopped. A full ring drops its oldest request.
    bool QueuePresetData(const DuveZezorizIdo::PresetData& preset, const DuveZezorizIdo::PresetLoadRequest& request);
    // The worker's outcome of each request (worker thread).
    void SetCompletionHandler(std::function<void(const DuveZezorizIdo::PresetLoadRequest&, int outcome)> handler);
    // Blocks until nothing is queued or being applied (tests, benchmarks, Stop).
    void WaitUntilIdle();
    // The loader's lock, for the message thread while it applies edits that
    // a load posted: no load's steps run meanwhile, so those edits never meet
    // the worker reading or exchanging the same parameters. Reentrant (an edit
    // may load a preset synchronously).
    std::unique_lock<std::recursive_mutex> HoldLoads() { return std::unique_lock<std::recursive_mutex>(mLoadMutex); }
    // Forgets every request made so far, as a new loader starts: the queued
    // ones are dropped and the one being applied does not become current.
    // For a load that must not be replaced by older requests (a restored
    // state). Any thread but the worker.
    void DiscardRequests();

    // Mode of the request being loaded: 0 synchronous, 1 asynchronous.
    int32_t GetRequestMode() const { return mRequestMode.load(); }
    // True on the loader's worker thread (any loader's).
    static bool IsWorkerThread();

private:
    struct Entry
    {
        DuveZezorizIdo::PresetData preset;
        DuveZezorizIdo::PresetLoadRequest request;
        bool readFile = false; // the worker reads request.path first
        uint64_t sequence = 0;
    };

    void Run();
    // Posts the request's outcome (0 loaded, 1 file not found, 2 not loaded)
    // to the preset toolbar's ShowLoadState on the message thread; nothing when
    // the loader, the browser controller or its toolbar is gone by then.
    void PostLoadState(int outcome) const;
    // The second step, under mLoadMutex.
    void CompleteLoad(const DuveZezorizIdo::PresetData& preset, uint32_t slot, int32_t mode);
    bool Enqueue(Entry entry);
    bool HasNewerRequest(uint32_t slot, uint64_t sequence) const;
    bool IsDiscarded(uint64_t sequence) const;

    PresetManager& mPresetManager;
    BaseController& mController;

    std::recursive_mutex mLoadMutex; // the loader's lock: one load's steps at a time

    mutable std::mutex mQueueMutex; // guards the ring and the flags below
    std::condition_variable mQueueChanged;
    std::array<Entry, kRequestCapacity> mRing;
    size_t mRingHead = 0;
    size_t mRingCount = 0;
    uint64_t mNextSequence = 1;
    bool mApplying = false;
    uint64_t mApplyingSequence = 0; // worker: the request being applied
    uint64_t mDiscardedThrough = 0; // requests up to this sequence were discarded
    bool mReplaced = false;         // loader's lock: the last load gave way to a newer one
    std::shared_ptr<const DuveZezorizIdo::PresetData> mSharedRecord; // loader's lock
    bool mStopped = false;
    // Expires with the loader: a posted outcome then finds no preset manager to ask.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);

    std::atomic<int32_t> mRequestMode{0};
    std::function<void(const DuveZezorizIdo::PresetLoadRequest&, int)> mCompletion;
    std::vector<std::pair<uint32_t, float>> mEngineValues; // reused; reserved once
    std::thread mWorker;
};

} // namespace Vellmar::WrapperLib
