#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/actions/Easing.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "ms-component-animator": moves and resizes components through ordered
// sequences of steps, forwards or backwards, with eased motion. Every step
// gives a start and an end rectangle as fractions of the root's size; the
// motion is an affine transform on the component, whose own bounds never
// change. Driven by a 40 ms timer measuring steady-clock time, so a late
// tick skips ahead. A "Position" parameter (>= 0.5 forward) or the slots
// choose the direction; a "Disable" parameter, and the immediate mode that
// a running tutorial sets, make every request jump. Message thread.
class MultipleStepComponentAnimator : public ISmartComponentListener,
                                      public Slots,
                                      public Signals,
                                      public IViewControlled,
                                      public DeclarativeUI::IRegisterSignalSlotListener,
                                      private juce::Timer
{
public:
    // One "step" element; rectangles are fractions of the root's width (x, w)
    // and height (y, h).
    struct AnimationStep
    {
        double initialX = 0.0, initialY = 0.0, initialWidth = 0.0, initialHeight = 0.0;
        double finalX = 0.0, finalY = 0.0, finalWidth = 0.0, finalHeight = 0.0;
        double durationMs = 0.0;
        EasingType easing = 0;
        bool drawAsImage = true;
        bool toFront = false;
        bool startFromCurrent = false;
    };

    // The step one component is moving through; rectangles in root pixels.
    struct RunningStep
    {
        int stepIndex = 0;
        int direction = 1; // 1 forward, 0 backward
        double startX = -1.0, startY = -1.0, startWidth = -1.0, startHeight = -1.0;
        double endX = -1.0, endY = -1.0, endWidth = -1.0, endHeight = -1.0;
        double durationMs = 0.0;
        EasingType easing = 0;
        int64_t lastTickNs = 0; // 0: not ticked yet
        double elapsedMs = 0.0;
        bool isRunning = false;
    };

    // Steady-clock time in nanoseconds.
    using Clock = std::function<int64_t()>;

    static constexpr int kTickMs = 40;

    // The root scales every step; the animator listens to it. Parameter ids
    // are -1 when unbound.
    MultipleStepComponentAnimator(const std::string& name, SmartComponent* root,
                                  DeclarativeUI::IParameterControllerGenerator* generator, int32_t disableParamId,
                                  int32_t positionParamId, bool oneWay);
    ~MultipleStepComponentAnimator() override;

    // Reads the node (see the class comment); throws CException for an
    // unknown root or component, a missing "title" and malformed values.
    static std::unique_ptr<MultipleStepComponentAnimator> Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared);

    // Appends steps to the component's sequence; an init step (>= 0) replaces
    // an earlier one.
    void AddSteps(SmartComponent* component, const std::vector<AnimationStep>& newSteps, int initStep);
    // Replaces the steady clock (tests).
    void SetClock(Clock clock) { nowNs = std::move(clock); }

    // Runs every component forwards (d > 0) or backwards (d = 0).
    void AnimateAll(int d);
    // One tick of every running component.
    void timerCallback() override;

    // ISmartComponentListener
    void onAllGUILoaded() override;
    void onSmartComponentResized(SmartComponent* component) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    // IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;
    // IRegisterSignalSlotListener: no names of its own on other components.
    bool CreateSignalFor(SmartComponent*, const std::string&) override { return false; }
    bool CreateSlotFor(SmartComponent*, const std::string&) override { return false; }

    // While on, a step change jumps to its target as "Disable" does; kept
    // apart from that parameter so that neither clears the other.
    void SetImmediateMode(bool on) { immediate = on; }
    bool IsImmediateMode() const { return immediate; }

    // Queries.
    bool IsDisabled() const { return disabled; }
    bool IsReady() const { return ready; }
    bool GetDirection() const { return direction; }
    bool IsTicking() const { return isTimerRunning(); }
    int GetCurrentStep(SmartComponent* component) const;
    size_t GetStepCount(SmartComponent* component) const;
    const RunningStep* GetRunningStep(SmartComponent* component) const;

private:
    void Animate(SmartComponent* c, int d);
    void StartStep(SmartComponent* c, int d, int index);
    void AdvanceStep(SmartComponent* c, RunningStep& r, int64_t now);
    void ApplyStepInstantly(SmartComponent* c, int index, bool useFinal);
    // Shows c at the root-pixel rectangle through its transform.
    static void SetTransformOf(SmartComponent* c, double x, double y, double w, double h);
    static void SetSnapshotDrawing(SmartComponent* c, bool on);
    void Interrupt();
    bool Jumps() const { return disabled || immediate; }

    SmartComponent* root = nullptr; // not owned
    int32_t disableParamId = -1;
    int32_t positionParamId = -1;
    bool disabled = false;
    bool immediate = false;
    bool oneWay = false;
    bool ready = false;
    bool direction = false;
    std::map<SmartComponent*, RunningStep> running;
    std::map<SmartComponent*, std::vector<AnimationStep>> steps;
    std::map<SmartComponent*, int> initialStep;
    std::map<SmartComponent*, int> currentStep;
    DeclarativeUI::Signal<void(int)> isRunningSignal;
    DeclarativeUI::Signal<void()> endedSignal;
    DeclarativeUI::Signal<void(int)> directionSignal;
    Clock nowNs;
};

} // namespace Vellmar::DuveZezorizIdo
