#include "engine/fx/TransferCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

TEST(ExpCurveSegmentTest, ValuesOfTheSegment)
{
    struct Case
    {
        float x0, y0, x1, y1, x, k;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        // Ends of the unit segment for any non-zero curvature.
        {0, 0, 1, 1, 0, -4, 0, 0},
        {0, 0, 1, 1, 1, -4, 1, 0},
        {0, 0, 1, 1, 0, 0.5f, 0, 0},
        {0, 0, 1, 1, 1, 0.5f, 1, 0},
        {0, 0, 1, 1, 0, 7, 0, 0},
        {0, 0, 1, 1, 1, 7, 1, 0},
        // expm1(-2) / expm1(-4).
        {0, 0, 1, 1, 0.5f, -4, 0.88079708f, 1e-6f},
        // Positions outside the segment give its end values.
        {0, 0, 1, 1, 2, -4, 1, 0},
        {0, 0, 1, 1, -1, -4, 0, 0},
        // A falling segment: 1 - expm1(-2) / expm1(-4).
        {0, 1, 1, 0, 0.5f, -4, 0.11920292f, 1e-6f},
        // No width: the mean of the two values.
        {0.5f, 2, 0.5f, 4, 9, -1, 3, 0},
        {NAN, 2, 1, 4, 0.5f, -1, 3, 0},
        // No curvature, or no position: the segment's end, the first value when mirrored.
        {0, 2, 1, 4, 0.5f, 0, 4, 0},
        {0, 2, 1, 4, NAN, -3, 4, 0},
        {0, 2, 1, 4, NAN, 3, 2, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << "x " << row.x << " k " << row.k << " y0 " << row.y0);
        EXPECT_NEAR(ExpCurveSegment(row.x0, row.y0, row.x1, row.y1, row.x, row.k), row.expected, row.tolerance);
    }
}

TEST(ExpCurveSegmentTest, PositiveCurvatureMirrorsTheSegment)
{
    for (float x : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(ExpCurveSegment(0, 0, 1, 1, x, 4), 1.0f - ExpCurveSegment(0, 0, 1, 1, 1.0f - x, -4), 1e-6f);
    }
    // The negative curvature rises quickly, the positive one slowly.
    EXPECT_GT(ExpCurveSegment(0, 0, 1, 1, 0.25f, -4), 0.25f);
    EXPECT_LT(ExpCurveSegment(0, 0, 1, 1, 0.25f, 4), 0.25f);
}

TEST(SaturateTanhTest, ValuesOfTheCurve)
{
    struct Case
    {
        float x;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},          {1.0f, 0.76159416f, 3e-7f}, {2.0f, 0.96402762f, 3e-7f},
        {3.0f, 0.98786f, 1e-5f},     {100.0f, 0.99981f, 1e-5f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.x);
        EXPECT_NEAR(SaturateTanh(row.x), row.expected, row.tolerance);
        EXPECT_NEAR(SaturateTanh(-row.x), -row.expected, row.tolerance);
    }
}

TEST(SaturateTanhTest, PiecesMeetAndTheCurveIsOddAndBelowOne)
{
    for (float joint : {1.0f, 2.0f}) {
        SCOPED_TRACE(joint);
        EXPECT_NEAR(SaturateTanh(std::nextafter(joint, 0.0f)), SaturateTanh(std::nextafter(joint, 10.0f)), 1e-6f);
    }
    float previous = 0.0f;
    for (float x = 0.01f; x < 1000.0f; x *= 1.1f) {
        SCOPED_TRACE(x);
        const float y = SaturateTanh(x);
        EXPECT_EQ(SaturateTanh(-x), -y);
        EXPECT_GE(y, previous);
        EXPECT_LT(y, 1.0f);
        previous = y;
    }
}

}  // namespace
}  // namespace Vellmar::dsp
