/*
 * Checks the grain envelope at two levels. Some tests build a screen from XML through ShapeTree,
 * select an item and an amount, and read back the shape, margins or column values. The others call
 * the static GrainShape directly and compare it with values worked out by hand. Build has to
 * succeed before GrainOf can look the screen up.
 */
#include "duvezezorizido/src/widgets/shapes/GrainShapeScreen.h"

#include "duvezezorizido/src/widgets/shapes/ShapeScreensTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using shapetest::ShapeTree;

GrainShapeScreen& GrainOf(ShapeTree& tree) { return tree.As<GrainShapeScreen>("Shape"); }

TEST(GrainShapeScreen, TheShapeOrderMapsEachEnvTypeIndexToItsShape)
{
    ShapeTree tree("grainshapescreen", R"(shape-order="3,0")");
    ASSERT_EQ(tree.Build(), "");
    GrainShapeScreen& screen = GrainOf(tree);
    EXPECT_EQ(screen.shapeOrder, (std::vector<int>{3, 0}));
    // Select turns the item into a parameter value of item / 8, so the nine items of the fake
    // parameter stay selectable even though this order has two entries.
    tree.Select(screen, 0, 0.5f);
    EXPECT_EQ(screen.shape, 3); // Gaussian
    tree.Select(screen, 1, 0.5f);
    EXPECT_EQ(screen.shape, 0); // triangle
    // An index past the order: a flat line on the baseline.
    tree.Select(screen, 2, 0.5f);
    // The left end, the middle and the right end of the usable width, which starts at the margin
    // of 3.
    for (const int x : {3, 53, 103})
        EXPECT_EQ(screen.ColumnValue(x), 0.0f) << x;
}

TEST(GrainShapeScreen, ShapeOrdersOfOneToNineItemsAreAccepted)
{
    // Ten items and a list without items are refused with the same message.
    const std::string refused = "[GrainShapeScreen] grainshapescreen should declare at most 9 shape indexes separated "
                                "by ',' in the shape-order attribute";
    struct Row
    {
        const char* attributes;
        std::string error;
        std::vector<int> order;
    };
    const Row rows[] = {
        {"", "", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {R"(shape-order="8,7,6,5,4,3,2,1,0")", "", {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {R"(shape-order="4")", "", {4}},
        // Not a number: shape 0.
        {R"(shape-order="x,5, 6")", "", {0, 5, 6}},
        {R"(shape-order="0,1,2,3,4,5,6,7,8,0")", refused, {}},
        {R"(shape-order="")", refused, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ShapeTree tree("grainshapescreen", row.attributes);
        ASSERT_EQ(tree.Build(), row.error);
        // Only a screen that was built has an order to compare.
        if (row.error.empty()) {
            EXPECT_EQ(GrainOf(tree).shapeOrder, row.order);
        }
    }
}

TEST(GrainShapeScreen, TheTriangleApexFollowsTheAmount)
{
    // a = 0: apex at 0.001, reached within the first column, then a straight fall.
    EXPECT_EQ(GrainShapeScreen::GrainShape(0, 0.0f, 0.0f), 0.0f);
    // At a = 0 the apex p is 0.001, so c / p is exactly at its peak here.
    EXPECT_FLOAT_EQ(GrainShapeScreen::GrainShape(0, 0.0f, 0.001f), 1.0f);
    // Past the apex: (0.01 - 1) / (0.001 - 1) = 0.99 / 0.999, about 0.991.
    EXPECT_NEAR(GrainShapeScreen::GrainShape(0, 0.0f, 0.01f), 0.99f / 0.999f, 1e-5f);
    EXPECT_NEAR(GrainShapeScreen::GrainShape(0, 0.0f, 0.5f), 0.5f / 0.999f, 1e-5f);
    EXPECT_EQ(GrainShapeScreen::GrainShape(0, 0.0f, 1.0f), 0.0f);
    // a = 1: apex at 0.999.
    EXPECT_FLOAT_EQ(GrainShapeScreen::GrainShape(0, 1.0f, 0.999f), 1.0f);
    // Now c = 0.5 lies on the rising side, and 0.5 / 0.999 mirrors the value at a = 0.
    EXPECT_NEAR(GrainShapeScreen::GrainShape(0, 1.0f, 0.5f), 0.5f / 0.999f, 1e-5f);
}

TEST(GrainShapeScreen, ASincOfAmountZeroIsTheMainLobeWithTaperedEndsOverARaisedBaseline)
{
    ShapeTree tree("grainshapescreen", "");
    ASSERT_EQ(tree.Build(), "");
    GrainShapeScreen& screen = GrainOf(tree);
    // The default order maps item 4 to shape 4.
    tree.Select(screen, 4, 0.0f);
    ASSERT_EQ(screen.shape, 4);
    EXPECT_FLOAT_EQ(screen.margin, 20.0f);
    EXPECT_FLOAT_EQ(screen.usableHeight, 70.0f);
    const float pi = 3.14159265f;
    struct Row
    {
        float c;
        float v;
    };
    // At a = 0, l is pi (c - 0.5), so c = 0.2 gives l = -0.3 pi; the quotient is even, hence the
    // positive angles. At 0.1 and 0.9 the taper has reached 1, so rounding to either side of its
    // bound does not matter.
    const Row rows[] = {
        {0.5f, 1.0f},
        {0.2f, std::sin(0.3f * pi) / (0.3f * pi)},
        {0.1f, std::sin(0.4f * pi) / (0.4f * pi)},
        {0.9f, std::sin(0.4f * pi) / (0.4f * pi)},
        {0.05f, 0.5f * std::sin(0.45f * pi) / (0.45f * pi)}, // half way through the taper
        {0.0f, 0.0f},
        {1.0f, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(GrainShapeScreen::GrainShape(4, 0.0f, row.c), row.v, 1e-4f) << row.c;
    // Without the taper the ends would be 2 / pi.
    EXPECT_NEAR(std::sin(0.5f * pi) / (0.5f * pi), 0.6366f, 1e-4f);
    // Back to another shape: the usual margins.
    tree.Select(screen, 3, 0.0f);
    // The margins follow the new shape instead of keeping the sinc's 20 and 70: usable is 100 - 2
    // x 10.
    EXPECT_FLOAT_EQ(screen.margin, 10.0f);
    EXPECT_FLOAT_EQ(screen.usableHeight, 80.0f);
}

TEST(GrainShapeScreen, EveryShapeStaysWithinItsRangeAndEndsWhereItShould)
{
    struct Row
    {
        int shape;
        float start;
        float end;
    };
    // The envelope at c = 0 and c = 1 for a = 0.5.
    const Row rows[] = {{0, 0.0f, 0.0f}, {1, 0.0f, 0.0f}, {2, 0.0f, 0.0f}, {5, 0.0f, 1.0f},
                        {6, 1.0f, 0.0f}, {7, 0.0f, 0.0f}, {8, 0.0f, 0.0f}, {9, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        EXPECT_NEAR(GrainShapeScreen::GrainShape(row.shape, 0.5f, 0.0f), row.start, 1e-5f);
        EXPECT_NEAR(GrainShapeScreen::GrainShape(row.shape, 0.5f, 1.0f), row.end, 1e-5f);
        for (int i = 0; i <= 100; ++i) {
            const float v = GrainShapeScreen::GrainShape(row.shape, 0.5f, static_cast<float>(i) / 100.0f);
            // The slack on both bounds takes up float rounding.
            EXPECT_TRUE(v >= -1e-6f && v <= 1.0f + 1e-5f) << i << ": " << v;
        }
    }
    // Attack over the first quarter, the peak at 0.25.
    EXPECT_FLOAT_EQ(GrainShapeScreen::GrainShape(7, 0.5f, 0.125f), 0.5f);
    EXPECT_NEAR(GrainShapeScreen::GrainShape(7, 0.5f, 0.25f), 1.0f, 1e-6f);
    // The mirror reads the curve at 1 - 0.875 = 0.125, again halfway up the attack.
    EXPECT_NEAR(GrainShapeScreen::GrainShape(8, 0.5f, 0.875f), 0.5f, 1e-6f);
    // The Gaussian's exponent is 0 in the middle, whatever its width.
    EXPECT_NEAR(GrainShapeScreen::GrainShape(3, 1.0f, 0.5f), 1.0f, 1e-6f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
