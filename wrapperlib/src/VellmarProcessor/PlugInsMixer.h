#pragma once

// Renders one host block through the processor slots: takes each slot's lock
// without waiting, fills the slot's engine process data through the process
// data manager, runs the slot's handler, hands the results back and sums the
// part slots into the main slot's inputs. Carries the audio side of a
// processor switch (a standby processor rendered beside the current one and
// faded out), measures its timing and reports a smoothed CPU load twice per
// second of audio. The second part entry can render on the worker "Slot B".
//
// Threads: Process on the host's audio thread (entry 2 on "Slot B" when the
// worker is used); construction, SetSampleRate, SetWorkerThreadEnabled and
// destruction on the controller's threads, never during processing.
// Process allocates nothing and takes no mutex.

#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"
#include "wrapperlib/src/VellmarProcessor/SlotTransitionState.h"

#include "basictools/perf/PerfLogger.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace Vellmar::WrapperLib {

class PlugInsMixer
{
public:
    // The load packet's id until the controller names its "CPU" parameter (SetLoadParamId).
    static constexpr uint32_t kLoadPacketId = 0xFFFFFFFFu;

    // Worker handshake words.
    enum WakeState : int32_t
    {
        kWorkRequested = 0,
        kIdle = 1,
        kWorking = 2,  // claimed by the worker; the audio thread no longer takes the entry back
    };

    struct MixerEntry
    {
        uint32_t slot = 0;
        bool standby = false;
        std::atomic<int32_t> wake{kIdle};
        // The entry's hold on its slot's lock word (the active or outgoing
        // entry), from its acquisition to ReleaseSlotLocks at the end of the block.
        SlotTryLock lock;
        bool active = false;
        // Entries 0 and 3 get theirs at construction, the part entries 1 and 2
        // through PreparePartEntries (null until then).
        std::unique_ptr<ProcessDataWithBuffers> data;
        PlugInHandler* handler = nullptr;
        uint64_t nanosecondsPerSample = 0;
        float load = 0.0f;
        std::array<float*, 2> outputs{};
        std::array<float*, 4> inputs{};
        std::array<float*, 2> sidechains{};
    };

    PlugInsMixer(ProcessDataManager& processDataManager, PlugInsManager& plugInsManager);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    // Audio thread. False when the block was refused or nothing was rendered.
    bool Process(Steinberg::Vst::ProcessData& host, SlotTransitionState& state);
    // Rate in Hz (clamped into the engine's range by the caller); fixed block 1 to 4095.
    void SetSampleRate(float sampleRate, std::optional<uint32_t> fixedBlockSize);
    void SetWorkerThreadEnabled(bool enable);
    // The parameter the smoothed load is reported on, twice per second of
    // audio, through the process data manager's output queue of slot 0.
    // Controller threads, never during processing.
    void SetLoadParamId(uint32_t id)
    {
        mLoadPacket.mId = id;
        mProcessDataManager.SetLoadParamId(id);
    }
    uint32_t GetLoadParamId() const { return mLoadPacket.mId; }
    // Controller threads, never during processing: gives the part entries 1 and 2
    // their process data records once the manager has more than one slot (the
    // constructor, SetSampleRate and SetWorkerThreadEnabled call it). Until then
    // the part slots are not rendered; with one slot they are never allocated.
    void PreparePartEntries();
    bool HasPartEntries() const { return mPartEntriesReady.load(std::memory_order_acquire); }
    // Audio thread, a block of zero frames: the slot's share of the host's changes goes to its
    // handler without rendering. The caller holds the slot lock.
    void FlushParameterChanges(Steinberg::Vst::IParameterChanges* changes, uint32_t slot, PlugInHandler& handler,
                               SlotTransitionState& state);
    // Not owned. While it collects, Process pushes one record per block into
    // it (lock-free, no allocation). Set while no block is processed.
    void SetPerformanceManager(IPerformanceManager* manager) { mPerformanceManager = manager; }
    // Longest wait of the audio thread for "Slot B" so far (ns); the worker's wait bound.
    uint64_t GetWorstWorkerWaitNs() const { return mWorstWorkerWaitNs; }
    // The audio thread waits for "Slot B" until it is done, however late; only
    // a hung worker is given up on after this bound (logged once).
    static constexpr uint64_t kWorkerSafetyBoundNs = 2'000'000'000;
    // How long the audio thread waits for "Slot B" to start a block (then it
    // renders the block itself) and to finish one it started (then the block
    // goes on without it); 0: kWorkerSafetyBoundNs.
    void SetWorkerWaitLimitNs(uint64_t limit) { mWorkerWaitLimitNs = limit; }
    void SetWorkerLateLimitNs(uint64_t limit) { mWorkerLateLimitNs = limit; }
    uint64_t GetWorkerTimeouts() const { return mWorkerTimeouts; }
    // Blocks handed to "Slot B" that it had not finished within the wait bound:
    // the block goes on without the entry, which stays with the worker (and
    // keeps its slot lock) until the worker is done.
    uint64_t GetLateWorkerBlocks() const { return mLateWorkerBlocks; }

    // Gain ramp of a faded channel: sample k times clamp(g - k x step, 0, 1), four at a time.
    static void ApplyGainRamp(float* channel, uint32_t n, float gain, float step);

    // Inspection (tests, diagnostics).
    float GetSmoothedLoad() const { return mSmoothedLoad; }
    float GetSampleRate() const { return mSampleRate; }
    int32_t GetReadBackPeriod() const { return mReadBackPeriod; }
    int32_t GetReadBackCounter() const { return mReadBackCounter; }
    bool ReadBackRequested(uint32_t slot) const { return mReadBackRequests[slot] != 0; }
    bool IsWorkerRunning() const { return mWorkerRunning; }
    // The data of entries 1 and 2 is null until PreparePartEntries allocated it.
    const MixerEntry& GetEntry(uint32_t index) const { return mEntries[index]; }

private:
    friend class PlugInsMixerTestPeer;

    bool MixSlots(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, uint32_t numSamples);
    // True when the host's parameter changes of the block reached the slot's engine.
    bool FlushIdleSlot(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, uint32_t slot);
    // The scratch data's data blocks and parameter packets, straight into the handler's engine.
    void ApplyScratchChanges(PlugInHandler& handler, SlotTransitionState& state);
    bool TryLockCurrentProcessor(SlotTransitionState& state, uint32_t slot, MixerEntry& entry);
    bool TryLockStandbyProcessor(uint32_t slot, MixerEntry& entry);
    int32_t AcquireEntry(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, MixerEntry& entry);
    // changesDelivered: the block's parameter changes already reached the slot through a flush
    // and are not converted again (a relative controller would step twice).
    int32_t PrepareSlotProcessData(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, MixerEntry& entry,
                                   bool changesDelivered = false);
    void RouteMainSlotInputs(SlotTransitionState& state, MixerEntry& entry);
    void SetUpEntryEvents(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, MixerEntry& entry,
                          int32_t mode);
    uint64_t RunEntry(MixerEntry& entry);
    void FinishEntry(Steinberg::Vst::ProcessData& host, SlotTransitionState& state, MixerEntry& entry);
    void SumTransitionBuffers(SlotTransitionState& state, uint32_t numSamples);
    bool AllSlotsSettled(SlotTransitionState& state) const;
    void ReleaseSlotLocks();
    void StartFastFade(SlotTransitionState& state, uint32_t slot);
    void WorkerThreadLoop(uint32_t index);
    void WakeWorker(uint32_t index);
    enum class WorkerOutcome
    {
        kFinished,
        kTakenBack,  // not started within the bound: the caller renders inline
        kLate,       // started, not finished within the bound: still the worker's
    };
    // Bounded by the wait limit, whether or not the worker has claimed the entry.
    WorkerOutcome WaitForWorker(uint64_t& waitedNs);
    // Audio thread, entry 2 late from an earlier block: once the worker is done,
    // the block's engine output goes to the controller, its data blocks are
    // released and the entry's lock word returns; false while it still works.
    bool RetireLateWorkerBlock(Steinberg::Vst::ProcessData& host, SlotTransitionState& state);

    std::unique_ptr<ProcessDataWithBuffers> mScratch;
    ProcessDataManager& mProcessDataManager;
    PlugInsManager& mPlugInsManager;
    // Entries 1, 2, 3: left then right, 4096 each (those of 1 and 2 with their entries).
    std::array<std::vector<float>, 3> mEntryBuffers;
    std::vector<float> mSilence;
    // Entry 2's output while "Slot B" renders it, copied into its entry buffer
    // once the worker is done, so that a late worker writes nothing the block reads.
    std::vector<float> mWorkerBuffer;
    bool mWorkerLate = false;  // audio thread (and SetWorkerThreadEnabled once the worker is joined)
    uint64_t mLateWorkerBlocks = 0;
    float mSmoothedLoad = 0.0f;
    float mFramesSinceReport = 0.0f;
    float mWorkerLoad = 0.0f;
    PerfLogger::Logger* mStatistics = nullptr;
    IPerformanceManager* mPerformanceManager = nullptr;
    float mSampleRate = 44100.0f;
    ParameterPacket mLoadPacket{kLoadPacketId, 0, 0.0f};
    int32_t mReadBackPeriod = 1320;
    int32_t mReadBackCounter = 0;
    bool mTransportStarted = false; // audio thread: the takeover was reset for this start
    std::array<uint8_t, 3> mReadBackRequests{};
    bool mWorkerRunning = false;
    std::array<std::atomic<uint8_t>, 2> mWorkerStop{};
    std::array<std::thread, 2> mWorkers;
    std::array<MixerEntry, 4> mEntries;
    // Set (release) once entries 1 and 2 own their records; the audio thread renders part slots only then.
    std::atomic<bool> mPartEntriesReady{false};
    uint32_t mNumSamples = 0;
    uint32_t mLastFrames = 0;
    uint64_t mWorstWorkerWaitNs = 0;
    uint64_t mWorkerWaitLimitNs = 0;  // 0: kWorkerSafetyBoundNs
    uint64_t mWorkerLateLimitNs = 0;  // 0: kWorkerSafetyBoundNs
    bool mWorkerHangLogged = false;   // audio thread
    uint64_t mWorkerTimeouts = 0;
    static std::atomic<bool> sStatisticsWarningLogged;
};

}  // namespace Vellmar::WrapperLib
