#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"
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

// A drag that starts on a magnet leaves it at once and, once re-anchored,
// runs on without a dead zone (0.004 per pixel).
TEST_F(FeatureGesturesTest, ADragFromAMagnetRunsOnWithoutADeadZone)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1"><magnet-values norm-values="0.5"/></slider>)");
    WithRecordedPointer(*slider);
    Change(*slider, 1, 0.5f);
    struct Step
    {
        float y;
        float value;
    } steps[] = {{45.0f, 0.52f}, {40.0f, 0.54f}, {35.0f, 0.56f}};
    const juce::Point<float> from{10.0f, 50.0f};
    slider->mouseDown(slidertest::MouseAt(*slider, from, from));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.y);
        slider->mouseDrag(slidertest::MouseAt(*slider, {10.0f, step.y}, from));
        EXPECT_NEAR(parameters.parameters[1].value, step.value, 1e-4f);
    }
    slider->mouseUp(slidertest::MouseAt(*slider, {10.0f, 35.0f}, from));
}

TEST_F(FeatureGesturesTest, APlainDragOnAShownModulationMovesTheAmount)
{
    auto slider = Build<WithModulationDisplay>(R"(<slider param="1" mod-assign-always-on="1">
        <multiple_params param="2" title="mod-amount"/></slider>)");
    WithRecordedPointer(*slider);
    Change(*slider, 1, 0.5f);
    Change(*slider, 2, 0.6f);
    slidertest::Drag(*slider, {10.0f, 50.0f}, {{10.0f, 40.0f}});
    EXPECT_FLOAT_EQ(parameters.parameters[1].value, 0.5f);
    EXPECT_NEAR(parameters.parameters[2].value, 0.6f + 10.0f / 375.0f, 1e-4f);
    EXPECT_EQ(parameters.parameters[2].beginEdits, 1);
    EXPECT_EQ(parameters.parameters[2].endEdits, 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
