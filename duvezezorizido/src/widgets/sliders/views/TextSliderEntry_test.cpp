/*
 * Checks the text slider's computations on plain values, without building a slider. Tables of rows
 * cover how item lists are classified, which item a typed number selects and how text is read as a
 * number. The selection test runs AnalyseItems itself, so it also depends on the classification
 * being right.
 */
#include "duvezezorizido/src/widgets/sliders/views/TextSliderEntry.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;
using namespace Vellmar::DuveZezorizIdo::TextSliderEntry;

// One name with other characters, such as "2 dB", turns the whole list into words, even when the
// rest are numbers. The single item and the pair of equal items pin down the edges of the strict
// ordering.
TEST(TextSliderEntry, ItemAnalysis)
{
    struct Row
    {
        std::vector<std::string> items;
        bool numbers;
        ItemOrder order;
    } rows[] = {
        {{"1", "2", "4", "8"}, true, ItemOrder::Ascending},
        {{"8", "4", "2", "1"}, true, ItemOrder::Descending},
        {{"1", "4", "2"}, true, ItemOrder::None},
        {{"-0.5", "0", "0.5"}, true, ItemOrder::Ascending},
        {{"3"}, true, ItemOrder::Ascending},
        {{"1", "1"}, true, ItemOrder::None},
        {{"Off", "On"}, false, ItemOrder::None},
        {{"1", "2 dB"}, false, ItemOrder::None},
        {{}, false, ItemOrder::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.items));
        const ItemAnalysis analysis = AnalyseItems(row.items);
        EXPECT_EQ(analysis.itemsAreNumbers, row.numbers);
        EXPECT_EQ(analysis.order, row.order);
    }
}

// A typed 3 selects 4 in the ascending list and 2 in the descending one, both at index 2, while
// the unordered list needs an equal item. For words the number is itself the index: 1.9 truncates
// to 1, -2 is raised to 0, and 5 stays 5 although there are two items, so a caller must cope with
// an index past the end.
TEST(TextSliderEntry, TypedValueSelectsAnItem)
{
    const std::vector<std::string> ascending{"1", "2", "4", "8"};
    const std::vector<std::string> descending{"8", "4", "2", "1"};
    const std::vector<std::string> unordered{"1", "4", "2"};
    const std::vector<std::string> words{"Off", "On"};
    struct Row
    {
        const std::vector<std::string>* items;
        double typed;
        std::optional<int> index;
    } rows[] = {
        {&ascending, 3.0, 2},  {&ascending, 9.0, 3},  {&ascending, 0.0, 0}, {&ascending, 4.0, 2},
        {&descending, 3.0, 2}, {&descending, 0.5, 3}, {&descending, 9.0, 0},
        {&unordered, 3.0, std::nullopt}, {&unordered, 4.0, 1},
        {&words, 1.0, 1}, {&words, 5.0, 5}, {&words, -2.0, 0}, {&words, 1.9, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(*row.items) << " typed " << row.typed);
        EXPECT_EQ(ItemForTypedValue(row.typed, *row.items, AnalyseItems(*row.items)), row.index);
    }
}

TEST(TextSliderEntry, NormalizedValueOfAnItem)
{
    EXPECT_FLOAT_EQ(NormalizedOfItem(2, 4), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(NormalizedOfItem(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(NormalizedOfItem(5, 2), 5.0f); // clamped later by the slider
    EXPECT_FLOAT_EQ(NormalizedOfItem(0, 1), 0.0f);
    // A count of 0 takes the same early return as a count of 1, which keeps the division by count
    // - 1 away from zero and negative divisors.
    EXPECT_FLOAT_EQ(NormalizedOfItem(3, 0), 0.0f);
}

// Text without a leading number gives 0 here, the same as a typed 0; a caller that must tell them
// apart needs ParseLeadingNumber.
TEST(TextSliderEntry, LeadingNumberOfTypedText)
{
    struct Row
    {
        const char* text;
        double value;
    } rows[] = {
        {"7", 7.0}, {"-2.5", -2.5}, {"1.2.3", 1.2}, {"", 0.0}, {"-", 0.0}, {".", 0.0}, {"--1", 0.0}, {"12abc", 12.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(row.text), row.value);
    }
    EXPECT_EQ(KeepAllowed("a-1.5b"), "-1.5");
}

TEST(TextSliderEntry, SpanBarAlongTheBottom)
{
    // 100 x 20, 0.2 of the height: s = 4, r = 2 when rounded, L = 46.
    const auto full = SpanBar(100, 20, 0.2f, 1.0f, true);
    EXPECT_FLOAT_EQ(full.getX(), 48.0f);     // W/2 - r
    EXPECT_FLOAT_EQ(full.getRight(), 97.0f); // W - r - 1
    EXPECT_FLOAT_EQ(full.getY(), 15.0f);     // H - s - 1
    EXPECT_FLOAT_EQ(full.getHeight(), 4.0f);
    const auto dot = SpanBar(100, 20, 0.2f, 0.0f, true);
    EXPECT_FLOAT_EQ(dot.getX(), 48.0f);
    EXPECT_FLOAT_EQ(dot.getWidth(), 4.0f);
    // The mirror image of the full bar about the middle at 50: 48 to 97 becomes 3 to 52.
    const auto left = SpanBar(100, 20, 0.2f, -1.0f, true);
    EXPECT_FLOAT_EQ(left.getX(), 3.0f);
    EXPECT_FLOAT_EQ(left.getRight(), 52.0f);
    // With square ends r is 0 and the length 50, so the width is (50 - 1) * 0.5 = 24.5.
    const auto square = SpanBar(100, 20, 0.2f, 0.5f, false);
    EXPECT_FLOAT_EQ(square.getX(), 50.0f);
    EXPECT_FLOAT_EQ(square.getWidth(), 24.5f);
}
