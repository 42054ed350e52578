/*
 * Checks the zone map with small hand-computed layouts. Most cases use the map of a single magnet
 * at 0.5 with size 0.1, whose drag space runs from 0 to 1.1; the lookup and wheel tests write
 * their zones by hand to get gaps and adjoining magnets, which FromMagnets does not build. The
 * drag test follows the full round trip: start position, plus movement, back to a value.
 */
#include "duvezezorizido/src/widgets/sliders/features/MagnetZone.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The expected numbers are decimals that floats only approximate, and sums such as 0.5 + 0.1 add
// rounding of their own.
constexpr float kTolerance = 1e-5f;

void ExpectZone(const MagnetZone& zone, float from, float to, float valFrom, float valTo, bool skip)
{
    EXPECT_NEAR(zone.from, from, kTolerance);
    EXPECT_NEAR(zone.to, to, kTolerance);
    EXPECT_NEAR(zone.valFrom, valFrom, kTolerance);
    EXPECT_NEAR(zone.valTo, valTo, kTolerance);
    EXPECT_EQ(zone.skipAtDragStart, skip);
}

TEST(MagnetZone, OneMagnetGivesARangeTheMagnetAndATail)
{
    const std::vector<MagnetZone> zones = MagnetZones::FromMagnets({{0.5f, 0.1f, "", false}});
    ASSERT_EQ(zones.size(), 3u);
    ExpectZone(zones[0], 0.0f, 0.5f, 0.0f, 0.5f, false);
    ExpectZone(zones[1], 0.5f, 0.6f, 0.5f, 0.5f, true);
    ExpectZone(zones[2], 0.6f, 1.1f, 0.5f, 1.0f, false);

    std::vector<MagnetZone> normalized = zones;
    MagnetZones::NormalizeDrag(normalized, 1.0f);
    // The factor is 1 / 1.1 and applies to from and to alone; the value 0.5 of the magnet stays.
    ExpectZone(normalized[1], 0.5f / 1.1f, 0.6f / 1.1f, 0.5f, 0.5f, true);
    EXPECT_NEAR(normalized.back().to, 1.0f, kTolerance);
}

TEST(MagnetZone, MagnetsAtTheEndsGiveNoZonesOfTheirOwn)
{
    // The list is deliberately out of order, so this also covers the sorting. The result equals
    // that of the magnet at 0.5 alone.
    const std::vector<MagnetZone> zones =
        MagnetZones::FromMagnets({{1.0f, 0.1f, "", false}, {0.0f, 0.1f, "", false}, {0.5f, 0.1f, "", false}});
    ASSERT_EQ(zones.size(), 3u);
    ExpectZone(zones[0], 0.0f, 0.5f, 0.0f, 0.5f, false);
    ExpectZone(zones[1], 0.5f, 0.6f, 0.5f, 0.5f, true);
    ExpectZone(zones[2], 0.6f, 1.1f, 0.5f, 1.0f, false);
}

TEST(MagnetZone, TooltipAfterAMagnetCarriesOverTheFollowingRange)
{
    const std::vector<MagnetZone> zones =
        MagnetZones::FromMagnets({{0.25f, 0.1f, "low", true}, {0.75f, 0.1f, "high", false}});
    // Two magnets inside the range give range, magnet, range, magnet and tail, in that order.
    ASSERT_EQ(zones.size(), 5u);
    EXPECT_EQ(zones[0].tooltip, "low");  // before the first magnet: its own tooltip
    EXPECT_EQ(zones[1].tooltip, "low");
    EXPECT_EQ(zones[2].tooltip, "low");  // after a use-tooltip-after magnet
    EXPECT_EQ(zones[3].tooltip, "high");
    EXPECT_EQ(zones[4].tooltip, "high"); // the tail takes the last magnet's
}

TEST(MagnetZone, FindByValuePrefersTheHoldingZoneThenTheNearest)
{
    // Values 0.2..0.4 over drag 0..0.2, a gap, then a magnet at 0.8.
    const std::vector<MagnetZone> zones = {{0.0f, 0.2f, 0.2f, 0.4f, false, ""},
                                           {0.3f, 0.4f, 0.8f, 0.8f, false, ""}};
    struct Row
    {
        float value;
        // 0.5 is 0.1 above the first zone's end and 0.3 below the magnet, so it goes to zone 0;
        // 0.7 is nearer the magnet. 0.1 and 0.95 lie outside all the values and take the zone at
        // that end.
        int expected; // index, -1 none
    } rows[] = {{0.3f, 0}, {0.2f, 0}, {0.8f, 1}, {0.5f, 0}, {0.7f, 1}, {0.1f, 0}, {0.95f, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const MagnetZone* zone = MagnetZones::FindByValue(zones, row.value);
        // Stops the test on null, since the next line subtracts pointers into the zone array.
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone - zones.data(), row.expected);
    }
    EXPECT_EQ(MagnetZones::FindByValue({}, 0.5f), nullptr);
}

TEST(MagnetZone, DragStartingOnASkipMagnetLeavesItInTheDragDirection)
{
    const std::vector<MagnetZone> zones = MagnetZones::FromMagnets({{0.5f, 0.1f, "", false}});
    struct Row
    {
        float start, delta;
        bool leaving;
        // position already includes delta. The row from 0.75 starts in the tail at 0.6 + 0.25 =
        // 0.85, moves to 0.95, and reads back as 0.5 + 0.35 = 0.85. Without leaving, the drag from
        // 0.5 starts in the middle of the magnet, at 0.55.
        float position, value;
    } rows[] = {
        {0.5f, 0.01f, true, 0.61f, 0.51f},   // leaves upwards at once
        {0.5f, -0.01f, true, 0.49f, 0.49f},  // and downwards
        {0.5f, 0.01f, false, 0.56f, 0.5f},   // an ordinary drag stays in the magnet
        {0.25f, 0.3f, false, 0.55f, 0.5f},   // a range value dragged into the magnet sticks
        {0.75f, 0.1f, false, 0.95f, 0.85f},  // inside the tail
        {1.0f, 0.2f, false, 1.3f, 1.3f},     // past the last zone the position is the value
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " + " << row.delta);
        const float x = MagnetZones::DragPositionOf(zones, row.start, row.delta, row.leaving) + row.delta;
        EXPECT_NEAR(x, row.position, kTolerance);
        EXPECT_NEAR(MagnetZones::ValueAt(zones, x), row.value, kTolerance);
    }
    // The length is 1.1, so 1.2 wraps to 0.1 and -0.1 to 1.0.
    EXPECT_NEAR(MagnetZones::WrapDragPosition(zones, 1.2f), 0.1f, kTolerance);
    EXPECT_NEAR(MagnetZones::WrapDragPosition(zones, -0.1f), 1.0f, kTolerance);
}

TEST(MagnetZone, WheelStepsBetweenMagnets)
{
    // Three magnets of size 0.1 at 0, 0.5 and 1.
    const std::vector<MagnetZone> magnets = {{0.0f, 0.1f, 0.0f, 0.0f, false, ""},
                                             {0.1f, 0.2f, 0.5f, 0.5f, false, ""},
                                             {0.2f, 0.3f, 1.0f, 1.0f, false, ""}};
    struct Row
    {
        float value;
        bool up;
        bool consumed;
        // Empty with consumed set means the wheel is taken at the outermost magnet but the value
        // stays.
        std::optional<float> target;
    } rows[] = {{0.0f, true, true, 0.5f},  {0.5f, true, true, 1.0f}, {0.5f, false, true, 0.0f},
                {1.0f, true, true, {}},    {0.0f, false, true, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << (row.up ? " up" : " down"));
        const MagnetZones::WheelStep step = MagnetZones::WheelTarget(magnets, row.value, row.up);
        EXPECT_EQ(step.consumed, row.consumed);
        // Exact comparison is fine: the target is copied from a zone, not calculated.
        EXPECT_EQ(step.value, row.target);
    }

    // A magnet followed by a range that starts at its value: the wheel is the slider's.
    const std::vector<MagnetZone> built = MagnetZones::FromMagnets({{0.5f, 0.1f, "", false}});
    // The tail begins where the magnet ends and its first value is again 0.5, so there is no value
    // further up to step to.
    EXPECT_FALSE(MagnetZones::WheelTarget(built, 0.5f, true).consumed);
    EXPECT_FALSE(MagnetZones::WheelTarget(built, 0.7f, true).consumed); // inside a range
    EXPECT_FALSE(MagnetZones::WheelTarget({}, 0.5f, true).consumed);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
