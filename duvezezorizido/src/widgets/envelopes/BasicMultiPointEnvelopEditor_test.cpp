#include "duvezezorizido/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(BasicMultiPointEnvelopEditor, TheTagBindsItsParametersAndMakesRoomForTheCurvesPoints)
{
    widgettest::BoundTree tree(R"(<multisegment title="Env"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
    EXPECT_TRUE(editor.GetEntries().empty());

    // Two points (x0, y0, x1, y1), then the final parameter.
    editor.SetParamCount(5);
    ASSERT_EQ(editor.GetEntries().size(), 5u);
    EXPECT_EQ(editor.GetParamIdFromIdx(4), -1);
    for (size_t i = 0; i < 5; ++i)
        editor.SetParamIdForIndex(i, static_cast<int32_t>(10 + i));
    editor.RecreateParameterControllers();
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(editor.GetParamIdFromIdx(i), static_cast<int32_t>(10 + i));
        EXPECT_NE(editor.GetEntries()[i].controller, nullptr);
    }

    // Fewer drops the last; an unbound entry gets no controller.
    editor.SetParamCount(3);
    EXPECT_EQ(editor.GetEntries().size(), 3u);
    editor.SetParamIdForIndex(2, -1);
    editor.RecreateParameterControllers();
    EXPECT_EQ(editor.GetEntries()[2].controller, nullptr);
    EXPECT_TRUE(editor.HasController());
}

// Three points and the final parameter (items "1" to "3": 0 to 2 segments in use).
void BasicMultiPointEnvelopEditorBindThreePoints(widgettest::BoundTree& tree, BasicMultiPointEnvelopEditor& editor,
                                                 int segments, const std::vector<float>& xy)
{
    editor.SetParamCount(7);
    for (size_t i = 0; i < 7; ++i)
        editor.SetParamIdForIndex(i, static_cast<int32_t>(20 + i));
    for (size_t i = 0; i < xy.size(); ++i)
        tree.parameters.params[static_cast<int32_t>(20 + i)].value = xy[i];
    widgettest::FakeParameter& count = tree.parameters.params[26];
    count.items = {"1", "2", "3"};
    count.value = static_cast<float>(segments) / 2.0f;
    editor.RecreateParameterControllers();
}

TEST(BasicMultiPointEnvelopEditor, TheCurveRunsThroughThePointsOfTheSegmentsInUse)
{
    using Points = std::vector<juce::Point<float>>;
    const Points diagonal{{0.0f, 0.0f}, {1.0f, 1.0f}};
    struct Case
    {
        int segments;
        std::vector<float> xy; // x0, y0, x1, y1, x2, y2
        Points expected;
    };
    const Case cases[] = {
        {0, {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 0.4f}, diagonal},
        {1, {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 0.4f}, {{0.0f, 0.2f}, {0.5f, 0.9f}}},
        {2, {0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 0.4f}, {{0.0f, 0.2f}, {0.5f, 0.9f}, {1.0f, 0.4f}}},
        {2, {-0.5f, 1.5f, 0.5f, 0.9f, 1.0f, 0.4f}, {{0.0f, 1.0f}, {0.5f, 0.9f}, {1.0f, 0.4f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        widgettest::BoundTree tree(R"(<multisegment title="Env"/>)");
        ASSERT_EQ(tree.Build(), "");
        auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
        EXPECT_EQ(editor.GetCurvePoints(), diagonal) << "unbound, the response is unshaped";
        BasicMultiPointEnvelopEditorBindThreePoints(tree, editor, c.segments, c.xy);
        EXPECT_EQ(editor.GetCurvePoints(), c.expected);
    }
}

TEST(BasicMultiPointEnvelopEditor, ItStrokesTheCurveInItsForegroundColourOverItsBackground)
{
    widgettest::BoundTree tree(R"(<multisegment title="Env" bg-color="FF000000" fg-color="FF00FF00"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<BasicMultiPointEnvelopEditor>("Env");
    editor.setBounds(0, 0, 100, 40);
    juce::Image image;
    // Anti-aliased edges aside: the line's pixels are mostly green, the rest black.
    auto line = [&](int x, int y) { return image.getPixelAt(x, y).getGreen() > 160; };
    auto background = [&](int x, int y) { return image.getPixelAt(x, y) == juce::Colour(0xFF000000u); };
    // Unshaped: the diagonal from the bottom left to the top right.
    image = widgettest::PaintedImage(editor);
    EXPECT_TRUE(line(50, 20));
    EXPECT_TRUE(background(80, 32));
    EXPECT_TRUE(background(20, 8));
    // One segment held at the top: a line along the top edge, the rest background.
    BasicMultiPointEnvelopEditorBindThreePoints(tree, editor, 1, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f});
    image = widgettest::PaintedImage(editor);
    EXPECT_TRUE(line(50, 1));
    EXPECT_TRUE(background(50, 20));
    EXPECT_TRUE(background(50, 38));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
