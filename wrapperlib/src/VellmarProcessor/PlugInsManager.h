#pragma once

// The one object through which an instrument instance reaches the sound
// engine: loads one engine library per processor description, keeps the
// factories they export, owns the three slot tables with their lock words,
// and keeps a cache of ready engines with the collector thread "PluginGC"
// that destroys the engines leaving a slot.
//
// Threads: Init, LoadPlugInsFactories and the cache operations on the
// controller's threads (the caller holds the lock of the slot it changes);
// the audio thread only takes and releases lock words (through SlotTryLock)
// and reads the slot tables, which are sized once by Init and never
// reallocated afterwards.

#include "wrapperlib/src/VellmarProcessor/EngineProcessorDescription.h"
#include "wrapperlib/src/VellmarProcessor/IParametersModifier.h"
#include "wrapperlib/src/VellmarProcessor/PrePlugInHandler.h"
#include "wrapperlib/src/VellmarProcessor/SlotEntry.h"
#include "wrapperlib/src/VellmarProcessor/SpscRing.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamEngineBinding.h"

#include "basictools/ParamValue.h"
#include "basictools/system/DynamicLibrary.h"
#include "processorsdk/IProcessorFactory.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Vellmar::WrapperLib {

class SlotTryLock;

// Which entry of a slot a lock word guards: the active one (mSlotLocks with
// mSlotLockWaiting) or the outgoing, standby one (mSwapLocks with mSwapLockWaiting).
enum class SlotTable : uint8_t
{
    Active,
    Outgoing,
};

// Base of the manager's worker threads: a thread, its stop and wake flags.
template <typename Derived>
class WorkerThread
{
public:
    virtual ~WorkerThread() { Stop(); }

protected:
    void Start() { thread = std::thread([this] { static_cast<Derived*>(this)->Run(); }); }
    // Wakes and joins the thread (never from the thread itself).
    void Stop()
    {
        if (!thread.joinable())
            return;
        stop.store(true);
        {
            std::lock_guard<std::mutex> lock(workerMutex);
            wake.store(true);
        }
        condition.notify_one();
        if (thread.get_id() != std::this_thread::get_id())
            thread.join();
        else
            thread.detach();
    }
    void Wake()
    {
        {
            std::lock_guard<std::mutex> lock(workerMutex);
            wake.store(true);
        }
        condition.notify_one();
    }

    std::thread thread;
    std::atomic<bool> stop{false};
    std::mutex workerMutex;
    std::condition_variable condition;
    std::atomic<bool> wake{false};
};

class PlugInsManager
{
public:
    static constexpr uint32_t kMaxSlots = 3;
    static constexpr uint32_t kProductInstrumentType = 91;
    // The instrument table's plain name of an instrument type, empty for 105
    // and above. Any thread; no allocation once the table is built (the
    // manager's construction builds it).
    static std::string_view InstrumentTableName(uint32_t instrumentType);

    // {pre-processor factory (may be null), processor factory}; owns both.
    struct FactoryPair
    {
        std::unique_ptr<Vellmar::Processor::IProcessorFactory> preProcessor;
        std::unique_ptr<Vellmar::Processor::IProcessorFactory> processor;
    };
    struct CacheLimits
    {
        uint32_t min_count = 0;
        uint32_t max_count = 4;
    };

    class PluginCache
    {
    public:
        // The collector: destroys queued engines on its own thread and keeps
        // the cached engines (oldest first in the cache order).
        class PluginGC : public WorkerThread<PluginGC>
        {
        public:
            PluginGC();
            ~PluginGC() override;

            // Makes room for count engines without rehashing.
            void ReserveCache(size_t count);
            // Moves one cached engine of the id into entry (the entry's old engine is scheduled for destruction).
            bool TakeCachedEngine(int32_t processorId, SlotEntry& entry);
            // Moves the entry into the destruction queue and wakes the collector.
            void ScheduleDestroy(SlotEntry&& entry);
            // Enter-cache notification, insertion, appended to the cache order.
            void Insert(SlotEntry&& entry);
            // Removes the oldest node of the order for which accept(id) holds.
            template <typename Accept>
            bool EvictOldest(Accept accept);
            bool EvictOneOf(int32_t processorId);
            bool EvictFirst();
            // Destroys every cached engine on the calling thread.
            void Clear();
            // Clear, then stops the collector and destroys the engines still queued for it.
            void Shutdown();
            size_t Count() const { return cache.size(); }
            size_t Count(int32_t processorId) const { return cache.count(processorId); }
            size_t BucketCapacity() const
            {
                return static_cast<size_t>(static_cast<float>(cache.bucket_count()) * cache.max_load_factor());
            }
            // Queued engines not yet destroyed (tests).
            size_t PendingDestruction();
            void Run();

        private:
            using Cache = std::unordered_multimap<int32_t, SlotEntry>;
            void EraseNode(SlotEntry* node, bool scheduleEngine);

            std::mutex queueMutex;
            std::vector<SlotEntry> queue;  // guarded by queueMutex
            Cache cache;                    // controller threads only
            std::vector<SlotEntry*> order;  // oldest first
        };
    };

    PlugInsManager();
    ~PlugInsManager();
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    // The processor descriptions of the content; the parameter model sets them before Init.
    void SetProcessorDescriptions(std::vector<EngineProcessorDescription> descriptions);
    const std::vector<EngineProcessorDescription>& GetProcessorDescriptions() const { return mDescriptions; }
    // Folder searched first for engine libraries: the plug-in module's own folder by default.
    void SetLibraryFolder(std::string folder) { mLibraryFolder = std::move(folder); }

    bool Init(IParametersModifier* parametersModifier, IPerformanceManager* performanceManager);
    bool LoadPlugInsFactories();
    bool LoadProcessorLibrary(uint32_t descriptorIndex);
    FactoryPair LoadProcessorFactories(DynamicLibrary& library, const std::string& fullPath);
    // The library file a description names: "<name>.dll" becomes "<name>.so".
    static std::string TranslateLibraryName(const std::string& libPath);

    // Slots.
    bool PutProcessorInstanceInSlot(SlotEntry& entry, int32_t processorId, uint32_t instrumentType);
    bool CreateProcessorInSlot(SlotEntry& entry, int32_t processorId, uint32_t instrumentType, bool legacyInfo);
    bool SetUpPluginSlot(SlotEntry& entry);
    void ReleaseIncomingSlot(uint32_t slot);
    // Non-audio threads: set the waiting flag and spin 0 -> 2 with 1 ms sleeps.
    // The audio thread takes the same words through SlotTryLock.
    void LockSlot(bool lock, uint32_t slot);
    void LockSwap(bool lock, uint32_t slot);
    // Sets the slot's waiting flag without taking its word: the audio thread
    // skips the slot's active entry until another thread's LockSlot takes the
    // word and clears the flag (a swapped-in engine stays silent until its
    // values are sent).
    void HoldSlotForLoader(uint32_t slot);
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(mActiveSlots.size()); }
    // The slot tables' entries, slot below GetSlotCount. The caller holds the
    // lock of the entry it reads or changes: the slot lock for the active
    // entry, the swap lock for the outgoing one; the incoming table belongs to
    // the controller's threads.
    SlotEntry& ActiveSlot(uint32_t slot) { return mActiveSlots[slot]; }
    const SlotEntry& ActiveSlot(uint32_t slot) const { return mActiveSlots[slot]; }
    SlotEntry& OutgoingSlot(uint32_t slot) { return mOutgoingSlots[slot]; }
    const SlotEntry& OutgoingSlot(uint32_t slot) const { return mOutgoingSlots[slot]; }
    SlotEntry& IncomingSlot(uint32_t slot) { return mIncomingSlots[slot]; }
    const SlotEntry& IncomingSlot(uint32_t slot) const { return mIncomingSlots[slot]; }
    // Stores the host's rate (Hz) and fixed block size, runs SetUpPluginSlot for
    // every entry of the three tables, then resets the buffers of every handler
    // in them. Controller thread (setupProcessing), never while processing.
    void ApplyAudioSettings(float sampleRate, std::optional<uint32_t> fixedBlockSize);

    // Engine cache.
    void InitEngineCache();
    // True when the configured total is not 0 (ApplyEngineCacheSettings).
    bool IsEngineCacheActive() const { return mCacheMaxCount != 0; }
    bool AddToCacheOrDestroy(SlotEntry& entry);
    bool EvictOldestCachedEngine();
    uint32_t CountProcessorInstances(int32_t processorId) const;
    uint32_t CountLoadedEngines() const;
    CacheLimits& CacheConfig(int32_t processorId);

    // Engine parameter binding, on the controller's threads under the slot lock.
    struct SlotParamContext
    {
        const InstrumentParamDesc& instrument;
        uint32_t slot;
        ParamEngineBinding& binding;  // this instance's bindings of the slot
    };
    // Called around the value push of a binding pass: before collecting, before
    // sending, after sending. Controller thread.
    struct BindingNotifier
    {
        void* context = nullptr;
        void (*function)(void*) = nullptr;
        bool enabled = false;
        void operator()() const
        {
            if (enabled && function != nullptr)
                function(context);
        }
    };
    bool InitBindingParamId(SlotEntry& entry, uint32_t paramId, uint32_t slot, uint32_t descriptorIndex,
                            const ParamDescriptor& descriptor, SlotParamContext& context);
    bool ReportUnboundParam(const ParamDescriptor& descriptor, uint32_t descriptorIndex, const PlugInHandler& handler,
                            SlotParamContext& context);
    bool BindSlotParameters(SlotEntry& entry, SlotParamContext& context);
    // The whole pass for the slot's entry: loading marker, all-sounds-off
    // pulse, names (once per engine), read-back lists (once per processor),
    // the current values (preset lists or state lists), a buffer reset and one
    // silent block. False when any parameter failed; the engine keeps what was bound.
    bool BindSlot(SlotEntry& entry, bool usePresetLists, SlotParamContext& context, const BindingNotifier& notifier);
    void PushSlotParameterValues(SlotParamContext& context, PlugInHandler& handler, bool usePresetLists,
                                 const BindingNotifier& notifier);
    // The controller's name for BindSlot on an active entry: true for an empty one.
    bool ApplySlotParameters(SlotEntry& entry, bool usePresetLists, SlotParamContext& context,
                             const BindingNotifier& notifier)
    {
        return !entry.HasEngine() || BindSlot(entry, usePresetLists, context, notifier);
    }
    // Grows buffers to channels (never shrinks), sizes the first channels to frames zeros, points at them.
    static void SizePrerollBuffers(std::vector<std::vector<float>>& buffers, std::vector<float*>& pointers,
                                   uint32_t channels, uint32_t frames);

    // Read-back of engine-driven parameters (audio thread, once per block and
    // slot): the engine's current values of the slot's engine-listener
    // parameters, handed to the controller through two list sets.
    struct ReadbackEntry
    {
        uint32_t parameterId = 0;
        uint32_t engineIndex = 0;
        // A float, or data whose buffer (allocated when the list is built) receives the engine's bytes.
        ::ParamValue value;
        uint32_t dataSize = 0;  // bytes of value the engine last wrote (data values)
        uint32_t engineValueCount = 0;
    };
    struct SlotReadbackLists
    {
        std::vector<ReadbackEntry> saved;    // applied always
        std::vector<ReadbackEntry> unsaved;  // applied while the slot's editor is visible
        int32_t processorId = -1;
    };
    // Controller threads: rebuilds the slot's lists from its engine-listener parameters.
    void BuildReadbackLists(SlotParamContext& context, int32_t processorId, PlugInHandler& handler);
    // Controller threads: replaces a slot's lists (both sets) under every readback lock.
    void SetReadbackLists(uint32_t slot, int32_t processorId, std::vector<ReadbackEntry> saved,
                          std::vector<ReadbackEntry> unsaved);
    bool ReadBackSlotParameters(uint32_t slot);
    // Controller threads: when fresh values exist, exchanges the two sets under
    // every readback lock and copies the fresh set into out; false otherwise.
    bool TakeReadbackSnapshot(std::vector<SlotReadbackLists>& out);

    // Finished asynchronous loads: the mixer posts a handler's duration on
    // the audio thread (no allocation or lock; a full ring drops it) and the
    // process data manager's timer records it in the performance manager's
    // series named after the handler (message thread).
    bool PostAsyncLoadDuration(PlugInHandler& handler);
    void RecordAsyncLoadDurations();

    IParametersModifier* mParametersModifier = nullptr;
    IPerformanceManager* mPerformanceManager = nullptr;
    float mSampleRate = 44100.0f;
    std::optional<uint32_t> mFixedBlockSize;
    bool mFactoriesLoaded = false;
    // Written on the message thread (the console) while the audio thread reads them.
    std::atomic<uint32_t> mTransitionKind{0};
    std::atomic<bool> mWaitForAsyncLoad{false};
    std::vector<DynamicLibrary> mLibraries;
    std::map<int32_t, FactoryPair> mPlugInFactories;
    std::unique_ptr<PrePlugInHandler> mPreProcessorHandler;  // the shared pre-processor handler, when a library exports one
    PluginCache::PluginGC mCache;
    // The cache and its configuration: the controller's threads (message
    // thread, preset loader) retire and take engines concurrently. Never the audio thread.
    mutable std::recursive_mutex mCacheMutex;
    std::unordered_map<int32_t, CacheLimits> mCacheConfig;
    uint32_t mCacheMaxCount = 0;
    std::atomic<bool> mReadbackReady{false};
    std::vector<SlotReadbackLists> mReadbackLists, mReadbackSnapshot;
    // The silent block of BindSlot: inputs, outputs, feedback.
    std::array<std::vector<std::vector<float>>, 3> mPrerollBuffers;
    std::array<std::vector<float*>, 3> mPrerollChannels;

private:
    friend class SlotTryLock;
    friend class PlugInsManagerTestPeer;

    int32_t MainProcessorId() const;
    uint32_t InstrumentTypeOf(int32_t processorId) const;
    void LockWord(bool lock, std::atomic<uint32_t>& word, std::atomic<uint8_t>& waiting);
    // Audio thread (SlotTryLock): one try, 0 -> 1, skipped while another
    // thread waits; a swap word the audio thread already holds counts as taken.
    bool TryLockSlotFromAudio(uint32_t slot);
    bool TryLockSwapFromAudio(uint32_t slot);
    // Audio thread (SlotTryLock): the word back to 0 when it holds the audio
    // thread's 1; a word another thread holds (2) stays with that thread.
    void ReleaseFromAudio(SlotTable table, uint32_t slot);
    void LockAllReadback(uint32_t value);
    void UnlockAllReadback();
    // The instance name of a processor id, empty for an id no description has.
    std::string_view ProcessorInstanceName(int32_t processorId) const;

    struct AsyncLoadDuration
    {
        std::array<char, 128> series{};  // NUL-terminated, cut when longer
        float milliseconds = 0.0f;
    };
    // Producer the audio thread, consumer the message thread.
    SpscRing<AsyncLoadDuration> mAsyncLoadDurations{16};

    std::vector<EngineProcessorDescription> mDescriptions;
    std::string mLibraryFolder;
    // One entry per slot each, sized by Init (see ActiveSlot and the lock words).
    std::vector<SlotEntry> mActiveSlots, mOutgoingSlots, mIncomingSlots;
    // Lock words per slot: 0 free, 1 held by the audio thread, 2 held by another
    // thread; waiting flags 0 or 1. Sequentially consistent atomics throughout.
    std::array<std::atomic<uint32_t>, kMaxSlots> mSlotLocks{};        // mActiveSlots
    std::array<std::atomic<uint8_t>, kMaxSlots> mSlotLockWaiting{};
    std::array<std::atomic<uint32_t>, kMaxSlots> mSwapLocks{};        // mOutgoingSlots
    std::array<std::atomic<uint8_t>, kMaxSlots> mSwapLockWaiting{};
    std::array<std::atomic<uint32_t>, kMaxSlots> mReadbackLocks{};    // the readback lists: 0 free, 1 or 2 held
};

// Holds one slot's lock word (LockSlot) for its scope, released on every way
// out. Controller threads; a null manager holds nothing.
class ScopedSlotLock
{
public:
    ScopedSlotLock(PlugInsManager* manager, uint32_t slot) : mManager(manager), mSlot(slot)
    {
        if (mManager != nullptr)
            mManager->LockSlot(true, mSlot);
    }
    ~ScopedSlotLock()
    {
        if (mManager != nullptr)
            mManager->LockSlot(false, mSlot);
    }
    ScopedSlotLock(const ScopedSlotLock&) = delete;
    ScopedSlotLock& operator=(const ScopedSlotLock&) = delete;

private:
    PlugInsManager* mManager;
    uint32_t mSlot;
};

// The audio thread's hold on one slot's lock word, released on every way out:
// one try from 0 to 1 that never waits and fails while another thread holds
// the word or waits for it. A swap word the audio thread already holds counts
// as taken and stays held (only the guard that took a word gives it back).
// Moving hands the hold on, so a hold may span a block in a longer-lived
// guard. No allocation; a default guard holds nothing.
class SlotTryLock
{
public:
    SlotTryLock() = default;
    SlotTryLock(PlugInsManager& manager, uint32_t slot, SlotTable table = SlotTable::Active)
        : mManager(&manager), mSlot(slot), mTable(table)
    {
        if (table == SlotTable::Active)
            mOwns = mTook = manager.TryLockSlotFromAudio(slot);
        else
        {
            const bool alreadyHeld = slot < PlugInsManager::kMaxSlots && manager.mSwapLocks[slot].load() == 1;
            mOwns = manager.TryLockSwapFromAudio(slot);
            mTook = mOwns && !alreadyHeld;
        }
    }
    ~SlotTryLock() { unlock(); }
    SlotTryLock(SlotTryLock&& other) noexcept { *this = std::move(other); }
    SlotTryLock& operator=(SlotTryLock&& other) noexcept
    {
        if (this != &other)
        {
            unlock();
            mManager = other.mManager;
            mSlot = other.mSlot;
            mTable = other.mTable;
            mOwns = other.mOwns;
            mTook = other.mTook;
            other.mOwns = other.mTook = false;
        }
        return *this;
    }
    SlotTryLock(const SlotTryLock&) = delete;
    SlotTryLock& operator=(const SlotTryLock&) = delete;

    bool owns() const { return mOwns; }
    explicit operator bool() const { return mOwns; }
    uint32_t Slot() const { return mSlot; }
    // The guarded entry (the slot's active or outgoing entry); only while
    // owns() and the slot is below the manager's slot count.
    SlotEntry& Entry() const
    {
        return mTable == SlotTable::Active ? mManager->mActiveSlots[mSlot] : mManager->mOutgoingSlots[mSlot];
    }
    // Gives the word back now (when this guard took it); the guard then holds nothing.
    void unlock()
    {
        if (mTook)
            mManager->ReleaseFromAudio(mTable, mSlot);
        mOwns = mTook = false;
    }

private:
    PlugInsManager* mManager = nullptr;
    uint32_t mSlot = 0;
    SlotTable mTable = SlotTable::Active;
    bool mOwns = false;
    bool mTook = false;  // false for a swap word that was already held
};

}  // namespace Vellmar::WrapperLib
