/*
 * Checks the cable's motion, fading, stroke table, colour table and widget bounds through the
 * public interface. The tests drive time themselves by passing milliseconds to Step, so results do
 * not depend on a real clock. The cable keeps a pointer to the test's physics settings, which lets
 * a test move the finger between steps. Tests of the drawn chain must call UpdatePath after moving
 * the points, as stepping alone leaves the style's pixels unchanged.
 */
#include "duvezezorizido/src/graphics/Cable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Settings the chain can follow stably. The finger is inactive, so the steps also run the fade,
// with fingerStrength 30 as the hover distance.
CablePhysics Hanging()
{
    CablePhysics physics;
    physics.gravity = 9.81;
    physics.airDamping = 0.5;
    physics.springStrength = 40.0;
    physics.deltaTime = 0.02;
    physics.mass = 1.0;
    physics.fingerStrength = 30.0;
    physics.fingerSize = 6.0;
    return physics;
}

TEST(Cable, IterationsPerStep)
{
    // The tenth is truncated, not rounded: 19 ms gives 1.9 and so 1, 99 ms gives 9.9 and so 9. The
    // last rows reach the upper and lower limits.
    const struct { int elapsed; int iterations; } rows[] = {
        {0, 1}, {5, 1}, {19, 1}, {20, 2}, {99, 9}, {1000, 100}, {2000, 100}, {-30, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Cable::IterationsFor(row.elapsed), row.iterations) << row.elapsed;
}

TEST(Cable, ResetLaysTheChainOnTheLine)
{
    const CablePhysics physics = Hanging();
    // The ends lie 39 apart on both axes and the chain has 39 gaps, so each point is one unit
    // further: point 13 is at (10 + 13, 20 + 13).
    Cable cable("Cable Input 1", 10, 20, 49, 59, &physics);
    const std::vector<CablePoint>& points = cable.GetPoints();
    ASSERT_EQ(points.size(), 40u);
    EXPECT_FALSE(points.front().movable);
    EXPECT_FALSE(points.back().movable);
    EXPECT_TRUE(points[1].movable);
    EXPECT_DOUBLE_EQ(points[13].x, 23.0);
    EXPECT_DOUBLE_EQ(points[13].y, 33.0);
    EXPECT_EQ(points.front().previous, nullptr);
    EXPECT_EQ(points[5].next, &points[6]);
    EXPECT_EQ(points.back().next, nullptr);
}

TEST(Cable, SagsBetweenEndsAtOneHeight)
{
    const CablePhysics physics = Hanging();
    Cable cable("Cable Input 1", 0, 100, 390, 100, &physics);
    // Sets the clock to 0 with a single iteration; the next call then sees 2000 ms and runs the
    // maximum of 100.
    cable.Step(0);
    cable.Step(2000);
    const std::vector<CablePoint>& points = cable.GetPoints();
    // Exact equality is expected because the fixed ends are never moved, not merely pulled back.
    EXPECT_DOUBLE_EQ(points.front().y, 100.0);
    EXPECT_DOUBLE_EQ(points.back().y, 100.0);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_GT(points[i].y, 100.0) << i;
    EXPECT_GT(points[20].y, points[5].y);
}

TEST(Cable, FingerPushesAnInteriorPointAway)
{
    CablePhysics physics = Hanging();
    physics.gravity = 0.0;
    physics.fingerActive = true;
    Cable cable("Cable Input 1", 0, 100, 390, 100, &physics);
    const double before = cable.GetPoints()[20].y;
    // The finger shares the point's x, so the push on it is purely vertical. Neighbours 20 apart
    // give a reach of about 26.8, well beyond the 3 units used here.
    physics.fingerX = cable.GetPoints()[20].x;
    physics.fingerY = before + 3.0; // below the point (y grows downwards)
    // Ten milliseconds make one iteration, enough to show the direction of the push.
    cable.Step(10);
    EXPECT_LT(cable.GetPoints()[20].y, before);
}

TEST(Cable, HoveringFadesAndLeavingRestores)
{
    CablePhysics physics = Hanging();
    // Without gravity the chain stays level at y = 100, so the distances to the finger are known
    // throughout.
    physics.gravity = 0.0;
    Cable cable("Cable Input 1", 0, 100, 390, 100, &physics);
    CableStyle& style = cable.GetStyle();
    physics.fingerX = 200;
    physics.fingerY = 400;
    int now = 1000;
    // The widget starts opaque, and the limit of 0.8 applies in one step instead of by tenths.
    cable.Step(now); // away: opacity up to 0.8 at most
    EXPECT_NEAR(style.getAlpha(), 0.8f, 0.5f / 255.0f);
    // Point 20 lies at (200, 100), so the finger is 5 away, inside the hover distance of 30.
    physics.fingerY = 105;
    cable.Step(now += 200); // near, not yet for 300 ms
    EXPECT_NEAR(style.getAlpha(), 0.8f, 0.5f / 255.0f);
    // 0.8 * 255 is exactly 204, so this value passes through the 8-bit storage unchanged.
    EXPECT_FLOAT_EQ(style.getAlpha(), 0.8f);
    const float fading[] = {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f};
    // The opacity is kept in 8 bits, so each step may round by half a unit.
    for (float alpha : fading) {
        // The first pass is at 1350, 350 ms after the last step away, so fading starts at once.
        // Six steps reach 0.2 and the seventh checks that it stops there.
        cable.Step(now += 150);
        EXPECT_NEAR(style.getAlpha(), alpha, 0.02f);
    }
    physics.fingerX = 5; // within 20 units of an end: not near
    physics.fingerY = 100;
    // Counts as away, so the opacity rises by one tenth from 0.2 although the finger touches the
    // chain.
    cable.Step(now += 10);
    EXPECT_NEAR(style.getAlpha(), 0.3f, 0.02f);
    physics.fingerX = 200;
    physics.fingerY = 400; // far away
    // More steps than the climb from 0.3 needs, so the upper limit is checked too.
    for (int i = 0; i < 8; ++i)
        cable.Step(now += 10);
    EXPECT_NEAR(style.getAlpha(), 0.8f, 0.5f / 255.0f);
}

TEST(Cable, StrokeWidthsAndEntries)
{
    // For thickness 8 the entries are 512 * i / 6, giving 85, 170 and 256, the last held to 255.
    // Thicknesses 1 and 2 have a single pass, so the divisor t - 2 is not used.
    const struct {
        int thickness;
        std::vector<float> widths;
        std::vector<int> entries;
    } rows[] = {
        {5, {10.0f / 3, 7.0f / 3, 4.0f / 3}, {0, 170, 255}},
        {4, {8.0f / 3, 5.0f / 3}, {0, 255}},
        {8, {16.0f / 3, 13.0f / 3, 10.0f / 3, 7.0f / 3}, {0, 85, 170, 255}},
        {1, {2.0f / 3}, {0}},
        {2, {4.0f / 3}, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.thickness);
        const std::vector<CableStyle::StrokePass> passes = CableStyle::GetStrokePasses(row.thickness);
        ASSERT_EQ(passes.size(), row.widths.size());
        for (size_t i = 0; i < passes.size(); ++i) {
            EXPECT_NEAR(passes[i].width, row.widths[i], 1e-5f);
            EXPECT_EQ(passes[i].entry, row.entries[i]);
            EXPECT_EQ(passes[i].halfAlpha, i == 0);
        }
    }
}

TEST(Cable, ColourTableRunsFromShadowToHighlight)
{
    CableStyle style("Cable Input 1");
    const juce::Colour colour = juce::Colour::fromHSV(0.6f, 0.8f, 0.4f, 0.75f);
    style.SetColour(colour);
    const auto& table = style.GetColourTable();
    // Read back from the colour instead of reusing the literals, because its channels are stored
    // in 8 bits and the components may differ slightly.
    const float h = colour.getHue(), s = colour.getSaturation(), b = colour.getBrightness();
    const juce::Colour shadow(h, s, b / 2, colour.getAlpha());
    const juce::Colour highlight(h, s / 2, std::min(2 * b, 1.0f), colour.getAlpha());
    EXPECT_EQ(table[0].getARGB(), shadow.getARGB());
    EXPECT_EQ(table[255].getARGB(), highlight.getARGB());
    EXPECT_GT(table[128].getBrightness(), table[0].getBrightness());
    EXPECT_LT(table[128].getBrightness(), table[255].getBrightness());
    EXPECT_EQ(table[128].getAlpha(), colour.getAlpha());
}

TEST(Cable, PathFollowsTheChainOnlyWhenItMovedEnough)
{
    CablePhysics physics = Hanging();
    juce::Component manager;
    manager.setBounds(0, 0, 500, 300);
    Cable cable("Cable Input 1", 20, 100, 410, 100, &physics);
    manager.addAndMakeVisible(cable.GetStyle());
    // The first point adds trunc(sqrt(120)) = 10, not yet over the threshold; the second, at (30,
    // 100), adds 11 and triggers the update.
    cable.UpdatePath(); // from the zero points of creation
    CableStyle& style = cable.GetStyle();
    // The extremes 20 to 410 and 100 to 100 with the margin of 10 on each side.
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(10, 90, 410, 20));
    EXPECT_EQ(style.GetIntegerPoints()[39], juce::Point<int>(410, 100));
    EXPECT_EQ(style.GetPath().getBounds(), juce::Rectangle<float>(10, 10, 390, 0));
    EXPECT_FALSE(style.GetLastRepaintArea().isEmpty());

    // A chain moved by less than the threshold keeps its path.
    const juce::Path before = style.GetPath();
    // 100.4 + 0.5 still truncates to 100, so no pixel changes.
    cable.Reset(20, 100, 410, 100.4); // moves every point by less than half a unit
    style.SetWidth(7);
    const juce::Rectangle<int> lastArea = style.GetLastRepaintArea();
    cable.UpdatePath();
    EXPECT_EQ(style.GetPath(), before);
    EXPECT_EQ(style.GetLastRepaintArea(), lastArea);
    EXPECT_EQ(style.GetThickness(), 7);
    EXPECT_EQ(style.getWidth(), 410);

    // Sagging re-bounds the widget around the new extremes.
    cable.Step(0);
    cable.Step(2000);
    cable.UpdatePath();
    int lowest = 0;
    for (const juce::Point<int>& p : style.GetIntegerPoints())
        lowest = std::max(lowest, p.y);
    // A lowest pixel of 107 or more wants a bottom edge of at least 117, over 5 past the former
    // 110. The widget must then have been re-bounded, which makes the exact comparison below
    // valid.
    EXPECT_GT(lowest, 106);
    EXPECT_EQ(style.getBottom(), lowest + 10);
}

// Extreme physics (finite, yet far past what the chain can step stably)
// make it diverge and then turn to NaN: its pixels stay held within 2^29.
TEST(Cable, ADivergingChainKeepsItsPixelsAndBoundsWithinIntRange)
{
    CablePhysics physics = Hanging();
    // Finite as doubles, but stiffness times deltaTime squared is about 2.7e115, so a few
    // iterations overflow to infinity, and differences of infinities give NaN.
    physics.gravity = 3e38;
    physics.springStrength = 3e38;
    physics.deltaTime = 3e38;
    juce::Component manager;
    manager.setBounds(0, 0, 500, 300);
    Cable cable("Cable Input 1", 20, 100, 410, 100, &physics);
    manager.addAndMakeVisible(cable.GetStyle());
    bool diverged = false;
    bool notANumber = false;
    for (int tick = 0; tick < 6; ++tick) {
        cable.Step(tick * 1000);
        cable.UpdatePath();
        for (const CablePoint& p : cable.GetPoints()) {
            // Written as a negated less-than so that NaN, for which each ordered comparison is
            // false, also counts as diverged.
            diverged = diverged || !(std::abs(p.y) < 1e10);
            notANumber = notANumber || std::isnan(p.y);
        }
        for (const juce::Point<int>& p : cable.GetStyle().GetIntegerPoints()) {
            EXPECT_LE(std::abs(p.x), 1 << 29);
            EXPECT_LE(std::abs(p.y), 1 << 29);
        }
    }
    EXPECT_TRUE(diverged);
    EXPECT_TRUE(notANumber);
    // The lowest possible pixel plus the margin.
    EXPECT_LE(cable.GetStyle().getBottom(), (1 << 29) + 10);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
