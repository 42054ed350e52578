#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib {

// One numbered field of a PN3 message; every byte it writes after its id is
// 7-bit and it ends with 0x00. A text field does not own its text.
struct PN3Field
{
    enum Kind : uint8_t { Byte = 1, Number = 2, Colour = 3, Text = 4 };

    static PN3Field OfByte(uint8_t value);
    static PN3Field OfNumber(uint16_t value); // 14 bits used
    static PN3Field OfColour(uint32_t argb);  // alpha ignored
    static PN3Field OfText(std::string_view value);

    Kind kind = Byte;
    uint32_t value = 0;
    std::string_view text;
};

// A line of the two-line layouts.
struct PN3Line
{
    std::string text;
    uint32_t colour = 0;
    bool hasColour = false;
};

// A PN3 screen message: the command's low byte, the extra bytes, then the
// fields in ascending id order. Built and encoded within one refresh.
class PN3Message
{
public:
    explicit PN3Message(uint16_t messageCommand) : command(messageCommand) {}

    PN3Message& AddExtra(uint8_t byte);
    // Replaces the value of an id already present.
    PN3Message& AddField(uint8_t id, PN3Field field);
    // Field first = text, first + 1 = whether it has a colour, first + 2 = the
    // colour when it has one. The line must outlive the encoding.
    PN3Message& AddLine(uint8_t first, const PN3Line& line);
    std::vector<uint8_t> Serialize() const;

    // The 7-bit channel a colour channel is sent as; never 0.
    static uint8_t ColourChannel(uint8_t channel);

private:
    uint16_t command;
    std::vector<uint8_t> extra;
    std::map<uint8_t, PN3Field> fields;
};

std::vector<uint8_t> PN3TwoLineMessage(const PN3Line& first, const PN3Line& second);

struct PN3PopupRecord
{
    std::string_view text1;
    std::string_view text2;
    uint8_t value = 0;
    uint32_t colour = 0;
    bool hasColour = false;
    uint16_t command = 0;
};
// Each text is sent up to its first line feed.
std::vector<uint8_t> PN3PopupMessage(const PN3PopupRecord& popup);

// The category icon of an instrument type name; 15 for any name not listed.
std::optional<uint16_t> PN3CategoryIcon(std::string_view typeName);
// The icon of an instrument number: none for 0, 59 for a number not listed.
std::optional<uint16_t> PN3InstrumentIcon(int32_t instrument);

} // namespace Vellmar::WrapperLib
