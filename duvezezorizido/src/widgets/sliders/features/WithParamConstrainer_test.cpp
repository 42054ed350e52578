/*
 * Builds sliders from XML over a bank of parameters and checks where drags end up. Assigning
 * bank[n].value changes a parameter without telling the feature, while HostSet also delivers the
 * update, and several tests rely on that difference. Most drags call ComputeDragValue directly
 * with a start and a delta; one goes through mouse positions to cover the whole path to the
 * written parameter.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithParamConstrainer.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// Parameter 1 is dragged, 2 is the upper and 3 the lower constraint.
constexpr const char* kUpperOnly = R"(<slider param="1" constrain-upper-margin="0.1">)"
                                   R"(<multiple_params param="1" title="main"/>)"
                                   R"(<multiple_params param="2" title="constrain-upper"/></slider>)";
// No margins are declared here, so both are 0 and the bounds equal the displayed values of
// parameters 2 and 3.
constexpr const char* kBoth = R"(<slider param="1"><multiple_params param="1" title="main"/>)"
                              R"(<multiple_params param="2" title="constrain-upper"/>)"
                              R"(<multiple_params param="3" title="constrain-lower"/></slider>)";
constexpr const char* kLowerOnly = R"(<slider param="1" constrain-lower-margin="0.05">)"
                                   R"(<multiple_params param="1" title="main"/>)"
                                   R"(<multiple_params param="3" title="constrain-lower"/></slider>)";
// With reverse on, the displayed value is 1 - raw, so the raw pair 0.2 and 0.8 gives the bounds
// 0.8 above and 0.2 below.
constexpr const char* kBothReversed = R"(<slider param="1" reverse="1"><multiple_params param="1" title="main"/>)"
                                      R"(<multiple_params param="2" title="constrain-upper"/>)"
                                      R"(<multiple_params param="3" title="constrain-lower"/></slider>)";
// Both titles on parameter 2: only the upper bound follows it.
constexpr const char* kSameParameter = R"(<slider param="1"><multiple_params param="1" title="main"/>)"
                                       R"(<multiple_params param="2" title="constrain-upper"/>)"
                                       R"(<multiple_params param="2" title="constrain-lower"/></slider>)";

TEST(WithParamConstrainer, DragsStayBetweenTheConstrainingValues)
{
    struct Case
    {
        const char* xml;
        float upper, lower, start, delta, expected;
    };
    // The two crossed rows start on either side of the bounds: 0.1 lies below both and 0.95 above
    // both, and each ends at the lower bound. Of the reversed rows the second is the telling one:
    // bounds taken from raw values would give 0.8 there instead of 0.2.
    const Case cases[] = {
        {kUpperOnly, 0.6f, 0.0f, 0.4f, 0.3f, 0.5f}, // upper 0.6 - margin 0.1
        {kUpperOnly, 0.6f, 0.0f, 0.4f, -0.3f, 0.1f},
        {kBoth, 0.8f, 0.2f, 0.5f, -0.4f, 0.2f},
        {kBoth, 0.3f, 0.5f, 0.1f, 0.0f, 0.5f},  // crossed: the lower bound wins
        {kBoth, 0.3f, 0.5f, 0.9f, 0.05f, 0.5f},
        {kLowerOnly, 0.0f, 0.3f, 0.5f, -0.4f, 0.35f}, // lower 0.3 + margin 0.05
        {kLowerOnly, 0.0f, 0.3f, 0.5f, 0.7f, 1.0f},   // no upper parameter: 1
        {kBothReversed, 0.2f, 0.8f, 0.5f, 0.4f, 0.8f},  // upper 1 - 0.2
        {kBothReversed, 0.2f, 0.8f, 0.5f, -0.4f, 0.2f}, // lower 1 - 0.8
        {kSameParameter, 0.6f, 0.6f, 0.3f, -0.3f, 0.0f},
        {kSameParameter, 0.6f, 0.6f, 0.3f, 0.5f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upper << " " << c.lower << " " << c.start << " " << c.delta);
        ComposedSlider<WithParamConstrainer> slider;
        // Build returns the error text, so an empty string means the slider was built.
        ASSERT_EQ(slider.Build(c.xml), "");
        // Both updates are sent for each row, even where the XML binds only one of the two
        // parameters; the other update must then leave the bounds alone. In the rows with both
        // titles on parameter 2, a lower bound that followed it would lift 0.0 to 0.6.
        slider.bank.HostSet(2, c.upper);
        slider.bank.HostSet(3, c.lower);
        // The id -1 names no particular parameter, and the drag is treated as one of the slider's
        // own parameter, so the bounds apply.
        const DragValue drag = slider->ComputeDragValue(c.start, c.delta, -1);
        EXPECT_NEAR(drag.value, c.expected, 1e-6f);
        EXPECT_FALSE(drag.reanchor);
    }
}

// The bounds follow the updates of their parameters only, not the values the
// parameters held when the slider was built.
TEST(WithParamConstrainer, ABoundStaysOpenUntilItsParameterIsUpdated)
{
    ComposedSlider<WithParamConstrainer> slider;
    // Set without an update, so the bounds remain 1 and 0: 0.4 + 0.5 reaches 0.9 although
    // parameter 2 already holds 0.6, and 0.4 - 0.3 reaches 0.1 although parameter 3 holds 0.4.
    slider.bank[2].value = 0.6f;
    slider.bank[3].value = 0.4f;
    ASSERT_EQ(slider.Build(kBoth), "");
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, 0.5f, -1).value, 0.9f, 1e-6f);
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, -0.3f, -1).value, 0.1f, 1e-6f);

    // The same value as before, now delivered as an update: the upper bound closes to 0.6 while
    // the lower one is still open.
    slider.bank.HostSet(2, 0.6f);
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, 0.5f, -1).value, 0.6f, 1e-6f);
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, -0.3f, -1).value, 0.1f, 1e-6f);

    slider.bank.HostSet(3, 0.4f);
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, -0.3f, -1).value, 0.4f, 1e-6f);
}

// An update of any other parameter leaves the bounds, also while a preset
// loads.
TEST(WithParamConstrainer, AnotherParametersUpdateLeavesTheBounds)
{
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        ComposedSlider<WithParamConstrainer> slider;
        ASSERT_EQ(slider.Build(kBoth), "");
        slider.bank.HostSet(2, 0.9f);
        slider.bank.HostSet(3, 0.0f);
        slider.bank.loadingPreset = loading;
        // These silent changes are the trap: if the update of parameter 1 made the feature read
        // its bounds again, the drags below would stop at 0.4 and 0.2 instead of 0.9 and 0.0.
        slider.bank[2].value = 0.4f;
        slider.bank[3].value = 0.2f;
        slider.bank.HostSet(1, 0.3f);
        slider.bank.loadingPreset = false;
        EXPECT_NEAR(slider->ComputeDragValue(0.3f, 0.7f, -1).value, 0.9f, 1e-6f);
        EXPECT_NEAR(slider->ComputeDragValue(0.3f, -0.5f, -1).value, 0.0f, 1e-6f);
    }
}

TEST(WithParamConstrainer, ADragOfAConstrainingParameterIsNotConstrained)
{
    ComposedSlider<WithParamConstrainer> slider;
    slider.bank[2].value = 0.5f;
    slider.bank[3].value = 0.4f;
    ASSERT_EQ(slider.Build(kBoth), "");
    // The expected values are the plain sums, 0.5 + 0.3 and 0.4 - 0.3, because the feature gives
    // no value for ids 2 and 3.
    EXPECT_NEAR(slider->ComputeDragValue(0.5f, 0.3f, 2).value, 0.8f, 1e-6f);
    EXPECT_NEAR(slider->ComputeDragValue(0.4f, -0.3f, 3).value, 0.1f, 1e-6f);
}

TEST(WithParamConstrainer, ADraggedValueIsConstrained)
{
    ComposedSlider<WithParamConstrainer> slider;
    slider.bank[1].value = 0.4f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" unbounded-drag="0"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="2" title="constrain-upper"/></slider>)"),
              "");
    // The drag alone would take parameter 1 from 0.4 to 0.8; the bound stops the written value at
    // 0.6.
    slider.bank.HostSet(2, 0.6f);
    DragVertically(*slider, 150.0f, {100.0f, 50.0f}); // up to +0.4
    EXPECT_NEAR(slider.bank[1].value, 0.6f, 1e-6f);
}

TEST(WithParamConstrainer, ASliderWithoutEitherTitleIsRejected)
{
    ComposedSlider<WithParamConstrainer> slider;
    // The leading (s) is the component name that the feature puts in front of its message.
    EXPECT_EQ(slider.Build(R"(<slider param="1"><multiple_params param="1" title="main"/></slider>)"),
              "(s) WithParamConstrainer requires at least a multiple-param with title \"constrain-upper\" or "
              "\"constrain-lower\"");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
