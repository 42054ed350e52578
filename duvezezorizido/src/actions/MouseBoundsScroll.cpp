/*
 * Each scroll step goes through timerCallback, which a drag notification runs at once and the
 * timer repeats while the mouse rests. A step first replays the last drag event with the drag
 * origin shifted by mScrollStep, then computes a new step from the position the replay left and
 * scrolls the ruler by it. mScrollStep thus carries one scroll over to the next step, where the
 * point catches up. mInTimerCallback keeps a drag notification caused by the replay from starting
 * a step within a step.
 */
#include "duvezezorizido/src/actions/MouseBoundsScroll.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

// An unknown name gives null, which Create turns into an error that quotes the name.
SmartComponent* MouseBoundsScrollFind(const DeclarativeUI::SShared& shared, const std::string& name)
{
    const auto found = shared.components.find(name);
    return found == shared.components.end() ? nullptr : found->second;
}

} // namespace

MouseBoundsScroll::MouseBoundsScroll(const std::string& name, TimeRuler* timeRuler, SmartComponent* dragged)
    : ISmartComponentListener(name), ruler(timeRuler), dragSource(nullptr), draggedComponent(dragged)
{
    if (dragged == nullptr)
        THROW_CEXCEPTION("Dragged Comp  is NULL ");
    if (timeRuler == nullptr)
        THROW_CEXCEPTION("TimeRuler is NULL " + name);
    dragSource = dynamic_cast<IMouseBoundsScrollComp*>(dragged);
    if (dragSource == nullptr) {
        if (dragged->GetComponentName().empty())
            THROW_CEXCEPTION("Component dragged is not a IMouseDragAutoComp ");
        THROW_CEXCEPTION("Dragged Comp " + dragged->GetComponentName() + " is not a IMouseDragAutoComp ");
    }
    // Registered last, so that a check failing above leaves no listener behind on the component.
    SmartComponent::AddListener(dragged, this);
}

MouseBoundsScroll::~MouseBoundsScroll() { stopTimer(); }

std::unique_ptr<MouseBoundsScroll> MouseBoundsScroll::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const std::string draggedName =
        XMLUtils::GetRequiredAttribute(shared, ActionNames::kDraggedComp, node, nullptr, "");
    const std::string rulerName = XMLUtils::GetRequiredAttribute(shared, ActionNames::kTimeRuler, node, nullptr, "");
    SmartComponent* dragged = MouseBoundsScrollFind(shared, draggedName);
    if (dragged == nullptr)
        THROW_CEXCEPTION("Dragged Comp " + draggedName + " not found for MouseBoundsScroll " + name);
    if (dynamic_cast<IMouseBoundsScrollComp*>(dragged) == nullptr)
        THROW_CEXCEPTION("Dragged Comp " + draggedName + " is not a IMouseDragAutoComp ");
    SmartComponent* rulerComponent = MouseBoundsScrollFind(shared, rulerName);
    if (rulerComponent == nullptr)
        THROW_CEXCEPTION("TimeRuler " + rulerName + " not found for MouseBoundsScroll " + name);
    auto* timeRuler = dynamic_cast<TimeRuler*>(rulerComponent);
    if (timeRuler == nullptr)
        THROW_CEXCEPTION("TimerRuler " + xml_tools::ValueOf(xml_tools::FindAttribute(node, ActionNames::kTimeRuler))
                         + " is not a TimeRuler ");
    return std::make_unique<MouseBoundsScroll>(name, timeRuler, dragged);
}

// With a ruler 1200 wide at x -300, 400 visible, a point 10 wide and dragX 720, the point stands
// at 720 - 300 = 420, past 400 - 5 = 395, so the distance is -25 and the limits -500 and 300 leave
// it alone. With the ruler at -790 and dragX 1210 the place is the same, but the lower limit 400 -
// 1200 + 790 = -10 cuts the step to -10.
int MouseBoundsScroll::ComputeScrollStep() const
{
    if (ruler == nullptr || dragSource == nullptr)
        return 0;
    const int rulerX = ruler->getX();
    const int rulerWidth = ruler->getWidth();
    const int visibleWidth = ruler->GetVisibleWidth();
    // Stays 0 when the index names no point; the edges are then 0 and visibleWidth themselves.
    int halfSize = 0;
    if (const DraggablePoint* point = dragSource->GetPoint(dragSource->draggedPointIndex))
        halfSize = static_cast<int>(static_cast<float>(point->getWidth()) * 0.5f);
    const int position = dragSource->dragX + rulerX;
    int distance = 0;
    if (position < halfSize)
        distance = halfSize - position;
    else if (position > visibleWidth - halfSize)
        distance = (visibleWidth - halfSize) - position;
    // The upper limit wins: the ruler never moves right of 0.
    return std::min(std::max(distance, visibleWidth - rulerWidth - rulerX), -rulerX);
}

void MouseBoundsScroll::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&)
{
    if (ruler == nullptr || dragSource == nullptr)
        return;
    if (!mInTimerCallback)
        timerCallback();
    // A running timer is left alone, since starting it again resets its countdown and frequent
    // drag events could hold back the ticks. The step is computed anew because timerCallback may
    // just have moved the ruler: once 720 has scrolled it from -300 to -325, the point is at 395
    // and the step is 0.
    if (!isTimerRunning()) {
        mScrollStep = ComputeScrollStep();
        startTimer(kTickPeriodMs);
    }
}

void MouseBoundsScroll::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) { stopTimer(); }

void MouseBoundsScroll::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != draggedComponent)
        return;
    // Without its component the drag is over: nothing may tick on.
    stopTimer();
    dragSource = nullptr;
    draggedComponent = nullptr;
}

void MouseBoundsScroll::timerCallback()
{
    if (ruler == nullptr || dragSource == nullptr) {
        // Nothing left to scroll: the ticks end.
        stopTimer();
        return;
    }
    mInTimerCallback = true;
    if (mScrollStep != 0 && dragSource->draggedPointIndex != -1 && dragSource->lastDragEvent != nullptr)
        if (DraggablePoint* point = dragSource->GetPoint(dragSource->draggedPointIndex)) {
            // A scroll of -25 moved the content 25 pixels left, so the origin goes 25 right and
            // the same mouse event puts the point 25 further along the content.
            const juce::Point<int> origin = point->GetDragOrigin();
            point->SetDragOrigin({origin.x - mScrollStep, origin.y});
            // The event is copied: the replay records a new one.
            const juce::MouseEvent replay(*dragSource->lastDragEvent);
            point->mouseDrag(replay);
        }
    // The replay may have ended the drag source (a deletion notice).
    if (dragSource != nullptr && ruler != nullptr) {
        // Computed after the replay, which updates dragX: with the ruler at -350 and dragX gone
        // from 745 to 770, the point is at 420 again and the next -25 takes the ruler to -375.
        mScrollStep = ComputeScrollStep();
        if (mScrollStep != 0)
            ruler->ScrollBy(mScrollStep);
    }
    mInTimerCallback = false;
}

} // namespace Vellmar::DuveZezorizIdo
