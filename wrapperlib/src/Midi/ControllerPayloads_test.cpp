/*
 * Pins the exact bytes of the payload builders and the spacing of CentreText. Tables of cases
 * cover the colour message and the centring, and the other builders are checked on one input each.
 * Expected strings that contain zero bytes are built with an explicit length, because a bare
 * literal would be cut at its first zero.
 */
#include "wrapperlib/src/Midi/ControllerPayloads.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar::WrapperLib;

namespace {
std::vector<uint8_t> BytesOf(const juce::MidiMessage& message)
{
    return {message.getRawData(), message.getRawData() + message.getRawDataSize()};
}
} // namespace

TEST(ControllerPayloads, LedColourStringScalesEachComponentAndCarriesTheNumber)
{
    struct Case
    {
        const char* text;
        std::array<uint8_t, 4> rgbAndLast;
    };
    // The components FF, 80 and 00 give 127, 64 and 1, so the top, the middle and the bottom of
    // the scale are covered. The '#' case shows that other characters are skipped.
    const Case cases[] = {
        {"FF8000", {127, 64, 1, 0}},
        {"FF8000,5", {127, 64, 1, 5}},
        {"#ff8000", {127, 64, 1, 0}},
        {"000000", {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Item 9 and patch 3 differ, so swapped arguments would show up in bytes 7 and 9.
        const std::vector<uint8_t> bytes = BytesOf(BuildLedColorStringMessage(c.text, 9, 3));
        ASSERT_EQ(bytes.size(), 15u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
                  std::vector<uint8_t>(kControllerSysexHeader.begin(), kControllerSysexHeader.end()));
        EXPECT_EQ(bytes[6], 0x00);
        EXPECT_EQ(bytes[7], 3);
        EXPECT_EQ(bytes[8], 0x03);
        EXPECT_EQ(bytes[9], 9);
        EXPECT_EQ(bytes[10], c.rgbAndLast[0]);
        EXPECT_EQ(bytes[11], c.rgbAndLast[1]);
        EXPECT_EQ(bytes[12], c.rgbAndLast[2]);
        EXPECT_EQ(bytes[13], c.rgbAndLast[3]);
        EXPECT_EQ(bytes[14], 0xF7);
    }
}

TEST(ControllerPayloads, LedColourStringRefusesPartsThatAreNoNumbers)
{
    // Caught by hand because EXPECT_THROW checks the type alone, and the message text matters here
    // too.
    try {
        BuildLedColorStringMessage("FF8000,x", 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
    // "zz" has no hexadecimal digit at all. In the next case the colour is valid and the number
    // after the comma is too large for an int.
    EXPECT_THROW(BuildLedColorStringMessage("zz", 1, 1), std::invalid_argument);
    EXPECT_THROW(BuildLedColorStringMessage("FF,99999999999", 1, 1), std::out_of_range);
}

TEST(ControllerPayloads, HeaderItemListFourEntriesAndTextField)
{
    // The 77 must leave no trace; 0x85 and 0x102 lose their high bits and become 05 and 02.
    const std::vector<uint8_t> header = BuildSysexHeader(77, 0x85, 0x102);
    ASSERT_EQ(header.size(), 9u);
    EXPECT_EQ(header[6], 0x00);
    EXPECT_EQ(header[7], 0x05);
    EXPECT_EQ(header[8], 0x02);

    // Key 3 is given first but key 1 must come out first. The 19 letters under key 1 are cut at P,
    // which with the key byte makes the 17 in the expected string.
    const std::string list = BuildItemListPayload({{3, "xy"}, {1, "ABCDEFGHIJKLMNOPQRS"}});
    EXPECT_EQ(list, std::string("\x01" "ABCDEFGHIJKLMNOP", 17) + std::string(1, '\0') + "\x03" "xy" +
                        std::string(1, '\0'));

    const std::string four = BuildFourEntryPayload({{{"a", 1, 2}, {"b", 3, 4}, {"c", 5, 6}, {"d", 7, 8}}});
    // One leading byte, then nine per entry: two numbers of three bytes each, and a one-letter
    // text with its tag and zero.
    ASSERT_EQ(four.size(), 1u + 4u * 9u);
    EXPECT_EQ(four.substr(0, 10), std::string("\x03\x10\x02\x00\x11" "a\x00\x12\x01\x00", 10));

    EXPECT_EQ(BuildTextFieldPayload(7, "hi"), std::string("\x01\x01\x07\x00\x02hi\x00", 8));
}

TEST(ControllerPayloads, CentreText)
{
    // Half the room before the text; after it only the odd space.
    struct Row
    {
        const char* text;
        int32_t width;
        const char* centred;
    };
    // An empty text in 3 leaves room 3, one space before and one after; in 4 it gets two before
    // and none after, so both results are two spaces.
    const Row rows[] = {
        {"abc", 8, "  abc "},   {"abcdefghij", 8, "abcdefgh"}, {"abcd", 8, "  abcd"}, {"abcdefg", 8, "abcdefg "},
        {"abcdefgh", 8, "abcdefgh"}, {"", 3, "  "}, {"", 4, "  "}, {"abc", 0, ""}, {"abc", -2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " / " + std::to_string(row.width));
        EXPECT_EQ(CentreText(row.text, row.width), row.centred);
    }
}
