#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "wrapperlib/src/VST3/MessageLoopTimer.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/ThreadName.h"

#include "pluginterfaces/gui/iplugview.h"

#include <juce_events/juce_events.h>
// JUCE's own hooks for plug-ins whose host drives the events (file
// descriptors and their callbacks); part of the stock module, not of its
// public header.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace juce {
// Dispatches the next events of JUCE's Linux event loop (juce_linux_Messaging.cpp):
// waits for one when told not to return without.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace Steinberg::Linux {
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
} // namespace Steinberg::Linux

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

// Longest run of pending events one host timer tick dispatches.
constexpr int kMaximumEventsPerHostTick = 256;

void PostWakeUp()
{
    juce::MessageManager::callAsync([] {});
}

void MakeCallerTheMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager != nullptr && !manager->isThisTheMessageThread())
        manager->setCurrentThreadAsMessageThread();
}

// The host run loop's callbacks: JUCE's file descriptors and the dispatch
// timer. One object for the process; the host holds it between its register
// and unregister calls.
class HostRunLoopHandler : public Linux::IEventHandler, public Linux::ITimerHandler
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
            *obj = static_cast<Linux::IEventHandler*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid))
            *obj = static_cast<Linux::ITimerHandler*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    // Static storage: the count is kept for the host's sake only.
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    // Host's run-loop thread.
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

private:
    std::atomic<uint32> references{1};
};

// Re-registers JUCE's file descriptors when JUCE adds or removes one (the
// X11 connection opens with the first window) while a host run loop drives.
class DescriptorListener : public juce::LinuxEventLoopInternal::Listener
{
public:
    void fdCallbacksChanged() override;
};

struct LoopState
{
    // Held across a whole start or stop: serialises first and last instances.
    std::mutex lifecycle;

    std::mutex mutex; // guards what follows, up to the run-loop members
    std::condition_variable changed;
    bool ownMode = false;
    int instances = 0;
    std::thread thread;
    std::thread::id threadId;
    bool threadAlive = false;   // from the start until the thread's shut-down finished
    bool threadStarted = false; // the thread's message manager exists
    bool stopRequested = false;
    bool parked = false;           // the thread holds still for a host run loop
    bool ownsManager = false;      // the thread created the message manager: it deletes it
    std::multiset<Linux::IRunLoop*> runLoops; // one entry per attached view
    std::atomic<bool> hostDriven{false};

    // The run loop JUCE's descriptors are registered with (host's UI thread).
    std::mutex attachment;
    Linux::IRunLoop* attachedLoop = nullptr;

    HostRunLoopHandler handler;
    DescriptorListener descriptors;
};

LoopState& State()
{
    static LoopState state;
    return state;
}

void HostRunLoopHandler::onFDIsSet(Linux::FileDescriptor fd)
{
    if (!State().hostDriven.load())
        return;
    MakeCallerTheMessageThread();
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

void HostRunLoopHandler::onTimer()
{
    if (!State().hostDriven.load())
        return;
    MakeCallerTheMessageThread();
    for (int count = 0; count < kMaximumEventsPerHostTick && juce::dispatchNextMessageOnSystemQueue(true); ++count)
    {
    }
}

// Registers JUCE's descriptors and the timer with the first attached run loop,
// after withdrawing them from the loop they were registered with when that
// loop is another one or refresh is set.
void RegisterWithFirstRunLoop(bool refresh)
{
    LoopState& state = State();
    Linux::IRunLoop* wanted = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.runLoops.empty())
            wanted = *state.runLoops.begin();
    }
    std::lock_guard<std::mutex> lock(state.attachment);
    if (state.attachedLoop != nullptr && (state.attachedLoop != wanted || refresh))
    {
        state.attachedLoop->unregisterEventHandler(&state.handler);
        state.attachedLoop->unregisterTimer(&state.handler);
        state.attachedLoop = nullptr;
    }
    if (wanted == nullptr || state.attachedLoop != nullptr)
        return;
    for (int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (wanted->registerEventHandler(&state.handler, fd) != kResultOk)
            CLog::Log("gui", 4, "The host's run loop refused the event descriptor ", fd);
    if (wanted->registerTimer(&state.handler, ModuleMessageLoop::kHostTimerPeriodMs) != kResultOk)
        CLog::Log("gui", 4, "The host's run loop refused the message timer");
    state.attachedLoop = wanted;
}

void DescriptorListener::fdCallbacksChanged()
{
    if (State().hostDriven.load())
        RegisterWithFirstRunLoop(true);
}

// The module's message thread: JUCE's loop until asked to stop, holding still
// while a host run loop drives; then JUCE's shut-down on the same thread.
void RunMessageThread()
{
    SetThreadName("Kestrolyn msgs");
    LoopState& state = State();
    juce::MessageManager* manager = juce::MessageManager::getInstance();
    manager->setCurrentThreadAsMessageThread();
    MessageLoopTimer::WatchWithMessageLoop();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.threadStarted = true;
    }
    state.changed.notify_all();
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            if (state.hostDriven.load() && !state.stopRequested)
            {
                state.parked = true;
                state.changed.notify_all();
                state.changed.wait(lock, [&] { return !state.hostDriven.load() || state.stopRequested; });
                // Back before the view's detach returns.
                MakeCallerTheMessageThread();
                state.parked = false;
                state.changed.notify_all();
            }
            if (state.stopRequested)
                break;
        }
        MakeCallerTheMessageThread();
        try
        {
            juce::dispatchNextMessageOnSystemQueue(false);
        }
        catch (...)
        {
            CLog::Log("message", 4, "A message of the module's message thread threw");
        }
    }
    // What the last instance leaves: queued work of gone instances, JUCE's
    // shut-down objects, and the manager when this thread made it.
    MakeCallerTheMessageThread();
    for (int count = 0; count < kMaximumEventsPerHostTick && juce::dispatchNextMessageOnSystemQueue(true); ++count)
    {
    }
    bool ownsManager = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        ownsManager = state.ownsManager;
    }
    juce::DeletedAtShutdown::deleteAll();
    if (ownsManager)
        juce::MessageManager::deleteInstance();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.threadAlive = false;
    }
    state.changed.notify_all();
}

void StartOwnThread()
{
    LoopState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    // A thread that ended itself (the last instance went on it) finishes first.
    state.changed.wait(lock, [&] { return !state.threadAlive; });
    if (state.thread.joinable())
        state.thread.join();
    state.ownsManager = juce::MessageManager::getInstanceWithoutCreating() == nullptr;
    state.stopRequested = false;
    state.threadStarted = false;
    state.threadAlive = true;
    state.thread = std::thread(RunMessageThread);
    state.threadId = state.thread.get_id();
    state.changed.wait(lock, [&] { return state.threadStarted; });
}

void StopOwnThread()
{
    LoopState& state = State();
    // Views should be gone with their instances; a view left attached loses its run loop.
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.runLoops.empty())
            CLog::Log("gui", 4, "The last instance ends while a view is attached to the host's run loop");
        state.runLoops.clear();
    }
    RegisterWithFirstRunLoop(false);
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(state.descriptors);
    bool onThread = false;
    {
        // Posted under the lock: the thread sees the request only after the
        // post is done, and deletes the message manager only after seeing it.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.hostDriven.store(false);
        state.stopRequested = true;
        onThread = std::this_thread::get_id() == state.threadId;
        PostWakeUp();
    }
    state.changed.notify_all();
    if (onThread)
    {
        // Ends after the running message; the next start waits for it.
        state.thread.detach();
        return;
    }
    state.thread.join();
    // Without a manager of its own the thread leaves the manager to the
    // program's thread that ends the last instance.
    if (!state.ownsManager)
        MakeCallerTheMessageThread();
}

} // namespace

void ModuleMessageLoop::SetOwnThread(bool own)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().instances == 0)
        State().ownMode = own;
}

bool ModuleMessageLoop::UsesOwnThread()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().ownMode;
}

void ModuleMessageLoop::AddInstance()
{
    LoopState& state = State();
    std::lock_guard<std::mutex> lifecycle(state.lifecycle);
    bool first = false;
    bool ownMode = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        first = state.instances++ == 0;
        ownMode = state.ownMode;
    }
    if (!first)
        return;
    if (ownMode)
        StartOwnThread();
    else
    {
        juce::MessageManager::getInstance();
        MessageLoopTimer::WatchWithMessageLoop();
    }
}

void ModuleMessageLoop::RemoveInstance()
{
    LoopState& state = State();
    std::lock_guard<std::mutex> lifecycle(state.lifecycle);
    bool last = false;
    bool ownMode = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        last = --state.instances == 0;
        ownMode = state.ownMode;
    }
    if (!last)
        return;
    if (ownMode)
    {
        StopOwnThread();
        return;
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

int ModuleMessageLoop::InstanceCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().instances;
}

bool ModuleMessageLoop::IsMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool ModuleMessageLoop::IsOwnThreadRunning()
{
    LoopState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.ownMode && state.threadAlive && !state.stopRequested && !state.hostDriven.load();
}

bool ModuleMessageLoop::IsHostDriven()
{
    return State().hostDriven.load();
}

bool ModuleMessageLoop::RunAndWait(const std::function<void()>& task, std::chrono::milliseconds bound)
{
    // Without the module's own mode the program's thread that made the manager
    // pumps it, maybe not now: the caller's thread does the work.
    if (IsMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr || !UsesOwnThread())
    {
        task();
        return true;
    }
    struct Handshake
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool finished = false;
        bool cancelled = false;
    };
    auto handshake = std::make_shared<Handshake>();
    // The task is the caller's: it runs only while the caller waits for it.
    const bool posted = juce::MessageManager::callAsync([handshake, &task] {
        {
            std::lock_guard<std::mutex> lock(handshake->mutex);
            if (handshake->cancelled)
                return;
            handshake->started = true;
        }
        try
        {
            task();
        }
        catch (...)
        {
            CLog::Log("message", 4, "A task run on the message thread threw");
        }
        {
            std::lock_guard<std::mutex> lock(handshake->mutex);
            handshake->finished = true;
        }
        handshake->changed.notify_all();
    });
    if (!posted)
        return false;
    std::unique_lock<std::mutex> lock(handshake->mutex);
    if (!handshake->changed.wait_for(lock, bound, [&] { return handshake->started; }))
    {
        handshake->cancelled = true;
        return false;
    }
    handshake->changed.wait(lock, [&] { return handshake->finished; });
    return true;
}

void ModuleMessageLoop::RunHostCall(const char* name, const std::function<void()>& call,
                                    std::chrono::milliseconds bound)
{
    if (RunAndWait(call, bound))
        return;
    CLog::Log("message", 4, name, ": the message thread did not take the call, the host's thread runs it");
    call();
}

void ModuleMessageLoop::AttachHostRunLoop(Linux::IRunLoop* runLoop)
{
    LoopState& state = State();
    if (runLoop == nullptr)
        return;
    bool first = false;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (!state.ownMode || !state.threadAlive || state.stopRequested)
            return;
        if (std::this_thread::get_id() == state.threadId)
        {
            CLog::Log("gui", 4, "A view attached with a host run loop on the module's own message thread: ignored");
            return;
        }
        state.runLoops.insert(runLoop);
        first = state.runLoops.size() == 1;
        if (first)
            state.hostDriven.store(true);
    }
    if (first)
    {
        // The module's thread finishes its running message and holds still.
        PostWakeUp();
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.changed.notify_all();
            state.changed.wait(lock, [&] { return state.parked || !state.threadAlive; });
        }
        MakeCallerTheMessageThread();
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(state.descriptors);
    }
    RegisterWithFirstRunLoop(false);
}

void ModuleMessageLoop::DetachHostRunLoop(Linux::IRunLoop* runLoop)
{
    LoopState& state = State();
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = state.runLoops.find(runLoop);
        if (found == state.runLoops.end())
            return;
        state.runLoops.erase(found);
        last = state.runLoops.empty();
    }
    RegisterWithFirstRunLoop(false);
    if (!last)
        return;
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(state.descriptors);
    std::unique_lock<std::mutex> lock(state.mutex);
    state.hostDriven.store(false);
    state.changed.notify_all();
    state.changed.wait(lock, [&] { return !state.parked || !state.threadAlive; });
}

} // namespace Vellmar::WrapperLib
