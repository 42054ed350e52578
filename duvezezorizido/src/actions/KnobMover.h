#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/actions/FakeComponent.h"
#include "duvezezorizido/src/actions/FakeSlider.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// What a "knob-mover" element declares.
struct KnobMoverAttributes
{
    int32_t timeMs = 0; // one animation
    int32_t nbStep = 0; // timer steps per animation
    std::string type;   // "show" or "hide"
};

// "knob-mover": a show or hide animation over a panel of knobs, played on an
// overlay component (the target) that holds look-alike copies of chosen
// sliders ("knob" children) and widgets ("smartcomponent" children). Show
// sweeps the copied knobs from the centre to the real knobs' positions and
// fades the copied widgets in; hide does the reverse. The real widgets are
// never touched.
//
// Slots: "StartAnimation", "StopAnimation" (void()). Signals:
// "AnimationLastStep" (one step before the end) and "AnimationEnded"
// (void()). The mover listens to the target and the copied widgets. A tick every timeMs / nbStep ms; nbStep - 1 ticks
// move the copies, the next one hides the overlay. Message thread.
class KnobMover : public ISmartComponentListener, public Slots, public Signals, private juce::Timer
{
public:
    KnobMover(const std::string& name, SmartComponent* target, int32_t timeMs, int32_t nbStep, const std::string& type);
    ~KnobMover() override;

    // Throws CException for a missing or invalid attribute or child.
    static std::unique_ptr<KnobMover> Create(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared);
    // The element's own attributes, integers as the C library reads them;
    // refuses an nb-step below 1. A step period below 1 ms is not refused: it
    // runs at 1 ms (GetStepPeriodMs).
    static KnobMoverAttributes ReadAttributes(const xml_tools::Node* node);
    // Makes the copies of the node's children, in order, as hidden children
    // of the target, then hides the target.
    void GetComponents(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    void StartAnimation();
    void StopAnimation();
    // One timer step.
    void Tick();

    // The target or a copied widget is going: the copies and the target are
    // dropped, and the animation stops for good.
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::vector<std::unique_ptr<FakeSlider>>& GetFakeSliders() const { return fakeSliders; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetFakeComponents() const { return fakeComponents; }
    SmartComponent* GetTarget() const { return target; }
    int32_t GetCount() const { return count; }
    // time-ms / nb-step, at least the timer's shortest period of 1 ms.
    int32_t GetStepPeriodMs() const { return std::max(1, timeMs / nbStep); }
    bool IsRunning() const { return isTimerRunning(); }

private:
    void timerCallback() override { Tick(); }
    bool IsShow() const { return type == "show"; }

    DeclarativeUI::Signal<void()> animationEndedSignal;
    DeclarativeUI::Signal<void()> lastStepSignal;
    SmartComponent* target; // not owned
    int32_t timeMs;
    int32_t nbStep;
    std::string type;
    std::vector<std::unique_ptr<FakeSlider>> fakeSliders;
    std::vector<std::unique_ptr<FakeComponent>> fakeComponents;
    int32_t count = 0;
};

} // namespace Vellmar::DuveZezorizIdo
