/*
 * Drives the breakpoint list directly, with a stub host in place of the editor. Most tests set the
 * mode flags on the fixture, load (x, y, curvature) triples, call one operation and compare the
 * resulting list, its handles or the sampled polyline. The screen size is set before the
 * breakpoints are loaded, and edge continuity is on unless a test turns it off. Positions are
 * normalized to 0..1, while handle positions are in pixels.
 */
#include "duvezezorizido/src/widgets/functions/FunctionPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The editor side of the model: the component the handles are placed in.
struct PointsHost : SmartComponent, DraggablePoint::Owner, BendableSegment::Owner
{
    // The size equals the fixture's drawing with a margin of 0, so a normalized x of 0.25 is pixel
    // 128.
    PointsHost() : SmartComponent("Host") { setSize(512, 200); }
    int GetPointY(int) override { return 0; }
    void NotifyTensionChanged(int) override {}
    void ApplyTension(int) override {}
    void UpdateSegmentPosition(int) override {}
    void TensionReset(int, bool) override {}
    // The same 1000 is a breakpoint's default tension scale. A tension is (curvature - 0.5) * 2 *
    // 1000, so 0.75 gives 500 and 0.2 gives -600.
    float GetMaxTension() override { return 1000.0f; }
    void SegmentDragged(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) override {}
};

struct PointsFixture : ::testing::Test
{
    explicit PointsFixture(bool periodic = true)
    {
        points.edgeContinuity = periodic;
        points.SetScreenProperty(512.0f, 200.0f, 0.0f);
    }
    void Load(const std::vector<FunctionPoints::Triple>& triples) { points.LoadPoints(triples, &host, &host); }
    void ExpectPositions(const std::vector<std::pair<float, float>>& expected)
    {
        // A failed assertion here leaves only this helper: it keeps the loop from indexing past
        // the list, but the calling test goes on.
        ASSERT_EQ(points.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].first, 1e-5f) << "breakpoint " << i;
            EXPECT_NEAR(points[i].y, expected[i].second, 1e-5f) << "breakpoint " << i;
            EXPECT_EQ(points[i].index, static_cast<int>(i));
            EXPECT_EQ(points[i].point->index, static_cast<int>(i));
            // The links form a ring whether or not the function is periodic: with three
            // breakpoints the last, i = 2, points to the handle at (2 + 1) % 3 = 0.
            EXPECT_EQ(points[i].nextPoint, points[(i + 1) % points.size()].point.get());
        }
    }

    // Declared before the list, so it is destroyed after it: the handles are given this host and
    // must not outlive it.
    PointsHost host;
    FunctionPoints points;
};

TEST(FunctionPoint, ANewBreakpointIsStraightAndEndsAtItself)
{
    FunctionPoints list;
    FunctionPoint bp(std::make_unique<DraggablePoint>("Point", nullptr, 3, juce::Point<float>()),
                     std::make_unique<BendableSegment>("Segment", nullptr, 3), 3, &list);
    // Linking to its own handle makes a lone breakpoint a ring of one, in line with (0 + 1) % 1 =
    // 0.
    EXPECT_EQ(bp.nextPoint, bp.point.get());
    EXPECT_FLOAT_EQ(bp.curvature, 0.5f);
    EXPECT_FLOAT_EQ(bp.tensionScale, 1000.0f);
    EXPECT_EQ(bp.owner, &list);
    EXPECT_EQ(bp.index, 3);
}

TEST_F(PointsFixture, DoublingCompressesTheCurveAndRepeatsIt)
{
    Load({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.75f}});
    // Originals move to x / 2 and copies to x / 2 + 0.5. The end of the first half and the start
    // of the second then share x = 0.5, and their order in the list makes the vertical step from 1
    // down to 0. Only the copies are returned.
    const FunctionPoints::Created created = points.DoubleCurve(&host, &host);
    EXPECT_EQ(created.size(), 2u);
    ExpectPositions({{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}});
    // The copies keep the tensions of their originals.
    EXPECT_FLOAT_EQ(points[2].Tension(), 0.0f);
    EXPECT_FLOAT_EQ(points[3].Tension(), 500.0f);
    EXPECT_FLOAT_EQ(points[3].curvature, 0.75f);
}

TEST_F(PointsFixture, CurveLawsAtKnownPositions)
{
    // With a tension of 0 the mode decides the shape: the raised cosine gives 10 + 10 * (1 -
    // cos(pi / 4)) / 2 = 11.464466 at a quarter of the way, the other law 12.5.
    struct Row
    {
        bool tensionMode;
        float tension;
        float x;
        float expected;
    };
    // From (0, 10) to (1, 20).
    const Row rows[] = {
        {true, 0.0f, 0.5f, 15.0f},              // the raised cosine's middle
        {true, 0.0f, 0.25f, 11.464466f},        // y0 + 0.1464466 (y1 - y0)
        {false, 0.0f, 0.25f, 12.5f},            // a straight line
        {false, 1000.0f, 0.75f, 10.0f},         // a step that keeps the start
        {false, -1000.0f, 0.25f, 20.0f},        // a step to the end
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tensionMode << " " << row.tension << " " << row.x);
        points.tensionMode = row.tensionMode;
        EXPECT_NEAR(points.EvaluateCurve(0.0f, 10.0f, 1.0f, 20.0f, row.x, row.tension), row.expected, 1e-4f);
    }
    points.tensionMode = true;
    // Start and end share x = 0.3, so there is no width to divide by; the start level is the
    // result.
    EXPECT_FLOAT_EQ(points.EvaluateCurve(0.3f, 10.0f, 0.3f, 20.0f, 0.3f, 5.0f), 10.0f) << "a vertical step";
}

// A 10-pixel drawing with a margin of 8 has no room inside its margins: it
// draws nothing and takes no point.
TEST_F(PointsFixture, ADrawingNoWiderThanItsMarginsDrawsNothingAndTakesNoPoint)
{
    // Loaded while the drawing is still 512 x 200, so there are proper positions that the refused
    // moves below could disturb.
    Load({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}});
    // The third size leaves exactly 16 - 2 * 8 = 0 pixels, which counts as no room just like a
    // negative rest.
    for (const auto& [w, h] : {std::pair{10.0f, 200.0f}, std::pair{512.0f, 10.0f}, std::pair{16.0f, 16.0f}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        points.SetScreenProperty(w, h, 8.0f);
        EXPECT_FALSE(points.HasDrawingArea());
        const auto [point, segment] = points.InsertPointAtPixel(5.0f, 5.0f, &host, &host, false);
        EXPECT_EQ(point, nullptr);
        EXPECT_EQ(segment, nullptr);
        EXPECT_EQ(points.size(), 2u);
        points.MovePoint(*points[1].point, 4.0f, 4.0f, false);
        EXPECT_FLOAT_EQ(points[1].x, 1.0f);
        std::vector<float> line;
        points.BuildPolyline(w, h, 8.0f, 1000.0f, line);
        EXPECT_TRUE(line.empty());
    }
}

// A maximum tension of 0 or below bounds every tension to 0: the curve law's
// raised cosine, whatever the segment's own tension.
TEST_F(PointsFixture, AMaximumTensionOfZeroOrBelowLeavesTheRaisedCosine)
{
    points.tensionMode = true;
    for (const float maximum : {0.0f, -1.0f}) {
        SCOPED_TRACE(maximum);
        points.maxTension = maximum;
        for (const float tension : {0.0f, 500.0f, -500.0f})
            EXPECT_NEAR(points.EvaluateCurve(0.0f, 10.0f, 1.0f, 20.0f, 0.25f, tension), 11.464466f, 1e-4f);
        // Curvatures 0.9 and 0.1 mean tensions of 800 and -800, far outside a maximum of 0. A
        // division by that maximum would show up below as a value that is not finite.
        Load({{0.0f, 0.0f, 0.9f}, {1.0f, 1.0f, 0.1f}});
        std::vector<float> line;
        points.BuildPolyline(512.0f, 200.0f, 0.0f, maximum, line);
        ASSERT_FALSE(line.empty());
        for (const float value : line)
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(PointsFixture, ShiftMovesByOneGridStepAndWraps)
{
    struct Row
    {
        // The step is a full column of 1/16 for 16 divisions, but half a column for the coarse
        // grids: 1/6 for 3 and 1/4 for 2. So 0.97 moves to 1.0325, 1.1367 or 1.22 and wraps by
        // subtracting 1.
        uint32_t divisions;
        bool left;
        float expectedFirst; // the wrapped breakpoint, now first
        int wraps;
    };
    const Row rows[] = {
        {16, false, 0.0325f, 1},
        {3, false, 0.97f + 1.0f / 6.0f - 1.0f, 1},
        {2, false, 0.22f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.divisions);
        points.clear();
        Load({{0.1f, 0.2f, 0.5f}, {0.5f, 0.4f, 0.5f}, {0.97f, 0.6f, 0.5f}});
        points.horizontalDivisions = row.divisions;
        EXPECT_EQ(points.Shift(row.left), row.wraps);
        EXPECT_NEAR(points[0].x, row.expectedFirst, 1e-5f);
        // The level 0.6 identifies the breakpoint that was last before the shift. Having wrapped,
        // it must be renumbered to 0 and the ring closed on it again.
        EXPECT_FLOAT_EQ(points[0].y, 0.6f);
        EXPECT_EQ(points[0].index, 0);
        EXPECT_EQ(points[2].nextPoint, points[0].point.get());
    }
    points.clear();
    Load({{0.0f, 0.2f, 0.5f}, {0.5f, 0.4f, 0.5f}});
    points.horizontalDivisions = 16;
    // The result is signed: a wrap over the left edge counts as -1. Here 0 - 0.0625 becomes
    // 0.9375, so the former first breakpoint is now the last.
    EXPECT_EQ(points.Shift(true), -1);
    ExpectPositions({{0.4375f, 0.4f}, {0.9375f, 0.2f}});
}

TEST_F(PointsFixture, ShiftNeedsEdgeContinuity)
{
    points.edgeContinuity = false;
    Load({{0.0f, 0.2f, 0.5f}, {1.0f, 0.4f, 0.5f}});
    EXPECT_EQ(points.Shift(false), 0);
    ExpectPositions({{0.0f, 0.2f}, {1.0f, 0.4f}});
}

TEST_F(PointsFixture, SnapTakesAGridLineOnlyWithinTheTolerance)
{
    points.snap = true;
    points.verticalDivisions = 1;
    // 16 columns over 512 pixels: tolerance 8 pixels.
    EXPECT_FLOAT_EQ(points.Snap(70.0f, 50.0f, false).x, 64.0f);
    // 80 lies midway between the lines at 64 and 96, 16 pixels from both, whereas 70 is only 6
    // pixels from 64.
    EXPECT_FLOAT_EQ(points.Snap(80.0f, 50.0f, false).x, 80.0f);
    EXPECT_FLOAT_EQ(points.Snap(70.0f, 50.0f, true).x, 70.0f) << "the no-snap flag";
    EXPECT_FLOAT_EQ(points.Snap(70.0f, 195.0f, false).y, 200.0f) << "the bottom line, 5 pixels away";
    points.snap = false;
    EXPECT_FLOAT_EQ(points.Snap(70.0f, 50.0f, false).x, 70.0f);
}

TEST_F(PointsFixture, MirroringTwiceRestoresPositionsAndTensions)
{
    Load({{0.0f, 0.1f, 0.6f}, {0.3f, 0.9f, 0.2f}, {0.8f, 0.5f, 0.95f}});
    // Each x becomes 1 - x and the order reverses. A tension belongs to the breakpoint its segment
    // starts from, so it moves to the segment's other end and changes sign.
    points.MirrorHorizontal();
    ExpectPositions({{0.2f, 0.5f}, {0.7f, 0.9f}, {1.0f, 0.1f}});
    // The segment 0.3 -> 0.8 (tension -600) now runs 0.2 -> 0.7 the other way.
    EXPECT_NEAR(points[0].Tension(), 600.0f, 0.01f);
    points.MirrorHorizontal();
    ExpectPositions({{0.0f, 0.1f}, {0.3f, 0.9f}, {0.8f, 0.5f}});
    const float tensions[] = {200.0f, -600.0f, 900.0f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(points[i].Tension(), tensions[i], 0.01f) << i;
}

TEST(FunctionPointsPlain, TheEndsOfAPlainFunctionStayAtTheEdges)
{
    PointsHost host;
    FunctionPoints points;
    points.edgeContinuity = false;
    // A margin of 4 leaves the pixels 4 to 516, which are the limits the moves below run into.
    points.SetScreenProperty(520.0f, 200.0f, 4.0f);
    points.LoadPoints({{0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 0.5f}}, &host, &host);
    // The first and last breakpoints follow the pointer in y only; their x stays at the edge.
    points.MovePoint(*points[0].point, 100.0f, 50.0f, true);
    EXPECT_FLOAT_EQ(points[0].pixelX, 4.0f);
    EXPECT_FLOAT_EQ(points[0].pixelY, 50.0f);
    points.MovePoint(*points[2].point, 300.0f, 60.0f, true);
    EXPECT_FLOAT_EQ(points[2].pixelX, 516.0f);
    points.MovePoint(*points[1].point, 600.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(points[1].pixelX, 516.0f) << "up to the next breakpoint";
    EXPECT_FLOAT_EQ(points[1].pixelY, 4.0f) << "the top margin";
    points.ErasePoint(0);
    points.ErasePoint(2);
    // Still three: erasing the first or the last breakpoint is refused, and only the inner one can
    // go.
    EXPECT_EQ(points.size(), 3u);
    EXPECT_FALSE(points[2].segment->isVisible()) << "no wrap segment";
    points.ErasePoint(1);
    EXPECT_EQ(points.size(), 2u);
}

TEST_F(PointsFixture, TheWrapSegmentHandleFoldsBackIntoTheDrawing)
{
    Load({{0.25f, 0.5f, 0.5f}, {0.875f, 0.5f, 0.5f}});
    // From 448 to 512 + 128: the middle 544 folds back to 32.
    const juce::Rectangle<int> handle = points[1].segment->getBounds();
    EXPECT_EQ(handle.getCentreX(), 32);
    EXPECT_TRUE(points[1].segment->isVisible());
    // A segment that does not wrap needs no folding: its handle sits at the plain middle, 288.
    EXPECT_EQ(points[0].segment->getBounds().getCentreX(), (128 + 448) / 2);
}

TEST_F(PointsFixture, ABlockDrawnOnAFlatLineAddsFourBreakpoints)
{
    points.edgeContinuity = false;
    Load({{0.0f, 0.2f, 0.5f}, {1.0f, 0.2f, 0.5f}});
    // Both edges of the block are vertical steps, so each takes two breakpoints at the same x: one
    // at the level of the line, 0.2, and one at the block's 0.8.
    points.InsertShape(0.25f, 0.3125f, 0.8f, FunctionPoints::kBlock, &host, &host);
    ExpectPositions({{0.0f, 0.2f}, {0.25f, 0.2f}, {0.25f, 0.8f}, {0.3125f, 0.8f}, {0.3125f, 0.2f}, {1.0f, 0.2f}});
    // Only the two breakpoints at the top of the block take the new level; those that join it to
    // the line keep 0.2.
    points.SetLevels(0.25f, 0.3125f, 0.6f, FunctionPoints::kBlock);
    ExpectPositions({{0.0f, 0.2f}, {0.25f, 0.2f}, {0.25f, 0.6f}, {0.3125f, 0.6f}, {0.3125f, 0.2f}, {1.0f, 0.2f}});
    // With a single breakpoint the list is rebuilt around its level.
    points.clear();
    Load({{0.5f, 0.4f, 0.5f}});
    points.InsertShape(0.5f, 0.5625f, 1.0f, FunctionPoints::kRampUp, &host, &host);
    ExpectPositions({{0.5f, 0.4f}, {0.5f, 0.0f}, {0.5625f, 1.0f}, {0.5625f, 0.4f}});
}

TEST_F(PointsFixture, PolylineOfFewBreakpointsIsAFlatLine)
{
    std::vector<float> line;
    points.BuildPolyline(256.0f, 100.0f, 0.0f, 1000.0f, line);
    // The output is a flat run of x, y pairs with y counted upwards. An empty list is drawn at
    // half height, a single breakpoint at its own level.
    EXPECT_EQ(line, (std::vector<float>{0.0f, 50.0f, 256.0f, 50.0f}));
    Load({{0.5f, 0.75f, 0.5f}});
    line.clear();
    points.BuildPolyline(256.0f, 100.0f, 0.0f, 1000.0f, line);
    EXPECT_EQ(line, (std::vector<float>{0.0f, 75.0f, 256.0f, 75.0f}));
}

TEST_F(PointsFixture, PolylineSamplesOnePairPerPixelColumn)
{
    points.edgeContinuity = false;
    // A curvature of 0.25 bends the segment with a tension of -500, so it has to be sampled column
    // by column.
    Load({{0.0f, 0.0f, 0.25f}, {1.0f, 1.0f, 0.5f}});
    std::vector<float> line;
    points.BuildPolyline(512.0f, 200.0f, 0.0f, 1000.0f, line);
    // The start, 511 inner columns and the exact end.
    ASSERT_EQ(line.size(), 2u * 513u);
    EXPECT_FLOAT_EQ(line[0], 0.0f);
    EXPECT_FLOAT_EQ(line[1], 0.0f);
    EXPECT_FLOAT_EQ(line[line.size() - 2], 512.0f);
    EXPECT_FLOAT_EQ(line.back(), 200.0f);
    // Starts at the second pair, so that line[i - 1] is the y of the pair before. Equal neighbours
    // are allowed where the curve is nearly flat.
    for (size_t i = 2; i + 1 < line.size(); i += 2) {
        EXPECT_FLOAT_EQ(line[i], static_cast<float>(i / 2));
        EXPECT_GE(line[i + 1], line[i - 1]) << "rises";
    }
    // A straight segment gives its ends only.
    points.clear();
    Load({{0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 0.5f}});
    line.clear();
    points.BuildPolyline(512.0f, 200.0f, 0.0f, 1000.0f, line);
    EXPECT_EQ(line, (std::vector<float>{0.0f, 0.0f, 512.0f, 200.0f}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
