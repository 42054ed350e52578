/*
 * Checks the editor's geometry by comparing handle positions and path points with exact pixel
 * values. The fixture gives a 200 x 100 editor with 40-pixel handles, so handles travel over 160 x
 * 60 pixels and a centre lies 20 pixels from its handle's corner. Resizing goes through setBounds,
 * and one test sends a real mouse event to the editor.
 */
#include "duvezezorizido/src/widgets/velocity/DeprecatedBasicCurveEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 200 x 100 editor without images (40-pixel handles) with its two points.
struct LoadedBasicEditor
{
    explicit LoadedBasicEditor(int gap = 0, bool firstFixed = false, bool lastFixed = false)
        : editor("Curve", false, firstFixed, lastFixed, gap)
    {
        // The bounds come first, because loading takes 100 as the reference height for all later
        // scaling.
        editor.setBounds(0, 0, 200, 100);
        editor.UpdateAfterChildrenLoading();
    }
    juce::Point<int> At(int i) const { return editor.GetPoint(i).getPosition(); }

    DeprecatedBasicCurveEditor editor;
};

// Collects the points of move and line elements in path order. Sub-path starts and line ends look
// alike in the result, so a gap between segments shows only through the coordinates.
std::vector<juce::Point<float>> PathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(it.x1, it.y1);
    return points;
}

TEST(DeprecatedBasicCurveEditor, TheDefaultCurveRunsFromBottomLeftToTopRight)
{
    LoadedBasicEditor curve;
    ASSERT_EQ(curve.editor.GetNumPoints(), 2);
    EXPECT_EQ(curve.editor.GetPointSize(), 40);
    EXPECT_EQ(curve.At(0), juce::Point<int>(0, 60));
    EXPECT_EQ(curve.At(1), juce::Point<int>(160, 0));
    EXPECT_EQ(curve.editor.GetPoint(1).GetComponentName(), "Curve1");
    // One polyline through the centres, the area closed below it.
    EXPECT_EQ(PathPoints(curve.editor.GetCurvePath()),
              (std::vector<juce::Point<float>>{{20.0f, 80.0f}, {180.0f, 20.0f}}));
    // The curve's two centres, with level stretches to both side edges and corners at the bottom.
    EXPECT_EQ(PathPoints(curve.editor.GetAreaPath()),
              (std::vector<juce::Point<float>>{
                  {0.0f, 100.0f}, {0.0f, 80.0f}, {20.0f, 80.0f}, {180.0f, 20.0f}, {200.0f, 20.0f}, {200.0f, 100.0f}}));
}

TEST(DeprecatedBasicCurveEditor, PointsAreKeptBetweenNeighboursAndInsideTheHeight)
{
    struct Case
    {
        const char* what;
        bool firstFixed, lastFixed;
        int index;
        juce::Point<int> wanted, expected;
    };
    // Indices refer to the row after a middle point is added at (120, 30), so the last point is 2.
    // Each case drags one handle and leaves the others at (0, 60), (120, 30) or (160, 0).
    const Case cases[] = {
        {"middle past its right neighbour", false, false, 1, {190, -5}, {160, 0}},
        {"middle past its left neighbour", false, false, 1, {-10, 90}, {0, 60}},
        {"free first point", false, false, 0, {30, 10}, {30, 10}},
        {"fixed first point", true, false, 0, {30, 10}, {0, 10}},
        {"free last point", false, false, 2, {130, 10}, {130, 10}},
        {"fixed last point", false, true, 2, {130, 10}, {160, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedBasicEditor curve(0, c.firstFixed, c.lastFixed);
        // 0.75 of 160 and 0.5 of 60 give (120, 30).
        curve.editor.AddPoint(0.75f, 0.5f);
        curve.editor.ConstrainAllPoints();
        ASSERT_EQ(curve.At(1), juce::Point<int>(120, 30));
        curve.editor.OnPointDragged(c.index, c.wanted);
        EXPECT_EQ(curve.At(c.index), c.expected);
    }
}

TEST(DeprecatedBasicCurveEditor, TheEndPointsCannotBeRemoved)
{
    LoadedBasicEditor curve;
    curve.editor.AddPoint(0.5f, 0.5f);
    // Added second but further left, so the row's x positions are 0, 40, 80 and 160.
    curve.editor.AddPoint(0.25f, 0.5f);
    curve.editor.ConstrainAllPoints();
    curve.editor.RemovePoint(0);
    curve.editor.RemovePoint(3);
    EXPECT_EQ(curve.editor.GetNumPoints(), 4);
    // Takes out the handle at x 40; the one at 80 moves from index 2 to 1.
    curve.editor.RemovePoint(1);
    ASSERT_EQ(curve.editor.GetNumPoints(), 3);
    EXPECT_EQ(curve.At(1), juce::Point<int>(80, 30));
    EXPECT_EQ(curve.editor.GetPoint(1).GetIndex(), 1) << "renumbered";
}

TEST(DeprecatedBasicCurveEditor, AGapShortensEverySegmentAtBothEnds)
{
    LoadedBasicEditor curve(6);
    // (20, 80) to (180, 20): 6 pixels along the segment from each centre, truncated.
    EXPECT_EQ(PathPoints(curve.editor.GetCurvePath()),
              (std::vector<juce::Point<float>>{{25.0f, 77.0f}, {174.0f, 22.0f}}));
    // At twice the height the gap is twice as long.
    curve.editor.setBounds(0, 0, 200, 200);
    const auto points = PathPoints(curve.editor.GetCurvePath());
    ASSERT_EQ(points.size(), 2u);
    // The handle is now 80 pixels wide at (0, 120), which puts its centre here.
    const juce::Point<float> c0(40.0f, 160.0f);
    // Truncation moves each coordinate by less than one pixel, so the distance can be off by at
    // most about 1.41.
    EXPECT_NEAR(points[0].getDistanceFrom(c0), 12.0f, 1.5f);
}

// A gap near int's limit, scaled up with a taller editor, is held at the
// limit, and so are the shortened segment's ends (a horizontal one from
// x 40 would pass it).
TEST(DeprecatedBasicCurveEditor, AGapNearIntsLimitIsHeldAtTheLimit)
{
    LoadedBasicEditor curve(2147483647);
    // Doubling the height would double the gap past int's range. The width stays 200 while handles
    // grow to 80, so the last one is pushed left from 160 to 120.
    curve.editor.setBounds(0, 0, 200, 200);
    std::vector<juce::Point<float>> points = PathPoints(curve.editor.GetCurvePath());
    ASSERT_EQ(points.size(), 2u);
    // From the centre (40, 160) towards (160, 40), 2147483647 pixels on.
    EXPECT_NEAR(points[0].x, 40.0f + 2147483647.0f / std::sqrt(2.0f), 1000.0f);
    // Levels the second handle with the first, giving centres (40, 160) and (160, 160). Moving a
    // handle directly bypasses the editor, so the paths have to be rebuilt by hand.
    curve.editor.GetPoint(1).setTopLeftPosition(120, 120);
    curve.editor.RebuildPaths();
    points = PathPoints(curve.editor.GetCurvePath());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 2147483647.0f);
    // The far end steps back from x 160 and stays within int's range, so it is not held.
    EXPECT_FLOAT_EQ(points[1].x, 160.0f - 2147483647.0f);
}

TEST(DeprecatedBasicCurveEditor, HandlesFollowTheHeightAndKeepTheirPlaces)
{
    LoadedBasicEditor curve;
    curve.editor.setBounds(0, 0, 400, 200);
    // Twice the reference height gives 200 / 100 x 40 = 80.
    EXPECT_EQ(curve.editor.GetPoint(0).getWidth(), 80);
    EXPECT_EQ(curve.editor.GetPoint(0).getHeight(), 80);
    EXPECT_EQ(curve.At(0), juce::Point<int>(0, 120));
    // Width and height both double, so 160 becomes 320, which is also the right limit of 400 - 80.
    EXPECT_EQ(curve.At(1), juce::Point<int>(320, 0));
    // 103 / 100 x 40 = 41.2: 41, made even.
    curve.editor.setBounds(0, 0, 400, 103);
    EXPECT_EQ(curve.editor.GetPoint(0).getWidth(), 42);
}

// A click places its point by the first handle's width: at 103 pixels high the
// handles are 42 wide (41 made even), so (100, 82) gives y = 62 x 61 / 61, not 61.5.
TEST(DeprecatedBasicCurveEditor, AClickIsPlacedByTheFirstHandlesWidth)
{
    LoadedBasicEditor curve;
    curve.editor.setBounds(0, 0, 200, 103);
    ASSERT_EQ(curve.editor.GetPoint(0).getWidth(), 42);
    // The two sizes have to differ here, or the test could not tell which one places the click.
    ASSERT_EQ(curve.editor.GetPointSize(), 41);
    const juce::Time time(1000);
    curve.editor.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {100.0f, 82.0f},
                                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &curve.editor, &curve.editor, time, {100.0f, 82.0f},
                                            time, 1, false));
    ASSERT_EQ(curve.editor.GetNumPoints(), 3);
    // For x, (100 - 21) / 158 is 0.5, and AddPoint then scales by its own span of 200 - 41 = 159:
    // 79.5, truncated to 79.
    EXPECT_EQ(curve.At(1), juce::Point<int>(79, 62));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
