/*
 * Checks which parameter a gesture edits, what span gets painted and where an amount drag holds,
 * on sliders built from short XML strings. Parameter 1 is the slider's value and parameter 2 the
 * modulation amount. Tests set these with Change, make the display visible through
 * SetModulationEnabled(true) or the attribute "mod-assign-always-on", and then read the recorded
 * paint calls, the sensitivities, the drag results or the feature's fields. Painting or
 * redirecting depends on the display being visible, so that step comes before the expectations.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::EventAt;
using featuretest::SliderFixture;

// The attributes are spliced into the slider's opening tag. Only the amount is listed as an entry,
// yet its index is 1, because the slider's own parameter takes index 0.
std::string Modulated(const std::string& attributes = "")
{
    return "<slider param=\"1\" " + attributes + "><multiple_params param=\"2\" title=\"mod-amount\"/></slider>";
}

struct WithModulationDisplayTest : testing::Test, SliderFixture
{
    // Returns a copy of the calls from one paint pass. The list is cleared first so that calls
    // from an earlier pass are not counted, and the cast throws std::bad_cast if the slider is not
    // a RecordingView.
    std::vector<featuretest::RecordingView::Call> Painted(ISlider& slider)
    {
        auto& view = dynamic_cast<featuretest::RecordingView&>(slider);
        view.calls.clear();
        juce::Image image(juce::Image::ARGB, 20, 100, true);
        juce::Graphics g(image);
        slider.PaintDrawables(g);
        return view.calls;
    }
};

TEST_F(WithModulationDisplayTest, MissingAmountTitleFailsTheBuild)
{
    EXPECT_EQ(BuildError<WithModulationDisplay>(R"(<slider param="1"/>)"),
              "(Knob) : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ");
    EXPECT_EQ(testsupport::SourceNameOf(thrownSource),
              "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay");
}

TEST_F(WithModulationDisplayTest, TheAmountSpanStartsAtTheValue)
{
    auto slider = Build<WithModulationDisplay>(Modulated());
    WithModulationDisplay& modulation = slider->GetFeature<WithModulationDisplay>();
    Change(*slider, 1, 0.4f);
    Change(*slider, 2, 0.75f);
    EXPECT_TRUE(Painted(*slider).empty()); // not shown yet

    modulation.SetModulationEnabled(true);
    // The paint mode is 2 while the modulation is shown and goes back to 0 when it is hidden
    // again.
    EXPECT_EQ(slider->viewPaintMode, 2);
    const auto calls = Painted(*slider);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "span");
    EXPECT_FLOAT_EQ(calls[0].a, 0.4f);
    EXPECT_FLOAT_EQ(calls[0].b, 0.5f); // 2 * 0.75 - 1
    EXPECT_EQ(calls[0].colour, juce::Colour(0xFFE88723u));

    modulation.SetModulationEnabled(false);
    EXPECT_EQ(slider->viewPaintMode, 0);
}

// An amount whose range does not centre on 0 rests where the range holds 0;
// without "mod-neutral-from-range" every amount rests at 0.5.
TEST_F(WithModulationDisplayTest, AmountsRestAtTheirRangesZeroWhenAsked)
{
    // The span is (amount - rest) over the longer side of the rest. For the range -0.5..1 zero
    // lies at 0.5 / 1.5 = 1/3, so the longer side is 2/3 and amount 0 gives (0 - 1/3) / (2/3) =
    // -0.5. The span field is not read when drawn is false.
    struct Row
    {
        const char* attributes;
        float low, high, amount;
        bool drawn;
        float span;
    } rows[] = {
        {R"(mod-neutral-from-range="1")", 0.0f, 1.0f, 0.0f, false, 0.0f},  // unipolar at rest
        {R"(mod-neutral-from-range="1")", 0.0f, 1.0f, 0.5f, true, 0.5f},   // unipolar 50 %
        {R"(mod-neutral-from-range="1")", 0.0f, 1.0f, 1.0f, true, 1.0f},
        {R"(mod-neutral-from-range="1")", -1.0f, 1.0f, 0.5f, false, 0.0f}, // bipolar at rest
        {R"(mod-neutral-from-range="1")", -1.0f, 1.0f, 0.75f, true, 0.5f},
        {R"(mod-neutral-from-range="1")", -0.5f, 1.0f, 0.0f, true, -0.5f}, // the longer side is whole
        {"", 0.0f, 1.0f, 0.0f, true, -1.0f},                               // the declared rest
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + std::to_string(row.low) + " " + std::to_string(row.amount));
        parameters.parameters[2].mapping = MappingTools::RangedPotardMapping(row.low, row.high, 1, 1.0f);
        auto slider = Build<WithModulationDisplay>(Modulated(row.attributes));
        WithModulationDisplay& modulation = slider->GetFeature<WithModulationDisplay>();
        EXPECT_EQ(modulation.IsNeutralPerPair(), row.attributes[0] != '\0');
        // Starts at -1, so a signal that never fires fails the check for 0 as well as the one for
        // 1.
        int hasModulation = -1;
        auto signal = slider->GetSignalAs<void(int)>("HasModulation");
        ASSERT_TRUE(signal);
        signal->connect([&](int n) { hasModulation = n; });
        Change(*slider, 1, 0.25f);
        Change(*slider, 2, row.amount);
        modulation.SetModulationEnabled(true);
        // The signal and the painting must agree: an amount at rest reports 0 and draws nothing.
        EXPECT_EQ(hasModulation, row.drawn ? 1 : 0);
        const auto calls = Painted(*slider);
        ASSERT_EQ(calls.size(), row.drawn ? 1u : 0u);
        if (row.drawn) {
            EXPECT_FLOAT_EQ(calls[0].a, 0.25f);
            EXPECT_NEAR(calls[0].b, row.span, 1e-6f);
        }
    }
}

TEST_F(WithModulationDisplayTest, ZeroAmountDrawsOnlyWhenAsked)
{
    // Amount 0.5 is at rest here, 2 * 0.5 - 1 = 0. By default it leaves no paint call; with
    // "show-empty-amount" it gives a span of length 0 in the default noAmountColour.
    auto hidden = Build<WithModulationDisplay>(Modulated(R"(mod-assign-always-on="1")"));
    Change(*hidden, 2, 0.5f);
    EXPECT_TRUE(Painted(*hidden).empty());

    auto shownEmpty = Build<WithModulationDisplay>(Modulated(R"(mod-assign-always-on="1" show-empty-amount="1")"));
    Change(*shownEmpty, 2, 0.5f);
    const auto calls = Painted(*shownEmpty);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].b, 0.0f);
    EXPECT_EQ(calls[0].colour, juce::Colour(0xFFA0A0A0u));

    // An always-on display cannot be hidden.
    auto slot = shownEmpty->GetSlotAs<void(int)>("ShowHideModulation");
    // Stops the test before an empty slot would be called.
    ASSERT_TRUE(slot);
    (*slot)(0);
    EXPECT_TRUE(shownEmpty->GetFeature<WithModulationDisplay>().shown);
}

TEST_F(WithModulationDisplayTest, PlainGesturesEditTheAmountAndShiftTheValue)
{
    auto slider = Build<WithModulationDisplay>(Modulated(R"(mod-assign-always-on="1")"));
    // Only 0x11, the shift case, leaves the gesture on parameter 1. The other rows move it to the
    // amount, even the one with no modifier bits.
    struct Row
    {
        int modifiers;
        int32_t paramIdAfter;
    } rows[] = {{0x10, 2}, {0x11, 1}, {0x12, 2}, {0x00, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        // Reset for each row, since the handler overwrites it. The false result lets the slider go
        // on with the redirected id.
        int32_t paramId = 1;
        EXPECT_FALSE(slider->HandleMouseEvent(kSliderDrag, EventAt(*slider, {5, 5}, row.modifiers), paramId));
        EXPECT_EQ(paramId, row.paramIdAfter);
    }
    // The override needs both the plain gesture and the amount's id: 0x12 on the amount, or the
    // plain gesture on parameter 1, gets none.
    EXPECT_NEAR(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x10), 2), 1.0f / 375.0f, 1e-7f);
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x12), 2), kNoSensitivityOverride);
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x10), 1), kNoSensitivityOverride);
}

TEST_F(WithModulationDisplayTest, AmountDragsHoldAtTheCentre)
{
    auto slider = Build<WithModulationDisplay>(Modulated(R"(mod-assign-always-on="1")"));
    Change(*slider, 1, 0.5f);
    // 0.7 - 0.25 = 0.45 is 0.05 past the centre, within the default deadZone of 0.075, so the
    // amount stays at 0.5. With value 0.5 the modulated range reaches 0 and 1 at amounts 0.25 and
    // 0.75, outside this drag.
    const DragValue held = slider->ComputeDragValue(0.7f, -0.25f, 2);
    EXPECT_FLOAT_EQ(held.value, 0.5f);
    EXPECT_FALSE(held.reanchor);
    // 0.7 - 0.29 = 0.41 is 0.09 past the centre. The dead zone is taken off, leaving 0.015, hence
    // 0.5 - 0.015 = 0.485, and reanchor is set on leaving the hold.
    const DragValue passed = slider->ComputeDragValue(0.7f, -0.29f, 2);
    EXPECT_NEAR(passed.value, 0.485f, 1e-5f);
    EXPECT_TRUE(passed.reanchor);
    // The main value drags freely.
    EXPECT_FLOAT_EQ(slider->ComputeDragValue(0.7f, -0.25f, 1).value, 0.45f);
}

TEST_F(WithModulationDisplayTest, ReversedAmountTextsTurnTheirSign)
{
    // A leading minus is dropped, otherwise one is added; zero and text that is no number stay as
    // they are.
    struct Row
    {
        const char* text;
        const char* shown;
    } rows[] = {{"0.25", "-0.25"}, {"-3 dB", "3 dB"}, {"0", "0"}, {"Off", "Off"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WithModulationDisplay::NegateValueText(row.text), row.shown);
    }
    parameters.parameters[2].valueText = "0.25";
    auto slider = Build<WithModulationDisplay>(Modulated(R"(mod-assign-always-on="1" mod-reverse="1")"));
    std::vector<ParamTooltipInfo> lines;
    slider->GetTooltipLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    // The second line is the amount's, with the sign of its text turned and the default modColour.
    EXPECT_EQ(lines[1].text, "-0.25");
    EXPECT_EQ(lines[1].colour, 0xFFE88723u);
    EXPECT_NEAR(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x10), 2), -1.0f / 375.0f, 1e-7f);
    // Without an override the reversal still has to be passed on, so a separate inverted marker is
    // returned.
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x12), 2), kNoSensitivityOverrideInverted);
}

TEST_F(WithModulationDisplayTest, DestinationIndexMovesTheFeedbackWindow)
{
    auto slider = Build<WithModulationDisplay>(
        Modulated(R"(use-dest-index-as-feedback-offset="1" feedback-data-size="8" feedback-data-offset="4")"));
    WithModulationDisplay& modulation = slider->GetFeature<WithModulationDisplay>();
    modulation.SetDestIndex(3);
    // The window moves by whole blocks of the data size: 4 + 3 * 8 = 28.
    EXPECT_EQ(modulation.dataOffset, 28u);
    EXPECT_EQ(modulation.assignedByteIndex, 3u);
    EXPECT_EQ(modulation.GetNeutralAmount(), 0.5f);
    // A position in the slider's parameter list, not parameter id 2; -1 below means that no
    // "mod-activated" entry was given.
    EXPECT_EQ(modulation.GetAmountParamIndex(), 1);
    EXPECT_EQ(modulation.GetActivatedParamIndex(), -1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
