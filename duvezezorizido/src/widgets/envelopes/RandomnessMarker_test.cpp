/*
 * Paints markers into images to see which ranges leave visible pixels, and checks that the marker
 * takes no mouse clicks.
 */
#include "duvezezorizido/src/widgets/envelopes/RandomnessMarker.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Counts pixels with any alpha at all, because the cones are translucent and fade out; a test for
// full opacity would miss them.
int RandomnessMarkerOpaquePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
    return count;
}

TEST(RandomnessMarker, DrawsOnlyTheRangesWiderThanItsDot)
{
    struct Case
    {
        const char* name;
        float x, y;
        int dot;
        bool drawn;
    };
    // On 60 x 60 pixels the ranges are 48 high, 36 wide and 6 high. The last equals its dot of 6,
    // and the comparison is strict, so nothing is drawn.
    const Case cases[] = {
        {"no range", 0.0f, 0.0f, 0, false},
        {"vertical", 0.0f, 0.8f, 4, true},
        {"horizontal", 0.6f, 0.0f, 4, true},
        {"dot as large as the range", 0.0f, 0.1f, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomnessMarker marker("M", 2, {50, 50});
        marker.setSize(60, 60);
        marker.randomX = c.x;
        marker.randomY = c.y;
        marker.dotSize = c.dot;
        EXPECT_EQ(RandomnessMarkerOpaquePixels(widgettest::PaintedImage(marker)) > 0, c.drawn);
    }
}

TEST(RandomnessMarker, LetsClicksThrough)
{
    RandomnessMarker marker("M", 0, {10, 10});
    // Both start as true, so the call itself has to turn them false for the test to pass.
    bool self = true;
    bool children = true;
    marker.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
