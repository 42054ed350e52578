/*
 * Exercises the slider's value model, view updates, slots, tooltips and attribute descriptions
 * against fake parameters. Most tests build a fixture, set a fake parameter's value or mapping,
 * call one slider method, and then read back the parameter, a signal or a text. PrecisionFixture
 * builds its slider by hand, because the mapping has to be in place beforehand, and follows the
 * fine remainder from a mouse press through later sets, resets and wheel steps.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::FakeParam;
using Fixture = slidertest::Fixture<ISlider>;

// The precisions are decimal counts for coarse and fine sets; a coarse precision of -1 turns
// rounding off in SetValue.
MappingTools::RangedPotardMapping Linear(float low, float high, int precision, int finePrecision)
{
    MappingTools::RangedPotardMapping mapping(low, high, MappingTools::CreatePotardMappingByName("linear"));
    mapping.precision = precision;
    mapping.finePrecision = finePrecision;
    return mapping;
}

TEST(ISlider, DiscreteValuesLandOnSteps)
{
    struct Row
    {
        int items;
        float value;
        float expected;
        int step;
    };
    // With 5 items, 0.99 gives 4.95, cut to step 4 and stored as 4/4. With one item the result is
    // step 0 and value 0, whatever goes in.
    const Row rows[] = {
        {5, 0.99f, 1.0f, 4}, {5, 1.0f, 1.0f, 4}, {5, 0.3f, 0.25f, 1}, {1, 0.7f, 0.0f, 0}, {1, 1.0f, 0.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.items) + " items, value " + std::to_string(row.value));
        Fixture fixture;
        fixture.params[1].items.assign(static_cast<size_t>(row.items), "item");
        // SetValue emits through this pointer only when it is set, so the signal has to be created
        // before anything can connect.
        ASSERT_TRUE(fixture.slider->CreateSignal("DiscreteParameterValueChanged"));
        // No item has step -1, so a signal that never fires makes the comparison fail.
        int emitted = -1;
        fixture.slider->discreteParameterValueChangedSignal->connect([&](int step) { emitted = step; });
        fixture.slider->SetMainValue(row.value);
        EXPECT_FLOAT_EQ(fixture.params[1].value, row.expected);
        EXPECT_EQ(emitted, row.step);
    }
}

TEST(ISlider, ReverseWorksInTheDisplayedSense)
{
    ISliderAttribute attributes;
    attributes.reverse = true;
    Fixture fixture({1}, attributes);
    // The returned value is in the displayed sense, while the parameter holds its mirror image,
    // 0.75.
    EXPECT_FLOAT_EQ(fixture.slider->SetMainValue(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(fixture.params[1].value, 0.75f);
}

TEST(ISlider, SnapToMainRoundsOnlyTheShownParameter)
{
    ISliderAttribute attributes;
    attributes.snapToPrecision = SnapToPrecision::Main;
    Fixture fixture({1, 2}, attributes);
    // Handed straight to SetValue, so both parameters get the same mapping and differ only in
    // being shown or not.
    const MappingTools::RangedPotardMapping mapping = Linear(0.0f, 10.0f, 1, 1);
    fixture.slider->SetValue(0.123f, 1, mapping, false);
    fixture.slider->SetValue(0.123f, 2, mapping, false);
    EXPECT_NEAR(fixture.params[1].value, 0.12f, 1e-6f); // 1.23 printed with one decimal: 1.2
    // Parameter 2 is not the shown one, so in Main mode it keeps all its digits.
    EXPECT_FLOAT_EQ(fixture.params[2].value, 0.123f);
}

TEST(ISlider, ScaledValueSignalCarriesTheMappedValue)
{
    Fixture rebuilt; // the mapping is taken at construction
    // With precision -1 nothing is rounded, so 0.25 on 0..100 must arrive as 25.
    rebuilt.params[1].mapping = Linear(0.0f, 100.0f, -1, -1);
    rebuilt.slider = std::make_unique<ISlider>("Slider", ISliderAttribute(), &rebuilt.generator,
                                               std::vector<int32_t>{1});
    ASSERT_TRUE(rebuilt.slider->CreateSignal("ValueScaledChanged"));
    double id = 0.0, mapped = 0.0;
    rebuilt.slider->valueScaledChanged->connect([&](double a, double b) {
        id = a;
        mapped = b;
    });
    rebuilt.slider->SetMainValue(0.25f);
    EXPECT_EQ(id, 1.0);
    EXPECT_NEAR(mapped, 25.0, 1e-4);
}

// The fine remainder of a press survives coarse changes, as a drag started
// at 12.34 on a 0..100 mapping shown with 0 (fine 2) decimals shows.
struct PrecisionFixture : ::testing::Test
{
    PrecisionFixture()
    {
        // Coarse sets print no decimals and fine ones two, so the start value 0.1234, mapped to
        // 12.34, carries a remainder of 0.34.
        params[1].mapping = Linear(0.0f, 100.0f, 0, 2);
        params[1].value = 0.1234f;
        params[1].defaultValue = 0.5f;
        slider = std::make_unique<ISlider>("Slider", ISliderAttribute(), &generator, std::vector<int32_t>{1});
        slider->pointerControl = &pointer;
        slider->setBounds(0, 0, 20, 200);
    }
    // The mapping is linear over 0..100, so this factor gives the mapped value without calling the
    // slider.
    float Plain() const { return params.params.at(1).value * 100.0f; }

    // The order matters: the generator refers to params, and the slider holds a pointer to the
    // generator. Members are destroyed in reverse, so the slider goes first.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    slidertest::RecordingPointer pointer;
    std::unique_ptr<ISlider> slider;
};

TEST_F(PrecisionFixture, APressTellsTheControllerItsButton)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}, right));
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}, right));
    // One entry for each press, in order: false for the first, true for the right button.
    EXPECT_EQ(params[1].rightButtonPresses, (std::vector<bool>{false, true}));
}

TEST_F(PrecisionFixture, PressKeepsTheFineRemainderForCoarseSets)
{
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    // The mapped value 12.34 less its coarse rounding 12 leaves 0.34.
    EXPECT_NEAR(slider->precisionOffset, 0.34f, 1e-4f);
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->SetMainValue(0.2f);
    // The remainder outlives mouseUp: 0.2 maps to 20, and the coarse set adds 0.34 to it.
    EXPECT_NEAR(Plain(), 20.34f, 1e-3f);
}

TEST_F(PrecisionFixture, DoubleClickResetClearsTheRemainder)
{
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseDoubleClick(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    EXPECT_FLOAT_EQ(slider->precisionOffset, 0.0f);
    // The default 0.5 maps to 50; had the remainder survived, this would read 50.34.
    EXPECT_NEAR(Plain(), 50.0f, 1e-3f);
    slider->SetMainValue(0.2f);
    // A later coarse set shows that the offset is really gone: 20, not 20.34.
    EXPECT_NEAR(Plain(), 20.0f, 1e-3f);
}

// Replaces the case where the automatic reset glided to the default plus the
// press's fine remainder: the glide lands on the default itself.
TEST_F(PrecisionFixture, AutomaticResetLandsOnTheDefaultWithoutTheRemainder)
{
    slider->resetTimer.durationMs = 20;
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    // The ticks are called by hand, so the test does not depend on a running message loop;
    // stopTimer then prevents later ticks.
    slider->resetTimer.timerCallback();
    slider->resetTimer.timerCallback();
    slider->resetTimer.stopTimer();
    EXPECT_NEAR(Plain(), 50.0f, 1e-3f);
}

// Replaces the case where a discrete wheel step added the press's fine
// remainder: the step moves from the shown value by exactly one step.
TEST_F(PrecisionFixture, WheelStepDropsTheRemainder)
{
    slider->useWheel = true;
    slider->discreteWheel = true;
    slider->discreteWheelStep = 10.0f;
    slider->mouseDown(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    slider->mouseUp(slidertest::MouseAt(*slider, {10, 100}, {10, 100}));
    // Written directly to the parameter, bypassing SetValue, so the press's remainder is still
    // pending when the wheel moves.
    params[1].value = 0.2f;
    slider->mouseWheelMove(slidertest::MouseAt(*slider, {10, 100}, {10, 100}), slidertest::Wheel(1.0f));
    // One notch adds the step of 10 to 20. With the remainder it would be 30.34.
    EXPECT_NEAR(Plain(), 30.0f, 1e-3f);
}

TEST(ISlider, UpdateViewFromModelShowsOnlyTheShownParameter)
{
    Fixture fixture({1, 2});
    ASSERT_TRUE(fixture.slider->CreateSignal("ParameterValueChanged"));
    int emitted = 0;
    fixture.slider->parameterValueChangedSignal->connect([&](double) { ++emitted; });
    fixture.params[1].value = 0.3f;
    fixture.slider->UpdateViewFromModel(1);
    EXPECT_EQ(emitted, 1);
    EXPECT_FLOAT_EQ(fixture.slider->displayedValue, 0.3f);
    // The same value again equals displayedValue, so the signal count must stay at 1.
    fixture.slider->UpdateViewFromModel(1); // unchanged
    fixture.params[2].value = 0.9f;
    fixture.slider->UpdateViewFromModel(2); // not shown
    EXPECT_EQ(emitted, 1);
    EXPECT_FLOAT_EQ(fixture.slider->displayedValue, 0.3f);
}

TEST(ISlider, MoveInParentPlacesTheComponentAtTheValue)
{
    // Both passes expect the same place, since the move uses the parameter's own value: (200 - 40)
    // * (1 - 0.25) = 120.
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "not reversed");
        ISliderAttribute attributes;
        attributes.moveInParent = true;
        attributes.reverse = reverse;
        Fixture fixture({1}, attributes, {0, 0, 20, 40});
        fixture.parent.setBounds(0, 0, 100, 200);
        fixture.params[1].value = 0.25f;
        fixture.slider->UpdateViewFromModel(1);
        EXPECT_EQ(fixture.slider->getY(), 120);
    }
}

TEST(ISlider, ShownParameterFollowsTheIndexSlot)
{
    Fixture fixture({1, 2});
    fixture.params[2].value = 0.6f;
    const auto show = fixture.slider->GetSlotAs<void(int)>("SetParamIdxToPaint");
    // The slot is dereferenced below, so a missing name or another signature has to stop the test
    // here.
    ASSERT_TRUE(show);
    (*show)(1);
    // The slot takes a position in the list, counted from 0: position 1 holds parameter id 2.
    EXPECT_EQ(fixture.slider->GetShownParamId(), 2);
    // The new parameter's value must show at once, without a call to UpdateViewFromModel from the
    // test.
    EXPECT_FLOAT_EQ(fixture.slider->displayedValue, 0.6f);
    // An index past the list is refused: the slider keeps showing parameter 2.
    (*show)(5);
    (*show)(-1);
    EXPECT_EQ(fixture.slider->paramIdxToPaint, 1);
    EXPECT_EQ(fixture.slider->GetShownParamId(), 2);
}

TEST(ISlider, DisableWheelSlotSwitchesTheWheel)
{
    Fixture fixture;
    const auto disableWheel = fixture.slider->GetSlotAs<void(int)>("DisableWheel");
    ASSERT_TRUE(disableWheel);
    fixture.slider->useWheel = true;
    // Leftovers of a wheel movement and a drag, planted so the checks at the end can tell that
    // switching cleared them.
    fixture.slider->wheelPosition = 12.0f;
    fixture.slider->dragParamId = 1;
    (*disableWheel)(1);
    EXPECT_FALSE(fixture.slider->useWheel);
    (*disableWheel)(0);
    EXPECT_TRUE(fixture.slider->useWheel);
    EXPECT_FLOAT_EQ(fixture.slider->wheelPosition, 0.0f);
    EXPECT_EQ(fixture.slider->dragParamId, -1);
}

TEST(ISlider, StandardTooltipTextReplacesTheFirstAt)
{
    struct Row
    {
        const char* pattern;
        const char* expected;
    };
    // The third row has two markers, and the second must survive as plain text.
    const Row rows[] = {
        {"Cutoff @ now", "Cutoff 440 Hz now"}, {"no marker", "440 Hz"}, {"@ and @", "440 Hz and @"}, {"", "440 Hz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        ISliderAttribute attributes;
        attributes.standardTooltipText = row.pattern;
        Fixture fixture({1}, attributes);
        fixture.params[1].valueText = "440 Hz";
        std::vector<ParamTooltipInfo> lines;
        fixture.slider->GetTooltipLines(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, row.expected);
    }
    ISliderAttribute silent;
    silent.sliderTooltip = false;
    Fixture fixture({1}, silent);
    // Starts with two stale entries, so an empty result proves that the list is cleared even with
    // tooltips off.
    std::vector<ParamTooltipInfo> lines(2);
    fixture.slider->GetTooltipLines(lines);
    EXPECT_TRUE(lines.empty());
}

// The slider's line is the standard value line: it carries the view's
// tooltip colour and the normalized value as text.
TEST(ISlider, TooltipLineCarriesTheViewColourAndTheNormalizedValue)
{
    // Parameter 1 is shown first. SetMainParamId further down takes a position, so its argument 1
    // selects parameter id 2.
    Fixture fixture({1, 2});
    fixture.params[1].value = 0.25f;
    fixture.params[2].value = 0.75f;
    fixture.slider->tooltipColour = 0xFF336699u;
    std::vector<ParamTooltipInfo> lines;
    fixture.slider->GetTooltipLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, 0xFF336699u);
    EXPECT_EQ(lines[0].valueText, "0.250000");
    // While the slider shows its second parameter, the line is that one's.
    fixture.slider->SetMainParamId(1);
    fixture.slider->GetTooltipLines(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].paramId, 2);
    EXPECT_EQ(lines[0].valueText, "0.750000");
}

TEST(ISlider, ValueTextOfDiscreteParametersAddsTheOffset)
{
    ISliderAttribute attributes;
    attributes.discreteValueOffset = 1;
    Fixture fixture({1}, attributes);
    fixture.params[1].items.assign(4, "x");
    fixture.params[1].value = 0.5f;
    // Four items at 0.5 give step 2, and the offset of 1 makes it "3".
    EXPECT_EQ(fixture.slider->GetValueText(1), "3");
}

TEST(ISlider, ValueRectangleAlongEachAxis)
{
    Fixture vertical({1}, {}, {0, 0, 20, 200});
    // The rectangle's length is taken off the travel before scaling: (200 - 8) * (1 - 0.25) = 144
    // from the top.
    EXPECT_EQ(vertical.slider->GetValueRect(0.25f, 8.0f), juce::Rectangle<float>(0.0f, 144.0f, 20.0f, 8.0f));
    ISliderAttribute horizontal;
    horizontal.orientation = 1;
    Fixture across({1}, horizontal, {0, 0, 108, 20});
    // Horizontally the value runs from the left without inversion: (108 - 8) * 0.5 = 50.
    EXPECT_EQ(across.slider->GetValueRect(0.5f, 8.0f), juce::Rectangle<float>(50.0f, 0.0f, 8.0f, 20.0f));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(ISlider, TheStandardTooltipEntryReadsTheTextByReference)
{
    slidertest::Fixture<ISlider> fixture;
    const AttributeValue text =
        fixture.slider->DescribeAttributes().GetAttribute("show-standard-tooltip").getter(*fixture.slider);
    EXPECT_EQ(text.Index(), 5u); // the referenced string, not a copy
}

TEST(ISlider, DisplayTextsOfAnyDecimalCountArePrintedFixed)
{
    // The negative count is raised to 0 and so prints like the first row. The parameter's own text
    // is not asked for, so the normalized number is what gets printed.
    const struct
    {
        int decimals;
        const char* text;
    } rows[] = {{0, "0"}, {2, "0.12"}, {-1, "0"}};
    slidertest::Fixture<ISlider> fixture;
    fixture.params[1].value = 0.123456f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.decimals);
        EXPECT_EQ(fixture.slider->GetValueDisplayText(1, false, false, row.decimals), row.text);
    }
}

TEST(ISlider, DescribesTheSliderSettings)
{
    slidertest::Fixture<ISlider> fixture;
    const AttributesDescription& list = fixture.slider->DescribeAttributes();
    EXPECT_EQ(list.className, "slider");
    struct Row
    {
        const char* name;
        AttributeValue defaultValue;
    };
    const Row rows[] = {
        {"horizontal", AttributeValue(0)},           {"reverse", AttributeValue(false)},
        {"mapping-precision-finetune", AttributeValue(-1)}, {"fine-tune", AttributeValue(true)},
        {"show-standard-tooltip", AttributeValue("")}, {"unbounded-drag", AttributeValue(true)},
        {"drag-release-pos", AttributeValue(0)},     {"wheel-nb-items-offset", AttributeValue(1)},
        {"discrete-wheel-step-mapped", AttributeValue(0.1f)}, {"slider-tooltip", AttributeValue(true)},
    };
    // Each default is compared twice, with the described value and with what the getter reads from
    // a fresh slider, so the two cannot drift apart unnoticed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry* entry = list.FindAttribute(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->value == row.defaultValue);
        EXPECT_TRUE(entry->getter(*fixture.slider) == row.defaultValue);
    }
    EXPECT_EQ(list.FindAttribute("sensitivity"), nullptr); // read from XML only
    const AttributeEntry& release = list.GetAttribute("drag-release-pos");
    // The parser turns the text into a value and the setter applies it, which checks both halves
    // together.
    release.setter(*fixture.slider, release.parser("middle", "slider"));
    EXPECT_EQ(fixture.slider->dragReleasePos, DragReleasePos::Middle);
    // Comparing addresses shows that a second call returns the same object rather than an equal
    // one.
    EXPECT_EQ(&list, &fixture.slider->DescribeAttributes()); // built once
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
