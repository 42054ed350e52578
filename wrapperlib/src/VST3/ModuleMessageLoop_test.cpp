/*
 * Checks on which thread posted tasks, timers and descriptor callbacks run, first while the module
 * has a message thread of its own and then while a host's run loop is attached. FakeRunLoop takes
 * the host's part: what the module registers there fires only when a test calls Pump on its own
 * thread. Ran and StopsAfterTwoCalls record the thread that served them, and the two pumping
 * helpers turn the loop until that record is complete or a time limit passes. The fixture adds one
 * instance before a test body and removes one afterwards, so a body has to end with one instance
 * in place.
 */
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "wrapperlib/src/VST3/MessageLoopTimer.h"
#include "wrapperlib/src/VST3/OwnMessageThreadTest.h"

#include "pluginterfaces/gui/iplugview.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Steinberg;
using namespace std::chrono_literals;
using Vellmar::WrapperLib::ModuleMessageLoop;

// Limit for the waits that are expected to succeed. A passing run ends them earlier, so the length
// costs time only on failure.
constexpr auto kBound = 10s;

// A host's run loop as a test drives it: it keeps what the plug-in registers
// and, on Pump, calls the handlers of readable descriptors and the timers on
// the calling thread (the host's UI thread).
class FakeRunLoop : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The tests keep the loop on their stack, so the count is a constant: release must not delete,
    // and queryInterface has nothing to count.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // One handler per descriptor: registering the same descriptor again replaces the earlier
        // handler.
        descriptors[fd] = handler;
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A handler may watch several descriptors, and all its entries go at once.
        std::erase_if(descriptors, [&](const auto& entry) { return entry.second == handler; });
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // There is room for one timer, and its interval is ignored: Pump calls it on each turn,
        // however soon that comes.
        timer = handler;
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the registered handler can empty the slot, so a late call for a replaced timer
        // leaves the current one in place.
        if (timer == handler)
            timer = nullptr;
        return kResultOk;
    }

    // One turn of the loop: readable descriptors first, then the timer.
    void Pump()
    {
        std::map<Linux::FileDescriptor, Linux::IEventHandler*> handlers;
        Linux::ITimerHandler* tick = nullptr;
        {
            // The registrations are copied under the lock and called without it. A callback may
            // register or unregister, which would deadlock here if the mutex were still held.
            std::lock_guard<std::mutex> lock(mutex);
            handlers = descriptors;
            tick = timer;
        }
        for (const auto& [fd, handler] : handlers)
        {
            // The zero timeout makes poll a mere check, so a quiet descriptor does not hold up the
            // turn.
            pollfd probe{fd, POLLIN, 0};
            if (poll(&probe, 1, 0) > 0)
                handler->onFDIsSet(fd);
        }
        if (tick != nullptr)
            tick->onTimer();
    }
    bool HasRegistrations()
    {
        // Needs a descriptor and a timer together, while HasAny is content with either. After a
        // detach the tests expect HasAny to be false, which also rules out a leftover of one kind.
        std::lock_guard<std::mutex> lock(mutex);
        return !descriptors.empty() && timer != nullptr;
    }
    bool Watches(Linux::FileDescriptor fd)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return descriptors.count(fd) != 0;
    }
    bool HasAny()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !descriptors.empty() || timer != nullptr;
    }

private:
    std::mutex mutex;
    std::map<Linux::FileDescriptor, Linux::IEventHandler*> descriptors;
    Linux::ITimerHandler* timer = nullptr;
};

// Where and whether a posted task ran.
struct Ran
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread::id thread;

    // The posted lambda keeps a bare pointer to this object, which therefore has to outlive the
    // task.
    void Post()
    {
        // Notified under the lock: the waiter may destroy this once it sees done.
        juce::MessageManager::callAsync([this] {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            // Set after done but under the same lock, so a reader that saw done also gets the
            // thread.
            thread = std::this_thread::get_id();
            changed.notify_all();
        });
    }
    // Blocks without pumping, so it suits tasks that the module's own thread serves. A task meant
    // for the host's loop needs PumpUntilRan.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a task that ran before the wait began as well as spurious wake-ups.
        // The result is false if the bound passes first.
        return changed.wait_for(lock, kBound, [&] { return done; });
    }
    bool Done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
    std::thread::id Thread()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return thread;
    }
};

// Pumps the loop on the calling thread until the task ran.
bool PumpUntilRan(FakeRunLoop& loop, Ran& ran)
{
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!ran.Done() && std::chrono::steady_clock::now() < deadline)
    {
        loop.Pump();
        std::this_thread::sleep_for(1ms);
    }
    // Asked once more, so a task that ran in the last turn counts even if the deadline passed
    // meanwhile.
    return ran.Done();
}

// A timer of either kind that stops itself after its second call.
template <typename Timer>
struct StopsAfterTwoCalls : Timer
{
    std::atomic<int> calls{0};
    std::thread::id thread;
    void timerCallback() override
    {
        // Stored before the count goes up: a thread that reads 2 from the atomic also sees the
        // thread of that call.
        thread = std::this_thread::get_id();
        // The first call gives 1 and lets the timer go on, the second gives 2 and stops it. The
        // base is a template parameter, so stopTimer is found only through this.
        if (++calls == 2)
            this->stopTimer();
    }
};

// Pumps the loop on the calling thread until the timer stopped itself.
template <typename Timer>
bool PumpUntilStopped(FakeRunLoop& loop, StopsAfterTwoCalls<Timer>& timer)
{
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (timer.calls.load() < 2 && std::chrono::steady_clock::now() < deadline)
    {
        loop.Pump();
        std::this_thread::sleep_for(1ms);
    }
    // Compared exactly: a turn that brings the count to 3 makes the result false.
    return timer.calls.load() == 2;
}

class ModuleMessageLoopThreaded : public Vellmar::WrapperLib::OwnMessageThreadTest
{
};

TEST_F(ModuleMessageLoopThreaded, MessagesRunOnTheModulesOwnThreadFromTheFirstInstanceToTheLast)
{
    // Each round stops the thread and starts it again; the last AddInstance leaves the instance
    // that TearDown removes.
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        ASSERT_TRUE(ModuleMessageLoop::IsOwnThreadRunning());
        EXPECT_FALSE(ModuleMessageLoop::IsMessageThread());
        Ran ran;
        std::thread poster([&] { ran.Post(); });
        poster.join();
        ASSERT_TRUE(ran.Wait());
        EXPECT_NE(ran.Thread(), std::this_thread::get_id());
        // The last instance ends the thread, the next first starts it again.
        ModuleMessageLoop::RemoveInstance();
        // Asked with no wait in between: the thread has to count as stopped by the time
        // RemoveInstance returns.
        EXPECT_FALSE(ModuleMessageLoop::IsOwnThreadRunning());
        ModuleMessageLoop::AddInstance();
    }
}

TEST_F(ModuleMessageLoopThreaded, RunAndWaitReturnsAfterTheTaskRanOnTheMessageThread)
{
    // A plain variable is enough, because it is read only after RunAndWait reported that the task
    // ran.
    std::thread::id where;
    ASSERT_TRUE(ModuleMessageLoop::RunAndWait([&] { where = std::this_thread::get_id(); }, kBound));
    EXPECT_NE(where, std::this_thread::get_id());

    // A task the busy message thread does not start within the bound never runs.
    std::atomic<bool> release{false};
    // Holds the message thread until release is set, so the next task cannot start within its 20
    // ms.
    juce::MessageManager::callAsync([&] {
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    });
    std::atomic<bool> late{false};
    EXPECT_FALSE(ModuleMessageLoop::RunAndWait([&] { late.store(true); }, 20ms));
    release.store(true);
    // This empty task is posted after the abandoned one. Once it has run, a late that is still
    // false shows that the abandoned task was dropped and not merely delayed.
    ASSERT_TRUE(ModuleMessageLoop::RunAndWait([] {}, kBound));
    EXPECT_FALSE(late.load());
}

TEST_F(ModuleMessageLoopThreaded, AnAttachedRunLoopTakesTheMessagesUntilItsViewDetaches)
{
    FakeRunLoop loop;
    ModuleMessageLoop::AttachHostRunLoop(&loop);
    EXPECT_TRUE(ModuleMessageLoop::IsHostDriven());
    EXPECT_TRUE(ModuleMessageLoop::IsMessageThread());
    EXPECT_TRUE(loop.HasRegistrations());

    // Posted from elsewhere, run by the host's loop on its thread.
    Ran hosted;
    std::thread poster([&] { hosted.Post(); });
    poster.join();
    ASSERT_TRUE(PumpUntilRan(loop, hosted));
    EXPECT_EQ(hosted.Thread(), std::this_thread::get_id());

    // JUCE's timers too, and the module's, started from another thread, through their descriptor.
    StopsAfterTwoCalls<juce::Timer> timer;
    timer.startTimer(1);
    EXPECT_TRUE(PumpUntilStopped(loop, timer));
    EXPECT_EQ(timer.thread, std::this_thread::get_id());
    StopsAfterTwoCalls<Vellmar::WrapperLib::MessageLoopTimer> moduleTimer;
    // The starting thread has ended before this timer's first pump, so its callbacks cannot depend
    // on that thread.
    std::thread starter([&] { moduleTimer.startTimer(1); });
    starter.join();
    EXPECT_TRUE(PumpUntilStopped(loop, moduleTimer));
    EXPECT_EQ(moduleTimer.thread, std::this_thread::get_id());

    ModuleMessageLoop::DetachHostRunLoop(&loop);
    EXPECT_FALSE(ModuleMessageLoop::IsHostDriven());
    EXPECT_FALSE(loop.HasAny());
    EXPECT_FALSE(ModuleMessageLoop::IsMessageThread());
    Ran own;
    own.Post();
    // Nobody turns the host's loop any more, so only the module's own thread can complete this
    // task.
    ASSERT_TRUE(own.Wait());
    EXPECT_NE(own.Thread(), std::this_thread::get_id());
}

TEST_F(ModuleMessageLoopThreaded, ADescriptorJuceOpensWhileAViewIsAttachedIsWatchedByTheHostsLoop)
{
    FakeRunLoop loop;
    ModuleMessageLoop::AttachHostRunLoop(&loop);
    // As the X11 connection does when the first window opens.
    int ends[2] = {-1, -1};
    // A pipe's read end stays quiet until the test writes to the other end, so the test decides
    // when the callback is due.
    ASSERT_EQ(pipe(ends), 0);
    std::atomic<int> calls{0};
    juce::LinuxEventLoop::registerFdCallback(ends[0], [&](int fd) {
        char byte = 0;
        if (read(fd, &byte, 1) == 1)
            ++calls;
    });
    // Checked without a pump in between: the descriptor has to reach the host's loop within
    // registerFdCallback itself.
    EXPECT_TRUE(loop.Watches(ends[0]));
    const char byte = 1;
    ASSERT_EQ(write(ends[1], &byte, 1), 1);
    loop.Pump();
    EXPECT_EQ(calls.load(), 1);

    juce::LinuxEventLoop::unregisterFdCallback(ends[0]);
    EXPECT_FALSE(loop.Watches(ends[0]));
    // Only the pipe's descriptor goes; the module's own registrations have to stay while the view
    // is attached.
    EXPECT_TRUE(loop.HasRegistrations());
    ModuleMessageLoop::DetachHostRunLoop(&loop);
    // Closed only after the callback is removed and the loop detached, so neither polls a number
    // that is closed or already reused.
    close(ends[0]);
    close(ends[1]);
}

TEST_F(ModuleMessageLoopThreaded, TheLastOfSeveralViewsHandsTheMessagesBack)
{
    FakeRunLoop first;
    FakeRunLoop second;
    ModuleMessageLoop::AttachHostRunLoop(&first);
    ModuleMessageLoop::AttachHostRunLoop(&second);
    ModuleMessageLoop::AttachHostRunLoop(&first);
    // One loop carries the registrations.
    EXPECT_NE(first.HasRegistrations(), second.HasRegistrations());

    // These match the two attachments of first. A view on second remains, so the registrations
    // have to end up there, whichever loop carried them before.
    ModuleMessageLoop::DetachHostRunLoop(&first);
    ModuleMessageLoop::DetachHostRunLoop(&first);
    EXPECT_TRUE(ModuleMessageLoop::IsHostDriven());
    EXPECT_FALSE(first.HasAny());
    EXPECT_TRUE(second.HasRegistrations());
    Ran hosted;
    hosted.Post();
    ASSERT_TRUE(PumpUntilRan(second, hosted));

    ModuleMessageLoop::DetachHostRunLoop(&second);
    EXPECT_FALSE(ModuleMessageLoop::IsHostDriven());
    EXPECT_FALSE(second.HasAny());
    Ran own;
    own.Post();
    ASSERT_TRUE(own.Wait());
    EXPECT_NE(own.Thread(), std::this_thread::get_id());
}

} // namespace
