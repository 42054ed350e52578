/*
 * Checks the curves against literal values first, then ties the antiderivatives to the curves and
 * pins the compensation table. The slope test measures the antiderivative against Curve itself, so
 * an error shared by a curve and its integral can show only in the literal values. Closed forms
 * are compared as differences from the value at 0, because the constants of integration carry no
 * meaning. The tests share no state and can run in any order.
 */
#include "engine/fx/multidist/MultiDistCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

using multidist::Antiderivative;
using multidist::CompensationDb;
using multidist::Curve;

TEST(MultiDistCurves, ValuesAtTheirBreakpoints)
{
    const float below = 1.9411765f / 2.0f - 1e-6f;  // just below 2a = 1.9411765
    // Type 2 is 2x up to 0.5 and flat beyond, so 0.25 gives 0.5 and 3.0 gives 1. Type 15 jumps
    // from 1 to -1 at 0.25; the rows at 0.2499 and 0.25 fix which side owns the breakpoint. The
    // last two rows use types outside the range and expect x back.
    const struct
    {
        int type;
        float x;
        float expected;
        // A tolerance of 0 makes EXPECT_NEAR demand the exact float; the others leave room for
        // rounding in the formula or for a point slightly off the join.
        float tolerance;
    } rows[] = {
        {2, 0.25f, 0.5f, 0.0f},        {2, 0.5f, 1.0f, 0.0f},          {2, 3.0f, 1.0f, 0.0f},
        {2, -0.4f, -0.8f, 0.0f},       {1, 0.33333334f, 0.6666667f, 1e-6f}, {1, 0.3333333f, 0.6666666f, 1e-6f},
        {1, 0.6666667f, 1.0f, 1e-6f},  {1, 0.6666666f, 1.0f, 1e-6f},   {8, 0.0f, 0.0f, 0.0f},
        {8, below, 0.9375f, 0.0f},     {8, 1.9411765f / 2.0f, 1.0f, 0.0f}, {8, -1.0f, -1.0f, 0.0f},
        {13, 0.0f, 0.0f, 0.0f},        {13, 0.25f, 1.0f, 0.0f},        {13, 0.75f, -1.0f, 0.0f},
        {13, 2.0f, -1.0f, 0.0f},       {13, -2.0f, 1.0f, 0.0f},        {14, 0.0f, 0.0f, 1e-6f},
        {14, 0.25f, 1.0f, 1e-5f},      {14, 0.75f, -1.0f, 1e-5f},      {14, 1.5f, -1.0f, 0.0f},
        {15, 0.2499f, 1.0f, 1e-3f},    {15, 0.25f, -1.0f, 0.0f},       {15, 0.7499f, 1.0f, 1e-3f},
        {15, 0.75f, -1.0f, 0.0f},      {15, -0.25f, -1.0f, 0.0f},      {3, 2.0f, 1.0f, 0.0f},
        {3, -2.0f, -1.0f, 0.0f},       {0, 0.0f, 0.0f, 0.0f},          {0, 1000.0f, 1.198f, 1e-3f},
        {7, 0.25f, 1.0f, 0.0f},        {7, 0.5f, 0.0f, 0.0f},          {7, -0.25f, -1.0f, 1e-6f},
        {4, -2.0f, -0.5821325f, 0.0f}, {4, 2.0f, 0.9052924f, 0.0f},    {5, 0.375f, 0.5f, 1e-6f},
        {16, 0.37f, 0.37f, 0.0f},      {-1, -5.0f, -5.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "type " << row.type << " at " << row.x);
        EXPECT_NEAR(Curve(row.type, row.x), row.expected, row.tolerance);
    }
    EXPECT_EQ(Antiderivative(16, 0.5f), 0.0f);
    EXPECT_EQ(CompensationDb(16, 0.0f), 0.0f);
    EXPECT_EQ(CompensationDb(-3, 30.0f), 0.0f);
}

// The sine curve squares 2 pi x as (2 pi)^2 x^2; squaring the product rounds to
// another float near the peaks.
TEST(MultiDistCurves, SineCurveTakesItsSquareFromTheSquaredConstant)
{
    const struct
    {
        float x;
        float expected;
    } rows[] = {{-0.2486f, -0.999961317f}, {-0.2493f, -0.999990284f}, {0.2510f, 0.999980211f},
                {0.2507f, 0.999990284f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        // Exact comparison is the point here: a result one float away must fail. -0.2493 and
        // 0.2507 both lie 0.0007 from a peak, which is why their magnitudes agree.
        EXPECT_EQ(Curve(14, row.x), row.expected);
    }
}

TEST(MultiDistCurves, AntiderivativesOfTheSpecifiedForms)
{
    // Integrating 2t from 0 gives x * x up to |x| = 0.5. Beyond that the curve is 1, so F grows by
    // |x| - 0.5 from 0.25, which is |x| - 0.25; both forms give 0.25 at the join.
    for (float x : {-0.5f, -0.3f, 0.0f, 0.2f, 0.5f})
        EXPECT_FLOAT_EQ(Antiderivative(2, x) - Antiderivative(2, 0.0f), x * x) << x;
    for (float x : {0.7f, 2.0f, -3.0f})
        EXPECT_FLOAT_EQ(Antiderivative(2, x) - Antiderivative(2, 0.0f), std::fabs(x) - 0.25f) << x;
    // Type 3 is odd, so its antiderivative must be even, here to the last bit.
    EXPECT_EQ(Antiderivative(3, 2.0f), Antiderivative(3, -2.0f));
    EXPECT_NEAR(Antiderivative(0, 0.7f) - Antiderivative(0, 0.0f),
                1.1982394f * (0.7f - 0.32358977f * std::log(3.0903327f * 0.7f + 1.0f)), 1e-6f);
}

// F' = f everywhere but at the jumps of the stepped and sawtooth curves.
TEST(MultiDistCurves, AntiderivativeSlopesMatchTheCurvesOnADenseGrid)
{
    const double h = 2e-4;
    for (int type = 0; type < multidist::kCurveTypeCount; ++type)
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        int checked = 0;
        for (double x = -4.0; x <= 4.0; x += 0.00173)
        {
            const float left = Curve(type, static_cast<float>(x - h));
            const float right = Curve(type, static_cast<float>(x + h));
            // The sine curve of type 14 moves by at most about 2 pi * 0.0004 = 0.0025 across the
            // stencil, so a change above 0.05 is taken as a jump, where no single slope exists.
            if (std::fabs(right - left) > 0.05f)
                continue;  // a jump within the stencil
            // The divisor uses the float-rounded end points, not 2h, because x - h and x + h are
            // rounded before they reach Antiderivative and the quotient must use the distance
            // really covered.
            const double slope = (static_cast<double>(Antiderivative(type, static_cast<float>(x + h))) -
                                  Antiderivative(type, static_cast<float>(x - h))) /
                                 (static_cast<double>(static_cast<float>(x + h)) - static_cast<float>(x - h));
            ASSERT_NEAR(slope, Curve(type, static_cast<float>(x)), 4e-3) << "at " << x;
            ++checked;
        }
        // The grid has about 4,600 points, so this keeps the jump filter from quietly skipping
        // most of a curve.
        EXPECT_GT(checked, 4000);
    }
}

TEST(MultiDistCurves, AntiderivativesAreContinuousAcrossEveryJoin)
{
    for (int type = 0; type < multidist::kCurveTypeCount; ++type)
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        float last = Antiderivative(type, -130.0f);
        for (float x = -130.0f + 0.001f; x < 130.0f; x += 0.001f)
        {
            const float now = Antiderivative(type, x);
            // F can move by no more than the curve's height times the step: for type 0, about
            // 1.198 * 0.001 = 0.0012. The limit leaves room for rounding of x near 130, yet a
            // mismatched constant at a join shows up as a larger step.
            ASSERT_LT(std::fabs(now - last), 0.0025f) << "at " << x;
            last = now;
        }
    }
}

TEST(MultiDistCurves, CompensationHoldsTheListedDrives)
{
    // The drives are multiples of 3 dB, so each falls on a table entry, (drive + 60) / 3: 0 dB is
    // entry 20, 12 dB is entry 24 and 63 dB is entry 41.
    const float drives[] = {-60.0f, 0.0f, 12.0f, 24.0f, 36.0f, 48.0f, 63.0f};
    const float listed[16][7] = {
        {48.136623f, -5.53056f, -11.068651f, -14.207178f, -15.835517f, -16.651735f, -17.115818f},
        {52.42987f, -5.496016f, -12.059354f, -14.410836f, -15.243296f, -15.59826f, -15.841675f},
        {52.42987f, -5.631022f, -12.178538f, -14.4597f, -15.26413f, -15.604728f, -15.84342f},
        {46.55913f, -7.80163f, -12.554858f, -14.531985f, -15.326869f, -15.674745f, -15.894777f},
        {45.02703f, -9.060081f, -12.298595f, -13.02167f, -13.197084f, -13.354669f, -13.43233f},
        {50.010044f, -5.478254f, -11.885406f, -14.371199f, -15.22381f, -15.586141f, -15.8375f},
        {44.189426f, -4.251831f, -11.601926f, -14.27639f, -15.18175f, -15.565181f, -15.822752f},
        {38.008854f, -10.653949f, -12.469888f, -12.942f, -13.150766f, -13.329001f, -13.379376f},
        {14.613702f, -0.702232f, -9.771858f, -13.67033f, -14.951132f, -15.482403f, -15.747059f},
        {40.454323f, -5.633172f, -12.293518f, -14.513067f, -15.282933f, -15.613086f, -15.845049f},
        {39.78696f, -9.538313f, -13.279545f, -14.779521f, -15.385204f, -15.707731f, -15.886676f},
        {44.006214f, -4.55682f, -11.629806f, -14.30147f, -15.19888f, -15.573525f, -15.827051f},
        {52.42987f, -4.969905f, -12.004916f, -14.417412f, -15.243714f, -15.593355f, -15.84005f},
        {47.656727f, -8.721579f, -12.61807f, -14.385795f, -15.183069f, -15.609645f, -15.836382f},
        {44.00891f, -10.684236f, -13.757099f, -14.849418f, -15.361826f, -15.730367f, -15.895402f},
        {47.656727f, -10.176438f, -12.725083f, -13.166014f, -13.398678f, -13.612654f, -13.650257f},
    };
    for (int type = 0; type < 16; ++type)
    {
        for (int column = 0; column < 7; ++column)
        {
            SCOPED_TRACE(::testing::Message() << "type " << type << " at " << drives[column] << " dB");
            EXPECT_NEAR(CompensationDb(type, drives[column]), listed[type][column], 2e-5f);
        }
        // Entry 41 repeats entry 40; drives beyond the table hold its ends.
        EXPECT_EQ(CompensationDb(type, 60.0f), CompensationDb(type, 63.0f));
        EXPECT_EQ(CompensationDb(type, 90.0f), listed[type][6]);
        EXPECT_EQ(CompensationDb(type, -75.0f), listed[type][0]);
        // A NaN drive must also end in a valid index; it takes the entry for -60 dB.
        EXPECT_EQ(CompensationDb(type, std::nanf("")), listed[type][0]);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
