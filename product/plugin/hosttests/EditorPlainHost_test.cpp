// The editor opened by a host on the SDK's interfaces alone: an X11 window of
// its own as the parent, and a plug frame that offers the host's run loop,
// whose file descriptors and timers the test's loop runs.
#include "product/plugin/hosttests/PlainHost.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <poll.h>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

// The host's plug frame and run loop, both run on the test's thread.
class PlainFrame : public IPlugFrame, public Linux::IRunLoop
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

    // Runs ready descriptors and due timers for the given time.
    void Run(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            std::vector<pollfd> fds;
            for (const auto& [handler, fd] : handlers)
                fds.push_back(pollfd{fd, POLLIN, 0});
            poll(fds.data(), fds.size(), 5);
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

class PlainHostEditorThreaded : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(module.Error(), "");
        ASSERT_NE(host.display, nullptr) << "no X display";
        instance = PlainInstance::Create(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Initialize());
    }
    void TearDown() override
    {
        if (instance)
            instance->Shut();
    }

    PlainModule module;
    HostWindow host;
    std::unique_ptr<PlainInstance> instance;
    PlainFrame frame;
};

TEST_F(PlainHostEditorThreaded, TheEditorEmbedsInTheHostsWindowAndRunsThroughTheHostsRunLoop)
{
    IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);
    EXPECT_EQ(view->canResize(), kResultFalse);

    // Twice: attached and removed alternate for one view.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.window), kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_FALSE(frame.handlers.empty());
        EXPECT_FALSE(frame.timers.empty());
        const int callsBefore = frame.timerCalls;
        frame.Run(400ms);
        EXPECT_GT(frame.timerCalls, callsBefore);
        EXPECT_EQ(host.ChildCount(), 1u);
        // The size updates that ran keep the editor's size.
        ViewRect now;
        ASSERT_EQ(view->getSize(&now), kResultOk);
        EXPECT_EQ(now.getWidth(), size.getWidth());
        EXPECT_EQ(now.getHeight(), size.getHeight());
        ViewRect constrained(0, 0, 10, 10);
        EXPECT_EQ(view->checkSizeConstraint(&constrained), kResultOk);
        EXPECT_EQ(constrained.getWidth(), size.getWidth());
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(frame.handlers.empty());
        EXPECT_TRUE(frame.timers.empty());
        EXPECT_EQ(host.ChildCount(), 0u);
    }
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    view->release();
    // The instance keeps working once the editor is gone.
    EXPECT_TRUE(instance->Activate(48000.0, 256));
    EXPECT_TRUE(instance->Play(50ms));
}

TEST_F(PlainHostEditorThreaded, AViewReleasedWithoutAttachingAndAnotherAfterItLeaveNothingBehind)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        IPlugView* view = instance->Controller()->createView(Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        view->release();
    }
    EXPECT_EQ(host.ChildCount(), 0u);
}

} // namespace
