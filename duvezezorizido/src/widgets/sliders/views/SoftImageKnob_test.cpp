/*
 * Builds image knobs from XML elements and small generated PNG files, then checks the resolved
 * centre rectangle, the load errors and the painted pixels. The painting tests call the layer
 * methods directly on an in-memory image, so no window or real pointer is involved.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;
using viewtest::PngBytes;

namespace {
// The constructor creates the files before a test builds its element. The different colours show
// which image was painted, and the 20 by 10 size shows whether a dimension came from the image.
struct SoftImageKnobTest : ::testing::Test
{
    SoftImageKnobTest()
    {
        images.Make("centre.png", PngBytes(20, 10, juce::Colours::red));
        images.Make("hover.png", PngBytes(20, 10, juce::Colours::blue));
        images.Make("span.png", PngBytes(4, 4, juce::Colours::white));
    }
    viewtest::ImageFolder images;
    viewtest::ViewUnderTest<SoftImageKnob> test;
};
} // namespace

TEST_F(SoftImageKnobTest, AbsoluteRectangleTakesTheImageSize)
{
    SoftImageKnob& knob = test.Build("<softimageknob center-image='centre.png' center-image-x='5' center-image-y='6'/>");
    EXPECT_FLOAT_EQ(knob.centerX, 5.0f);
    EXPECT_FLOAT_EQ(knob.centerW, 20.0f);
    EXPECT_FLOAT_EQ(knob.centerH, 10.0f);
    // The centre image also stands for the hover one.
    EXPECT_EQ(knob.GetImageAttributeName("center-hover-image"), knob.GetImageAttributeName("center-image"));
}

TEST_F(SoftImageKnobTest, OnlyAHoverImageKeepsItsRectangle)
{
    SoftImageKnob& knob = test.Build("<softimageknob center-hover-image='hover.png'/>");
    // Without a centre image UpdateAfterChildrenLoading returns early, so the absent sizes keep
    // their -1.
    EXPECT_FLOAT_EQ(knob.centerW, -1.0f);
    EXPECT_FLOAT_EQ(knob.centerH, -1.0f);
    EXPECT_FALSE(knob.HasImageAttribute("center-image"));
}

TEST_F(SoftImageKnobTest, RelativeRectangleFollowsOnlyTheHeight)
{
    SoftImageKnob& knob = test.Build("<softimageknob center-image='centre.png' center-image-relative-x='0.25' "
                                     "center-image-relative-w='0.5'/>",
                                     200, 100);
    // 0.25 and 0.5 of the width 200 give 50 and 100; the absent relative height counts as 1.0 and
    // gives the full 100.
    EXPECT_FLOAT_EQ(knob.centerX, 50.0f);
    EXPECT_FLOAT_EQ(knob.centerW, 100.0f);
    EXPECT_FLOAT_EQ(knob.centerH, 100.0f);
    knob.setSize(100, 50);
    // Half the loaded height halves all four numbers: 50, 0, 100, 100 become 25, 0, 50, 50.
    EXPECT_EQ(knob.CenterImageArea(), juce::Rectangle<float>(25.0f, 0.0f, 50.0f, 50.0f));
}

TEST_F(SoftImageKnobTest, ImageErrors)
{
    // In the first row both names are empty, so the hover image is tried with an empty name, which
    // leaves two spaces in the message.
    struct Row
    {
        const char* element;
        const char* message;
    } rows[] = {
        {"<softimageknob/>", "Can't find center-hover-image  for component View"},
        {"<softimageknob center-image='none.png'/>", "Can't find center-image none.png for component View"},
        {"<softimageknob center-image='centre.png' center-hover-image='none.png'/>",
         "Can't find center-hover-image none.png for component View"},
        {"<softimageknob center-image='centre.png' span-hover-image='none.png'/>",
         "Can't find span-hover-image none.png for component View"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // A new view for each row keeps images registered by one row out of the next.
        viewtest::ViewUnderTest<SoftImageKnob> knob;
        EXPECT_EQ(knob.Error(row.element), row.message);
        EXPECT_EQ(testsupport::SourceNameOf(knob.thrownSource),
                  "duvezezorizido/src/widgets/sliders/views/SoftImageKnob");
    }
}

TEST_F(SoftImageKnobTest, SpanHoverImageTint)
{
    struct Row
    {
        const char* colour;
        uint32_t pixel;
    } rows[] = {
        {"00FFFFFF", 0xFFFFFFFFu}, // the no-colour value: untinted
        {"00FF0000", 0u},          // any other zero alpha hides it
        {"FF00FF00", 0xFF00FF00u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colour);
        viewtest::ViewUnderTest<SoftImageKnob> knob;
        knob.Build(std::string("<softimageknob center-image='centre.png' span-hover-image='span.png' "
                               "span-hover-image-color='")
                       + row.colour + "'/>",
                   20, 20);
        // The zone is set by hand because PaintBackgroundLayer draws the span image only in zone
        // 1. The element has no bg-image, so the pixel shows the span image alone.
        knob.view->hoverZone = 1;
        juce::Image image(juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g(image);
            knob.view->PaintBackgroundLayer(g);
        }
        EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), row.pixel);
    }
}

TEST_F(SoftImageKnobTest, CentreImageStretchedIntoItsRectangle)
{
    test.Build("<softimageknob center-image='centre.png' center-hover-image='hover.png' center-image-x='10' "
               "center-image-y='10' center-image-w='40' center-image-h='20'/>");
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        test.view->PaintCenterLayer(g, false, true);
        // The rectangle covers x from 10 to 50 and y from 10 to 30, so 45 lies inside it and 55
        // outside.
        EXPECT_EQ(image.getPixelAt(45, 25).getARGB(), 0xFFFF0000u);
        EXPECT_EQ(image.getPixelAt(55, 25).getAlpha(), 0);
        test.view->PaintCenterLayer(g, true, true);
        // The second call paints over the first, and the opaque blue hover image replaces the red.
        EXPECT_EQ(image.getPixelAt(45, 25).getARGB(), 0xFF0000FFu);
    }
}
