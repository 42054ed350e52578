/*
 * Builds sliders from small XML declarations and checks what WithGhost and WithSecondaryParam do
 * to them: the ghost's span, redirected gestures, sensitivity, the marker and the tooltip line.
 * The usual path is Build, then Change or a mouse event, then a paint or a direct query, with
 * slider->calls holding the recorded drawing and repaint requests. That record keeps growing until
 * a test clears it, so tests that count the calls of one paint clear it when an earlier change has
 * added to it.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::EventAt;
using featuretest::SliderFixture;

// The main parameter has index 0 and the secondary, id 2, has index 1; paramIdxToPaint is compared
// with these indexes, not with ids.
constexpr const char* kDouble = R"(<slider param="1"><multiple_params param="2" title="secondary"/></slider>)";

struct WithSecondaryParamTest : testing::Test, SliderFixture
{
    // The image is thrown away: the expectations look at the recorded calls, not at pixels.
    void Paint(ISlider& slider)
    {
        juce::Image image(juce::Image::ARGB, 20, 100, true);
        juce::Graphics g(image);
        slider.PaintDrawables(g);
    }
};

TEST_F(WithSecondaryParamTest, GhostSpansFromTheValueToTheGhost)
{
    auto slider = Build<WithGhost>(R"(<slider param="1"/>)");
    Change(*slider, 1, 0.3f);
    Paint(*slider);
    EXPECT_TRUE(slider->calls.empty()); // no ghost (-1)

    // The notified 0.8 becomes the ghost while the value set by Change stays at 0.3, so there is
    // now a distance to draw.
    slider->OnParamValueNotified(1, 0.8f);
    Paint(*slider);
    ASSERT_EQ(slider->calls.size(), 1u);
    EXPECT_EQ(slider->calls[0].what, "span");
    EXPECT_FLOAT_EQ(slider->calls[0].a, 0.3f);
    // b is the length of the span, not its far end: 0.8 - 0.3 = 0.5. The float subtraction is why
    // it is compared with a tolerance.
    EXPECT_NEAR(slider->calls[0].b, 0.5f, 1e-6f);
    EXPECT_EQ(slider->calls[0].colour, juce::Colour(0x3FFFFFFFu));
}

TEST_F(WithSecondaryParamTest, MissingSecondaryTitleFailsTheBuild)
{
    EXPECT_EQ(BuildError<WithSecondaryParam>(R"(<slider param="1"/>)"),
              "(Knob) WithSecondaryParam requires a multiple-param with title \"secondary\" ");
    EXPECT_EQ(testsupport::SourceNameOf(thrownSource),
              "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam");
}

TEST_F(WithSecondaryParamTest, ModifiedPressesDriveTheSecondaryParameter)
{
    // The rows run in order on this one slider, because a drag depends on the press before it: the
    // drag row carries no modifier and still goes to parameter 2. A reordered row would start from
    // another state.
    auto slider = Build<WithSecondaryParam>(kDouble);
    WithSecondaryParam& secondary = slider->GetFeature<WithSecondaryParam>();
    struct Row
    {
        const char* what;
        int32_t kind;
        int modifiers;
        int32_t paramIdAfter;
        int64_t shownIndex;
    } rows[] = {
        {"plain press stays on the main parameter", kSliderPress, 0x10, 1, 0},
        {"plain release", kSliderRelease, 0, 1, 0},
        {"shift press takes the secondary", kSliderPress, 0x11, 2, 1},
        {"the drag follows it", kSliderDrag, 0, 2, 1},
        {"release shows the main again", kSliderRelease, 0, 1, 0},
        {"right press", kSliderPress, 0x20, 2, 1},
        {"right release", kSliderRelease, 0x20, 2, 0},
        {"shift double-click resets the secondary", kSliderDoubleClick, 0x01, 2, 0},
        {"plain double-click resets the main", kSliderDoubleClick, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Reset to the main parameter for every row, so a 2 afterwards comes from this call and
        // not from the row before. A release with the right button still reports 2, although the
        // main value is shown again.
        int32_t paramId = 1;
        EXPECT_FALSE(slider->HandleMouseEvent(row.kind, EventAt(*slider, {5, 5}, row.modifiers), paramId));
        EXPECT_EQ(paramId, row.paramIdAfter);
        EXPECT_EQ(slider->paramIdxToPaint, row.shownIndex);
    }
    EXPECT_FALSE(secondary.secondaryDragActive);
}

TEST_F(WithSecondaryParamTest, SecondaryDragsWithTheNormalSensitivityUnlessCtrl)
{
    auto slider = Build<WithSecondaryParam>(R"(<slider param="1" sensitivity="0.008">
        <multiple_params param="2" title="secondary"/></slider>)");
    // The override applies to parameter 2 without ctrl. With ctrl (0x22), or for parameter 1, the
    // feature gives none.
    EXPECT_FLOAT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x20), 2), 0.008f);
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x22), 2), kNoSensitivityOverride);
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x20), 1), kNoSensitivityOverride);
}

// The marker names the secondary parameter by its id, wherever the list
// binds it.
TEST_F(WithSecondaryParamTest, TheSecondaryMarkerCarriesTheSecondaryId)
{
    // The secondary is listed after another extra parameter, so a marker that took the first
    // listed one would carry 3 instead of 2.
    auto slider = Build<WithSecondaryParam>(R"(<slider param="1" show-both-params="1">
        <multiple_params param="3" title="other"/><multiple_params param="2" title="secondary"/></slider>)");
    Change(*slider, 2, 0.3f);
    // Drops what Change recorded, so that the count below covers the paint alone.
    slider->calls.clear();
    Paint(*slider);
    ASSERT_EQ(slider->calls.size(), 1u);
    EXPECT_EQ(slider->calls[0].what, "marker");
    EXPECT_FLOAT_EQ(slider->calls[0].a, 0.3f);
    EXPECT_EQ(slider->calls[0].paramId, 2);
}

TEST_F(WithSecondaryParamTest, BothParamsShowTheSecondaryMarkerAndItsLine)
{
    parameters.parameters[2].valueText = "7 dB";
    auto slider = Build<WithSecondaryParam>(R"(<slider param="1" show-both-params="1" secondary-color="FF00FF00">
        <multiple_params param="2" title="secondary"/></slider>)");
    Change(*slider, 2, 0.6f);
    ASSERT_FALSE(slider->calls.empty());
    EXPECT_EQ(slider->calls.back().what, "repaint");
    // lastShownValue starts at -1, which is why the first repaint runs from -1 to 0.6.
    EXPECT_FLOAT_EQ(slider->calls.back().a, -1.0f); // the first change repaints from outside the track
    EXPECT_FLOAT_EQ(slider->calls.back().b, 0.6f);

    slider->calls.clear();
    Paint(*slider);
    ASSERT_EQ(slider->calls.size(), 1u);
    EXPECT_EQ(slider->calls[0].what, "marker");
    EXPECT_FLOAT_EQ(slider->calls[0].a, 0.6f);
    EXPECT_EQ(slider->calls[0].colour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(slider->calls[0].paramId, 2);

    std::vector<ParamTooltipInfo> lines;
    slider->GetTooltipLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    // The main parameter's line comes first, the secondary's second. Its colour is the tooltip
    // default and not the "secondary-color" used for the marker.
    EXPECT_EQ(lines[1].paramId, 2);
    EXPECT_EQ(lines[1].text, "7 dB");
    EXPECT_EQ(lines[1].colour, 0x00FFFFFFu);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
