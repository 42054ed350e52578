#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// What every status bar shows: the progress and the status text of a longer
// operation. The slot "SetProgress" (double) shows a progress in percent.
// Timer 0 hides the bar (Stop). Message thread.
class IStatusBar : public SmartComponent, public juce::MultiTimer
{
public:
    enum TimerId : int
    {
        kHideTimer = 0,
        kPollingTimer = 1,
    };

    explicit IStatusBar(const std::string& name);
    ~IStatusBar() override;

    // Begins or refreshes the display from the source (read, never written,
    // on the message thread).
    virtual void Start(double* source, bool showPercentage, const std::string& statusText) = 0;
    // Stops the hide timer; closes the component with closeOnStop.
    virtual void Stop();
    virtual bool IsRunning() const = 0;

    // Paints the drawable's background only.
    void PaintDrawables(juce::Graphics& g) override;
    // juce::MultiTimer: the hide timer stops the bar.
    void timerCallback(int timerId) override;

    // The kind's own attributes (after the common ones); none here.
    virtual void ReadStatusBarAttributes(const xml_tools::Node* /*node*/, DeclarativeUI::SShared& /*shared*/) {}

    double value = 0.0;
    std::string status;
    bool closeOnStop = false;
};

// A status bar that polls its progress source (timer 1, every
// pollingIntervalMs while shown and running) and writes its own text.
class IPollingStatusBar : public IStatusBar
{
public:
    explicit IPollingStatusBar(const std::string& name);

    void Start(double* source, bool showPercentage, const std::string& statusText) override;
    void Stop() override;
    bool IsRunning() const override { return running; }

    void visibilityChanged() override;
    void timerCallback(int timerId) override;

    // "50%", "Loading: 50%" or the prefix alone out of 0 to 1 (the percent
    // rounded half away from zero).
    static std::string PercentText(double progress, const std::string& statusText, bool concatenate);
    static bool InRange(double progress) { return progress >= 0.0 && progress <= 1.0; }

    double* progressSource = nullptr; // non-owning: value or an outside double
    double lastValue = 0.0;
    bool running = false;
    bool showPercentage = false;
    bool concatenatePercentAndStatus = false;
    int pollingIntervalMs = 100;
};

} // namespace Vellmar::DuveZezorizIdo
