/*
 * Answers a hosted VST3 editor that asks for a new size or for a run loop. Resizes go straight to
 * the AAX view container, while descriptors and timers are kept in two tables under mMutex until
 * RunOnce serves them. RunOnce has to be called again and again, as nothing here has a thread of
 * its own. It calls the handlers with the mutex free, so they may register and unregister from
 * inside a call.
 */
#include "aaxshell/src/vst3/CPlugFrame.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <poll.h>

using namespace Steinberg;

namespace Steinberg::Linux {
DEF_CLASS_IID(IRunLoop)
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
} // namespace Steinberg::Linux

// FUnknown is answered with the IPlugFrame base: the class has two FUnknown bases, and a plug-in
// that compares identities must get the same pointer each time.
tresult PLUGIN_API CPlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        addRef();
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    // The count is kept in a local because the object may be gone by the return.
    const uint32 left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API CPlugFrame::resizeView(IPlugView*, ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    CLog::Log("gui", 1, "Plugin ask to resize width=", newSize->right - newSize->left, " height=",
              newSize->bottom - newSize->top);
    if (mViewContainer != nullptr)
    {
        AAX_Point size;
        size.vert = static_cast<float>(newSize->bottom - newSize->top);
        size.horz = static_cast<float>(newSize->right - newSize->left);
        mViewContainer->SetViewSize(size);
    }
    return kResultOk;
}

tresult PLUGIN_API CPlugFrame::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(mMutex);
    mHandlers.emplace_back(handler, fd);
    return kResultOk;
}

tresult PLUGIN_API CPlugFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // One handler may be registered with several descriptors; this drops all of them.
    mHandlers.erase(std::remove_if(mHandlers.begin(), mHandlers.end(),
                                   [handler](const auto& entry) { return entry.first == handler; }),
                    mHandlers.end());
    return kResultOk;
}

tresult PLUGIN_API CPlugFrame::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;
    std::lock_guard<std::mutex> lock(mMutex);
    // Registering a handler again replaces its interval and restarts its clock; the first tick is
    // due one full interval from now.
    mTimers[handler] = Timer{std::chrono::milliseconds(milliseconds), std::chrono::steady_clock::now()};
    return kResultOk;
}

tresult PLUGIN_API CPlugFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mTimers.erase(handler);
    return kResultOk;
}

void CPlugFrame::RunOnce()
{
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        handlers = mHandlers;
    }
    // Built in the order of the copied table, so index i means the same entry in both.
    std::vector<pollfd> fds;
    for (const auto& [handler, fd] : handlers)
        fds.push_back(pollfd{fd, POLLIN, 0});
    if (!fds.empty())
        poll(fds.data(), fds.size(), 0);
    for (size_t i = 0; i < fds.size(); ++i)
    {
        if ((fds[i].revents & POLLIN) == 0)
            continue;
        // An earlier handler of this round may have unregistered this one, and perhaps deleted it,
        // so the live table is asked just before the call.
        bool registered = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            registered = std::find(mHandlers.begin(), mHandlers.end(), handlers[i]) != mHandlers.end();
        }
        if (registered)
            handlers[i].first->onFDIsSet(handlers[i].second);
    }
    std::vector<Linux::ITimerHandler*> due;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto now = std::chrono::steady_clock::now();
        for (auto& [handler, timer] : mTimers)
            if (now - timer.last >= timer.interval)
            {
                // Set to now, not to the missed due time: a 20 ms timer reached after 70 ms ticks
                // once, without catching up.
                timer.last = now;
                due.push_back(handler);
            }
    }
    for (Linux::ITimerHandler* handler : due)
    {
        bool registered = false;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            registered = mTimers.count(handler) != 0;
        }
        if (registered)
            handler->onTimer();
    }
}
