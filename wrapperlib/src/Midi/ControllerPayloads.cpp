/*
 * Builds the bytes of controller SysEx messages from plain values and texts.
 * BuildLedColorStringMessage yields a finished message up to its closing F7, while
 * BuildSysexHeader yields just the opening bytes, so its user has to append the rest and the F7.
 * The payload builders use std::string as a byte container with zero bytes between the fields, so
 * its size() counts, not its first zero.
 */
#include "wrapperlib/src/Midi/ControllerPayloads.h"

#include "basictools/xml/xml_tools.h"

#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
// The limit is checked after each digit, so the 64-bit number cannot wrap however long the text
// is. "#ff8000" reads as 0xFF8000.
uint32_t ReadHexDigits(const std::string& text)
{
    uint64_t number = 0;
    bool any = false;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            continue;
        any = true;
        number = number * 16 + static_cast<uint64_t>(digit);
        if (number > 0xFFFFFFFFull)
            throw std::out_of_range("stoi argument out of range");
    }
    if (!any)
        throw std::invalid_argument("invalid stoi argument");
    return static_cast<uint32_t>(number);
}

// Maps 0..255 to 1..127: 0 gives 1, 128 gives 64.2, cut to 64, and 255 gives 127. The result stays
// below 0x80, as a SysEx data byte must.
uint8_t ScaleColour(uint32_t component)
{
    return static_cast<uint8_t>(static_cast<int>(static_cast<float>(component) * 0.49411768f + 1.0f));
}
} // namespace

juce::MidiMessage BuildLedColorStringMessage(const std::string& colourText, uint8_t itemId, uint8_t patchId)
{
    const std::size_t comma = colourText.find(',');
    const uint32_t colour = ReadHexDigits(colourText.substr(0, comma));
    // Without the npos case, npos + 1 would wrap to 0 and the whole colour text would be parsed as
    // the number.
    const int last = comma == std::string::npos ? 0 : xml_tools::ToInt(colourText.substr(comma + 1));
    std::array<uint8_t, 15> bytes{};
    std::copy(kControllerSysexHeader.begin(), kControllerSysexHeader.end(), bytes.begin());
    bytes[6] = 0x00;
    bytes[7] = patchId;
    bytes[8] = 0x03;
    bytes[9] = itemId;
    // Up to eight significant digits get this far; the shifts and masks use the low 24 bits and
    // drop the top byte.
    bytes[10] = ScaleColour((colour >> 16) & 0xFF);
    bytes[11] = ScaleColour((colour >> 8) & 0xFF);
    bytes[12] = ScaleColour(colour & 0xFF);
    bytes[13] = static_cast<uint8_t>(last & 0xFF);
    bytes[14] = 0xF7;
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()), 0.0);
}

std::vector<uint8_t> BuildSysexHeader(int32_t /*ignored*/, int32_t b, int32_t c)
{
    std::vector<uint8_t> bytes(kControllerSysexHeader.begin(), kControllerSysexHeader.end());
    bytes.push_back(0x00);
    bytes.push_back(static_cast<uint8_t>(b & 0x7F));
    bytes.push_back(static_cast<uint8_t>(c & 0x7F));
    return bytes;
}

std::string BuildItemListPayload(const std::map<int32_t, std::string>& entries)
{
    std::string payload;
    for (const auto& [key, text] : entries) {
        payload += static_cast<char>(key & 0xFF);
        payload += (key == 1 || key == 2) ? text.substr(0, 16) : text;
        payload += '\0';
    }
    return payload;
}

// Entry i has three tags counted from 16 * (i + 1): hexadecimal 10, 11, 12 for the first, 40, 41,
// 42 for the last. The second number goes before the text and the first after it: {"a", 1, 2}
// gives 10 02 00 11 61 00 12 01 00.
std::string BuildFourEntryPayload(const std::array<FourEntryItem, 4>& entries)
{
    std::string payload(1, '\x03');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const char a = static_cast<char>(16 * (i + 1));
        payload += a;
        payload += static_cast<char>(entries[i].secondNumber & 0xFF);
        payload += '\0';
        payload += static_cast<char>(a + 1);
        payload += entries[i].text;
        payload += '\0';
        payload += static_cast<char>(a + 2);
        payload += static_cast<char>(entries[i].firstNumber & 0xFF);
        payload += '\0';
    }
    return payload;
}

std::string BuildTextFieldPayload(uint8_t a, const std::string& text)
{
    // A character list keeps the zero in the middle; a plain string literal would end there.
    std::string payload = {'\x01', '\x01', static_cast<char>(a), '\0', '\x02'};
    payload += text;
    payload += '\0';
    return payload;
}

std::string CentreText(const std::string& text, int32_t width)
{
    // A negative width must become 0 before the cast, which would otherwise turn it into a huge
    // limit.
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::string cut = text.substr(0, limit);
    // Cannot underflow, since cut is at most limit long. "abc" in 8 leaves 5: two spaces before,
    // one after.
    const std::size_t room = limit - cut.size();
    // The text field ends at its zero byte: the right side gets at most the odd space.
    return std::string(room / 2, ' ') + cut + std::string(room % 2, ' ');
}

} // namespace Vellmar::WrapperLib
