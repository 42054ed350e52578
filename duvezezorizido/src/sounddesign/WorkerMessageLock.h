#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The message manager's lock as the sound-designer worker takes it around the
// browser's database and lists. The controller closes it before it waits for
// the worker on the message thread: a wait for the lock then ends, and every
// later one is refused, so that the closing never waits for a thread that
// waits for the message thread.
//
// Threads: Acquire on the worker (one task at a time) or on the message
// thread; Close on the message thread.
class WorkerMessageLock
{
public:
    // Holds the lock while it lives when Locked().
    class Scoped
    {
    public:
        Scoped(Scoped&& other) noexcept : held(other.held), locked(other.locked) { other.held = nullptr; }
        Scoped& operator=(Scoped&&) = delete;
        Scoped(const Scoped&) = delete;
        ~Scoped()
        {
            if (held != nullptr)
                held->exit();
        }
        bool Locked() const { return locked; }

    private:
        friend class WorkerMessageLock;
        Scoped(const juce::MessageManager::Lock* lock, bool isLocked) : held(lock), locked(isLocked) {}
        const juce::MessageManager::Lock* held = nullptr; // exited at the end when set
        bool locked = false;
    };

    // Pause between two tries when the lock request could not be posted
    // (the message loop is stopping or not running).
    static constexpr std::chrono::milliseconds kRetryInterval{10};

    explicit WorkerMessageLock(std::chrono::milliseconds retryInterval = kRetryInterval) : retryInterval(retryInterval) {}
    virtual ~WorkerMessageLock() = default;
    WorkerMessageLock(const WorkerMessageLock&) = delete;
    WorkerMessageLock& operator=(const WorkerMessageLock&) = delete;

    // Waits for the lock unless closed. On the message thread, on a thread
    // that holds it already, or without a message manager, there is nothing
    // to take and the answer is locked.
    // Not locked once closed: the caller leaves the browser alone.
    [[nodiscard]] Scoped Acquire();
    // Ends a pending Acquire and refuses the later ones.
    void Close();
    bool IsClosed() const { return closed.load(std::memory_order_acquire); }

protected:
    // One try: the message manager's tryEnter, which waits until the message
    // thread holds still, but returns false at once when it cannot post its
    // request, and after an abort.
    virtual bool TryEnter() { return lock.tryEnter(); }

private:
    juce::MessageManager::Lock lock;
    std::atomic<bool> closed{false};
    const std::chrono::milliseconds retryInterval;
    std::mutex retryMutex;                  // with retryWake: the pause between tries
    std::condition_variable retryWake;      // notified by Close
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
