/*
 * Builds sliders from small XML elements over generated image strips and checks frame choice,
 * error texts, painting, hit testing and marker scaling. The fixture writes the strips in its
 * constructor, before a test builds its view, because building loads them by name. Most checks
 * then set a value or a flag and compare either the frame number or a pixel of the rendered view.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageSlider.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;
using viewtest::PngBytes;
using viewtest::StripBytes;

namespace {
// The colours all differ, so one painted pixel tells which frame was drawn; frame n has the colour
// at index n - 1.
const juce::Colour kFrames[4] = {juce::Colours::red, juce::Colour(0xFF00FF00u), juce::Colours::blue,
                                 juce::Colour(0xFFFFFF00u)};

// A 4-frame strip "knob_4.astr" of plain 8 x 8 frames, a 2-frame hover strip,
// a 2-frame marker strip with its first frame file, and "alpha.astr" whose
// frame is alpha 63 on its left half and 64 on its right half.
struct ImageSliderTest : ::testing::Test
{
    ImageSliderTest()
    {
        std::vector<std::string> frames;
        for (juce::Colour colour : kFrames)
            frames.push_back(PngBytes(8, 8, colour));
        images.Make("knob_4.astr", StripBytes(frames, 8, 8));
        // Each hover frame has the colour of the last knob frame, so at value 0 the hover strip
        // cannot be mistaken for the red first frame.
        images.Make("over_4.astr", StripBytes({frames[3], frames[3], frames[3], frames[3]}, 8, 8));
        images.Make("marker_2.astr", StripBytes({PngBytes(4, 2, juce::Colours::white), PngBytes(4, 2, juce::Colours::white)}, 4, 2));
        juce::Image alpha(juce::Image::ARGB, 2, 1, true);
        // The two alphas lie on either side of the hit threshold: 63 lets the mouse through and 64
        // takes it.
        alpha.setPixelAt(0, 0, juce::Colour::fromRGBA(255, 255, 255, 63));
        alpha.setPixelAt(1, 0, juce::Colour::fromRGBA(255, 255, 255, 64));
        images.Make("alpha.astr", StripBytes({PngBytes(alpha)}, 2, 1));
    }
    viewtest::ImageFolder images;
    viewtest::ViewUnderTest<ImageSlider> test;
};
} // namespace

TEST_F(ImageSliderTest, FrameCountComesFromTheNameUnlessGiven)
{
    EXPECT_EQ(test.Build("<imageslider image='knob_4.astr'/>").imageCount, 4);
    // A separate view, so that nothing read by the first build can affect the second.
    viewtest::ViewUnderTest<ImageSlider> explicitCount;
    EXPECT_EQ(explicitCount.Build("<imageslider image='knob_4.astr' image-nb='3'/>").imageCount, 3);
}

TEST_F(ImageSliderTest, AttributeErrorsNameTheSlider)
{
    // Each row breaks one step and satisfies the ones before it. The missing files carry a count
    // in their names, so it is the load that fails, while alpha.astr exists but has no count.
    struct Row
    {
        const char* element;
        const char* message;
    } rows[] = {
        {"<imageslider/>", "View: Attribute (image) required not defined"},
        {"<imageslider image='alpha.astr'/>", "View: Attribute (image-nb) required not defined"},
        {"<imageslider image='missing_3.png'/>", "Can't find image strip missing_3.png for slider View"},
        {"<imageslider image='knob_4.astr' hover-image='none_2.png'/>",
         "Can't find (hover) image strip none_2.png for slider View"},
        {"<imageslider image='knob_4.astr' marker-image='none_2.png'/>",
         "Can't find marker image strip none_2.png for slider View"},
        {"<imageslider image='knob_4.astr' image-mapping-table='0,1.5'/>",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider View"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        viewtest::ViewUnderTest<ImageSlider> failing;
        EXPECT_EQ(failing.Error(row.element), row.message);
        // A missing image is the XML readers' own error.
        if (&row != &rows[0]) {
            EXPECT_EQ(testsupport::SourceNameOf(failing.thrownSource),
                      "duvezezorizido/src/widgets/sliders/views/ImageSlider");
        }
    }
}

TEST_F(ImageSliderTest, MappingTableRefusalsPropagate)
{
    // The values decrease, so the table itself refuses them, and its exception arrives without
    // being turned into a CException.
    EXPECT_THROW(test.Build("<imageslider image='knob_4.astr' image-mapping-table='0.5,0.2'/>"),
                 std::invalid_argument);
}

TEST_F(ImageSliderTest, ThePaintedFrameFollowsTheValue)
{
    test.Build("<imageslider image='knob_4.astr'/>", 8, 8);
    // The value times 4 is truncated and 1 is added: 0.3 gives 1.2 and frame 2, 0.999 gives 3.996
    // and frame 4. At 1.0 the result would be 5 and is capped at 4.
    struct Row
    {
        float value;
        int frame;
    } rows[] = {{0.0f, 1}, {0.3f, 2}, {0.5f, 3}, {0.999f, 4}, {1.0f, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        test.SetValue(row.value);
        EXPECT_EQ(test.view->GetCurrentFrame(), row.frame);
        EXPECT_EQ(test.Render().getPixelAt(4, 4), kFrames[row.frame - 1]);
    }
}

TEST_F(ImageSliderTest, ReversedSliderCountsFromTheEnd)
{
    ISliderAttribute attributes;
    attributes.reverse = true;
    // Set before the build, so the view starts from value 0, which the reversal turns into 1 and
    // so into the last frame.
    test.generator.params.values[1] = 0.0f;
    test.Build("<imageslider image='knob_4.astr'/>", 8, 8, attributes);
    EXPECT_EQ(test.view->ComputeFrame(), 4);
}

TEST_F(ImageSliderTest, MappingTablePicksTheFrame)
{
    test.Build("<imageslider image='knob_4.astr' image-nb='10' image-mapping-table='0, 0.2, 1'/>", 8, 8);
    // 0.25 lies halfway between the first two of the three table points, which gives 0.1; of 10
    // frames that is frame 2. ComputeFrame draws nothing, so the strip having just 4 pictures does
    // not matter.
    test.generator.params.values[1] = 0.25f;
    EXPECT_EQ(test.view->ComputeFrame(), 2);
}

TEST_F(ImageSliderTest, HoverStripOnlyWhileTheMouseIsOver)
{
    test.Build("<imageslider image='knob_4.astr' hover-image='over_4.astr'/>", 8, 8);
    test.SetValue(0.0f);
    EXPECT_EQ(test.Render().getPixelAt(4, 4), kFrames[0]);
    test.view->mouseOver = true;
    EXPECT_EQ(test.Render().getPixelAt(4, 4), kFrames[3]);

    // Without a hover strip the flag must not change the strip that is painted.
    viewtest::ViewUnderTest<ImageSlider> plain;
    plain.Build("<imageslider image='knob_4.astr'/>", 8, 8);
    plain.SetValue(0.0f);
    plain.view->mouseOver = true;
    EXPECT_EQ(plain.Render().getPixelAt(4, 4), kFrames[0]);
}

TEST_F(ImageSliderTest, AlphaHitTestOnTheShownFrame)
{
    test.Build("<imageslider image='alpha.astr' image-nb='1'/>", 20, 10);
    // A current frame is needed here, because without one every point would hit.
    test.SetValue(0.5f);
    // The 2 x 1 frame is stretched over 20 x 10, so x 5 falls on pixel 0 and x 15 on pixel 1.
    EXPECT_FALSE(test.view->hitTest(5, 5));  // alpha 63
    EXPECT_TRUE(test.view->hitTest(15, 5));  // alpha 64
    test.view->noAlphaHitTest = true;
    EXPECT_TRUE(test.view->hitTest(5, 5));
}

TEST_F(ImageSliderTest, ZeroSizeTakesTheFrameSize)
{
    test.Build("<imageslider image='knob_4.astr'/>", 0, 0);
    EXPECT_EQ(test.view->getWidth(), 8);
    EXPECT_EQ(test.view->getHeight(), 8);
}

TEST_F(ImageSliderTest, MarkerFrameScalesWithTheHeight)
{
    test.Build("<imageslider image='knob_4.astr' marker-image='marker_2.astr' marker-x='2' marker-y='4' "
               "marker-w='4' marker-h='2'/>",
               8, 8);
    EXPECT_EQ(test.view->markerImageCount, 2);
    test.view->setSize(16, 16); // twice the loaded height
    juce::Image image(juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g(image);
        test.view->PaintValueMarker(g, 0.7f, juce::Colours::white, juce::Colour(kTransparentWhite),
                                    test.view->GetShownParamId());
    }
    // The scaled marker covers x 4 to 11 and y 8 to 11. The next two points lie left of it and
    // below it, where the cleared image must stay transparent.
    EXPECT_EQ(image.getPixelAt(6, 9).getARGB(), 0xFFFFFFFFu);  // inside (4, 8, 8, 4)
    EXPECT_EQ(image.getPixelAt(2, 9).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(6, 13).getAlpha(), 0);
}
