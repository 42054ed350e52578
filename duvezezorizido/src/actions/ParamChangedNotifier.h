/*
 * Declares a listener that is a view on the parameter model, a named component and a private JUCE
 * timer in one. Model changes come in through UpdateViewFromModel and go out as a signal without
 * arguments. The change handler and the timer callback share only the pending flag.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "param_changed_notifier": turns the changes of its parameters into one
// throttled "oneParamChanged": the first change after a quiet time of at
// least the interval ("timer-interval", 1500 ms) emits, closer ones do not.
// Message thread.
class ParamChangedNotifier : public IViewControlled,
                             public DeclarativeUI::IRegisterSignalSlotListener,
                             public ISmartComponentListener,
                             public Signals,
                             private juce::Timer
{
public:
    // Takes intervalMs as given; the lower limit of 1 ms is applied in Create.
    ParamChangedNotifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds, int intervalMs);
    ~ParamChangedNotifier() override;

    static std::unique_ptr<ParamChangedNotifier> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;
    // Public although the timer base is private, which lets a test end the quiet time without
    // waiting.
    void timerCallback() override;

    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    int GetInterval() const { return mInterval; }
    bool IsPending() const { return mPending; }
    bool IsWaiting() const { return isTimerRunning(); }

private:
    // Set by the first change of a burst and cleared by timerCallback; while it is set, changes
    // emit nothing.
    bool mPending = false;
    int mInterval = 1500;
    DeclarativeUI::Signal<void()> mOneParamChanged;
};

} // namespace Vellmar::DuveZezorizIdo
