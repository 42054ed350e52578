/*
 * Holds the timer and text logic shared by the status bars. Start() records the source and writes
 * the first text, timer ticks then pick up changes in the source, and Stop() ends the run. The
 * hide timer reaches Stop() through the base callback, and that call is virtual, so the derived
 * bar's own Stop() runs.
 */
#include "duvezezorizido/src/widgets/status/IStatusBar.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

IStatusBar::IStatusBar(const std::string& name) : SmartComponent(name)
{
    // Copies the argument into value first, because Start() keeps a pointer and the argument dies
    // with the call.
    RegisterSlot<void(double)>("SetProgress", [this](double progress) {
        value = progress;
        Start(&value, true, {});
    });
}

IStatusBar::~IStatusBar()
{
    stopTimer(kHideTimer);
    stopTimer(kPollingTimer);
}

void IStatusBar::Stop()
{
    // JUCE timers repeat until stopped, so without this the hide timer would call Stop() again and
    // again.
    stopTimer(kHideTimer);
    if (closeOnStop)
        Close();
}

void IStatusBar::PaintDrawables(juce::Graphics& g)
{
    DrawBackground(g);
}

void IStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
        Stop();
}

IPollingStatusBar::IPollingStatusBar(const std::string& name) : IStatusBar(name) {}

std::string IPollingStatusBar::PercentText(double progress, const std::string& statusText, bool concatenate)
{
    const std::string prefix = concatenate && !statusText.empty() ? statusText + ": " : std::string();
    if (!InRange(progress))
        return prefix;
    // 0.125 gives 12.5 and so "13%".
    return prefix + std::to_string(std::lround(progress * 100.0)) + "%";
}

void IPollingStatusBar::Start(double* source, bool percentage, const std::string& statusText)
{
    stopTimer(kHideTimer);
    stopTimer(kPollingTimer);
    progressSource = source;
    running = true;
    lastValue = source ? *source : 0.0;
    showPercentage = percentage;
    const bool inRange = InRange(lastValue);
    SetText(percentage ? PercentText(lastValue, statusText, concatenatePercentAndStatus) : statusText);
    if (isVisible()) {
        // A bar fed from its own value gets changes through a new Start(), so it needs no polling,
        // except out of range, where the ticks drive the animation. A hidden bar starts its timer
        // in visibilityChanged().
        if (!(source == &value && inRange))
            startTimer(kPollingTimer, pollingIntervalMs);
        repaint();
    }
}

void IPollingStatusBar::Stop()
{
    stopTimer(kHideTimer);
    // Cleared before Close(), so a visibility change during closing cannot restart the polling.
    running = false;
    value = 0.0;
    stopTimer(kPollingTimer);
    if (closeOnStop)
        Close();
}

void IPollingStatusBar::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isVisible() && running)
        startTimer(kPollingTimer, pollingIntervalMs);
    else
        stopTimer(kPollingTimer);
}

void IPollingStatusBar::timerCallback(int timerId)
{
    if (timerId != kPollingTimer) {
        IStatusBar::timerCallback(timerId);
        return;
    }
    if (progressSource && *progressSource != lastValue) {
        lastValue = *progressSource;
        if (showPercentage && InRange(lastValue))
            SetText(PercentText(lastValue, status, concatenatePercentAndStatus));
        repaint();
    } else if (!InRange(lastValue)) {
        // Indeterminate progress: the animation moves at the polling rate.
        repaint();
    }
}

} // namespace Vellmar::DuveZezorizIdo
