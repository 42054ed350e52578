/*
 * Checks the mapped sensitivity in three ways: as a number asked of the slider, as the distance a
 * real drag moves the parameter, and as the errors for ends that are not positive. Each slider is
 * backed by a parameter bank whose entry 1 is filled in before the build or the query, and the
 * result is read from the slider or from that same entry.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// One row: the attributes, the state of the parameter and the sensitivity they must give.
struct MappedSensitivityCase
{
    const char* attributes;
    float defaultValue;
    float value;
    bool ctrl;
    float expected; // normalized units per pixel
    // Defaulted to true so that only the row about a parameter without the flag has to spell it
    // out.
    bool flagged = true; // the parameter's description carries the flag the bipolar branch tests
};

TEST(WithMappedSensitivity, TheSensitivityFollowsTheValueThroughTheMapping)
{
    // Linear rows follow min + value * (max - min): 0.002 + 0.25 * 0.018 = 0.0065. In bipolar rows
    // the scaled distance replaces the value: a default of 0.5 with a value of 0.75 covers 0.25 of
    // 0.5, so 0.001 + 0.5 * 0.009 = 0.0055, and 0.25 gives the same on the other side.
    const MappedSensitivityCase cases[] = {
        // Linear from 0.002 at 0 to 0.02 at 1; 16 times smaller with the fine gesture.
        {R"(min-sensitivity="0.002" max-sensitivity="0.02")", 0.0f, 0.0f, false, 0.002f},
        {R"(min-sensitivity="0.002" max-sensitivity="0.02")", 0.0f, 1.0f, false, 0.02f},
        {R"(min-sensitivity="0.002" max-sensitivity="0.02")", 0.0f, 1.0f, true, 0.00125f},
        {R"(min-sensitivity="0.002" max-sensitivity="0.02" sensitivity-mapping="linear")", 0.0f, 0.25f, false,
         0.0065f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.0f, 0.5f, false, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.0f, 0.5f, true, 0.00034375f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01")", 0.0f, 1.0f, false, 0.01f},
        {R"(min-sensitivity="0.01" max-sensitivity="0.001")", 0.0f, 1.0f, false, 0.001f}, // max may be smaller
        // Bipolar: the distance from the default decides, on each side.
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.5f, 0.75f, false, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.5f, 0.25f, false, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.5f, 0.5f, false, 0.001f},
        // A default at an end divided by zero; now the distance is 0 there.
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 1.0f, 1.0f, false, 0.001f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 1.0f, 0.5f, false, 0.0055f},
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.0f, 0.0f, false, 0.001f},
        // Without the flag the value is not folded around the default.
        {R"(min-sensitivity="0.001" max-sensitivity="0.01" bipolar-sensitivity="1")", 0.5f, 0.5f, false, 0.0055f,
         false},
    };
    for (const MappedSensitivityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " default " << c.defaultValue << " value " << c.value
                                        << (c.ctrl ? " ctrl" : ""));
        // Built anew for each row, so no attribute or parameter state carries over to the next.
        ComposedSlider<WithMappedSensitivity> slider;
        slider.bank[1].defaultValue = c.defaultValue;
        slider.bank[1].value = c.value;
        slider.bank[1].resettable = c.flagged;
        ASSERT_EQ(slider.Build(std::string(R"(<slider param="1" )") + c.attributes + "/>"), "");
        const juce::ModifierKeys mods(c.ctrl ? juce::ModifierKeys::ctrlModifier : 0);
        // The id -1 names no parameter, so the feature has to resolve it to the slider's own,
        // parameter 1.
        const float sensitivity = slider->GetSensitivityOverride(MouseAt(*slider, {5, 5}, mods), -1);
        // Value and default both at 1 would give 0 / 0 if the room on that side were not checked;
        // this line names that failure plainly.
        EXPECT_FALSE(std::isnan(sensitivity));
        EXPECT_NEAR(sensitivity, c.expected, 1e-7f);
    }
}

// Equal ends keep the sensitivity at 0.002 while the value changes during the drag, so the
// distance is easy to foretell: 50 px * 0.002 = 0.1, from 0.5 to 0.6.
TEST(WithMappedSensitivity, ADragMovesByTheMappedSensitivity)
{
    ComposedSlider<WithMappedSensitivity> slider;
    slider.bank[1].value = 0.5f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" min-sensitivity="0.002" max-sensitivity="0.002" unbounded-drag="0"/>)"),
              "");
    // The pointer goes from y = 100 to y = 50; the smaller y is higher on screen and raises the
    // value.
    DragVertically(*slider, 100.0f, {50.0f}); // 50 px up
    EXPECT_NEAR(slider.bank[1].value, 0.6f, 1e-5f);
}

TEST(WithMappedSensitivity, SensitivitiesThatAreNotPositiveAreRejected)
{
    // Each row sets one end and leaves the other at its default of 0.004, which is valid, so the
    // message can only come from the end under test.
    const std::pair<const char*, const char*> cases[] = {
        {R"(min-sensitivity="0")", "(s) WithMappedSensitivity: Invalid min sensitivity"},
        {R"(min-sensitivity="-0.1")", "(s) WithMappedSensitivity: Invalid min sensitivity"},
        {R"(max-sensitivity="0")", "(s) WithMappedSensitivity: Invalid max sensitivity"},
    };
    for (const auto& [attributes, message] : cases) {
        SCOPED_TRACE(attributes);
        ComposedSlider<WithMappedSensitivity> slider;
        EXPECT_EQ(slider.Build(std::string(R"(<slider param="1" )") + attributes + "/>"), message);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
