/*
 * Pins down the two note-length tables and the functions that turn a length and a tempo into
 * seconds, a rate in Hz or a table entry. Expected values are typed out here rather than computed
 * from the header, so a changed table entry fails a test. Lengths are in units of four beats, so
 * seconds = length * 240 / tempo. Out-of-range input has defined results that the last two tests
 * fix.
 */
#include "engine/tables/fxnames/EffectNoteLengths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace Vellmar::dsp {
namespace {

TEST(EffectNoteLengthsTest, SyncedRatesHoldTheListedValuesLongestFirst)
{
    const float listed[28] = {8,         6,           5.3333335f,  4,        3,         2.6666667f,  2,
                              1.5f,      1.3333334f,  1,           0.75f,    0.6666667f, 0.5f,       0.375f,
                              0.33333334f, 0.25f,     0.1875f,     0.16666667f, 0.125f, 0.09375f,   0.083333336f,
                              0.0625f,   0.046875f,   0.041666668f, 0.03125f, 0.0234375f, 0.020833334f, 0.015625f};
    // ASSERT, not EXPECT: with a wrong size the test stops here instead of indexing past the end
    // of the table.
    ASSERT_EQ(SyncedRateNoteLengths.size(), 28u);
    for (size_t step = 0; step < 28; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(SyncedRateNoteLengths[step], listed[step]);
        if (step > 0) {
            EXPECT_LT(SyncedRateNoteLengths[step], SyncedRateNoteLengths[step - 1]);
        }
    }
    // The triplet entries are the floats nearest their fractions.
    struct Triplet
    {
        size_t step;
        double numerator;
        double denominator;
    };
    // Triplets fall on every third step from step 2, each half the one before: 16/3, 8/3, 4/3 and
    // so on down to 1/48.
    const Triplet triplets[] = {{2, 16, 3}, {5, 8, 3},  {8, 4, 3},   {11, 2, 3},  {14, 1, 3},
                                {17, 1, 6}, {20, 1, 12}, {23, 1, 24}, {26, 1, 48}};
    for (const Triplet& row : triplets) {
        SCOPED_TRACE(row.step);
        const double exact = row.numerator / row.denominator;
        const float stored = SyncedRateNoteLengths[row.step];
        // exact is a double, so the subtraction runs in double and keeps the tiny rounding error.
        // The neighbouring float on either side must be no closer to the fraction than the stored
        // one.
        EXPECT_LE(std::fabs(stored - exact), std::fabs(std::nextafter(stored, 0.0f) - exact));
        EXPECT_LE(std::fabs(stored - exact), std::fabs(std::nextafter(stored, 100.0f) - exact));
    }
}

TEST(EffectNoteLengthsTest, SyncedDelaysArePowersOfTwoShortestFirst)
{
    const float listed[9] = {0.03125f, 0.0625f, 0.125f, 0.25f, 0.5f, 1, 2, 4, 8};
    ASSERT_EQ(SyncedDelayNoteLengths.size(), 9u);
    for (size_t step = 0; step < 9; ++step)
        EXPECT_EQ(SyncedDelayNoteLengths[step], listed[step]) << step;
    // Compares addresses, not contents: each of these names must refer to the one table, and an
    // equal copy would fail.
    EXPECT_EQ(&DelayNoteValues, &SyncedDelayNoteLengths);
    EXPECT_EQ(&DelaySyncNoteLengths, &SyncedDelayNoteLengths);
    EXPECT_EQ(&ChorusSyncedLengths, &SyncedRateNoteLengths);
    EXPECT_EQ(&JetFlangerSyncedRates, &SyncedRateNoteLengths);
}

TEST(EffectNoteLengthsTest, DurationsAtOneHundredTwentyBeatsPerMinute)
{
    struct Case
    {
        const char* table;
        float length;
        float seconds;
    };
    // Step 5 is length 1: 1 * 240 / 120 = 2 s. Step 27 of the rates is 0.015625, giving 0.03125 s.
    const Case cases[] = {
        {"delay step 5", SyncedDelayNoteLengths[5], 2.0f},
        {"delay step 0", SyncedDelayNoteLengths[0], 0.0625f},
        {"delay step 7", SyncedDelayNoteLengths[7], 8.0f},
        {"delay step 8", SyncedDelayNoteLengths[8], 16.0f},
        {"rate step 27", SyncedRateNoteLengths[27], 0.03125f},
        {"rate step 0", SyncedRateNoteLengths[0], 16.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.table);
        EXPECT_FLOAT_EQ(NoteLengthSeconds(row.length, 120.0f), row.seconds);
        EXPECT_FLOAT_EQ(NoteLengthHz(row.length, 120.0f), 1.0f / row.seconds);
    }
}

TEST(EffectNoteLengthsTest, UnusableTempoOrLengthNeverDividesByZero)
{
    for (float tempo : {0.0f, -60.0f, NAN, INFINITY}) {
        SCOPED_TRACE(tempo);
        // NaN equals nothing, itself included, so this equality also rules out a NaN result.
        EXPECT_EQ(NoteLengthSeconds(1.0f, tempo), NoteLengthSeconds(1.0f, kFallbackTempoBpm));
        EXPECT_TRUE(std::isfinite(NoteLengthHz(0.25f, tempo)));
    }
    // A zero or negative length gives a rate of 0 Hz, not an infinite or negative one.
    EXPECT_EQ(NoteLengthHz(0.0f, 120.0f), 0.0f);
    EXPECT_EQ(NoteLengthHz(-1.0f, 120.0f), 0.0f);
    EXPECT_EQ(NoteLengthSeconds(1.0f, 60.0f), 4.0f);
}

TEST(EffectNoteLengthsTest, StepValuesAreTruncatedAndKeptInTheTable)
{
    struct Case
    {
        float step;
        float expected;
    };
    // 2.7 reads step 2 (0.125), where rounding would read step 3 (0.25). Steps past the end give
    // the last entry; negative steps and NaN give the first.
    const Case cases[] = {{0.0f, 0.03125f}, {2.7f, 0.125f}, {8.0f, 8.0f}, {8.9f, 8.0f}, {100.0f, 8.0f}, {-1.0f, 0.03125f}, {NAN, 0.03125f}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.step);
        EXPECT_EQ(NoteLengthAtStep(SyncedDelayNoteLengths, row.step), row.expected);
    }
    EXPECT_EQ(NoteLengthAtStep({}, 1.0f), 0.0f);
}

}  // namespace
}  // namespace Vellmar::dsp
