#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// The fade of an auto-fading slider: fades the component (and its children)
// in on a change, keeps it for an idle time after the last change, then fades
// it out, hiding it when asked. Times are steady-clock nanoseconds, compared
// in whole milliseconds; the durations are copied at creation. The
// operations that take now are the timer's steps with the time given, so
// that the fade can be followed without waiting. Message thread.
class AutoFadeTimer : public juce::Timer
{
public:
    static constexpr int kFrameIntervalMs = 17;

    AutoFadeTimer(SmartComponent& component, int64_t fadeInMs, int64_t idleMs, int64_t fadeOutMs,
                  bool hideWhenTransparent);
    ~AutoFadeTimer() override;

    // Starts fading in from transparent.
    void StartFadeIn(int64_t nowNs);
    // A change while the fade runs: a fade out turns into a fade in from the
    // current alpha; a stopped timer starts a fade in.
    void Resume(int64_t nowNs);
    // A change of the value: refreshes the idle wait, resumes a fade out.
    void OnChange(int64_t nowNs);
    // n != 0 holds the component visible (fading it in); 0 releases it.
    void ForceFadeIn(int n, int64_t nowNs);
    // One step of the running fade.
    void Tick(int64_t nowNs);

    bool IsFadingIn() const { return fadingIn; }
    bool IsFadingOut() const { return fadingOut; }
    bool IsForced() const { return forced; }

    static int64_t NowNs();

    // juce::Timer
    void timerCallback() override { Tick(NowNs()); }

private:
    void ApplyAlpha(float alpha);
    static int64_t ElapsedMs(int64_t fromNs, int64_t toNs) { return (toNs - fromNs) / 1000000; }

    int64_t fadeOutStartNs = 0;
    int64_t lastChangeNs = 0;
    int64_t fadeInStartNs = 0;
    int64_t fadeInMs;
    int64_t idleMs;
    int64_t fadeOutMs;
    bool fadingIn = false;
    bool fadingOut = false;
    bool forced = false;
    bool hideWhenTransparent;
    SmartComponent& component; // the owning slider; not owned
};

} // namespace Vellmar::DuveZezorizIdo
