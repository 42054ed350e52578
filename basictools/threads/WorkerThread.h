#pragma once

#include "basictools/timing/ThreadName.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace Vellmar {

// Base of a worker object that owns one thread sleeping until it is woken.
// Worker derives from WorkerThread<Worker> and provides Execute(), which runs
// on the thread once per wake-up, without the worker mutex held.
//
// The thread body: name the thread; lock the worker mutex; loop: when the
// stop flag is set, end; wait until the wake flag is set, clear it, unlock,
// Execute(), lock again. A wake that arrives while Execute() runs is seen at
// the next turn; Stop() while the thread sleeps wakes it for one last
// Execute().
//
// A worker calls Stop() in its own destructor, before its members go; the
// base destructor stops a thread that still runs.
template <typename Worker>
class WorkerThread
{
public:
    virtual ~WorkerThread() { Stop(); }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Any thread. Sets the wake flag under the worker mutex and notifies the
    // thread once; does not allocate.
    void Wake()
    {
        std::lock_guard<std::mutex> lock(mutex);
        wakeFlag.store(true, std::memory_order_relaxed);
        condition.notify_one();
    }

    // When a thread runs: sets the stop flag, sets the wake flag and notifies
    // under the worker mutex, joins the thread and forgets it. Nothing when no
    // thread runs. From the worker thread itself the join throws
    // std::system_error (resource_deadlock_would_occur).
    void Stop()
    {
        if (!thread.joinable())
            return;
        stopFlag.store(true, std::memory_order_relaxed);
        Wake();
        // Tested here rather than left to the system's join, which sanitizers
        // do not survive.
        if (thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                    "worker thread stopped from itself");
        thread.join();
        thread = std::thread();
    }

    bool IsRunning() const { return thread.joinable(); }
    bool IsStopping() const { return stopFlag.load(std::memory_order_relaxed); }

protected:
    WorkerThread() = default;

    // Starts the thread under the given name (cut to what the system keeps).
    // Allocates; throws std::system_error when the thread cannot be created.
    // Nothing when a thread already runs.
    void Start(std::string threadName)
    {
        if (thread.joinable())
            return;
        stopFlag.store(false, std::memory_order_relaxed);
        wakeFlag.store(false, std::memory_order_relaxed);
        thread = std::thread([this, name = std::move(threadName)] { Run(name); });
    }

private:
    void Run(const std::string& name)
    {
        SetThreadName(name);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (stopFlag.load(std::memory_order_relaxed))
                return;
            condition.wait(lock, [this] { return wakeFlag.load(std::memory_order_relaxed); });
            wakeFlag.store(false, std::memory_order_relaxed);
            lock.unlock();
            static_cast<Worker&>(*this).Execute();
            lock.lock();
        }
    }

    std::thread thread;               // owner's thread starts, stops and joins it
    std::atomic<bool> stopFlag{false}; // set by Stop(), read by the worker thread
    std::mutex mutex;                  // worker mutex: guards the wake-up
    std::condition_variable condition;
    std::atomic<bool> wakeFlag{false}; // work is waiting; set under the mutex
};

} // namespace Vellmar
