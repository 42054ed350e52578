#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <chrono>
#include <functional>

namespace Steinberg::Linux {
class IRunLoop;
} // namespace Steinberg::Linux

namespace Vellmar::WrapperLib {

// JUCE's message loop of the plug-in module, one per process.
//
// In the module's own mode (the bundle turns it on before any instance
// exists) the first instance starts a thread of the module that runs JUCE's
// messages and timers, whatever thread the host creates instances on, and the
// last instance stops it and deletes JUCE's shut-down objects and the message
// manager there; the next first instance starts it again. While at least one
// editor view is attached with the host's run loop, the thread holds still and
// JUCE's file descriptors (its message queue, the X11 connection) and a
// dispatch timer are registered with that run loop, so that events and timers
// run on the host's thread; when the last such view detaches, the module's
// thread takes over again.
//
// Without the module's own mode (libraries linked into a program that runs
// JUCE itself) the first instance creates the message manager on its own
// thread, which stays the message thread, and the last deletes it.
//
// All operations may be called from any thread unless stated otherwise.
class ModuleMessageLoop
{
public:
    // While no instance exists: whether the module runs its own message thread.
    static void SetOwnThread(bool own);
    static bool UsesOwnThread();

    // ---- Instances ----
    // The first starts the loop (and returns once JUCE's message manager
    // exists); the last ends it. The last instance must not end on the
    // message thread itself.
    static void AddInstance();
    static void RemoveInstance();
    static int InstanceCount();

    // ---- Queries ----
    // Whether the caller is JUCE's message thread now (false while no loop runs).
    static bool IsMessageThread();
    // Whether the module's own thread is the message thread now.
    static bool IsOwnThreadRunning();
    // Whether a host run loop drives the messages now.
    static bool IsHostDriven();

    // Runs the task on the message thread and returns once it has run: at once
    // when the caller is the message thread or no loop runs; otherwise posted
    // and waited for, at most for the bound. False when it was posted but had
    // not started within the bound (then it never runs). The caller must hold
    // no lock that the message thread's work takes.
    static bool RunAndWait(const std::function<void()>& task, std::chrono::milliseconds bound);
    // A host call whose work the message thread's timers and messages share:
    // RunAndWait, and when the message thread did not take it within the
    // bound, logged and run on the calling thread.
    static void RunHostCall(const char* name, const std::function<void()>& call,
                            std::chrono::milliseconds bound = kHostCallWait);
    static constexpr std::chrono::milliseconds kHostCallWait{10000};

    // ---- Editor views (host's UI thread, the run loop's thread) ----
    // A view attached with the host's run loop: the first makes the calling
    // thread the message thread and registers JUCE's file descriptors and a
    // dispatch timer with the first run loop attached. Each attach is matched
    // by one detach with the same run loop; the last detach hands the messages
    // back to the module's own thread. No effect without the module's own mode.
    static void AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
    static void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);

    // The period of the dispatch timer registered with a host run loop: a
    // back-stop only, since JUCE's messages and X events wake the loop through
    // their descriptors.
    static constexpr Steinberg::uint64 kHostTimerPeriodMs = 50;
};

} // namespace Vellmar::WrapperLib
