/*
 * Checks the drive table, the painted pixels and the parameter binding of the distortion curve,
 * using widgets built from XML or created directly on fake parameters.
 */
#include "duvezezorizido/src/widgets/meters/DistortionScreen.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;

TEST(DistortionScreen, DriveInterpolatesTheTableAndSaturates)
{
    // 0.95 lies halfway between the last two entries: (5.45 + 6.0) / 2 = 5.725.
    const std::pair<float, float> rows[] = {{0.55f, 2.8f}, {0.0f, 1.0f}, {0.5f, 2.6f}, {0.95f, 5.725f},
                                            {1.0f, 6.0f},  {1.5f, 6.0f}, {-0.2f, 1.0f}};
    for (const auto& [value, drive] : rows) {
        SCOPED_TRACE(value);
        EXPECT_NEAR(DistortionScreen::DriveOf(value), drive, 1.0e-5f);
    }
}

std::string ScreenXml(const std::string& size)
{
    return R"(<distortion-screen title="Screen" x="0" y="0" )" + size
           + R"( param="1" bg-color="FFFF0000" fg-color="FF0000FF"/>)";
}

TEST(DistortionScreen, PaintsFourTilesAroundACrossAndTheCurve)
{
    BoundTree tree(ScreenXml(R"(w="100" h="100")"));
    // Set before Build, so that the constructor already reads 0.5.
    tree.parameters.params[1].value = 0.5f;
    ASSERT_EQ(tree.Build(), "");
    auto& screen = tree.As<DistortionScreen>("Screen");
    EXPECT_FLOAT_EQ(screen.GetValue(), 0.5f);
    const juce::Image image = widgettest::PaintedImage(screen);
    // Tiles away from the curve, the cross gap above the centre, the curve
    // low on the left and high on the right.
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(90, 90).getARGB(), 0xFFFF0000u);
    // The gap between the tiles runs from 48.5 to 51.5, so pixel 50 lies wholly inside it and
    // stays transparent.
    EXPECT_EQ(image.getPixelAt(50, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(10, 50).getAlpha(), 0);
    // The curve passes y = 99.1 at x = 5 and 3.9 at x = 95; its 3 pixel stroke covers both probes.
    EXPECT_EQ(image.getPixelAt(5, 99).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(95, 3).getARGB(), 0xFF0000FFu);
}

TEST(DistortionScreen, FollowsItsParameter)
{
    BoundTree tree(ScreenXml(R"(w="100" h="100")"));
    ASSERT_EQ(tree.Build(), "");
    auto& screen = tree.As<DistortionScreen>("Screen");
    tree.parameters.params[1].value = 0.8f;
    // Writing the fake's value directly is followed by a call to the update by hand, the step that
    // makes the screen read it again.
    screen.UpdateViewFromModel(1);
    EXPECT_FLOAT_EQ(screen.GetValue(), 0.8f);
}

TEST(DistortionScreen, ANarrowScreenShowsOnlyTheBackground)
{
    widgettest::FakeParameters parameters;
    // Both widths lie below the 2 columns a line needs. Painting is run as well, since it has to
    // cope with the empty path.
    for (int width : {0, 1}) {
        SCOPED_TRACE(width);
        DistortionScreen screen("Screen", &parameters, 1);
        screen.setSize(width, 50);
        EXPECT_TRUE(screen.BuildCurve().isEmpty());
        widgettest::PaintedImage(screen);
    }
}

TEST(DistortionScreen, BothTagSpellingsBuildIt)
{
    for (const char* tag : {"distortion-screen", "distortionscreen"}) {
        SCOPED_TRACE(tag);
        BoundTree tree(std::string("<") + tag + R"( title="Screen" x="0" y="0" w="50" h="50" param="1"/>)");
        ASSERT_EQ(tree.Build(), "");
        EXPECT_NE(dynamic_cast<DistortionScreen*>(&tree.Widget("Screen")), nullptr);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
