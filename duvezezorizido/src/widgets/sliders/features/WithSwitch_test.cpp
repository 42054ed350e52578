/*
 * Drives complete sliders carrying WithSwitch through mouse events and host changes, then checks
 * the switch's state and the values in the parameter bank. SwitchSlider supplies the XML, Build
 * binds it to the bank, and HostSet plays a change made outside the slider. Starting values go
 * into the bank before the build. Pixel distances are chosen around the default threshold of 0.15,
 * so with 0.004 per pixel 37 pixels stay below it and 38 pass it. Tests with several cases build a
 * fresh slider for each, so no state carries over.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithSwitch.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Parameter 1 is the slider's, 2 the switch; vertical, 0.004 per pixel.
std::string SwitchSlider(const std::string& attributes = "")
{
    // The extra attributes land inside the opening slider tag. "Switch" is the second
    // multiple_params entry, hence switchIndex 1 although its parameter id is 2.
    return R"(<slider param="1" unbounded-drag="0" )" + attributes
           + R"(><multiple_params param="1" title="main"/><multiple_params param="2" title="Switch"/></slider>)";
}

struct SwitchFixture : ::testing::Test
{
    // The value is set first so that the slider is built with it. A failed ASSERT ends only this
    // helper, not the test that called it.
    void Build(const std::string& attributes = "", float value = 0.0f)
    {
        slider.bank[1].value = value;
        ASSERT_EQ(slider.Build(SwitchSlider(attributes)), "");
    }
    WithSwitch& Switch() { return slider.Get<WithSwitch>(); }
    ComposedSlider<WithSwitch> slider;
};

TEST_F(SwitchFixture, PushingPastTheMinimumEngagesTheSwitch)
{
    Build();
    const juce::Point<float> down{10.0f, 100.0f};
    slider->mouseDown(MouseAt(*slider, down, kLeftButton));
    // 30 pixels down at 0.004 each. The value already sits at the end, so it can't move, and the
    // travel counts towards the threshold.
    slider->mouseDrag(MouseAt(*slider, {10.0f, 130.0f}, kLeftButton, true, down)); // 0.12 beyond the end
    EXPECT_FALSE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 0.0f);
    EXPECT_EQ(slider->viewPaintMode, 0);
    // Still measured from the press at 100, because anchor didn't move: 38 * 0.004 = 0.152, above
    // 0.15.
    slider->mouseDrag(MouseAt(*slider, {10.0f, 138.0f}, kLeftButton, true, down)); // 0.152
    EXPECT_TRUE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 1.0f);
    EXPECT_EQ(slider->viewPaintMode, 1);
    EXPECT_EQ(slider.bank[1].value, 0.0f);
    // The pointer has moved, so this release isn't a click and leaves the switch on.
    slider->mouseUp(MouseAt(*slider, {10.0f, 138.0f}, kLeftButton, true, down));
    EXPECT_TRUE(Switch().engaged);
    // For both press and release the switch's edit call comes before the slider's own, as the
    // feature sees the event first. The exact list also shows that every begin has its end.
    EXPECT_EQ(slider.bank.edits, (std::vector<std::string>{"begin 2", "begin 1", "end 2", "end 1"}));
}

TEST_F(SwitchFixture, DraggingBackFarEnoughReleasesTheSwitch)
{
    Build();
    // Engages through the change notification, without a gesture.
    slider.bank.HostSet(2, 1.0f);
    ASSERT_TRUE(Switch().engaged);
    const juce::Point<float> down{10.0f, 100.0f};
    slider->mouseDown(MouseAt(*slider, down, kLeftButton));
    slider->mouseDrag(MouseAt(*slider, {10.0f, 70.0f}, kLeftButton, true, down)); // 0.12 up
    EXPECT_TRUE(Switch().engaged);
    EXPECT_EQ(slider.bank[1].value, 0.0f);
    // The 0.12 of the previous step isn't lost: the offset is again taken from the press at 100,
    // giving 40 * 0.004 = 0.16.
    slider->mouseDrag(MouseAt(*slider, {10.0f, 60.0f}, kLeftButton, true, down)); // 0.16 up
    EXPECT_FALSE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 0.0f);
    EXPECT_EQ(slider->viewPaintMode, 0);
    EXPECT_EQ(slider.bank[1].value, 0.0f); // the releasing step does not move the value
    // Release moved anchor to 60, so 25 pixels up give 25 * 0.004 = 0.1. Measured from the press
    // they would have given 0.26.
    slider->mouseDrag(MouseAt(*slider, {10.0f, 35.0f}, kLeftButton, true, down)); // 25 px more
    EXPECT_NEAR(slider.bank[1].value, 0.1f, 1e-5f);
}

// 0.004 per pixel against a "switch-sensitivity" of 0.15 once the value sits
// at 0: 37 pixels on downwards (0.148) leave the switch off, 38 (0.152) turn
// it on.
TEST_F(SwitchFixture, PushingThirtySevenPixelsPastTheEndLeavesItOffThirtyEightTurnItOn)
{
    struct Case
    {
        float pixels;
        bool engaged;
    };
    for (const Case c : {Case{37.0f, false}, Case{38.0f, true}}) {
        SCOPED_TRACE(c.pixels);
        ComposedSlider<WithSwitch> s;
        s.bank[1].value = 0.1f;
        ASSERT_EQ(s.Build(SwitchSlider()), "");
        const juce::Point<float> down{10.0f, 50.0f};
        s->mouseDown(MouseAt(*s, down, kLeftButton));
        // The offset is -0.12 against a value of 0.1. The surplus of 0.02 is dropped when anchor
        // moves to 80, so the next drag starts its count at zero; otherwise 37 pixels would
        // already be enough.
        s->mouseDrag(MouseAt(*s, {10.0f, 80.0f}, kLeftButton, true, down)); // 30 px: the value stops at 0
        ASSERT_EQ(s.bank[1].value, 0.0f);
        ASSERT_FALSE(s.Get<WithSwitch>().engaged);
        s->mouseDrag(MouseAt(*s, {10.0f, 80.0f + c.pixels}, kLeftButton, true, down));
        EXPECT_EQ(s.Get<WithSwitch>().engaged, c.engaged);
        EXPECT_EQ(s.bank[2].value, c.engaged ? 1.0f : 0.0f);
        EXPECT_EQ(s.bank[1].value, 0.0f);
    }
}

// A click without movement writes the switch's end (0 or 1) to the switch
// parameter, or the off value where the end is the on value.
TEST_F(SwitchFixture, AClickReleasesTheSwitchWithItsEnd)
{
    struct Case
    {
        const char* attributes;
        float mainValue;
        float offValue;
    };
    // The second row tells the two candidates apart: with on 0.5 the off value is 1, yet the click
    // writes the minimum's 0. In the third and fourth rows the end equals the on value, so the off
    // value is written: 1 and 0.
    const Case cases[] = {
        {"", 0.0f, 0.0f},
        {R"(switch-on-state="0.5")", 0.0f, 0.0f},
        {R"(switch-on-state="0")", 0.0f, 1.0f},
        {R"(switch-on-max="1")", 1.0f, 0.0f},
        {R"(switch-on-max="1" switch-on-state="0.5")", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<WithSwitch> s;
        s.bank[1].value = c.mainValue;
        ASSERT_EQ(s.Build(SwitchSlider(c.attributes)), "");
        // Sending the on value of each case, not a fixed 1, is what engages the switch in the rows
        // with 0.5 and 0.
        s.bank.HostSet(2, s.Get<WithSwitch>().onState);
        ASSERT_TRUE(s.Get<WithSwitch>().engaged);
        s->mouseDown(MouseAt(*s, {10.0f, 100.0f}, kLeftButton));
        s->mouseUp(MouseAt(*s, {10.0f, 100.0f}, kLeftButton));
        EXPECT_FALSE(s.Get<WithSwitch>().engaged);
        EXPECT_EQ(s.bank[2].value, c.offValue);
        EXPECT_EQ(s->viewPaintMode, 0);
    }
}

// JUCE reports a press held still for more than 300 ms as dragged; the switch
// takes it as the click it is.
TEST_F(SwitchFixture, AStillPressReleasedLaterIsStillAClick)
{
    Build();
    slider.bank.HostSet(2, Switch().onState);
    ASSERT_TRUE(Switch().engaged);
    const juce::Point<float> at(10.0f, 100.0f);
    const juce::Time pressed(100000);
    // Builds the event by hand because both its time and its dragged flag matter here, while the
    // position stays that of the press.
    const auto event = [&](juce::Time time, bool dragged) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, kLeftButton, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, &*slider, &*slider, time, at, pressed, 1, dragged);
    };
    slider->mouseDown(event(pressed, false));
    // 400 ms after the press and flagged as dragged, though nothing moved. Had the feature trusted
    // the flag, it would have left the switch on.
    slider->mouseUp(event(pressed + juce::RelativeTime::milliseconds(400), true));
    EXPECT_FALSE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 0.0f);
}

TEST_F(SwitchFixture, TheOnStateDecidesWhatOnAndOffWrite)
{
    struct Case
    {
        const char* attributes;
        float on, off;
    };
    // An on value other than 1 makes 1 the off value, so the second row switches between 0.5 and 1
    // and doesn't use 0.
    const Case cases[] = {{"", 1.0f, 0.0f}, {R"(switch-on-state="0.5")", 0.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<WithSwitch> s;
        ASSERT_EQ(s.Build(SwitchSlider(c.attributes)), "");
        EXPECT_EQ(s.Get<WithSwitch>().offState, c.off);
        const juce::Point<float> down{10.0f, 100.0f};
        s->mouseDown(MouseAt(*s, down, kLeftButton));
        // 50 pixels down are 0.2 beyond the end, enough to engage in a single event.
        s->mouseDrag(MouseAt(*s, {10.0f, 150.0f}, kLeftButton, true, down));
        EXPECT_EQ(s.bank[2].value, c.on);
        // No mouseUp is sent before it, so the value checked next comes from the double-click. It
        // writes the off value 1 in the second row, where a click would have written 0.
        s->mouseDoubleClick(MouseAt(*s, down, kLeftButton, false, std::nullopt, 2));
        EXPECT_EQ(s.bank[2].value, c.off);
        EXPECT_FALSE(s.Get<WithSwitch>().engaged);
    }
}

TEST_F(SwitchFixture, AtTheMaximumEndTheSwitchEngagesAbove)
{
    Build(R"(switch-on-max="1")", 1.0f);
    EXPECT_FALSE(Switch().onMin);
    const juce::Point<float> down{10.0f, 100.0f};
    slider->mouseDown(MouseAt(*slider, down, kLeftButton));
    // The mirror image of the minimum: 1 + 0.16 is clamped to 1, the value can't move, and the
    // offset of 0.16 exceeds 0.15.
    slider->mouseDrag(MouseAt(*slider, {10.0f, 60.0f}, kLeftButton, true, down)); // 0.16 up
    EXPECT_TRUE(Switch().engaged);
    EXPECT_EQ(slider.bank[1].value, 1.0f);
}

TEST_F(SwitchFixture, AWheelPushingPastTheEndEngagesAndAnyOtherWheelStepReleases)
{
    Build();
    // Wheel-driven drag steps: travel from the anchor (y 0), positive upwards.
    const auto wheelStep = [this](float y) {
        // Passes -1 in place of a parameter id; the feature resolves it through the slider before
        // comparing it with the switch's id.
        int32_t id = -1;
        return slider->HandleMouseEvent(kSliderWheelDrag, MouseAt(*slider, {0.0f, y}, juce::ModifierKeys(), true,
                                                                  juce::Point<float>()),
                                        id);
    };
    // The wheel's travel is counted from this position, so the y given to wheelStep is the whole
    // distance.
    slider->dragStartLocal = 0.0f;
    EXPECT_FALSE(wheelStep(-20.0f)); // upwards, away from the end: the slider's own step
    EXPECT_FALSE(Switch().engaged);
    EXPECT_TRUE(wheelStep(20.0f)); // downwards past the minimum
    EXPECT_TRUE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 1.0f);
    EXPECT_FALSE(wheelStep(20.0f)); // engaged at the end: nothing to release
    // Moves the main value off the end by hand, the condition under which a wheel step releases an
    // engaged switch. The step before it was refused because the value was still 0.
    slider.bank[1].value = 0.3f;
    EXPECT_TRUE(wheelStep(-20.0f));
    EXPECT_FALSE(Switch().engaged);
    EXPECT_EQ(slider.bank[2].value, 0.0f);
}

// The main value moves unless it already is the switch's end; a value of 0
// is not skipped for a switch at the maximum.
TEST_F(SwitchFixture, ASwitchTurnedOnElsewherePinsTheValueAtTheEnd)
{
    struct Case
    {
        const char* attributes;
        float mainValue;
        float pinned;
    };
    // In the last row the main value is 0 and the end is 1, so a check that treated 0 as "nothing
    // to move" would fail here.
    const Case cases[] = {
        {"", 0.6f, 0.0f},
        {R"(switch-on-max="1")", 0.6f, 1.0f},
        {R"(switch-on-max="1")", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " at " << c.mainValue);
        ComposedSlider<WithSwitch> s;
        s.bank[1].value = c.mainValue;
        ASSERT_EQ(s.Build(SwitchSlider(c.attributes)), "");
        s.bank.HostSet(2, 1.0f);
        EXPECT_TRUE(s.Get<WithSwitch>().engaged);
        EXPECT_EQ(s.bank[1].value, c.pinned);
        EXPECT_EQ(s->viewPaintMode, 1);
        // Turning the switch off elsewhere clears the state and brings the view back.
        s.bank.HostSet(2, 0.0f);
        EXPECT_FALSE(s.Get<WithSwitch>().engaged);
        EXPECT_EQ(s->viewPaintMode, 0);
    }
}

TEST_F(SwitchFixture, TheTooltipShowsTheTextOfTheSwitchState)
{
    struct Case
    {
        const char* attributes;
        float switchValue;
        const char* expected; // empty: the standard line stays
        uint32_t standardColour = 0x00FFFFFFu;
    };
    // The rows with one text cover the fallback: when the text for the current state is missing,
    // the standard line remains. At 0.5 the switch counts as on, so "Free" isn't shown.
    const Case cases[] = {
        {R"(tooltip-on="Held")", 1.0f, "Held"},
        {R"(tooltip-on="Held")", 0.0f, ""},
        {R"(tooltip-on="Held" tooltip-off="Free")", 0.0f, "Free"},
        {R"(tooltip-on="Held" tooltip-off="Free")", 1.0f, "Held"},
        {R"(tooltip-off="Free")", 0.0f, "Free"},
        {R"(tooltip-off="Free")", 0.5f, ""},
        {R"(tooltip-on="Held" param-tooltip-color="FF102030")", 1.0f, "Held"},
        {R"(tooltip-on="Held" param-tooltip-color="FF102030")", 0.0f, "", 0xFF102030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " " << c.switchValue);
        ComposedSlider<WithSwitch> s;
        // Set before the build and without a notification; the tooltip reads the parameter's value
        // itself, so it doesn't depend on engaged.
        s.bank[2].value = c.switchValue;
        s.bank[2].name = "Hold";
        ASSERT_EQ(s.Build(SwitchSlider(c.attributes)), "");
        std::vector<ParamTooltipInfo> lines;
        s->GetTooltipLines(lines);
        // One line in both outcomes, since the switch's line takes the place of the standard one.
        ASSERT_EQ(lines.size(), 1u);
        // Tests the first character, so an empty string selects the branch for the standard line.
        if (*c.expected) {
            EXPECT_EQ(lines[0].paramId, 2);
            EXPECT_EQ(lines[0].title, "Hold");
            EXPECT_EQ(lines[0].text, c.expected);
            // The editor's default colour, whatever the slider's own.
            EXPECT_EQ(lines[0].colour, 0x00FFFFFFu);
        } else {
            EXPECT_EQ(lines[0].paramId, 1);
            EXPECT_EQ(lines[0].colour, c.standardColour);
        }
    }
}

TEST(WithSwitch, TheSwitchImageCoversTheEngagedSlider)
{
    guitest::ResourcesFolder resources;
    // Drops the shared image manager before the test and again at its end, so that the lookup
    // starts fresh in this resources folder and nothing from it is left for other tests.
    VellmarImageManager::DestroyInstance();
    {
        juce::Image image(juce::Image::ARGB, 4, 4, true);
        image.clear(image.getBounds(), juce::Colour(0xFFFF0000u));
        // The inner scope closes the stream, which flushes the file to disk before the slider
        // looks for it.
        juce::FileOutputStream out(juce::File(resources.folder.path).getChildFile("switch-on.png"));
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    {
        ComposedSlider<WithSwitch> slider;
        ASSERT_EQ(slider.Build(SwitchSlider(R"(switch-img="switch-on.png")")), "");
        const auto render = [&slider] {
            juce::Image image(juce::Image::ARGB, 20, 200, true);
            juce::Graphics g(image);
            slider->PaintDrawables(g);
            return image;
        };
        // Not engaged, the feature draws nothing and the pixel stays transparent.
        EXPECT_EQ(render().getPixelAt(10, 100).getAlpha(), 0);
        slider.bank.HostSet(2, 1.0f);
        const juce::Image engaged = render();
        EXPECT_EQ(engaged.getPixelAt(10, 100).getARGB(), 0xFFFF0000u);
        // A pixel near the bottom left corner: the 4 by 4 image drawn at its own size wouldn't
        // reach it.
        EXPECT_EQ(engaged.getPixelAt(1, 198).getARGB(), 0xFFFF0000u); // scaled to the whole slider
    }
    VellmarImageManager::DestroyInstance();
}

TEST(WithSwitch, TheEndAndTheStatesFollowTheAttributes)
{
    struct Case
    {
        const char* attributes;
        bool onMin;
        float on, off, sensitivity;
    };
    // Setting either attribute to 0 selects the opposite end, so "switch-on-min" of 0 and
    // "switch-on-max" of 1 give the same result. The sensitivity is 0.15 where none is given, not
    // the member's initial 0.
    const Case cases[] = {
        {"", true, 1.0f, 0.0f, 0.15f},
        {R"(switch-on-min="0")", false, 1.0f, 0.0f, 0.15f},
        {R"(switch-on-max="0")", true, 1.0f, 0.0f, 0.15f},
        {R"(switch-on-max="1")", false, 1.0f, 0.0f, 0.15f},
        {R"(switch-on-state="0")", true, 0.0f, 1.0f, 0.15f},
        {R"(switch-on-state="0.5" switch-sensitivity="0.3")", true, 0.5f, 1.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<WithSwitch> slider;
        ASSERT_EQ(slider.Build(SwitchSlider(c.attributes)), "");
        const WithSwitch& feature = slider.Get<WithSwitch>();
        EXPECT_EQ(feature.onMin, c.onMin);
        EXPECT_EQ(feature.onState, c.on);
        EXPECT_EQ(feature.offState, c.off);
        EXPECT_FLOAT_EQ(feature.switchSensitivity, c.sensitivity);
        EXPECT_EQ(feature.switchIndex, 1);
    }
}

TEST(WithSwitch, DeclarationErrorsAreReported)
{
    // Two rows show that giving both end attributes fails whatever their values, even when they
    // agree as in 1 and 0. The last row expects an empty message: NO_IMAGE is accepted as an image
    // name.
    const std::pair<std::string, const char*> cases[] = {
        {R"(<slider param="1"><multiple_params param="1" title="main"/></slider>)",
         "Can't find switch parameter for component s"},
        {SwitchSlider(R"(switch-on-min="1" switch-on-max="0")"),
         "Can't have both switch-on-min & switch-on-max in Switch Slider s"},
        {SwitchSlider(R"(switch-img="no-such-image.png")"), "Can't find switch image no-such-image.png for component s"},
        {SwitchSlider(R"(switch-on-min="0" switch-on-max="0")"),
         "Can't have both switch-on-min & switch-on-max in Switch Slider s"},
        {SwitchSlider(R"(switch-img="NO_IMAGE")"), ""},
    };
    for (const auto& [xml, message] : cases) {
        SCOPED_TRACE(xml);
        ComposedSlider<WithSwitch> slider;
        EXPECT_EQ(slider.Build(xml), message);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
