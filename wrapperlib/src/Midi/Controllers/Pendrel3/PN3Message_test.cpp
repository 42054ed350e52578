#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Message.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;

namespace {
using Bytes = std::vector<uint8_t>;
} // namespace

TEST(PN3Message, FieldsAreWrittenInIdOrderAsSevenBitBytesEachEndedByZero)
{
    const std::string ab = "ab";
    const std::string empty;
    const std::string high = "\xE9z";
    struct Case
    {
        const char* label;
        PN3Message message;
        Bytes bytes;
    };
    const Case cases[] = {
        {"byte and text", PN3Message(24).AddField(2, PN3Field::OfText(ab)).AddField(0, PN3Field::OfByte(5)),
         {0x18, 0x00, 0x05, 0x00, 0x02, 0x61, 0x62, 0x00}},
        {"same id twice", PN3Message(1).AddField(3, PN3Field::OfByte(1)).AddField(3, PN3Field::OfByte(9)), {0x01, 0x03, 0x09, 0x00}},
        {"black and white", PN3Message(2).AddField(0, PN3Field::OfColour(0xFF000000)).AddField(1, PN3Field::OfColour(0xFFFFFFFF)),
         {0x02, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x7F, 0x7F, 0x7F, 0x00}},
        {"mid grey", PN3Message(2).AddField(0, PN3Field::OfColour(0x00808080)), {0x02, 0x00, 0x40, 0x40, 0x40, 0x00}},
        {"number 300", PN3Message(3).AddField(7, PN3Field::OfNumber(300)), {0x03, 0x07, 0x02, 0x2C, 0x00}},
        {"empty text", PN3Message(4).AddField(1, PN3Field::OfText(empty)), {0x04, 0x01, 0x00}},
        {"masked bytes", PN3Message(0x1A5).AddExtra(0x81).AddField(0x85, PN3Field::OfByte(0xFF)).AddField(0, PN3Field::OfText(high)),
         {0xA5, 0x01, 0x00, 0x69, 0x7A, 0x00, 0x05, 0x7F, 0x00}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.message.Serialize(), row.bytes);
    }
}

TEST(PN3Message, NoColourChannelIsZeroAndTheScaleRisesToOneHundredTwentySeven)
{
    uint8_t previous = 0;
    for (int channel = 0; channel < 256; ++channel) {
        const uint8_t sent = PN3Message::ColourChannel(static_cast<uint8_t>(channel));
        EXPECT_GE(sent, 1);
        EXPECT_LE(sent, 127);
        EXPECT_GE(sent, previous);
        previous = sent;
    }
    EXPECT_EQ(PN3Message::ColourChannel(255), 127);
    EXPECT_EQ(PN3Message::ColourChannel(0), 1);
}

TEST(PN3Message, TwoLinesAndPopupsCarryTheirColourFieldOnlyWhenSet)
{
    const PN3Line coloured{"Hi", 0xFFFF0000, true};
    const PN3Line plain{"", 0xFFFFFFFF, false};
    EXPECT_EQ(PN3TwoLineMessage(coloured, plain),
              (Bytes{0x18, 0x00, 'H', 'i', 0x00, 0x01, 0x01, 0x00, 0x02, 0x7F, 0x01, 0x01, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00}));

    PN3PopupRecord popup;
    popup.text1 = "Cut\noff";
    popup.text2 = "12 %";
    popup.value = 64;
    popup.command = 0x21;
    EXPECT_EQ(PN3PopupMessage(popup), (Bytes{0x21, 0x00, 'C', 'u', 't', 0x00, 0x01, '1', '2', ' ', '%', 0x00, 0x02, 0x40,
                                             0x00, 0x03, 0x00, 0x00}));
    popup.hasColour = true;
    popup.colour = 0xFF000000;
    const Bytes withColour = PN3PopupMessage(popup);
    EXPECT_EQ(Bytes(withColour.end() - 8, withColour.end()), (Bytes{0x03, 0x01, 0x00, 0x04, 0x01, 0x01, 0x01, 0x00}));
}

TEST(PN3Message, IconsFollowTheirTables)
{
    struct Case
    {
        const char* name;
        std::optional<uint16_t> icon;
    };
    const Case categories[] = {{"Bass", 1},  {"Brass & Winds", 2}, {"Electric Piano", 4}, {"Sound Effects", 11},
                               {"Vocal", 14}, {"bass", 15},        {"", 15},              {"Bass ", 15}};
    for (const Case& row : categories)
        EXPECT_EQ(PN3CategoryIcon(row.name), row.icon) << row.name;

    const std::pair<int32_t, std::optional<uint16_t>> instruments[] = {
        {0, std::nullopt}, {1, 18}, {60, 18}, {10, 59}, {97, 88}, {96, 87}, {73, 44}, {-1, 59}, {1000, 59}};
    for (const auto& [number, icon] : instruments)
        EXPECT_EQ(PN3InstrumentIcon(number), icon) << number;
}
