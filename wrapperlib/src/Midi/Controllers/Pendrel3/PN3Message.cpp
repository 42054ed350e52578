#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include <bit>
#include <cmath>
#include <utility>

namespace Vellmar::WrapperLib {

PN3Field PN3Field::OfByte(uint8_t value) { return {Byte, value, {}}; }
PN3Field PN3Field::OfNumber(uint16_t value) { return {Number, value, {}}; }
PN3Field PN3Field::OfColour(uint32_t argb) { return {Colour, argb, {}}; }
PN3Field PN3Field::OfText(std::string_view value) { return {Text, 0, value}; }

PN3Message& PN3Message::AddExtra(uint8_t byte)
{
    extra.push_back(byte);
    return *this;
}

PN3Message& PN3Message::AddField(uint8_t id, PN3Field field)
{
    fields.insert_or_assign(id, field);
    return *this;
}

PN3Message& PN3Message::AddLine(uint8_t first, const PN3Line& line)
{
    AddField(first, PN3Field::OfText(line.text));
    AddField(static_cast<uint8_t>(first + 1), PN3Field::OfByte(line.hasColour ? 1 : 0));
    if (line.hasColour)
        AddField(static_cast<uint8_t>(first + 2), PN3Field::OfColour(line.colour));
    return *this;
}

uint8_t PN3Message::ColourChannel(uint8_t channel)
{
    // Slightly above 126/255 in single precision: 0 gives 1, 255 gives 127.
    static const float scale = std::bit_cast<float>(uint32_t{0x3EFCFCFE});
    return static_cast<uint8_t>(static_cast<int>(std::trunc(static_cast<float>(channel) * scale + 1.0f)) & 0x7F);
}

std::vector<uint8_t> PN3Message::Serialize() const
{
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(command & 0xFF));
    for (uint8_t byte : extra)
        bytes.push_back(byte & 0x7F);
    for (const auto& [id, field] : fields) {
        bytes.push_back(id & 0x7F);
        switch (field.kind) {
        case PN3Field::Byte:
            bytes.push_back(static_cast<uint8_t>(field.value & 0x7F));
            break;
        case PN3Field::Number:
            bytes.push_back(static_cast<uint8_t>((field.value >> 7) & 0x7F));
            bytes.push_back(static_cast<uint8_t>(field.value & 0x7F));
            break;
        case PN3Field::Colour:
            bytes.push_back(ColourChannel(static_cast<uint8_t>(field.value >> 16)));
            bytes.push_back(ColourChannel(static_cast<uint8_t>(field.value >> 8)));
            bytes.push_back(ColourChannel(static_cast<uint8_t>(field.value)));
            break;
        case PN3Field::Text:
            for (char c : field.text)
                bytes.push_back(static_cast<uint8_t>(c) & 0x7F);
            break;
        }
        bytes.push_back(0x00);
    }
    return bytes;
}

std::vector<uint8_t> PN3TwoLineMessage(const PN3Line& first, const PN3Line& second)
{
    return PN3Message(24).AddLine(0, first).AddLine(3, second).Serialize();
}

std::vector<uint8_t> PN3PopupMessage(const PN3PopupRecord& popup)
{
    const auto firstLine = [](std::string_view text) { return text.substr(0, text.find('\n')); };
    PN3Message message(popup.command);
    message.AddField(0, PN3Field::OfText(firstLine(popup.text1)))
        .AddField(1, PN3Field::OfText(firstLine(popup.text2)))
        .AddField(2, PN3Field::OfByte(popup.value))
        .AddField(3, PN3Field::OfByte(popup.hasColour ? 1 : 0));
    if (popup.hasColour)
        message.AddField(4, PN3Field::OfColour(popup.colour));
    return message.Serialize();
}

std::optional<uint16_t> PN3CategoryIcon(std::string_view typeName)
{
    static const std::pair<std::string_view, uint16_t> icons[] = {
        {"Bass", 1},  {"Brass & Winds", 2}, {"Drums", 3},     {"Electric Piano", 4}, {"Keys", 5},
        {"Lead", 6},  {"Organ", 7},         {"Pad", 8},       {"Piano", 9},          {"Sequence", 10},
        {"Sound Effects", 11}, {"Strings", 12}, {"Template", 13}, {"Vocal", 14},
    };
    for (const auto& [name, icon] : icons)
        if (name == typeName)
            return icon;
    return uint16_t{15};
}

std::optional<uint16_t> PN3InstrumentIcon(int32_t instrument)
{
    static const std::pair<int32_t, uint16_t> icons[] = {
        {1, 18},  {60, 18}, {2, 42},  {3, 39},  {94, 39}, {4, 28},  {72, 28}, {5, 16},  {6, 48},  {7, 35},
        {58, 35}, {8, 49},  {9, 58},  {88, 58}, {11, 56}, {12, 52}, {13, 37}, {14, 33}, {15, 54}, {16, 44},
        {28, 44}, {73, 44}, {17, 53}, {59, 53}, {18, 24}, {38, 24}, {22, 45}, {23, 30}, {25, 31}, {26, 26},
        {27, 25}, {35, 38}, {36, 55}, {37, 29}, {51, 43}, {52, 57}, {53, 32}, {57, 34}, {65, 51}, {66, 40},
        {68, 46}, {69, 50}, {70, 36}, {75, 47}, {77, 21}, {78, 22}, {82, 20}, {84, 19}, {86, 23}, {87, 17},
        {91, 41}, {92, 27}, {96, 87}, {97, 88},
    };
    if (instrument == 0)
        return std::nullopt;
    for (const auto& [number, icon] : icons)
        if (number == instrument)
            return icon;
    return uint16_t{59};
}

} // namespace Vellmar::WrapperLib
