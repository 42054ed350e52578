/*
 * Exercises magnetic zones through whole sliders built from XML: declaration errors, the resulting
 * drag map, drags, wheel steps and tooltips. Parsed zones are read straight from the feature,
 * while drags, wheel moves and tooltip requests go through the slider, so its dispatch is covered
 * too. Parameter 1 of the fixture links the steps: a test sets it with Change, sends an event or
 * asks for a drag value, then looks at the value, the writes or the lines.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::EventAt;
using featuretest::SliderFixture;

struct WithMagnetismTest : testing::Test, SliderFixture
{
};

// Each row breaks one rule and names the exact message. In the third, from and to are both 0.3, so
// the zone has no drag length in which to run from 0.1 to 0.4.
TEST_F(WithMagnetismTest, ZoneDeclarationErrors)
{
    struct Row
    {
        const char* children;
        const char* message;
    } rows[] = {
        {"", "(Knob) WithMagnetism: need at least one <zone>."},
        {R"(<zone val="0.2"/>)",
         "(Knob) WithMagnetism: zones with val or mapped-val must have a size or from/to attributes"},
        {R"(<zone val-from="0.1" val-to="0.4" from="0.3" to="0.3"/>)",
         "(Knob) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {R"(<zone val="0.2" from="0.5" to="0.3"/>)",
         "(Knob) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {R"(<zone val-to="0.4" skip-at-drag-start="1"/>)",
         "(Knob) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        {R"(<zone val="0.2" size="0.1"/><magnet-values norm-values="0.5"/>)",
         "(Knob) WithMagnetism: <zone> and <magnet-values> are exclusive."},
        {R"(<magnet-values/>)", "(Knob) magnet-values: needs either norm-values or mapped-values attribute."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.children);
        EXPECT_EQ(BuildError<WithMagnetism>(std::string("<slider param=\"1\">") + row.children + "</slider>"),
                  row.message);
        // The throwing source is checked along with the text, so the right words raised from
        // another place would still fail.
        EXPECT_EQ(testsupport::SourceNameOf(thrownSource), "duvezezorizido/src/widgets/sliders/features/WithMagnetism");
    }
}

// Neither zone gives a start, so the second begins where the first ended, in drag space and in
// value alike. Without a size, a range zone takes as much drag as it spans in value, here 0.2.
TEST_F(WithMagnetismTest, ZonesContinueFromThePreviousOne)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1"><zone val-to="0.2"/><zone val-to="0.4"/></slider>)");
    const std::vector<MagnetZone>& zones = slider->GetFeature<WithMagnetism>().zones;
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_FLOAT_EQ(zones[1].from, 0.2f);
    EXPECT_FLOAT_EQ(zones[1].to, 0.4f);
    EXPECT_FLOAT_EQ(zones[1].valFrom, 0.2f);
    EXPECT_FLOAT_EQ(zones[1].valTo, 0.4f);
    EXPECT_TRUE(slider->sliderTooltip); // no zone has a tooltip
}

// A magnet at 0.5 over 0.2 of drag between two range zones: the value holds
// at 0.5 while the drag crosses the magnet.
TEST_F(WithMagnetismTest, AMagnetHoldsTheValueAcrossItsDragSize)
{
    // The drag space is 1.2 long: 0 to 0.5 for the first zone, 0.5 to 0.7 for the magnet and 0.7
    // to 1.2 for the last.
    auto slider = Build<WithMagnetism>(R"(<slider param="1" slider-tooltip="0">
        <zone val-to="0.5"/><zone val="0.5" size="0.2"/><zone val-to="1"/></slider>)");
    EXPECT_TRUE(slider->sliderTooltip); // no zone has a tooltip: on, whatever the node said
    // A start value of 0.5 sits in the middle of the magnet, at drag 0.6: +0.05 reaches 0.65 and
    // still holds 0.5, +0.15 reaches 0.75 and gives 0.55, -0.15 reaches 0.45 and gives 0.45. A
    // start value of 0.6 sits at drag 0.8, so -0.15 lands at 0.65, back inside the magnet.
    struct Row
    {
        float start, delta, value;
    } rows[] = {
        {0.4f, 0.05f, 0.45f}, {0.4f, 0.1f, 0.5f},   {0.4f, 0.25f, 0.5f},   {0.4f, 0.35f, 0.55f},
        {0.5f, 0.05f, 0.5f},  {0.5f, 0.15f, 0.55f}, {0.5f, -0.15f, 0.45f}, {0.6f, -0.15f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " by " << row.delta);
        const DragValue drag = slider->ComputeDragValue(row.start, row.delta, 1);
        EXPECT_NEAR(drag.value, row.value, 1e-5f);
        EXPECT_FALSE(drag.reanchor);
    }
}

TEST_F(WithMagnetismTest, NormalizedDragSpaceEndsWhereAsked)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1" normalize-drag="1"><magnet-values norm-values="0.5"/></slider>)");
    const std::vector<MagnetZone>& zones = slider->GetFeature<WithMagnetism>().zones;
    // One magnet value yields three zones: the range below it, the magnet itself and the range
    // above.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_NEAR(zones.back().to, 1.0f, 1e-6f);
    // Before scaling the zones end at 0.5, 0.6 and 1.1, as the magnet takes 0.1 of drag when no
    // size is given. Dividing by 1.1 puts the magnet's start near 0.4545 and the last end at 1.
    EXPECT_NEAR(zones[1].from, 0.5f / 1.1f, 1e-6f);
}

// A drag that begins on a magnet need not cross the rest of it: 0.01 of drag gives 0.51 instead of
// holding 0.5.
TEST_F(WithMagnetismTest, ADragFromAMagnetLeavesItAtOnceAndReanchors)
{
    // Only a mouse drag moves the drag state on; a wheel step handled as a
    // drag leaves it as the press set it.
    struct Row
    {
        int32_t kind;
        bool reanchor;
    };
    const Row rows[] = {{kSliderDrag, true}, {kSliderWheelDrag, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // A new slider for each row, so that the drag state left by the first cannot decide the
        // second.
        auto slider = Build<WithMagnetism>(R"(<slider param="1"><magnet-values norm-values="0.5"/></slider>)");
        Change(*slider, 1, 0.5f);
        int32_t paramId = 1;
        slider->HandleMouseEvent(kSliderPress, EventAt(*slider, {5, 50}), paramId);
        const DragValue first = slider->ComputeDragValue(0.5f, 0.01f, 1);
        EXPECT_NEAR(first.value, 0.51f, 1e-5f);
        EXPECT_FALSE(first.reanchor); // still at the start value

        // The value must leave 0.5 before the next event, because the feature follows whether the
        // drag is still at its start value.
        Change(*slider, 1, 0.51f);
        slider->HandleMouseEvent(row.kind, EventAt(*slider, {5, 49}), paramId);
        EXPECT_EQ(slider->ComputeDragValue(0.5f, 0.02f, 1).reanchor, row.reanchor); // the first step that left 0.5

        // Another parameter is not magnetic.
        EXPECT_FLOAT_EQ(slider->ComputeDragValue(0.5f, 0.02f, 7).value, 0.52f);
    }
}

// Each step up lands on the value of the next zone, whatever lies between them: 0.5, then 1.
TEST_F(WithMagnetismTest, TheWheelJumpsBetweenMagnets)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1">
        <zone val="0" size="0.1"/><zone val="0.5" size="0.1"/><zone val="1" size="0.1"/></slider>)");
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    int32_t paramId = 1;
    EXPECT_TRUE(slider->HandleWheel(EventAt(*slider, {5, 5}), wheel, paramId));
    EXPECT_FLOAT_EQ(parameters.parameters[1].value, 0.5f);
    EXPECT_TRUE(slider->HandleWheel(EventAt(*slider, {5, 5}), wheel, paramId));
    EXPECT_FLOAT_EQ(parameters.parameters[1].value, 1.0f);
    // The write count tells a step that did nothing from one that wrote 1 again, which the value
    // alone could not show.
    const size_t writes = parameters.parameters[1].writes.size();
    EXPECT_TRUE(slider->HandleWheel(EventAt(*slider, {5, 5}), wheel, paramId)); // the last magnet: consumed
    EXPECT_EQ(parameters.parameters[1].writes.size(), writes);
    // Inertial events are refused, so the momentum after a flick does not carry the value through
    // further magnets.
    wheel.isInertial = true;
    EXPECT_FALSE(slider->HandleWheel(EventAt(*slider, {5, 5}), wheel, paramId));
}

// Wheel steps that no magnet takes move the value as a drag does, whether or
// not a press came before them.
TEST_F(WithMagnetismTest, WheelStepsInsideARangeZoneDragTheValue)
{
    for (const bool pressedFirst : {false, true}) {
        SCOPED_TRACE(pressedFirst);
        auto slider = Build<WithMagnetism>(R"(<slider param="1" use-wheel="1"><zone val-to="1"/></slider>)");
        Change(*slider, 1, 0.5f);
        if (pressedFirst) {
            int32_t paramId = 1;
            slider->HandleMouseEvent(kSliderPress, EventAt(*slider, {5, 50}), paramId);
        }
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.5f;
        // The events are built by hand to set their times, 10 ms apart, and enter through
        // mouseWheelMove so that the slider's own wheel path runs.
        for (const int64_t ms : {1000, 1010, 1020}) {
            const juce::MouseEvent step(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 50.0f},
                                        juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, slider.get(), slider.get(),
                                        juce::Time(ms), {5.0f, 50.0f}, juce::Time(ms), 1, false);
            slider->mouseWheelMove(step, wheel);
        }
        EXPECT_GT(parameters.parameters[1].value, 0.5f);
    }
}

// A tooltip on a zone turns the slider's own line off, so the single line found has to be the
// zone's. The 2 in {nval:2} gives two decimals, and text without braces comes through unchanged.
TEST_F(WithMagnetismTest, ZoneTooltipsExpandTheValue)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1">
        <zone val-to="0.5" tooltip="Low {nval:2}"/><zone val-to="1" tooltip="plain"/></slider>)");
    EXPECT_FALSE(slider->sliderTooltip);
    struct Row
    {
        float value;
        const char* text;
    } rows[] = {{0.25f, "Low 0.25"}, {0.75f, "plain"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Change(*slider, 1, row.value);
        std::vector<ParamTooltipInfo> lines;
        slider->GetTooltipLines(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, row.text);
        EXPECT_EQ(lines[0].paramId, 1);
    }
}

// With tooltips on some zones the slider's own line is switched off; a zone
// without a tooltip adds no line in its place.
TEST_F(WithMagnetismTest, AZoneWithoutTooltipAddsNoLine)
{
    // A recognisable value text, so that the slider's own line would be noticed if it were still
    // added.
    parameters.parameters[1].valueText = "half";
    auto slider = Build<WithMagnetism>(R"(<slider param="1">
        <zone val-to="0.5"/><zone val-to="1" tooltip="high"/></slider>)");
    struct Row
    {
        float value;
        std::vector<std::string> texts;
    };
    const Row rows[] = {{0.25f, {}}, {0.75f, {"high"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Change(*slider, 1, row.value);
        std::vector<ParamTooltipInfo> lines;
        slider->GetTooltipLines(lines);
        std::vector<std::string> texts;
        for (const ParamTooltipInfo& line : lines)
            texts.push_back(line.text);
        EXPECT_EQ(texts, row.texts);
    }
}

// The expression stops after its operator and cannot be evaluated. The slider still builds; the
// failure shows up only when the tooltip is asked for, and costs that line.
TEST_F(WithMagnetismTest, AFailingTooltipExpressionAddsNoLine)
{
    auto slider = Build<WithMagnetism>(R"(<slider param="1"><zone val-to="1" tooltip="{nval +}"/></slider>)");
    Change(*slider, 1, 0.25f);
    std::vector<ParamTooltipInfo> lines;
    slider->GetTooltipLines(lines);
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
