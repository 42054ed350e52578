/*
 * Checks the older velocity editor through a built widget tree, fake parameters and simulated
 * mouse input. Each editor test fills the parameters, builds the tree from a tag, then acts either
 * by changing a parameter and calling UpdateViewFromModel or by clicking and dragging in the
 * window. Results are read as top-left pixel positions of the points and as the values the fake
 * parameters recorded. The expected numbers depend on the 200 x 100 size and the 40-pixel handles,
 * so a change to either alters nearly all of them.
 */
#include "duvezezorizido/src/widgets/velocity/DeprecatedVelocityCurveEditor.h"
#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"

#include "duvezezorizido/src/widgets/velocity/VelocityTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using velocitytest::kCountId;
using velocitytest::kFirstCurveId;
using velocitytest::kFirstIndicatorId;

// A 200 x 100 editor at the root's origin in a part slot of "Ivoryne", with
// 40-pixel handles (a drawable range of 160 x 60) and room for `pairs`
// points; its parameters hold the curve of `points` (x, y).
struct VelocityEditorTree
{
    // The extra half keeps the count away from rounding trouble: 4 points with 8 pairs store 4.5 /
    // 9 = 0.5, and 9 items x 0.5 = 4.5 is cut to 4. An exact 4 / 9 could land just below 4 and
    // lose a point. The flags are pasted into the tag and need their own leading space.
    VelocityEditorTree(std::vector<std::pair<float, float>> points, int pairs = 8, const std::string& flags = "")
        : tree(R"(<velocitycurveeditor title="V" x="0" y="0" w="200" h="100")" + velocitytest::VelocityParamRange(pairs)
                   + flags + "/>",
               1, "Ivoryne", pairs)
    {
        // Count index = integer part of items x value.
        param(kCountId).value = (static_cast<float>(points.size()) + 0.5f) / static_cast<float>(pairs + 1);
        for (size_t i = 0; i < points.size(); ++i) {
            param(kFirstCurveId + 2 * static_cast<int>(i)).value = points[i].first;
            param(kFirstCurveId + 2 * static_cast<int>(i) + 1).value = points[i].second;
        }
        // Building comes last because the editor takes its count and coordinates from the
        // parameters while it loads. The text is kept so that each test can first assert that it
        // is empty.
        error = tree.Build();
    }
    DeprecatedVelocityCurveEditor& view() { return tree.As<DeprecatedVelocityCurveEditor>("V"); }
    widgettest::FakeParameter& param(int id) { return tree.parameters.params[id]; }
    juce::Point<int> At(int i) { return view().GetPoint(i).getPosition(); }
    std::vector<juce::Point<int>> Positions()
    {
        std::vector<juce::Point<int>> positions;
        for (int i = 0; i < view().GetNumPoints(); ++i)
            positions.push_back(At(i));
        return positions;
    }
    // The result is -1 when nothing was written. Curve values lie in 0..1, so a missing write
    // cannot pass for an expected one.
    float LastWrite(int id)
    {
        const auto& writes = param(id).writes;
        return writes.empty() ? -1.0f : writes.back();
    }

    velocitytest::SlotTree tree;
    std::string error;
    velocitytest::WindowMouse mouse;
};

// The diagonal from the bottom left to the top right, which is (0, 60) to (160, 0) in handle
// corners.
const std::vector<std::pair<float, float>> kIdentity = {{0.0f, 0.0f}, {1.0f, 1.0f}};
const std::vector<std::pair<float, float>> kThreePoints = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};

TEST(DeprecatedVelocityCurveEditor, TheTagMakesTheOlderEditorOnlyInAPartSlotOfIvoryne)
{
    struct Row
    {
        int slot;
        const char* instrument;
        bool older;
    };
    // Each refused row breaks one condition: slot 0 with the right name, then slot 1 with an empty
    // name, another letter case and a longer name. The name must therefore match exactly.
    const Row rows[] = {{1, "Ivoryne", true}, {3, "Ivoryne", true}, {0, "Ivoryne", false},
                        {1, "", false},       {1, "ivoryne", false}, {1, "Ivoryne2", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.slot) + " " + row.instrument);
        velocitytest::SlotTree tree(R"(<velocitycurveeditor title="V")" + velocitytest::VelocityParamRange(2) + "/>",
                                    row.slot, row.instrument, 2);
        bool buildChildren = true;
        const std::unique_ptr<SmartComponent> widget =
            tree.builder.CreateWidget(tree.document->root->first_node(), "velocitycurveeditor", "V", buildChildren);
        // The two casts are checked as opposites, so a row also fails when neither editor is
        // created.
        EXPECT_EQ(dynamic_cast<DeprecatedVelocityCurveEditor*>(widget.get()) != nullptr, row.older);
        // Elsewhere the current editor.
        EXPECT_EQ(dynamic_cast<VelocityCurveEditor*>(widget.get()) != nullptr, !row.older);
    }
}

TEST(DeprecatedVelocityCurveEditor, AListWithoutWholePairsRefusesTheWidget)
{
    // An odd curve-id count; fewer ids than indicators and count.
    for (const char* last : {"1143", "1129", "1100", "1127"}) {
        SCOPED_TRACE(last);
        // Both ends of the id range count. From 1000, the end 1143 gives 144 ids and leaves 15
        // after the count, and 1129 leaves one; both are odd. The end 1127 gives the 128
        // indicators without a count, and 1100 not even those.
        velocitytest::SlotTree tree(std::string(R"(<velocitycurveeditor title="V" multi-param="PARAM_IDX")")
                                        + R"( param-idx-min="1000" param-idx-max=")" + last + "\"/>",
                                    1, "Ivoryne", 8);
        EXPECT_EQ(tree.Build(), "Velocity curve editor - Wrong number of curve parameters");
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource),
                  "duvezezorizido/src/widgets/ivoryne1/DeprecatedVelocityCurveEditor");
    }
}

// Without a curve pair (129 ids), or with one (131), the editor is built;
// without a pair a click adds no point.
TEST(DeprecatedVelocityCurveEditor, NoCurvePairOrOneBuildsAnEditor)
{
    // The stored counts resolve to 0 and 1 here, since the index cannot pass the last of pairs + 1
    // items. Both are below 2, so the editor keeps its two default points, which already exceed or
    // fill the maximum and leave no room for a click to add one.
    for (const int pairs : {0, 1}) {
        SCOPED_TRACE(pairs);
        VelocityEditorTree editor(kIdentity, pairs);
        ASSERT_EQ(editor.error, "");
        EXPECT_EQ(editor.view().GetMaximumPoints(), pairs);
        editor.tree.Show();
        editor.mouse.Click(editor.tree.root, 100.0f, 50.0f);
        EXPECT_EQ(editor.view().GetNumPoints(), 2);
    }
}

TEST(DeprecatedVelocityCurveEditor, TheParametersPlaceThePoints)
{
    VelocityEditorTree editor({{0.0f, 0.0f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(editor.error, "");
    EXPECT_EQ(editor.view().GetMaximumPoints(), 8);
    // Shows the flipped y axis: y = 0 lies at 60 and y = 1 at 0. The x values 0.25 and 0.75 of the
    // 160-pixel range give 40 and 120.
    EXPECT_EQ(editor.Positions(), (std::vector<juce::Point<int>>{{0, 60}, {40, 30}, {120, 30}, {160, 0}}));
    // A later count of 2 rebuilds the default corners; the pairs then place them.
    editor.param(kCountId).value = 2.5f / 9.0f;
    // 9 items x 2.5 / 9 gives 2.5 and so 2 points. The former four positions are dropped, although
    // their parameters still hold them.
    editor.view().UpdateViewFromModel(kCountId);
    EXPECT_EQ(editor.Positions(), (std::vector<juce::Point<int>>{{0, 60}, {160, 0}}));
    editor.param(kFirstCurveId + 3).value = 0.5f;
    editor.view().UpdateViewFromModel(kFirstCurveId + 3);
    EXPECT_EQ(editor.At(1), juce::Point<int>(40, 30)) << "x from its own parameter, 0.25";
    // Covers the count and all 16 coordinates. A write here would mean that a change coming from a
    // parameter is echoed back to it.
    for (int id = kCountId; id < kFirstCurveId + 16; ++id)
        EXPECT_TRUE(editor.param(id).writes.empty()) << "a parameter change writes nothing back: " << id;
}

TEST(DeprecatedVelocityCurveEditor, AClickOnEmptySpaceAddsAPointAndWritesTheCurve)
{
    VelocityEditorTree editor(kIdentity);
    ASSERT_EQ(editor.error, "");
    editor.tree.Show();
    editor.mouse.Click(editor.tree.root, 100.0f, 50.0f);
    ASSERT_EQ(editor.view().GetNumPoints(), 3);
    // The click marks the centre of the new handle: (100, 50) less half a handle is (80, 30),
    // which is (0.5, 0.5) in the written values.
    EXPECT_EQ(editor.At(1), juce::Point<int>(80, 30));
    EXPECT_TRUE(editor.view().IsModified());
    EXPECT_FLOAT_EQ(editor.LastWrite(kCountId), 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 2), 0.5f);
    EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 3), 0.5f);
    // The former second point is now the third, so its x of 1 has to appear in the third pair.
    EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 4), 1.0f);
    EXPECT_EQ(editor.param(kCountId).begins, 0) << "no edit gesture";
}

TEST(DeprecatedVelocityCurveEditor, AClickAtTheMaximumAddsNoneButStillWritesTheCurve)
{
    VelocityEditorTree editor(kIdentity, 2);
    ASSERT_EQ(editor.error, "");
    editor.tree.Show();
    editor.mouse.Click(editor.tree.root, 100.0f, 50.0f);
    EXPECT_EQ(editor.view().GetNumPoints(), 2);
    // Two points of a maximum of two are written as 1. Comparing the whole list also proves that
    // the count is written once for the click and not while the tree is built.
    EXPECT_EQ(editor.param(kCountId).writes, std::vector<float>{1.0f});
}

TEST(DeprecatedVelocityCurveEditor, ADraggedPointStaysBetweenItsNeighbours)
{
    // The press position is a handle's centre in window pixels and is followed by the drag
    // distance; the expected position is the handle's top-left corner afterwards.
    struct Case
    {
        const char* what;
        const char* flags;
        float x, y, dx, dy;
        int index;
        juce::Point<int> expected;
    };
    // Centres: (20, 80), (100, 50), (180, 20).
    const Case cases[] = {
        {"middle far right and down", "", 100, 50, 200, 200, 1, {160, 60}},
        {"middle a little", "", 100, 50, -30, 10, 1, {50, 40}},
        {"free first point", "", 20, 80, 30, -20, 0, {30, 40}},
        {"fixed first point", R"( firstxaxisfixed="1")", 20, 80, 30, -20, 0, {0, 40}},
        {"fixed last point", R"( lastxaxisfixed="1")", 180, 20, -30, 20, 2, {160, 20}},
        {"flag text other than 1", R"( lastxaxisfixed="2")", 180, 20, -30, 20, 2, {130, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VelocityEditorTree editor(kThreePoints, 8, c.flags);
        ASSERT_EQ(editor.error, "");
        editor.tree.Show();
        editor.mouse.Drag(editor.tree.root, c.x, c.y, c.dx, c.dy);
        EXPECT_EQ(editor.view().GetNumPoints(), 3);
        EXPECT_EQ(editor.At(c.index), c.expected);
        // The written values are the constrained position scaled back, so 50 pixels must appear as
        // 50 / 160. The raw mouse position would fail here.
        EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 2 * c.index), static_cast<float>(c.expected.x) / 160.0f);
        EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 2 * c.index + 1),
                        1.0f - static_cast<float>(c.expected.y) / 60.0f);
        EXPECT_EQ(editor.param(kFirstCurveId + 2 * c.index).begins, 0);
    }
}

TEST(DeprecatedVelocityCurveEditor, ARightClickRemovesAMiddlePointAndWritesTheRest)
{
    VelocityEditorTree editor({{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(editor.error, "");
    editor.tree.Show();
    // Point 1 is centred at (60, 50).
    editor.mouse.Click(editor.tree.root, 60.0f, 50.0f, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(editor.view().GetNumPoints(), 3);
    EXPECT_EQ(editor.At(1), juce::Point<int>(80, 30)) << "the next point is renumbered";
    EXPECT_FLOAT_EQ(editor.LastWrite(kCountId), 3.0f / 8.0f);
    // The second and third pairs now carry what the third and fourth held before, which shows that
    // the pairs after the removed point are rewritten.
    EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 2), 0.5f);
    EXPECT_FLOAT_EQ(editor.LastWrite(kFirstCurveId + 4), 1.0f);
    // The end points stay.
    editor.mouse.Click(editor.tree.root, 20.0f, 80.0f, juce::ModifierKeys::rightButtonModifier);
    editor.mouse.Click(editor.tree.root, 180.0f, 20.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(editor.view().GetNumPoints(), 3);
}

TEST(DeprecatedVelocityCurveEditor, AnIndicatorShowsABarUpToTheCurveThatFadesIn20Steps)
{
    VelocityEditorTree editor(kIdentity);
    ASSERT_EQ(editor.error, "");
    // Neither limit nor side is accepted as a velocity: 0 is excluded, as are values above 1 and
    // below 0. No earlier hit exists, so any bar seen here would come from the refused value.
    for (const float outside : {0.0f, 1.5f, -0.5f}) {
        editor.param(kFirstIndicatorId + 5).value = outside;
        editor.view().UpdateViewFromModel(kFirstIndicatorId + 5);
        EXPECT_FALSE(editor.view().IndicatorBar(5).has_value()) << outside;
    }
    editor.param(kFirstIndicatorId + 5).value = 0.5f;
    editor.view().UpdateViewFromModel(kFirstIndicatorId + 5);
    // x = 160 x 0.5 + 20; the curve runs from (20, 80) to (180, 20).
    const auto bar = editor.view().IndicatorBar(5);
    ASSERT_TRUE(bar.has_value());
    // Halfway along the line the height is 80 + 0.5 x (20 - 80) = 50, which leaves 50 pixels down
    // to the bottom edge.
    EXPECT_EQ(*bar, juce::Rectangle<float>(100.0f, 50.0f, 1.0f, 50.0f));
    EXPECT_TRUE(editor.view().IsFading());
    for (int step = 1; step <= 20; ++step) {
        // Stepping by hand calls the timer's own callback, so the countdown is exact and does not
        // depend on real time passing.
        editor.view().StepFade();
        EXPECT_EQ(editor.view().GetIndicatorCountdown(5), 20 - step);
    }
    EXPECT_FALSE(editor.view().IndicatorBar(5).has_value());
    EXPECT_FALSE(editor.view().IsFading());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
