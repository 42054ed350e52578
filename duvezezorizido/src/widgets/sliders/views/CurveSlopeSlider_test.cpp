/*
 * Checks the curve slider at three levels: the bare geometry, the attributes read from XML, and
 * the rendered pixels. The geometry test needs no slider object, while the other two build a view
 * from markup through ViewUnderTest. Together they fix the link between a rising curve and the
 * reversed flag.
 */
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

TEST(CurveSlopeSlider, ControlPointOfEachSlope)
{
    // A square of side 100 at (10, 20); rising sliders are reversed.
    struct Row
    {
        bool rising;
        float value;
        float controlX, controlY;
        float startY, endY;
    } rows[] = {
        {true, 0.5f, 60.0f, 70.0f, 120.0f, 20.0f},  // the diagonal
        {true, 0.0f, 10.0f, 20.0f, 120.0f, 20.0f},  // top-left: steep start
        {true, 1.0f, 110.0f, 120.0f, 120.0f, 20.0f}, // bottom-right: slow start
        {false, 0.0f, 10.0f, 120.0f, 20.0f, 120.0f}, // bottom-left
        {false, 1.0f, 110.0f, 20.0f, 20.0f, 120.0f}, // top-right
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "rising " << row.rising << " v=" << row.value);
        // The direction is passed for both flags, matching what SetAttributes does with reverse.
        // At value 0 a rising curve thus gets o = 1, then 0, and its control point is the corner
        // (10, 20).
        const auto points = CurveSlopeSlider::PointsFor(10.0f, 20.0f, 100.0f, row.value, row.rising, row.rising);
        EXPECT_FLOAT_EQ(points.control.x, row.controlX);
        EXPECT_FLOAT_EQ(points.control.y, row.controlY);
        EXPECT_FLOAT_EQ(points.start.x, 10.0f);
        EXPECT_FLOAT_EQ(points.start.y, row.startY);
        EXPECT_FLOAT_EQ(points.end.x, 110.0f);
        EXPECT_FLOAT_EQ(points.end.y, row.endY);
    }
}

TEST(CurveSlopeSlider, RisingMakesTheSliderReversed)
{
    // An element without attributes must yield the defaults.
    viewtest::ViewUnderTest<CurveSlopeSlider> rising;
    EXPECT_TRUE(rising.Build("<curveslopeslider/>").reverse);
    EXPECT_FLOAT_EQ(rising.view->margin, 6.0f);
    EXPECT_FLOAT_EQ(rising.view->curveSize, 4.0f);
    viewtest::ViewUnderTest<CurveSlopeSlider> falling;
    // The margin is given as a sum, so this also covers expressions in number attributes.
    CurveSlopeSlider& view = falling.Build("<curveslopeslider rising='false' margin='2+1' curve-size='3'/>");
    EXPECT_FALSE(view.reverse);
    EXPECT_FLOAT_EQ(view.margin, 3.0f);
    EXPECT_FLOAT_EQ(view.curveSize, 3.0f);
}

TEST(CurveSlopeSlider, TheDiagonalIsDrawnInTheTextColour)
{
    viewtest::ViewUnderTest<CurveSlopeSlider> test;
    // Without a margin the square fills the 60 by 60 image, so the line runs from (0, 60) to (60,
    // 0).
    CurveSlopeSlider& view = test.Build("<curveslopeslider margin='0'/>", 60, 60);
    view.SetTextColour(0xFFFF0000u);
    test.SetValue(0.5f);
    const juce::Image image = test.Render();
    // Rising at 0.5: the diagonal from bottom-left to top-right.
    EXPECT_EQ(image.getPixelAt(30, 30).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(15, 45).getARGB(), 0xFFFF0000u);
    // These two pixels lie on the opposite diagonal, so a curve drawn in the falling direction
    // would fail here.
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 50).getAlpha(), 0);
}
