/*
 * Drives WorkerThread through a small queue-draining worker. Schedule() pushes an item and wakes
 * the thread, Execute() moves the whole queue to the drained list, and the tests wait on a
 * condition variable until enough items have arrived. The queue mutex belongs to the test worker
 * and is separate from the base's worker mutex.
 */
#include "basictools/threads/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Drains a queue of numbers on its thread, as a collector does.
class Collector : public Vellmar::WorkerThread<Collector>
{
public:
    // Starting in the constructor body means that all members exist before Execute() can touch
    // them.
    explicit Collector(std::string name) { Start(std::move(name)); }
    // Left to the base destructor, the join would come after the queue and its mutex were
    // destroyed, while Execute() might still use them.
    ~Collector() override { Stop(); }

    void Schedule(int item)
    {
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            queue.push_back(item);
        }
        // The item is queued before the wake, so the Execute() that answers it finds the item.
        // Several wakes may merge into one run, which is harmless because a run drains everything
        // queued.
        Wake();
    }

    // Waits until count items were drained; false after five seconds.
    bool WaitForDrained(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(queueMutex);
        return drainedChanged.wait_for(lock, 5s, [&] { return drained.size() >= count; });
    }

    std::vector<int> Drained()
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        return drained;
    }

    void Execute()
    {
        // Fifteen bytes of name plus the terminating null.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(queueMutex);
        threadName = name;
        workerId = std::this_thread::get_id();
        ++executions;
        // Stop() sets both flags before it throws, and the exception is caught here, so draining
        // goes on and the waiting test is released. The loop then ends at its next turn, but the
        // thread stays joinable for its owner.
        if (stopFromInside) {
            try {
                Stop();
            } catch (const std::system_error& e) {
                insideStopError = e.code();
            }
        }
        drained.insert(drained.end(), queue.begin(), queue.end());
        queue.clear();
        drainedChanged.notify_all();
    }

    std::mutex queueMutex;
    std::condition_variable drainedChanged;
    std::vector<int> queue;   // guarded by queueMutex
    std::vector<int> drained; // guarded by queueMutex
    std::string threadName;   // guarded by queueMutex
    std::thread::id workerId; // guarded by queueMutex
    int executions = 0;       // guarded by queueMutex
    bool stopFromInside = false;
    std::error_code insideStopError; // guarded by queueMutex
};

TEST(ThreadedWorkerThread, WakeRunsExecuteOnTheNamedThread)
{
    Collector collector("CollectorThreadOfLongName");
    EXPECT_TRUE(collector.IsRunning());
    collector.Schedule(1);
    ASSERT_TRUE(collector.WaitForDrained(1));
    {
        std::lock_guard<std::mutex> lock(collector.queueMutex);
        EXPECT_EQ(collector.threadName, "CollectorThread");
        EXPECT_NE(collector.workerId, std::this_thread::get_id());
    }
    collector.Stop();
    EXPECT_FALSE(collector.IsRunning());
    // The stop flag stays set after the join; only Start() clears it.
    EXPECT_TRUE(collector.IsStopping());
    collector.Stop(); // a second stop does nothing
    EXPECT_EQ(collector.Drained(), std::vector<int>{1});
}

TEST(ThreadedWorkerThread, EveryScheduledItemFromSeveralThreadsIsDrained)
{
    Collector collector("Collector");
    constexpr int producers = 4;
    // Both counts are constexpr, so the lambda can use them without capturing them. Producer p
    // schedules p * 250 to p * 250 + 249, which makes the items 0 to 999 without repeats.
    constexpr int perProducer = 250;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&collector, p] {
            for (int i = 0; i < perProducer; ++i)
                collector.Schedule(p * perProducer + i);
        });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(collector.WaitForDrained(producers * perProducer));
    collector.Stop();
    std::vector<int> drained = collector.Drained();
    // Producers interleave freely, so the arrival order is unknown; once sorted, a lost or doubled
    // item shows as a value that differs from its index.
    std::sort(drained.begin(), drained.end());
    ASSERT_EQ(drained.size(), std::size_t(producers * perProducer));
    for (int i = 0; i < producers * perProducer; ++i)
        ASSERT_EQ(drained[i], i);
}

TEST(ThreadedWorkerThread, StopFromTheWorkerThreadIsAnError)
{
    Collector collector("Collector");
    // Not guarded by the mutex, so it must be set before the first Schedule(): the thread sleeps
    // until that wake and cannot read it earlier.
    collector.stopFromInside = true;
    collector.Schedule(7);
    ASSERT_TRUE(collector.WaitForDrained(1));
    {
        std::lock_guard<std::mutex> lock(collector.queueMutex);
        EXPECT_EQ(collector.insideStopError, std::errc::resource_deadlock_would_occur);
    }
    // The owner's stop still ends the thread, which saw the stop flag.
    collector.Stop();
    EXPECT_FALSE(collector.IsRunning());
}

TEST(ThreadedWorkerThread, DestructionStopsASleepingThread)
{
    auto collector = std::make_unique<Collector>("Collector");
    collector->Schedule(3);
    ASSERT_TRUE(collector->WaitForDrained(1));
    collector.reset(); // joins; a hang here would time the test out
    SUCCEED();
}

} // namespace
