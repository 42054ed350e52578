/*
 * Checks keyboard stepping on a slider built over fake parameters that count their edit begins and
 * ends. A table covers step sizes, directions and bounds, and two further tests cover keys that
 * must be passed on and a key arriving during a mouse press. The tests call keyPressed directly
 * and then read the fake parameter.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Fixture = slidertest::Fixture<ISlider>;

constexpr float kNotch = ISlider::kWheelNotchPixels * 0.004f; // normal sensitivity

juce::KeyPress Key(int code, int mods = 0)
{
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}

TEST(ISliderKeys, ArrowsStepTheShownParameterAsOneGesture)
{
    struct Row
    {
        const char* name;
        int items;          // 0: continuous
        bool discreteWheel; // continuous: the wheel's mapped step
        float start;
        int key;
        int mods;
        float expected;
    };
    // With 5 items a step is 1/4 with or without Ctrl, so 0.5 goes to 0.75 or 0.25. The discrete
    // wheel rows move by 0.1 in mapped units, or 0.01 with Ctrl, hence 0.6 and 0.49.
    const Row rows[] = {
        {"continuous up", 0, false, 0.5f, juce::KeyPress::upKey, 0, 0.5f + kNotch},
        {"continuous right", 0, false, 0.5f, juce::KeyPress::rightKey, 0, 0.5f + kNotch},
        {"continuous down", 0, false, 0.5f, juce::KeyPress::downKey, 0, 0.5f - kNotch},
        {"continuous left, fine", 0, false, 0.5f, juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier,
         0.5f - kNotch / 10.0f},
        {"continuous up, fine", 0, false, 0.5f, juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier,
         0.5f + kNotch / 10.0f},
        {"discrete wheel up", 0, true, 0.5f, juce::KeyPress::upKey, 0, 0.6f},
        {"discrete wheel down, fine", 0, true, 0.5f, juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier,
         0.49f},
        {"5 items up", 5, false, 0.5f, juce::KeyPress::upKey, 0, 0.75f},
        {"5 items down, fine: still one item", 5, false, 0.5f, juce::KeyPress::downKey,
         juce::ModifierKeys::ctrlModifier, 0.25f},
        {"continuous near the top", 0, false, 0.999f, juce::KeyPress::upKey, 0, 1.0f},
        {"5 items at the bottom", 5, false, 0.0f, juce::KeyPress::downKey, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ISliderAttribute attributes;
        attributes.discreteWheel = row.discreteWheel;
        // Rounding to the mapping's decimals could swallow a fine step, so it is switched off
        // here.
        attributes.snapToPrecision = SnapToPrecision::None;
        Fixture fixture({1}, attributes);
        fixture.params[1].items.assign(static_cast<size_t>(row.items), "i");
        fixture.params[1].value = row.start;
        EXPECT_TRUE(fixture.slider->keyPressed(Key(row.key, row.mods)));
        EXPECT_NEAR(fixture.params[1].value, row.expected, 1e-5f);
        // At the bottom bound the target equals the current value: the key still counts as
        // handled, but no gesture may open.
        const int gestures = row.expected != row.start ? 1 : 0;
        EXPECT_EQ(fixture.params[1].begins, gestures);
        EXPECT_EQ(fixture.params[1].ends, gestures);
    }
}

// A false result means the base class did not take the key either. Alt turns away even an arrow.
TEST(ISliderKeys, OtherKeysAndAltPassOn)
{
    Fixture fixture;
    fixture.params[1].value = 0.5f;
    EXPECT_FALSE(fixture.slider->keyPressed(Key(juce::KeyPress::upKey, juce::ModifierKeys::altModifier)));
    EXPECT_FALSE(fixture.slider->keyPressed(Key('a')));
    EXPECT_EQ(fixture.params[1].value, 0.5f);
    EXPECT_EQ(fixture.params[1].begins, 0);
}

TEST(ISliderKeys, AHeldPressKeepsItsGesture)
{
    Fixture fixture;
    fixture.params[1].value = 0.5f;
    fixture.slider->mouseDown(slidertest::MouseAt(*fixture.slider, {10, 100}, {10, 100}));
    fixture.slider->keyPressed(Key(juce::KeyPress::upKey));
    EXPECT_EQ(fixture.params[1].value, 0.5f);
    // The single begin comes from mouseDown; the key must neither open a second gesture nor move
    // the value.
    EXPECT_EQ(fixture.params[1].begins, 1);
    fixture.slider->mouseUp(slidertest::MouseAt(*fixture.slider, {10, 100}, {10, 100}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
