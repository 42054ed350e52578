#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

// A controller button of the component tree: a toggle that changes on
// release (or, monostable, goes on then off), with a long press after 500 ms.
// Its children are not refreshed with it. Message thread.
class SysexButton : public SysexComponent
{
public:
    static constexpr int kLongPressTimer = 1;
    static constexpr int kLongPressMs = 500;

    explicit SysexButton(const std::string& name, std::optional<uint64_t> buttonIndex = std::nullopt);
    ~SysexButton() override;

    // Signals with notify, then refreshes; the same state changes nothing.
    virtual void SetStatus(bool newOn, bool notify);
    // The button's own attributes; read before the common ones
    // (SysexComponent::SetAttributes), which this hides.
    virtual void SetAttributes(const xml_tools::Node& element, SysexShared& shared);
    virtual void MarkLongPress() { longPressed = true; }

    void timerCallback(int timerId) override;
    // Consumes the screen-button events of its own index only.
    bool HandleEvent(const ControllerEvent& event) override;

    bool IsOn() const { return on; }
    const std::optional<uint64_t>& GetIndex() const { return index; }
    const std::string& GetTextActive() const { return textActive; }
    bool HasColourActive() const { return hasColourActive; }
    uint32_t GetColourActive() const { return colourActive; }
    bool IsMonostable() const { return monostable; }
    void SetMonostable(bool value) { monostable = value; }

    DuveZezorizIdo::DeclarativeUI::Signal<void()> ToggleOn;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> ToggleOff;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> ToggleStatus;
    DuveZezorizIdo::DeclarativeUI::Signal<void(int)> ButtonPressed;
    DuveZezorizIdo::DeclarativeUI::Signal<void()> ButtonLongPressed;

protected:
    std::optional<uint64_t> index;
    std::string textActive;
    uint32_t colourActive = 0;
    bool hasColourActive = false;
    bool on = false;
    bool monostable = false;
    bool longPressed = false;
    bool actionOnLongPress = false;
};

// Follows the controller's back button: on while its value's low byte is set.
class PN3BackButton : public SysexButton
{
public:
    using SysexButton::SysexButton;
    bool HandleEvent(const ControllerEvent& event) override;
};

} // namespace Vellmar::WrapperLib
