/*
 * Checks the sliding knob through views built from XML: the thumb's start and length, the error
 * messages and the painted pixels. Each case sets up a ViewUnderTest, puts a value for parameter 1
 * in its generator where the value matters, builds the view and then looks at the result.
 */
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

TEST(SlidingKnob, ThumbSpanForEachPosition)
{
    // Default travel: 2 x 2.6703539 radians; a thumb of half of it is 0.5 of the travel.
    const std::string half = "thumb-angle='2.6703539'";
    // One case per row: the XML attributes, the parameter value and the reverse flag, then the
    // expected start and length as shares of the travel.
    struct Row
    {
        std::string attributes;
        float value;
        bool reverse;
        float start, length;
    } rows[] = {
        {half + " thumb-position='centered'", 0.5f, false, 0.25f, 0.5f},
        {half + " thumb-position='left'", 0.5f, false, 0.0f, 0.5f},
        {half + " thumb-position='right'", 0.5f, false, 0.5f, 0.5f},
        {half, 0.0f, false, 0.0f, 0.5f},
        {half, 1.0f, false, 0.5f, 0.5f},
        // Reversed at normalized 0: the standard thumb ends at the end of the travel.
        {half, 0.0f, true, 0.5f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.attributes << " v=" << row.value << " reverse " << row.reverse);
        // A new view for each row, so no attribute carries over from the row before.
        viewtest::ViewUnderTest<SlidingKnob> test;
        // Set before Build, so the value is in place when the view is created.
        test.generator.params.values[1] = row.value;
        ISliderAttribute attributes;
        attributes.reverse = row.reverse;
        test.Build("<slidingknob " + row.attributes + "/>", 100, 100, attributes);
        const auto [start, length] = test.view->ThumbSpan();
        EXPECT_NEAR(start, row.start, 1e-5f);
        EXPECT_NEAR(length, row.length, 1e-5f);
    }
    viewtest::ViewUnderTest<SlidingKnob> standard;
    // Without the attribute the thumb keeps the angle from its member initializer.
    EXPECT_NEAR(standard.Build("<slidingknob/>").thumbAngle, 0.15707964f, 1e-7f);
}

TEST(SlidingKnob, AttributeErrors)
{
    // Each expected error gets its own view. The "View" in front of the messages is the component
    // name.
    viewtest::ViewUnderTest<SlidingKnob> bipolar;
    EXPECT_EQ(bipolar.Error("<slidingknob bipolar='1'/>"), "View: SlidingKnob can't be bipolar.");
    EXPECT_EQ(testsupport::SourceNameOf(bipolar.thrownSource), "duvezezorizido/src/widgets/sliders/views/SlidingKnob");
    viewtest::ViewUnderTest<SlidingKnob> position;
    EXPECT_EQ(position.Error("<slidingknob thumb-position='middle'/>"), "View: thumb-position unknown: 'middle'.");
}

TEST(SlidingKnob, ThumbOverTheRing)
{
    viewtest::ViewUnderTest<SlidingKnob> test;
    test.generator.params.values[1] = 0.5f;
    // The thumb is 1 radian long and centred on value 0.5, the top of the ring, so it reaches half
    // a radian to either side. The point at the far left is a quarter turn away and shows the bare
    // ring.
    SlidingKnob& knob = test.Build("<slidingknob thumb-angle='1.0' thumb-position='centered'/>");
    // Two opaque colours, so the pixels can be compared exactly.
    knob.GetForeground().SetColour(0xFFFF0000u);
    knob.SetBackgroundColour(0xFF0000FFu);
    const juce::Image image = test.Render();
    EXPECT_EQ(image.getPixelAt(50, 10).getARGB(), 0xFFFF0000u); // the thumb, straight up
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(), 0xFF0000FFu); // the ring
    // Nothing is painted inside the ring, so the middle stays transparent.
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
}
