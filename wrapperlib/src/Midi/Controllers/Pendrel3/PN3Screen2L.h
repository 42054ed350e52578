#pragma once

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::WrapperLib {

class PN3Browser;

// A PN3 screen of two text lines, each with an optional colour, and up to
// three icons, sent as one message: command 17 with both icons, 16 with the
// left one, else 14 (altLayout) or 12. Message thread.
class PN3Screen2L : public SysexScreen
{
public:
    static constexpr int kSplitShortcutTimer = 1;
    static constexpr int kSplitShortcutReleaseMs = 250;

    PN3Screen2L(const std::string& name, OutputHWManager& manager);

    // "text-l1", "text-l2", "color-l1", "color-l2", "icon-left", "icon-right".
    void SetAttributes(const xml_tools::Node& element, SysexShared& shared);
    // Line 0 or 1, the text up to its first line feed; other indexes are logged.
    void SetLineText(uint8_t index, const std::string& text);
    void SetLineColor(uint8_t index, std::optional<uint32_t> argb);
    PN3Line GetLine(uint8_t index) const;

    void SendDisplay() override;
    void timerCallback(int timerId) override;
    void Refresh(bool) override {}

    bool IsSplitShortcutHeld() const { return splitShortcut; }
    std::optional<uint16_t> GetLeftIcon() const { return leftIcon; }
    std::optional<uint16_t> GetRightIcon() const { return rightIcon; }
    uint16_t GetSelectedIcon() const { return selectedIcon; }

    // The icon code of a description keyword ("edit", "delete", "settings").
    static std::optional<uint16_t> IconOf(const std::string& keyword);

protected:
    void DisplaySplitShortcut(int on);
    PN3Browser* GetPN3Browser() const;

    bool splitShortcut = false;
    PN3Line line1;
    PN3Line line2;
    std::optional<uint16_t> leftIcon;
    std::optional<uint16_t> rightIcon;
    uint16_t selectedIcon = 0;
    bool altLayout = false;
};

// A two-line screen that shows what one kind of controller event carries
// (1 a parameter value, 2 the split point, 3 a part's transpose or octave),
// sent only after a real change. Kind 7 events carry the part in `button`,
// its text in `valueText`, isTranspose in `enabled` and the offset in `value`.
class PN3Popup : public PN3Screen2L
{
public:
    enum EventType : int32_t { Plain = 0, ParamValue = 1, SplitPoint = 2, TransposeEvent = 3 };

    PN3Popup(const std::string& name, OutputHWManager& manager);

    // "param-value", "split-point", "transpose-event"; else Plain.
    static int32_t EventTypeOf(const std::string& keyword);
    void SetEventType(int32_t type) { eventType = type; }

    bool HandleEvent(const ControllerEvent& event) override;
    void SendDisplay() override;
    // 0xAARRGGBB, as "SetParamValueColor" parsed it.
    uint32_t GetPopupColour() const { return popupColour; }

private:
    int32_t eventType = Plain;
    ControllerEvent lastEvent; // the last event taken
    uint32_t popupColour = 0;
    uint8_t splitNote = 0;
};

} // namespace Vellmar::WrapperLib
