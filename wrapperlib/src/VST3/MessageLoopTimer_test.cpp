#include "wrapperlib/src/VST3/MessageLoopTimer.h"

#include "wrapperlib/src/VST3/ModuleMessageLoop.h"
#include "wrapperlib/src/VST3/OwnMessageThreadTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Vellmar::WrapperLib::MessageLoopTimer;
using Vellmar::WrapperLib::ModuleMessageLoop;

constexpr auto kTimerWait = 10s;

// Counts its callbacks and tells whether each ran on the message thread.
class CallCountingTimer : public MessageLoopTimer
{
public:
    // Stopped, then the message thread let past a running callback.
    ~CallCountingTimer() override
    {
        stopTimer();
        EXPECT_TRUE(ModuleMessageLoop::RunAndWait([] {}, kTimerWait));
    }

    void timerCallback() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            allOnMessageThread = allOnMessageThread && ModuleMessageLoop::IsMessageThread();
            changed.notify_all();
        }
        if (onCallback)
            onCallback();
    }
    bool WaitForCalls(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kTimerWait, [&] { return calls >= count; });
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    bool AllOnMessageThread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return allOnMessageThread;
    }

    std::function<void()> onCallback; // set before the start

private:
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool allOnMessageThread = true;
};

class MessageLoopTimerThreaded : public Vellmar::WrapperLib::OwnMessageThreadTest
{
};

TEST_F(MessageLoopTimerThreaded, ATimerStartedOnAnyThreadFiresOnTheMessageThreadUntilStopped)
{
    for (int run = 0; run < 2; ++run)
    {
        // The second run's loop is a new one of JUCE's, as after the last instance ended.
        SCOPED_TRACE(run);
        CallCountingTimer timer;
        EXPECT_FALSE(timer.isTimerRunning());
        timer.startTimer(5);
        EXPECT_TRUE(timer.isTimerRunning());
        EXPECT_EQ(timer.getTimerInterval(), 5);
        ASSERT_TRUE(timer.WaitForCalls(3));
        EXPECT_TRUE(timer.AllOnMessageThread());

        timer.stopTimer();
        EXPECT_EQ(timer.getTimerInterval(), 0);
        // A callback already picked may still end.
        const int stoppedAt = timer.Calls();
        std::this_thread::sleep_for(60ms);
        EXPECT_LE(timer.Calls(), stoppedAt + 1);

        timer.startTimer(0);
        EXPECT_EQ(timer.getTimerInterval(), 1);
        ASSERT_TRUE(timer.WaitForCalls(timer.Calls() + 2));
        timer.stopTimer();
        ModuleMessageLoop::RemoveInstance();
        ModuleMessageLoop::AddInstance();
    }
}

TEST_F(MessageLoopTimerThreaded, EachTimerKeepsItsOwnInterval)
{
    CallCountingTimer slow;
    CallCountingTimer fast;
    slow.startTimer(2000);
    fast.startTimer(5);
    ASSERT_TRUE(fast.WaitForCalls(5));
    EXPECT_EQ(slow.Calls(), 0);
    // Restarting puts the first callback an interval after the restart.
    slow.startTimer(10);
    EXPECT_TRUE(slow.WaitForCalls(1));
}

TEST_F(MessageLoopTimerThreaded, ACallbackMayDeleteAnotherTimerOrItself)
{
    // One callback deletes another timer, another deletes itself; neither deleted timer runs again.
    struct SelfDeleting : MessageLoopTimer
    {
        explicit SelfDeleting(std::atomic<int>& calls) : calls(calls) {}
        void timerCallback() override
        {
            ++calls;
            delete this;
        }
        std::atomic<int>& calls;
    };
    std::atomic<int> selfCalls{0};
    (new SelfDeleting(selfCalls))->startTimer(5);
    auto victim = std::make_unique<CallCountingTimer>();
    CallCountingTimer killer;
    killer.onCallback = [&] {
        if (victim)
            victim.reset();
    };
    victim->startTimer(20);
    killer.startTimer(5);
    ASSERT_TRUE(killer.WaitForCalls(3));
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(selfCalls.load(), 1);
    killer.stopTimer();
    // The message thread is free: a posted task still runs.
    EXPECT_TRUE(ModuleMessageLoop::RunAndWait([] {}, kTimerWait));
}

} // namespace
