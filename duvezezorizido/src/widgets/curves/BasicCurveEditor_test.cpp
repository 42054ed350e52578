/*
 * Drives a real curve editor with made-up mouse events and compares point centres, path segments
 * and painted pixels with numbers worked out by hand. CurveEditorTree builds the editor from its
 * tag and offers clicks, drags and right clicks; CurveSegments turns a path back into pairs of end
 * points. Clicks on empty space go to the editor itself, while drags and right clicks of a point
 * go to that point, which reports to the editor through its callbacks. Most expected values follow
 * from an editor 200 wide and 100 high with its first point at (0, 1).
 */
#include "duvezezorizido/src/widgets/curves/BasicCurveEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Centre = juce::Point<int>;

// The event counts as dragged only when its position differs from the press. The time is a
// constant, so the events do not depend on the clock.
juce::MouseEvent CurveMouse(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                            juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(button), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// A 200 x 100 editor built from its tag, its last point on the right edge.
struct CurveEditorTree
{
    explicit CurveEditorTree(const std::string& attributes = R"(lastxaxisfixed="1")")
        : tree(R"(<basiccurveeditor title="Curve" x="0" y="0" w="200" h="100" )" + attributes + "/>")
    {
        error = tree.Build();
    }
    BasicCurveEditor& editor() { return tree.As<BasicCurveEditor>("Curve"); }
    // A left click on empty space at (x, y), dragged to (toX, toY).
    void ClickAndDrag(float x, float y, float toX, float toY)
    {
        editor().mouseDown(CurveMouse(editor(), {x, y}, {x, y}));
        // The drag goes to the editor, not to the new point, because the press landed on the
        // editor; passing it on is part of what is tested.
        editor().mouseDrag(CurveMouse(editor(), {toX, toY}, {x, y}));
        editor().mouseUp(CurveMouse(editor(), {toX, toY}, {x, y}));
    }
    void Click(float x, float y) { ClickAndDrag(x, y, x, y); }
    // A drag of point i (events on the point itself).
    void DragPoint(int index, float dx, float dy)
    {
        // Positions are relative to the point, so only the difference from the press at (10, 10)
        // matters: dx and dy are the distance the centre should travel before limits apply.
        DraggablePoint& point = editor().GetPoint(index);
        const juce::Point<float> down(10.0f, 10.0f);
        point.mouseDown(CurveMouse(point, down, down));
        point.mouseDrag(CurveMouse(point, down + juce::Point<float>(dx, dy), down));
        point.mouseUp(CurveMouse(point, down + juce::Point<float>(dx, dy), down));
    }
    void RightClickPoint(int index)
    {
        DraggablePoint& point = editor().GetPoint(index);
        point.mouseDown(CurveMouse(point, {5, 5}, {5, 5}, juce::ModifierKeys::rightButtonModifier));
        // The press may already have removed the point from the editor. The reference still holds,
        // because the editor keeps the last removed point alive until the next removal.
        point.mouseUp(CurveMouse(point, {5, 5}, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    }
    std::vector<Centre> Centres()
    {
        std::vector<Centre> centres;
        for (int i = 0; i < editor().GetPointCount(); ++i)
            centres.push_back(editor().GetPoint(i).GetCentre());
        return centres;
    }

    widgettest::Tree tree;
    std::string error;
};

// The segments of a path, as integer end points.
std::vector<std::pair<Centre, Centre>> CurveSegments(const juce::Path& path)
{
    std::vector<std::pair<Centre, Centre>> segments;
    juce::Path::Iterator it(path);
    Centre last;
    while (it.next()) {
        const Centre at(juce::roundToInt(it.x1), juce::roundToInt(it.y1));
        // Only a line makes a segment. The start of a new sub-path just moves the position, so the
        // gaps between sub-paths are not counted.
        if (it.elementType == juce::Path::Iterator::lineTo)
            segments.push_back({last, at});
        last = at;
    }
    return segments;
}

TEST(BasicCurveEditor, StartsWithTwoCornerPointsThatTheFlagsPin)
{
    struct Case
    {
        const char* attributes;
        std::vector<Centre> centres;
    };
    // Only the integer 1 sets a flag.
    const Case cases[] = {
        {"", {{0, 1}, {1, 0}}},
        {R"(lastxaxisfixed="1")", {{0, 1}, {200, 0}}},
        {R"(lastxaxisfixed="true")", {{0, 1}, {1, 0}}},
        {R"(firstxaxisfixed="1" lastxaxisfixed="1")", {{0, 1}, {200, 0}}},
    };
    // Unpinned, the second point stays at x 1. Pinned, it is moved to the right edge at x 200. The
    // text true does not pin it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CurveEditorTree built(c.attributes);
        ASSERT_EQ(built.error, "");
        EXPECT_EQ(built.Centres(), c.centres);
        EXPECT_EQ(built.editor().GetPoint(0).getWidth(), BasicCurveEditor::kDefaultPointSize);
        EXPECT_EQ(built.editor().GetPoint(1).GetIndex(), 1);
    }
}

TEST(BasicCurveEditor, AClickAddsAPointInOrderAndTheDragMovesItBetweenItsNeighbours)
{
    CurveEditorTree built;
    ASSERT_EQ(built.error, "");
    // The point at 120 is added first and the one at 50 second, so the later one has to be
    // inserted before it and both renumbered.
    built.Click(120, 30);
    built.ClickAndDrag(50, 60, 70, 80);
    EXPECT_EQ(built.Centres(), (std::vector<Centre>{{0, 1}, {70, 80}, {120, 30}, {200, 0}}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(built.editor().GetPoint(i).GetIndex(), i);
    EXPECT_EQ(built.editor().GetDraggedPoint(), -1);

    // Past its right neighbour it stops at the neighbour's x; below the
    // editor at its bottom edge.
    built.DragPoint(1, 200, 100);
    // From (70, 80) the drag asks for (270, 180). The neighbour at 120 stops x and the bottom edge
    // stops y at 100.
    EXPECT_EQ(built.editor().GetPoint(1).GetCentre(), Centre(120, 100));
    built.DragPoint(2, -300, 0);
    // Asking for x -180 stops at the left neighbour, which the previous drag has left at 120, so
    // both points now share one x.
    EXPECT_EQ(built.editor().GetPoint(2).GetCentre(), Centre(120, 30));
    // The line runs through every point in order.
    const auto segments = CurveSegments(built.editor().GetCurvePath());
    // Four points give three segments. The middle one is vertical, as both its ends are at x 120.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1], std::make_pair(Centre(120, 100), Centre(120, 30)));
}

TEST(BasicCurveEditor, TheFirstPointStaysOnTheLeftEdgeWhenPinned)
{
    CurveEditorTree built(R"(firstxaxisfixed="1" lastxaxisfixed="1")");
    ASSERT_EQ(built.error, "");
    built.Click(100, 50);
    // The wanted centre is (60, 41). The pin holds x at 0 and lets y through.
    built.DragPoint(0, 60, 40);
    EXPECT_EQ(built.editor().GetPoint(0).GetCentre(), Centre(0, 41));
    // The click added index 1, so the last point is index 2. Its x stays at 200 while y goes from
    // 0 to 20.
    built.DragPoint(2, -60, 20);
    EXPECT_EQ(built.editor().GetPoint(2).GetCentre(), Centre(200, 20));
}

TEST(BasicCurveEditor, ARightClickRemovesAMiddlePointOnly)
{
    CurveEditorTree built;
    ASSERT_EQ(built.error, "");
    built.Click(60, 40);
    built.Click(140, 20);
    // With four points, 0 and 3 are the ends, and a right click on either has to leave the count
    // alone.
    built.RightClickPoint(0);
    built.RightClickPoint(3);
    EXPECT_EQ(built.editor().GetPointCount(), 4);
    built.RightClickPoint(1);
    EXPECT_EQ(built.Centres(), (std::vector<Centre>{{0, 1}, {140, 20}, {200, 0}}));
    EXPECT_EQ(built.editor().GetPoint(1).GetIndex(), 1);
    EXPECT_EQ(CurveSegments(built.editor().GetCurvePath()).size(), 2u);
    // A right click on empty space adds nothing.
    built.editor().mouseDown(CurveMouse(built.editor(), {100, 50}, {100, 50}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(built.editor().GetPointCount(), 3);
}

TEST(BasicCurveEditor, NoMoreThanThirtyTwoPoints)
{
    CurveEditorTree built;
    ASSERT_EQ(built.error, "");
    // Thirty clicks fill the curve up from 2 points to 32, and the last ten are ignored. The
    // events go to the editor directly, so points already lying under a click do not catch them.
    for (int i = 0; i < 40; ++i)
        built.Click(static_cast<float>(5 + 4 * i), 50);
    EXPECT_EQ(built.editor().GetPointCount(), BasicCurveEditor::kDefaultMaxPoints);
}

TEST(BasicCurveEditor, EachPointKeepsTheWholeGapEvenWhenThePointsAreClose)
{
    struct Case
    {
        const char* name;
        int x;
        std::pair<Centre, Centre> segment; // between the added point and the last one
    };
    // The added point sits on the last one's line (y 0); the last is at x 200.
    // Replaces capping the gap at half the spacing: points closer than twice
    // the gap draw their line crossed over, running backwards.
    const Case cases[] = {
        {"far apart", 100, {{105, 0}, {195, 0}}},
        {"4 pixels apart, gap 5: from 5 past the first to 1 before it", 196, {{201, 0}, {195, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveEditorTree built(R"(lastxaxisfixed="1" gap-size="5")");
        ASSERT_EQ(built.error, "");
        built.Click(static_cast<float>(c.x), 0);
        // Segment 0 joins the first point to the added one, segment 1 the added one to the last.
        // For x 196 the distance is 4, so the step is 4 * (5 / 4) = 5 pixels: the line starts at
        // 196 + 5 = 201 and ends at 200 - 5 = 195.
        const auto segments = CurveSegments(built.editor().GetCurvePath());
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[1], c.segment);
    }
}

TEST(BasicCurveEditor, ResizingMovesThePointsInProportionAndScalesThem)
{
    CurveEditorTree built;
    ASSERT_EQ(built.error, "");
    built.Click(50, 60);
    // Both sides double, so (0, 1) becomes (0, 2), (50, 60) becomes (100, 120), (200, 0) becomes
    // (400, 0), and a point grows from 50 to 100 pixels.
    built.editor().setBounds(0, 0, 400, 200);
    built.editor().UpdateChildrenBounds();
    EXPECT_EQ(built.Centres(), (std::vector<Centre>{{0, 2}, {100, 120}, {400, 0}}));
    EXPECT_EQ(built.editor().GetPoint(1).getWidth(), 100);
}

TEST(BasicCurveEditor, PaintsTheLineInItsForegroundColour)
{
    CurveEditorTree built(R"(lastxaxisfixed="1" fg-color="#FF00FF00")");
    ASSERT_EQ(built.error, "");
    built.Click(100, 90);
    const juce::Image image = widgettest::PaintedImage(built.editor());
    const juce::Colour onLine = image.getPixelAt(100, 90);
    EXPECT_GT(onLine.getGreen(), 200);
    // The foreground is pure green, so red has to stay at 0 on the line.
    EXPECT_EQ(onLine.getRed(), 0);
    // The area under the line is filled, fading downwards; above it is empty.
    EXPECT_GT(image.getPixelAt(10, 80).getAlpha(), image.getPixelAt(10, 98).getAlpha());
    // At x 10 the line passes near y 10, so rows 80 and 98 both lie in the filled area, close to
    // the faded end. The pixel at (100, 20) is 70 rows above the line.
    EXPECT_GT(image.getPixelAt(10, 98).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(100, 20).getAlpha(), 0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
