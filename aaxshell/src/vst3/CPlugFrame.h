#pragma once

// The frame of the hosted editor view: its resizes go to the AAX view
// container, and it is the view's run loop, which the host's editor timer
// (TimerWakeup, the thread the view was attached on) runs.

#include "aaxsdk/AAX.h"

#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class CPlugFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    explicit CPlugFrame(AAX_IViewContainer* container) : mViewContainer(container) {}
    virtual ~CPlugFrame() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }
    // Deletes the frame at zero.
    Steinberg::uint32 PLUGIN_API release() override;
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    // ---- IRunLoop (any thread registers) ----
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // The editor's thread: the handlers of ready descriptors and the due timers, without waiting.
    void RunOnce();

private:
    struct Timer
    {
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point last;
    };

    std::atomic<Steinberg::uint32> mReferences{1};
    AAX_IViewContainer* mViewContainer; // not owned
    std::mutex mMutex;                  // the two tables
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>> mHandlers;
    std::map<Steinberg::Linux::ITimerHandler*, Timer> mTimers;
};
