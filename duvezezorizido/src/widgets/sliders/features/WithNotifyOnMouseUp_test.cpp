/*
 * Sends mouse callbacks to composed sliders and compares what reaches a bank of parameters. The
 * bank holds the stored values and records writes and edit begins and ends, so tests can check how
 * often a parameter was written as well as its final value. Build returns the error text, empty on
 * success, and has to succeed before events are sent. Reversed sliders show the difference between
 * displayed and stored values, v against 1 - v.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithNotifyOnMouseUp.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMouseDownParam.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Parameter 1 is both the slider's own and the first entry, so the titled entry is the second one,
// with parameter 2.
std::string TwoParamSlider(const std::string& title, const std::string& attributes = "")
{
    return R"(<slider param="1" unbounded-drag="0" )" + attributes + R"(><multiple_params param="1" title="main"/>)"
           + R"(<multiple_params param="2" title=")" + title + R"("/></slider>)";
}

TEST(WithNotifyOnMouseUp, TheSecondaryParameterChangesOnceOnRelease)
{
    struct Case
    {
        const char* attributes;
        float start, secondaryStored;
    };
    // Dragged from 0.2 to 0.7 as displayed; reversed, the parameters store 1 - v.
    const Case cases[] = {{"", 0.2f, 0.7f}, {R"(reverse="1")", 0.8f, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<WithNotifyOnMouseUp> slider;
        slider.bank[1].value = c.start;
        ASSERT_EQ(slider.Build(TwoParamSlider("secondary", c.attributes)), "");
        // The distances count from the start at 150: 50 pixels give +0.2 and 125 give +0.5, that
        // is 250 pixels for the whole range. The displayed value goes from 0.2 to 0.7; reversed,
        // the stored one goes from 0.8 to 0.3.
        DragVertically(*slider, 150.0f, {100.0f, 25.0f}); // +0.2, +0.5
        EXPECT_NEAR(slider.bank[1].value, c.secondaryStored, 1e-5f);
        EXPECT_NEAR(slider.bank[2].value, c.secondaryStored, 1e-5f);
        int mainWrites = 0;
        int secondaryWrites = 0;
        for (const std::string& write : slider.bank.writes) {
            // Writes are recorded as "id=value"; rfind from position 0 matches only at the start,
            // and the bool adds 0 or 1.
            mainWrites += write.rfind("1=", 0) == 0;
            secondaryWrites += write.rfind("2=", 0) == 0;
        }
        // Two drag steps write the main parameter twice, while the secondary is written once, at
        // the release.
        EXPECT_EQ(mainWrites, 2);
        EXPECT_EQ(secondaryWrites, 1);
        // One begin and one end show that the release, consumed by the feature, still closes the
        // edit exactly once, and that writing the secondary opens no edit of its own.
        EXPECT_EQ(slider.bank.edits, (std::vector<std::string>{"begin 1", "end 1"}));
    }
}

TEST(WithNotifyOnMouseUp, ADoubleClickGivesTheSecondaryTheDefault)
{
    ComposedSlider<WithNotifyOnMouseUp> slider;
    slider.bank[1].value = 0.9f;
    slider.bank[1].defaultValue = 0.4f;
    ASSERT_EQ(slider.Build(TwoParamSlider("secondary")), "");
    slider->mouseDoubleClick(MouseAt(*slider, {5, 5}, kLeftButton, false, std::nullopt, 2));
    // The secondary gets the main parameter's default, not the 0.9 it held before the
    // double-click.
    EXPECT_NEAR(slider.bank[2].value, 0.4f, 1e-6f);
    EXPECT_NEAR(slider.bank[1].value, 0.4f, 1e-6f); // the slider's own reset
}

TEST(WithMouseDownParam, TheParameterIsOneWhileTheButtonIsDown)
{
    ComposedSlider<WithMouseDownParam> slider;
    slider.bank[1].value = 0.5f;
    ASSERT_EQ(slider.Build(TwoParamSlider("mouse-down-param")), "");
    const juce::Point<float> down{10.0f, 100.0f};
    slider->mouseDown(MouseAt(*slider, down, kLeftButton));
    EXPECT_EQ(slider.bank[2].value, 1.0f);
    slider->mouseDrag(MouseAt(*slider, {10.0f, 75.0f}, kLeftButton, true, down));
    EXPECT_EQ(slider.bank[2].value, 1.0f);
    // The slider still drags as usual: 25 pixels of 250 add 0.1 to 0.5.
    EXPECT_NEAR(slider.bank[1].value, 0.6f, 1e-5f);
    slider->mouseUp(MouseAt(*slider, {10.0f, 75.0f}, kLeftButton, true, down));
    EXPECT_EQ(slider.bank[2].value, 0.0f);
    // Only the dragged parameter has an edit; the press and release writes to parameter 2 add
    // none.
    EXPECT_EQ(slider.bank.edits, (std::vector<std::string>{"begin 1", "end 1"}));
}

// The parameter is the one titled "mouse-down-param", wherever it stands in
// the list, not simply the second one.
TEST(WithMouseDownParam, TheTitledParameterIsSetNotTheSecond)
{
    ComposedSlider<WithMouseDownParam> slider;
    slider.bank[2].value = 0.25f;
    ASSERT_EQ(slider.Build(R"(<slider param="1"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="2" title="other"/>)"
                           R"(<multiple_params param="3" title="mouse-down-param"/></slider>)"),
              "");
    // The index is the zero-based place in the list, so the third entry gives 2 although its
    // parameter id is 3.
    EXPECT_EQ(slider.Get<WithMouseDownParam>().mouseDownIndex, 2);
    const juce::Point<float> at{10.0f, 100.0f};
    slider->mouseDown(MouseAt(*slider, at, kLeftButton));
    EXPECT_EQ(slider.bank[3].value, 1.0f);
    slider->mouseUp(MouseAt(*slider, at, kLeftButton));
    EXPECT_EQ(slider.bank[3].value, 0.0f);
    // The entry in between keeps its starting value, which differs from both 0 and 1, so a write
    // to the wrong parameter would show.
    EXPECT_EQ(slider.bank[2].value, 0.25f);
}

// The titled entry is the one held, wherever it stands; the fixed 1.0 and
// 0.0 (and a copied default) are mirrored on a reversed slider.
TEST(WithMouseDownParam, TheTitledParameterHoldsTheButtonMirroredWhenReversed)
{
    struct Case
    {
        const char* attributes;
        float pressed, released;
    };
    // Reversed, a displayed 1 is stored as 1 - 1 = 0, so the stored values for pressed and
    // released swap.
    const Case cases[] = {{"", 1.0f, 0.0f}, {R"(reverse="1")", 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<WithMouseDownParam> slider;
        slider.bank[2].value = 0.5f;
        ASSERT_EQ(slider.Build(std::string(R"(<slider param="1" unbounded-drag="0" )") + c.attributes
                               + R"(><multiple_params param="1" title="main"/><multiple_params param="2" title="other"/>)"
                                 R"(<multiple_params param="3" title="mouse-down-param"/></slider>)"),
                  "");
        const juce::Point<float> down{10.0f, 100.0f};
        slider->mouseDown(MouseAt(*slider, down, kLeftButton));
        EXPECT_EQ(slider.bank[3].value, c.pressed);
        slider->mouseUp(MouseAt(*slider, down, kLeftButton, false, down));
        EXPECT_EQ(slider.bank[3].value, c.released);
        EXPECT_EQ(slider.bank[2].value, 0.5f);
    }
}

TEST(WithNotifyOnMouseUp, AReversedDoubleClickGivesTheSecondaryTheMirroredDefault)
{
    ComposedSlider<WithNotifyOnMouseUp> slider;
    slider.bank[1].value = 0.9f;
    slider.bank[1].defaultValue = 0.4f;
    ASSERT_EQ(slider.Build(TwoParamSlider("secondary", R"(reverse="1")")), "");
    slider->mouseDoubleClick(MouseAt(*slider, {5, 5}, kLeftButton, false, std::nullopt, 2));
    // The default 0.4 is handed on as a displayed value, and the reversed slider stores 1 - 0.4 =
    // 0.6.
    EXPECT_NEAR(slider.bank[2].value, 0.6f, 1e-6f);
}

TEST(WithNotifyOnMouseUp, AMissingTitleIsReported)
{
    // The second entry is titled "other", so neither feature finds its parameter and the build
    // fails with the slider's name, "s", in front of the message.
    ComposedSlider<WithNotifyOnMouseUp> up;
    EXPECT_EQ(up.Build(TwoParamSlider("other")),
              "(s) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" ");
    ComposedSlider<WithMouseDownParam> down;
    EXPECT_EQ(down.Build(TwoParamSlider("other")),
              "(s) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" ");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
