/*
 * Runs ClampNormalized over a table of edge inputs: NaN, infinities, signed zeros and both ends of
 * the range.
 */
#include "basictools/math/NormalizedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

TEST(NormalizedValue, ClampsIntoTheUnitRangeAndNaNGivesZero)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The nextafter row is the smallest float above 1, so a single step past the end must clamp.
    const std::pair<float, float> cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}, {1e30f, 1.0f}, {-1.0f, 0.0f},
        {0.0f, 0.0f}, {-0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {std::nextafter(1.0f, 2.0f), 1.0f},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Vellmar::ClampNormalized(value), expected) << value;
}

} // namespace
