#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/actions/Easing.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// What an "animation" node declares.
struct AnimationAttributes
{
    int timeMs = 0;
    int stepCount = 0;
    std::string type; // "show", "hide", "on" or "off"
    std::string imgPath;
    std::string imgExt = ".png";
    bool reverse = false;
    bool alphaFading = false;
    bool drawAsImage = false;
    float alphaBegin = -1.0f; // < 0 with alphaEnd < 0: no fading
    float alphaEnd = -1.0f;
    bool trigOnSignal = false;
    bool trigEvenOnFirstTime = false;
    EasingType easing = 0;
    bool loop = false;
    bool realTime = false;
    bool resetStepAtEnd = true;
    bool preloadImages = true;
};

// "animation": plays a short frame animation on one component, stepping it
// through the frames of an image strip and/or fading its alpha over timeMs
// in stepCount frames (stepCount - 1 intervals). Triggered by the
// component's own visibility changes (type "show", "hide") or by a button
// turning on or off ("on", "off"); a "hide" keeps the component visible
// until its end, a "show" makes it visible at once. Message thread.
class Animation : public ISmartComponentListener, public Slots, public Signals, private juce::Timer
{
public:
    // Steady-clock time in nanoseconds.
    using Clock = std::function<int64_t()>;

    // Listens to the component and stores the strip under "img-path"; throws
    // "Can't find image strip <path> for slider <component>" when the image
    // manager cannot resolve it.
    Animation(const std::string& name, SmartComponent* component, const AnimationAttributes& attributes);
    ~Animation() override;

    // Throws CException for missing or too big "time-ms", "nb-step", "type",
    // fewer than 2 steps, a "time-ms" below 1 with "real-time", and bad values.
    static AnimationAttributes ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    // Also refuses an unknown type and "on"/"off" on a component that is no button.
    static std::unique_ptr<Animation> Create(const xml_tools::Node* node, const std::string& name,
                                             SmartComponent* component, DeclarativeUI::SShared& shared);

    // Starts the animation for a visibility request; answers whether the
    // caller's visibility change still has to happen.
    bool Play(bool visible);
    void SetImgPath(const std::string& path);
    // 0 pauses; another speed resumes or re-times the current frame.
    void SetRelativeSpeed(double speed);
    void SetReversed(int value);
    void SetClock(Clock clock) { nowNs = std::move(clock); }
    // One frame.
    void timerCallback() override;

    // ISmartComponentListener
    bool onSmartComponentVisibilityChanged(SmartComponent* component, bool visible) override;
    void OnButtonStateChanged(SmartComponent* component) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // Queries.
    int GetStep() const { return step; }
    bool IsTicking() const { return isTimerRunning(); }
    int GetTimerPeriodMs() const { return getTimerInterval(); }
    bool IsEnabled() const { return enabled; }
    bool IsCancelled() const { return cancelled; }
    const std::string& GetImgPath() const { return imgPath; }
    const std::string& GetImgExt() const { return imgExt; }
    float GetAlphaBegin() const { return alphaBegin; }
    float GetAlphaEnd() const { return alphaEnd; }
    bool GetDrawAsImage() const { return drawAsImage; }

private:
    // timeMs / ((stepCount - 1) * speed), truncated; at least 1 ms.
    int FramePeriodMs(double speed) const;
    int64_t ElapsedMs() const;
    void ShowFrame();
    void SetSnapshotDrawing(bool on);

    DeclarativeUI::Signal<void()> startedSignal;
    DeclarativeUI::Signal<void()> endedSignal;
    DeclarativeUI::Signal<void()> lastStepSignal;
    bool enabled = true;
    SmartComponent* component = nullptr; // not owned; null once deleted
    int timeMs = 0;
    int stepCount = 0;
    EasingType easing = 0;
    bool reverse = false;
    bool drawAsImage = false;
    int64_t startNs = 0;
    std::string type;
    std::string imgPath;
    std::string imgExt;
    float alphaBegin = -1.0f;
    float alphaEnd = -1.0f;
    float relativeSpeed = 1.0f;
    bool speedChanged = false;
    bool firstRequestSeen = false;
    int step = 0; // index of the next frame
    bool requestedVisible = false;
    bool cancelled = false;
    bool resetStepAtEnd = true;
    bool trigOnSignal = false;
    bool pendingVisible = false;
    bool trigEvenOnFirstTime = false;
    bool loop = false;
    bool realTime = false;
    bool preloadImages = true;
    Clock nowNs;
};

} // namespace Vellmar::DuveZezorizIdo
