#include "wrapperlib/src/VST3/MessageLoopTimer.h"

#include "basictools/log/CLog.h"

#include <juce_events/juce_events.h>
// JUCE's list of the descriptors its event loop watches; part of the stock
// module, not of its public header.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/timerfd.h>
#include <unistd.h>

namespace Vellmar::WrapperLib {

// The process's running timers and the one descriptor that wakes the message
// thread for the earliest of them.
class MessageLoopTimerQueue
{
public:
    static MessageLoopTimerQueue& Get()
    {
        static MessageLoopTimerQueue queue;
        return queue;
    }

    ~MessageLoopTimerQueue()
    {
        if (descriptor < 0)
            return;
        if (juce::MessageManager::existsAndIsCurrentThread() && IsWatched())
            juce::LinuxEventLoop::unregisterFdCallback(descriptor);
        close(descriptor);
    }

    void Start(MessageLoopTimer& timer, int intervalMs)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (timer.intervalMs == 0)
                running.push_back(&timer);
            timer.intervalMs = std::max(1, intervalMs);
            timer.due = Clock::now() + std::chrono::milliseconds(timer.intervalMs);
            ArmLocked();
        }
        if (juce::MessageManager::existsAndIsCurrentThread())
            Watch();
        else
            juce::MessageManager::callAsync([] { MessageLoopTimerQueue::Get().Watch(); });
    }

    void Stop(MessageLoopTimer& timer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (timer.intervalMs == 0)
            return;
        timer.intervalMs = 0;
        std::erase(running, &timer);
        ArmLocked();
    }

    // Stops the timer and waits while its callback runs on another thread: the
    // queue holds no pointer to it once this returns.
    void Remove(MessageLoopTimer& timer)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (timer.intervalMs != 0)
        {
            timer.intervalMs = 0;
            std::erase(running, &timer);
            ArmLocked();
        }
        callbackEnded.wait(lock, [&] { return calling != &timer || callingThread == std::this_thread::get_id(); });
    }

    int Interval(const MessageLoopTimer& timer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return timer.intervalMs;
    }

    // Message thread.
    void Watch()
    {
        if (descriptor < 0 || !juce::MessageManager::existsAndIsCurrentThread() || IsWatched())
            return;
        juce::LinuxEventLoop::registerFdCallback(descriptor, [](int) { MessageLoopTimerQueue::Get().Fire(); });
    }

private:
    using Clock = std::chrono::steady_clock;

    MessageLoopTimerQueue() : descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (descriptor < 0)
            CLog::Log("message", 4, "No timer descriptor for the message thread's timers");
        running.reserve(64);
    }

    // Message thread (JUCE's loop's own thread).
    bool IsWatched() const
    {
        const std::vector<int> watched = juce::LinuxEventLoopInternal::getRegisteredFds();
        return std::find(watched.begin(), watched.end(), descriptor) != watched.end();
    }

    // The descriptor becomes readable when the earliest running timer is due;
    // disarmed while none runs.
    void ArmLocked()
    {
        if (descriptor < 0)
            return;
        itimerspec when{};
        if (!running.empty())
        {
            const auto earliest = std::min_element(running.begin(), running.end(), [](auto* a, auto* b) {
                                      return a->due < b->due;
                                  });
            // CLOCK_MONOTONIC is the steady clock's; a zero value would disarm.
            const auto ns = std::max<std::int64_t>(
                1, std::chrono::duration_cast<std::chrono::nanoseconds>((*earliest)->due.time_since_epoch()).count());
            when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        timerfd_settime(descriptor, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    // Message thread: the callbacks of the due timers, one at a time, each
    // picked anew so that a callback may stop, start or delete any timer.
    void Fire()
    {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto bytes = read(descriptor, &expirations, sizeof expirations);
        std::unique_lock<std::mutex> lock(mutex);
        const Clock::time_point now = Clock::now();
        std::vector<MessageLoopTimer*> fired;
        for (;;)
        {
            const auto next = std::find_if(running.begin(), running.end(), [&](MessageLoopTimer* timer) {
                return timer->due <= now && std::find(fired.begin(), fired.end(), timer) == fired.end();
            });
            if (next == running.end())
                break;
            MessageLoopTimer* timer = *next;
            fired.push_back(timer);
            timer->due = now + std::chrono::milliseconds(timer->intervalMs);
            calling = timer;
            callingThread = std::this_thread::get_id();
            lock.unlock();
            try
            {
                timer->timerCallback();
            }
            catch (...)
            {
                CLog::Log("message", 4, "A timer's callback threw");
            }
            lock.lock();
            calling = nullptr;
            callbackEnded.notify_all();
        }
        ArmLocked();
    }

    const int descriptor;
    std::mutex mutex; // guards what follows and the timers' interval and due time
    std::vector<MessageLoopTimer*> running;
    MessageLoopTimer* calling = nullptr; // whose callback runs now, on callingThread
    std::thread::id callingThread;
    std::condition_variable callbackEnded;
};

MessageLoopTimer::~MessageLoopTimer()
{
    MessageLoopTimerQueue::Get().Remove(*this);
}

void MessageLoopTimer::startTimer(int intervalMs)
{
    MessageLoopTimerQueue::Get().Start(*this, intervalMs);
}

void MessageLoopTimer::stopTimer()
{
    MessageLoopTimerQueue::Get().Stop(*this);
}

bool MessageLoopTimer::isTimerRunning() const
{
    return getTimerInterval() != 0;
}

int MessageLoopTimer::getTimerInterval() const
{
    return MessageLoopTimerQueue::Get().Interval(*this);
}

void MessageLoopTimer::WatchWithMessageLoop()
{
    MessageLoopTimerQueue::Get().Watch();
}

} // namespace Vellmar::WrapperLib
