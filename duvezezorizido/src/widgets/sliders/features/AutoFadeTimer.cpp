/*
 * Drives a component's alpha through fade in, idle wait and fade out, one step for each timer
 * tick. The two fading flags pick the phase: with neither set and the timer running, the component
 * is opaque and waiting. The phases share one timer, run at the frame interval while fading and at
 * the idle time while waiting. A stopped timer means the next change begins a new fade in.
 */
#include "duvezezorizido/src/widgets/sliders/features/AutoFadeTimer.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace Vellmar::DuveZezorizIdo {

AutoFadeTimer::AutoFadeTimer(SmartComponent& component, int64_t fadeInMs, int64_t idleMs, int64_t fadeOutMs,
                             bool hideWhenTransparent)
    : fadeInMs(fadeInMs), idleMs(idleMs), fadeOutMs(fadeOutMs), hideWhenTransparent(hideWhenTransparent),
      component(component)
{
}

AutoFadeTimer::~AutoFadeTimer()
{
    stopTimer();
}

int64_t AutoFadeTimer::NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void AutoFadeTimer::StartFadeIn(int64_t nowNs)
{
    fadeInStartNs = nowNs;
    fadingIn = true;
    startTimer(kFrameIntervalMs);
    if (hideWhenTransparent)
        component.setVisible(true);
}

void AutoFadeTimer::Resume(int64_t nowNs)
{
    if (!isTimerRunning()) {
        StartFadeIn(nowNs);
        return;
    }
    // During a fade in or the idle wait there is nothing to turn round, so repeated calls don't
    // restart the fade.
    if (!fadingOut)
        return;
    fadingIn = true;
    fadingOut = false;
    // The fade in continues from the current alpha (32-bit float arithmetic).
    const float elapsedOutNs = static_cast<float>(nowNs - fadeOutStartNs);
    // With a 200 ms fade out cut off after 50 ms, 0.75 remains; for a 100 ms fade in the start
    // then moves 75 ms back, so the next tick carries on from 0.75.
    const float remaining =
        fadeOutMs > 0 ? 1.0f - (0.000001f / static_cast<float>(fadeOutMs)) * elapsedOutNs : 0.0f;
    fadeInStartNs = nowNs - static_cast<int64_t>(remaining * static_cast<float>(fadeInMs) * 1000000.0f);
}

void AutoFadeTimer::OnChange(int64_t nowNs)
{
    if (!isTimerRunning()) {
        StartFadeIn(nowNs);
        return;
    }
    lastChangeNs = nowNs;
    if (fadingOut)
        Resume(nowNs);
}

void AutoFadeTimer::ForceFadeIn(int n, int64_t nowNs)
{
    if (n == 0) {
        // Releasing starts no fade by itself; the next idle tick decides from the last change.
        forced = false;
        return;
    }
    lastChangeNs = nowNs;
    forced = true;
    if (isTimerRunning())
        Resume(nowNs);
    else
        StartFadeIn(nowNs);
}

void AutoFadeTimer::Tick(int64_t nowNs)
{
    if (fadingIn) {
        const int64_t elapsed = ElapsedMs(fadeInStartNs, nowNs);
        // A zero fade time is complete at once (no division by it).
        if (fadeInMs > 0 && elapsed <= fadeInMs) {
            ApplyAlpha(static_cast<float>(elapsed) / static_cast<float>(fadeInMs));
            return;
        }
        fadingIn = false;
        ApplyAlpha(1.0f);
        // An idle time beyond the timer's int period ticks at the longest one;
        // a zero idle time ticks at once (a zero period would stop the timer
        // and leave the slider shown for good).
        startTimer(static_cast<int>(std::clamp<int64_t>(idleMs, 1, std::numeric_limits<int>::max())));
        return;
    }
    if (fadingOut) {
        const int64_t elapsed = ElapsedMs(fadeOutStartNs, nowNs);
        if (fadeOutMs > 0 && elapsed <= fadeOutMs) {
            ApplyAlpha(1.0f - static_cast<float>(elapsed) / static_cast<float>(fadeOutMs));
            return;
        }
        fadingOut = false;
        ApplyAlpha(0.0f);
        if (hideWhenTransparent)
            component.setVisible(false);
        stopTimer();
        return;
    }
    // Checked once per idle period: with 100 ms, a change 50 ms after a tick is skipped at the
    // next one and fades out at the one after, 150 ms after the change.
    if (nowNs - lastChangeNs > idleMs * 1000000 && !forced) {
        fadingOut = true;
        fadeOutStartNs = nowNs;
        startTimer(kFrameIntervalMs);
    }
}

void AutoFadeTimer::ApplyAlpha(float alpha)
{
    component.SetAlphaRecursively(alpha, true);
}

} // namespace Vellmar::DuveZezorizIdo
