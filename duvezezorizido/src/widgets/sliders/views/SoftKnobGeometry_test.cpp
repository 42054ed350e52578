/*
 * Checks the knob arithmetic without any component, mostly through tables of inputs and expected
 * results. The member tests fill a SoftKnobGeometry by setting its angles or calling Layout and
 * then query it, while the free functions are called directly. SCOPED_TRACE puts the row's inputs
 * into a failure message, because the assertion line is the same for a whole table.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftKnobGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vellmar::DuveZezorizIdo;

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kDefaultAngle = 2.6703539f; // 153 degrees
} // namespace

// The rows with angles 1 and 2 tell the two ends apart: value 0 must give -2 (the minimum,
// negated) and value 1 must give 1. With both angles at pi, a quarter of the turn is 2 pi x 0.25 -
// pi = -pi / 2.
TEST(SoftKnobGeometry, AnglesAtTheEndsAndTheMiddle)
{
    struct Row
    {
        float maxAngle, minAngle, value, expected;
    } rows[] = {
        {kDefaultAngle, kDefaultAngle, 0.0f, -kDefaultAngle},
        {kDefaultAngle, kDefaultAngle, 1.0f, kDefaultAngle},
        {kDefaultAngle, kDefaultAngle, 0.5f, 0.0f},
        {2.0f, 2.0f, 0.0f, -2.0f},
        {2.0f, 2.0f, 1.0f, 2.0f},
        {kPi, kPi, 0.25f, -kPi / 2.0f},
        {1.0f, 2.0f, 0.0f, -2.0f},
        {1.0f, 2.0f, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.maxAngle << " " << row.minAngle << " v=" << row.value);
        SoftKnobGeometry knob;
        knob.maxAngle = row.maxAngle;
        knob.minAngle = row.minAngle;
        EXPECT_NEAR(knob.Theta(row.value), row.expected, 1e-5f);
    }
}

TEST(SoftKnobGeometry, ClampedAnglesStayOnTheTravel)
{
    SoftKnobGeometry knob;
    // Unclamped, 1.2 would give 5.34 x 1.2 - 2.67, about 3.74 radians, well past the maximum of
    // 2.67.
    EXPECT_NEAR(knob.ClampedTheta(1.2f), kDefaultAngle, 1e-6f);
    EXPECT_NEAR(knob.ClampedTheta(-0.5f), -kDefaultAngle, 1e-6f);
    EXPECT_NEAR(knob.ClampedTheta(0.75f), knob.Theta(0.75f), 1e-6f);
    EXPECT_FALSE(knob.IsFullCircle());
    // The float pi passes because IsFullCircle allows 0.001 of difference on both angles.
    knob.maxAngle = knob.minAngle = kPi;
    EXPECT_TRUE(knob.IsFullCircle());
}

TEST(SoftKnobGeometry, LayoutOfTheRingAndCentre)
{
    SoftKnobGeometry knob;
    // The height decides: min(60 div 2, 101 div 2) = 30, so R is 0.9 x 30 = 27. The odd width
    // still gives a centre at 50.5.
    knob.Layout(101, 60, 0.9f, 0.4f, 0.54f);
    EXPECT_FLOAT_EQ(knob.cx, 50.5f);
    EXPECT_FLOAT_EQ(knob.cy, 30.0f);
    EXPECT_EQ(knob.baseRadius, 30);
    EXPECT_FLOAT_EQ(knob.knobRadius, 27.0f);
    EXPECT_FLOAT_EQ(knob.centreRadius, 0.54f * 27.0f);
    EXPECT_FLOAT_EQ(knob.RingCentreLine(), 27.0f * 0.8f);
    // Straight up at the middle value, to the right at a quarter turn.
    const auto top = knob.PointAt(10.0f, 0.0f);
    EXPECT_NEAR(top.x, 50.5f, 1e-4f);
    EXPECT_NEAR(top.y, 20.0f, 1e-4f);
    const auto right = knob.PointAt(10.0f, kPi / 2.0f);
    EXPECT_NEAR(right.x, 60.5f, 1e-4f);
    EXPECT_NEAR(right.y, 30.0f, 1e-4f);
}

// A zero stands for "derive this one". When neither number is zero the pair stays as it is, even
// if it leaves a wide gap, as 0.3 and 0.2 do.
TEST(SoftKnobGeometry, SizeRuleOfTheCentreAndRing)
{
    struct Row
    {
        float centre, ring, expectedCentre, expectedRing;
    } rows[] = {
        {0.0f, 0.4f, 0.54f, 0.4f}, // no size attributes: the initial ring
        {0.0f, 0.3f, 0.64f, 0.3f},
        {0.6f, 0.4f, 0.6f, 0.4f},
        {0.5f, 0.0f, 0.5f, 0.44f},
        {0.0f, 0.0f, 0.54f, 0.4f},
        {0.3f, 0.2f, 0.3f, 0.2f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.centre << " " << row.ring);
        float centre = row.centre;
        float ring = row.ring;
        ApplyKnobSizeRule(centre, ring);
        EXPECT_NEAR(centre, row.expectedCentre, 1e-6f);
        EXPECT_NEAR(ring, row.expectedRing, 1e-6f);
    }
}

// (61, 40) is 14.9 pixels away and hits; (62, 41) is 16.3 away, floors to 16 and misses. The zero
// and negative radii accept points that are far outside the circle.
TEST(SoftKnobGeometry, HitTestRadiusComparesTheFlooredDistance)
{
    // 0.5 on a 100 x 60 knob: within 15 pixels of (50, 30).
    struct Row
    {
        int x, y;
        float radius;
        bool hit;
    } rows[] = {
        {50, 30, 0.5f, true},  {65, 30, 0.5f, true},  {66, 30, 0.5f, false}, {50, 45, 0.5f, true},
        {50, 46, 0.5f, false}, {61, 40, 0.5f, true},  {62, 41, 0.5f, false}, {0, 0, 0.0f, true},
        {99, 59, -1.0f, true}, {0, 0, 0.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " r=" << row.radius);
        EXPECT_EQ(IsWithinHitTestRadius(row.x, row.y, 100, 60, row.radius), row.hit);
    }
}

// The points at y 22 and 21 lie 28 and 29 pixels above the centre, one on each side of the
// boundary.
TEST(SoftKnobGeometry, ClaimedZoneIsTheRingWithinTheTravel)
{
    SoftKnobGeometry knob;
    knob.Layout(100, 100, 1.0f, 0.4f, 0.54f);
    // Ring inner edge 30, centre rim 27: the boundary is 28.5 from the centre.
    struct Row
    {
        float x, y;
        int zone;
    } rows[] = {
        {50.0f, 50.0f, 0}, {50.0f, 22.0f, 0}, {50.0f, 21.0f, 1}, {50.0f, 5.0f, 1},
        {95.0f, 50.0f, 1}, {5.0f, 50.0f, 1},
        // Straight down is beyond 153 degrees + 0.1 radians on either side.
        {50.0f, 95.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(knob.ClaimedZoneAt(row.x, row.y), row.zone);
    }
    // Just inside and beyond angle + 0.1 at the same distance.
    const auto inside = knob.PointAt(40.0f, knob.maxAngle + 0.09f);
    const auto beyond = knob.PointAt(40.0f, knob.maxAngle + 0.11f);
    EXPECT_EQ(knob.ClaimedZoneAt(inside.x, inside.y), 1);
    EXPECT_EQ(knob.ClaimedZoneAt(beyond.x, beyond.y), 0);
}

// The extent is compared with its sign: bipolar 0.3 runs back 0.2 from the middle, and reversed
// 0.8 runs back 0.2 from the end.
TEST(SoftKnobGeometry, ValueArcForEachDrawingMode)
{
    struct Row
    {
        float value;
        bool bipolar, reverse;
        float start, extent;
    } rows[] = {
        {0.0f, false, false, 0.0f, 0.0f}, {1.0f, false, false, 0.0f, 1.0f}, {0.3f, true, false, 0.5f, -0.2f},
        {0.8f, false, true, 1.0f, -0.2f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " " << row.bipolar << row.reverse);
        const auto [start, extent] = ValueArcSpan(row.value, row.bipolar, row.reverse);
        EXPECT_FLOAT_EQ(start, row.start);
        EXPECT_NEAR(extent, row.extent, 1e-6f);
    }
}

TEST(SoftKnobGeometry, DiscreteDotsStartAtZero)
{
    // Exact comparison works because the step for five dots is 0.25, which a float holds exactly.
    // The dot at 0.75 lies past the end of 0.6 and is left out.
    EXPECT_EQ(DiscreteDotValues(5, 0.6f), (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(DiscreteDotValues(5, 1.0f).size(), 5u);
    EXPECT_EQ(DiscreteDotValues(1, 1.0f), (std::vector<float>{0.0f}));
    EXPECT_TRUE(DiscreteDotValues(0, 1.0f).empty());
}

// Position 0 depends on the value: at 1 with length 0.1 the thumb starts at 0.9, so it ends at the
// end of the travel. The other positions shift by half the length, by the whole length or not at
// all.
TEST(SoftKnobGeometry, SlidingThumbStartForEachPosition)
{
    struct Row
    {
        float value, length;
        int position;
        float start;
    } rows[] = {
        {0.0f, 0.1f, 0, 0.0f},  {1.0f, 0.1f, 0, 0.9f}, {0.5f, 0.5f, 1, 0.25f},
        {0.5f, 0.2f, 2, 0.3f},  {0.5f, 0.2f, 3, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " " << row.position);
        EXPECT_NEAR(SlidingThumbStart(row.value, row.length, row.position), row.start, 1e-6f);
    }
}
