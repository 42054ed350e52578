/*
 * Checks the drag rounding on whole sliders built from XML, mostly by calling ComputeDragValue
 * through the slider and in two tests by simulating a vertical drag. The tests cover the grid
 * itself, its anchor at the mapped value 0, other parameters that borrow the main parameter's
 * grid, and the modifier condition. The modifier tests write to JUCE's static currentModifiers, so
 * they save it first and put it back at the end.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "basictools/math/mapping/PotardMappingVariant.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// One drag on a linear range. minimum and maximum are mapped values, while start, delta and
// expected are normalized; reanchor is true where the result differs from start.
struct DiscretizationCase
{
    float minimum, maximum;
    int steps;
    float start, delta;
    float expected;
    bool reanchor;
};

TEST(WithDiscretization, DragsSnapToEqualStepsOfTheMappedValue)
{
    // Expected values are grid points converted back to normalized. For 1..10 in 4 steps, 0.5 +
    // 0.02 is mapped to 1 + 9 * 0.52 = 5.68, which rounds to 6, and (6 - 1) / 9 = 5/9. The row
    // that goes from 60 to 50 ends where it started, so it does not re-anchor.
    const DiscretizationCase cases[] = {
        {0.0f, 100.0f, 5, 0.5f, 0.1f, 0.5f, false},  // 60 -> 50
        {0.0f, 100.0f, 5, 0.5f, 0.13f, 0.75f, true}, // 63 -> 75
        {0.0f, 100.0f, 5, 0.5f, -0.4f, 0.0f, true},  // 10 -> 0
        {0.0f, 100.0f, 5, 0.3f, 0.0f, 0.3f, false},  // no movement: unchanged, unsnapped
        // The grid of 1..10 in 4 steps is 0, 3, 6, 9: 10 is out of reach, and
        // the grid point 0 lies below the range (the drag clamps it to 1).
        {1.0f, 10.0f, 4, 0.5f, 0.5f, 8.0f / 9.0f, true},    // 10 -> 9
        {1.0f, 10.0f, 4, 0.5f, -0.5f, 0.0f, true},          // 1 -> 0, below the range
        {1.0f, 10.0f, 4, 0.5f, 0.02f, 5.0f / 9.0f, true},   // 5.68 -> 6
        {1.0f, 10.0f, 4, 0.1f, 0.1f, 2.0f / 9.0f, true},    // 2.8 -> 3
        {-12.0f, 12.0f, 3, 0.5f, 0.3f, 1.0f, true},  // grid -12, 0, 12
        {0.0f, 1.0f, 2, 0.3f, 0.1f, 0.0f, true},     // two steps: the ends only
        {0.0f, 1.0f, 2, 0.3f, 0.25f, 1.0f, true},
        {-50.0f, 50.0f, 5, 0.5f, -0.2f, 0.25f, true}, // -20 -> -25
        {0.0f, 100.0f, 1, 0.5f, 0.13f, 0.63f, false}, // one step: no rounding
    };
    for (const DiscretizationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " steps " << c.steps << " from "
                                        << c.start << " by " << c.delta);
        ComposedSlider<WithDiscretization> slider;
        slider.bank[1].mapping = Linear(c.minimum, c.maximum);
        ASSERT_EQ(slider.Build(R"(<slider param="1" steps=")" + std::to_string(c.steps) + R"("/>)"), "");
        // The id -1 names no particular parameter; the rounding ignores the id in any case and
        // uses the main parameter's mapping.
        const DragValue drag = slider->ComputeDragValue(c.start, c.delta, -1);
        EXPECT_NEAR(drag.value, c.expected, 1e-5f);
        EXPECT_EQ(drag.reanchor, c.reanchor);
    }
}

// -1..1 in 4 steps has the step 2/3; its grid counts from 0, so a drag
// lands on -2/3, 0 or 2/3, and on an end only past the grid point beyond it.
TEST(WithDiscretization, TheGridCountsFromTheMappedZero)
{
    // The step is 2 / 3, so the mapped position times 1.5 is rounded: -0.4 gives -0.6, which
    // rounds to -1 step, or -2/3. The last row sits on a half: 1 gives 1.5, which rounds away from
    // zero to 2 steps, or 4/3, and reads back as the range end 1.
    const struct
    {
        float start, delta;
        float mapped; // where the drag lands
    } rows[] = {
        {0.5f, 0.4f, 2.0f / 3.0f},   // 0.8 -> 2/3
        {0.5f, 0.1f, 0.0f},          // 0.2 -> 0
        {0.5f, -0.1f, 0.0f},         // -0.2 -> 0
        {0.5f, -0.4f, -2.0f / 3.0f}, // -0.8 -> -2/3
        {0.25f, 0.05f, -2.0f / 3.0f}, // -0.4 -> -2/3
        {0.5f, 0.5f, 1.0f},          // 1 -> 4/3, beyond the range
    };
    ComposedSlider<WithDiscretization> slider;
    slider.bank[1].mapping = Linear(-1.0f, 1.0f);
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="4"/>)"), "");
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " by " << row.delta);
        const DragValue drag = slider->ComputeDragValue(row.start, row.delta, -1);
        // Compared as mapped values, because the grid is even there and the rows can be checked
        // against multiples of 2/3 directly.
        EXPECT_NEAR(slider.bank[1].mapping.NormalizedToValue(drag.value), row.mapped, 1e-5f);
    }
}

// Every dragged parameter is rounded on the main parameter's range and
// steps: on its curve (0..100, X(2)) the nearest step to 0.63 is 50, at
// 0.7071, for a modulation amount or a region bound as for the main value.
TEST(WithDiscretization, AModulationAmountIsRoundedOnTheMainParametersGrid)
{
    // Parameter 3 is the modulation amount and parameter 1 the main value. On the X(2) curve 0.63
    // is mapped to 100 * 0.63 * 0.63 = 39.69; in steps of 25 that rounds to 50, whose normalized
    // value is the square root of 0.5.
    ComposedSlider<WithModulationDisplay, WithDiscretization> slider;
    slider.bank[1].mapping =
        MappingTools::RangedPotardMapping(0.0f, 100.0f, MappingTools::CreatePotardMappingByName("X(2)"));
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="5" mod-dead-zone="0"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="3" title="mod-amount"/></slider>)"),
              "");
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, 3).value, 0.70710677f, 1e-5f);
    // The same start and delta on the main parameter has to give the same number, which shows that
    // the dragged id does not select the grid.
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, 1).value, 0.70710677f, 1e-5f);
}

TEST(WithDiscretization, ADraggedRegionBoundIsRoundedOnTheMainParametersGrid)
{
    ComposedSlider<WithHighlightedRegion, WithDiscretization> slider;
    slider.bank[1].mapping =
        MappingTools::RangedPotardMapping(0.0f, 100.0f, MappingTools::CreatePotardMappingByName("X(2)"));
    slider.bank[5].isData = true;
    // The region starts as 0..0.5, so its upper bound has the same start of 0.5 as the modulation
    // test above.
    slider.bank[5].data = RegionBytes(0.0f, 0.5f);
    // Parameter 7 is bound as highlight-edit; with it at 1 the drag moves the region's bound and
    // leaves the main value alone, as the last check confirms.
    slider.bank[7].value = 1.0f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="5" unbounded-drag="0"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="5" title="highlighted-region"/>)"
                           R"(<multiple_params param="7" title="highlight-edit"/></slider>)"),
              "");
    // From y 100 up to 67.5 is 32.5 pixels. At 250 pixels for the full range that is +0.13, so the
    // bound goes to 0.63 and is rounded to 50 on the curve.
    DragVertically(*slider, 100.0f, {67.5f});
    const WithHighlightedRegion::Region region = slider.Get<WithHighlightedRegion>().ReadRegion();
    EXPECT_NEAR(region.first, 0.0f, 1e-6f);
    EXPECT_NEAR(region.second, 0.70710677f, 1e-5f);
    EXPECT_EQ(slider.bank[1].value, 0.0f);
}

// The grid of 1..10 in 4 steps is 0, 3, 6, 9: a drag to the top stops at 9.
TEST(WithDiscretization, ADragStopsAtTheLastGridPointOfTheRange)
{
    ComposedSlider<WithDiscretization> slider;
    slider.bank[1].mapping = Linear(1.0f, 10.0f);
    slider.bank[1].value = 0.5f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="4" unbounded-drag="0"/>)"), "");
    // The first move takes 0.5 to 0.7, mapped to 7.3, which rounds to 6. That is 5/9 and not the
    // start value, so the drag re-anchors there before the second move.
    DragVertically(*slider, 150.0f, {100.0f, 0.0f}); // +0.2, then +0.6
    EXPECT_NEAR(slider.bank[1].mapping.NormalizedToValue(slider.bank[1].value), 9.0f, 1e-5f);
}

TEST(WithDiscretization, FewerThanTwoStepsOrNoHeldModifierLeaveTheDragContinuous)
{
    ComposedSlider<WithDiscretization> slider;
    slider.bank[1].mapping = Linear(0.0f, 100.0f);
    // Build is asserted before the modifiers are saved and changed, so a failure here returns with
    // the static state untouched.
    ASSERT_EQ(slider.Build(R"(<slider param="1" steps="5" apply-discretization-only-on="ctrl"/>)"), "");
    EXPECT_EQ(slider.Get<WithDiscretization>().applyOnlyOn, juce::ModifierKeys::ctrlModifier);

    const juce::ModifierKeys saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, -1).value, 0.63f, 1e-6f);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    // The same drag as two lines above; with ctrl held, 63 now rounds to 75.
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, -1).value, 0.75f, 1e-6f);

    // ctrl is still held at this point, so the return to 0.63 comes from the step count alone.
    CallSlot<void(int)>(*slider, "SetNbDiscretizationSteps", 1);
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, -1).value, 0.63f, 1e-6f);
    juce::ModifierKeys::currentModifiers = saved;
}

// The held state is injected as the modifiers JUCE reports at the drag.
TEST(WithDiscretization, TheRoundingAppliesWhileOneOfTheNamedModifiersIsHeld)
{
    using Keys = juce::ModifierKeys;
    // only is the attribute text, held the raw JUCE flags reported during the drag, and rounded
    // tells whether the drag is expected to snap.
    struct Case
    {
        const char* only;
        int held;
        bool rounded;
    };
    // ctrl+shift with shift alone shows that the names are alternatives, not a combination to be
    // held together. The rows with any round while nothing is held, which ComputeDragValue does
    // only for a mask of 0; any therefore cancels a modifier named next to it.
    const Case cases[] = {
        {"shift", 0, false},
        {"shift", Keys::shiftModifier, true},
        {"left", Keys::leftButtonModifier, true},
        {"left", Keys::rightButtonModifier, false},
        {"ctrl+shift", Keys::shiftModifier, true},
        {"cmd", Keys::ctrlModifier, true},
        {"alt", Keys::altModifier, true},
        {"any", 0, true},
        {"shift+any", 0, true},
    };
    const Keys saved = Keys::currentModifiers;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.only << " holding " << c.held);
        ComposedSlider<WithDiscretization> slider;
        slider.bank[1].mapping = Linear(-50.0f, 50.0f);
        ASSERT_EQ(slider.Build(std::string(R"(<slider param="1" steps="5" apply-discretization-only-on=")") + c.only
                               + R"("/>)"),
                  "");
        Keys::currentModifiers = Keys(c.held);
        // On -50..50 in 5 steps, 0.63 is mapped to 13; 13 / 25 = 0.52 rounds to one step, 25,
        // which is 0.75. Unrounded, the drag stays at 0.63.
        EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.13f, -1).value, c.rounded ? 0.75f : 0.63f, 1e-6f);
    }
    Keys::currentModifiers = saved;
}

TEST(WithDiscretization, AnUnknownModifierIsRejected)
{
    // Build returns the error text, and an empty string on success. The known name ctrl in front
    // does not save the list: one unknown name rejects the whole attribute and is the one
    // reported.
    ComposedSlider<WithDiscretization> slider;
    EXPECT_EQ(slider.Build(R"(<slider param="1" steps="5" apply-discretization-only-on="ctrl+meta"/>)"),
              "unknown mouse modifier 'meta'");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
