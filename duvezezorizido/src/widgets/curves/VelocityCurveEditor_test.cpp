/*
 * Runs the editor inside a widget tree built from XML, with fake parameters that keep their values
 * and record writes. A test sets parameter values, calls Build to load the curve, then sends mouse
 * or parameter events straight to the editor and checks point centres, written values or painted
 * pixels. SetCurve must come before Build, because loading reads the values. The height of 127
 * pixels makes one pixel one velocity step, which keeps the expected Y values exact.
 */
#include "duvezezorizido/src/widgets/curves/VelocityCurveEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An editor of 1000 x 127 built from XML: feedback on parameters 1..128,
// the count on 129 (items 0..countItems-1), then X and Y of m points from
// 130 on.
struct VelocityTree : widgettest::BoundTree
{
    // Ids count from 1, so the id at list position k is k + 1: position 128, the point count, is
    // parameter 129.
    static std::string Params(int total)
    {
        std::string text;
        for (int i = 1; i <= total; ++i)
            text += R"(<multiple_params param=")" + std::to_string(i) + R"("/>)";
        return text;
    }
    // A negative total asks for the complete list, 137 ids for four points; any other total is
    // used as it is, which lets a test declare a malformed list.
    explicit VelocityTree(int m = 4, int countItems = 5, int total = -1)
        : widgettest::BoundTree(R"(<velocitycurveeditor title="Vel" x="0" y="0" w="1000" h="127">)"
                                + Params(total >= 0 ? total : 129 + 2 * m) + "</velocitycurveeditor>")
    {
        root.setBounds(0, 0, 1000, 300);
        for (int i = 0; i < countItems; ++i)
            parameters.params[129].items.push_back(std::to_string(i));
    }
    VelocityCurveEditor& Editor() { return As<VelocityCurveEditor>("Vel"); }
    widgettest::FakeParameter& X(int point) { return parameters.params[130 + 2 * point]; }
    widgettest::FakeParameter& Y(int point) { return parameters.params[131 + 2 * point]; }
    // countItems must equal the number given to the constructor, since the value is the item's
    // share of the list: item 3 of 5 is stored as 0.6.
    void SetCurve(int countItem, int countItems, const std::vector<juce::Point<float>>& curve)
    {
        parameters.params[129].value = static_cast<float>(countItem) / static_cast<float>(countItems);
        for (size_t i = 0; i < curve.size(); ++i) {
            X(static_cast<int>(i)).value = curve[i].x;
            Y(static_cast<int>(i)).value = curve[i].y;
        }
    }
    std::vector<juce::Point<int>> Centres()
    {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < Editor().GetPointCount(); ++i)
            centres.push_back(Editor().GetPoint(i).GetCentre());
        return centres;
    }
    // Drops the recorded writes but keeps the values, so later counts cover only the next action.
    void ClearWrites()
    {
        for (auto& [id, parameter] : parameters.params)
            parameter.writes.clear();
    }
};

// A single click whose press and current position coincide, with the target as the original
// component too.
juce::MouseEvent VelocityEvent(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &target, &target, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                            false);
}

TEST(VelocityCurveEditor, ThePointsLoadFromTheParametersWithTheEndsAtTheEdges)
{
    VelocityTree tree;
    tree.SetCurve(3, 5, {{0.3f, 0.0f}, {0.5f, 0.5f}, {0.7f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.Editor().GetMaxPointCount(), 4);
    // X values 0.3 and 0.7 give way to the edges because those points are the ends. The middle Y
    // of 63.5 is cut to 63.
    EXPECT_EQ(tree.Centres(), (std::vector<juce::Point<int>>{{0, 127}, {500, 63}, {1000, 0}}));
    // A count item of 0 or 1 leaves the curve; one above the pairs takes all four.
    for (const int item : {1, 0}) {
        tree.parameters.params[129].value = static_cast<float>(item) / 5.0f;
        // Only the count is sent again, and an item below 2 returns before any point is touched.
        tree.Editor().UpdateViewFromModel(129);
        EXPECT_EQ(tree.Editor().GetPointCount(), 3) << item;
    }
}

TEST(VelocityCurveEditor, ACountAboveTheDeclaredPairsTakesThemAll)
{
    VelocityTree tree(4, 8);
    // Item 7 asks for seven points, but four pairs are declared.
    tree.SetCurve(7, 8, {{0.0f, 0.0f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    EXPECT_EQ(tree.Editor().GetPointCount(), 4);
    EXPECT_EQ(tree.Centres().back(), juce::Point<int>(1000, 0));
}

TEST(VelocityCurveEditor, WritingQuantizesToTheMidiVelocityStep)
{
    VelocityTree tree;
    tree.SetCurve(3, 5, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    VelocityCurveEditor& editor = tree.Editor();
    // 50.3 % of the width and 1 - 63/127 of the height: both 64/127.
    editor.OnPointDragged(editor.GetPoint(1), 1, {503, 63},
                          VelocityEvent(editor, {503.0f, 63.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FLOAT_EQ(tree.X(1).value, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(tree.Y(1).value, 64.0f / 127.0f);
    // Dragging the middle point writes the whole curve, the ends included.
    EXPECT_FLOAT_EQ(tree.X(2).value, 1.0f);
    // The count is written as a share of the four pairs, not of the five items it was loaded from.
    EXPECT_FLOAT_EQ(tree.parameters.params[129].value, 3.0f / 4.0f);
    // The fourth pair has no point, so it must not be written.
    EXPECT_TRUE(tree.X(3).writes.empty());
}

TEST(VelocityCurveEditor, ALeftClickAddsUpToTheMaximumAndRewritesThePointsEvenThere)
{
    VelocityTree tree(4);
    tree.SetCurve(3, 5, {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    VelocityCurveEditor& editor = tree.Editor();
    // The new point at 750 sorts in before the right end, which moves from pair 2 to pair 3.
    editor.mouseDown(VelocityEvent(editor, {750.0f, 32.0f}, juce::ModifierKeys::leftButtonModifier));
    editor.mouseUp(VelocityEvent(editor, {750.0f, 32.0f}, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ(editor.GetPointCount(), 4);
    EXPECT_FLOAT_EQ(tree.parameters.params[129].value, 1.0f);
    EXPECT_FLOAT_EQ(tree.X(2).value, std::round(0.75f * 127.0f) / 127.0f);
    EXPECT_FLOAT_EQ(tree.X(3).value, 1.0f);
    // Cleared so that the counts below show only the second click, which finds the curve full.
    tree.ClearWrites();
    editor.mouseDown(VelocityEvent(editor, {250.0f, 90.0f}, juce::ModifierKeys::leftButtonModifier));
    editor.mouseUp(VelocityEvent(editor, {250.0f, 90.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(editor.GetPointCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tree.X(i).writes.size(), 1u) << i;
}

TEST(VelocityCurveEditor, ARightClickRemovesInnerPointsOnlyAndWritesInAnyCase)
{
    VelocityTree tree(4);
    tree.SetCurve(4, 5, {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    VelocityCurveEditor& editor = tree.Editor();
    const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
    // The ends cannot be removed, yet the click still writes each time.
    for (const int end : {0, 3}) {
        tree.ClearWrites();
        editor.OnPointMouseDown(editor.GetPoint(end), end, editor.GetPoint(end).GetCentre(),
                                VelocityEvent(editor, {0.0f, 0.0f}, right));
        EXPECT_EQ(editor.GetPointCount(), 4);
        EXPECT_EQ(tree.X(0).writes.size(), 1u);
    }
    editor.OnPointMouseDown(editor.GetPoint(1), 1, editor.GetPoint(1).GetCentre(),
                            VelocityEvent(editor, {0.0f, 0.0f}, right));
    EXPECT_EQ(editor.GetPointCount(), 3);
    // The former third point (x 500) is now the second: 63.5 rounds up.
    EXPECT_FLOAT_EQ(tree.X(1).value, 64.0f / 127.0f);
    // Three of four pairs remain in use.
    EXPECT_FLOAT_EQ(tree.parameters.params[129].value, 3.0f / 4.0f);
}

TEST(VelocityCurveEditor, APlayedVelocityShowsAMarkerThatFadesInTwentyTicks)
{
    VelocityTree tree;
    tree.SetCurve(2, 5, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ASSERT_EQ(tree.Build(), "");
    VelocityCurveEditor& editor = tree.Editor();
    // Slot k is fed by parameter k + 1. A value of 0 must start neither the counter nor the timer.
    tree.parameters.params[1].value = 0.0f; // slot 0: nothing
    editor.UpdateViewFromModel(1);
    EXPECT_EQ(editor.GetFadeCounter(0), 0);
    EXPECT_FALSE(editor.IsFading());
    tree.parameters.params[8].value = 1.0f; // slot 7: the right end
    editor.UpdateViewFromModel(8);
    EXPECT_EQ(editor.GetFadeCounter(7), 20);
    EXPECT_TRUE(editor.IsFading());
    // x = (1000 - 50) x 1 + 25 = 975, under the rising curve down to the bottom.
    const juce::Image image = widgettest::PaintedImage(editor);
    // The curve passes x = 975 about 3 pixels below the top, so the marker covers row 126 at full
    // alpha. It is one pixel wide, hence the other colour at 974.
    EXPECT_EQ(image.getPixelAt(975, 126).getARGB(), 0xFFD3D3D3u);
    EXPECT_NE(image.getPixelAt(974, 126).getARGB(), 0xFFD3D3D3u);
    // The callback is called directly, so the fade does not depend on real time. One tick remains
    // after 19, and the timer must still run for it.
    for (int tick = 1; tick <= 19; ++tick)
        editor.timerCallback();
    EXPECT_EQ(editor.GetFadeCounter(7), 1);
    EXPECT_TRUE(editor.IsFading());
    const juce::Image faded = widgettest::PaintedImage(editor);
    EXPECT_LT(faded.getPixelAt(975, 126).getAlpha(), 255);
    // The twentieth tick empties the last counter and stops the timer.
    editor.timerCallback();
    EXPECT_EQ(editor.GetFadeCounter(7), 0);
    EXPECT_FALSE(editor.IsFading());
}

TEST(VelocityCurveEditor, TheParameterListIsChecked)
{
    // 128 ids lack the count and 132 leave an X without its Y. 129 is valid although it declares
    // no points at all.
    const struct
    {
        int total;
        const char* error;
    } rows[] = {
        {128, "Velocity curve editor - Wrong number of curve parameters"},
        {0, "Velocity curve editor - Wrong number of curve parameters"},
        {132, "Velocity curve editor - Wrong number of curve parameters"},
        {129, ""},
        {133, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        // The explicit total replaces the list length that m would give, so m = 0 has no effect
        // here.
        VelocityTree tree(0, 5, row.total);
        EXPECT_EQ(tree.Build(), row.error);
        if (*row.error != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/widgets/VelocityCurveEditor");
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
