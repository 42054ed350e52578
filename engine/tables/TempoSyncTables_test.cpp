/*
 * Checks the tempo tables entry by entry against lengths written as long double quotients, so that
 * the expected values are not rounded to float first. Separate tests pin the step counts, the
 * phase ceiling, and the values and alignment of the diode limits.
 */
#include "engine/tables/TempoSyncTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/tables/DiodeLimitConstants.h"

namespace Vellmar::dsp {
namespace {

// True when stored is the float nearest to exact.
bool IsNearestFloat(float stored, long double exact) {
    // Compares the error of stored with that of the float on either side, which needs no fixed
    // tolerance across lengths from 1/96 to 16. For 1/3 the stored float is off by about 1.0e-8,
    // its neighbours by 2.0e-8 and 4.0e-8. An exact tie passes.
    const long double error = std::fabs(static_cast<long double>(stored) - exact);
    const long double below = std::fabs(static_cast<long double>(std::nextafter(stored, -INFINITY)) - exact);
    const long double above = std::fabs(static_cast<long double>(std::nextafter(stored, INFINITY)) - exact);
    return error <= below && error <= above;
}

struct LengthList {
    const char* name;
    std::span<const float> stored;
    std::vector<long double> bars;
};

TEST(TempoSyncTables, ListsHoldTheNearestFloatsToTheirLengthsInStepOrder) {
    const std::vector<LengthList> lists{
        {"DefaultSyncedLengths", DefaultSyncedLengths, {8, 4, 2, 1, 1.0L / 2, 1.0L / 4, 1.0L / 8, 1.0L / 16, 1.0L / 32}},
        {"LfoSyncedLengths",
         LfoSyncedLengths,
         {12,          8,           6,           16.0L / 3,   4,          3,           8.0L / 3,    2,
          3.0L / 2,    4.0L / 3,    1,           3.0L / 4,    2.0L / 3,   1.0L / 2,    3.0L / 8,    1.0L / 3,
          1.0L / 4,    3.0L / 16,   1.0L / 6,    1.0L / 8,    3.0L / 32,  1.0L / 12,   1.0L / 16,   3.0L / 64,
          1.0L / 24,   1.0L / 32,   3.0L / 128,  1.0L / 48,   1.0L / 64,  1.0L / 96}},
        {"ArpSyncedLengths", ArpSyncedLengths, {2, 1, 1.0L / 2, 1.0L / 4, 1.0L / 8, 1.0L / 16, 1.0L / 32, 1.0L / 64}},
        {"BarRetrigLengths",
         BarRetrigLengths,
         {1.0L / 16, 1.0L / 8, 3.0L / 16, 1.0L / 4, 3.0L / 8, 1.0L / 2, 3.0L / 4, 7.0L / 8, 1, 3.0L / 2, 2, 3, 4, 8,
          16}},
    };
    for (const LengthList& list : lists) {
        SCOPED_TRACE(list.name);
        // Guards the indexing below; a wrong length ends the whole test, whereas a wrong entry is
        // reported and the loop goes on.
        ASSERT_EQ(list.stored.size(), list.bars.size());
        for (std::size_t step = 0; step < list.bars.size(); ++step) {
            EXPECT_TRUE(IsNearestFloat(list.stored[step], list.bars[step]))
                << "step " << step << ": " << list.stored[step];
        }
    }
    // Pins the step at which each list reaches one bar.
    EXPECT_EQ(LfoSyncedLengths[10], 1.0f);
    EXPECT_EQ(BarRetrigLengths[8], 1.0f);
}

TEST(TempoSyncTables, StepRetrigCountsRunFromOneToSixteen) {
    for (std::size_t step = 0; step < StepRetrigCounts.size(); ++step) {
        EXPECT_EQ(StepRetrigCounts[step], static_cast<std::int32_t>(step + 1));
    }
    // The loop runs over the table's own size, so a shorter table would pass it; this fixes the
    // length.
    EXPECT_EQ(StepRetrigCounts.size(), 16u);
}

TEST(TempoSyncTables, PhaseCeilingIsTheLargestFloatBelowOne) {
    EXPECT_EQ(PhaseCeiling, std::nextafter(1.0f, 0.0f));
    // Compared in double, where 1 - 2^-24 is exact.
    EXPECT_EQ(static_cast<double>(PhaseCeiling), 1.0 - std::ldexp(1.0, -24));
    EXPECT_EQ(PhaseCeiling, 0.99999994f);
}

TEST(DiodeLimitConstants, EveryLaneHoldsItsLimitAndRowsAreAligned) {
    const float limits[2] = {212268128.0f, 1341366144.0f};
    for (std::size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // The alignment applies to the outer array; the second row keeps it because a row of four
        // floats fills exactly 16 bytes.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(DiodeLimitConstants[row].data()) % 16, 0u);
        for (float lane : DiodeLimitConstants[row]) {
            EXPECT_EQ(lane, limits[row]);
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
