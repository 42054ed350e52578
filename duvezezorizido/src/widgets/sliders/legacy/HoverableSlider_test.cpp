/*
 * Checks that a knob with a hover strip builds from its XML tags, swaps frames when the pointer
 * enters or leaves, and takes hits only inside its circle. The cases build a fresh SliderTree from
 * XML text, write the strips to it and then call Build, which gives back the error text, empty on
 * success. Only after an empty result is the slider fetched by its title "H" and probed.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/HoverableSlider.h"

#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::Event;
using slidertest::Render;
using slidertest::SliderTree;

std::string Hoverable(const std::string& attributes, const std::string& tag = "hoverable_knob")
{
    return "<" + tag + R"( title="H" param="3" image="plain_4.png" x="0" y="0" w="100" h="100" )" + attributes + "/>";
}

// Frames 50 px wide under "image", 100 px under "hover-image".
void WriteStrips(SliderTree& t)
{
    t.WriteStrip("plain_4.png", 4, 50, 50, juce::Colours::white);
    t.WriteStrip("big_4.png", 4, 100, 100, juce::Colours::white);
}

// Both tag names are expected to give the same result. In the last row the name none_4.png ends in
// 4, so the failure is worded for a strip and not for a single image.
TEST(HoverableSlider, BothTagsBuildItAndTheHoverImageIsRequired)
{
    struct Row
    {
        std::string xml;
        const char* error;
    };
    const Row rows[] = {
        {Hoverable(R"(hover-image="big_4.png")"), ""},
        {Hoverable(R"(hover-image="big_4.png")", "hoverableslider"), ""},
        {Hoverable(""), "Attribute (hover-image) required not defined"},
        {R"(<hoverable_knob title="H" param="3" image="none_4.png" hover-image="big_4.png"/>)",
         "Can't find image strip none_4.png for slider H"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        SliderTree t(row.xml);
        WriteStrips(t);
        EXPECT_EQ(t.Build(), row.error);
        if (!std::string(row.error).empty()) {
            // A failed strip load, though it happens in code shared with the base slider, is
            // expected to name the hoverable slider's source.
            EXPECT_EQ(testsupport::SourceNameOf(t.tree.thrownSource), "duvezezorizido/src/widgets/HoverableSlider");
        }
    }
}

TEST(HoverableSlider, TheNormalFrameIsDrawnSmallerByTheRatioOfTheWidths)
{
    SliderTree t(Hoverable(R"(hover-image="big_4.png")"));
    WriteStrips(t);
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<HoverableSlider>("H");
    // The ratio is 50 / 100, so the 100 px knob draws a 50 px frame, with (100 - 50) / 2 = 25 px
    // left free on each side.
    EXPECT_EQ(slider.GetFrameBounds(), juce::Rectangle<int>(25, 25, 50, 50));
    juce::Image idle = Render(slider);
    EXPECT_EQ(idle.getPixelAt(24, 50).getAlpha(), 0);
    EXPECT_EQ(idle.getPixelAt(25, 50).getAlpha(), 255);
    slider.mouseEnter(Event(slider, {50, 50}));
    EXPECT_EQ(slider.GetImageKey(), "hover-image");
    EXPECT_EQ(slider.GetFrameBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(Render(slider).getPixelAt(0, 50).getAlpha(), 255);
    slider.mouseExit(Event(slider, {150, 50}));
    EXPECT_EQ(slider.GetImageKey(), "image");
}

TEST(HoverableSlider, HitsOnlyInsideTheCircle)
{
    struct Row
    {
        const char* radius;
        float expected;
        int x, y;
        bool hit;
    };
    // The width is 100, so the centre is (50, 50). A radius of 0 reads back as 1 and gives a
    // circle of 50 px, whose edge itself no longer hits. A radius of 4 gives sqrt(4) x 50 = 100
    // px.
    const Row rows[] = {
        {"0", 1.0f, 100, 50, false}, // 50 px from the centre
        {"0", 1.0f, 99, 50, true},   // 49 px
        {"0", 1.0f, 0, 0, false},    // the corner, 71 px away
        {"4", 4.0f, 0, 0, true},     // inside a circle of radius 100
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.radius) + " at " + std::to_string(row.x) + "," + std::to_string(row.y));
        SliderTree t(Hoverable(std::string(R"(hover-image="big_4.png" hit-radius=")") + row.radius + "\""));
        WriteStrips(t);
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<HoverableSlider>("H");
        EXPECT_EQ(slider.GetHitRadius(), row.expected);
        EXPECT_EQ(slider.hitTest(row.x, row.y), row.hit);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
