/*
 * Implements a toggle button driven by controller events, by the "Press" slot or by direct calls,
 * all of which end in SetStatus. A press starts the long-press timer; the release stops it and
 * changes the status, unless a long press has already used it up. The longPressed flag carries
 * that fact from the timer callback to the release. PN3BackButton replaces the event handling and
 * takes its status from the event's value.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"

#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"

#include <limits>

namespace Vellmar::WrapperLib {

SysexButton::SysexButton(const std::string& componentName, std::optional<uint64_t> buttonIndex)
    : SysexComponent(componentName), index(buttonIndex)
{
    displayChildren = false;
    RegisterSignal<void()>("ToggleOn", &ToggleOn);
    RegisterSignal<void()>("ToggleOff", &ToggleOff);
    RegisterSignal<void(int)>("ToggleStatus", &ToggleStatus);
    RegisterSignal<void(int)>("ButtonPressed", &ButtonPressed);
    RegisterSignal<void()>("ButtonLongPressed", &ButtonLongPressed);
    RegisterSlot<void(int, int)>("Press", [this](int value, int notify) { SetStatus(value > 0, notify > 0); });
    RegisterSlot<void(const std::string&)>("SetTextActive", [this](const std::string& value) {
        textActive = value;
        Display(true);
    });
    // An empty string drops the active colour. A malformed one throws before anything is assigned,
    // so the previous colour stays in force.
    RegisterSlot<void(const std::string&)>("SetColorActive", [this](const std::string& value) {
        if (value.empty()) {
            hasColourActive = false;
            return;
        }
        const std::optional<juce::Colour> parsed = DuveZezorizIdo::AColour::ParseHexColour(value);
        if (!parsed)
            THROW_CEXCEPTION("Attribute color malformed " + value);
        colourActive = parsed->getARGB();
        hasColourActive = true;
    });
}

// Keeps a pending long press from firing into a destroyed button.
SysexButton::~SysexButton() { stopTimer(kLongPressTimer); }

void SysexButton::SetStatus(bool newOn, bool notify)
{
    if (newOn == on)
        return;
    // Stored before the signals, so a listener that calls IsOn already sees the new status.
    // ToggleStatus comes before ToggleOn or ToggleOff, and the redraw comes last, even without
    // notify.
    on = newOn;
    if (notify) {
        ToggleStatus(on ? 1 : 0);
        if (on)
            ToggleOn();
        else
            ToggleOff();
    }
    CLOG_TRACE("controllers", 1, "SysexButton ", name, on ? " on" : " off");
    Display(true);
}

void SysexButton::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    if (xml_tools::FindAttribute(&element, "index") != nullptr)
        index = XMLUtils::GetRequiredAttributeWithMax<uint64_t>("index", &element, nullptr, shared.numericConstants, "",
                                                                std::numeric_limits<uint64_t>::max());
    const xml_tools::Attribute* textAttribute = xml_tools::FindAttribute(&element, "text-active");
    // The common attributes are read later, so text and colour still hold their earlier values
    // here. A new button with text='T' and no text-active therefore gets an empty active text.
    textActive = textAttribute ? shared.ExpandConstants(xml_tools::ValueOf(textAttribute)) : text;
    if (const xml_tools::Attribute* colourAttribute = xml_tools::FindAttribute(&element, "color-active")) {
        colourActive = DuveZezorizIdo::AColour::ReadColourAttribute(colourAttribute, shared).getARGB();
        hasColourActive = true;
    } else {
        colourActive = colour;
        hasColourActive = hasColour;
    }
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, "monostable"))
        monostable = xml_tools::GetBoolAttribute(attribute, xml_tools::NameOf(&element), shared.numericConstants);
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, "action-on-long-press"))
        actionOnLongPress = xml_tools::GetBoolAttribute(attribute, xml_tools::NameOf(&element), shared.numericConstants);
}

void SysexButton::timerCallback(int timerId)
{
    if (timerId == kLongPressTimer) {
        // JUCE timers repeat until stopped; stopping it here gives one long press per hold. The
        // flag is set before the signal, so it is already in place when the listeners run.
        stopTimer(kLongPressTimer);
        MarkLongPress();
        ButtonLongPressed();
    }
    SysexComponent::timerCallback(timerId);
}

bool SysexButton::HandleEvent(const ControllerEvent& event)
{
    // The index is compared by its low 32 bits: one stored as UINT64_MAX answers to button
    // 0xFFFFFFFF.
    if (event.kind != ControllerEvent::ScreenButton || !index || event.button != static_cast<uint32_t>(*index))
        return false;
    // With actionOnLongPress, the release after a long press leaves the status alone; without it,
    // the release toggles as usual.
    if (!event.pressed && !(longPressed && actionOnLongPress)) {
        if (monostable) {
            SetStatus(true, true);
            SetStatus(false, true);
        } else {
            SetStatus(!on, true);
        }
    }
    // Sent after the status signals, so a release reads "status 1", "on", "pressed 0". The flag is
    // reset after the check above, ready for the next press.
    ButtonPressed(event.pressed ? 1 : 0);
    longPressed = false;
    if (event.pressed)
        startTimer(kLongPressTimer, kLongPressMs);
    else if (isTimerRunning(kLongPressTimer))
        stopTimer(kLongPressTimer);
    return true;
}

bool PN3BackButton::HandleEvent(const ControllerEvent& event)
{
    if (event.kind != ControllerEvent::Back)
        return false;
    // Just the low byte counts: 0x101 turns the button on and 0x100 turns it off. Neither the
    // index nor monostable plays a part.
    SetStatus((event.value & 0xFF) != 0, true);
    return true;
}

} // namespace Vellmar::WrapperLib
