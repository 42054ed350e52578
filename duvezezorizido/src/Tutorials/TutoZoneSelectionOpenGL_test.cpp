// The zone overlay in a root view drawn through OpenGL on the test desktop
// (forced on for a software rasteriser).
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/DeclarativeUI/ViewCompOpenGLTestSupport_test.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(TutoZoneSelectionOpenGL, TheRenderPassFramesTheZonesAndTheSoftwarePaintLeavesThemToIt)
{
    viewcomptest::OpenGLWindow<viewcomptest::PixelProbeRoot> window;
    TutoZoneSelection overlay("Zones");
    window.view.addAndMakeVisible(overlay);
    overlay.setBounds(0, 0, 60, 60);
    overlay.AttachToParentRenderContext();
    TutoZone zone;
    zone.area = zone.scaled = {20, 10, 20, 30};
    overlay.mZones = {zone};
    // GL pixels count from the bottom: the zone spans rows 20 to 49.
    struct Probe
    {
        juce::Point<int> at;
        uint32_t pixel;
    };
    const Probe probes[] = {
        {{20, 35}, 0xFFFF0000u}, // left frame
        {{40, 35}, 0xFFFF0000u}, // right frame
        {{30, 50}, 0xFFFF0000u}, // top frame
        {{30, 35}, 0xFF000000u}, // inside: nothing drawn
    };
    for (const Probe& probe : probes) {
        window.view.probe = probe.at;
        ASSERT_TRUE(window.Frames(2)) << "no OpenGL frame under this display";
        EXPECT_EQ(window.view.pixel.load(), probe.pixel) << probe.at.toString();
    }
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g(image);
        overlay.PaintDrawables(g);
    }
    EXPECT_EQ(image.getPixelAt(20, 25).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    window.view.removeChildComponent(&overlay);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
