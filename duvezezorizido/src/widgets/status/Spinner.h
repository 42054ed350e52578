#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A busy indicator ("spinner"): turns the content of its text drawable about
// its centre, one turn per period, in 20 ms ticks while spinning is on and the
// widget is showing. Slot "SetSpinning" (int, non-zero: on). Message thread.
class Spinner : public SmartComponent, private juce::Timer
{
public:
    static constexpr int kTickMilliseconds = 20;

    // Throws CException "<name>: spinner period must be above 0" for a period
    // of 0 or below (or not a number): the step divides by it.
    Spinner(const std::string& name, double periodSeconds);
    ~Spinner() override;

    // "period" (required, seconds, an expression over the GUI constants) and
    // "spinning" (default true), node then style. Throws CException.
    static std::unique_ptr<Spinner> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    // Off stops the ticks and shows the content upright; on starts them when
    // the widget is visible.
    void SetSpinning(bool on);
    bool IsSpinning() const { return spinning; }
    bool IsTurning() const { return isTimerRunning(); }
    double GetPeriodSeconds() const { return periodSeconds; }
    // Radians added per tick: 40 pi / (period x 1000).
    float GetStep() const { return step; }
    // One tick: the text drawable's rotation advances by the step, modulo 2 pi.
    void Turn();

    void visibilityChanged() override;

private:
    void timerCallback() override;

    double periodSeconds;
    float step;
    bool spinning = true;
};

} // namespace Vellmar::DuveZezorizIdo
