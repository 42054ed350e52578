/*
 * Runs the regeneration, drawing, erasing and cursor code against an editor held in memory. The
 * fake editor and the tools refer to each other: the tools change points through the
 * MsegEditorAccess calls, and the editor reports additions, moves and removals back, from which
 * the tools keep their list of point centres. An editor therefore needs its MsegRegenDrawing
 * constructed first. Expected positions follow from straight lines and 100-pixel columns, expected
 * random targets from a standard generator run alongside.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An editor of 400 x 100 pixels with a grid of four columns: points in
// pixels, kept in x order; moves stay within the neighbours; the linear
// curve between points. It tells the tools of each change, as the editor's
// envelope listener calls do.
struct MsegFakeEditor : MsegEditorAccess
{
    // The start points reach the tools in one SetCentres call, since no OnPointAdded runs for
    // them. The default start is the ramp y = 100 - x / 4, which gives the drawing tests their
    // edge values.
    explicit MsegFakeEditor(MsegRegenDrawing& tools, std::vector<juce::Point<float>> start = {{0, 100}, {400, 0}})
        : tools(tools), points(std::move(start))
    {
        std::vector<juce::Point<int>> centres;
        for (const auto& point : points)
            centres.push_back(point.roundToInt());
        tools.SetCentres(centres);
    }
    int GetPointCount() const override { return static_cast<int>(points.size()); }
    int GetMaxPointCount() const override { return maxPoints; }
    // Pixel y grows downwards, so the level is the height above the bottom: y 30 gives 0.7 and y
    // 100 gives 0.
    float GetPointLevel(int index) const override { return 1.0f - points[static_cast<size_t>(index)].y / 100.0f; }
    // Changes y without telling the tools and without counting a move, so their centres keep the
    // old place.
    void SetPointLevel(int index, float level) override { points[static_cast<size_t>(index)].y = (1.0f - level) * 100.0f; }
    bool LinksFirstAndLast() const override { return linked; }
    int GetGridSize() const override { return 4; }
    int GetWidth() const override { return 400; }
    int GetHeight() const override { return 100; }
    float GetScale() const override { return 1.0f; }
    // Where points share an x, the zero-width segments are skipped and the value right of the jump
    // is returned: with (100, 30), (100, 40), (400, 0), x 100 gives 40. An x that no segment
    // covers gives 100, the bottom.
    float CurveYAt(float x) const override
    {
        // The segment that starts at or before x and ends after it; the last one at its end.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const auto& a = points[i];
            const auto& b = points[i + 1];
            if (a.x <= x && (x < b.x || (i + 2 == points.size() && x == b.x)) && b.x > a.x)
                return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
        return 100.0f;
    }
    // upper_bound places the new point behind those already at the same x, so the order of
    // creation decides the order on a vertical edge. With points at x 0, 100 and 400, a new one at
    // 100 gets index 2. A full list is left alone and gives -1.
    int CreatePointAt(float x, float y) override
    {
        if (GetPointCount() >= maxPoints)
            return -1;
        const auto at = static_cast<size_t>(
            std::upper_bound(points.begin(), points.end(), x, [](float v, const auto& p) { return v < p.x; })
            - points.begin());
        points.insert(points.begin() + static_cast<long>(at), {x, y});
        tools.OnPointAdded(static_cast<int>(at), juce::Point<float>(x, y).roundToInt());
        return static_cast<int>(at);
    }
    // The count is tested before the tools are asked, because OnPointRemoving already drops the
    // centre. Asking first would lose a centre for a point that then stays.
    bool DeletePointAt(int index) override
    {
        if (GetPointCount() <= minPoints || !tools.OnPointRemoving(index))
            return false;
        points.erase(points.begin() + index);
        return true;
    }
    // Clamping x to the neighbours keeps the list sorted, so indices held by the tools stay valid
    // during moves. Sharing an x with a neighbour is allowed, which the vertical edges of a column
    // need.
    void MovePointTo(float x, float y, int index) override
    {
        const auto at = static_cast<size_t>(index);
        const float low = at > 0 ? points[at - 1].x : 0.0f;
        const float high = at + 1 < points.size() ? points[at + 1].x : 400.0f;
        points[at] = {std::clamp(x, low, high), std::clamp(y, 0.0f, 100.0f)};
        tools.OnPointMoved(index, points[at].roundToInt());
        ++moves;
    }
    void WriteAndPlaceAllPoints() override { ++writes; }

    MsegRegenDrawing& tools;
    std::vector<juce::Point<float>> points;
    int maxPoints = 32;
    int minPoints = 2;
    bool linked = false;
    int moves = 0;
    int writes = 0;
};

std::vector<juce::Point<float>> MsegPoints(std::initializer_list<juce::Point<float>> points) { return points; }

} // namespace

// Positions outside the width fall into the first or last column. The last row shows that edges
// are cut to whole pixels: a third of 100 gives 33 and two thirds give 66, not 67.
TEST(MsegRegenDrawing, ColumnsFollowTheGrid)
{
    const struct
    {
        float x;
        int width, grid;
        MsegColumn expected;
    } rows[] = {
        {0.0f, 400, 4, {0, 0, 100}},   {99.9f, 400, 4, {0, 0, 100}},   {100.0f, 400, 4, {1, 100, 200}},
        {450.0f, 400, 4, {3, 300, 400}}, {-20.0f, 400, 4, {0, 0, 100}}, {50.0f, 100, 3, {1, 33, 66}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        const MsegColumn column = MsegColumnAt(row.x, row.width, row.grid);
        EXPECT_EQ(column.index, row.expected.index);
        EXPECT_EQ(column.left, row.expected.left);
        EXPECT_EQ(column.right, row.expected.right);
    }
}

TEST(MsegRegenDrawing, RegenerationBlendsBetweenTheLevelsAndRandomTargets)
{
    MsegRegenDrawing first;
    MsegRegenDrawing second;
    MsegFakeEditor editor(first, {{0, 50}, {100, 20}, {200, 80}, {400, 50}});
    MsegFakeEditor other(second, editor.points);
    // Off to on draws targets; every instance starts from the same generator state.
    EXPECT_TRUE(first.OnRegenOnChanged(editor, 1.0f, true));
    EXPECT_TRUE(second.OnRegenOnChanged(other, 1.0f, true));
    // Two separate instances agree, so the generator belongs to the instance and is not shared
    // between them.
    EXPECT_EQ(first.GetTargetLevels(), second.GetTargetLevels());
    const float levels[] = {0.5f, 0.8f, 0.2f, 0.5f};
    ASSERT_EQ(first.GetBaseLevels().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(first.GetBaseLevels()[i], levels[i], 1e-6) << i;
    // The same draws as the standard generator and distribution give.
    std::mt19937 reference;
    // One draw is taken per point, in point order, and added to the base level without clamping: a
    // base of 0.8 with an offset of 0.5 is stored as 1.3.
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(first.GetTargetLevels()[i], first.GetBaseLevels()[i] + offset(reference)) << i;
    // Staying on draws none.
    const std::vector<float> targets = first.GetTargetLevels();
    // 0.9 still counts as on, as the amount change further down is accepted.
    first.OnRegenOnChanged(editor, 0.9f, true);
    EXPECT_EQ(first.GetTargetLevels(), targets);

    // Amount 1 gives the targets clamped, 0 the levels at regeneration exactly.
    EXPECT_TRUE(first.OnAmountChanged(editor, 1.0f, true));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(editor.GetPointLevel(static_cast<int>(i)), std::clamp(targets[i], 0.0f, 1.0f), 1e-5) << i;
    // The blend starts from the stored base levels rather than the current ones, so nothing is
    // lost after amount 1 has clamped some points.
    first.OnAmountChanged(editor, 0.0f, true);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(editor.GetPointLevel(static_cast<int>(i)), first.GetBaseLevels()[i], 1e-5) << i;
    // One write per applied amount; switching regeneration on has written nothing.
    EXPECT_EQ(editor.writes, 2);

    // Off, then on again: new targets from the current levels.
    first.OnRegenOnChanged(editor, 0.0f, true);
    // While regeneration is off an amount has nothing to blend and is reported as not applied.
    EXPECT_FALSE(first.OnAmountChanged(editor, 0.5f, true));
    first.OnRegenOnChanged(editor, 1.0f, true);
    EXPECT_NE(first.GetTargetLevels(), targets);
    // Hidden: nothing applied, not marked active.
    MsegRegenDrawing hidden;
    EXPECT_FALSE(hidden.OnRegenOnChanged(editor, 1.0f, false));
    EXPECT_FALSE(hidden.IsRegenerating());
}

TEST(MsegRegenDrawing, LinkedFirstAndLastPointsEndAtTheSameLevel)
{
    MsegRegenDrawing tools;
    MsegFakeEditor editor(tools, {{0, 30}, {200, 90}, {400, 30}});
    editor.linked = true;
    tools.OnRegenOnChanged(editor, 1.0f, true);
    // The last target is the first point's base level, not the first point's target.
    EXPECT_FLOAT_EQ(tools.GetTargetLevels()[2], tools.GetBaseLevels()[0]);
    // The last point takes the first one's level without a draw: the next
    // regeneration goes on from the third value of the sequence.
    std::mt19937 reference;
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    // The first pass switches regeneration off and checks the targets drawn above against values
    // one and two of the sequence. The second pass switches it on again and expects values three
    // and four. A draw spent on the last point would shift that pass by one.
    for (int regeneration = 0; regeneration < 2; ++regeneration) {
        SCOPED_TRACE(regeneration);
        tools.OnRegenOnChanged(editor, 0.0f, true);
        if (regeneration > 0)
            tools.OnRegenOnChanged(editor, 1.0f, true);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_FLOAT_EQ(tools.GetTargetLevels()[i], tools.GetBaseLevels()[i] + offset(reference)) << i;
        EXPECT_FLOAT_EQ(tools.GetTargetLevels()[2], tools.GetBaseLevels()[0]);
    }
    // Unlinked, the last point draws as every other.
    MsegRegenDrawing unlinked;
    MsegFakeEditor unlinkedEditor(unlinked, editor.points);
    unlinked.OnRegenOnChanged(unlinkedEditor, 1.0f, true);
    std::mt19937 fresh;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(unlinked.GetTargetLevels()[i], unlinked.GetBaseLevels()[i] + offset(fresh)) << i;
    // Although their stored targets differ, the end points must show one level after any amount is
    // applied.
    for (const float amount : {0.3f, 1.0f}) {
        tools.OnAmountChanged(editor, amount, true);
        EXPECT_FLOAT_EQ(editor.GetPointLevel(2), editor.GetPointLevel(0)) << amount;
    }
}

// Three columns of four points make twelve; two edge points are shared, which leaves ten, and the
// old end point at (400, 0) is the eleventh. The kept edge values on the ramp are 75 at x 100, 50
// at x 200 and 25 at x 300.
TEST(MsegRegenDrawing, AFlatStepPaintedAcrossThreeColumnsGivesEachColumnFourPoints)
{
    MsegRegenDrawing tools;
    MsegFakeEditor editor(tools);
    tools.SetTool(1);
    tools.DrawStep(editor, {50, 30});
    tools.DrawStep(editor, {150, 40});
    tools.DrawStep(editor, {250, 60});
    tools.EndStroke();
    // Column 0 starts at the bottom; each edge keeps the old curve (100 - x / 4),
    // and the columns share their edge points.
    EXPECT_EQ(editor.points, MsegPoints({{0, 100},
                                         {0, 30},
                                         {100, 30},
                                         {100, 75},
                                         {100, 40},
                                         {200, 40},
                                         {200, 50},
                                         {200, 60},
                                         {300, 60},
                                         {300, 25},
                                         {400, 0}}));
    // The centres followed every change.
    ASSERT_EQ(tools.GetCentres().size(), editor.points.size());
    // Compared index by index, since a centre in the wrong place would pass a check of the count
    // alone.
    for (size_t i = 0; i < editor.points.size(); ++i)
        EXPECT_EQ(tools.GetCentres()[i], editor.points[i].roundToInt()) << i;
}

// The inner points stand on the column's edges, x 100 and 200, wherever in the column the mouse
// is. At mouse y 20, tool 1 puts both at 20, tool 2 only the right one, tool 3 only the left one
// and tool 7 neither; the remaining ones go to the bottom, y 100.
TEST(MsegRegenDrawing, InsideOneColumnOnlyTheInnerPointsMoveByTheTool)
{
    const struct
    {
        int tool;
        juce::Point<float> left, right;
    } rows[] = {
        {1, {100, 20}, {200, 20}}, {2, {100, 100}, {200, 20}}, {3, {100, 20}, {200, 100}}, {7, {100, 100}, {200, 100}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        MsegRegenDrawing tools;
        MsegFakeEditor editor(tools);
        tools.SetTool(row.tool);
        tools.DrawStep(editor, {150, 70});
        const auto edges = std::pair{editor.points[1], editor.points[4]};
        // The first step's own moves are discarded, so that the count covers the second step in
        // the same column alone.
        editor.moves = 0;
        tools.DrawStep(editor, {180, 20});
        EXPECT_EQ(editor.moves, 2);
        EXPECT_EQ(editor.points[2], row.left);
        EXPECT_EQ(editor.points[3], row.right);
        EXPECT_EQ(std::pair(editor.points[1], editor.points[4]), edges);
    }
}

// Column 1 of the ramp 100 - x / 4, painted flat at 30 with room for 0 to 3
// new points: the points it gets take the left edge, the right edge (the last
// one) and the inner points, in that order.
TEST(MsegRegenDrawing, AtTheMaximumPointCountAColumnShapesThePointsItGets)
{
    // The ramp already uses two points, so a maximum of 5 leaves room for three: the left edge
    // (100, 75) and both inner points at 30. A single free point becomes the right edge (200, 50).
    const struct
    {
        int maxPoints;
        std::vector<juce::Point<float>> expected;
    } rows[] = {
        {2, {{0, 100}, {400, 0}}},
        {3, {{0, 100}, {200, 50}, {400, 0}}},
        {4, {{0, 100}, {100, 75}, {100, 30}, {400, 0}}},
        {5, {{0, 100}, {100, 75}, {100, 30}, {200, 30}, {400, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.maxPoints);
        MsegRegenDrawing tools;
        MsegFakeEditor editor(tools);
        editor.maxPoints = row.maxPoints;
        tools.SetTool(1);
        tools.DrawStep(editor, {150, 30});
        EXPECT_EQ(editor.points, row.expected);
        // The column is remembered even in the first row, where no point could be added.
        EXPECT_EQ(tools.GetLastColumn(), 1);
    }
}

// Five points lie between x 100 and 200. Four remain, which together with the two outer points
// makes six.
TEST(MsegRegenDrawing, AColumnWithMorePointsIsThinnedToFour)
{
    MsegRegenDrawing tools;
    MsegFakeEditor editor(tools, {{0, 100}, {110, 50}, {130, 40}, {150, 60}, {170, 20}, {190, 80}, {400, 0}});
    tools.SetTool(1);
    tools.DrawStep(editor, {150, 10});
    EXPECT_EQ(editor.points.size(), 6u);
    // These are indices into the editor's list; 0 and 5 are the points outside the column.
    EXPECT_EQ(tools.GetColumnPoints(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(editor.points[2], juce::Point<float>(100, 10));
    EXPECT_EQ(editor.points[3], juce::Point<float>(200, 10));
}

TEST(MsegRegenDrawing, ARightButtonRangeErasesItsPointsButTheFirst)
{
    MsegRegenDrawing tools;
    MsegFakeEditor editor(tools, {{0, 10}, {100, 20}, {200, 30}, {300, 40}, {400, 50}});
    editor.minPoints = 1;
    // The press is rounded to pixel 250 and gives a range of no width, which is not shaded yet.
    tools.BeginErase(250.4f, 100);
    EXPECT_EQ(tools.GetEraseRect(), juce::Rectangle<int>(250, 0, 0, 100));
    EXPECT_FALSE(tools.ShadesEraseRange());
    // Dragged to the left of the press.
    tools.DragErase(250.4f, 100.0f, 100);
    EXPECT_EQ(tools.GetEraseRect(), juce::Rectangle<int>(100, 0, 150, 100));
    EXPECT_TRUE(tools.ShadesEraseRange());
    EXPECT_TRUE(tools.FinishErase(editor));
    // The points at 100 and 200 go, so a point exactly on the range's left edge is included.
    EXPECT_EQ(editor.points, MsegPoints({{0, 10}, {300, 40}, {400, 50}}));
    EXPECT_EQ(tools.GetEraseRect(), juce::Rectangle<int>());
    // Finishing cleared the range, so a second call has nothing to erase and says so.
    EXPECT_FALSE(tools.FinishErase(editor));

    // Over everything: all but the first, and not below the minimum count.
    editor.minPoints = 2;
    tools.BeginErase(0.0f, 100);
    tools.DragErase(0.0f, 400.0f, 100);
    tools.FinishErase(editor);
    // With three points and a minimum of two a single deletion is possible. It takes the point at
    // 400, which shows that erasing works from the right end.
    EXPECT_EQ(editor.points, MsegPoints({{0, 10}, {300, 40}}));
}

TEST(MsegRegenDrawing, TheCentresFollowTheEnvelopeListenerCalls)
{
    MsegRegenDrawing tools;
    tools.SetCentres({{0, 0}, {10, 10}});
    tools.OnPointAdded(1, {5, 5});
    // An index past the end adds one placeholder (-1, -1) at the end; the position passed in is
    // not stored.
    tools.OnPointAdded(9, {7, 7});
    EXPECT_EQ(tools.GetCentres(), (std::vector<juce::Point<int>>{{0, 0}, {5, 5}, {10, 10}, {-1, -1}}));
    EXPECT_FALSE(tools.OnPointRemoving(4));
    EXPECT_TRUE(tools.OnPointRemoving(3));
    tools.OnPointMoved(0, {2, 2});
    // A move for an index that does not exist is ignored and does not grow the list.
    tools.OnPointMoved(8, {3, 3});
    EXPECT_EQ(tools.GetCentres(), (std::vector<juce::Point<int>>{{2, 2}, {5, 5}, {10, 10}}));
}

TEST(MsegRegenDrawing, TheCursorGlyphFillsItsPicture)
{
    juce::Font font(20.0f);
    const juce::Image image = MsegCursorImage('W', juce::Colours::white, font);
    EXPECT_EQ(image.getWidth(), 30);
    EXPECT_EQ(image.getHeight(), 30);
    // These start values fail both checks below if the picture has no visible pixel.
    int top = 30;
    int bottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Standing on the bottom edge and filling most of the height.
    EXPECT_LE(top, 12);
    EXPECT_GE(bottom, 26);
}

} // namespace Vellmar::DuveZezorizIdo
