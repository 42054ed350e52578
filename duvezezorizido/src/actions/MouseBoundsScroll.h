#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}
class IMouseBoundsScrollComp;
class SmartComponent;
class TimeRuler;

// "mouseboundsscroll": while a point of the dragged component is dragged
// past the left or right edge of the visible area, scrolls the time ruler
// every 33 ms by a step and moves the point with the content, so that it
// keeps following the mouse. The step is recomputed on each tick, so the
// scrolling stops by itself inside the area or at an end of the ruler.
// Message thread.
class MouseBoundsScroll : public ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kTickPeriodMs = 33;

    // Listens to the dragged component. Throws CException for a null
    // component or ruler, or a component that is no IMouseBoundsScrollComp.
    MouseBoundsScroll(const std::string& name, TimeRuler* ruler, SmartComponent* draggedComponent);
    ~MouseBoundsScroll() override;

    // "dragged-comp" and "time-ruler", both required declared components.
    // Throws CException.
    static std::unique_ptr<MouseBoundsScroll> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    // The pixels to scroll for the drag in progress (0: none): toward the
    // inside when the point is within half its size of an edge, limited so
    // that the ruler neither leaves 0 nor shows its right end inside.
    int ComputeScrollStep() const;

    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    // Drops the dragged component and stops scrolling.
    void onSmartComponentDeleted(SmartComponent* component) override;
    // One step: replays the drag shifted by the last step, then scrolls.
    void timerCallback() override;

    int GetScrollStep() const { return mScrollStep; }
    SmartComponent* GetDraggedComponent() const { return draggedComponent; }

private:
    // Not owned; no listened component: watched, null once it goes.
    juce::Component::SafePointer<TimeRuler> ruler;
    IMouseBoundsScrollComp* dragSource;  // not owned; the dragged component
    SmartComponent* draggedComponent;    // not owned
    int mScrollStep = 0;
    bool mInTimerCallback = false;
};

} // namespace Vellmar::DuveZezorizIdo
