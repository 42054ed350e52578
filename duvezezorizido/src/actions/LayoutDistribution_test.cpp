/*
 * Checks how the items of a layout line get their lengths and then their whole-pixel places. Three
 * small builders make the items, DistributeLayoutLine rewrites their lengths in place, and
 * PlaceLayoutLine hands a position and a length per item to a callback. The main table runs both
 * steps on the same list, so its placed pairs depend on the lengths worked out just before. The
 * last two tests go without distribution, one with a callback that answers less than it was asked,
 * the other on LayoutCarry alone.
 */
#include "duvezezorizido/src/actions/LayoutDistribution.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The maximum keeps its default of INT_MAX, so only the minimum can hold a placed length back.
LayoutLine LayoutDistributionFlexible(float length, bool visible = true, float minimum = 0.0f)
{
    LayoutLine line;
    line.length = length;
    line.visible = visible;
    line.minimum = minimum;
    return line;
}

// The wanted and the fixed length start out equal, so the expected length is the one passed in.
LayoutLine LayoutDistributionFixed(float length)
{
    LayoutLine line;
    line.length = length;
    line.fixed = true;
    line.fixedLength = length;
    return line;
}

// crossSize is the item's own; the line's cross size is given to DistributeLayoutLine.
LayoutLine LayoutDistributionKeepRatio(float length, int crossSize)
{
    LayoutLine line;
    line.length = length;
    line.keepRatio = true;
    line.crossSize = crossSize;
    return line;
}

// (position, length) of every item, each placed exactly as asked.
std::vector<std::pair<int, int>> LayoutDistributionPlace(const std::vector<LayoutLine>& items)
{
    std::vector<std::pair<int, int>> placed;
    PlaceLayoutLine(items, [&](size_t, int position, int length) {
        placed.emplace_back(position, length);
        // Answering the length asked for leaves only rounding and bounds to be carried on.
        return length;
    });
    return placed;
}

// With four lengths of 2.5 the first rounds to 3 and carries -0.5, so the second gets 2 and the
// carry is 0 again. With the minimum of 50, the wanted 5 is placed as 50, and the carry of -45
// turns the next 95 into 50. Without room, 0.25 rounds to 0 and its carry lifts 0.75 to 1.
TEST(LayoutDistribution, DistributesTheMainLengthAndCarriesTheRounding)
{
    struct Row
    {
        const char* name;
        std::vector<LayoutLine> items;
        int mainSize;
        int crossSize;
        std::vector<float> lengths;
        std::vector<std::pair<int, int>> placed;
    };
    const Row rows[] = {
        {"three flexible items halve into a fixed 200",
         {LayoutDistributionFlexible(100), LayoutDistributionFlexible(100), LayoutDistributionFlexible(200)},
         200,
         10,
         {50, 50, 100},
         {{0, 50}, {50, 50}, {100, 100}}},
        {"four lengths of 2.5 round half away from zero with a carry",
         {LayoutDistributionFlexible(2.5f), LayoutDistributionFlexible(2.5f), LayoutDistributionFlexible(2.5f),
          LayoutDistributionFlexible(2.5f)},
         10,
         10,
         {2.5f, 2.5f, 2.5f, 2.5f},
         {{0, 3}, {3, 2}, {5, 3}, {8, 2}}},
        {"a hidden item keeps its share and sits where the next starts",
         {LayoutDistributionFlexible(100), LayoutDistributionFlexible(50, false), LayoutDistributionFlexible(100)},
         200,
         10,
         {100, 50, 100},
         {{0, 100}, {100, 50}, {100, 100}}},
        {"a fixed item keeps its length, the others share the rest",
         {LayoutDistributionFixed(30), LayoutDistributionFlexible(100), LayoutDistributionFlexible(100)},
         130,
         10,
         {30, 50, 50},
         {{0, 30}, {30, 50}, {80, 50}}},
        {"a minimum is kept and the next item pays for it",
         {LayoutDistributionFlexible(10, true, 50), LayoutDistributionFlexible(190)},
         100,
         10,
         {5, 95},
         {{0, 50}, {50, 50}}},
        {"a keep-ratio item 100 x 50 in a row 100 high doubles",
         {LayoutDistributionKeepRatio(100, 50), LayoutDistributionFlexible(100)},
         300,
         100,
         {200, 100},
         {{0, 200}, {200, 100}}},
        {"without room the flexible lengths become proportions",
         {LayoutDistributionFlexible(100), LayoutDistributionFlexible(300)},
         0,
         10,
         {0.25f, 0.75f},
         {{0, 0}, {0, 1}}},
        {"proportions grow back once room returns",
         {LayoutDistributionFlexible(0.25f), LayoutDistributionFlexible(0.75f)},
         300,
         10,
         {75, 225},
         {{0, 75}, {75, 225}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Distribution overwrites the lengths, and the table is const, so it works on a copy.
        std::vector<LayoutLine> items = row.items;
        DistributeLayoutLine(items, row.mainSize, row.crossSize);
        // Stops here on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(items.size(), row.lengths.size());
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_FLOAT_EQ(items[i].length, row.lengths[i]) << "item " << i;
        EXPECT_EQ(LayoutDistributionPlace(items), row.placed);
    }
}

TEST(LayoutDistribution, KeepRatioFollowsTheCrossSizeInEveryCase)
{
    struct Row
    {
        int ownCross;
        int lineCross;
        float length;
    };
    // Length 100: equal sizes keep it; otherwise times line / own, times the
    // line's cross size when the item's is 0, over the item's when the line's is 0.
    const Row rows[] = {{50, 50, 100}, {50, 100, 200}, {100, 50, 50}, {0, 3, 300}, {4, 0, 25}, {0, 0, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.ownCross) + " in " + std::to_string(row.lineCross));
        std::vector<LayoutLine> items = {LayoutDistributionKeepRatio(100, row.ownCross)};
        // The item is not distributed, so the main size of 1000 has no part in the expected
        // lengths.
        DistributeLayoutLine(items, 1000, row.lineCross);
        EXPECT_FLOAT_EQ(items[0].length, row.length);
    }
}

TEST(LayoutDistribution, AnItemThatTakesLessMovesTheCarryToTheNext)
{
    // The first item takes only 40 of its 50: the second one makes up for it.
    const std::vector<LayoutLine> items = {LayoutDistributionFlexible(50), LayoutDistributionFlexible(50)};
    std::vector<std::pair<int, int>> placed;
    PlaceLayoutLine(items, [&](size_t index, int position, int length) {
        placed.emplace_back(position, length);
        // After 40 of 50 the position is 40 and the carry 10, so the second item is asked for 60
        // and the line still ends at 100.
        return index == 0 ? 40 : length;
    });
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{0, 50}, {40, 60}}));
}

TEST(LayoutDistribution, BoundsNeverOverflowTheIntRange)
{
    // Advance is not called here, so the carry stays 0 and the three checks do not affect each
    // other.
    LayoutCarry carry;
    // The maximum of 4.0e9 is itself beyond int, so the result has to be limited once more after
    // the bounds.
    EXPECT_EQ(carry.PlacedLength(1e12f, 0.0f, 4.0e9f), INT_MAX);
    // 7.4 rounds to 7, then the maximum brings it down to 5.
    EXPECT_EQ(carry.PlacedLength(7.4f, 0.0f, 5.0f), 5);
    EXPECT_EQ(carry.PlacedLength(7.5f, 0.0f, 100.0f), 8);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
