/*
 * Turns a button's XML attributes and on/off state into the message that draws its slot.
 * SetAttributes maps keywords to a style number and icon codes, InitAfterBuild checks the index,
 * and SendDisplay combines them with the texts and colours into one PN3Message. The optional index
 * selects the slot; without it nothing is sent here, neither for display nor on hiding.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButton.h"

#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"

namespace Vellmar::WrapperLib {

namespace {
using DuveZezorizIdo::DeclarativeUI::HashTag;

// The result is a row of the table in StyleCode, so it must stay within 0..5. Matching is
// case-sensitive, and an unlisted keyword gives 0.
uint8_t PN3ButtonStyleOf(const std::string& keyword)
{
    switch (HashTag(keyword)) {
    case HashTag("folded"):
        return 1;
    case HashTag("active"):
        return 2;
    case HashTag("active-tab"):
        return 3;
    // A tab's look off (code 5), a folded button's look on (code 6).
    case HashTag("folded-tab"):
        return 4;
    case HashTag("on"):
        return 5;
    default:
        return 0;
    }
}

// These codes belong to the button messages: edit is 24 and delete 16 here, while the two-line
// screen sends 77 and 70 for the same words. nullopt means no icon.
std::optional<uint16_t> PN3ButtonIconOf(const std::string& keyword)
{
    switch (HashTag(keyword)) {
    case HashTag("arrow-top"):
        return 1;
    case HashTag("arrow-bottom"):
        return 2;
    case HashTag("validate"):
        return 15;
    case HashTag("delete"):
        return 16;
    case HashTag("favorite-empty"):
        return 17;
    case HashTag("favorite-filled"):
        return 18;
    case HashTag("search"):
        return 22;
    case HashTag("edit"):
        return 24;
    default:
        return std::nullopt;
    }
}

// An absent attribute yields an empty string, which the keyword functions turn into style 0 or no
// icon.
std::string PN3ButtonAttribute(const SysexShared& shared, const xml_tools::Node& element, std::string_view name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&element, name);
    return attribute ? shared.ExpandConstants(xml_tools::ValueOf(attribute)) : std::string();
}
} // namespace

PN3SysexButton::PN3SysexButton(const std::string& componentName) : SysexButton(componentName)
{
    // Hiding blanks the slot with a style byte of 0: index 4 sends command 5 with field 0 set to
    // 0. Nothing goes out before the button is built.
    Hidden.connect([this] {
        if (!built || !index)
            return;
        SendToHardware(PN3Message(static_cast<uint16_t>((*index & 0xFF) + 1)).AddField(0, PN3Field::OfByte(0)).Serialize());
        stopTimer(kRefreshTimer);
    });
}

void PN3SysexButton::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    SysexButton::SetAttributes(element, shared);
    style = PN3ButtonStyleOf(PN3ButtonAttribute(shared, element, "style"));
    icon = PN3ButtonIconOf(PN3ButtonAttribute(shared, element, "icon"));
    iconActive = PN3ButtonIconOf(PN3ButtonAttribute(shared, element, "icon-active"));
    // The fallback runs one way: icon alone serves both states, while icon-active alone leaves the
    // off state without an icon.
    if (!iconActive && icon)
        iconActive = icon;
}

void PN3SysexButton::InitAfterBuild(SysexShared& shared)
{
    SysexButton::InitAfterBuild(shared);
    // The index counts from 0, so 0..7 pass. An 8 is logged but kept, and the button still sends,
    // as command 9.
    if (index && *index >= 8)
        CLOG_TRACE("midi", 4, "Condition failed  => ", "[PN3SysexButton] Index assignment must be within 1..8 (inclusive)",
                   "\nin file : ", __FILE__, ":", __LINE__, "\n(title=", name, ")");
}

// The argument chooses between the two texts and is not the on state; that is read from the member
// on.
std::string PN3SysexButton::GetText(bool active)
{
    if (!active)
        return {};
    return on && !textActive.empty() ? textActive : text;
}

uint8_t PN3SysexButton::StyleCode() const
{
    // Rows are styles, columns are off and on: folded gives 4 and 6, active-tab 5 and 7. The row
    // is not range-checked.
    static constexpr uint8_t codes[6][2] = {{1, 1}, {4, 6}, {2, 3}, {5, 7}, {5, 6}, {3, 3}};
    if (style == 0)
        return icon ? (on ? 12 : 10) : 1;
    if (style == 5 && icon)
        return 11;
    return codes[style][on ? 1 : 0];
}

void PN3SysexButton::SendDisplay()
{
    if (!index)
        return;
    // Colours have no fallback between states: with just color set, a button that is on sends
    // field 2 as 0 and no field 4.
    const bool shownColour = on ? hasColourActive : hasColour;
    const uint32_t shownArgb = on ? colourActive : colour;
    const std::optional<uint16_t> shownIcon = on ? iconActive : icon;
    PN3Message message(static_cast<uint16_t>((*index & 0xFF) + 1));
    message.AddField(0, PN3Field::OfByte(StyleCode()));
    // Both texts live until the message is encoded.
    const std::string label = GetText(true);
    const std::string value = GetText(false);
    // Tests icon, not shownIcon, so a button with just icon-active keeps its text fields and adds
    // the icon while on.
    if (!icon) {
        message.AddField(1, PN3Field::OfByte(static_cast<uint8_t>((label.empty() ? 0 : 1) + (value.empty() ? 0 : 1))));
        // Cut to 10 bytes: "Filter cutoff" goes out as "Filter cut". Fields 5 and 6 are added
        // ahead of 2, 3 and 4, yet the encoded message is in field order.
        message.AddField(5, PN3Field::OfText(std::string_view(label).substr(0, 10)));
        message.AddField(6, PN3Field::OfText(std::string_view(value).substr(0, 10)));
    }
    message.AddField(2, PN3Field::OfByte(shownColour ? 1 : 0));
    if (shownIcon)
        message.AddField(3, PN3Field::OfByte(static_cast<uint8_t>(*shownIcon)));
    if (shownColour)
        message.AddField(4, PN3Field::OfColour(shownArgb));
    SendToHardware(message.Serialize());
}

} // namespace Vellmar::WrapperLib
