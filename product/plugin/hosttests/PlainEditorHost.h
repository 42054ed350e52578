// A host's editor side on the SDK's interfaces alone: a plug frame whose run
// loop the test's thread runs, and a plain X11 top-level window as the parent.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <poll.h>
#include <vector>

#include <X11/Xlib.h>

namespace KestrolynHostTests {

using namespace Steinberg;

// The host's plug frame and run loop, both run on the test's thread.
class PlainFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
            *obj = static_cast<Linux::IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        ++resizes;
        return view != nullptr && newSize != nullptr ? view->onSize(newSize) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.emplace_back(handler, fd);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [&](const auto& entry) { return entry.first == handler; }),
                       handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers[handler] = Timer{std::chrono::milliseconds(ms), std::chrono::steady_clock::now()};
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        timers.erase(handler);
        return kResultOk;
    }

    // Runs ready descriptors and due timers for the given time, sleeping in
    // between until a descriptor is ready or the next timer is due, as a
    // host's loop does: its own wakings are not the plug-in's.
    void Run(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            std::vector<pollfd> fds;
            for (const auto& [handler, fd] : handlers)
                fds.push_back(pollfd{fd, POLLIN, 0});
            auto wake = end;
            for (const auto& [handler, timer] : timers)
                wake = std::min(wake, timer.last + timer.interval);
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - std::chrono::steady_clock::now());
            poll(fds.data(), fds.size(), static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
            const auto ready = handlers;
            for (size_t index = 0; index < fds.size() && index < ready.size(); ++index)
                if ((fds[index].revents & POLLIN) != 0)
                    ready[index].first->onFDIsSet(ready[index].second);
            const auto now = std::chrono::steady_clock::now();
            std::vector<Linux::ITimerHandler*> due;
            for (auto& [handler, timer] : timers)
                if (now - timer.last >= timer.interval) {
                    timer.last = now;
                    due.push_back(handler);
                }
            for (Linux::ITimerHandler* handler : due)
                if (timers.count(handler) != 0) {
                    ++timerCalls;
                    handler->onTimer();
                }
        }
    }

    struct Timer
    {
        std::chrono::milliseconds interval{0};
        std::chrono::steady_clock::time_point last;
    };
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::map<Linux::ITimerHandler*, Timer> timers;
    int timerCalls = 0;
    int resizes = 0;
};

// A plain X11 top-level window as the host's editor window.
class HostWindow
{
public:
    HostWindow()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 700, 0, 0, 0);
        XMapWindow(display, window);
        XFlush(display);
    }
    ~HostWindow()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // The windows inside the host window.
    unsigned int ChildCount() const
    {
        Window rootReturn = 0;
        Window parentReturn = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XSync(display, False);
        XQueryTree(display, window, &rootReturn, &parentReturn, &children, &count);
        if (children != nullptr)
            XFree(children);
        return count;
    }

    Display* display = nullptr;
    Window window = 0;
};

} // namespace KestrolynHostTests
