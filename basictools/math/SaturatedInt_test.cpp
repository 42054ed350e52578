/*
 * Checks the two saturating conversions, from double and from text, against tables that crowd
 * around int's ends.
 */
#include "basictools/math/SaturatedInt.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

TEST(SaturatedInt, TruncatesWithinIntRangeAndNaNGivesZero)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // 2147483647.5 and -2147483649.0 are exact as doubles, so these rows test the bounds
    // themselves and not a rounded neighbour.
    const std::pair<double, int> cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0}, {kInf, kMax}, {-kInf, kMin}, {1e30, kMax}, {-1e30, kMin},
        {2147483648.0, kMax}, {2147483647.5, kMax}, {-2147483649.0, kMin}, {-2147483648.0, kMin}, {2.9, 2},
        {-2.9, -2}, {0.0, 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Vellmar::SaturatedInt(value), expected) << value;
}

TEST(SaturatedInt, AtoiReadsTheLeadingIntegerWithinIntRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // "1e30" gives 1 because integer reading stops at the e. The 23-digit number overflows long
    // long too: strtoll then returns the largest long long, which the clamp brings down to kMax.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},        {" -7px", -7},          {"+3", 3},           {"", 0},
        {"zz", 0},         {"1e30", 1},            {"nan", 0},          {"2147483647", kMax},
        {"2147483648", kMax}, {"-2147483649", kMin}, {"99999999999999999999999", kMax},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Vellmar::SaturatedAtoi(text), expected) << text;
}

} // namespace
