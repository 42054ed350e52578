/*
 * Runs double-clicks through a whole slider built from XML with the feature composed in, and
 * checks the value left in the parameter bank. A click goes to HandleMouseEvent first and reaches
 * the slider's own mouseDoubleClick if it was not consumed, so both reset paths are covered. The
 * UseCustomReset slot is driven both off and back on.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithCustomResetValue.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

struct ResetCase
{
    const char* name;
    const char* attributes;
    bool resettable;
    bool ctrl;
    bool slotOff;
    // The normalized value stored in the bank, after reversal: 0.25 declared with reverse on is
    // stored as 1 - 0.25 = 0.75.
    float expected;
};

// Parameter 1 at 0.8 (default 0.5, so the slider's own reset gives 0.5).
TEST(WithCustomResetValue, ADoubleClickResetsToTheDeclaredValue)
{
    const ResetCase cases[] = {
        {"custom value", R"(custom-reset-value="0.25")", true, false, false, 0.25f},
        {"default custom value", "", true, false, false, 0.5f},
        {"reversed", R"(custom-reset-value="0.25" reverse="1")", true, false, false, 0.75f},
        {"ctrl re-snaps", R"(custom-reset-value="0.25")", true, true, false, 0.8f},
        // The slider's own reset then runs, and it also targets the declared value.
        {"switched off", R"(custom-reset-value="0.25")", true, false, true, 0.25f},
        {"not resettable", R"(custom-reset-value="0.25")", false, false, false, 0.8f},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComposedSlider<WithCustomResetValue> slider;
        slider.bank[1].value = 0.8f;
        slider.bank[1].defaultValue = 0.5f;
        slider.bank[1].resettable = c.resettable;
        ASSERT_EQ(slider.Build(std::string(R"(<slider param="1" )") + c.attributes + "/>"), "");
        if (c.slotOff)
            CallSlot<void(int)>(*slider, "UseCustomReset", 0);
        const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier
                                      | (c.ctrl ? juce::ModifierKeys::ctrlModifier : 0));
        int32_t id = -1;
        const bool consumed = slider->HandleMouseEvent(kSliderDoubleClick, MouseAt(*slider, {5, 5}, mods), id);
        // Consumption needs a resettable parameter, no ctrl and the slot on. The remaining cases
        // fall through to the slider's own double-click below, which leaves 0.8 for ctrl and for
        // the parameter that cannot be reset.
        EXPECT_EQ(consumed, c.resettable && !c.ctrl && !c.slotOff);
        if (!consumed)
            slider->mouseDoubleClick(MouseAt(*slider, {5, 5}, mods, false, std::nullopt, 2));
        EXPECT_NEAR(slider.bank[1].value, c.expected, 1e-6f);
    }
}

TEST(WithCustomResetValue, TheSlotSwitchesTheCustomResetBackOn)
{
    ComposedSlider<WithCustomResetValue> slider;
    slider.bank[1].value = 0.8f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" custom-reset-value="0.25"/>)"), "");
    CallSlot<void(int)>(*slider, "UseCustomReset", 0);
    // The flag is checked directly because the value cannot tell the two states apart: the
    // slider's own reset goes to 0.25 as well.
    EXPECT_FALSE(slider.Get<WithCustomResetValue>().useCustomReset);
    CallSlot<void(int)>(*slider, "UseCustomReset", 1);
    slider->mouseDoubleClick(MouseAt(*slider, {5, 5}, kLeftButton, false, std::nullopt, 2));
    EXPECT_NEAR(slider.bank[1].value, 0.25f, 1e-6f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
