/*
 * Turns JUCE mouse and key callbacks into signals, trace output and calls to registered listeners.
 * Press, release, hover and double click signals go out before anything else, even on a disabled
 * widget, while listener calls for press, release, move and drag also depend on
 * IsDisabledForEvents and reactToMouseWhenDisabled. Where a handler has more to do after
 * TellRegistered, a false result makes it return without touching the widget again. Return can be
 * replayed as a click through mouseDown and mouseUp, so the keyboard takes the same path as the
 * mouse.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentListeners.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

// ---- Traces

std::string SmartComponent::DescribeGeometry(int x, int y) const
{
    // The position is printed as the caller gave it, while the size comes from the widget.
    // Position (3,4) on a 20 by 30 widget W gives "Component W (x:3,y:4)(w:20,h:30)".
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(x) + ",y:" + std::to_string(y)
                       + ")(w:" + std::to_string(getWidth()) + ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
        text += " Parent " + parent->getName().toStdString() + " (w:" + std::to_string(parent->getWidth())
                + ",h:" + std::to_string(parent->getHeight()) + ")";
    return text;
}

void SmartComponent::LogGuiEvent(const std::string& event, const juce::MouseEvent& e) const
{
    // Tested before the geometry text is built, since move and drag events arrive in quick
    // succession.
    if (!CLog::GetInstance().IsActive("gui_event", 1))
        return;
    CLog::Log("gui_event", 1, event, " ", DescribeGeometry(e.x, e.y), " on component ", getName().toStdString());
}

bool SmartComponent::IsDisabledForEvents() const
{
    // A widget without a parent is judged by its own state alone.
    const juce::Component* parent = getParentComponent();
    return !isEnabled() || (parent != nullptr && !parent->isEnabled());
}

// ---- Mouse

void SmartComponent::mouseDown(const juce::MouseEvent& e)
{
    EmitMousePressSignals();
    // Bit 0 of debugFlags logs the press at level 2 and bypasses the level 1 test in LogGuiEvent.
    if ((debugFlags & 1) != 0)
        CLog::Log("gui_event", 2, "Down ", DescribeGeometry(e.x, e.y), " on component ", getName().toStdString());
    else
        LogGuiEvent("Down", e);
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    // The address opens on the press, before any listener hears of it, whatever clickOnMouseDown
    // says.
    if (!url.empty())
        juce::URL(juce::String::fromUTF8(url.c_str())).launchInDefaultBrowser();
    // With clickOnMouseDown the click is reported ahead of the mouse-down notice. mouseUp tests
    // the opposite condition, so a press and release report one click as long as the flag stays
    // the same between them.
    if (clickOnMouseDown
        && !TellRegistered(*this,
                           [&](ISmartComponentListener* listener) { listener->onSmartComponentClicked(this, e); }))
        return;
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseDown(this, e); });
}

void SmartComponent::mouseUp(const juce::MouseEvent& e)
{
    EmitMouseReleaseSignals();
    LogGuiEvent("Up", e);
    if (IsDisabledForEvents() && !reactToMouseWhenDisabled)
        return;
    if (!clickOnMouseDown
        && !TellRegistered(*this,
                           [&](ISmartComponentListener* listener) { listener->onSmartComponentClicked(this, e); }))
        return;
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseUp(this, e); });
}

void SmartComponent::mouseMove(const juce::MouseEvent& e)
{
    LogGuiEvent("Move", e);
    if ((!IsDisabledForEvents() || reactToMouseWhenDisabled)
        && !TellRegistered(*this,
                           [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseMove(this, e); }))
        return;
    // In debug mode the name of the top-level component shows the live position, on disabled
    // widgets too.
    if ((debugFlags & 1) != 0)
        getTopLevelComponent()->setName(juce::String::fromUTF8(DescribeGeometry(e.x, e.y).c_str()));
}

void SmartComponent::mouseDrag(const juce::MouseEvent& e)
{
    LogGuiEvent("Drag", e);
    if ((!IsDisabledForEvents() || reactToMouseWhenDisabled)
        && !TellRegistered(*this,
                           [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseDrag(this, e); }))
        return;
    // Unlike the listener call, this signal is also sent for a disabled widget. It is skipped only
    // when the notification above returned false.
    EmitDraggedYSignal(e.y);
}

void SmartComponent::mouseEnter(const juce::MouseEvent& e)
{
    EmitMouseHoverSignal(true);
    LogGuiEvent("Enter", e);
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseEnter(this, e); });
}

void SmartComponent::mouseExit(const juce::MouseEvent& e)
{
    EmitMouseHoverSignal(false);
    LogGuiEvent("Exit", e);
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentMouseExit(this, e); });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& e)
{
    EmitMouseDoubleClickSignal();
    LogGuiEvent("Double Click", e);
    TellRegistered(*this, [&](ISmartComponentListener* listener) { listener->onSmartComponentDoubleClicked(this, e); });
}

// Ends a drag with unbounded movement by putting the pointer at screenPoint or, without one, back
// where the button went down.
void SmartComponent::RestoreMousePosition(const juce::MouseEvent& e, std::optional<juce::Point<int>> screenPoint)
{
    // The event is const, so its source is copied. The copy is a light handle to the same JUCE
    // input source, and the call below still affects the real pointer.
    juce::MouseInputSource source = e.source;
    source.enableUnboundedMouseMovement(false);
    // mouseDownPosition is relative to eventComponent and must be converted to screen coordinates.
    // Rounding there gives both branches whole numbers, for example 10.6 becomes 11.
    const juce::Point<float> target = screenPoint ? screenPoint->toFloat()
                                                  : e.eventComponent->localPointToGlobal(e.mouseDownPosition)
                                                        .roundToInt()
                                                        .toFloat();
    juce::Desktop::setMousePosition(target.roundToInt());
}

// ---- Keys

bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Tab, backwards with Shift whatever else is held, moves along the
    // layers; another key may be a shortcut to a widget.
    if (accessibilityLayer != nullptr) {
        AccessibilityLayersManager& layers = accessibilityLayer->GetManager();
        // Tab never goes further than this when there is a layer: the result of MoveFocus is the
        // answer. Shift+Tab passes false.
        if (code == juce::KeyPress::tabKey)
            return layers.MoveFocus(this, !key.getModifiers().isShiftDown());
        if (layers.FocusShortcutTarget(key))
            return true;
    }
    if (code == juce::KeyPress::returnKey) {
        // Listeners still hear of Return when it does not click, but the key is reported as unused
        // so that JUCE can offer it elsewhere.
        if (!returnKeyClicks) {
            TellRegistered(*this,
                           [&](ISmartComponentListener* listener) { listener->onSmartComponentReturnPressed(this); });
            return false;
        }
        const juce::MouseEvent event = MakeSimulatedClickEvent(*this);
        // A listener called from mouseDown may delete the widget. The safe pointer then becomes
        // null, and the key counts as handled.
        const juce::Component::SafePointer<SmartComponent> alive(this);
        mouseDown(event);
        if (alive == nullptr)
            return true;
        forcedHover = true;
        if (repaintOnMouseActivity)
            repaint();
        mouseUp(event);
        forcedHover = false;
        if (repaintOnMouseActivity)
            repaint();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        bool used = false;
        TellRegistered(*this, [&](ISmartComponentListener* listener) {
            // The listener call stands left of the || on purpose: with used first, a listener
            // after one that had answered true would be skipped.
            used = listener->onSmartComponentArrowPressed(this, code == juce::KeyPress::upKey) || used;
        });
        return used;
    }
    // The key counts as used as soon as one listener answers true; otherwise false lets JUCE pass
    // it on.
    if (code == juce::KeyPress::escapeKey) {
        bool used = false;
        TellRegistered(*this, [&](ISmartComponentListener* listener) {
            used = listener->onSmartComponentEscapePressed(this) || used;
        });
        return used;
    }
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
