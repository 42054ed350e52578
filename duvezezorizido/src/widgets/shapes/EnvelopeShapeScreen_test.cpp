/*
 * Exercises the shared envelope widget through its grain and trance-gate variants, each built from
 * markup by ShapeTree with parameters 1, 2 and 3 for type, amount and drag control. The drag tests
 * send mouse events through the window and inspect the recorded parameter writes. The others
 * change parameters or size directly, then check the dirty flag, the rebuilt geometry and the
 * painted pixels.
 */
#include "duvezezorizido/src/widgets/shapes/EnvelopeShapeScreen.h"

#include "duvezezorizido/src/widgets/shapes/GrainShapeScreen.h"
#include "duvezezorizido/src/widgets/shapes/ShapeScreensTestSupport_test.h"
#include "duvezezorizido/src/widgets/shapes/TranceGateShapeScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using shapetest::ShapeTree;

// A press at (x, y) of the root, moved in steps to (x + dx, y + dy) and
// released, through the window.
void DragShape(ShapeTree& tree, int x, int y, int dx, int dy)
{
    // Events go through the window's peer, so the tree must be shown first. The assertion leaves
    // only this helper, not the calling test.
    juce::ComponentPeer* peer = tree.root.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::int64 time = juce::Time::currentTimeMillis();
    const auto send = [&](int px, int py, bool held) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               {static_cast<float>(px), static_cast<float>(py)},
                               held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    };
    // Moves the pointer there with no button held, so that the press begins over the widget.
    send(x, y, false);
    send(x, y, true);
    // Integer steps may be uneven, but the last lands exactly on the target: 30 pixels go 7, 15,
    // 22, 30. The widget sums the differences, so the total is still 30.
    for (int step = 1; step <= 4; ++step)
        send(x + dx * step / 4, y + dy * step / 4, true);
    send(x + dx, y + dy, false);
    send(399, 299, false);
}

TEST(EnvelopeShapeScreen, AVerticalDragEditsTheControlBySixHundredPixelsARange)
{
    struct Row
    {
        const char* tag;
        float start;
        int dx;
        int dy;
        float end;
    };
    // The end value is start - dy / 600, clamped to 0..1: 0.3 with dy -60 gives 0.4, while 0.95
    // would reach 1.05 and stops at 1.
    const Row rows[] = {
        {"grainshapescreen", 0.3f, 0, -60, 0.4f},
        {"trancegateshapescreen", 0.3f, 0, -60, 0.4f},
        {"grainshapescreen", 0.5f, 0, 30, 0.45f},
        {"grainshapescreen", 0.5f, 40, 0, 0.5f}, // no horizontal editing
        {"grainshapescreen", 0.95f, 0, -60, 1.0f},
        {"trancegateshapescreen", 0.02f, 0, 30, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " " + std::to_string(row.dx) + "," + std::to_string(row.dy));
        ShapeTree tree(row.tag, "");
        tree.Param(3).value = row.start;
        // Differs from the control's start value, so a drag that began from the displayed amount
        // would miss the expected end.
        tree.Param(2).value = 0.7f;
        ASSERT_EQ(tree.Build(), "");
        tree.Show();
        DragShape(tree, 50, 60, row.dx, row.dy);
        EXPECT_NEAR(tree.Param(3).value, row.end, 1e-5f);
        // The release puts the pointer back where the press was.
        EXPECT_EQ(juce::Desktop::getMousePosition(), tree.root.localPointToGlobal(juce::Point<int>(50, 60)));
        // Holds for the horizontal row too: each drag event writes the value even when it has not
        // changed.
        EXPECT_FALSE(tree.Param(3).writes.empty());
        // The displayed amount and the type are left to the model.
        EXPECT_TRUE(tree.Param(2).writes.empty());
        EXPECT_TRUE(tree.Param(1).writes.empty());
    }
}

TEST(EnvelopeShapeScreen, WithoutTheControlADragChangesNothing)
{
    // The parameter list leaves out "env-param-cont", so mouseDrag finds no id to write to.
    ShapeTree tree("grainshapescreen", "",
                   R"(<multiple_params title="env-type" param="1"/><multiple_params title="env-param" param="2"/>)");
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    DragShape(tree, 50, 60, 0, -60);
    for (const int id : {1, 2, 3})
        EXPECT_TRUE(tree.Param(id).writes.empty()) << id;
}

TEST(EnvelopeShapeScreen, ChangesOnlyMarkTheCurveThatTheNextDrawingRebuilds)
{
    ShapeTree tree("grainshapescreen", "");
    ASSERT_EQ(tree.Build(), "");
    GrainShapeScreen& screen = tree.As<GrainShapeScreen>("Shape");
    // Building the tree has already marked the curve, so it is rebuilt once to start from a
    // cleared flag.
    EXPECT_TRUE(screen.dirty);
    screen.RebuildCurve();
    EXPECT_FALSE(screen.dirty);
    // One point per column, y up from the baseline; the fill closes at (0, margin).
    tree.Select(screen, 1, 0.0f); // trapezoid without ramps: 1 inside the margins
    EXPECT_TRUE(screen.dirty);
    screen.RebuildCurve();
    // The widget is 106 pixels wide and both edges count, hence 107 points.
    ASSERT_EQ(screen.curvePoints.size(), 107u);
    // Column 2 is in the 3-pixel side margin and stays on the baseline at 10. Column 3 is the
    // first usable one and has value 1: 1 * 80 + 10 = 90.
    EXPECT_EQ(screen.curvePoints[2], juce::Point<float>(2.0f, 10.0f));
    EXPECT_EQ(screen.curvePoints[3], juce::Point<float>(3.0f, 90.0f));
    EXPECT_EQ(screen.curvePoints[103], juce::Point<float>(103.0f, 90.0f));
    EXPECT_EQ(screen.curvePoints[104], juce::Point<float>(104.0f, 10.0f));
    // Two floats for each of the 107 points plus the closing pair make 216, so the closing point
    // sits at 214 and 215.
    ASSERT_EQ(screen.fillPolygon.size(), 2u * 107u + 2u);
    EXPECT_EQ(screen.fillPolygon[214], 0.0f);
    EXPECT_EQ(screen.fillPolygon[215], 10.0f);
    EXPECT_FALSE(screen.curveStrip.empty());
    // The same values again: nothing to rebuild.
    tree.Select(screen, 1, 0.0f);
    // Both new values equal the stored ones, so neither branch of UpdateViewFromModel sets the
    // flag.
    EXPECT_FALSE(screen.dirty);
    // A resize marks it.
    screen.setSize(80, 50);
    EXPECT_TRUE(screen.dirty);
    // 80 - 2 * 3 = 74. The vertical margin follows the height, from 10 at 100 pixels to 5 at 50.
    EXPECT_FLOAT_EQ(screen.usableWidth, 74.0f);
    EXPECT_FLOAT_EQ(screen.margin, 5.0f);
}

TEST(EnvelopeShapeScreen, WithoutOpenGLTheCurveAndItsFillArePaintedInTheBackgroundColour)
{
    struct Row
    {
        const char* tag;
        int item;
        float amount;
        int topAlpha;
    };
    // Flat at the top of the usable range (y = 10 from the top of 100).
    const Row rows[] = {{"grainshapescreen", 1, 0.0f, 76}, {"trancegateshapescreen", 3, 1.0f, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        ShapeTree tree(row.tag, "");
        ASSERT_EQ(tree.Build(), "");
        auto& screen = dynamic_cast<EnvelopeShapeScreen&>(tree.Widget("Shape"));
        tree.Select(screen, row.item, row.amount);
        EXPECT_EQ(screen.GetFillAlpha(), row.topAlpha);
        // Painting needs no explicit rebuild: PaintDrawables does it when the curve is marked.
        const juce::Image image = widgettest::PaintedImage(screen);
        // Column 53 is the middle of the usable width, and row 10 is the curve's centre line,
        // fully opaque.
        EXPECT_EQ(image.getPixelAt(53, 10).getARGB(), 0xFFFF0000u);
        const juce::Colour middle = image.getPixelAt(53, 50);
        // Row 50 is halfway between the top at 10 and the baseline at 90, so the alpha is about
        // half: 38 of 76, or 25 of 50.
        EXPECT_NEAR(middle.getAlpha(), row.topAlpha / 2.0, 3.0);
        EXPECT_EQ(middle.getRed(), 255);
        // Row 95 is below the baseline and row 3 is above the thick line, so both stay
        // transparent.
        EXPECT_EQ(image.getPixelAt(53, 95).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(53, 3).getAlpha(), 0);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
