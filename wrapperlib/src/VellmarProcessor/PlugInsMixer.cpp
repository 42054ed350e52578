// The slot mixer: each block takes the slots it can lock, has the process
// data manager prepare their engine blocks (ProcessDataManager.cpp), runs
// their handlers (PlugInHandler.cpp), and mixes and fades their outputs.
#include "wrapperlib/src/VellmarProcessor/PlugInsMixer.h"

#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"

#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <pthread.h>
#include <sched.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Vellmar::WrapperLib {

using HostProcessData = Steinberg::Vst::ProcessData;

// Shared by all mixers in the process, so a full statistics queue is logged once, not once per
// mixer or block.
std::atomic<bool> PlugInsMixer::sStatisticsWarningLogged{false};

namespace {

// These are positions in the name list given to RegisterLogger in the constructor. Positions 1 to
// 3 time the current engines of slots 0 to 2, and 4 to 6 their outgoing ones; RunEntry computes
// those, so the list and these numbers must change together.
constexpr size_t kStatProcess = 0;
constexpr size_t kStatAudioWait = 7;
constexpr size_t kStatCallback = 8;

// The steady clock does not jump when the system time is set, so the difference of two readings
// works as a waiting time.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Eases the spin loops that watch a wake word. Without SSE it does nothing and the loops simply
// spin.
inline void PauseHint()
{
#if defined(__SSE__)
    _mm_pause();
#endif
}

// The read-back period for a rate: 30 ms of audio, at least one frame (the
// audio thread's carry loop subtracts it until the counter is within it), and
// at most what leaves the counter plus one block inside int32. NaN, zero and
// negative rates give one frame.
int32_t ReadBackPeriodFrames(float sampleRate)
{
    constexpr int32_t kLongest = std::numeric_limits<int32_t>::max() - static_cast<int32_t>(kMaxBlockFrames);
    const float frames = sampleRate * 0.030000001f;
    // Written as a negation because a comparison with NaN is false: NaN lands here together with
    // zero, negative and tiny rates. For comparison, 48000 Hz gives 1440 frames.
    if (!(frames >= 1.0f))
        return 1;
    // Checked before the cast, since converting a float outside the int32 range is undefined
    // behaviour. An infinite rate also ends here.
    if (frames >= static_cast<float>(kLongest))
        return kLongest;
    return static_cast<int32_t>(frames);
}

// A rate's integer part for the statistics group's name; 0 for NaN, held
// just inside int64 beyond its range.
int64_t WholeRate(float sampleRate)
{
    constexpr float kLimit = 9.2e18f;  // a float just below 2^63
    if (std::isnan(sampleRate))
        return 0;
    // The clamp must come before the cast, because converting an out-of-range float to an integer
    // is undefined.
    return static_cast<int64_t>(std::clamp(sampleRate, -kLimit, kLimit));
}

// The time a block of frames lasts at the rate, in ns, truncated to whole
// microseconds; 0 where the rate gives no number, held within int64 beyond.
int64_t BlockBudgetNs(uint32_t frames, float sampleRate)
{
    constexpr double kLimitUs = 9.0e15;
    // For 512 frames at 48000 Hz this is 10666.67 us, which the return below makes 10666000 ns. No
    // frames at rate zero is 0/0, a NaN; some frames at rate zero is infinity, which the clamp
    // holds at its limit.
    const double microseconds = static_cast<double>(frames) * 1000000.0 / sampleRate;
    if (std::isnan(microseconds))
        return 0;
    return static_cast<int64_t>(std::clamp(microseconds, -kLimitUs, kLimitUs)) * 1000;
}

}  // namespace

// Entries 0 and 3 serve slot 0, current and outgoing, and are built for every instance. Entries 1
// and 2 serve the part slots and are built by PreparePartEntries once there is more than one slot.
PlugInsMixer::PlugInsMixer(ProcessDataManager& processDataManager, PlugInsManager& plugInsManager)
    : mScratch(std::make_unique<ProcessDataWithBuffers>()), mProcessDataManager(processDataManager),
      mPlugInsManager(plugInsManager)
{
    // The standby entry's; the part entries' come with them.
    mEntryBuffers[2].assign(2 * kMaxBlockFrames, 0.0f);
    // The order of these names fixes the statistic numbers used by the constants above and by
    // RunEntry.
    mStatistics = PerfLogger::RegisterLogger({"process", "slot0", "slot1", "slot2", "slot0'", "slot1'", "slot2'",
                                              "audio wait", "callback", "slot1 wait", "slot2 wait", "slot1 sleep",
                                              "slot2 sleep"});
    mStatistics->SetName("process");
    for (uint32_t index : {0u, 3u})
    {
        mEntries[index].data = std::make_unique<ProcessDataWithBuffers>();
        mEntries[index].data->mData.mSampleNumber = 0;
    }
    for (auto& flag : mWorkerStop)
        flag.store(0);
    // Does nothing while there is at most one slot; SetSampleRate and SetWorkerThreadEnabled call
    // it again, so slots that appear later get their records then.
    PreparePartEntries();
}

// Allocates what the part slots need, at most once. Process does not call it, which keeps these
// large allocations out of the block; until the flag is set, MixSlots leaves both part entries
// inactive.
void PlugInsMixer::PreparePartEntries()
{
    // Each record is about half a megabyte: an instance with one slot never needs these two, nor
    // their buffers, the silence the part slots read and the worker's buffer.
    if (mPartEntriesReady.load(std::memory_order_acquire) || mPlugInsManager.GetSlotCount() <= 1)
        return;
    for (uint32_t index : {1u, 2u})
    {
        mEntries[index].data = std::make_unique<ProcessDataWithBuffers>();
        mEntries[index].data->mData.mSampleNumber = 0;
        // Entry i renders into buffer i - 1. A buffer holds the whole left channel followed by the
        // whole right one, the right starting at kMaxBlockFrames whatever the block length.
        mEntryBuffers[index - 1].assign(2 * kMaxBlockFrames, 0.0f);
    }
    mSilence.assign(kMaxBlockFrames, 0.0f);
    mWorkerBuffer.assign(2 * kMaxBlockFrames, 0.0f);
    // Set last, with release order: an audio thread that reads true with acquire order also sees
    // the records and buffers filled above.
    mPartEntriesReady.store(true, std::memory_order_release);
}

PlugInsMixer::~PlugInsMixer()
{
    // The worker goes first, because it uses the entries and the statistics group, and a
    // std::thread that is still joinable when destroyed ends the program.
    SetWorkerThreadEnabled(false);
    PerfLogger::UnregisterLogger(mStatistics);
}

void PlugInsMixer::SetSampleRate(float sampleRate, std::optional<uint32_t> fixedBlockSize)
{
    char text[64];
    Vellmar::SnprintfC(text, sizeof text, "%.6f", static_cast<double>(sampleRate));
    CLog::Log("init", 2, "PlugInsMixer : set sample rate to ", text);
    mSampleRate = sampleRate;
    // The slot count may have grown since construction, so the part entries get another chance
    // before audio runs at this rate.
    PreparePartEntries();
    mPlugInsManager.ApplyAudioSettings(sampleRate, fixedBlockSize);
    mStatistics->SetName("process@" + std::to_string(WholeRate(sampleRate)));
    mReadBackPeriod = ReadBackPeriodFrames(sampleRate);
    // The carried count belongs to the old period; from zero it is within the new one, as the
    // overflow limit in ReadBackPeriodFrames expects.
    mReadBackCounter = 0;
}

// ---- Worker "Slot B"

void PlugInsMixer::SetWorkerThreadEnabled(bool enable)
{
    // Entry 0's active flag outlives the block, and the next MixSlots takes it to mean that slot 0
    // is settled. Switching the worker off therefore clears it, along with the lock, so slot 0 is
    // flushed afresh in the next block.
    if (!enable && mWorkerRunning)
    {
        if (mEntries[0].active)
        {
            mEntries[0].lock.unlock();
            mEntries[0].active = false;
        }
        mEntries[0].data->mData.mSampleNumber = 0;
        mLastFrames = 0;  // the next block sets the statistics budgets again
        // Ends the running interval between callbacks, so that the pause is not counted as one.
        mStatistics->Stop(kStatCallback);
    }
    if (enable)
        PreparePartEntries();
    // With a single slot there is no part entry to hand over, so no thread is made and just the
    // flag is kept.
    if (mPlugInsManager.GetSlotCount() <= 1)
    {
        mWorkerRunning = enable;
        return;
    }
    if (enable)
    {
        if (mWorkerRunning)
            return;
        // Cleared before the thread exists; a stop flag left from an earlier run would end the new
        // loop at its first check.
        mWorkerStop[1].exchange(0);
        // The word starts as kWorking so that the loop below waits for the thread's own kIdle. Had
        // it started as kIdle, a request could be stored before the thread runs and then be
        // overwritten by the thread's first store, losing the block.
        mEntries[2].wake.store(kWorking);
        mWorkers[1] = std::thread([this] { WorkerThreadLoop(2); });
        while (mEntries[2].wake.load() != kIdle)
            PauseHint();
        mWorkerRunning = true;
        return;
    }
    if (!mWorkerRunning)
        return;
    // The stop flag is set before the wake: the worker reads it right after waking and leaves
    // without running the entry.
    mWorkerStop[1].exchange(1);
    if (mWorkers[1].joinable())
    {
        // A late worker finishes its block before it hears the stop.
        while (mEntries[2].wake.load() == kWorking)
            std::this_thread::yield();
        // The worker sleeps as long as the word reads kIdle, so setting the flag alone would not
        // reach it and the join would hang.
        WakeWorker(2);
        mWorkers[1].join();
    }
    if (mWorkerLate)
    {
        // A block left to a late worker never went through FinishEntry, so its data changes are
        // given back here. This must follow the join, when nothing else touches entry 2.
        mProcessDataManager.ReleaseDataChanges(*mEntries[2].data, mEntries[2].slot);
        mWorkerLate = false;
    }
    // The audio thread's holds go back (a late worker's among them); another thread's stay.
    for (auto& entry : mEntries)
    {
        entry.lock.unlock();
        entry.active = false;
    }
    mWorkerRunning = false;
}

// Hands an entry to its worker. The entry must be fully set up before this call: the store
// publishes those writes, and afterwards the audio thread keeps off the entry until the word is
// kIdle again or it has taken the request back.
void PlugInsMixer::WakeWorker(uint32_t index)
{
    // No mutex: the wake word is a futex-backed atomic the worker sleeps on.
    mEntries[index].wake.store(kWorkRequested);
    // The store comes first, as a notified worker checks the word again and sleeps on if it still
    // reads kIdle.
    mEntries[index].wake.notify_one();
}

// The wake word goes from kIdle to kWorkRequested (audio thread), to kWorking (worker) and back to
// kIdle (worker). The audio thread may instead turn kWorkRequested back into kIdle. The worker
// does nothing but run the engine; tear-down, fades and mixing stay with the audio thread.
void PlugInsMixer::WorkerThreadLoop(uint32_t index)
{
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_max(SCHED_FIFO);
    // A refusal is normal for a process without real-time rights, so the worker carries on and the
    // message appears once per process.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameter) != 0)
    {
        static std::atomic<bool> refusalLogged{false};
        if (!refusalLogged.exchange(true))
            CLog::Log("process", 3, "Slot worker: real-time priority refused; running at normal priority");
    }
    pthread_setname_np(pthread_self(), index == 1 ? "Slot A" : "Slot B");
    MixerEntry& entry = mEntries[index];
    std::atomic<uint8_t>& stop = mWorkerStop[index - 1];
    // Releases SetWorkerThreadEnabled, which spins until the thread has got this far.
    entry.wake.store(kIdle);
    for (;;)
    {
        if (stop.load())
            break;
        entry.wake.wait(kIdle);
        // Checked again after the sleep, because the stop is delivered as an ordinary work
        // request.
        if (stop.load())
            break;
        int32_t requested = kWorkRequested;
        // Of the worker and an audio thread that gave up waiting, exactly one wins this exchange,
        // so the entry is never rendered by both.
        if (!entry.wake.compare_exchange_strong(requested, kWorking))
            continue;  // taken back by the audio thread
        if (entry.active)
        {
            const uint64_t microseconds = RunEntry(entry);
            const auto& d = entry.data->mData;
            // The block's own rate is preferred. PrepareSlotProcessData fills this transport just
            // for interface level 3 and up, hence the mixer's rate as the fallback.
            const float rate = d.mTransport.mSampleRate > 0.0f ? d.mTransport.mSampleRate : mSampleRate;
            // The load is the share of the block's duration spent rendering: 2000 us for 480
            // frames at 48000 Hz, a 10 ms block, gives 0.2. A block of no frames counts as 0
            // instead of dividing by zero.
            entry.load = d.mSampleNumber != 0 ? static_cast<float>(microseconds) * rate /
                                                    (static_cast<float>(d.mSampleNumber) * 1000000.0f)
                                              : 0.0f;
        }
        // This store also publishes the rendered sound, the load and the timing: WaitForWorker
        // reads the word with acquire order before the audio thread uses them.
        entry.wake.store(kIdle);
        entry.wake.notify_one();
    }
    entry.wake.store(kIdle);
}

// Spins until entry 2 is done or a limit passes. kFinished and kTakenBack give the entry back to
// the caller, the latter unrendered; after kLate the worker still owns it.
PlugInsMixer::WorkerOutcome PlugInsMixer::WaitForWorker(uint64_t& waitedNs)
{
    MixerEntry& entry = mEntries[2];
    mStatistics->Start(kStatAudioWait);
    const int64_t start = NowNs();
    // A late worker delays the whole block; only a hung one is given up on,
    // after a bound far above any block, so that the host is not hung with it.
    const uint64_t startLimit = mWorkerWaitLimitNs != 0 ? mWorkerWaitLimitNs : kWorkerSafetyBoundNs;
    // Both limits count from the same start, so time spent waiting for the worker to begin also
    // counts towards its finish. A limit of zero means the built-in bound.
    const uint64_t finishLimit = mWorkerLateLimitNs != 0 ? mWorkerLateLimitNs : kWorkerSafetyBoundNs;
    WorkerOutcome outcome = WorkerOutcome::kFinished;
    for (;;)
    {
        const int32_t state = entry.wake.load(std::memory_order_acquire);
        if (state == kIdle)
            break;
        const auto waited = static_cast<uint64_t>(NowNs() - start);
        if (state == kWorkRequested && waited > startLimit)
        {
            int32_t requested = kWorkRequested;
            // If the exchange fails, the worker has just begun. Nothing is counted then, and the
            // next pass sees kWorking and goes by the finish limit.
            if (entry.wake.compare_exchange_strong(requested, kIdle))
            {
                outcome = WorkerOutcome::kTakenBack;  // never started: the audio thread renders it
                ++mWorkerTimeouts;
                // One flag covers both messages, so a worker that keeps missing its blocks does
                // not fill the log; the counters still count each miss.
                if (!mWorkerHangLogged)
                    AudioThreadLog::Log("process", 3, "PlugInsMixer : Slot B did not start its block; rendered inline");
                mWorkerHangLogged = true;
                break;
            }
        }
        if (state == kWorking && waited > finishLimit)
        {
            // The worker is inside the engine: rendering the entry here too would
            // run one engine on two threads. It keeps the entry; the block goes on without it.
            outcome = WorkerOutcome::kLate;
            ++mWorkerTimeouts;
            ++mLateWorkerBlocks;
            if (!mWorkerHangLogged)
                AudioThreadLog::Log("process", 3, "PlugInsMixer : Slot B did not finish its block; left out");
            mWorkerHangLogged = true;
            break;
        }
        PauseHint();
    }
    waitedNs = static_cast<uint64_t>(NowNs() - start);
    // Updated for taken-back and late blocks too, so it shows the longest delay the audio thread
    // has met.
    mWorstWorkerWaitNs = std::max(mWorstWorkerWaitNs, waitedNs);
    mStatistics->Stop(kStatAudioWait);
    return outcome;
}

// Takes entry 2 back once a late worker is done and returns false while it is still busy. It must
// run before the entry gets a new slot, because FinishEntry needs the slot and handler of the late
// block.
bool PlugInsMixer::RetireLateWorkerBlock(HostProcessData& host, SlotTransitionState& state)
{
    MixerEntry& entry = mEntries[2];
    if (entry.wake.load(std::memory_order_acquire) != kIdle)
        return false;
    FinishEntry(host, state, entry);  // its sound is a past block's: it is not mixed
    mWorkerLate = false;
    // ReleaseSlotLocks skipped this lock while the worker was late, so the slot has been held
    // since that block and is let go here.
    entry.lock.unlock();
    entry.active = false;
    return true;
}

// ---- One block

bool PlugInsMixer::Process(HostProcessData& host, SlotTransitionState& state)
{
    // Runs one host block: timing references, the takeover reset, read-back requests, then
    // MixSlots, then load and statistics. A false return means the block was too long, MixSlots
    // threw, or there was no engine to play.
    mProcessDataManager.NoteProcessCall();
    // A negative count from the host becomes an empty block instead of a huge unsigned one.
    const uint32_t numSamples = static_cast<uint32_t>(std::max(host.numSamples, 0));
    // The references change with the block length, so they are set again just when it differs.
    // SetWorkerThreadEnabled zeroes mLastFrames to force this.
    if (numSamples != mLastFrames)
    {
        const int64_t budget = BlockBudgetNs(numSamples, mSampleRate);
        for (size_t i = 0; i <= kStatAudioWait; ++i)
            mStatistics->SetReference(i, budget);
        mLastFrames = numSamples;
    }
    // Stopped and started at the same point of each block, so this statistic measures the time
    // from one callback to the next, not the work inside one.
    mStatistics->Stop(kStatCallback);
    mStatistics->Start(kStatCallback);
    mStatistics->Start(kStatProcess);
    if (numSamples > kMaxBlockFrames)
    {
        AudioThreadLog::Log("process", 4, "PlugInsMixer : the requested buffer period is too high : ", numSamples);
        // This path never reaches the matching Stop, so the started measurement is dropped.
        mStatistics->GetMeasure(kStatProcess).start = 0;
        return false;
    }
    mNumSamples = numSamples;
    const bool offline = host.processMode == Steinberg::Vst::kOffline;
    // A transport that starts, or an offline render, takes over every
    // controller afresh: its first value is not measured against an old one.
    if (host.processContext != nullptr)
    {
        const bool playing = (host.processContext->state & Steinberg::Vst::ProcessContext::kPlaying) != 0;
        // Only a stopped transport in a live render arms the reset again. An offline render counts
        // as started even when the host does not report playing, so it resets once, not at each
        // block.
        if (!playing && !offline)
            mTransportStarted = false;
        else if (!mTransportStarted)
        {
            mProcessDataManager.ResetTakeoverStates();
            mTransportStarted = true;
        }
    }
    if (!offline || state.hostKind == 4)
    {
        // With a period of 1440 frames and blocks of 512 the counter goes 512, 1024, 1536; the
        // third block raises the requests and 96 is carried on.
        mReadBackCounter += static_cast<int32_t>(numSamples);
        if (mReadBackCounter > mReadBackPeriod)
        {
            // A request stays set until MixSlots reads that slot back successfully, so a slot that
            // is busy now is read in a later block.
            for (uint32_t s = 0; s < mPlugInsManager.GetSlotCount(); ++s)
                mReadBackRequests[s] = 1;
            // A block longer than several periods still makes one request per slot; the loop just
            // brings the counter back within the period.
            while (mReadBackCounter > mReadBackPeriod)
                mReadBackCounter -= mReadBackPeriod;
        }
    }
    // Set again only by a block that used the worker, so an older value must not enter this
    // block's load.
    mWorkerLoad = 0.0f;
    bool result = false;
    try
    {
        result = MixSlots(host, state, numSamples);
    }
    catch (...)
    {
        // Without this, a throw would leave slot words held by the audio thread and the slots
        // unavailable to others. The exception stops here and the host just gets a failed block.
        ReleaseSlotLocks();
        result = false;
    }
    const int64_t elapsed = mStatistics->Stop(kStatProcess);
    // The share of the block's duration spent here: 1 ms for 480 frames at 48000 Hz gives 0.1.
    const float load = numSamples != 0 ? static_cast<float>(elapsed * 1e-9) * mSampleRate / numSamples : 0.0f;
    // The busier of the two threads counts. Each block moves the average by a tenth of the
    // difference: from 0.2, a load of 0.7 gives 0.25.
    mSmoothedLoad = std::max(load, mWorkerLoad) * 0.1f + mSmoothedLoad * 0.9f;
    mFramesSinceReport += static_cast<float>(numSamples);
    // Reports about twice per second of audio, not per block: at 48000 Hz with blocks of 512
    // frames, every 47th block.
    if (mFramesSinceReport >= mSampleRate * 0.5f)
    {
        mFramesSinceReport = 0.0f;
        mLoadPacket.mValue = mSmoothedLoad;
        mProcessDataManager.AddParameterPacketOnOutputQueue(mLoadPacket, 0);
    }
    if (mPerformanceManager != nullptr && mPerformanceManager->IsCollecting())
    {
        // A late worker's entry is still being written by "Slot B": it counts 0.
        float microsecondsPerSample[4];
        // The active flags still describe this block, because ReleaseSlotLocks gives back the
        // locks without clearing them.
        for (size_t e = 0; e < 4; ++e)
            microsecondsPerSample[e] = mEntries[e].active && !(e == 2 && mWorkerLate)
                                           ? static_cast<float>(mEntries[e].nanosecondsPerSample) * 0.001f
                                           : 0.0f;
        DuveZezorizIdo::Performance::AudioProcessingStatistics record;
        record.totalTimeMs = static_cast<float>(elapsed * 1e-6);
        record.mainSlotUsPerSample = microsecondsPerSample[0];
        record.slotAUsPerSample = microsecondsPerSample[1];
        record.slotBUsPerSample = microsecondsPerSample[2];
        record.fourthSlotUsPerSample = microsecondsPerSample[3];
        record.sampleCount = static_cast<uint16_t>(numSamples);
        record.inputBusCount = static_cast<uint16_t>(std::max(host.numInputs, 0));
        record.sampleRateHz = mSampleRate;
        // The once-only flag is touched just when a push fails, thanks to the order of the two
        // conditions.
        if (!mPerformanceManager->PushAudioProcessingStatistics(record) && !sStatisticsWarningLogged.exchange(true))
            AudioThreadLog::Log("process", 3, "PlugInsMixer: Statistics queue is full.");
    }
    return result;
}

// Fade kind 0 is none, 1 fast and 2 slow. A new fade starts at full gain; a slow one turns fast at
// the gain it has reached, so the level does not jump; a fast one is left as it is, so repeated
// calls do not restart it.
void PlugInsMixer::StartFastFade(SlotTransitionState& state, uint32_t slot)
{
    if (state.fadeKind[slot] == 0)
    {
        state.fadeKind[slot] = 1;
        state.gain[slot] = 1.0f;
    }
    else if (state.fadeKind[slot] == 2)
        state.fadeKind[slot] = 1;
}

// Returns true when an engine took the changes. MixSlots passes that on for slot 0, so that the
// render set-up does not deliver the same changes a second time.
bool PlugInsMixer::FlushIdleSlot(HostProcessData& host, SlotTransitionState& state, uint32_t slot)
{
    // Deliver the host's changes to a slot that is not rendered in this block.
    const SlotTryLock lock(mPlugInsManager, slot);
    // A busy slot keeps the settled byte it had: the loader holds the word for
    // the whole install, and counting the slot unsettled meanwhile would keep
    // the part slots that have no outgoing engine from ending their switch,
    // silent until the install is done. It made no loading report.
    if (!lock)
    {
        // The state arrays cover slots 0 to 2; the same test guards them throughout.
        if (slot < 3)
            state.loading[slot] = 0;
        return false;
    }
    if (slot >= mPlugInsManager.GetSlotCount())
    {
        AudioThreadLog::Log("process", 4, "invalid processor slot id");
        return false;
    }
    SlotEntry& entry = lock.Entry();
    const bool delivered = entry.HasInitialisedEngine();
    bool loading = false;
    if (delivered)
    {
        // Also without host changes: the flush brings the editor's queued values
        // and data blocks too. Converted changes are applied even when one of
        // them was refused, as on the render path.
        FlushParameterChanges(host.inputParameterChanges, slot, *entry.handler, state);
        if (entry.handler->UpdateAsyncLoadState())
        {
            entry.handler->AcknowledgeLoading();
            loading = true;
        }
        mPlugInsManager.PostAsyncLoadDuration(*entry.handler);
    }
    if (slot < 3)
    {
        state.loading[slot] = loading ? 1 : 0;
        // A loading engine makes its slot unsettled only if the transition asked to wait for
        // loading; otherwise loading is reported but the switch may go on.
        state.settled[slot] = !(loading && state.waitForLoading) ? 1 : 0;
    }
    return delivered;
}

void PlugInsMixer::FlushParameterChanges(Steinberg::Vst::IParameterChanges* changes, uint32_t slot,
                                         PlugInHandler& handler, SlotTransitionState& state)
{
    // The scratch record is shared by all slots and blocks, so whatever the previous flush left is
    // cleared first.
    mScratch->ClearParameterChanges();
    mScratch->ClearDataChanges();
    mProcessDataManager.SetUpParams(changes, *mScratch, slot, handler);
    ApplyScratchChanges(handler, state);
    // Released after applying, because ApplyScratchChanges still reads the memory that the data
    // packets point to.
    mProcessDataManager.ReleaseDataChanges(*mScratch, slot);
}

// A packet for which the handler returns true raises a switch request. MixSlots acts on it at the
// end of the block, once all slots are settled.
void PlugInsMixer::ApplyScratchChanges(PlugInHandler& handler, SlotTransitionState& state)
{
    // Parameter values reach the engine before the block's data blocks.
    for (const ParameterPacket& packet : mScratch->ParameterChanges())
        if (handler.SetParameterFromPacket(packet))
            state.switchRequest = 1;
    for (const DataPacket& change : mScratch->DataChanges())
    {
        uint32_t size = change.mSize;
        handler.SetParameterData(change.mId, change.mData, size);
    }
}

// Takes the slot's current engine for this block without waiting. It returns true only for an
// initialised engine, and then the entry holds the lock; on the other paths the lock goes back
// when this function returns.
bool PlugInsMixer::TryLockCurrentProcessor(SlotTransitionState& state, uint32_t slot, MixerEntry& entry)
{
    SlotTryLock lock(mPlugInsManager, slot);
    const bool won = lock.owns();
    entry.active = won;
    entry.handler = nullptr;
    if (slot < 3)
    {
        // Here a busy slot does count as unsettled, unlike in FlushIdleSlot, which leaves the byte
        // alone.
        state.settled[slot] = won ? 1 : 0;
        state.loading[slot] = 0;
    }
    if (!won)
        return false;
    if (slot >= mPlugInsManager.GetSlotCount())
    {
        AudioThreadLog::Log("process", 4, "invalid processor slot id");
        entry.active = false;
    }
    else
    {
        SlotEntry& table = lock.Entry();
        entry.slot = slot;
        entry.standby = false;
        entry.handler = table.handler.get();
        entry.active = table.HasInitialisedEngine();
        if (entry.active)
        {
            state.loading[slot] = entry.handler->UpdateAsyncLoadState() ? 1 : 0;
            mPlugInsManager.PostAsyncLoadDuration(*entry.handler);
        }
    }
    // An active entry keeps the word until ReleaseSlotLocks; an inactive one gives it back now.
    if (entry.active)
        entry.lock = std::move(lock);
    return entry.active;
}

// The same for the engine being switched away from, under the outgoing table's lock. It leaves the
// settled and loading bytes alone, since those speak for the current engine.
bool PlugInsMixer::TryLockStandbyProcessor(uint32_t slot, MixerEntry& entry)
{
    entry.active = false;
    entry.handler = nullptr;
    if (slot >= mPlugInsManager.GetSlotCount())
        return false;
    SlotTryLock lock(mPlugInsManager, slot, SlotTable::Outgoing);
    if (!lock)
        return false;
    SlotEntry& table = lock.Entry();
    entry.slot = slot;
    entry.standby = true;
    entry.handler = table.handler.get();
    entry.active = table.HasInitialisedEngine();
    if (entry.active)
        entry.lock = std::move(lock);
    return entry.active;
}

// Tells whether a transition may move on. Without one (mode 0) the answer is yes; otherwise slots
// 0 to 2, as far as they exist, must be settled and slot 0 must have an engine.
bool PlugInsMixer::AllSlotsSettled(SlotTransitionState& state) const
{
    if (state.mode == 0)
        return true;
    const uint32_t n = std::min<uint32_t>(mPlugInsManager.GetSlotCount(), 3);
    for (uint32_t s = 0; s < n; ++s)
        if (state.settled[s] == 0)
            return false;
    if (mPlugInsManager.GetSlotCount() == 0)
    {
        AudioThreadLog::Log("process", 4, "invalid processor slot id");
        return false;
    }
    return mPlugInsManager.ActiveSlot(0).HasEngine();
}

// Locks the engine the entry was placed on and prepares its data. The result is the event mode
// that SetUpEntryEvents takes later; 0 stands for a failed lock as well.
int32_t PlugInsMixer::AcquireEntry(HostProcessData& host, SlotTransitionState& state, MixerEntry& entry)
{
    const uint32_t slot = entry.slot;
    const bool won = entry.standby ? TryLockStandbyProcessor(slot, entry) : TryLockCurrentProcessor(state, slot, entry);
    if (won)
        return PrepareSlotProcessData(host, state, entry);
    // There is no outgoing engine to fade, so the fade is put straight at its end: fast kind, gain
    // 0. While some slot is unsettled this is left for a later block.
    if (entry.standby && AllSlotsSettled(state) && slot < 3)
    {
        state.fadeKind[slot] = 1;
        state.gain[slot] = 0.0f;
    }
    return 0;
}

// Fills the engine's block record: buffers, transport, host data and event mode. An entry must be
// an element of mEntries, as its position decides where it renders.
int32_t PlugInsMixer::PrepareSlotProcessData(HostProcessData& host, SlotTransitionState& state, MixerEntry& entry,
                                             bool changesDelivered)
{
    if (!entry.active || entry.handler == nullptr)
        return 3;
    auto& d = entry.data->mData;
    const auto& info = entry.handler->GetInfo();
    d.mOutputs = entry.outputs.data();
    d.mOutputNumber = 2;
    d.mInputs = entry.inputs.data();
    d.mInputNumber = info.mInputNumber;
    // Fields that came with a later interface level are filled only for engines that report that
    // level.
    if (info.mInterfaceLevel >= 4)
    {
        d.mSidechainInputs = entry.sidechains.data();
        d.mSidechainNumber = info.mSidechainNumber;
    }
    if (info.mInterfaceLevel >= 5)
        entry.data->SetSlotMidiOutputCount(info.mMidiOutputBusNumber);
    d.mSampleNumber = mNumSamples;

    Vellmar::Processor::Transport transport;
    transport.mSampleRate = mSampleRate;
    transport.mTempo = 120.0f;
    if (const Steinberg::Vst::ProcessContext* context = host.processContext)
    {
        using Steinberg::Vst::ProcessContext;
        transport.mSampleRate = static_cast<float>(context->sampleRate);
        const bool tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
        transport.mTempo = tempoValid ? static_cast<float>(context->tempo) : 120.0f;
        transport.mPlaying = (context->state & ProcessContext::kPlaying) != 0;
        const bool musicValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
        // The host's musical position is used when stopped, or when it and the tempo are valid.
        // Otherwise quarter notes are worked out from samples: 96000 samples at 48000 Hz and 120
        // BPM give 4.
        transport.mSongPosition = (!transport.mPlaying || (tempoValid && musicValid))
                                      ? static_cast<float>(context->projectTimeMusic)
                                      : (1.0f / 60.0f) / transport.mSampleRate *
                                            (static_cast<float>(context->projectTimeSamples) * transport.mTempo);
    }
    transport.mOffline = host.processMode == Steinberg::Vst::kOffline ? 1 : 0;
    if (info.mInterfaceLevel >= 3)
        d.mTransport = transport;
    d.mTransportV1 = {transport.mOffline, transport.mSampleRate, transport.mTempo, transport.mPlaying};

    const uint32_t s = entry.slot;
    const bool settledAll = AllSlotsSettled(state);
    // An engine in slot state 1 whose transition still waits for some slot to settle stays in
    // plain mode 0.
    const bool held = state.slotState[s] == 1 && !settledAll;
    int32_t mode = 0;
    // Only outgoing engines get a mode other than 0. In transition mode 1 it is 1 before any fade
    // of slot 0 or this slot and 2 during one, or 0 while unsettled. In transition mode 2 it is 1
    // for slot state 1 and 3 otherwise.
    if (entry.standby && state.mode != 0 && !held)
    {
        if (state.mode == 1)
            mode = settledAll ? ((state.fadeKind[0] == 0 && state.fadeKind[s] == 0) ? 1 : 2) : 0;
        else if (state.mode == 2)
            mode = state.slotState[s] == 1 ? 1 : 3;
    }
    // In slot state 2 the outgoing engine gets audio but none of the host's events; those now go
    // to the current engine. SetUpEntryEvents adds the note-offs it still needs for slot 0.
    if (entry.standby && state.slotState[s] == 2)
    {
        entry.data->ClearEvents();
        mProcessDataManager.SetUpAudio(host, *entry.data, *entry.handler);
        entry.data->ResetMidiOutputs();
        entry.data->ClearEvents();
    }
    else
        mProcessDataManager.SetUpVellmarProcessData(host, *entry.data, s, *entry.handler,
                                                    !entry.standby && !changesDelivered);
    d.mSampleNumber = mNumSamples;

    const uint32_t index = static_cast<uint32_t>(&entry - mEntries.data());
    // Part entries render into their own buffers for slot 0 to read. The outgoing engine of slot 0
    // needs its own just while the current one plays too, as both would otherwise write the host's
    // bus; alone, it writes there directly.
    if (index == 1 || index == 2 || (index == 3 && state.slotState[0] == 2))
    {
        float* buffer = mEntryBuffers[index - 1].data();
        entry.outputs = {buffer, buffer + kMaxBlockFrames};
        d.mOutputs = entry.outputs.data();
        d.mOutputNumber = 2;
    }
    else if (host.numOutputs > 0 && host.outputs != nullptr && host.outputs[0].numChannels >= 2)
    {
        entry.outputs = {host.outputs[0].channelBuffers32[0], host.outputs[0].channelBuffers32[1]};
        d.mOutputs = entry.outputs.data();
    }
    // With several slots, slot 0 is the mixer of the others, so its inputs are the part buffers
    // instead of the host's.
    if (s == 0 && mPlugInsManager.GetSlotCount() > 1)
        RouteMainSlotInputs(state, entry);
    return mode;
}

// The first input pair belongs to slot 1, the second to slot 2. Since two part entries must cover
// the old and new engine of a switching slot, the pairs depend on the placement in MixSlots, and
// both must change together. A pair whose slot is not rendered reads silence.
void PlugInsMixer::RouteMainSlotInputs(SlotTransitionState& state, MixerEntry& entry)
{
    float* b1l = mEntryBuffers[0].data();
    float* b1r = b1l + kMaxBlockFrames;
    float* b2l = mEntryBuffers[1].data();
    float* b2r = b2l + kMaxBlockFrames;
    float* s = mSilence.data();
    const bool standby = &entry == &mEntries[3];
    const auto& st = state.slotState;
    // Without a crossfade, entry 1 holds slot 1 and entry 2 holds slot 2, so the buffers map
    // straight through. When a part slot alone crossfades, its pair reads the buffer into which
    // SumTransitionBuffers adds both engines.
    std::array<float*, 4> routed{b1l, b1r, b2l, b2r};
    const bool anyCrossfade = st[0] == 2 || st[1] == 2 || st[2] == 2;
    if (state.mode == 0 || !anyCrossfade)
        routed = {b1l, b1r, b2l, b2r};
    else if (st[0] == 2 && st[1] == 2)
        routed = standby ? std::array<float*, 4>{b1l, b1r, s, s} : std::array<float*, 4>{b2l, b2r, s, s};
    else if (st[0] == 2 && st[2] == 2)
        routed = standby ? std::array<float*, 4>{s, s, b2l, b2r} : std::array<float*, 4>{s, s, b1l, b1r};
    else if (st[0] == 2 && st[1] == 1)
        routed = standby ? std::array<float*, 4>{b1l, b1r, s, s} : std::array<float*, 4>{s, s, b2l, b2r};
    else if (st[0] == 2)
        routed = standby ? std::array<float*, 4>{s, s, b2l, b2r} : std::array<float*, 4>{b1l, b1r, s, s};
    else if (st[1] == 2)
        routed = {b1l, b1r, s, s};
    else if (st[2] == 2)
        routed = {s, s, b2l, b2r};
    entry.inputs = routed;
    entry.data->mData.mInputs = entry.inputs.data();
    // One stereo pair per part slot: three slots give 4 channels, two give 2.
    entry.data->mData.mInputNumber = 2 * mPlugInsManager.GetSlotCount() - 2;
}

// Gives a prepared entry its events and starts the fade or state change they allow. For the
// outgoing engine of slot 0 it reads entry 0's events, so entry 0 must be set up first.
void PlugInsMixer::SetUpEntryEvents(HostProcessData& host, SlotTransitionState& state, MixerEntry& entry, int32_t mode)
{
    if (!entry.active)
        return;
    const uint32_t s = entry.slot;
    // SetUpMidi may change the mode; the value from before is kept, because a step from 1 to 2 is
    // what sets off the switch below.
    const int32_t m0 = mode;
    bool eligible = true;
    if (entry.standby && state.slotState[s] == 2)
    {
        if (s == 0)
            for (const MidiPacket& event : mEntries[0].data->MidiEvents())
            {
                const uint8_t status = event.mBytes[0] & 0xF0;
                // A note-on with velocity 0 is a note-off in MIDI. The mask drops the channel, so
                // 0x93 is taken as 0x90. Passing note-offs on lets notes begun on the old engine
                // end there.
                if (status == 0x80 || (status == 0x90 && event.mBytes[2] == 0))
                {
                    entry.data->PushMidiEvent(event);
                    const uint8_t note = event.mBytes[1] & 0x7F;
                    // The test keeps the count equal to the number of set bits: a second note-off
                    // for the same key does not lower it again.
                    if (state.heldNotes.test(note))
                    {
                        state.heldNotes.reset(note);
                        --state.heldNoteCount;
                    }
                }
            }
    }
    else
    {
        mProcessDataManager.SetUpMidi(host, *entry.data, s, *entry.handler, mode);
        eligible = s == 0 || state.slotState[s] != 0;
    }
    if (m0 == 1 && mode == 2)
    {
        if (state.mode == 1 && eligible)
        {
            // If slot 0 itself is switching, its fade covers the whole mix; otherwise the part
            // slot fades.
            StartFastFade(state, state.slotState[0] == 0 ? s : 0);
            state.switchRequest = 0;
        }
        else if (state.mode == 2)
            state.advance = true;
    }
    else if (state.mode == 2 && (m0 == 3 || m0 == 4))
    {
        const bool notesHeld = (entry.standby && state.slotState[s] == 2)
                                   ? state.heldNoteCount > 0
                                   : mProcessDataManager.mHeldNoteCount[s] > 0;
        // The old engine fades only after its last held note has ended. A part slot also waits
        // while slot 0 is crossfading.
        if (!notesHeld && (s == 0 || state.slotState[0] != 2))
        {
            state.switchRequest = 0;
            // A fade already running keeps its gain and kind.
            if (state.fadeKind[s] == 0)
            {
                state.gain[s] = 1.0f;
                state.fadeKind[s] = 2;
            }
        }
    }
}

// Runs the engine on the calling thread, audio or worker, and times it. Slot 1 is timed as
// statistic 2, and as 5 for its outgoing engine. The result is in whole microseconds.
uint64_t PlugInsMixer::RunEntry(MixerEntry& entry)
{
    const size_t statistic = entry.slot + (entry.standby ? 4 : 1);
    mStatistics->Start(statistic);
    entry.handler->Process(*entry.data);
    const int64_t elapsed = mStatistics->Stop(statistic);
    const uint32_t samples = entry.handler->GetSamplesInLastCall();
    // Uses the engine's own sample count, which may be zero, hence the guard.
    entry.nanosecondsPerSample = samples != 0 ? static_cast<uint64_t>(elapsed) / samples : 0;
    return static_cast<uint64_t>(elapsed) / 1000;
}

// Hands the engine's results back and fades its output in place, so it must run after RunEntry and
// before the buffer is summed or copied.
void PlugInsMixer::FinishEntry(HostProcessData& host, SlotTransitionState& state, MixerEntry& entry)
{
    mProcessDataManager.TearDownVellmarProcessData(*entry.data, host, entry.slot, *entry.handler, !entry.standby);
    // During a transition only the outgoing engine is faded; the current one plays at full level.
    if (state.mode != 0 && !entry.standby)
        return;
    const uint32_t s = entry.slot;
    if (s >= 3 || state.fadeKind[s] == 0)
        return;
    const float step = state.fadeKind[s] == 1 ? state.fastStep : state.slowStep;
    const float g = state.gain[s];
    auto& d = entry.data->mData;
    for (uint32_t c = 0; c < 2 && c < d.mOutputNumber; ++c)
    {
        float* channel = d.mOutputs[c];
        if (channel == nullptr)
            continue;
        // A finished fade clears the channel outright. The gain is just read here, so both
        // channels start from the same value.
        if (g > 0.0f)
            ApplyGainRamp(channel, mNumSamples, g, step);
        else
            std::memset(channel, 0, mNumSamples * sizeof(float));
    }
}

// Applies a falling gain held within 0 and 1, four samples at a time. On a channel that begins at
// a 16-byte boundary, gain 1 and step 0.01 give 1.00, 0.99, 0.98, 0.97, then 0.96 and so on.
void PlugInsMixer::ApplyGainRamp(float* channel, uint32_t n, float gain, float step)
{
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float g[4] = {clamp01(gain), clamp01(gain - step), clamp01(gain - 2 * step), clamp01(gain - 3 * step)};
    auto advance = [&] {
        for (float& v : g)
            v = clamp01(v - 4 * step);
    };
    uint32_t k = 0;
    // The number of samples up to the next 16-byte boundary, at most n: an address ending in 4
    // leaves 12 bytes, so 3 samples.
    const uint32_t lead =
        std::min<uint32_t>(n, static_cast<uint32_t>((16 - (reinterpret_cast<uintptr_t>(channel) & 15)) & 15) / 4);
    if (lead > 0)
    {
        for (; k < lead; ++k)
            channel[k] *= g[k];
        advance();
    }
    for (; k + 4 <= n; k += 4)
    {
#if defined(__SSE__)
        _mm_storeu_ps(channel + k, _mm_mul_ps(_mm_loadu_ps(channel + k), _mm_loadu_ps(g)));
#else
        for (int i = 0; i < 4; ++i)
            channel[k + i] *= g[i];
#endif
        advance();
    }
    // The one to three samples left over take the first gains of the next group.
    for (uint32_t i = 0; k < n; ++k, ++i)
        channel[k] *= g[i];
}

// When a part slot crossfades, its two engines sit in the two part buffers and are added into the
// one slot 0 reads. While slot 0 crossfades as well nothing is added, because each of its two
// engines reads its own buffer.
void PlugInsMixer::SumTransitionBuffers(SlotTransitionState& state, uint32_t numSamples)
{
    if (state.slotState[0] == 2)
        return;
    float* b1 = mEntryBuffers[0].data();
    float* b2 = mEntryBuffers[1].data();
    auto add = [numSamples](float* into, const float* from) {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < numSamples; ++i)
                into[c * kMaxBlockFrames + i] += from[c * kMaxBlockFrames + i];
    };
    if (state.slotState[1] == 2)
        add(b1, b2);
    else if (state.slotState[2] == 2)
        add(b2, b1);
}

// Gives back the locks the entries took in this block but leaves their active flags for the
// statistics in Process.
void PlugInsMixer::ReleaseSlotLocks()
{
    for (uint32_t index : {1u, 2u, 3u, 0u})
    {
        // A late worker's entry keeps its lock word until RetireLateWorkerBlock.
        if (index == 2 && mWorkerLate)
            continue;
        mEntries[index].lock.unlock();
    }
}

// Renders in dependency order: the part slots first, then their sum, then slot 0, which reads
// them. Slot locks taken on the way are held until the end, and each return gives them back.
bool PlugInsMixer::MixSlots(HostProcessData& host, SlotTransitionState& state, uint32_t numSamples)
{
    const uint32_t n = mPlugInsManager.GetSlotCount();
    if (n == 0)
        return false;
    if (n > 1)
        for (uint32_t e = 0; e < 2; ++e)
        {
            // Cleared up front, so that a part slot which is busy, empty or left to a late worker
            // is heard as silence and not as its last block.
            std::fill_n(mEntryBuffers[e].begin(), numSamples, 0.0f);
            std::fill_n(mEntryBuffers[e].begin() + kMaxBlockFrames, numSamples, 0.0f);
        }

    MixerEntry& e0 = mEntries[0];
    MixerEntry& e3 = mEntries[3];
    bool slot0Flushed = false;
    // In state 1 the outgoing engine still plays, so the current one is not rendered but still
    // gets the host's changes.
    if (state.slotState[0] == 1)
    {
        e0.active = false;
        FlushIdleSlot(host, state, 0);
    }
    else if (e0.active)
        state.settled[0] = 1;
    else
        slot0Flushed = FlushIdleSlot(host, state, 0);
    for (uint32_t i = 1; i < n; ++i)
    {
        // Assumed settled first; the flush lowers this for a slot that loads while the transition
        // waits for it. This precedes the preparation below, which asks AllSlotsSettled.
        state.settled[i] = 1;
        if (state.slotState[i] == 1)
            FlushIdleSlot(host, state, i);
    }

    if (state.slotState[0] != 1)
    {
        e0.slot = 0;
        e0.standby = false;
        if (TryLockCurrentProcessor(state, 0, e0))
            SetUpEntryEvents(host, state, e0, PrepareSlotProcessData(host, state, e0, slot0Flushed));
    }
    if (state.slotState[0] == 0)
        e3.active = false;
    else
    {
        e3.slot = 0;
        e3.standby = true;
        // Follows entry 0, whose events SetUpEntryEvents copies from for the outgoing engine.
        if (TryLockStandbyProcessor(0, e3))
            SetUpEntryEvents(host, state, e3, PrepareSlotProcessData(host, state, e3));
        else
        {
            // With no outgoing engine to wait for, the switch of slot 0 goes straight to its fast
            // fade.
            state.switchRequest = 0;
            StartFastFade(state, 0);
        }
    }
    // Without an engine in slot 0 nothing reaches the host, so the part slots are not run either.
    // A late worker's entry keeps its flag until it is retired.
    if (state.slotState[0] == 0 && !e0.active)
    {
        mEntries[1].active = e3.active = false;
        if (!mWorkerLate)
            mEntries[2].active = false;
        ReleaseSlotLocks();
        return false;
    }
    if (!e0.active && !e3.active)
    {
        ReleaseSlotLocks();
        return false;
    }

    MixerEntry& e1 = mEntries[1];
    MixerEntry& e2 = mEntries[2];
    std::array<int32_t, 3> modes{};
    // Entry 2 still with a late worker sits this block out; the audio thread
    // writes none of it until the worker is done.
    const bool e2Busy = mWorkerLate && !RetireLateWorkerBlock(host, state);
    if (n > 1 && mPartEntriesReady.load(std::memory_order_acquire))
    {
        std::array<MixerEntry*, 2> order{&e1, &e2};
        auto place = [&](MixerEntry& entry, uint32_t slot, bool standby) {
            if (&entry == &e2 && e2Busy)
                return;
            entry.slot = slot;
            entry.standby = standby;
        };
        // A crossfading part slot takes both part entries, and the other part slot sits the block
        // out. The current engine is acquired first, so its settled byte is up to date when the
        // outgoing engine's mode is worked out.
        if (state.slotState[1] == 2)
        {
            place(e1, 1, true), place(e2, 1, false);
            order = {&e2, &e1};
        }
        else if (state.slotState[2] == 2)
            place(e1, 2, false), place(e2, 2, true);
        else
        {
            // Any state but 0 means the slot still plays its outgoing engine.
            place(e1, 1, state.slotState[1] != 0);
            place(e2, 2, state.slotState[2] != 0);
        }
        for (MixerEntry* entry : order)
            if (entry != &e2 || !e2Busy)
                modes[entry->slot] = AcquireEntry(host, state, *entry);
    }
    else
        e1.active = e2.active = false;

    const bool useWorker = mWorkerRunning && state.useWorker && !e2Busy && e1.active && e2.active;
    for (MixerEntry* entry : {&e1, &e2})
    {
        if (!entry->active || (entry == &e2 && e2Busy))
            continue;
        SetUpEntryEvents(host, state, *entry, modes[entry->slot]);
        if (entry == &e2 && useWorker)
        {
            auto& d = e2.data->mData;
            // The worker writes a buffer of its own, copied after it has finished. A late one thus
            // cannot write into the part buffer that the audio thread goes on clearing and
            // reading.
            e2.outputs = {mWorkerBuffer.data(), mWorkerBuffer.data() + kMaxBlockFrames};
            d.mOutputs = e2.outputs.data();
            WakeWorker(2);
            uint64_t waited = 0;
            const WorkerOutcome outcome = WaitForWorker(waited);
            if (outcome == WorkerOutcome::kLate)
            {
                // From here the entry is the worker's: no fade, no copy and no unlock until it is
                // retired.
                mWorkerLate = true;
                continue;
            }
            // The worker never began, so the audio thread renders into the same worker buffer and
            // the steps below stay the same.
            if (outcome == WorkerOutcome::kTakenBack)
                RunEntry(e2);
            FinishEntry(host, state, e2);
            for (uint32_t c = 0; c < 2; ++c)
                std::copy_n(mWorkerBuffer.data() + c * kMaxBlockFrames, numSamples,
                            mEntryBuffers[1].data() + c * kMaxBlockFrames);
            mWorkerLoad = std::max(mWorkerLoad, e2.load);
        }
        else
        {
            RunEntry(*entry);
            FinishEntry(host, state, *entry);
        }
    }
    SumTransitionBuffers(state, numSamples);
    if (e0.active)
    {
        RunEntry(e0);
        FinishEntry(host, state, e0);
    }
    if (e3.active)
    {
        RunEntry(e3);
        FinishEntry(host, state, e3);
        // The outgoing engine rendered apart and is already faded; it is added after entry 0 has
        // written the host's bus, which would otherwise overwrite it.
        if (state.slotState[0] == 2 && host.numOutputs > 0 && host.outputs[0].numChannels >= 2)
            for (uint32_t c = 0; c < 2; ++c)
            {
                float* out = host.outputs[0].channelBuffers32[c];
                const float* from = mEntryBuffers[2].data() + c * kMaxBlockFrames;
                for (uint32_t i = 0; i < numSamples; ++i)
                    out[i] += from[i];
            }
    }
    // Done while the slot locks are still held. A failed read-back leaves the request standing for
    // a later block.
    for (MixerEntry* entry : {&e0, &e1, &e2})
        if (!(entry == &e2 && mWorkerLate) && entry->active && !entry->standby && entry->slot < 3 &&
            mReadBackRequests[entry->slot] != 0 && mPlugInsManager.ReadBackSlotParameters(entry->slot))
            mReadBackRequests[entry->slot] = 0;
    // Applied after all entries have run, so that the whole block sees one set of slot states.
    if (state.advance)
    {
        for (auto& slotState : state.slotState)
            if (slotState == 1)
                slotState = 2;
        state.advance = false;
    }
    // A flushed change asked for a switch: once every slot is settled, the
    // switching slot (slot 0 first) fades out quickly.
    if (state.switchRequest == 1 && AllSlotsSettled(state))
    {
        if (state.slotState[0] != 0)
        {
            state.switchRequest = 0;
            StartFastFade(state, 0);
        }
        else
            for (uint32_t i = 1; i < std::min<uint32_t>(n, 3); ++i)
                if (state.slotState[i] != 0)
                {
                    state.switchRequest = 0;
                    StartFastFade(state, i);
                }
    }
    // Entry 0 keeps its slot lock flag into the next block's settled check; the words go back now.
    const bool e0Active = e0.active;
    ReleaseSlotLocks();
    e0.active = e0Active;
    return true;
}

}  // namespace Vellmar::WrapperLib
