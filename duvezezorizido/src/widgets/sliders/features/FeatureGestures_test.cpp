#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Whole gestures (press, drags, release) on composed sliders, the pointer
// recorded instead of moved.
struct FeatureGesturesTest : testing::Test, featuretest::SliderFixture
{
    template <typename Slider>
    Slider& WithRecordedPointer(Slider& slider)
    {
        slider.pointerControl = &pointer;
        return slider;
    }
    slidertest::RecordingPointer pointer;
};

TEST_F(FeatureGesturesTest, AFaderPressOutsideTheHandleJumpsWithinOneGesture)
{
    auto slider = Build<WithFader>(R"(<slider param="1" fader-size="10"/>)");
    WithRecordedPointer(*slider);
    Change(*slider, 1, 0.5f);
    slidertest::Drag(*slider, {10.0f, 20.0f}, {});
    EXPECT_NEAR(parameters.parameters[1].value, 0.8f, 1e-5f);
    EXPECT_EQ(parameters.parameters[1].beginEdits, 1);
    EXPECT_EQ(parameters.parameters[1].endEdits, 1);
}

// The slider aims the events of a drag at the parameter it shows, the
// secondary one once the press switched to it: the release still switches
// back to the main parameter.
TEST_F(FeatureGesturesTest, AShiftDragMovesTheSecondaryParameterOnly)
{
    auto slider = Build<WithSecondaryParam>(R"(<slider param="1">
        <multiple_params param="2" title="secondary"/></slider>)");
    WithRecordedPointer(*slider);
    Change(*slider, 1, 0.5f);
    Change(*slider, 2, 0.5f);
    const juce::ModifierKeys shiftLeft(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    slidertest::Drag(*slider, {10.0f, 50.0f}, {{10.0f, 45.0f}, {10.0f, 40.0f}}, shiftLeft);
    EXPECT_FLOAT_EQ(parameters.parameters[1].value, 0.5f);
    EXPECT_NEAR(parameters.parameters[2].value, 0.54f, 1e-4f); // 10 px at the normal 0.004 per pixel
    EXPECT_EQ(parameters.parameters[2].beginEdits, 1);
    EXPECT_EQ(parameters.parameters[2].endEdits, 1);
    EXPECT_EQ(parameters.parameters[1].beginEdits, 0);
    EXPECT_EQ(slider->paramIdxToPaint, 0); // back on the main parameter
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
