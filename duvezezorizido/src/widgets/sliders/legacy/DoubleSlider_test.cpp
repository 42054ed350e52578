/*
 * Tests DoubleSlider in a tree built from XML, with parameters 3 and 4 as its first and second.
 * The cases call the slider's handlers directly and then look at the parameters' values, the
 * presses they recorded, the active parameter or the step count. Values, defaults and items are
 * set before Build, which returns an empty string on success and the error text otherwise.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/DoubleSlider.h"

#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::Event;
using slidertest::kLeft;
using slidertest::kRight;
using slidertest::kShift;
using slidertest::SliderTree;

// The two multiple_params children supply the two parameters; attributes are spliced into the
// opening tag, so a test can add an image or an offset.
std::string Double(const std::string& attributes = {}, const std::string& tag = "double_knob")
{
    return "<" + tag + R"( title="D" unbounded-drag="0" x="0" y="0" w="40" h="100" )" + attributes
           + R"(><multiple_params param="3"/><multiple_params param="4"/></)" + tag + ">";
}

TEST(DoubleSlider, EveryTagBuildsTheDoubleSlider)
{
    for (const char* tag : {"double_knob", "double_fader", "doubleslider", "doubleslider-horizontal"}) {
        SCOPED_TRACE(tag);
        SliderTree t(Double({}, tag));
        ASSERT_EQ(t.Build(), "");
        EXPECT_EQ(t.As<DoubleSlider>("D").GetEntries().size(), 2u);
    }
}

TEST(DoubleSlider, AMissingImageIsTheDoubleSlidersError)
{
    // The second row has no image-nb but a number in the file name, and its error speaks of a
    // strip.
    const std::pair<const char*, const char*> rows[] = {
        {R"(image="missing.png" image-nb="1")", "Can't find image missing.png for double slider D"},
        {R"(image="missing_8.png")", "Can't find image strip missing_8.png for double slider D"},
    };
    for (const auto& [attributes, error] : rows) {
        SCOPED_TRACE(attributes);
        SliderTree t(Double(attributes));
        EXPECT_EQ(t.Build(), error);
        EXPECT_EQ(testsupport::SourceNameOf(t.tree.thrownSource), "duvezezorizido/src/widgets/DoubleSlider");
    }
}

TEST(DoubleSlider, RightButtonAndShiftDragsMoveTheSecondParameter)
{
    struct Row
    {
        const char* name;
        juce::ModifierKeys mods;
        float first;
        float second;
    };
    // The first starts at 0.5, the second at 0.3; a drag of 25 px up adds 0.1
    // (250 px for the range).
    const Row rows[] = {
        {"plain", kLeft, 0.6f, 0.3f},
        {"right button", kRight, 0.5f, 0.4f},
        {"shift", kShift, 0.5f, 0.4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SliderTree t(Double());
        t.P(3).value = 0.5f;
        t.P(4).value = 0.3f;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<DoubleSlider>("D");
        const juce::Point<float> press{20, 60};
        // A first value that stays at 0.5 marks a row that moves the second parameter, so the view
        // then reads its 0.3. Nothing has been dragged yet, so both parameters still hold their
        // starting values.
        slider.mouseDown(Event(slider, press, row.mods));
        // During the gesture the slider shows the parameter it moves.
        EXPECT_FLOAT_EQ(slider.GetViewValue(), row.first == 0.5f ? 0.3f : 0.5f);
        slider.mouseDrag(Event(slider, {20, 35}, row.mods, press));
        EXPECT_NEAR(t.P(3).value, row.first, 1e-5f);
        EXPECT_NEAR(t.P(4).value, row.second, 1e-5f);
        slider.mouseUp(Event(slider, {20, 35}, row.mods, press));
        // The first parameter is active again after the release.
        EXPECT_EQ(slider.GetActiveParamId(), 3);
        EXPECT_FLOAT_EQ(slider.GetViewValue(), t.P(3).value);
        // Every press the parameters heard carries the button, never a release.
        const bool right = row.mods.isRightButtonDown();
        for (const bool pressed : t.P(3).rightButtonPresses)
            EXPECT_EQ(pressed, right);
        for (const bool pressed : t.P(4).rightButtonPresses)
            EXPECT_EQ(pressed, right);
        // A plain press reaches the first parameter once. A right press is heard by the first
        // before the switch and by the second after it; a Shift press is heard twice by the
        // second.
        EXPECT_EQ(t.P(3).rightButtonPresses.size() + t.P(4).rightButtonPresses.size(),
                  right || row.mods.isShiftDown() ? 2u : 1u);
    }
}

TEST(DoubleSlider, TheStepCountFollowsTheActiveParameter)
{
    SliderTree t(Double());
    // Five items make the first parameter discrete with five values; the second has none and
    // counts as continuous, hence -1.
    t.P(3).items = {"a", "b", "c", "d", "e"};
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<DoubleSlider>("D");
    EXPECT_EQ(slider.GetStepCount(), 5);
    slider.SelectActiveParam(1);
    EXPECT_EQ(slider.GetStepCount(), -1);
    slider.SelectActiveParam(0);
    EXPECT_EQ(slider.GetStepCount(), 5);
}

TEST(DoubleSlider, AnOffsetOnAContinuousSecondParameterIsRefusedWithoutCrashingThePress)
{
    SliderTree t(Double(R"(discrete-value-offset="1")"));
    // The first parameter gets items so that the offset is accepted and the build succeeds; the
    // second is left continuous for the refusal.
    t.P(3).items = {"a", "b"};
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<DoubleSlider>("D");
    try {
        slider.SelectActiveParam(1);
        ADD_FAILURE() << "no throw";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error),
                  "The slider attribute discrete-value-offset can be used only for discrete parameters.");
        EXPECT_EQ(testsupport::SourceNameOf(testsupport::SourceOf(error)), "duvezezorizido/src/widgets/DoubleSlider");
    }
    // The refused call had already switched to the second parameter, so the test goes back to the
    // first before the gesture.
    slider.SelectActiveParam(0);
    // The press runs into the same refusal, which Guarded keeps from leaving mouseDown; the
    // release then restores the first parameter.
    EXPECT_NO_THROW(slider.mouseDown(Event(slider, {20, 60}, slidertest::kRight)));
    EXPECT_NO_THROW(slider.mouseUp(Event(slider, {20, 60}, slidertest::kRight)));
    EXPECT_EQ(slider.GetActiveParamId(), 3);
}

TEST(DoubleSlider, ADoubleClickResetsBothParameters)
{
    SliderTree t(Double());
    // The defaults differ, so a reset that gave both parameters the same value, or swapped them,
    // would show.
    t.P(3).value = 0.9f;
    t.P(3).defaultValue = 0.25f;
    t.P(4).value = 0.1f;
    t.P(4).defaultValue = 0.75f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<DoubleSlider>("D");
    slider.mouseDoubleClick(Event(slider, {5, 5}, kLeft, {}, 2));
    EXPECT_FLOAT_EQ(t.P(3).value, 0.25f);
    EXPECT_FLOAT_EQ(t.P(4).value, 0.75f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
