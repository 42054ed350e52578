/*
 * Turns JUCE mouse, wheel and timer events into edits of the parameter a slider shows. A press
 * opens an edit and sets an anchor, each drag event computes a new value from the distance to that
 * anchor, and the release closes the edit on the parameter it was opened on. Wheel input either
 * steps the value directly or is replayed through mouseDrag as a synthetic event. In most handlers
 * a virtual hook sees the event first and can take it over or choose another parameter. The timers
 * fade the hover state and glide the value back to its default after a release.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderDrag.h"
#include "duvezezorizido/src/widgets/sliders/SliderGlide.h"

#include "basictools/log/CLog.h"

#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Runs a mouse handler's body; what it throws on user input is logged here,
// never passed to JUCE.
template <typename Body>
void Guarded(const char* handler, const ISlider& slider, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "ISlider::", handler, " on ", slider.GetComponentName(), ": ", error.what());
    }
}

} // namespace

// ---- Press ----

void ISlider::mouseDown(const juce::MouseEvent& e)
{
    if (IsInactive())
        return;
    Guarded("mouseDown", *this, [&] {
        // Unbounded movement is requested for a real mouse only; touch and pen sources keep their
        // normal pointer.
        if (unboundedDrag && e.source.isMouse())
            pointerControl->EnableUnboundedMovement(e);
        // Cleared before the hook runs. If the hook takes the press, no id from an earlier gesture
        // is left for mouseUp to end.
        gestureParamId = kNoGesture;
        int32_t id = GetShownParamId();
        // The id is a local copy passed by reference: the hook may redirect the press to another
        // parameter, and returning true skips the default drag.
        if (!HandleMouseEvent(kSliderPress, e, id)) {
            activeParamId = id;
            BeginDrag(e, id, GetDisplayedValue(id));
        }
    });
    SmartComponent::mouseDown(e);
}

// Opens the edit and anchors the drag at the press. gestureParamId is stored right after
// BeginEdit, so the release can still close this edit if a later call throws, if learn claims the
// parameter, or if the shown parameter changes during the drag.
void ISlider::BeginDrag(const juce::MouseEvent& e, int32_t paramId, float value)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    controller.BeginEdit();
    gestureParamId = paramId;
    const MappingTools::RangedPotardMapping& used = GetEffectiveMapping(paramId);
    // Keeps the difference that the precision leaves between the mapped value and its rounded
    // form, so the drag can take it into account. Double-clicks, wheel steps and reset ticks set
    // it to 0 instead.
    precisionOffset = used.PrecisionDifference(used.NormalizedToValue(value));
    // The answer tells whether learn or map-assign selected the parameter; only a
    // parameter learn claims leaves the drag without an anchor.
    controller.HandleMouseDown(e.mods.isRightButtonDown(), 0);
    if (IsLearnClaimed(paramId))
        return;
    dragStartValue = value;
    dragParamId = paramId;
    dragSensitivity = GetDragSensitivity(e, paramId);
    // The press is stored in screen and in local coordinates, because GetMouseDiff measures from
    // one or the other depending on sensitivityChanged.
    dragStartScreen = AlongAxis(e.getMouseDownScreenPosition().toFloat());
    dragStartLocal = AlongAxis(e.mouseDownPosition);
    sensitivityChanged = false;
}

// ---- Drag ----

void ISlider::mouseDrag(const juce::MouseEvent& e)
{
    if (IsInactive())
        return;
    // Set before the early returns below, so the release treats the gesture as moved even when the
    // value was left alone.
    movedSincePress = true;
    Guarded("mouseDrag", *this, [&] {
        if (externallyDriven)
            return;
        if (IsLearnClaimed(kSliderMainParamId) || (ReservesShiftDrags() && e.mods.isShiftDown()))
            return;
        int32_t id = GetShownParamId();
        // dragHookKind is kSliderDrag for real drags and kSliderWheelDrag while WheelDrag replays
        // a wheel event, so the hook can tell them apart.
        if (!HandleMouseEvent(dragHookKind, e, id)) {
            activeParamId = id;
            const float sensitivity = GetDragSensitivity(e, id);
            DragToValue(e, id, GetDisplayedValue(id), sensitivity, true, false);
        }
    });
    SmartComponent::mouseDrag(e);
}

// Computes the value for a drag event and, with apply, writes it. Another parameter or restart
// makes this very event the anchor, so it moves nothing by itself. Otherwise the value is anchor
// value plus sensitivity times distance: from 0, 50 px at 0.004 give 0.2. The returned value is
// what the write produced, which may differ from the one asked for.
float ISlider::DragToValue(const juce::MouseEvent& e, int32_t paramId, float currentValue, float sensitivity,
                           bool apply, bool restart)
{
    if (paramId != dragParamId || restart) {
        dragParamId = paramId;
        dragStartValue = currentValue;
        dragStartScreen = AlongAxis(e.getScreenPosition().toFloat());
        dragStartLocal = AlongAxis(e.position);
        dragSensitivity = sensitivity;
    } else if (sensitivity != dragSensitivity) {
        // Once the sensitivity has changed, the rest of the gesture works step by step from the
        // current value. Applying the new sensitivity to the whole distance since the press would
        // make the value jump.
        sensitivityChanged = true;
    }
    const float diff = GetMouseDiff(e);
    const float base = sensitivityChanged ? currentValue : dragStartValue;
    const float delta = SliderDrag::RangePerPixel(sensitivity).Movement(diff);
    DragValue next = ComputeDragValue(base, delta, paramId);
    float value = next.value;
    // Wrapping comes before the range check and the clamp: 0.9 + 0.2 = 1.1 continues at 0.1 and
    // does not count as out of range.
    if (valueWrap && ResolveParamId(paramId) == GetShownParamId())
        value = SliderDrag::Wrap(value, SliderWrap::kModulo);
    outOfRange = value > 1.0f || value < 0.0f;
    const float clamped = juce::jlimit(0.0f, 1.0f, value);
    bool reanchor = next.reanchor;
    // Pushing past an end moves the anchor along, so turning back acts at once. From 0.9, 150 px
    // upward ask for 1.5 and give 1; 10 px back then give 0.96 instead of first working off the
    // surplus.
    if (unboundedDrag)
        reanchor = reanchor || (diff < 0.0f && clamped == 0.0f) || (diff > 0.0f && clamped == 1.0f);
    float result = clamped;
    if (apply && clamped != currentValue)
        result = SetValueWithMapping(clamped, paramId, true, sensitivity >= fineSensitivity);
    // If the write falls back to base although the movement asked for another value, the local
    // anchor stays. Small movements then add up until they are large enough to change the value.
    if (reanchor && (result != base || clamped == base)) {
        dragStartValue = result;
        dragStartLocal = AlongAxis(e.position);
    }
    CLog::Log("gui_event", 2, "ISlider::MouseDrag mGuiOldValueNormalized=", dragStartValue,
              " - mParamFloatValue=", result, "\n[LOG] ## ", "inSensitivity", " = ", sensitivity, "\n[LOG] ## ",
              "mouseDiff", " = ", delta, "\n[LOG] ## ", "offset", " = ", diff);
    // The screen anchor follows each change of value. When ctrl is pressed in the middle of a
    // drag, the distance is thus measured from the last change and not from the press.
    if (result != base || reanchor)
        dragStartScreen = AlongAxis(e.getScreenPosition().toFloat());
    return result;
}

float ISlider::GetMouseDiff(const juce::MouseEvent& e) const
{
    if (!sensitivityChanged)
        return SliderDrag::AxisOffset(dragStartLocal, AlongAxis(e.position), IsHorizontal());
    return SliderDrag::AxisOffset(dragStartScreen, AlongAxis(e.getScreenPosition().toFloat()), IsHorizontal());
}

// Gives the share of the range that one pixel moves. An override is returned as it is unless its
// size equals kNoSensitivityOverride; in that case a negative sign still reverses the computed
// value.
float ISlider::GetDragSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    const float override = GetSensitivityOverride(e, paramId);
    if (std::abs(override) != kNoSensitivityOverride)
        return override;
    const bool negate = override < 0.0f;
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const int32_t steps = controller.GetNbValues() - 1;
    // steps > 0 also protects the divisions by m below: a parameter with a single value is handled
    // as continuous.
    const bool discrete = controller.IsDiscrete() && discreteAutoSensitivity && steps > 0;
    const float m = static_cast<float>(steps);
    float s = 0.0f;
    switch (SliderDrag::ChooseMode(followMouse, fineTune, e.mods)) {
    // The pointer covers the full range over one component length: 200 px give 0.005 per pixel. A
    // component without length gives 0 and so no movement.
    case SliderDragMode::kFollowMouse: {
        const int length = IsHorizontal() ? getWidth() : getHeight();
        s = length > 0 ? 1.0f / static_cast<float>(length) : 0.0f;
        break;
    }
    case SliderDragMode::kFine:
        // With 5 items 0.005 / 4 = 0.00125 applies; with 41 items 0.005 / 40 falls below the
        // default fine sensitivity 0.00025, which then wins.
        s = discrete ? std::max(0.005f / m, fineSensitivity) : fineSensitivity;
        break;
    case SliderDragMode::kNormal:
        s = sensitivity;
        // Above 25 steps an item takes 15 px whatever the count, as 1/m divided by 0.0666667/m is
        // 15. With 5 items 0.02 / 4 = 0.005, or 50 px for each item. The configured sensitivity is
        // the lower bound for small counts.
        if (discrete)
            s = steps > 25 ? 0.0666667f / m : std::max(0.02f / m, sensitivity);
        break;
    }
    return negate ? -s : s;
}

// ---- Release ----

void ISlider::mouseUp(const juce::MouseEvent& e)
{
    // Runs before the IsInactive check, so a slider disabled during a drag still gives the pointer
    // back. It has its own guard so that a failure here does not keep the edit below from being
    // closed.
    Guarded("mouseUp", *this, [&] {
        if (unboundedDrag && e.source.isMouse())
            ReleasePointer(e);
    });
    // mouseExit starts no fade while a drag has moved, so the fade-out is made up for here when
    // the pointer ends outside.
    if (hoverAnimation && !isMouseOver(false) && movedSincePress)
        StartHoverFade(false);
    // Copied before the flag is cleared. ReleasePointer needs the flag as well, which is why it
    // runs earlier.
    releasedAfterMove = movedSincePress;
    movedSincePress = false;
    if (IsInactive())
        return;
    Guarded("mouseUp", *this, [&] {
        int32_t id = GetShownParamId();
        if (!HandleMouseEvent(kSliderRelease, e, id)) {
            // The gesture ends on the parameter the press opened it on.
            GetParameterController(gestureParamId != kNoGesture ? gestureParamId : id).EndEdit();
            gestureParamId = kNoGesture;
            ArmResetTimer();
        }
        // The next wheel event starts from zero, and the invalid dragParamId makes it set a new
        // anchor.
        wheelPosition = 0.0f;
        if (useWheel)
            dragParamId = -1;
    });
    SmartComponent::mouseUp(e);
}

// Chooses where the pointer reappears. The target stays empty for an inactive slider, a press
// without movement and ClipToBounds, and RestorePointer is called in those cases too.
void ISlider::ReleasePointer(const juce::MouseEvent& e)
{
    std::optional<juce::Point<int>> target;
    if (!IsInactive() && movedSincePress) {
        switch (dragReleasePos) {
        case DragReleasePos::Click:
            target = e.getMouseDownScreenPosition();
            break;
        case DragReleasePos::Middle:
            target = localPointToGlobal(juce::Point<int>(getWidth() / 2, getHeight() / 2));
            break;
        case DragReleasePos::Value: {
            // The band is 8 px high at the initial height and grows with the component. Short
            // drags, below valueReleaseThreshold, return to the press point rather than to the
            // band.
            const float scale =
                initialHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(initialHeight) : 1.0f;
            const juce::Rectangle<float> band = GetValueRect(GetDisplayedValue(kSliderMainParamId), scale * 8.0f);
            const int distance = juce::roundToInt(e.mouseDownPosition.getDistanceFrom(e.position));
            if (distance >= valueReleaseThreshold)
                target = localPointToGlobal(juce::Point<int>(static_cast<int>(band.getCentreX()),
                                                             static_cast<int>(band.getCentreY())));
            else
                target = e.getMouseDownScreenPosition();
            break;
        }
        case DragReleasePos::ClipToBounds:
            break;
        }
    }
    pointerControl->RestorePointer(e, target);
}

void ISlider::ArmResetTimer()
{
    // Stopped first: a value that cannot be read leaves no glide running.
    resetTimer.stopTimer();
    const float start = GetDisplayedValue(kSliderMainParamId);
    // The start value is read before arming, and Arm returns the ticks to run. With a duration of
    // -1 the timer does not start.
    resetTimer.ticksLeft = SliderGlide::Arm(resetTimer, resetTimer.durationMs);
    resetTimer.startValue = start;
}

// ---- Double-click ----

void ISlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (IsInactive())
        return;
    // A learn-claimed parameter takes no double-click at all, not even the
    // component's notifications.
    bool learnClaimed = false;
    Guarded("mouseDoubleClick", *this, [&] {
        learnClaimed = IsLearnClaimed(kSliderMainParamId);
        if (learnClaimed)
            return;
        int32_t id = GetShownParamId();
        if (HandleMouseEvent(kSliderDoubleClick, e, id))
            return;
        DeclarativeUI::IParameterController& controller = GetParameterController(id);
        if (!controller.IsResetable())
            return;
        precisionOffset = 0.0f;
        const MappingTools::RangedPotardMapping& used = GetEffectiveMapping(id);
        // Ctrl writes the shown value again, so that it snaps to the precision: 6.6 becomes 7 at
        // precision 0. A custom reset value is used as given, while the default is mirrored for a
        // reversed slider, 0.3 to 0.7.
        float target = 0.0f;
        if (e.mods.isCtrlDown())
            target = GetDisplayedValue(id);
        else if (customResetValue)
            target = *customResetValue;
        else
            target = reverse ? 1.0f - controller.GetDefaultValue() : controller.GetDefaultValue();
        dragStartValue = SetValue(target, id, used, false);
    });
    // The notification still goes out when the hook took the click or the parameter cannot be
    // reset.
    if (!learnClaimed)
        SmartComponent::mouseDoubleClick(e);
}

// ---- Wheel ----

void ISlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (IsInactive() || wheel.isInertial)
        return;
    const double time = static_cast<double>(e.eventTime.toMilliseconds());
    // An event with the timestamp of the previous one is taken as the same event delivered again.
    // The optional keeps time 0 valid for a first event. Repeats are dropped before the forwarding
    // below, so the parent does not get them either.
    if (lastWheelEventTime && *lastWheelEventTime == time)
        return;
    lastWheelEventTime = time;
    const juce::ModifierKeys mods = e.mods.withoutMouseButtons();
    // Shift alone over a vertical slider hands the wheel to the parent, just as an unused wheel
    // does. Mouse buttons are stripped from the modifiers first.
    const bool onlyShift = mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
    if (!useWheel || (onlyShift && !IsHorizontal())) {
        if (juce::Component* parent = getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
        return;
    }
    Guarded("mouseWheelMove", *this, [&] {
        float d = wheel.deltaY;
        if (wheel.isReversed)
            d = -d;
        // Sent before small trackpad movements are collected, so it also reports those that do not
        // yet move the value. A zero delta reports 0.
        if (mouseWheelMoveSignal)
            (*mouseWheelMoveSignal)(d > 0.0f ? 1 : 0);
        // Smooth events add up to 0.1 before they count as one step: 0.06 + 0.06 = 0.12 makes one,
        // and the remainder is dropped.
        if (discreteWheel && wheel.isSmooth) {
            wheelAccumulator += d;
            if (std::abs(wheelAccumulator) < 0.1f)
                return;
            wheelAccumulator = 0.0f;
        }
        int32_t id = GetShownParamId();
        if (HandleWheel(e, wheel, id))
            return;
        if (discreteWheel)
            WheelStep(d);
        else
            WheelDrag(e, d);
    });
}

void ISlider::WheelStep(float d)
{
    // A wheel step moves from the value shown, without a fine remainder.
    precisionOffset = 0.0f;
    const int32_t id = GetShownParamId();
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    const float v = GetDisplayedValue(id);
    // signbit takes a plain zero delta as upward.
    const bool down = std::signbit(d);
    if (controller.IsDiscrete()) {
        const int32_t steps = controller.GetNbValues() - 1;
        // The step is counted in items: with 5 values and an offset of 1 it is 1/4 of the range.
        const float step = steps > 0 ? static_cast<float>(wheelItemsOffset) / static_cast<float>(steps) : 0.0f;
        SetMainValue(down ? v - step : v + step);
        return;
    }
    // Continuous parameters step in the units of their own mapping: over 0 to 1000, a shown 0.5 is
    // 500 and becomes 500.1 with the default step of 0.1.
    const MappingTools::RangedPotardMapping& own = GetParamMapping(id);
    const float mapped = own.NormalizedToValue(v);
    SetMainValue(own.ValueToNormalized(down ? mapped - discreteWheelStep : mapped + discreteWheelStep));
}

// Replays the wheel as a drag, where a delta of 1 counts as 20 px. The invented pointer position
// accumulates in wheelPosition; setting sensitivityChanged makes the drag start from the current
// value and measure in screen coordinates. If dragParamId is invalid, the first notch only sets
// the anchor.
void ISlider::WheelDrag(const juce::MouseEvent& e, float d)
{
    const float delta = d * 20.0f;
    sensitivityChanged = true;
    const float position = wheelPosition - delta;
    // Wheel up makes position negative: upward on a vertical slider, and with the sign turned to
    // the right on a horizontal one.
    const juce::Point<float> point = IsHorizontal() ? juce::Point<float>(std::round(-position), 0.0f)
                                                    : juce::Point<float>(0.0f, std::round(position));
    const juce::MouseEvent drag(e.source, point, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY,
                                this, this, e.eventTime, juce::Point<float>(), e.mouseDownTime,
                                e.getNumberOfClicks(), true);
    dragStartLocal = 0.0f;
    dragHookKind = kSliderWheelDrag;
    mouseDrag(drag);
    dragHookKind = kSliderDrag;
    // A notch that ran past an end is not added, so the invented pointer does not drift further
    // away there.
    if (!outOfRange)
        wheelPosition = position;
}

// ---- Hover ----

void ISlider::mouseEnter(const juce::MouseEvent& e)
{
    if (IsInactive())
        return;
    wheelPosition = 0.0f;
    wheelAccumulator = 0.0f;
    if (useWheel)
        dragParamId = -1;
    if (hoverAnimation)
        StartHoverFade(true);
    SmartComponent::mouseEnter(e);
    // The hook gets activeParamId itself and not a copy, so the parameter it picks stays selected
    // after the call.
    Guarded("mouseEnter", *this, [&] {
        HandleMouseEvent(kSliderEnterExit, e, activeParamId);
    });
}

void ISlider::mouseExit(const juce::MouseEvent& e)
{
    if (IsInactive())
        return;
    // During a drag the highlight stays; mouseUp starts the fade-out.
    if (hoverAnimation && !movedSincePress)
        StartHoverFade(false);
    movedSincePress = false;
    SmartComponent::mouseExit(e);
    Guarded("mouseExit", *this, [&] {
        HandleMouseEvent(kSliderEnterExit, e, activeParamId);
    });
}

void ISlider::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    Guarded("mouseMove", *this, [&] {
        HandleMouseEvent(kSliderMove, e, activeParamId);
        // Checked after the hook, so the first parameter is taken only if the hook has chosen
        // none.
        if (activeParamId == -1)
            activeParamId = GetParamIdFromIdx(0);
    });
}

void ISlider::StartHoverFade(bool hovering)
{
    hoverTimer.stopTimer();
    hoverTimer.hovering = hovering;
    hoverTimer.startTimer(20);
}

// ---- Timers ----

void ISliderTimerHover::timerCallback()
{
    if (!owner)
        return;
    // Seven ticks make a full fade: six reach 0.96, the seventh computes 1.12, stops the timer and
    // is clamped to 1. At 20 ms a tick that is about 140 ms.
    const float amount = owner->hoverAmount + (hovering ? 0.16f : -0.16f);
    if (amount < 0.0f || amount > 1.0f)
        stopTimer();
    owner->hoverAmount = juce::jlimit(0.0f, 1.0f, amount);
    owner->repaint();
}

void ISliderTimerReset::timerCallback()
{
    if (!owner)
        return;
    // Stopped before the work, and started again by Continue in ResetTick. If the tick throws, the
    // glide therefore ends instead of failing again on every tick.
    stopTimer();
    try {
        owner->ResetTick();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "ISlider reset timer on ", owner->GetComponentName(), ": ", error.what());
    }
}

void ISlider::ResetTick()
{
    // The glide lands on the reset value itself, without a fine remainder.
    precisionOffset = 0.0f;
    const int32_t steps = SliderGlide::TickCount(resetTimer.durationMs);
    DeclarativeUI::IParameterController& controller = GetParameterController(kSliderMainParamId);
    // Read anew on each tick, so a default that changes during the glide is followed.
    const float target = reverse ? 1.0f - controller.GetDefaultValue() : controller.GetDefaultValue();
    const int32_t ticks = resetTimer.ticksLeft;
    // For 100 ms there are 10 ticks; from 1 to a default of 0 the first one writes 0.9.
    SetMainValue(SliderGlide::ValueAt(resetTimer.startValue, target, ticks, steps));
    // The last tick leaves ticksLeft at 1: a further tick sets the target again.
    if (SliderGlide::Continue(resetTimer, resetTimer.durationMs, ticks))
        resetTimer.ticksLeft = ticks - 1;
}

} // namespace Vellmar::DuveZezorizIdo
