/*
 * Builds read-outs from numbers and from item names, then checks the text, the strip frames and
 * the decimal point that result. FromValue or FromItem makes the read-out first, and Frames then
 * spreads its text over the positions given by the settings. Each test starts from default
 * settings and changes just the fields it is about.
 */
#include "duvezezorizido/src/widgets/sliders/views/DigitReadout.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

namespace {
constexpr int kMinus = 11, kBlank = 12;
// Frame of a digit character.
constexpr int D(int digit)
{
    // Digit frames start at 1, so 0 is frame 1 and 9 is frame 10, right before the minus frame.
    return digit + 1;
}
} // namespace

TEST(DigitReadout, ValuesOnThreeSignedPositions)
{
    // The first of the three positions is kept for the sign, which leaves two digits: 5.0 becomes
    // 5 and 0 with the point before position 2, and 123.4 is cut to 12 with no point.
    struct Row
    {
        double value;
        const char* text;
        std::vector<int> frames;
        bool pointShown;
        int pointPosition;
    } rows[] = {
        {5.0, "50", {kBlank, D(5), D(0)}, true, 2},
        {-5.0, "-50", {kMinus, D(5), D(0)}, true, 2},
        {123.4, "12", {kBlank, D(1), D(2)}, false, 0},
        {0.0, "00", {kBlank, kMinus, kBlank}, true, 2},
        // Rounding up to a new integer digit shows 10, not 1.0.
        {9.96, "10", {kBlank, D(1), D(0)}, false, 0},
        {42.0, "42", {kBlank, D(4), D(2)}, false, 0},
    };
    const DigitReadout::Settings settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const DigitReadout readout = DigitReadout::FromValue(row.value, settings);
        EXPECT_EQ(readout.text, row.text);
        EXPECT_EQ(readout.Frames(settings), row.frames);
        EXPECT_EQ(readout.pointShown, row.pointShown);
        if (row.pointShown) {
            EXPECT_EQ(readout.pointPosition, row.pointPosition);
        }
    }
}

TEST(DigitReadout, UnsignedDigitsShowTheMagnitude)
{
    DigitReadout::Settings settings;
    settings.signedDigits = false;
    const DigitReadout readout = DigitReadout::FromValue(-5.0, settings);
    // No position is kept for a sign here, so a third digit fits and the point moves to position
    // 1.
    EXPECT_EQ(readout.text, "500");
    EXPECT_EQ(readout.Frames(settings), (std::vector<int>{D(5), D(0), D(0)}));
    EXPECT_EQ(readout.pointPosition, 1);
}

TEST(DigitReadout, ZeroWithoutTheMinusSignShowsZeros)
{
    DigitReadout::Settings settings;
    settings.zeroWithMinusSign = false;
    const DigitReadout readout = DigitReadout::FromValue(0.0, settings);
    EXPECT_EQ(readout.Frames(settings), (std::vector<int>{kBlank, D(0), D(0)}));
}

TEST(DigitReadout, FixedPrecisionKeepsItsDecimals)
{
    DigitReadout::Settings settings;
    settings.digitCount = 5;
    settings.floatPrecision = 2;
    const DigitReadout readout = DigitReadout::FromValue(3.14159, settings);
    EXPECT_EQ(readout.text, "314");
    // The three digits are right-aligned in five positions, which puts the first decimal, and so
    // the point, at position 3.
    EXPECT_EQ(readout.Frames(settings), (std::vector<int>{kBlank, kBlank, D(3), D(1), D(4)}));
    EXPECT_EQ(readout.pointPosition, 3);
}

TEST(DigitReadout, ItemNamesAndEmptyReadouts)
{
    const DigitReadout::Settings settings;
    EXPECT_EQ(DigitReadout::FromItem("7").Frames(settings), (std::vector<int>{kBlank, kBlank, D(7)}));
    EXPECT_EQ(DigitReadout::FromItem("0").Frames(settings), (std::vector<int>{kBlank, kMinus, kBlank}));
    EXPECT_TRUE(DigitReadout::FromItem("").Frames(settings).empty());
    DigitReadout::Settings none;
    none.digitCount = 0;
    EXPECT_TRUE(DigitReadout::FromValue(5.0, none).Frames(none).empty());
}
