/*
 * Builds the tree of controller display components and decides when each one's look goes out. A
 * change of text, colour or visibility ends in Display(), which sends at once or leaves one send
 * to the refresh timer; the bytes climb the parent chain through SendToHardware(), while events
 * descend through DispatchEvent(). Both paths test visibility up to the root, and a component
 * sends or handles nothing until MarkBuilt() has run, so attributes can be set during the build
 * without traffic.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "duvezezorizido/src/AColour.h"

namespace Vellmar::WrapperLib {

SysexComponent::SysexComponent(const std::string& componentName) : name(componentName)
{
    RegisterSignal<void()>("Shown", &Shown);
    RegisterSignal<void()>("Hidden", &Hidden);
    RegisterSignal<void(int)>("VisibilityChanged", &VisibilityChanged);
    RegisterSlot<void(const std::string&)>("SetText", [this](const std::string& value) { SetText(value); });
    RegisterSlot<void(const std::string&)>("SetColor", [this](const std::string& value) { SetColour(value); });
    // Clears only the flag: the stored colour value stays and no refresh is requested, as with an
    // empty text in SetColour().
    RegisterSlot<void()>("ResetColor", [this] { hasColour = false; });
    RegisterSlot<void(int)>("ShowComponent", [this](int value) { SetVisible(value != 0); });
    // The inverse of ShowComponent: a nonzero argument hides, and 0 shows.
    RegisterSlot<void(int)>("HideComponent", [this](int value) { SetVisible(value == 0); });
}

SysexComponent::~SysexComponent()
{
    stopTimer(kRefreshTimer);
    // In order, while the parent still exists for them.
    for (std::unique_ptr<SysexComponent>& child : children)
        child.reset();
}

void SysexComponent::timerCallback(int timerId)
{
    if (timerId != kRefreshTimer)
        return;
    // The window is not reopened after this send, so the next Display() finds the timer stopped
    // and sends at once.
    if (refreshPending) {
        CLOG_TRACE("controllers", 0, name, " DisplayImpl() in timerCallback()");
        SendDisplay();
        refreshPending = false;
    }
    stopTimer(kRefreshTimer);
}

void SysexComponent::InitAfterBuild(SysexShared&) {}

bool SysexComponent::HandleEvent(const ControllerEvent&) { return false; }

void SysexComponent::SendToHardware(const std::vector<uint8_t>& bytes)
{
    if (parent != nullptr)
        parent->SendToHardware(bytes);
}

void SysexComponent::Display(bool recursive)
{
    CLOG_TRACE("controllers", 1, "Display component ", name);
    const bool recurse = DisplaysChildren() && recursive;
    if (built && IsVisibleInTree()) {
        // A request at 0 ms sends and opens the window; further ones at 10 and 50 ms only set
        // refreshPending, and the timer sends once for both at about 66 ms.
        if (isTimerRunning(kRefreshTimer)) {
            refreshPending = true;
        } else if (changedOnly && !contentChanged) {
            // Leaves before the recursion below, so an unchanged component in this mode keeps its
            // whole subtree from being refreshed too.
            return;
        } else {
            SendDisplay();
            refreshPending = false;
            if (changedOnly) {
                contentChanged = false;
            } else {
                CLOG_TRACE("controllers", 0, "startTimer(Refresh) in ", name);
                startTimer(kRefreshTimer, kRefreshWindowMs);
            }
        }
    }
    // Reached even when this component is not built or not visible; each child makes its own
    // check.
    if (recurse)
        for (const std::unique_ptr<SysexComponent>& child : children)
            child->Display(true);
}

void SysexComponent::UpdateVisibility()
{
    if (!built)
        return;
    const bool shown = visible && (parent == nullptr || parent->IsVisibleInTree());
    VisibilityChanged(shown ? 1 : 0);
    if (shown) {
        Shown();
    } else {
        Hidden();
        // Drops a send that was waiting for the window's end. refreshPending may stay set, but
        // with the timer stopped the next Display() sends directly and clears it.
        stopTimer(kRefreshTimer);
    }
    // Children are told before this component is displayed, so on showing, a child's look goes out
    // ahead of its parent's. The recursive Display() below then meets the child's open window and
    // only marks it pending.
    for (const std::unique_ptr<SysexComponent>& child : children)
        child->UpdateVisibility();
    Display(true);
}

bool SysexComponent::IsVisibleInTree() const
{
    return visible && (parent == nullptr || parent->IsVisibleInTree());
}

bool SysexComponent::DispatchEvent(const ControllerEvent& event)
{
    if (!IsVisibleInTree())
        return false;
    // An unbuilt component is skipped as a handler, yet its children are still offered the event.
    if (built && HandleEvent(event))
        return true;
    for (const std::unique_ptr<SysexComponent>& child : children)
        if (child->DispatchEvent(event))
            return true;
    return false;
}

SysexComponent* SysexComponent::AddChild(std::unique_ptr<SysexComponent> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

void SysexComponent::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    const xml_tools::Attribute* textAttribute = xml_tools::FindAttribute(&element, "text");
    text = textAttribute ? shared.ExpandConstants(xml_tools::ValueOf(textAttribute)) : std::string();
    Display(true);
    if (const xml_tools::Attribute* colourAttribute = xml_tools::FindAttribute(&element, "color")) {
        colour = DuveZezorizIdo::AColour::ReadColourAttribute(colourAttribute, shared).getARGB();
        hasColour = true;
    } else {
        hasColour = false;
    }
    Display(true);
    const xml_tools::Attribute* hide = xml_tools::FindAttribute(&element, "hide");
    const bool hidden = hide != nullptr && xml_tools::GetBoolAttribute(hide, xml_tools::NameOf(&element),
                                                                       shared.numericConstants);
    // The default is visible, so without a true "hide" on a new component this changes nothing and
    // emits no signal.
    SetVisible(!hidden);
}

void SysexComponent::SetColour(const std::string& value)
{
    if (value.empty()) {
        hasColour = false;
        return;
    }
    // Without constant tables: a slot's argument names no constant.
    static const DuveZezorizIdo::DeclarativeUI::BasicShared noConstants;
    // Parsing into a local first means a throw leaves colour and hasColour as they were.
    juce::Colour parsed;
    try {
        parsed = DuveZezorizIdo::AColour::ParseColour(noConstants, value);
    } catch (const CException&) {
        THROW_CEXCEPTION("Attribute color malformed " + value);
    }
    colour = parsed.getARGB();
    hasColour = true;
    Display(true);
}

void SysexComponent::SetText(const std::string& newText)
{
    text = newText;
    Display(true);
}

void SysexComponent::SetVisible(bool newVisible)
{
    if (newVisible == visible)
        return;
    visible = newVisible;
    UpdateVisibility();
}

SysexScreen::SysexScreen(const std::string& screenName, OutputHWManager& manager)
    : SysexComponent(screenName), browser(dynamic_cast<MidiControllerBrowser*>(manager.GetBrowser()))
{
    // The cast gives null both for a missing browser and for one of another type, so the browser
    // has to be registered with the manager before a screen is constructed.
    if (browser == nullptr)
        THROW_CEXCEPTION("[SYXML] Controller browser not initialized ");
    RegisterSlot<void()>("DisplayScreen", [this] { Display(true); });
    RegisterSlot<void()>("UpdateScreenContent", [this] { Refresh(false); });
    RegisterSlot<void()>("UpdateScreenContentAndDisplay", [this] { Refresh(true); });
}

} // namespace Vellmar::WrapperLib
