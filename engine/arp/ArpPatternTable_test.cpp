/*
 * Runs the generators and compares whole cycles, lengths or sorted contents. Generate is the
 * shared way in by key: it hands over a list with old content, so its results also show that the
 * list was emptied. Fixed patterns are checked entry by entry; random ones are sorted before they
 * are compared with the ascending order, because their order varies with the seed.
 */
#include "engine/arp/ArpPatternTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::engine {
namespace {

std::vector<uint16_t> Generate(int32_t key, uint16_t n)
{
    std::vector<uint16_t> positions{7, 7, 7};  // stale content from an earlier call
    const ArpPatternGenerator generator = ArpPatternTable::Find(key);
    // ASSERT cannot be used in a function that returns a value, so null is reported here and
    // guarded against below; the old 7s are then returned.
    EXPECT_NE(generator, nullptr);
    if (generator != nullptr)
        generator(n, positions);
    return positions;
}

struct PatternCase
{
    int32_t key;
    uint16_t n;
    std::vector<uint16_t> expected;
};

TEST(ArpPatternTable, FixedPatternsGiveTheListedCycles)
{
    // Four notes show the general shape. Five show how a second group shifts: for key 11 the
    // second eight entries are the first eight plus one. Two and three notes reach the cases
    // written out for counts too small for a group.
    const std::vector<PatternCase> cases{
        {0, 4, {0, 3, 1, 3, 2, 3}},
        {1, 4, {0, 1, 0, 2, 0, 3}},
        {2, 4, {3, 0, 3, 1, 3, 2}},
        {3, 4, {0, 2, 1, 3}},
        {4, 4, {0, 3, 1, 2}},
        {5, 4, {0, 1, 2, 1, 2, 3}},
        {6, 4, {0, 2, 1, 2, 1, 3, 2, 3}},
        {7, 4, {0, 0, 2, 0, 0, 1, 0, 0, 3, 0, 0, 2}},
        {8, 4, {0, 1, 2, 0, 1, 3}},
        {9, 4, {0, 1, 2, 0, 2, 3}},
        {10, 4, {0, 2, 1, 0, 3, 2}},
        {11, 4, {3, 1, 2, 3, 0, 2, 3, 1}},
        {12, 4, {0, 1, 3, 2, 1, 3}},
        {13, 4, {0, 0, 3, 0, 1, 0, 1, 2}},
        {14, 4, {0, 1, 2, 1, 0, 2, 1, 3}},
        {15, 4, {0, 1, 2, 3}},
        {16, 4, {3, 2, 1, 0}},
        {3, 5, {0, 2, 1, 3, 2, 4}},
        {11, 5, {3, 1, 2, 3, 0, 2, 3, 1, 4, 2, 3, 4, 1, 3, 4, 2}},
        {12, 5, {0, 1, 4, 3, 2, 4}},
        {13, 5, {0, 0, 3, 0, 1, 0, 1, 2, 0, 0, 4, 0, 2, 0, 2, 3}},
        {3, 3, {0, 2, 1}},
        {11, 3, {1, 2, 0, 2, 1}},
        {12, 3, {0, 1, 2, 1, 0, 2}},
        {13, 3, {0, 0, 2, 0, 1, 0, 1, 2}},
        {14, 3, {0, 1, 2, 1, 0, 2, 1, 2}},
        {7, 2, {0, 0, 1}},
        {13, 2, {0, 0, 1, 0, 1, 0, 1, 1}},
        {2, 2, {1, 0}},
        {16, 2, {1, 0}},
    };
    for (const PatternCase& c : cases)
    {
        SCOPED_TRACE("key " + std::to_string(c.key) + ", n " + std::to_string(c.n));
        EXPECT_EQ(Generate(c.key, c.n), c.expected);
    }
}

TEST(ArpPatternTable, SmallCountsGiveEmptySingleAndAscendingPairs)
{
    for (int32_t key = 0; key < ArpPatternTable::kKeyCount; ++key)
    {
        SCOPED_TRACE("key " + std::to_string(key));
        EXPECT_TRUE(Generate(key, 0).empty());
        EXPECT_EQ(Generate(key, 1), std::vector<uint16_t>{0});
        // With two notes these keys give something else: 2 and 16 give 1, 0; 7 gives 0, 0, 1; 13
        // gives eight entries; 17 and 18 may come out either way round.
        if (key != 2 && key != 7 && key != 13 && key != 16 && key < 17)
        {
            EXPECT_EQ(Generate(key, 2), (std::vector<uint16_t>{0, 1}));
        }
    }
}

TEST(ArpPatternTable, CycleLengthsGrowWithTheNoteCount)
{
    struct Growth
    {
        std::vector<int32_t> keys;
        uint16_t fromCount;
        uint32_t perNote;
        uint32_t offset;  // length = perNote * (n - offset)
    };
    // fromCount is a count from which the rule holds: key 3 gives three entries at three notes,
    // where 2 * (3 - 2) would be 2. It also stays above offset, so the unsigned subtraction below
    // cannot wrap.
    const std::vector<Growth> rules{
        {{0, 1, 2}, 2, 2, 1},  {{3}, 4, 2, 2},           {{5, 8, 9, 10}, 3, 3, 2},
        {{6}, 3, 4, 2},        {{7}, 3, 6, 2},           {{11, 13, 14}, 4, 8, 3},
        {{12}, 5, 6, 4},       {{4, 15, 16, 17, 18}, 1, 1, 0},
    };
    for (const Growth& rule : rules)
        for (const int32_t key : rule.keys)
            for (uint16_t n = rule.fromCount; n <= 40; ++n)
            {
                SCOPED_TRACE("key " + std::to_string(key) + ", n " + std::to_string(n));
                const std::vector<uint16_t> positions = Generate(key, n);
                EXPECT_EQ(positions.size(), rule.perNote * (n - rule.offset));
                // ArpPatternMaxLength must cover each key, since callers reserve by it; at 40
                // notes keys 11, 13 and 14 reach its value, 8 * 37 = 296.
                EXPECT_LE(positions.size(), ArpPatternMaxLength(n));
                EXPECT_TRUE(std::all_of(positions.begin(), positions.end(), [n](uint16_t p) { return p < n; }));
            }
}

TEST(ArpPatternTable, KeysOutsideTheTableHaveNoGenerator)
{
    EXPECT_EQ(ArpPatternTable::Find(-1), nullptr);
    EXPECT_EQ(ArpPatternTable::Find(19), nullptr);
    EXPECT_EQ(ArpPatternTable::Find(17), ArpPatternTable::Find(18));
}

TEST(ArpPatternRandom, EverySeedGivesAPermutationAndTheSameSeedTheSameOne)
{
    for (const uint16_t n : {2, 3, 7, 64, 640})
        for (const uint32_t seed : {1u, 0x12345678u, 0xFFFFFFFFu, 987654321u})
        {
            SCOPED_TRACE("n " + std::to_string(n) + ", seed " + std::to_string(seed));
            std::vector<uint16_t> first;
            std::vector<uint16_t> second;
            ArpPatternRandomSeeded(n, first, seed);
            ArpPatternRandomSeeded(n, second, seed);
            EXPECT_EQ(first, second);
            std::vector<uint16_t> sorted = first;
            std::sort(sorted.begin(), sorted.end());
            std::vector<uint16_t> ascending;
            ArpPatternUp(n, ascending);
            // Equal to 0 to n - 1 once sorted means that no index is missing or doubled.
            EXPECT_EQ(sorted, ascending);
        }
}

TEST(ArpPatternRandom, ClockSeededCallsArePermutations)
{
    std::vector<uint16_t> positions;
    for (int call = 0; call < 50; ++call)
    {
        // The swap takes over the temporary list; sorting follows because the clock decides the
        // order.
        Generate(17, 12).swap(positions);
        std::sort(positions.begin(), positions.end());
        ASSERT_EQ(positions, Generate(15, 12));
    }
}

}  // namespace
}  // namespace Vellmar::engine
