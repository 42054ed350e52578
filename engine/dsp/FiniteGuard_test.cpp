/*
 * Exercises the guards that keep NaN and infinities out of index conversions and sample blocks.
 * The scalar tests compare results with fixed expectations at and beyond the bounds, while the
 * block test spoils one sample at a time and expects it to be both detected and replaced by zero.
 */
#include "engine/dsp/FiniteGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(FiniteGuard, IndexConversionsStayWithinTheirBoundsForEveryValue)
{
    // Fractions are cut towards zero, so -2.5 gives -2 where rounding down would give -3. The rows
    // with kMin and kMax cover bounds at the ends of the integer range.
    const struct
    {
        double x;
        int32_t lo;
        int32_t hi;
        int32_t index;
    } rows[] = {
        {kNaN, 0, 127, 0},
        {kInfinity, 0, 127, 127},
        {-kInfinity, 0, 127, 0},
        {1e30, 0, 127, 127},
        {-1e30, 0, 127, 0},
        {64.75, 0, 127, 64},
        {-2.5, -8, 8, -2},
        {1e30, kMin, kMax, kMax},
        {-1e30, kMin, kMax, kMin},
        {2147483647.0, 0, kMax, kMax},
        {static_cast<float>(kMax), 0, kMax, kMax},  // rounds up to 2^31
        {-2147483648.0, kMin, 0, kMin},
        {kNaN, kMin, kMax, kMin},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.x << " within " << row.lo << ".." << row.hi);
        EXPECT_EQ(ToIndex(row.x, row.lo, row.hi), row.index);
    }
}

TEST(FiniteGuard, ClampFiniteGivesTheLowerBoundForNaN)
{
    EXPECT_EQ(ClampFinite(kNaN, 1.0f, 4.0f), 1.0f);
    EXPECT_EQ(ClampFinite(kInfinity, 1.0f, 4.0f), 4.0f);
    EXPECT_EQ(ClampFinite(-kInfinity, 1.0f, 4.0f), 1.0f);
    EXPECT_EQ(ClampFinite(2.5f, 1.0f, 4.0f), 2.5f);
}

// Every length around the lane width, with one non-finite sample at each place, and the
// largest finite values, which a plain sum would take past the float range.
TEST(FiniteGuard, BlocksAreFiniteExactlyWhenEverySampleIs)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    EXPECT_TRUE(IsBlockFinite(nullptr, 4));
    // The check takes eight samples per step: 7 runs only the remainder loop, 8 only the lanes, 9
    // both, and 47 makes five steps with seven samples left over.
    for (uint32_t length : {0u, 1u, 7u, 8u, 9u, 16u, 47u, 48u})
    {
        std::vector<float> block(length, kLargest);
        for (uint32_t i = 0; i < length; i += 2)
            block[i] = -kLargest;
        EXPECT_TRUE(IsBlockFinite(block.data(), length)) << length;
        for (uint32_t at = 0; at < length; ++at)
            for (float bad : {kNaN, kInfinity, -kInfinity})
            {
                // A fresh copy for each case, because SilenceNonFinite overwrites the bad sample.
                std::vector<float> spoiled = block;
                spoiled[at] = bad;
                EXPECT_FALSE(IsBlockFinite(spoiled.data(), length)) << length << " at " << at << ": " << bad;
                // The result describes the block as it was before the repair, hence false although
                // the samples are finite afterwards.
                EXPECT_FALSE(SilenceNonFinite(spoiled.data(), length));
                EXPECT_EQ(spoiled[at], 0.0f);
            }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
