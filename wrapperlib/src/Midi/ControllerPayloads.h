#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// Pieces of the SysEx messages sent to hardware controllers, shared by the
// action senders. No state, no I/O; all of them allocate.

// F0, the maker's three-byte manufacturer id, 7F 42.
inline constexpr std::array<uint8_t, 6> kControllerSysexHeader = {0xF0, 0x00, 0x6F, 0x4B, 0x7F, 0x42};

// "RRGGBB" or "RRGGBB,n": the colour scaled to 1..127 per component and n
// (decimal, 0 without a comma) as the last data byte; a 15-byte SysEx at time
// 0. The hexadecimal part takes every hexadecimal digit and skips the rest.
// Throws std::invalid_argument "invalid stoi argument" or std::out_of_range
// "stoi argument out of range" for a part that is not a number.
juce::MidiMessage BuildLedColorStringMessage(const std::string& colourText, uint8_t itemId, uint8_t patchId);
// The header, then 00, b & 7F, c & 7F.
std::vector<uint8_t> BuildSysexHeader(int32_t ignored, int32_t b, int32_t c);
// Per entry in key order: the key byte, the text (first 16 characters for
// keys 1 and 2), 00.
std::string BuildItemListPayload(const std::map<int32_t, std::string>& entries);

struct FourEntryItem
{
    std::string text;
    int32_t firstNumber = 0;
    int32_t secondNumber = 0;
};
std::string BuildFourEntryPayload(const std::array<FourEntryItem, 4>& entries);
// 01 01 a 00 02 text 00.
std::string BuildTextFieldPayload(uint8_t a, const std::string& text);
// The text cut to width with half the free room as spaces before and after
// it, and the odd space after it: always width characters (none below 1).
std::string CentreText(const std::string& text, int32_t width);

} // namespace Vellmar::WrapperLib
