/*
 * Holds the content of a two-line screen and of the popup built on it, and turns it into hardware
 * messages. Lines, colours and icons come from XML attributes, slots or a derived Refresh;
 * SendDisplay then picks the command that fits them. The popup instead remembers the last
 * controller event of its own type and composes its message from that. The split shortcut adds a
 * timer, so a rebuild can come later than the call that caused it.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Screen2L.h"

#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "basictools/log/CLog.h"
#include "basictools/text/NameTables.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

namespace Vellmar::WrapperLib {

namespace {
using DuveZezorizIdo::DeclarativeUI::HashTag;

// Cuts at the first line break, so \"A\\nB\" gives \"A\"; text without a break is kept whole,
// because substr accepts npos as a length.
std::string PN3FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

// A missing attribute gives an empty text, which in turn means an empty line or no icon.
std::string PN3ScreenAttribute(const SysexShared& shared, const xml_tools::Node& element, std::string_view name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, name);
    return attribute ? shared.ExpandConstants(xml_tools::ValueOf(attribute)) : std::string();
}
} // namespace

PN3Screen2L::PN3Screen2L(const std::string& screenName, OutputHWManager& manager) : SysexScreen(screenName, manager)
{
    RegisterSlot<void(const std::string&, int)>("SetLineText", [this](const std::string& value, int line) {
        SetLineText(static_cast<uint8_t>(line), value);
        SysexComponent::Display(true);
    });
    RegisterSlot<void(int)>("DisplaySplitShortcut", [this](int on) { DisplaySplitShortcut(on); });
}

// Unknown and empty keywords give no icon, and that also decides which command SendDisplay uses.
std::optional<uint16_t> PN3Screen2L::IconOf(const std::string& keyword)
{
    switch (HashTag(keyword)) {
    case HashTag("edit"):
        return 77;
    case HashTag("delete"):
        return 70;
    case HashTag("settings"):
        return 66;
    default:
        return std::nullopt;
    }
}

PN3Browser* PN3Screen2L::GetPN3Browser() const { return dynamic_cast<PN3Browser*>(browser); }

void PN3Screen2L::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    line1.text = PN3FirstLine(PN3ScreenAttribute(shared, element, "text-l1"));
    line2.text = PN3FirstLine(PN3ScreenAttribute(shared, element, "text-l2"));
    PN3Line* lines[] = {&line1, &line2};
    const char* colourNames[] = {"color-l1", "color-l2"};
    for (int i = 0; i < 2; ++i) {
        if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, colourNames[i])) {
            lines[i]->colour = DuveZezorizIdo::AColour::ReadColourAttribute(attribute, shared).getARGB();
            lines[i]->hasColour = true;
        } else {
            // The flag is cleared explicitly so that a colour from earlier attributes does not
            // stay in force.
            lines[i]->hasColour = false;
        }
    }
    leftIcon = IconOf(PN3ScreenAttribute(shared, element, "icon-left"));
    rightIcon = IconOf(PN3ScreenAttribute(shared, element, "icon-right"));
}

void PN3Screen2L::SetLineText(uint8_t index, const std::string& value)
{
    if (index > 1) {
        CLOG_TRACE("controllers", 4, "Cannot change line text at index=", static_cast<int>(index), " on PN3Screen2L ", name);
        return;
    }
    (index == 0 ? line1 : line2).text = PN3FirstLine(value);
}

// Without a colour only the flag is cleared; the old value stays in the line but no longer counts.
void PN3Screen2L::SetLineColor(uint8_t index, std::optional<uint32_t> argb)
{
    if (index > 1) {
        CLOG_TRACE("controllers", 4, "Cannot change line color at index=", static_cast<int>(index), " on PN3Screen2L ", name);
        return;
    }
    PN3Line& line = index == 0 ? line1 : line2;
    line.hasColour = argb.has_value();
    if (argb)
        line.colour = *argb;
}

PN3Line PN3Screen2L::GetLine(uint8_t index) const
{
    if (index > 1) {
        CLOG_TRACE("controllers", 4, "GetLine with wrong index ", static_cast<int>(index), " on PN3Screen2L ", name);
        return {};
    }
    return index == 0 ? line1 : line2;
}

// The command depends on the content: 12 for plain lines, 14 for the other layout, 16 with a left
// icon and 17 with both. A left icon overrides altLayout, and a right icon without a left one is
// not sent.
void PN3Screen2L::SendDisplay()
{
    uint16_t command = altLayout ? 14 : 12;
    if (leftIcon)
        command = rightIcon ? 17 : 16;
    PN3Message message(command);
    message.AddLine(0, line1).AddLine(3, line2);
    if (leftIcon) {
        message.AddField(6, PN3Field::OfByte(static_cast<uint8_t>(*leftIcon)));
        if (rightIcon) {
            message.AddField(7, PN3Field::OfByte(static_cast<uint8_t>(*rightIcon)));
            message.AddField(8, PN3Field::OfByte(static_cast<uint8_t>(selectedIcon)));
        }
    }
    SendToHardware(message.Serialize());
}

void PN3Screen2L::timerCallback(int timerId)
{
    if (timerId == kSplitShortcutTimer) {
        // JUCE timers repeat until stopped, and one release must cause one rebuild.
        stopTimer(kSplitShortcutTimer);
        Refresh(true);
    }
    SysexComponent::timerCallback(timerId);
}

// A press shows the prompt at once; the release after it only starts the timer, and the prompt
// stays until that fires. A second release in the meantime finds the flag already cleared and
// rebuilds immediately.
void PN3Screen2L::DisplaySplitShortcut(int on)
{
    // Any pending rebuild is dropped first, or a new press would be followed by the rebuild of the
    // previous release.
    if (isTimerRunning(kSplitShortcutTimer))
        stopTimer(kSplitShortcutTimer);
    if (splitShortcut && on <= 0) {
        // Released: the screen is rebuilt a little later, so a quick press
        // and release does not flicker.
        splitShortcut = false;
        startTimer(kSplitShortcutTimer, kSplitShortcutReleaseMs);
        return;
    }
    splitShortcut = on > 0;
    Refresh(true);
}

PN3Popup::PN3Popup(const std::string& screenName, OutputHWManager& manager) : PN3Screen2L(screenName, manager)
{
    // Slot 0 gives the starting colour, which \"SetParamValueColor\" can replace; that slot sends
    // nothing itself, so the colour shows with the next display.
    popupColour = browser->GetSlotColour(0);
    changedOnly = true;
    RegisterSlot<void(const std::string&)>("SetParamValueColor", [this](const std::string& value) {
        popupColour = DuveZezorizIdo::ParseHexColour(value);
    });
    RegisterSlot<void()>("DisplayPopup", [this] {
        // Marked as changed before Display, as in HandleEvent, because the popup runs with
        // changedOnly set.
        contentChanged = true;
        SysexComponent::Display(true);
    });
}

int32_t PN3Popup::EventTypeOf(const std::string& keyword)
{
    switch (HashTag(keyword)) {
    case HashTag("param-value"):
        return ParamValue;
    case HashTag("split-point"):
        return SplitPoint;
    case HashTag("transpose-event"):
        return TransposeEvent;
    default:
        return Plain;
    }
}

// A popup takes only the one kind of event that matches its type. A Plain popup takes none and is
// shown through \"DisplayPopup\".
bool PN3Popup::HandleEvent(const ControllerEvent& event)
{
    const bool taken = (eventType == ParamValue && event.kind == ControllerEvent::ParameterDisplay)
                       || (eventType == SplitPoint && event.kind == ControllerEvent::SplitPoint)
                       || (eventType == TransposeEvent && event.kind == ControllerEvent::PartOffset);
    if (!taken)
        return false;
    // Kept as a member because SendDisplay has no event argument and reads the value, name and
    // part from here.
    lastEvent = event;
    if (eventType == SplitPoint) {
        splitNote = event.note;
        line2.text = event.enabled ? "ON" : "OFF";
    }
    contentChanged = true;
    SysexComponent::Display(true);
    return true;
}

void PN3Popup::SendDisplay()
{
    switch (eventType) {
    case ParamValue: {
        PN3PopupRecord record;
        record.text1 = lastEvent.valueText;
        record.text2 = lastEvent.name;
        record.value = lastEvent.value7;
        record.colour = popupColour;
        record.hasColour = true;
        // The command tells absolute parameters (29) from the others (28).
        record.command = lastEvent.absolute ? 29 : 28;
        SendToHardware(PN3PopupMessage(record));
        return;
    }
    case SplitPoint: {
        // Works on a copy, so line1 keeps its configured text; otherwise each event would append
        // another note name.
        PN3Line first = line1;
        // The note table is read only for notes below 128; for a higher one the text ends after
        // the space.
        first.text = PN3FirstLine(line1.text + " " + (splitNote < 128 ? MidiNoteNames[splitNote] : std::string()));
        SendToHardware(PN3Message(24).AddLine(0, first).AddLine(3, line2).Serialize());
        return;
    }
    case TransposeEvent: {
        const int32_t part = lastEvent.part;
        PN3Line first = line1;
        first.text = PN3FirstLine("Part " + std::to_string(part) + (lastEvent.isTranspose ? " - Transp" : " - Oct"));
        PN3Line second;
        second.text = PN3FirstLine(lastEvent.valueText);
        // The part number selects the colour as well as the text, so part 2 reads \"Part 2 -
        // Transp\" or \"Part 2 - Oct\" in the colour of slot 2.
        second.colour = browser->GetSlotColour(part);
        second.hasColour = true;
        // The icon follows the sign of the offset: -3 gives 81, 0 gives 82 and 5 gives 83.
        const uint8_t icon = lastEvent.value < 0 ? 81 : lastEvent.value == 0 ? 82 : 83;
        SendToHardware(PN3Message(27).AddLine(0, first).AddLine(3, second).AddField(6, PN3Field::OfByte(icon)).Serialize());
        return;
    }
    default:
        SendToHardware(PN3TwoLineMessage(line1, line2));
        return;
    }
}

} // namespace Vellmar::WrapperLib
