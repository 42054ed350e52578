/*
 * Drives the resize handle through widget trees built from XML, with a simulated press, drag and
 * release. The cases check the parent's final bounds for each mode and limit, the behaviour at
 * scale 2 and the cursor chosen for a mode. Each row builds its own tree, so no drag affects the
 * next.
 */
#include "duvezezorizido/src/widgets/panels/ResizableCornerComponent.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The first two rows expect the same result because an unknown mode acts like none. In the last
// row the drag asks for 100 x 150, and the limits turn that into 150 x 120.
TEST(ResizableCornerComponent, ModesAndLimitsShapeTheDrag)
{
    struct Row
    {
        const char* attributes;
        float dx, dy;
        juce::Rectangle<int> expected;
    };
    // The panel starts at (10, 20, 200, 100).
    const Row rows[] = {
        {"", 30.0f, -20.0f, {10, 20, 230, 80}},
        {R"(mode="anything")", 30.0f, -20.0f, {10, 20, 230, 80}},
        {R"(mode="vertical")", 30.0f, -20.0f, {10, 20, 200, 80}},
        {R"(mode="horizontal")", 30.0f, -20.0f, {10, 20, 230, 100}},
        // The new ratio 160 / 70 is above 2: the height follows the width.
        {R"(mode="uniform")", -40.0f, -30.0f, {10, 20, 160, 80}},
        {R"(resize-min-width="150" resize-min-height="2*45" resize-max-height="120")", -100.0f, 50.0f,
         {10, 20, 150, 120}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        widgettest::Tree tree(std::string(R"(<smartcomponent title="P" x="10" y="20" w="200" h="100">)")
                              + R"(<resizablecornercomponent title="C" x="190" y="80" w="10" h="20" )" + row.attributes
                              + "/></smartcomponent>");
        // An empty string means the build succeeded; the assertion stops the test before it looks
        // up widgets that may not exist.
        ASSERT_EQ(tree.Build(), "");
        auto& corner = tree.As<ResizableCornerComponent>("C");
        // The press must come first, since it stores the bounds and limits that the drag works
        // from.
        corner.mouseDown(widgettest::DragFromCorner(corner, 0.0f, 0.0f));
        corner.mouseDrag(widgettest::DragFromCorner(corner, row.dx, row.dy));
        corner.mouseUp(widgettest::DragFromCorner(corner, row.dx, row.dy));
        EXPECT_EQ(tree.Widget("P").getBounds(), row.expected);
        // The corner follows the parent's bottom-right corner.
        EXPECT_EQ(corner.getBounds().getBottomRight(),
                  juce::Point<int>(row.expected.getWidth(), row.expected.getHeight()));
    }
}

// At scale 2 the default maximum height times the scale leaves int's range:
// the drag is still limited by the screen alone.
TEST(ResizableCornerComponent, DefaultLimitsHoldAtScaleTwo)
{
    widgettest::Tree tree(R"(<smartcomponent title="P" x="10" y="20" w="200" h="100">)"
                          R"(<resizablecornercomponent title="C" x="190" y="80" w="10" h="20"/></smartcomponent>)");
    ASSERT_EQ(tree.Build(), "");
    RenderContext context;
    // Scale affects the limits but not the mouse distance: a drag by (30, 40) still takes 200 x
    // 100 to 230 x 140.
    context.scale = 2.0f;
    tree.Widget("P").SetRenderContext(&context);
    auto& corner = tree.As<ResizableCornerComponent>("C");
    corner.mouseDown(widgettest::DragFromCorner(corner, 0.0f, 0.0f));
    corner.mouseDrag(widgettest::DragFromCorner(corner, 30.0f, 40.0f));
    corner.mouseUp(widgettest::DragFromCorner(corner, 30.0f, 40.0f));
    EXPECT_EQ(tree.Widget("P").getBounds(), juce::Rectangle<int>(10, 20, 230, 140));
    // The context is declared after the tree and so destroyed before it; detaching it keeps the
    // panel from holding a dangling pointer.
    tree.Widget("P").SetRenderContext(nullptr);
}

TEST(ResizableCornerComponent, ModeGivesTheCursor)
{
    struct Row
    {
        const char* mode;
        juce::MouseCursor::StandardCursorType cursor;
    };
    const Row rows[] = {
        {"horizontal", juce::MouseCursor::RightEdgeResizeCursor},
        {"vertical", juce::MouseCursor::BottomEdgeResizeCursor},
        {"uniform", juce::MouseCursor::NormalCursor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // The handle is declared without a panel around it, which is enough because Create sets
        // the cursor. "uniform" sets none there and keeps the normal one.
        widgettest::Tree tree(std::string(R"(<resizablecornercomponent title="C" mode=")") + row.mode + R"("/>)");
        ASSERT_EQ(tree.Build(), "");
        EXPECT_EQ(tree.Widget("C").getMouseCursor(), juce::MouseCursor(row.cursor));
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
