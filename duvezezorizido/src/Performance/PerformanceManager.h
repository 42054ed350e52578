#pragma once

#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include "basictools/system/ZeroedPages.h"

#include <juce_core/juce_core.h>

#include <boost/circular_buffer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Performance {

class PerformanceManagerImpl;

// The process-wide "PerformanceManagers" thread: it drains the queues of each
// registered manager and computes their statistics in batches. After a cycle
// it waits up to kIdleWait (the queues hold far more than that of records),
// or kBusyWait after a cycle that found a queue more than half full; a
// reader's request wakes it at once. The producers only write their rings: no
// notification, lock or system call. It runs while at least one manager
// exists.
class PerformanceManagersThread : private juce::Thread
{
public:
    static constexpr std::chrono::milliseconds kIdleWait{50};
    static constexpr std::chrono::milliseconds kBusyWait{1};

    static PerformanceManagersThread& GetInstance();

    // True from the worker's start to its end, waits included.
    bool IsRunning() const { return running.load(std::memory_order_acquire); }
    // While the caller holds the registry the worker skips its cycles, so a
    // test can fill and drain queues by hand. Creating or destroying a
    // manager meanwhile would deadlock.
    std::unique_lock<std::mutex> HoldRegistry() { return std::unique_lock<std::mutex>(registryMutex); }
    // Wakes the worker and returns once a cycle that began after the call has
    // ended (at once when the worker is not running). A cycle skipped because
    // the registry is held counts. The caller holds no manager lock.
    void RequestCycle();
    // Cycles ended since the process started (tests).
    uint64_t CycleCount() const;

private:
    friend class PerformanceManagerImpl;
    PerformanceManagersThread();
    ~PerformanceManagersThread() override;
    void Register(PerformanceManagerImpl* manager);
    // Returns once the thread stopped when this was the last manager.
    void Unregister(PerformanceManagerImpl* manager);
    // Asks the worker to end and waits for it, without time limit.
    void Stop();
    // Answers every request: the worker will not.
    void EndServing();
    void run() override;
    // One pass over the registered managers, unless the registry is busy.
    // True when a queue held more than half its capacity.
    bool RunCycle();

    std::atomic<bool> running{false};
    std::mutex registryMutex;
    std::vector<PerformanceManagerImpl*> managers; // under registryMutex

    // The worker's wait and the readers' requests.
    mutable std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    bool serving = false;      // under wakeMutex: from the worker's start until it ends
    bool stopAsked = false;    // under wakeMutex
    uint64_t requested = 0;    // under wakeMutex: requests made so far
    uint64_t served = 0;       // under wakeMutex: requests answered by an ended cycle
    uint64_t cycles = 0;       // under wakeMutex
};

// Created by the controller core, one per plug-in instance.
class PerformanceManagerImpl : public IPerformanceManager
{
public:
    static constexpr size_t kQueueCapacity = 4096;
    static constexpr size_t kInitialHistoryCapacity = 100;
    static constexpr size_t kRecordingReserve = size_t{1} << 20;
    // The audio history's storage, allocated with the manager so that the
    // worker never reallocates when the block size changes its capacity:
    // about one second of blocks down to blocks of 6 samples at 48 kHz.
    static constexpr size_t kMaxAudioHistoryCapacity = 8192;

    // Registers with the worker thread, starting it for the first manager.
    PerformanceManagerImpl();
    ~PerformanceManagerImpl() override;
    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    void SetStatisticsEnabled(bool enabled) override;
    bool IsCollecting() const override;
    bool PushAudioProcessingStatistics(const AudioProcessingStatistics& statistics) override;
    PerformanceAggregate GetAudioProcessingAggregate() const override;
    size_t GetAudioProcessingHistoryCapacity() const override;
    size_t GetAudioProcessingHistory(AudioProcessingStatistics* out, size_t max) const override;
    bool IsThreadRunning() const override;
    bool PushRenderStatistics(const RenderStatistics& statistics) override;
    PerformanceAggregate GetRenderAggregate() const override;
    size_t GetRenderHistory(RenderStatistics* out) const override;
    void SetNamedDataPoint(const char* name, const char* unit, float value) override;
    bool GetNamedDataPoint(const char* name, char unit[2], float& value) const override;
    void ClearNamedDataPoints() override;
    // How many times the point was set (saturating at 65535); 0 when absent.
    uint16_t GetNamedDataPointUseCount(const char* name) const;
    bool GetMemoryUsage(MemoryUsage& usage) const override;
    void StartRecording(const char* name) override;
    void StopRecording() override;
    bool DumpStatistics(const char* path, const DumpOptions& options) override;
    void DrainQueues() override;
    void ComputeStatistics() override;
    // The worker, before DrainQueues: a queue holds more than half its capacity.
    bool IsQueueFillingUp() const;

    struct NamedDataPoint
    {
        char unit[2] = {};
        uint16_t useCount = 0; // saturates at 65535
        float value = 0.0f;
    };

private:
    // Single producer (audio or render thread), single consumer (the worker).
    // The places are zeroed pages: written at construction when the producer
    // is the audio thread (it never faults a page in), else resident only once
    // the producer wrote them (the render queue of an instance never shown).
    template <typename Record>
    class Queue
    {
    public:
        explicit Queue(bool faultIn);
        bool Push(const Record& record);
        // Consumer side; any thread for an estimate.
        size_t Available() const;
        const Record& At(size_t offset) const;
        void Advance(size_t count);

    private:
        static constexpr size_t kSlots = kQueueCapacity + 1; // one always empty
        alignas(64) std::atomic<size_t> writeIndex{0};
        alignas(64) std::atomic<size_t> readIndex{0};
        ZeroedPagesPtr<std::array<Record, kSlots>> slots;
    };

    template <typename Record>
    struct Channel
    {
        Channel(size_t storage, bool faultInQueue) : queue(faultInQueue), history(storage) {}
        // Drops the oldest records beyond the capacity.
        void SetHistoryCapacity(size_t records);
        void AppendToHistory(const Record& record);

        Queue<Record> queue;
        boost::circular_buffer<Record> history; // at most historyCapacity records
        size_t historyCapacity = kInitialHistoryCapacity;
        PerformanceAggregate aggregate;
        std::vector<Record> recording;
    };

    // Under the manager lock. Answers the number of records moved.
    template <typename Record>
    size_t Drain(Channel<Record>& channel, bool recording);
    std::string BuildReport(const DumpOptions& options) const;

    mutable std::mutex mutex;
    std::atomic<bool> statisticsEnabled{false};
    const bool collecting = true;
    std::string recordingName; // empty: no recording active
    std::string lastRecordingName;
    // Allocated once with the manager.
    std::unique_ptr<Channel<AudioProcessingStatistics>> audio;
    std::unique_ptr<Channel<RenderStatistics>> render;
    std::atomic<bool> firstPaintPending{true}; // render thread
    std::unordered_map<std::string, NamedDataPoint> namedDataPoints;
};

} // namespace Vellmar::DuveZezorizIdo::Performance
