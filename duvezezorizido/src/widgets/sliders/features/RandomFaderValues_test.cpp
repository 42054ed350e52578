#include "duvezezorizido/src/widgets/sliders/features/RandomFaderValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace RandomFaderValues;

TEST(RandomFaderValues, TheGeneratedValueIsTheKnobValuePlusTheDeviation)
{
    struct Case
    {
        float v, deviation, amount;
        bool scaled;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.2f, true, 0.7f},   // scaled by the amount
        {0.5f, 1.0f, 0.2f, false, 1.0f},  // unscaled, clamped
        {0.5f, -1.0f, 0.2f, true, 0.3f},
        {0.1f, -1.0f, 0.5f, true, 0.0f},  // clamped at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.deviation << " " << c.amount << " " << c.scaled);
        EXPECT_NEAR(Generated(c.v, c.deviation, c.amount, false, c.scaled), c.expected, 1e-6f);
    }
}

// The stated points, exact in 32-bit floats: v 0.5, deviation +1, amount
// 0.5 with the triangle gives T(1, -0.25, 0.25) = 0.25, times the amount
// when scaled.
TEST(RandomFaderValues, TheStatedPointsInFloatArithmetic)
{
    struct Case
    {
        float v, deviation, amount;
        bool triangle, scaled;
        int32_t items;
        float expected;
    };
    const Case cases[] = {
        {0.8f, 1.0f, 0.5f, false, true, 0, 1.0f}, // clamped at the top
        {0.5f, 1.0f, 0.5f, true, true, 0, 0.625f},
        {0.5f, 1.0f, 0.5f, true, false, 0, 0.75f},
        {0.5f, 0.5f, 0.5f, false, true, 0, 0.75f}, // the deviation of a reversed 0.25
        {0.5f, 0.25f, 0.5f, false, true, 5, 0.75f}, // 0.625 in step 3 of 5
        {0.1f, 1.0f, 0.4f, false, true, 5, 0.5f},   // 0.5 in step 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.deviation << " " << c.amount << " " << c.triangle);
        EXPECT_EQ(SnapToStep(Generated(c.v, c.deviation, c.amount, c.triangle, c.scaled), c.items), c.expected);
    }
    // The tooltip of a 5-step parameter whose value lies in the first step.
    EXPECT_EQ(TooltipText(false, 0.8f, 0.1f, 5, true, 0.0f), "Generated: 1 / Initial: @");
    EXPECT_EQ(TooltipText(false, 0.3f, 0.1f, 5, true, 0.0f), "Generated: 0 / Initial: @");
    EXPECT_EQ(TooltipText(false, 0.6f, 0.1f, 5, true, 0.0f), "Generated: 0 / Initial: @");
    EXPECT_EQ(TooltipText(false, 0.65f, 0.1f, 5, false, 0.0f), "Generated: 4 / Initial: @");
    EXPECT_EQ(TooltipText(false, 0.15f, 0.1f, 5, false, 0.0f), "");
}

TEST(RandomFaderValues, ATriangleRandomAtZeroNeverFallsBelowTheKnobValue)
{
    for (float deviation = -1.0f; deviation <= 1.0f; deviation += 0.125f) {
        SCOPED_TRACE(deviation);
        const float g = Generated(0.0f, deviation, 0.5f, true, true);
        EXPECT_GE(g, 0.0f);
        EXPECT_LE(g, 0.25f); // at most the maximum (1 - v) x a, scaled by a
    }
    // The quantile's ends are the distribution's ends.
    EXPECT_NEAR(InverseTriangularCdf(0.0f, -0.2f, 0.3f), -0.2f, 1e-6f);
    EXPECT_NEAR(InverseTriangularCdf(1.0f, -0.2f, 0.3f), 0.3f, 1e-6f);
    EXPECT_NEAR(InverseTriangularCdf(0.4f, -0.2f, 0.3f), 0.0f, 1e-6f); // the mode at -b / (c - b)
}

// Replaces 0/0 of a triangle random with amount 0: no deviation at all.
TEST(RandomFaderValues, ATriangleRandomWithoutAmountGeneratesTheKnobValue)
{
    for (const float deviation : {-1.0f, 0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(deviation);
        const float g = Generated(0.4f, deviation, 0.0f, true, true);
        EXPECT_FALSE(std::isnan(g));
        EXPECT_FLOAT_EQ(g, 0.4f);
    }
    EXPECT_EQ(InverseTriangularCdf(0.5f, 0.0f, 0.0f), 0.0f);
}

TEST(RandomFaderValues, ValuesSnapToStepsAndOctaves)
{
    EXPECT_FLOAT_EQ(SnapToOctave(0.8f), 0.75f);
    EXPECT_FLOAT_EQ(SnapToOctave(0.6f), 0.5f);
    EXPECT_FLOAT_EQ(SnapToOctave(0.3f), 0.5f); // truncated toward the centre
    EXPECT_FLOAT_EQ(SnapToOctave(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SnapToOctave(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SnapToStep(0.8f, 5), 1.0f); // index 4 of 5
    EXPECT_FLOAT_EQ(SnapToStep(0.45f, 5), 0.5f);
    EXPECT_FLOAT_EQ(SnapToStep(0.7f, 1), 0.0f);
    EXPECT_FLOAT_EQ(SnapToStep(0.7f, 0), 0.7f); // continuous: unchanged
}

TEST(RandomFaderValues, TheTooltipNamesAGeneratedValueThatDiffers)
{
    struct Case
    {
        bool locked;
        float g, v;
        int32_t items;
        bool octave;
        float mapped;
        const char* expected;
    };
    const Case cases[] = {
        {false, 0.8f, 0.5f, 5, true, 0.0f, "Generated: 1 / Initial: @"}, // k = trunc(1.2), index 3 vs 2
        {false, 0.6f, 0.5f, 5, true, 0.0f, ""},                           // k = 0, index 2 = current
        {false, 0.8f, 0.5f, 5, false, 0.0f, "Generated: 5 / Initial: @"},
        {false, 0.505f, 0.5f, 0, false, 505.0f, ""},                      // within 0.01
        {false, 0.52f, 0.5f, 0, false, 520.4f, "Generated: 520 / Initial: @"},
        {true, 0.9f, 0.5f, 0, false, 900.0f, ""},                         // locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TooltipText(c.locked, c.g, c.v, c.items, c.octave, c.mapped), c.expected);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
