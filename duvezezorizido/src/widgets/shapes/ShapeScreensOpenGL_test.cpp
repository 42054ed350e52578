// The shape screens in a root view drawn through OpenGL on the test desktop
// (forced on for a software rasteriser).
#include "duvezezorizido/src/widgets/shapes/GrainShapeScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"
#include "duvezezorizido/src/widgets/shapes/ShapeScreensTestSupport_test.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(ShapeScreensOpenGL, TheCurveIsDrawnInTheBackgroundColourOverItsFill)
{
    shapetest::ShapeTree tree("grainshapescreen", "");
    ASSERT_EQ(tree.Build(), "");
    auto& screen = tree.As<GrainShapeScreen>("Shape");
    viewcomptest::OpenGLWindow<viewcomptest::PixelProbeRoot> window;
    window.view.addAndMakeVisible(screen);
    screen.setBounds(0, 0, 60, 60);
    screen.AttachToParentRenderContext();
    // Trapezoid without ramps: flat at 6 + 48 = 54 from the bottom.
    tree.Select(screen, 1, 0.0f);
    ASSERT_FLOAT_EQ(screen.margin, 6.0f);
    window.view.probe = {30, 54};
    ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
    EXPECT_EQ(window.view.pixel.load(), 0xFFFF0000u);
    // The software painting stays out of the way.
    EXPECT_FALSE(screen.DrawnInSoftware());
    // Under the curve a faint red, below the baseline and above the curve nothing.
    window.view.probe = {30, 30};
    ASSERT_TRUE(window.Frames(2));
    const uint32_t fill = window.view.pixel.load();
    EXPECT_GT((fill >> 16) & 0xFFu, 0u);
    EXPECT_LT((fill >> 16) & 0xFFu, 76u);
    EXPECT_EQ(fill & 0xFFFFu, 0u);
    for (const juce::Point<int> outside : {juce::Point<int>{30, 3}, juce::Point<int>{30, 58}}) {
        window.view.probe = outside;
        ASSERT_TRUE(window.Frames(2));
        EXPECT_EQ(window.view.pixel.load(), 0xFF000000u) << outside.toString();
    }
    window.view.removeChildComponent(&screen);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
