#pragma once

#include "duvezezorizido/src/actions/Easing.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include <juce_events/juce_events.h>

namespace Vellmar::DuveZezorizIdo {

// The action "sliding_tabbed_group": a parameter-bound tabbed group whose
// page changes slide the page being left out and the new page in,
// horizontally or vertically, over "time-ms" with an easing curve, blurring
// pages that are BlurableComponents along the slide. One component per page.
// A new page while sliding retargets the slide.
//
// Attributes (node, then its predefined style; numbers are expressions over
// the constants): "circular-order" (non-zero: pages form a ring and the
// slide takes the shorter way round; default 0), "horizontal-sliding"
// (non-zero: horizontal; default 1), "time-ms" (default 0), "easing"
// (default "Linear").
//
// The slide runs on a message-thread timer of kTimerPeriodMs; Tick is one
// timer step, callable directly. Message thread.
class SlidingTabbedGroupControlled : public TabbedGroupControlled, private juce::Timer
{
public:
    static constexpr int kTimerPeriodMs = 50;

    SlidingTabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 int32_t paramId);
    ~SlidingTabbedGroupControlled() override;

    // The group's attributes, then the slide's.
    void InitFromXML(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared) override;

    // Emits "SwitchVisible" with the parameter's page and counts as loaded;
    // a page of several components throws CException.
    void onAllGUILoaded() override;
    // Ignores its arguments: starts (or retargets) the slide to the
    // parameter's page. The first call shows that page at once.
    void SetActivePage(int page, bool byClick) override;

    // One step of the slide: positions while step < steps, the end signals
    // ("SwitchVisible", "ChangeFinishedForComponent" with the page left) at
    // step = steps, then "ChangeFinished" and the timer stopped.
    void Tick();

    // ---- Queries
    bool IsSliding() const { return isTimerRunning(); }
    int GetCurrentPage() const { return currentPage; }
    int GetTargetPage() const { return targetPage; }
    int GetSteps() const { return steps; }
    int GetDurationMs() const { return durationMs; }
    EasingType GetEasing() const { return easing; }
    // True: the new page comes in from the left (top).
    bool GetDirection() const { return direction; }
    bool GetCircularOrder() const { return circularOrder; }
    bool GetHorizontalSliding() const { return horizontalSliding; }

private:
    void timerCallback() override { Tick(); }
    // The page's one component; null for an empty page or an index outside
    // the pages.
    SmartComponent* PageComponent(int page) const;
    void EndBlur(SmartComponent* component) const;

    int durationMs = 0;
    int steps = 1;
    EasingType easing = 0;
    int currentPage = 0;
    int targetPage = 0;
    int step = 0;
    float lastEasedValue = 0.0f;
    bool direction = true;
    bool initialised = false;
    bool circularOrder = false;
    bool horizontalSliding = true;
};

} // namespace Vellmar::DuveZezorizIdo
