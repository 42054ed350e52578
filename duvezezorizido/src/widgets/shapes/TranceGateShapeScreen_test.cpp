/*
 * Checks the gate envelope, partly through screens built from XML and partly through direct calls
 * of the static GateShape. The direct calls pass column 0 and a width of 100 because only the gate
 * shape reads them. ColumnValue is used where the position of the column in the widget matters.
 */
#include "duvezezorizido/src/widgets/shapes/TranceGateShapeScreen.h"

#include "duvezezorizido/src/widgets/shapes/ShapeScreensTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using shapetest::ShapeTree;

TranceGateShapeScreen& GateOf(ShapeTree& tree) { return tree.As<TranceGateShapeScreen>("Shape"); }

TEST(TranceGateShapeScreen, ShapeOrdersOfMoreThanFiveItemsAreRefused)
{
    const std::string refused = "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most 5 shape "
                                "indexes separated by ',' in the shape-order attribute";
    // Five items are the most that pass; six, or none, give the same message.
    const std::pair<const char*, std::string> rows[] = {
        {R"(shape-order="4,3,2,1,0")", ""},
        {R"(shape-order="4,3,2,1,0,0")", refused},
        {R"(shape-order="")", refused},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        ShapeTree tree("trancegateshapescreen", attributes);
        EXPECT_EQ(tree.Build(), error);
    }
}

TEST(TranceGateShapeScreen, TheFallBendsWithTheAmount)
{
    for (int i = 0; i <= 10; ++i) {
        const float c = static_cast<float>(i) / 10.0f;
        SCOPED_TRACE(c);
        // a = 0.5: p = 0.496, h = 0.056, practically linear.
        EXPECT_NEAR(TranceGateShapeScreen::GateShape(1, 0.5f, c, 0, 100.0f), 1.0f - c, 0.01f);
        EXPECT_NEAR(TranceGateShapeScreen::GateShape(2, 0.5f, c, 0, 100.0f), c, 0.01f);
    }
    // a = 0 (h = 6.986) falls fast at first, a = 1 (h = -6.874) slowly.
    EXPECT_NEAR(TranceGateShapeScreen::GateShape(1, 0.0f, 0.1f, 0, 100.0f), 0.497f, 0.002f);
    // h is negative here: (1 - exp(-6.187)) / (1 - exp(-6.874)) is about 0.999, so a tenth of the
    // way along hardly anything has been lost.
    EXPECT_GT(TranceGateShapeScreen::GateShape(1, 1.0f, 0.1f, 0, 100.0f), 0.99f);
    // Whatever the bend, the fall starts at 1 and ends at 0.
    EXPECT_NEAR(TranceGateShapeScreen::GateShape(1, 0.0f, 0.0f, 0, 100.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(TranceGateShapeScreen::GateShape(1, 1.0f, 1.0f, 0, 100.0f), 0.0f, 1e-6f);
}

TEST(TranceGateShapeScreen, TheGateOpensFromTheLeftEdgeOfTheWidget)
{
    ShapeTree tree("trancegateshapescreen", "");
    ASSERT_EQ(tree.Build(), "");
    TranceGateShapeScreen& screen = GateOf(tree);
    tree.Select(screen, 4, 0.0f);
    ASSERT_EQ(screen.shape, 4);
    // 106 wide less a margin of 3 on each side; the gate's bounds below are fractions of this.
    ASSERT_FLOAT_EQ(screen.usableWidth, 100.0f);
    // Open below 0.1 x 100 = 10 pixels counted from x = 0, not from the margin.
    for (const int x : {3, 9})
        EXPECT_EQ(screen.ColumnValue(x), 1.0f) << x;
    // Columns 0 and 2 are below 10 but lie in the left margin, where the value is 0, so the
    // visible opening is 3 to 9. Column 10 is the bound itself, which the strict comparison leaves
    // closed.
    for (const int x : {0, 2, 10, 50, 103, 106})
        EXPECT_EQ(screen.ColumnValue(x), 0.0f) << x;
    // a = 1: open below 85 pixels.
    tree.Select(screen, 4, 1.0f);
    // (0.75 + 0.1) x 100 = 85, and again the bound itself is closed.
    EXPECT_EQ(screen.ColumnValue(84), 1.0f);
    EXPECT_EQ(screen.ColumnValue(85), 0.0f);
}

TEST(TranceGateShapeScreen, TheMarginsAreTheMarginFactorOfTheHeight)
{
    ShapeTree tree("trancegateshapescreen", "");
    ASSERT_EQ(tree.Build(), "");
    TranceGateShapeScreen& screen = GateOf(tree);
    // Nothing is selected first: the margins are already set once the tree is built.
    EXPECT_FLOAT_EQ(screen.margin, 10.0f);
    EXPECT_FLOAT_EQ(screen.usableHeight, 80.0f);
    EXPECT_FLOAT_EQ(screen.xMargin, 3.0f);
    // Trapezoid: ramps of (1 - a) 0.4 + 0.1.
    EXPECT_FLOAT_EQ(TranceGateShapeScreen::GateShape(3, 0.0f, 0.25f, 0, 100.0f), 0.5f);
    // At a = 1 the ramp is 0.1 long, so 0.05 is halfway up; at a = 0 it was 0.5 long.
    EXPECT_FLOAT_EQ(TranceGateShapeScreen::GateShape(3, 1.0f, 0.05f, 0, 100.0f), 0.5f);
    EXPECT_FLOAT_EQ(TranceGateShapeScreen::GateShape(3, 1.0f, 0.5f, 0, 100.0f), 1.0f);
    // Shape 5 is one past the last and gives 0 even in mid-step.
    EXPECT_EQ(TranceGateShapeScreen::GateShape(5, 0.5f, 0.5f, 50, 100.0f), 0.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
