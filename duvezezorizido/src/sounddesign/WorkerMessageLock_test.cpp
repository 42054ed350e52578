#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using namespace std::chrono_literals;

// A lock whose request can never be posted, as when the message loop stops.
struct RefusingLock : WorkerMessageLock
{
    using WorkerMessageLock::WorkerMessageLock;
    bool TryEnter() override
    {
        tries.fetch_add(1);
        return false;
    }
    std::atomic<int> tries{0};
};

// Acquire on a thread of its own; the test thread is the message thread.
struct Acquiring
{
    explicit Acquiring(WorkerMessageLock& lock)
        : thread([this, &lock] {
              const auto start = std::chrono::steady_clock::now();
              locked = lock.Acquire().Locked();
              waited = std::chrono::steady_clock::now() - start;
          })
    {
    }
    ~Acquiring()
    {
        if (thread.joinable())
            thread.join();
    }
    std::atomic<bool> locked{true};
    std::chrono::steady_clock::duration waited{};
    std::thread thread;
};

TEST(WorkerMessageLock, ARefusedRequestThreadedIsRetriedAfterAPause)
{
    juce::MessageManager::getInstance();
    RefusingLock lock(1ms);
    Acquiring acquiring(lock);
    while (lock.tries.load() < 5)
        std::this_thread::yield();
    lock.Close();
    acquiring.thread.join();
    EXPECT_FALSE(acquiring.locked);
    // Every refused try is followed by a whole pause.
    EXPECT_LE(lock.tries.load(), acquiring.waited / 1ms + 1);
}

TEST(WorkerMessageLock, CloseThreadedEndsThePauseAndRefusesLaterRequests)
{
    juce::MessageManager::getInstance();
    RefusingLock lock(24h);
    {
        Acquiring acquiring(lock);
        while (lock.tries.load() < 1)
            std::this_thread::yield();
        lock.Close();
        acquiring.thread.join();
        EXPECT_FALSE(acquiring.locked);
    }
    Acquiring later(lock);
    later.thread.join();
    EXPECT_FALSE(later.locked);
    EXPECT_EQ(lock.tries.load(), 1);
}

// A nested Acquire on the thread that holds the lock takes nothing, and its
// end leaves the outer one held.
TEST(WorkerMessageLock, ANestedAcquireThreadedKeepsTheOuterLock)
{
    auto* messages = juce::MessageManager::getInstance();
    WorkerMessageLock lock;
    std::atomic<bool> done = false;
    bool nestedLocked = false;
    bool heldAfterNested = false;
    std::thread worker([&] {
        {
            const WorkerMessageLock::Scoped outer = lock.Acquire();
            {
                const WorkerMessageLock::Scoped nested = lock.Acquire();
                nestedLocked = nested.Locked();
            }
            heldAfterNested = outer.Locked() && messages->currentThreadHasLockedMessageManager();
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done.load() && std::chrono::steady_clock::now() < deadline)
        messages->runDispatchLoopUntil(10);
    lock.Close(); // a wait that never ended gives up
    worker.join();
    EXPECT_TRUE(nestedLocked);
    EXPECT_TRUE(heldAfterNested);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
