/*
 * Checks the easing curves by number and by name: the lookup, the end points of every curve,
 * chosen values in between, and the dips and overshoots of the elastic, back and bounce shapes.
 * Expected values are written out as numbers and the name list is repeated here, so a renumbered
 * or altered curve shows up as a mismatch. The tests share no state and can run in any order.
 */
#include "duvezezorizido/src/actions/Easing.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(Easing, NamesGiveTheirNumbers)
{
    // The lookup is exact: a different case, a mere part of a name and an empty text all end at 0,
    // just like "Linear" itself.
    const std::pair<const char*, EasingType> rows[] = {
        {"Linear", 0},    {"OutQuad", 2},           {"OutCubic", 5}, {"BounceEaseInOut", 30},
        {"linear", 0},    {"Bounce", 0},            {"", 0},         {"ExponentialEaseInOut", 21},
    };
    for (const auto& [name, type] : rows)
        EXPECT_EQ(Easing::FromName(name), type) << name;
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    // The small tolerance absorbs single-precision rounding, as the sine of a rounded pi is not
    // quite zero.
    for (EasingType type = 0; type <= 30; ++type) {
        SCOPED_TRACE(type);
        EXPECT_NEAR(Easing::Apply(0.0f, type), 0.0f, 1e-5f);
        EXPECT_NEAR(Easing::Apply(1.0f, type), 1.0f, 1e-5f);
    }
}

TEST(Easing, CurvesTakeTheirShape)
{
    struct Row
    {
        EasingType type;
        float x, expected, tolerance;
    };
    // Types 31 and -1 lie outside the table and must return x unchanged, hence the zero tolerance.
    // For type 29, x = 0.5 falls in the second parabola: 2.26875 - 4.95 + 3.4 = 0.71875.
    const Row rows[] = {
        {1, 0.5f, 0.25f, 1e-6f},    {2, 0.5f, 0.75f, 1e-6f},   {5, 0.5f, 0.875f, 1e-6f},
        {25, 0.27f, -0.0141f, 2e-4f}, {26, 0.73f, 1.0141f, 2e-4f}, {29, 0.5f, 0.71875f, 1e-5f},
        {31, 0.3f, 0.3f, 0.0f},     {-1, 0.3f, 0.3f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_NEAR(Easing::Apply(row.x, row.type), row.expected, row.tolerance);
    }
    // The elastic ease-out shoots past 1 before it settles; sampling 1001 points finds the height
    // of the peak without fixing where it lies.
    float peak = 0.0f;
    for (int step = 0; step <= 1000; ++step)
        peak = std::max(peak, Easing::Apply(static_cast<float>(step) / 1000.0f, 23));
    EXPECT_NEAR(peak, 1.364f, 2e-3f);
}


TEST(Easing, TheTableNamesEveryCurveInOrder)
{
    // A separate copy of the names, so that reordering the table in the code under test fails
    // here.
    const char* const names[] = {
        "Linear",           "InQuad",           "OutQuad",           "InOutQuad",         "InCubic",
        "OutCubic",         "InOutCubic",       "InQuart",           "OutQuart",          "InOutQuart",
        "InQuint",          "OutQuint",         "InOutQuint",        "SineEaseIn",        "SineEaseOut",
        "SineEaseInOut",    "CircularEaseIn",   "CircularEaseOut",   "CircularEaseInOut", "ExponentialEaseIn",
        "ExponentialEaseOut", "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut",  "ElasticEaseInOut",
        "BackEaseIn",       "BackEaseOut",      "BackEaseInOut",     "BounceEaseIn",      "BounceEaseOut",
        "BounceEaseInOut",
    };
    for (EasingType type = 0; type <= 30; ++type) {
        EXPECT_EQ(Easing::FromName(names[type]), type) << names[type];
        EXPECT_EQ(Easing::Names().at(names[type]), type);
    }
    // The map drops repeated names, so a size of 31 also proves that all names differ.
    EXPECT_EQ(Easing::Names().size(), 31u);
    EXPECT_EQ(Easing::FromName("inquad"), 0);
    // A trailing space is not trimmed and makes the name unknown.
    EXPECT_EQ(Easing::FromName("InQuad "), 0);
}

TEST(Easing, MidCurveValues)
{
    struct Row
    {
        EasingType type;
        float x, expected;
    };
    // Curves with two halves are mostly probed inside a half, where a wrong branch would show.
    // Type 12 at 0.75, for example: v = -0.5, and 0.5 * v^5 + 1 = 0.984375.
    const Row rows[] = {
        {3, 0.25f, 0.125f},   {3, 0.75f, 0.875f},    {4, 0.5f, 0.125f},     {6, 0.75f, 0.9375f},
        {7, 0.5f, 0.0625f},   {8, 0.5f, 0.9375f},    {9, 0.25f, 0.03125f},  {10, 0.5f, 0.03125f},
        {11, 0.5f, 0.96875f}, {12, 0.75f, 0.984375f}, {13, 0.5f, 0.29289323f}, {14, 0.5f, 0.70710677f},
        {15, 0.5f, 0.5f},     {16, 0.6f, 0.2f},      {17, 0.4f, 0.8f},      {18, 0.25f, 0.0669873f},
        {18, 0.75f, 0.9330127f}, {19, 0.5f, 0.03125f}, {20, 0.5f, 0.96875f}, {21, 0.25f, 0.015625f},
        {21, 0.5f, 0.5f},     {22, 0.0f, 0.0f},      {24, 0.5f, 0.5f},      {27, 0.25f, -0.1875f},
        {27, 0.5f, 0.5f},     {28, 0.5f, 0.28125f},  {30, 0.25f, 0.140625f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " at " << row.x);
        EXPECT_NEAR(Easing::Apply(row.x, row.type), row.expected, 2e-5f);
    }
}

TEST(Easing, TheBounceIsContinuousAndDipsWhereStated)
{
    // The segments meet at 1.
    for (double edge : {4.0 / 11.0, 8.0 / 11.0, 0.9}) {
        SCOPED_TRACE(edge);
        // The step of 1e-6 is wide enough to land on the other side of the edge in single
        // precision, yet the curve moves far less than the tolerance over it.
        EXPECT_NEAR(Easing::BounceOut(static_cast<float>(edge) - 1e-6f), 1.0f, 1e-4f);
        EXPECT_NEAR(Easing::BounceOut(static_cast<float>(edge) + 1e-6f), 1.0f, 1e-4f);
    }
    // The lowest point of each parabola after the first, as x and value.
    const std::pair<float, float> dips[] = {{6.0f / 11.0f, 0.7f}, {0.8136f, 0.91f}, {0.95f, 0.973f}};
    for (const auto& [x, value] : dips) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Easing::Apply(x, 29), value, 2e-3f);
        // A local minimum: higher on both sides.
        EXPECT_GT(Easing::Apply(x - 0.01f, 29), Easing::Apply(x, 29));
        // A distance of 0.01 stays within the same parabola, so both neighbours test this dip and
        // not the next segment.
        EXPECT_GT(Easing::Apply(x + 0.01f, 29), Easing::Apply(x, 29));
    }
}

TEST(Easing, TheSingleBackCurvesDipAndRiseByTheSixthOfTheSine)
{
    // The start values lie on the far side of the extremes sought, so the samples are sure to
    // replace them.
    float low = 1.0f, high = 0.0f;
    for (int step = 0; step <= 1000; ++step) {
        const float x = static_cast<float>(step) / 1000.0f;
        low = std::min(low, Easing::Apply(x, 25));
        high = std::max(high, Easing::Apply(x, 26));
    }
    // The two extremes mirror each other, as type 26 is 1 minus type 25 taken at 1 - x: -0.0141
    // becomes 1.0141.
    EXPECT_NEAR(low, -0.0141f, 2e-4f);
    EXPECT_NEAR(high, 1.0141f, 2e-4f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
