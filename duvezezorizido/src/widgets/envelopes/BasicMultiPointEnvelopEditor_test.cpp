/*
 * Drives a multi-point envelope editor built from XML through presses, drags, model changes and
 * slots, and checks what it shows and which parameter values it writes. MultiPointRig assembles a
 * "multisegment" tag over numbered fake parameters. A test first sets names, item lists and
 * values, then calls Build, then reaches the editor through view(). From there Set plays a change
 * coming from the model, while the recorded writes of each parameter show what the editor sent
 * back. Tests that count writes clear those lists first, since earlier steps may have filled them.
 * Pixel expectations rest on the 400 x 200 size and on 16 px points, whose centres run from y = 8
 * to y = 192.
 */
#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/actions/MultiEnvAutoZoom.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

// An editor of 400 x 200 with 16 px points over parameters 1 .. count (list
// position p binds id p + 1), named where names says.
struct MultiPointRig
{
    // Both maps are keyed by parameter id, which starts at 1, while param() and Set() take a list
    // position, which starts at 0. Id 9 in a map is therefore param(8) in the test body. Names and
    // values have to be in place before Build, because the editor looks its named parameters up
    // and reads its points while it is built.
    MultiPointRig(int count, const std::string& settings, const std::map<int, std::string>& names = {},
                  const std::map<int, float>& values = {})
        : tree(Xml(count, settings))
    {
        for (const auto& [id, name] : names)
            tree.parameters.params[id].name = name;
        for (const auto& [id, value] : values)
            tree.parameters.params[id].value = value;
        // Four items put item k at the normalized value k / 3, and the point count is the item
        // index + 1. So 2/3 is item 2 and means three points, 1/3 means two. Tests with at most
        // three points replace this list before Build, which makes 0.5 stand for two points.
        for (const auto& [id, name] : names)
            if (name == "EnvelopLastActivePointIndex" || name.find("Edited Point") != std::string::npos)
                tree.parameters.params[id].items = {"1", "2", "3", "4"};
    }
    // The settings are appended inside the opening tag, after the fixed attributes. A test that
    // wants its own widgets-scale has to take the one given here out of the text first.
    static std::string Xml(int count, const std::string& settings)
    {
        std::string xml = R"(<multisegment title="Env" x="0" y="0" w="400" h="200" segment-color="FF00FF00" )"
                          R"(widgets-scale="0.25" )" + settings + ">";
        // The order of these entries is what defines the list positions, so id i ends up at
        // position i - 1.
        for (int i = 1; i <= count; ++i)
            xml += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return xml + "</multisegment>";
    }
    // Returns the error text of a failed build, or an empty string. view() can be used only after
    // an empty result.
    std::string Build() { return tree.Build(); }
    BasicMultiPointEnvelopEditor& view() { return tree.As<BasicMultiPointEnvelopEditor>("Env"); }
    widgettest::FakeParameter& param(int position) { return tree.parameters.params[position + 1]; }
    // Stores the value and then notifies the editor with the id, position + 1. The assignment
    // itself is not recorded in writes, so whatever appears there afterwards came from the editor.
    // Assigning param(p).value alone changes the model without the editor hearing of it, which
    // some tests use on purpose.
    void Set(int position, float value)
    {
        param(position).value = value;
        view().UpdateViewFromModel(position + 1);
    }
    BoundTree tree;
};

TEST(BasicMultiPointEnvelopEditor, CreationChecksItsAttributesAndPointCount)
{
    struct Case
    {
        const char* settings;
        int count;
        const char* error; // substring; "" builds
    };
    // Two points with a tension take five entries in both modes: the tension sits at 2 * 2 = 4,
    // even with without-level, where the points fill only positions 0 and 1. The fourth case has a
    // single point and fails on the point count although its tension is switched off.
    const Case cases[] = {
        {R"(max-points="1")", 3, "BasicMultiPointEnvelopEditor needs at least 2 points"},
        {R"(max-points="2")", 5, ""},
        {R"(max-points="2" without-level="1")", 5, ""},
        {R"(max-points="1" without-level="1" has-tension="0")", 1, "needs at least 2 points"},
        {"", 5, "Attribute (max-points) required not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        MultiPointRig rig(c.count, c.settings);
        const std::string error = rig.Build();
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Built without the rig, because the rig's tag always carries a segment-color.
    BoundTree colourless(R"(<multisegment title="Env" max-points="2"/>)");
    EXPECT_NE(colourless.Build().find("Attribute (segment-color) required not defined"), std::string::npos);
}

TEST(BasicMultiPointEnvelopEditor, TensionsSitAtTwiceThePointCountWithOrWithoutLevels)
{
    // Three points fill positions 0 to 5 as x, y pairs, and their two segments have their tensions
    // at 6 and 7.
    MultiPointRig levels(8, R"(max-points="3")");
    ASSERT_EQ(levels.Build(), "");
    EXPECT_EQ(levels.view().TensionTable(), (std::vector<int>{6, 7}));
    EXPECT_EQ(levels.view().PointTable(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Id 7 is position 6, where the first tension is expected. Were tensions placed at n instead
    // of 2n, ReadTension(0) would look at position 3 and miss the 0.75.
    MultiPointRig flat(8, R"(max-points="3" without-level="1")", {}, {{7, 0.75f}});
    ASSERT_EQ(flat.Build(), "");
    EXPECT_EQ(flat.view().PointTable(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(flat.view().TensionTable(), (std::vector<int>{6, 7}));
    EXPECT_FLOAT_EQ(flat.view().ReadTension(0), 0.75f) << "position 2n, not n";
}

TEST(BasicMultiPointEnvelopEditor, AnEditedPointOutOfRangeSelectsWithinTheActivePoints)
{
    // Three active points of four; "Edited Point" has four items.
    MultiPointRig rig(10, R"(max-points="4" has-tension="0")", {{9, "EnvelopLastActivePointIndex"}, {10, "Env Edited Point"}},
                      {{9, 2.0f / 3.0f}, {3, 0.5f}, {5, 1.0f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    ASSERT_EQ(editor.GetActivePointCount(), 3);
    struct Case
    {
        // The item is value * 3, taken as a point index from 0. With three active points the valid
        // indices are 0 to 2.
        float value; // normalized item of "Edited Point"
        int selected;
        float writtenBack; // -1: none
    };
    // For 1.0 the item is 3, one past the last index, so point 2 is selected and its item 2 / 3
    // goes back to the parameter. The two values within range must cause no write, or the editor
    // would answer every selection from the model with one of its own.
    const Case cases[] = {
        {1.0f / 3.0f, 1, -1.0f},
        {1.0f, 2, 2.0f / 3.0f},        // item 3 = the active count: the last point
        {0.0f, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Drops the writes of the build and of the preceding case, so that the comparison below
        // sees this selection alone.
        rig.param(9).writes.clear();
        rig.Set(9, c.value);
        EXPECT_EQ(editor.GetSelectedPoint(), c.selected);
        if (c.writtenBack < 0.0f)
            EXPECT_TRUE(rig.param(9).writes.empty());
        else
            EXPECT_EQ(rig.param(9).writes, std::vector<float>{c.writtenBack});
    }
}

TEST(BasicMultiPointEnvelopEditor, ScaleAndGridSizeFollowTheirParameterAndSlot)
{
    MultiPointRig rig(6, R"(max-points="2")", {{6, "Env Scale"}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    // The normalized value maps to 2 * value - 1, which puts "no scaling" at the middle: 0.5 gives
    // 0, and the ends give -1 and 1.
    for (const auto& [value, scale] : std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {0.0f, -1.0f}, {1.0f, 1.0f}}) {
        rig.Set(5, value);
        EXPECT_FLOAT_EQ(editor.scale, scale) << value;
    }
    const auto grid = editor.GetSlotAs<void(double, double)>("SetGridSize");
    ASSERT_TRUE(grid);
    // The slot's range is split in thirds: below 1/3 gives 128 columns, from 1/3 on 64, from 2/3
    // on 32, so a value exactly on a border belongs to the coarser grid. Values outside 0..1 end
    // in the nearest third. NaN, which compares false with everything and cannot be converted to
    // an integer, has to land on 128.
    for (const auto& [x, size] : std::vector<std::pair<double, int>>{{0.2, 128},
                                                                          {0.5, 64},
                                                                          {0.9, 32},
                                                                          {-1.0, 128},
                                                                          {1.0 / 3.0, 64},
                                                                          {2.0 / 3.0, 32},
                                                                          {1e30, 32},
                                                                          {std::nan(""), 128}}) {
        (*grid)(x, 0.7);
        EXPECT_EQ(editor.gridSizeX, size) << x;
    }
}

TEST(BasicMultiPointEnvelopEditor, MagnetismCatchesWithinItsShareOfAGridCell)
{
    // 32 columns of 12.5 px over 400 px; snapping on.
    MultiPointRig rig(8, R"(max-points="3" grid-size="32" magnetism="0.2")", {{8, "Snap To Grid"}},
                      {{7, 1.0f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    // Sent as a notification although the value was already 1 before the build, so the snapping
    // flag is known to be set when the positions are tested.
    rig.Set(7, 1.0f);
    ASSERT_TRUE(editor.snapToGrid);
    const float column = 400.0f / 32.0f;
    EXPECT_FLOAT_EQ(editor.PixelToX(static_cast<int>(std::lround(10.15f * column)), 0), 10.0f / 32.0f);
    // 125 + 3.125 + 0.5 is cut to 128 px, or 10.24 columns. At 0.24 of a cell the line no longer
    // catches, and the plain share of the width comes back: 128 / 400 = 0.32.
    const int free = static_cast<int>(10.0f * column + 0.25f * column + 0.5f);
    EXPECT_FLOAT_EQ(editor.PixelToX(free, 0), static_cast<float>(free) / 400.0f);
}

TEST(BasicMultiPointEnvelopEditor, ADragStepOnAHandleBendsBy632Thousandths)
{
    // Point 0 high, point 1 low: the left point lies above the right one.
    MultiPointRig rig(5, R"(max-points="2")", {}, {{1, 0.0f}, {2, 1.0f}, {3, 1.0f}, {4, 0.0f}, {5, 0.5f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    BendableSegment& handle = editor.Segment(0);
    // A fine drag needs ten times the distance for the same bend, so 500 px fine and 50 px coarse
    // must end at the same tension.
    for (const bool fine : {false, true}) {
        SCOPED_TRACE(fine);
        handle.SetTension(0.0f);
        // The handle measures a drag from the offset it stored last. Without this reset the second
        // round would start from the first round's distance.
        handle.lastDragOffset = 0.0f;
        handle.DragTension(fine ? 500.0f : 50.0f, fine);
        // One full step from a straight segment leads to e^-1 - 1 = -0.632. The sign belongs to
        // this slope: the left point lies higher than the right one.
        EXPECT_NEAR(handle.tension, std::exp(-1.0f) - 1.0f, 1e-5f);
        editor.OnTensionDragged(0);
        editor.WriteTension(0);
        // Tensions from -10 to 10 are stored as 0..1, with 0.5 for a straight segment. Here (10 -
        // 0.632) / 20 is about 0.468.
        EXPECT_NEAR(rig.param(4).value, (10.0f + handle.tension) / 20.0f, 1e-6f);
    }
}

// A press at (x, y) of the component with the buttons of mods.
juce::MouseEvent MultiPointPress(juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    const juce::Point<float> at(x, y);
    // The position is relative to c, and the same point serves as the place of the press, so the
    // event counts as a single click without any drag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

TEST(BasicMultiPointEnvelopEditor, AClickInsertsAPointAndARightClickRemovesIt)
{
    // Three points at most: x, y at 1 .. 6, tensions at 7 and 8, the count at 9.
    MultiPointRig rig(9, R"(max-points="3")", {{9, "EnvelopLastActivePointIndex"}},
                      {{1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {4, 1.0f}, {7, 0.3f}});
    // Three items instead of the rig's four: 0.5 is then exactly item 1, which means two points.
    // The list has to change before Build, which reads the count.
    rig.param(8).items = {"1", "2", "3"};
    rig.param(8).value = 0.5f;
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    ASSERT_EQ(editor.GetActivePointCount(), 2);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Empty ground at x = 100 of 400, between point 0 at the left edge and point 1 at the right
    // edge. The new point takes index 1, and the old last point moves up to index 2 with its
    // parameters.
    editor.mouseDown(MultiPointPress(editor, 100.0f, 50.0f, left));
    editor.mouseUp(MultiPointPress(editor, 100.0f, 50.0f, juce::ModifierKeys()));
    ASSERT_EQ(editor.GetActivePointCount(), 3);
    EXPECT_FLOAT_EQ(rig.param(2).value, 0.25f) << "point 1 x";
    EXPECT_FLOAT_EQ(rig.param(4).value, 1.0f) << "point 2 x";
    // Splitting a segment keeps its tension, 0.3 at position 6, for the left part. The right part
    // gets position 7 and starts straight at 0.5.
    EXPECT_NEAR(rig.param(6).value, 0.3f, 1e-6f) << "the old segment's tension on the left";
    EXPECT_FLOAT_EQ(rig.param(7).value, 0.5f) << "a straight segment on the right";
    EXPECT_FLOAT_EQ(rig.param(8).value, 1.0f) << "the count: 3 points";
    // A right click removes an inner point on release, never point 0.
    const auto right = [&](int i) {
        // (8, 8) is the middle of a 16 px point, in the point's own coordinates. Both halves of
        // the click have to be sent, since the removal happens on release.
        const juce::MouseEvent e =
            MultiPointPress(editor.Point(i), 8.0f, 8.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
        editor.OnPointMouseDown(editor.Point(i), i, {}, e);
        editor.OnPointMouseUp(editor.Point(i), i, {}, e);
    };
    right(0);
    EXPECT_EQ(editor.GetActivePointCount(), 3);
    right(1);
    EXPECT_EQ(editor.GetActivePointCount(), 2);
    // Back to item 1 of three, 1 / 2. The count parameter must follow a removal just as it
    // followed the insertion.
    EXPECT_FLOAT_EQ(rig.param(8).value, 0.5f);
    EXPECT_FLOAT_EQ(rig.param(2).value, 1.0f) << "the last point moved down into place 1";
    right(1);
    EXPECT_EQ(editor.GetActivePointCount(), 2) << "the constrained last point stays";
}

// Three free points (x 0, 0.25, 0.5) of level 0.5: the last one's level is 0
// after a drag or a model change only with zero-last-y, which also keeps the
// last point from a right-click removal.
TEST(BasicMultiPointEnvelopEditor, ZeroLastYHoldsTheLastLevelAtZeroAndTheLastPointInPlace)
{
    for (const bool zero : {true, false}) {
        SCOPED_TRACE(zero);
        MultiPointRig rig(9, std::string(R"(max-points="3" constrained-last-point="0" )") + (zero ? R"(zero-last-y="1")" : ""),
                          {{9, "EnvelopLastActivePointIndex"}},
                          {{1, 0.0f}, {2, 0.5f}, {3, 0.25f}, {4, 0.5f}, {5, 0.5f}, {6, 0.5f}});
        // With three items, 1.0 is item 2 and makes all three points active.
        rig.param(8).items = {"1", "2", "3"};
        rig.param(8).value = 1.0f;
        ASSERT_EQ(rig.Build(), "");
        BasicMultiPointEnvelopEditor& editor = rig.view();
        ASSERT_EQ(editor.GetActivePointCount(), 3);
        // x = 300 is 0.75 of the width. The last point can move in time here only because
        // constrained-last-point is 0; otherwise it would stay at the right edge.
        editor.OnPointDragged(editor.Point(2), 2, {300, 40}, widgettest::EventAt(editor, 300.0f, 40.0f));
        EXPECT_NEAR(rig.param(4).value, 0.75f, 1e-6f) << "the time follows the drag";
        // Levels span 200 - 16 = 184 px, from centre y = 8 for level 1 down to y = 192 for level
        // 0. At y = 40 the level is 1 - 32 / 184, about 0.826.
        const float dragged = 1.0f - (40.0f - 8.0f) / 184.0f;
        EXPECT_NEAR(rig.param(5).value, zero ? 0.0f : dragged, 1e-6f);
        EXPECT_EQ(editor.Point(2).GetCentre().y, zero ? 192 : 40);
        // With zero-last-y a level from the model is not merely shown as 0: the parameter itself
        // has to read 0 again afterwards, so that model and display agree.
        rig.Set(5, 0.7f);
        EXPECT_NEAR(rig.param(5).value, zero ? 0.0f : 0.7f, 1e-6f) << "a level from the model";
        EXPECT_NEAR(editor.GetCurvePoints()[2].y, zero ? 0.0f : 0.7f, 1e-6f);
        // A middle point's level is free.
        editor.OnPointDragged(editor.Point(1), 1, {100, 40}, widgettest::EventAt(editor, 100.0f, 40.0f));
        EXPECT_NEAR(rig.param(3).value, dragged, 1e-6f);

        // A right click on the last point, which is free in time in both rounds. Only zero-last-y
        // decides whether it may go: three points remain with it, two without it.
        const juce::MouseEvent e =
            MultiPointPress(editor.Point(2), 8.0f, 8.0f, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
        editor.OnPointMouseDown(editor.Point(2), 2, {}, e);
        editor.OnPointMouseUp(editor.Point(2), 2, {}, e);
        EXPECT_EQ(editor.GetActivePointCount(), zero ? 3 : 2);
        EXPECT_EQ(editor.CanRemoveLastPoint(), !zero);
    }
}

TEST(BasicMultiPointEnvelopEditor, ADegenerateSizeOrAShortListWritesNoNaNAndReadsZero)
{
    // The list lacks the tension position 4.
    MultiPointRig rig(4, R"(max-points="2" x="0" y="0")");
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    EXPECT_FLOAT_EQ(editor.ReadTension(0), 0.0f);
    editor.WriteTension(0);
    // Sizes at which the pixel ranges collapse: no width at all, a height of 16 that leaves 16 -
    // 16 = 0 px for the levels, and a height of 0 that leaves less than nothing. Dividing by such
    // a range could give infinity or NaN.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 200}, {400, 16}, {400, 0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        editor.setSize(w, h);
        for (int p = 0; p < 4; ++p)
            rig.param(p).writes.clear();
        editor.MovePoint(100, 50, 1, true, false);
        editor.OnPointDoubleClick(editor.Point(1), 1, widgettest::EventAt(editor, 0.0f, 0.0f, 2));
        // Writing nothing passes as well; the rule is only that no value that does reach a
        // parameter is infinite or NaN.
        for (int p = 0; p < 4; ++p)
            for (const float v : rig.param(p).writes)
                EXPECT_TRUE(std::isfinite(v)) << p;
    }
}

TEST(BasicMultiPointEnvelopEditor, DraggingTheLastPointMovesOnlyItsLevelAndADoubleClickResetsIt)
{
    MultiPointRig rig(5, R"(max-points="2" has-tension="0")", {}, {{1, 0.0f}, {2, 0.0f}, {3, 1.0f}, {4, 1.0f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    DraggablePoint& last = editor.Point(1);
    // The x of 150 is ignored, because the last point is held at the right edge unless
    // constrained-last-point is 0. Its level becomes 1 - 92 / 184 = 0.5, and its centre stays at x
    // = 400.
    editor.OnPointDragged(last, 1, {150, 100}, widgettest::EventAt(editor, 150.0f, 100.0f));
    EXPECT_FLOAT_EQ(rig.param(2).value, 1.0f);
    EXPECT_NEAR(rig.param(3).value, 1.0f - (100.0f - 8.0f) / 184.0f, 1e-6f);
    EXPECT_EQ(last.GetCentre(), juce::Point<int>(400, 100));
    editor.OnPointDoubleClick(last, 1, widgettest::EventAt(editor, 0.0f, 0.0f, 2));
    EXPECT_FLOAT_EQ(rig.param(3).value, 0.0f);
}

TEST(BasicMultiPointEnvelopEditor, APointsOwnChangeBringsEditedXAlongUnlessLoadingBusyOrInABlockUpdate)
{
    struct Case
    {
        const char* name;
        bool loading;
        bool busy;
        int block;
        bool written;
    };
    // Each row but the first raises a single condition, so a failure points at the check that let
    // the write through.
    const Case cases[] = {
        {"plain", false, false, 0, true},
        {"preset loading", true, false, 0, false},
        {"busy", false, true, 0, false},
        {"block update", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three points (x, y at 1 .. 6), the count at 7, "Edited X" at 8.
        MultiPointRig rig(8, R"(max-points="3" has-tension="0")",
                          {{7, "EnvelopLastActivePointIndex"}, {8, "Env Edited X"}}, {{7, 2.0f / 3.0f}, {5, 1.0f}});
        // The count parameter has the rig's four items here, so 2/3 means three points.
        ASSERT_EQ(rig.Build(), "");
        BasicMultiPointEnvelopEditor& editor = rig.view();
        ASSERT_EQ(editor.GetActivePointCount(), 3);
        (*editor.GetSlotAs<void(int)>("UpdatingParamBlock"))(c.block);
        // Set after the build, so that building is the same in all four rows and only the
        // following change meets the condition.
        rig.param(0).loading = c.loading;
        rig.param(0).busy = c.busy;
        rig.param(7).writes.clear();
        // Position 0 is the x of point 0. In the plain case "Edited X" receives the same 0.3 once;
        // in the others it must stay untouched.
        rig.Set(0, 0.3f);
        EXPECT_EQ(rig.param(7).writes, c.written ? std::vector<float>{0.3f} : std::vector<float>{});
    }
}

TEST(BasicMultiPointEnvelopEditor, TheStatusSlotAddressesItsOwnIndexAndSetsColoursAndAlpha)
{
    MultiPointRig rig(5, R"(max-points="2" index="2" display-color="FF0000FF" hl-color="FFFF0000" alpha-multiplier="0.5")");
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    const auto status = editor.GetSlotAs<void(int, int)>("Status");
    // The slot's first argument counts envelopes from 0 while the index attribute counts from 1:
    // index 2 answers to 1 and ignores 0.
    ASSERT_TRUE(status);
    (*status)(0, 1);
    EXPECT_EQ(editor.status, 3) << "another envelope's call";
    struct Case
    {
        int status;
        juce::Colour colour;
        float fillAlpha;
        bool pointsShown;
    };
    // Status 1 shows display-color, 2 hl-color, and 0 hl-color at alpha 0x33. Status 3, the one
    // that edits, comes last to show that segment-color, the glow and the points return after the
    // others. Its fill alpha is 0.05, half of the 0.1 of the other three, with an alpha-multiplier
    // of 0.5.
    const Case cases[] = {
        {1, juce::Colour(0xFF0000FFu), 0.1f, false},
        {2, juce::Colour(0xFFFF0000u), 0.1f, false},
        {0, juce::Colour(0x33FF0000u), 0.1f, false},
        {3, juce::Colour(0xFF00FF00u), 0.05f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        (*status)(1, c.status);
        EXPECT_EQ(editor.status, c.status);
        EXPECT_EQ(editor.segmentColour, c.colour);
        EXPECT_FLOAT_EQ(editor.fillAlpha, c.fillAlpha);
        EXPECT_EQ(editor.Point(1).isVisible(), c.pointsShown);
        EXPECT_EQ(editor.drawGlow, c.status == 3);
        EXPECT_EQ(editor.drawAlpha, c.status != 0);
    }
}

TEST(BasicMultiPointEnvelopEditor, LinkingCopiesTheFirstLevelToTheLastOnceAndItsParameterCanBeInverted)
{
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        // The parameter starts at its "off" value, which is 1 when inverted. The Set below is then
        // a real change from unlinked to linked, and only such a change copies the level.
        MultiPointRig rig(6, inverted ? R"(max-points="2" invert-link-param="1")" : R"(max-points="2")",
                          {{6, "LinkFirstAndLast"}}, {{2, 0.7f}, {3, 1.0f}, {4, 0.2f}, {6, inverted ? 1.0f : 0.0f}});
        ASSERT_EQ(rig.Build(), "");
        BasicMultiPointEnvelopEditor& editor = rig.view();
        const float on = inverted ? 0.0f : 1.0f;
        rig.Set(5, on);
        EXPECT_TRUE(editor.linkFirstAndLast);
        EXPECT_FLOAT_EQ(rig.param(3).value, 0.7f) << "the last point took the first one's level";
        // Changed without a notification, so the ends differ while the link is on. Sending "on"
        // once more must not copy again, or a repeated model update would overwrite the last
        // level.
        rig.param(3).value = 0.4f;
        rig.Set(5, on);
        EXPECT_FLOAT_EQ(rig.param(3).value, 0.4f) << "once only";
        rig.Set(5, 1.0f - on);
        EXPECT_FALSE(editor.linkFirstAndLast);
    }
}

// ---- Drawing

TEST(BasicMultiPointEnvelopEditor, TheGridTakesTheStrokeColourWithoutAForegroundOne)
{
    // The first row gives both colours and must take fg-color; the second leaves fg-color out and
    // falls back to border-color.
    const struct
    {
        const char* colours;
        juce::uint32 rgb;
    } rows[] = {{R"(fg-color="FFFF0000" border-color="FF00FF00")", 0xFF0000u},
                {R"(border-color="FF00FF00")", 0x00FF00u}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.colours);
        MultiPointRig rig(6, std::string(R"(max-points="2" grid-size="4" )") + row.colours, {{6, "Snap To Grid"}});
        ASSERT_EQ(rig.Build(), "");
        const auto lines = rig.view().GridLines();
        ASSERT_FALSE(lines.empty());
        // The alpha is masked off because it belongs to the line's strength, not to the chosen
        // colour.
        EXPECT_EQ(lines[0].second.getARGB() & 0xFFFFFFu, row.rgb);
    }
}

TEST(BasicMultiPointEnvelopEditor, EveryFourthOf16GridLinesIsBrighterButTheLast)
{
    MultiPointRig rig(6, R"(max-points="2" grid-size="16" fg-color="FFFFFFFF")", {{6, "Snap To Grid"}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    const auto lines = editor.GridLines();
    // A grid-size of 16 yields sixteen vertical lines and no horizontal ones. Line i is at index i
    // - 1 and at x = i * 25.
    ASSERT_EQ(lines.size(), 16u);
    const int plain = juce::roundToInt(255 * 0.08f);
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        const int expected = i % 4 == 0 && i != 16 ? juce::roundToInt(static_cast<float>(plain) * 2.8f) : plain;
        EXPECT_EQ(lines[static_cast<size_t>(i - 1)].second.getAlpha(), expected);
    }
    // On a rendered image: line 4 (x = 100) brighter than line 3 (x = 75).
    editor.SetStatus(0);
    // SetStatus assigns the drawing flags and the segment colour itself, so these overrides have
    // to come after it. Status 0 hides the points, the fill is off and the stroke is transparent,
    // which leaves the grid as the source of the pixels read below.
    editor.drawAlpha = false;
    editor.segmentColour = juce::Colour(0x00000000u);
    juce::Image image = widgettest::PaintedImage(editor);
    // The alphas should be about 56 and 20; the margin of 20 leaves room for how a line falls on
    // the pixels.
    EXPECT_GT(image.getPixelAt(100, 2).getAlpha(), image.getPixelAt(75, 2).getAlpha() + 20);
    EXPECT_GT(image.getPixelAt(75, 2).getAlpha(), 0);
}

TEST(BasicMultiPointEnvelopEditor, AHandleIsAHalfTransparentLightenedDoubleArrow)
{
    // Built without the rig, whose tag sets widgets-scale to 0.25. The handle size checked below,
    // 26 x 38, is the one without that attribute.
    BoundTree tree(R"(<multisegment title="Env" x="0" y="0" w="400" h="200" segment-color="FF00FF00" )"
                   R"(max-points="2"/>)");
    ASSERT_EQ(tree.Build(), "");
    BasicMultiPointEnvelopEditor& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
    ASSERT_EQ(editor.SegmentCount(), 1u);
    BendableSegment& handle = editor.Segment(0);
    ASSERT_EQ(handle.getWidth(), 26);
    ASSERT_EQ(handle.getHeight(), 38);
    const juce::Image image = widgettest::PaintedImage(handle);
    // Two sevenths towards white, alpha 128: inside each arrow, nothing between them.
    const juce::Colour arrow(static_cast<juce::uint8>(72), 255, static_cast<juce::uint8>(72), static_cast<juce::uint8>(128));
    // Column 13 is the middle of the width, and rows 10 and 28 lie 9 px above and below the centre
    // row 19, one in each arrow. The tolerances allow for image pixels being stored premultiplied,
    // which loses a little colour at alpha 128.
    for (const int y : {10, 28}) {
        const juce::Colour c = image.getPixelAt(13, y);
        EXPECT_NEAR(c.getAlpha(), 128, 2) << y;
        EXPECT_NEAR(c.getRed(), arrow.getRed(), 3) << y;
        EXPECT_NEAR(c.getGreen(), arrow.getGreen(), 3) << y;
    }
    // The centre between the arrows and a corner of the component are fully transparent, so the
    // envelope shows through there.
    EXPECT_EQ(image.getPixelAt(13, 19).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(1, 2).getAlpha(), 0);
}

// The stroke's vertical extent across the middle column.
int MultiPointStrokeHeight(BasicMultiPointEnvelopEditor& editor)
{
    const juce::Image image = widgettest::PaintedImage(editor);
    int count = 0;
    // Counts the pixels of one column that are more than half opaque, which leaves the faint
    // antialiased edges out. That is the thickness only for a level stroke with nothing else drawn
    // in the column.
    for (int y = 0; y < image.getHeight(); ++y)
        count += image.getPixelAt(image.getWidth() / 2, y).getAlpha() > 128 ? 1 : 0;
    return count;
}

TEST(BasicMultiPointEnvelopEditor, TheStrokeIsTwiceAsThickAtTwiceTheLoadedHeight)
{
    // Both levels are 0.5, so the stroke runs flat and its vertical extent equals its thickness.
    MultiPointRig rig(5, R"(max-points="2" segment-thickness="4" draw-glow="0" draw-alpha="0")", {},
                      {{1, 0.0f}, {2, 0.5f}, {3, 1.0f}, {4, 0.5f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    // Status 1 hides the points. It also sets the drawing flags and the colour anew, hence the
    // three overrides after it: glow or fill would otherwise be counted along with the stroke.
    editor.SetStatus(1);
    editor.drawGlow = false;
    editor.drawAlpha = false;
    editor.segmentColour = juce::Colour(0xFF00FF00u);
    const int loaded = MultiPointStrokeHeight(editor);
    EXPECT_NEAR(loaded, 4, 1);
    // The height doubles from the loaded 200 to 400 while the width stays, so the expected 8 px
    // come from the height alone.
    editor.setSize(400, 400);
    editor.UpdateChildrenBounds();
    EXPECT_NEAR(MultiPointStrokeHeight(editor), 8, 1);
}

// ---- Point count

// Refuses every removal and counts the questions.
struct MultiPointRefusingListener : IMultiPointEnvelopeEditor::EnvelopeListener
{
    // Refuses every index, so a point that disappears all the same was removed on a path that does
    // not ask.
    bool CanRemovePoint(int) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(BasicMultiPointEnvelopEditor, LoweringTheCountRemovesThePointsBeforeTheLastWithoutAskingOrWriting)
{
    for (const bool constrained : {true, false}) {
        SCOPED_TRACE(constrained);
        // Declared before the rig so that it outlives the editor, which is handed nothing but its
        // address.
        MultiPointRefusingListener refusing;
        // Four points: x, y at positions 0 .. 7, tensions 8 .. 10, the count at 11.
        MultiPointRig rig(12, constrained ? R"(max-points="4")" : R"(max-points="4" constrained-last-point="0")",
                          {{12, "EnvelopLastActivePointIndex"}},
                          {{1, 0.0f}, {2, 0.1f}, {3, 0.3f}, {4, 0.4f}, {5, 0.6f}, {6, 0.7f}, {7, 0.9f}, {8, 0.8f},
                           {12, 1.0f}});
        ASSERT_EQ(rig.Build(), "");
        BasicMultiPointEnvelopEditor& editor = rig.view();
        ASSERT_EQ(editor.GetActivePointCount(), 4);
        editor.envelopeListeners.push_back(&refusing);
        // Clears all twelve lists, since the check below covers every parameter and not just the
        // count.
        for (int p = 0; p < 12; ++p)
            rig.param(p).writes.clear();
        // Item 1 of four, that is two points instead of four. The model already holds the values
        // it wants, so the editor must neither ask its listeners nor write anything back.
        rig.Set(11, 1.0f / 3.0f);
        EXPECT_EQ(editor.GetActivePointCount(), 2);
        EXPECT_EQ(editor.SegmentCount(), 1u);
        EXPECT_EQ(refusing.asked, 0);
        for (int p = 0; p < 12; ++p)
            EXPECT_TRUE(rig.param(p).writes.empty()) << p;
        // The two points show their own parameters again.
        EXPECT_NEAR(editor.GetCurvePoints()[1].y, 0.4f, 1e-6f);
        // Point 1's own x of 0.3 places it at 0.3 * 400 = 120 px. When constrained it is now the
        // last point and is shown at the right edge, although its parameter still holds 0.3.
        EXPECT_EQ(editor.Point(1).GetCentre().x, constrained ? 400 : 120);
        // A user's removal still asks the listener, and is refused.
        editor.DeletePoint(0, true);
        EXPECT_EQ(refusing.asked, 0) << "nothing is asked at the minimum count";
        rig.Set(11, 2.0f / 3.0f);
        ASSERT_EQ(editor.GetActivePointCount(), 3);
        // With three points the deletion is possible, so the listener is asked exactly once, and
        // its refusal keeps all three.
        editor.DeletePoint(1, true);
        EXPECT_EQ(refusing.asked, 1);
        EXPECT_EQ(editor.GetActivePointCount(), 3);
        // Takes the address out again before the listener and the rig go out of scope.
        editor.envelopeListeners.clear();
    }
}

// ---- Last point position

TEST(BasicMultiPointEnvelopEditor, TheLastPointReachesItsOwnSignalButNotTheAutoZoomQuery)
{
    MultiPointRig rig(5, R"(max-points="2")", {}, {{3, 1.0f}, {4, 0.5f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    std::vector<double> own;
    // Connected before the slot is called, because the answer arrives through this signal and not
    // as a return value.
    editor.GetSignalAs<void(double)>("SendLastPtPosition")->connect([&](double v) { own.push_back(v); });
    (*editor.GetSlotAs<void()>("LastPtPositionAsked"))();
    // The last point's 16 px component is centred on the right edge.
    EXPECT_EQ(own, std::vector<double>{408.0 / 400.0});
    // Asked through the base interface, the way the zoom action does: the editor answers 0 here
    // even though its own signal has just sent 1.02.
    EXPECT_EQ(static_cast<DraggablePoint::Owner&>(editor).GetLastPointPosition(), 0.0);

    const auto document =
        xml_tools::CreateDocumentFromString(R"(<multienvautozoom title="Zoom"><comp name="Env"/></multienvautozoom>)",
                                            false);
    // Created by the same builder that built the editor, so that the name "Env" in the action's
    // list leads to this editor. The editor count checked below confirms that it was found.
    const std::unique_ptr<ISmartComponentListener> action =
        rig.tree.builder.CreateAction(document->root, "multienvautozoom", "Zoom");
    auto* zoom = dynamic_cast<MultiEnvAutoZoom*>(action.get());
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->GetEditorCount(), 1u);
    std::vector<double> zoomed;
    zoom->GetSignalAs<void(double)>("SendLastPtPosition")->connect([&](double v) { zoomed.push_back(v); });
    (*zoom->GetSlotAs<void()>("LastPtPositionAsked"))();
    // One editor, one answer: the 0 of the query, not the 408 / 400 sent by the editor's own
    // signal.
    EXPECT_EQ(zoomed, std::vector<double>{0.0});
}

// ---- Segments

TEST(BasicMultiPointEnvelopEditor, AnOutOfRangeSegmentIsReportedOnStandardOutput)
{
    MultiPointRig rig(5, R"(max-points="2")");
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    // An earlier write in this process may have left the stream failed.
    const std::ios_base::iostate state = std::cout.rdstate();
    std::cout.clear();
    // Two points make a single segment with index 0, so 1 is the first index past the end, next to
    // one below the range and one far above it.
    for (const int j : {-1, 1, 7}) {
        SCOPED_TRACE(j);
        testing::internal::CaptureStdout();
        editor.UpdateSegment(j);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "out of bounds dragging\n");
    }
    // The counterpart: a valid index prints nothing.
    testing::internal::CaptureStdout();
    editor.UpdateSegment(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Puts back the stream state found at the start, so that later tests in the process meet what
    // they would have met without this one.
    std::cout.clear(state);
}

TEST(BasicMultiPointEnvelopEditor, UpdatingTheSegmentsFromOneWrapsOntoTheFirst)
{
    // Three points: segments 0 and 1.
    MultiPointRig rig(9, R"(max-points="3")", {{9, "EnvelopLastActivePointIndex"}},
                      {{1, 0.0f}, {2, 0.2f}, {3, 0.5f}, {4, 0.8f}, {6, 0.2f}, {9, 1.0f}});
    rig.param(8).items = {"1", "2", "3"};
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    ASSERT_EQ(editor.SegmentCount(), 2u);
    // The positions after the build serve as reference. Both handles are then moved to (0, 0), so
    // a handle seen here again must have been placed by the call under test.
    const juce::Point<int> first = editor.Segment(0).getPosition();
    const juce::Point<int> second = editor.Segment(1).getPosition();
    // From 1 the update covers segment 1 and then index 2, the handle count, which wraps onto
    // segment 0. Starting at -1 also has to reach both handles.
    for (const int j : {1, -1}) {
        SCOPED_TRACE(j);
        editor.Segment(0).setTopLeftPosition(0, 0);
        editor.Segment(1).setTopLeftPosition(0, 0);
        editor.UpdateSegmentsFrom(j);
        EXPECT_EQ(editor.Segment(0).getPosition(), first) << "the handle count wraps onto segment 0";
        EXPECT_EQ(editor.Segment(1).getPosition(), second);
    }
}

// ---- Linking

TEST(BasicMultiPointEnvelopEditor, DraggingALinkedEndWritesOnlyTheOtherEndsLevel)
{
    // Two points (x, y at 0 .. 3), the tension at 4, "Edited X" and "Edited Y" at 5 and 6.
    MultiPointRig rig(7, R"(max-points="2" link-first-last="1")", {{6, "Env Edited X"}, {7, "Env Edited Y"}},
                      {{2, 0.5f}, {3, 1.0f}, {4, 0.5f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    // Point 0 is the selected one, which gives the checks on "Edited X" and "Edited Y" their
    // meaning: a level copied to the selected point must still leave those two unwritten.
    ASSERT_EQ(editor.GetSelectedPoint(), 0);
    // The first pass changes the level from 0.5 to about 0.826, the second repeats the same
    // position. Each has to write point 0's level exactly once, so the copy must not be skipped
    // for equal values.
    for (const int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        for (int p = 0; p < 7; ++p)
            rig.param(p).writes.clear();
        // The second drag leaves the level where it is: point 0 is still written.
        editor.OnPointDragged(editor.Point(1), 1, {400, 40}, widgettest::EventAt(editor, 400.0f, 40.0f));
        const float level = 1.0f - (40.0f - 8.0f) / 184.0f;
        EXPECT_EQ(rig.param(1).writes.size(), 1u);
        EXPECT_NEAR(rig.param(1).value, level, 1e-6f);
        EXPECT_TRUE(rig.param(0).writes.empty()) << "point 0's time";
        EXPECT_TRUE(rig.param(5).writes.empty()) << "Edited X";
        EXPECT_TRUE(rig.param(6).writes.empty()) << "Edited Y";
        EXPECT_NEAR(editor.Point(0).GetCentre().y, 40, 1) << "point 0 re-placed";
    }
}

TEST(BasicMultiPointEnvelopEditor, DoubleClickingALinkedEndWritesTheOtherEndEvenAtTheSameLevel)
{
    MultiPointRig rig(5, R"(max-points="2" link-first-last="1")", {}, {{3, 1.0f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    std::vector<int> moved;
    editor.GetSignalAs<void(int)>("PointMoved")->connect([&](int i) { moved.push_back(i); });
    rig.param(3).writes.clear();
    // Resets point 0 to level 0, which it already had. The linked last point must be written and
    // announced even so.
    editor.OnPointDoubleClick(editor.Point(0), 0, widgettest::EventAt(editor, 0.0f, 0.0f, 2));
    EXPECT_EQ(rig.param(3).writes, std::vector<float>{0.0f}) << "both levels were already 0";
    // The list may hold other announcements too, so only the presence of index 1 is required.
    EXPECT_NE(std::find(moved.begin(), moved.end(), 1), moved.end());
}

// ---- Random markers

RandomnessMarker* MultiPointMarker(BasicMultiPointEnvelopEditor& editor, int i)
{
    // Markers are found among the editor's children by their index, counted from 0. Returns null
    // when the point has no marker, so callers check the result before using it.
    for (juce::Component* child : editor.getChildren())
        if (auto* marker = dynamic_cast<RandomnessMarker*>(child); marker != nullptr && marker->index == i)
            return marker;
    return nullptr;
}

TEST(BasicMultiPointEnvelopEditor, ARebuildShowsTheHeldRandomAmounts)
{
    // Two free points (x, y at 0 .. 3), the tension at 4, point 2's random amounts at 5 and 6.
    MultiPointRig rig(7, R"(max-points="2" constrained-last-point="0" show-random="1")",
                      {{6, "RandX2"}, {7, "RandY2"}}, {{3, 0.5f}, {6, 0.3f}, {7, 0.6f}});
    ASSERT_EQ(rig.Build(), "");
    BasicMultiPointEnvelopEditor& editor = rig.view();
    ASSERT_EQ(editor.MarkerCount(), 2u);
    ASSERT_NE(MultiPointMarker(editor, 1), nullptr);
    EXPECT_FLOAT_EQ(MultiPointMarker(editor, 1)->randomX, 0.3f) << "loaded with the GUI";
    EXPECT_FLOAT_EQ(MultiPointMarker(editor, 1)->randomY, 0.6f);
    // Changed behind the editor's back: a rebuild keeps what the editor holds.
    rig.param(5).value = 0.9f;
    const auto show = editor.GetSlotAs<void(int)>("ShowRandom");
    (*show)(0);
    EXPECT_EQ(editor.MarkerCount(), 0u);
    (*show)(1);
    ASSERT_NE(MultiPointMarker(editor, 1), nullptr);
    EXPECT_FLOAT_EQ(MultiPointMarker(editor, 1)->randomX, 0.3f);
    rig.Set(5, 0.9f);
    EXPECT_FLOAT_EQ(MultiPointMarker(editor, 1)->randomX, 0.9f);
}

// ---- Attributes

TEST(BasicMultiPointEnvelopEditor, WidgetsScaleIsDecimalTextAndIndexAnIntWithinRange)
{
    struct Case
    {
        const char* settings;
        const char* error; // "" builds
        float widgetsScale;
        int index;
    };
    // For index, fractions are cut towards zero (2.9 gives 2, -2.9 gives -2) and arithmetic is
    // evaluated. The range is checked before the value becomes an int, so 4294967296*2 is reported
    // as 8589934592 and does not wrap. Rows about index keep the rig's widgets-scale of 0.25. In
    // rows with an error the last two fields are not read.
    const Case cases[] = {
        {R"(widgets-scale="0.5")", "", 0.5f, 1},
        {R"(widgets-scale=" 2.5e-1")", "", 0.25f, 1},
        {R"(widgets-scale="1+1")", "", 1.0f, 1}, // no arithmetic: the leading number
        {R"(widgets-scale="half")", "invalid stof argument", 0.0f, 0},
        {R"(widgets-scale="1e40")", "stof argument out of range", 0.0f, 0},
        {R"(widgets-scale="inf")", "stof argument out of range", 0.0f, 0},
        {R"(index="2")", "", 0.25f, 2},
        {R"(index="2.9")", "", 0.25f, 2},
        {R"(index="-2.9")", "", 0.25f, -2},
        {R"(index="1+2")", "", 0.25f, 3},
        {R"(index="2147483647")", "", 0.25f, 2147483647},
        {R"(index="-2147483648")", "", 0.25f, -2147483647 - 1},
        {R"(index="2147483648")", "attribute index too big: 2147483648 (max 2147483647)", 0.0f, 0},
        {R"(index="-3000000000")", "attribute index too small: -3000000000 (min -2147483648)", 0.0f, 0},
        {R"(index="4294967296*2")", "attribute index too big: 8589934592 (max 2147483647)", 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The rig's own widgets-scale comes first; a second one replaces it.
        std::string xml = MultiPointRig::Xml(5, std::string(R"(max-points="2" )") + c.settings);
        const std::string rigScale = R"(widgets-scale="0.25" )";
        // rfind with position 0 is a starts-with test. Just for the widgets-scale rows the rig's
        // own attribute is cut out, so the tag carries it once.
        if (std::string(c.settings).rfind("widgets-scale", 0) == 0)
            xml.replace(xml.find(rigScale), rigScale.size(), "");
        BoundTree tree(xml);
        const std::string error = tree.Build();
        // Compares the whole message; an empty expectation means that the build succeeds.
        EXPECT_EQ(error, c.error);
        if (*c.error != 0)
            continue;
        auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
        EXPECT_FLOAT_EQ(editor.widgetsScale, c.widgetsScale);
        EXPECT_EQ(editor.index, c.index);
    }
}

// The whole text of the CException the build throws, with its source.
std::string MultiPointBuildError(BoundTree& tree)
{
    try {
        // Calls the builder directly instead of Build(), because the tests using this need the
        // message with its source part. Exceptions of another type pass through and fail the test;
        // a build that succeeds returns an empty string.
        tree.builder.BuildChildComponents(tree.document->root, tree.root, 0);
    } catch (const CException& error) {
        return error.what();
    }
    return {};
}

TEST(BasicMultiPointEnvelopEditor, AMissingAttributeNamesTheEditorsSourceUnit)
{
    BoundTree unsized(MultiPointRig::Xml(5, ""));
    const std::string base = MultiPointBuildError(unsized);
    // The comparison covers only the start of the message, up to the colon after the source unit,
    // so it does not depend on what follows.
    EXPECT_EQ(base.rfind(
                  "Attribute (max-points) required not defined(duvezezorizido/src/widgets/IMultiPointEnvelopeEditor:",
                  0),
              0u)
        << base;
    BoundTree snapping(MultiPointRig::Xml(6, R"(max-points="2")"));
    // Finding a parameter with this name is what makes grid-size required. The same tag with an
    // unnamed sixth parameter would not ask for it.
    snapping.parameters.params[6].name = "Snap To Grid";
    const std::string basic = MultiPointBuildError(snapping);
    EXPECT_EQ(basic.rfind(
                  "Attribute (grid-size) required not defined(duvezezorizido/src/widgets/BasicMultiPointEnvelopEditor:",
                  0),
              0u)
        << basic;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
