/*
 * Drives a slider built from XML against a fake parameter and checks what reaches that parameter
 * or the painted image. The usual path is that Knob() writes a node bound to parameter 3,
 * SliderTree builds it, the test calls the mouse handlers or setters directly, and the result is
 * read back from t.P(3), which the fake controller shares. Starting values, item lists and image
 * files have to be in place before Build(), since the slider reads them while it is created. Rows
 * of a table get a fresh tree, so no gesture, timer or press offset carries over from one row to
 * the next.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::Event;
using slidertest::kCtrl;
using slidertest::kLeft;
using slidertest::kRight;
using slidertest::Render;
using slidertest::SliderTree;

// Opaque ARGB, the form Pixel() returns. The two values must stay equal to the hex strings in
// kColours, or the painting probes compare against a colour the slider was never given.
constexpr uint32_t kBg = 0xFFFF0000u;
constexpr uint32_t kFg = 0xFF00FF00u;
// The leading space lets this be appended straight after another attribute's closing quote.
const std::string kColours = R"( bg-color="FFFF0000" fg-color="FF00FF00")";

// A knob "K" of the given attributes bound to parameter 3.
std::string Knob(const std::string& attributes, const std::string& tag = "knob")
{
    // The title is the name that As<Slider>("K") looks up and the 3 is the key of t.P(3), so
    // changing either here breaks the tests that use them. A space already precedes the
    // attributes, so callers need not begin with one.
    return "<" + tag + R"( title="K" param="3" unbounded-drag="0" )" + attributes + "/>";
}

uint32_t Pixel(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

// ---- Attributes

TEST(Slider, AttributesOfTheNode)
{
    // An empty error means the read must succeed. The style and the image count are compared in
    // that case alone, so their values in the failing rows have no effect.
    struct Row
    {
        const char* xml;
        SliderStyle style;
        int imageCount;
        const char* error;
    };
    // The image count comes from the digits at the end of the file name ("knob_64.png" gives 64)
    // or from image-nb. With neither, a knob is refused, while a vertical bar is accepted with a
    // count of 0. The mapping bounds go together: giving one without the other is an error that
    // names the absent one.
    const Row rows[] = {
        {"<knob/>", SliderStyle::kRotaryKnob, 0, ""},
        // Style names are case-sensitive: an unknown one is logged and gives the knob.
        {R"(<knob style="kverticalbar"/>)", SliderStyle::kRotaryKnob, 0, ""},
        {R"(<knob style="kHorizontalFaderAndBar"/>)", SliderStyle::kHorizontalFaderAndBar, 0, ""},
        {R"(<knob image="knob_64.png"/>)", SliderStyle::kRotaryKnob, 64, ""},
        {R"(<knob image="knob.png" image-nb="12"/>)", SliderStyle::kRotaryKnob, 12, ""},
        {R"(<knob style="kVerticalBar" image="knob.png"/>)", SliderStyle::kVerticalBar, 0, ""},
        {R"(<knob image="knob.png"/>)", SliderStyle::kRotaryKnob, 0, "Attribute (image-nb) required not defined"},
        {R"(<knob mapping-max="10"/>)", SliderStyle::kRotaryKnob, 0, "Attribute (mapping-min) required not defined"},
        {R"(<knob mapping="linear" mapping-min="0"/>)", SliderStyle::kRotaryKnob, 0,
         "Attribute (mapping-max) required not defined"},
        {R"(<knob circular="yes"/>)", SliderStyle::kRotaryKnob, 0,
         "Invalid argument for attribute circular in node circular: required one of 0, false, 1, true instead of "
         ": yes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        DeclarativeUI::SShared shared;
        const auto document = xml_tools::CreateDocumentFromString(row.xml, false);
        std::string error;
        SliderAttributes attributes;
        // Catching the message lets rows that fail and rows that pass share one comparison. An
        // unexpected throw then shows up as a text difference for its row, and the loop goes on.
        try {
            attributes = Slider::ReadAttributes(document->root, shared);
        } catch (const CException& exception) {
            error = testsupport::MessageOf(exception);
        }
        EXPECT_EQ(error, row.error);
        // After a throw, attributes still holds its initial state, which says nothing about the
        // node.
        if (error.empty()) {
            EXPECT_EQ(attributes.style, row.style);
            EXPECT_EQ(attributes.imageCount, row.imageCount);
        }
    }
}

TEST(Slider, InnerWidthOutsideZeroToOneBecomesOne)
{
    for (const char* width : {"1.5", "-0.2", "0.5"}) {
        SCOPED_TRACE(width);
        SliderTree t(Knob(std::string("inner-width=\"") + width + "\""));
        ASSERT_EQ(t.Build(), "");
        // An out-of-range width is replaced, not clamped to the nearer end: -0.2 gives 1, not 0.
        EXPECT_FLOAT_EQ(t.As<Slider>("K").GetInnerWidth(), std::string(width) == "0.5" ? 0.5f : 1.0f);
    }
}

TEST(Slider, CreationFailuresNameTheSlider)
{
    struct Row
    {
        std::string xml;
        bool discrete;
        const char* error;
    };
    // A count of 1 leads to the single-image message, a count of 8 taken from the name to the
    // strip message. The discrete-value-offset node appears twice with the same text, and what
    // decides between error and success is whether the parameter has items.
    const Row rows[] = {
        {Knob(R"(image="missing.png" image-nb="1")"), false, "Can't find image missing.png for slider K"},
        {Knob(R"(image="missing_8.png")"), false, "Can't find image strip missing_8.png for slider K"},
        {Knob(R"(discrete-value-offset="1")"), false,
         "The slider attribute discrete-value-offset can be used only for discrete parameters."},
        {Knob(R"(discrete-value-offset="1")"), true, ""},
        {Knob(R"(shift-px="1e30")"), false, "attribute shift-px is not finite or out of the integer range."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        SliderTree t(row.xml);
        // The items must exist before Build(), because the check of discrete-value-offset against
        // the parameter happens during creation.
        if (row.discrete)
            t.P(3).items = {"a", "b"};
        EXPECT_EQ(t.Build(), row.error);
        // This tests the first character of the expected text, so an empty string means the build
        // passes and there is no thrown source to look at.
        if (*row.error != 0) {
            // The expected source name is the shorter widgets/Slider, not the sliders/legacy path
            // of the header.
            EXPECT_EQ(testsupport::SourceNameOf(t.tree.thrownSource), "duvezezorizido/src/widgets/Slider");
        }
    }
}

TEST(Slider, TheKnobAndFaderTagsBuildTheSameClass)
{
    // The style is given explicitly and differs from the knob default, so the test shows that it
    // comes from the attribute and is honoured under both tags.
    for (const char* tag : {"knob", "fader"}) {
        SCOPED_TRACE(tag);
        SliderTree t(Knob(R"(style="kVerticalFader" alpha-hit-test="0")", tag));
        ASSERT_EQ(t.Build(), "");
        EXPECT_EQ(t.As<Slider>("K").GetStyle(), SliderStyle::kVerticalFader);
    }
}

TEST(Slider, TheAttributeTableReadsAndWritesTheSlider)
{
    SliderTree t(Knob(R"(circular="1" inner-width="0.25")"));
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    const AttributesDescription& description = slider.DescribeAttributes();
    EXPECT_EQ(description.className, "knob");
    EXPECT_TRUE(static_cast<bool>(description.GetAttribute("circular").getter(slider)));
    // 0.25 has an exact binary form, so it passes from the slider's float to a double without a
    // rounding difference.
    EXPECT_DOUBLE_EQ(static_cast<double>(description.GetAttribute("inner-width").getter(slider)), 0.25);
    // Writing through the table follows the same range rule as reading the node: 1.5 is out of
    // range and becomes 1.
    description.GetAttribute("inner-width").setter(slider, AttributeValue(1.5));
    EXPECT_FLOAT_EQ(slider.GetInnerWidth(), 1.0f);
    // The table takes the style as a number, and 5 has to remain the value of kHorizontalBar.
    // Inserting or reordering enumerators before it would change which style the number selects.
    description.GetAttribute("style").setter(slider, AttributeValue(5));
    EXPECT_EQ(slider.GetStyle(), SliderStyle::kHorizontalBar);
    // The base's attributes stay in the table.
    EXPECT_NE(description.FindAttribute("alpha-hit-test"), nullptr);
}

// ---- Value model

TEST(Slider, PrecisionOffsetOfThePressIsAddedToCoarseValues)
{
    // The value 0.427 on a 0 to 10 range is 4.27, which has a digit that the coarse precision
    // drops and the fine one keeps. Without such a digit the offset would be zero and the test
    // would prove nothing.
    SliderTree t(Knob(R"(mapping-min="0" mapping-max="10" mapping-precision="1" mapping-precision-finetune="2")"));
    t.P(3).value = 0.427f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    slider.mouseDown(Event(slider, {5, 5}, kLeft));
    // 4.27 shown with two decimals minus with one: 4.27 - 4.3.
    EXPECT_NEAR(slider.GetPrecisionOffset(), -0.03f, 1e-6f);
    // 0.5 is 5.0 in plain units. The offset left by the press is added to it, so 5.0 - 0.03 = 4.97
    // is written.
    slider.SetValue(0.5f);
    EXPECT_NEAR(t.P(3).value * 10.0f, 4.97f, 1e-5f);
}

TEST(Slider, SamePrecisionsGiveNoOffset)
{
    SliderTree t(Knob(R"(mapping-min="0" mapping-max="10" mapping-precision="2")"));
    // 4.271 has a digit beyond both precisions. The offset is the difference of two rounded
    // values, 4.27 - 4.27, and not the rounding error of 0.001, so it must come out as exactly
    // zero.
    t.P(3).value = 0.4271f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // With no mapping-precision-finetune in the node, the fine precision takes the value of
    // mapping-precision.
    EXPECT_EQ(slider.GetMapping().finePrecision, 2);
    slider.mouseDown(Event(slider, {5, 5}, kLeft));
    EXPECT_EQ(slider.GetPrecisionOffset(), 0.0f);
}

TEST(Slider, DiscreteParametersShowStepsAndTheirOffsetText)
{
    SliderTree t(Knob(R"(discrete-value-offset="1")"));
    t.P(3).items = {"a", "b", "c", "d", "e"};
    t.P(3).value = 0.5f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    EXPECT_EQ(slider.GetStepCount(), 5);
    // Five items put the steps 0.25 apart and a value goes to the nearest one. For example 0.3 * 4
    // = 1.2 goes to step 1, shown at 0.25, and 0.7 * 4 = 2.8 goes to step 3, shown at 0.75.
    const std::pair<float, float> rows[] = {{0.1f, 0.0f}, {0.3f, 0.25f}, {0.5f, 0.5f}, {0.7f, 0.75f}, {0.95f, 1.0f}};
    for (const auto& [normalized, view] : rows) {
        SCOPED_TRACE(normalized);
        EXPECT_FLOAT_EQ(slider.GetDisplayPosition(normalized), view);
    }
    // The value 0.5 is step 2 counted from 0, and the offset of 1 makes the text "3". The item
    // name "c" is not used here.
    EXPECT_EQ(slider.GetValueText(-1), "3");
}

TEST(Slider, StyleReverseMirrorsTheViewValue)
{
    SliderTree t(Knob(R"(style-reverse="1")"));
    t.P(3).value = 0.2f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // The mirror is 1 - value, and it applies in both directions. The parameter's 0.2 is seen as
    // 0.8, and SetValue takes a view value, so passing 0.8 writes 0.2 back.
    EXPECT_FLOAT_EQ(slider.GetViewValue(), 0.8f);
    slider.SetValue(0.8f);
    EXPECT_FLOAT_EQ(t.P(3).value, 0.2f);
}

TEST(Slider, ValueSignalsCarryTheParameterIdAndValues)
{
    SliderTree t(Knob(R"(mapping-min="0" mapping-max="10")"));
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    std::vector<std::string> seen;
    slider.GetSignalAs<void(double, double)>("ValueScaledChanged")->connect([&](double id, double plain) {
        seen.push_back("scaled " + std::to_string(static_cast<int>(id)) + " " + std::to_string(plain));
    });
    slider.GetSignalAs<void(double)>("ParameterValueChanged")->connect([&](double value) {
        seen.push_back("value " + std::to_string(value));
    });
    slider.SetValue(0.25f);
    // The order is part of the check: the scaled signal, with the parameter id and the plain value
    // (0.25 of 0 to 10 is 2.5), comes before the normalized one. Both go into one list so that a
    // swap would be noticed.
    EXPECT_EQ(seen, (std::vector<std::string>{"scaled 3 2.500000", "value 0.250000"}));
}

TEST(Slider, AutomaticResetGlidesToTheDefaultInTenTicks)
{
    struct Row
    {
        const char* attributes;
        float start;        // parameter value at the release
        float defaultValue; // normalized
        std::vector<float> expected;
    };
    // The glide is linear in parameter units, with a tenth of the distance per tick. The first row
    // moves by (1 - 0) / 10 = 0.1, the second by (1 - 0.25) / 10 = 0.075. The last entry is the
    // default itself.
    const Row rows[] = {
        {R"(automatic-reset-ms="100")", 1.0f, 0.0f, {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f}},
        // A mirrored slider lands on the parameter's default, not on its mirror.
        {R"(automatic-reset-ms="100" style-reverse="1")", 1.0f, 0.25f,
         {0.925f, 0.85f, 0.775f, 0.7f, 0.625f, 0.55f, 0.475f, 0.4f, 0.325f, 0.25f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        SliderTree t(Knob(row.attributes));
        t.P(3).value = row.start;
        t.P(3).defaultValue = row.defaultValue;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        // The release alone starts the glide; no press is needed before it.
        slider.mouseUp(Event(slider, {5, 5}, kLeft));
        ASSERT_EQ(slider.GetResetTimer().remainingTicks, 10);
        // Clearing the journal here leaves in it just the writes made by the ticks, so its size
        // can be compared with the ten expected values.
        t.P(3).writes.clear();
        // The callback is called by hand, so the test does not wait for real time and does not
        // depend on a running message loop.
        for (int tick = 0; tick < 10; ++tick)
            slider.GetResetTimer().timerCallback();
        ASSERT_EQ(t.P(3).writes.size(), row.expected.size());
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_NEAR(t.P(3).writes[i], row.expected[i], 1e-5f) << "tick " << i;
        // The tick that reaches the default also has to stop the timer, otherwise the slider would
        // go on writing over later edits.
        EXPECT_FALSE(slider.GetResetTimer().isTimerRunning());
    }
}

TEST(Slider, GhostValuesPickAFrameAndANegativeOneHidesIt)
{
    SliderTree t(Knob(R"(show-ghost="1" image="ring_4.png" w="20" h="20")"));
    t.WriteStrip("ring_4.png", 4, 20, 20, juce::Colours::white);
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    slider.OnParamValueNotified(-1, 0.6f);
    // Frames are counted from 1, so a ghost of 0.6 on a strip of four picks frame 3.
    EXPECT_EQ(slider.GetGhostFrame(), 3);
    slider.OnParamValueNotified(-1, -1.0f);
    EXPECT_EQ(slider.GetGhostValue(), -1.0f);
    // A negative value leaves the frame as it was. Code that needs to know whether there is a
    // ghost must look at the ghost value, because the frame number alone still looks valid.
    EXPECT_EQ(slider.GetGhostFrame(), 3);
}

TEST(Slider, FitToImageTakesTheCurrentFramesSize)
{
    SliderTree t(Knob(R"(image="dial_4.png" x="0" y="0" w="20" h="20")"));
    // The frames are 10, 20, 30 and 40 px wide, so the resulting width tells which frame was
    // measured.
    for (int i = 1; i <= 4; ++i)
        t.WritePng("dial_4" + std::to_string(i) + ".png", 10 * i, 20, juce::Colours::white);
    t.P(3).value = 0.6f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    ASSERT_EQ(slider.GetCurrentFrame(), 3);
    // Emptying the bounds first makes sure that the width read below comes from FitToImage and not
    // from the w="20" of the node.
    slider.setSize(0, 0);
    slider.FitToImage("image");
    EXPECT_EQ(slider.getWidth(), 30);
}

TEST(Slider, ANegativeImageCountBuildsAndPaints)
{
    SliderTree t(Knob(R"(image="dial.png" image-nb="-1" show-ghost="1" x="0" y="0" w="20" h="20")"));
    t.WritePng("dial.png", 20, 20, juce::Colours::white);
    t.P(3).value = 0.6f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // With a count below one, both the shown frame and the ghost frame settle on 1, whatever the
    // value, so a frame number never goes under the first frame.
    EXPECT_EQ(slider.GetCurrentFrame(), 1);
    slider.OnParamValueNotified(-1, 0.6f);
    EXPECT_EQ(slider.GetGhostFrame(), 1);
    // Render() creates the image itself, so what counts here is that painting with this count,
    // ghost included, runs to its end.
    EXPECT_TRUE(Render(slider).isValid());
}

TEST(Slider, ATextArrayShorterThanTheStepsKeepsTheShownName)
{
    SliderTree t(Knob(R"(style="kDraggableText" text="start")"));
    t.P(3).items = {"a", "b"};
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // A controller that counts more steps than it has names.
    struct Longer : slidertest::Controller
    {
        using Controller::Controller;
        // Four steps over the two names "a" and "b" make steps 2 and 3 valid positions with no
        // text behind them.
        int32_t GetNbValues() const override { return 4; }
    };
    // The replacement works on the same Param as the controller it displaces, so values set
    // through t.P(3) still reach the slider.
    slider.GetEntries()[0].controller = std::make_unique<Longer>(t.P(3), &slider);
    t.P(3).value = 0.1f;
    // Assigning param.value directly tells no view, so the refresh has to be asked for. With four
    // steps, 0.1 * 3 = 0.3 goes to step 0, which is "a".
    slider.UpdateViewFromModel(3);
    EXPECT_EQ(slider.GetText(), "a");
    // Step 3 of 4 has no name: the shown one stays.
    t.P(3).value = 0.9f;
    slider.UpdateViewFromModel(3);
    EXPECT_EQ(slider.GetText(), "a");
}

// ---- Painting

TEST(Slider, PaintedRegionsOfTheBarsAndTheVectorKnob)
{
    // Render() starts from a transparent image, so an expected 0 means that the slider painted
    // nothing at that pixel.
    struct Probe
    {
        int x, y;
        uint32_t argb;
    };
    struct Row
    {
        std::string attributes;
        float value;
        std::vector<Probe> probes;
    };
    // Probes sit in pairs on both sides of an edge, which fixes it to the pixel. In the first row
    // an inner width of 0.5 leaves 20 of 40 px, centred at x 10 to 29, and the value 0.25 fills
    // the lowest 25 rows. In the second row the fill runs between the value, 0.2 * 200 = 40, and
    // the origin, 0.5 * 200 = 100, so pixel 99 is the last one filled.
    const Row rows[] = {
        // Background (10, 0, 20, 100), value (10, 75, 20, 25).
        {R"(style="kVerticalBar" w="40" h="100" inner-width="0.5")", 0.25f,
         {{5, 50, 0u}, {10, 74, kBg}, {29, 0, kBg}, {10, 75, kFg}, {29, 99, kFg}, {30, 99, 0u}}},
        // Value rectangle (40, y0, 60, h').
        {R"(style="kHorizontalBar" w="200" h="10" origin="0.5")", 0.2f,
         {{39, 5, kBg}, {40, 5, kFg}, {99, 5, kFg}, {100, 5, kBg}}},
        // Origin at the top edge: (0, 0, w, 75).
        {R"(style="kRotaryKnob" w="30" h="100")", 0.25f, {{15, 0, kFg}, {15, 74, kFg}, {15, 75, 0u}}},
        // At v = 1 a rectangle of height 1.
        {R"(style="kRotaryKnob" w="30" h="100")", 1.0f, {{15, 0, kFg}, {15, 1, 0u}}},
        // The icon style fills the component, then the value rectangle.
        {R"(style="kDraggableIcon" w="30" h="100")", 0.25f, {{15, 74, kFg}, {15, 80, kBg}}},
        // Origin 1: (0, 75, w, 25).
        {R"(style="kRotaryKnob" w="30" h="100" origin="1")", 0.25f, {{15, 74, 0u}, {15, 75, kFg}, {15, 99, kFg}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        // Both colours are given in each row, so a region that is filled with the wrong one of the
        // two is told apart from a region left empty.
        SliderTree t(Knob(row.attributes + R"( x="0" y="0" alpha-hit-test="0")" + kColours));
        t.P(3).value = row.value;
        ASSERT_EQ(t.Build(), "");
        const juce::Image image = Render(t.As<Slider>("K"));
        for (const Probe& probe : row.probes)
            EXPECT_EQ(Pixel(image, probe.x, probe.y), probe.argb) << probe.x << "," << probe.y;
    }
}

// An assignment model with no assignment at all.
struct NoMidiAssignments : IMidiAssignmentLookup
{
    // The empty list shows that the learn colour depends on the flags of the record and not on the
    // parameter having an assignment.
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};

TEST(Slider, LearnModePaintsTheValueAgainInTheLearnColour)
{
    SliderTree t(Knob(R"(style="kVerticalBar" x="0" y="0" w="10" h="100" alpha-hit-test="0")" + kColours));
    t.P(3).value = 0.5f;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // At 0.5 the bar fills y 50 to 99, so y 75 lies in the value and y 25 in the background. This
    // reading before learn mode proves that the later change at y 75 comes from the flags.
    EXPECT_EQ(Pixel(Render(slider), 5, 75), kFg);
    NoMidiAssignments assignments;
    MidiAssignable& record = slider.GetMidiAssignable(3);
    // The record keeps just this address, so assignments has to stay alive while the slider
    // paints.
    record.manager = &assignments;
    record.assignable = true;
    record.midiLearnOn = true;
    const juce::Image learning = Render(slider);
    // The learn colour itself is left open; the test asks that the value area changes and that the
    // background outside it does not.
    EXPECT_NE(Pixel(learning, 5, 75), kFg);
    EXPECT_EQ(Pixel(learning, 5, 25), kBg);
}

TEST(Slider, ABarOfOneDeclaredImageDrawsThatImage)
{
    for (const char* bar : {R"(style="kVerticalBar" w="40" h="100")", R"(style="kHorizontalBar" w="100" h="40")"}) {
        SCOPED_TRACE(bar);
        SliderTree t(Knob(std::string(bar) + R"( image="bar.png" image-nb="1" x="0" y="0" alpha-hit-test="0")"
                          + kColours));
        t.WritePng("bar.png", 4, 4, juce::Colours::white);
        t.P(3).value = 1.0f;
        ASSERT_EQ(t.Build(), "");
        // The image is 4 x 4 px, so white at (20, 20) means that it is spread over the bar and not
        // drawn at its own size. The node also carries both bar colours, so falling back to a flat
        // fill would show kFg here.
        EXPECT_EQ(Pixel(Render(t.As<Slider>("K")), 20, 20), 0xFFFFFFFFu);
    }
}

TEST(Slider, FaderCursorFollowsTheValueWithShiftAndCropping)
{
    SliderTree t(Knob(R"(style="kVerticalFader" image="cap.png" image-nb="1" x="0" y="0" w="20" h="100" )"
                      R"(alpha-hit-test="0")"));
    // 10 x 5 px scaled to the slider's width of 20 doubles to 20 x 10, which leaves 100 - 10 = 90
    // px of travel.
    t.WritePng("cap.png", 10, 5, juce::Colours::white);
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    const juce::Image cap = slider.GetImageAttribute("image");
    // The cursor is the image scaled to the width: 10 px high, over 90 px of travel.
    EXPECT_EQ(slider.GetCursorBounds(cap, 0.0f), juce::Rectangle<int>(0, 90, 20, 10));
    // The top edge is (1 - value) * 90, because y grows downward while the value grows upward: 0
    // for a value of 1, 45 for 0.5.
    EXPECT_EQ(slider.GetCursorBounds(cap, 1.0f), juce::Rectangle<int>(0, 0, 20, 10));
    EXPECT_EQ(slider.GetCursorBounds(cap, 0.5f), juce::Rectangle<int>(0, 45, 20, 10));
}

// ---- Interaction

TEST(Slider, APressJumpsOnlyWhenFarerThanHalfTheScaledCursor)
{
    struct Row
    {
        int cursorSize;
        int pressY;
        float expected;
    };
    // Reference height 100, shown at 200: a cursor of 20 px counts 40, so a
    // press must be more than 20 px from the value (v = 0.5 at y = 100).
    const Row rows[] = {
        {0, 10, 0.5f}, {20, 81, 0.5f}, {20, 79, 0.605f}, {20, 119, 0.5f}, {20, 121, 0.395f},
    };
    // A press at y gives 1 - y / 200 when it jumps. At 79 it is 21 px from the value, so it jumps
    // to 0.605, while at 81 it is 19 px away and the value stays. A cursor size of 0 turns jumping
    // off, even for the press at 10, which is 90 px away.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cursorSize) + " at " + std::to_string(row.pressY));
        SliderTree t(Knob(R"(style="kVerticalBar" w="40" h="100" alpha-hit-test="0" fader-cursor-size=")"
                          + std::to_string(row.cursorSize) + "\""));
        t.P(3).value = 0.5f;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        // Resizing after the build keeps the reference height at 100, and this is what makes the
        // cursor size count double.
        slider.setSize(40, 200);
        slider.mouseDown(Event(slider, {20.0f, static_cast<float>(row.pressY)}, kLeft));
        EXPECT_NEAR(t.P(3).value, row.expected, 1e-6f);
        // The gesture opens whether or not the press moved the value, and the release closes it,
        // so begin and end calls reach the parameter in pairs.
        EXPECT_TRUE(slider.IsGestureOpen());
        EXPECT_EQ(t.P(3).beginEdits, 1);
        slider.mouseUp(Event(slider, {20.0f, static_cast<float>(row.pressY)}, kLeft));
        EXPECT_EQ(t.P(3).endEdits, 1);
    }
}

TEST(Slider, DragsMoveByPixelsOverTheSensitivity)
{
    struct Row
    {
        std::string attributes;
        juce::ModifierKeys mods;
        float start;
        std::vector<float> dragsUp; // cumulative pixels upward
        float expected;
    };
    // The distances are chosen to move by a tenth of the range: 25 / 250, 400 / 4000 and 12 / 120.
    // On the circular slider 0.95 + 0.1 = 1.05 wraps to 0.05, and 0.05 - 0.1 wraps to 0.95;
    // without circular the same 1.05 stops at 1.
    const Row rows[] = {
        // 250 px for the range.
        {"h=\"100\"", kLeft, 0.5f, {25}, 0.6f},
        // Ctrl with fine-tune: 4000 px.
        {"h=\"100\"", kCtrl, 0.5f, {400}, 0.6f},
        {"h=\"100\" fine-tune=\"0\"", kCtrl, 0.5f, {25}, 0.6f},
        // Follow-mouse on a vertical fader of height 120: 120 px.
        {"h=\"120\" style=\"kVerticalFader\" follow-mouse=\"1\"", kLeft, 0.5f, {12}, 0.6f},
        // Circular: wraps around both ends.
        {"h=\"100\" circular=\"1\"", kLeft, 0.95f, {25}, 0.05f},
        {"h=\"100\" circular=\"1\"", kLeft, 0.05f, {-25}, 0.95f},
        // Bounded: the value stops at the end.
        {"h=\"100\"", kLeft, 0.95f, {25}, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        SliderTree t(Knob(row.attributes + " w=\"40\" alpha-hit-test=\"0\""));
        t.P(3).value = row.start;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        const juce::Point<float> press{20.0f, 60.0f};
        slider.mouseDown(Event(slider, press, row.mods));
        // The press position is handed on with the drag event, since Event() otherwise takes the
        // event's own position as the press and the drag distance would be zero.
        for (float up : row.dragsUp)
            slider.mouseDrag(Event(slider, {press.x, press.y - up}, row.mods, press));
        // Read before the release, so the value must already be written during the drag.
        EXPECT_NEAR(t.P(3).value, row.expected, 1e-5f);
        slider.mouseUp(Event(slider, press, row.mods, press));
    }
}

TEST(Slider, SteppedDragsMoveOneStepPerLargeEnoughMovement)
{
    SliderTree t(Knob(R"(w="40" h="100")"));
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // The step count is set through the slot after the build, so the parameter has no items and
    // the steps come from the slider alone: five of them, 0.25 apart.
    slider.GetSlotAs<void(int)>("SetNbDiscretizationSteps").value()(5);
    const juce::Point<float> press{20.0f, 60.0f};
    slider.mouseDown(Event(slider, press, kLeft));
    // Drags up by y pixels from the press: below 25 px (10% of 250) nothing happens.
    const std::pair<float, float> rows[] = {{10, 0.0f}, {20, 0.0f}, {26, 0.25f}, {40, 0.25f}, {60, 0.5f}, {200, 0.75f}};
    for (const auto& [up, expected] : rows) {
        SCOPED_TRACE(up);
        slider.mouseDrag(Event(slider, {press.x, press.y - up}, kLeft, press));
        EXPECT_FLOAT_EQ(t.P(3).value, expected);
    }
}

TEST(Slider, AClickTogglesATwoStepSlider)
{
    SliderTree t(Knob(R"(w="40" h="100")"));
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    slider.GetSlotAs<void(int)>("SetNbDiscretizationSteps").value()(2);
    // The parameter starts at 0, and with two steps the ends are the only positions, so clicks
    // without movement alternate between 1 and 0.
    for (float expected : {1.0f, 0.0f, 1.0f}) {
        slider.mouseDown(Event(slider, {5, 5}, kLeft));
        slider.mouseUp(Event(slider, {5, 5}, kLeft));
        EXPECT_FLOAT_EQ(t.P(3).value, expected);
    }
}

TEST(Slider, DoubleClickResets)
{
    struct Row
    {
        const char* name;
        juce::ModifierKeys mods;
        bool resettable;
        float expected; // plain value, range 0 to 10
    };
    // Pressed at 4.27 with precisions 1 and 2: the press leaves an offset of -0.03.
    const Row rows[] = {
        // Ctrl keeps the value, rounded again without the fine residue.
        {"ctrl", kCtrl, true, 4.3f},
        // A reset to the default lands on it exactly (the press residue does not move it to 1.97).
        {"default", kLeft, true, 2.0f},
        {"not resettable", kLeft, false, 4.27f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SliderTree t(Knob(R"(mapping-min="0" mapping-max="10" mapping-precision="1" mapping-precision-finetune="2")"));
        t.P(3).value = 0.427f;
        t.P(3).defaultValue = 0.2f;
        t.P(3).resettable = row.resettable;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        // This press has to come first, because it is what leaves the offset that the double click
        // must not add.
        slider.mouseDown(Event(slider, {5, 5}, row.mods));
        slider.mouseUp(Event(slider, {5, 5}, row.mods));
        slider.mouseDoubleClick(Event(slider, {5, 5}, row.mods, {}, 2));
        EXPECT_NEAR(t.P(3).value * 10.0f, row.expected, 1e-5f);
    }
}

TEST(Slider, APressTakenByAnAssignmentModeLeavesTheValue)
{
    SliderTree t(Knob(R"(style="kVerticalBar" w="40" h="100" alpha-hit-test="0" fader-cursor-size="10")"));
    t.P(3).value = 0.5f;
    // With this flag the fake controller answers true to HandleMouseDown, which tells the slider
    // that the click was used up elsewhere.
    t.P(3).claimsClicks = true;
    ASSERT_EQ(t.Build(), "");
    auto& slider = t.As<Slider>("K");
    // Without the claim this press would move the value: it is 45 px from the value at y = 50, far
    // more than half of the 10 px cursor.
    slider.mouseDown(Event(slider, {20, 5}, kLeft));
    slider.mouseDrag(Event(slider, {20, 0}, kLeft, juce::Point<float>(20, 5)));
    slider.mouseDoubleClick(Event(slider, {20, 0}, kLeft, {}, 2));
    EXPECT_FLOAT_EQ(t.P(3).value, 0.5f);
    // The empty journal is a stricter check than the value, since writing 0.5 again would leave
    // the value equal but still count as an edit.
    EXPECT_TRUE(t.P(3).writes.empty());
    // A right-button press is told as such, not as a release of the selection.
    slider.mouseDown(Event(slider, {20, 5}, kRight));
    // Exactly two reports are expected, so neither the drag nor the double click asks the
    // controller again.
    EXPECT_EQ(t.P(3).rightButtonPresses, (std::vector<bool>{false, true}));
}

TEST(Slider, ShiftDragsOfAWidgetTheMoverHoldsLeaveTheValue)
{
    struct Row
    {
        bool held;
        juce::ModifierKeys mods;
        float expected;
    };
    using slidertest::kShift;
    // Both conditions are needed to block the drag: the flag without shift, or shift without the
    // flag, still moves by 25 / 250 = 0.1. Fine tuning is switched off in the node so that the
    // sensitivity is the same in all rows.
    const Row rows[] = {{true, kShift, 0.5f}, {true, kLeft, 0.6f}, {false, kShift, 0.6f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "held " << row.held << " shift " << row.mods.isShiftDown());
        SliderTree t(Knob(R"(w="40" h="100" alpha-hit-test="0" fine-tune="0")"));
        t.P(3).value = 0.5f;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        // Set before the press, so that the whole gesture runs with the flag in place.
        slider.clickModifierFlags[1] = row.held;
        const juce::Point<float> press{20, 60};
        slider.mouseDown(Event(slider, press, row.mods));
        slider.mouseDrag(Event(slider, {20, 35}, row.mods, press));
        EXPECT_NEAR(t.P(3).value, row.expected, 1e-5f);
        slider.mouseUp(Event(slider, {20, 35}, row.mods, press));
    }
}

TEST(Slider, ADisabledSliderIgnoresTheMouseUnlessToldToReact)
{
    for (const bool react : {false, true}) {
        SCOPED_TRACE(react);
        SliderTree t(Knob(std::string(R"(w="40" h="100" react-to-mouse-when-disabled=")") + (react ? "1" : "0")
                          + "\""));
        t.P(3).value = 0.5f;
        ASSERT_EQ(t.Build(), "");
        auto& slider = t.As<Slider>("K");
        // The handlers are called directly below, so it is the slider's own check of its enabled
        // state that is tested, not the delivery of events.
        slider.setEnabled(false);
        const juce::Point<float> press{20, 60};
        slider.mouseDown(Event(slider, press, kLeft));
        slider.mouseDrag(Event(slider, {20, 35}, kLeft, press));
        slider.mouseUp(Event(slider, {20, 35}, kLeft, press));
        // An ignored press must not open an edit either, since the parameter would otherwise see a
        // gesture in which nothing can change.
        EXPECT_EQ(t.P(3).beginEdits, react ? 1 : 0);
        EXPECT_NEAR(t.P(3).value, react ? 0.6f : 0.5f, 1e-5f);
    }
}

TEST(Slider, SingleImageFadersAndBarsLeaveTheAlphaHitTest)
{
    struct Row
    {
        const char* style;
        bool alphaHitTest;
    };
    // No alpha-hit-test is given in the node, so these are the defaults that the style decides.
    // The nodes with bars and faders elsewhere can still set the attribute explicitly.
    const Row rows[] = {{"kVerticalFader", false}, {"kHorizontalBar", false}, {"kRotaryKnob", true},
                        {"kDraggableText", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        SliderTree t(Knob(std::string("style=\"") + row.style + "\""));
        ASSERT_EQ(t.Build(), "");
        // The member states the opposite of the column in the table, hence the negation.
        EXPECT_EQ(!t.As<Slider>("K").noAlphaHitTest, row.alphaHitTest);
    }
}

TEST(Slider, HitTestUsesTheAlphaOfTheKnobFrame)
{
    struct Row
    {
        juce::uint8 alpha;
        bool hit;
    };
    // The threshold lies between 63 and 64 of 255, and 64 itself counts as a hit.
    for (const Row& row : {Row{63, false}, Row{64, true}}) {
        SCOPED_TRACE(static_cast<int>(row.alpha));
        SliderTree t(Knob(R"(image="dial_2.png" x="0" y="0" w="20" h="20")"));
        // Both frames have one uniform alpha, so the result does not depend on which frame the
        // value picks or on how the point (7, 7) is scaled to a 10 x 10 frame.
        t.WriteStrip("dial_2.png", 2, 10, 10, juce::Colours::white.withAlpha(row.alpha));
        ASSERT_EQ(t.Build(), "");
        EXPECT_EQ(t.As<Slider>("K").hitTest(7, 7), row.hit);
    }
}

// ---- Value editor

TEST(Slider, TypedValuesAreTakenAsTheyAreAndBadTextKeepsTheValue)
{
    struct Row
    {
        const char* attributes;
        bool discrete;
        const char* typed;
        float expected; // normalized parameter value
    };
    // Text without a digit is no number and leaves the value alone. For the five steps a typed
    // number first loses the offset and then becomes a step: 4 - 1 = 3 gives 3 / 4 = 0.75, and 0 -
    // 1 = -1 is held at step 0.
    const Row rows[] = {
        {R"(mapping-min="0" mapping-max="10")", false, "3", 0.3f},
        // Typing 3 on a mirrored 0..10 slider sets 3 (it used to set 7).
        {R"(mapping-min="0" mapping-max="10" style-reverse="1")", false, "3", 0.3f},
        {R"(mapping-min="0" mapping-max="10")", false, "", 0.447f},
        {R"(mapping-min="0" mapping-max="10")", false, "-", 0.447f},
        {R"(mapping-min="0" mapping-max="10")", false, ".", 0.447f},
        {R"(mapping-min="0" mapping-max="10")", false, "-.", 0.447f},
        // The fine residue of the opening press (at 4.47, shown 4.5: -0.03) is not added to a typed value.
        {R"(mapping-min="0" mapping-max="10" mapping-precision="1" mapping-precision-finetune="2")", false, "3", 0.3f},
        // Five steps, shown from 1: typing 4 selects step 3.
        {R"(discrete-value-offset="1")", true, "4", 0.75f},
        {R"(discrete-value-offset="1")", true, "-", 0.5f},
        {R"(discrete-value-offset="1")", true, "0", 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " typed \"" + row.typed + "\"");
        SliderTree t(Knob(std::string(R"(style="kDraggableText" type-value="1" x="0" y="0" w="60" h="20" )")
                          + row.attributes));
        if (row.discrete)
            t.P(3).items = {"a", "b", "c", "d", "e"};
        t.P(3).value = row.discrete ? 0.5f : 0.447f;
        ASSERT_EQ(t.Build(), "");
        t.tree.Show();
        auto& slider = t.As<Slider>("K");
        slider.mouseDown(Event(slider, {5, 5}, kLeft));
        slider.mouseUp(Event(slider, {5, 5}, kLeft));
        // Set again after the click, so that the rows that keep their value have a known starting
        // point. The offset of the press stays in the slider, and the typed value must come out
        // without it.
        t.P(3).value = row.discrete ? 0.5f : 0.447f;
        slider.mouseDoubleClick(Event(slider, {5, 5}, kLeft, {}, 2));
        juce::TextEditor* editor = slider.GetValueEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getBounds(), slider.getLocalBounds());
        EXPECT_TRUE(editor->isVisible());
        // The false argument asks whether the slider is modal at all, not whether it is the
        // foremost modal component.
        EXPECT_TRUE(slider.isCurrentlyModal(false));
        // The false argument suppresses the change notification, so the return key below is the
        // one thing that hands the text over.
        editor->setText(row.typed, false);
        slider.textEditorReturnKeyPressed(*editor);
        EXPECT_NEAR(t.P(3).value, row.expected, 1e-6f);
        // Accepting the text also has to hide the editor and end the modal state, even when the
        // text was refused; a modal state left behind would keep blocking the other components.
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(slider.isCurrentlyModal(false));
    }
}

// What a knob with "C"-locale numbers in its node shows and takes: the texts
// of its value and of its editor after a press, and the value after a typed
// number.
struct TypedRun
{
    // Fields stay empty when the run stops early, and the comparisons with the expected texts then
    // fail in the calling test.
    std::string pressedText;
    std::string editorText;
    float typedValue = 0.0f;
    std::string typedText;
};

TypedRun TypeIntoAKnob(const char* typed)
{
    TypedRun run;
    // The lower bound has a fraction, so cutting it at the decimal point would shift the whole
    // range. As it stands, 0.497 * 10 - 0.5 = 4.47.
    SliderTree t(Knob(R"(style="kDraggableText" type-value="1" x="0" y="0" w="60" h="20" mapping-min="-0.5" )"
                      R"(mapping-max="9.5" mapping-precision="1" mapping-precision-finetune="2")"));
    t.P(3).value = 0.497f; // 4.47
    // Plain returns are used because the fatal gtest assertions work only in functions that return
    // void.
    if (!t.Build().empty())
        return run;
    t.tree.Show();
    auto& slider = t.As<Slider>("K");
    slider.mouseDown(Event(slider, {5, 5}, kLeft));
    slider.mouseUp(Event(slider, {5, 5}, kLeft));
    run.pressedText = slider.GetValueText(3);
    slider.mouseDoubleClick(Event(slider, {5, 5}, kLeft, {}, 2));
    juce::TextEditor* editor = slider.GetValueEditor();
    if (editor == nullptr)
        return run;
    // Taken before setText() replaces it, so this is the text that the editor proposes by itself.
    run.editorText = editor->getText().toStdString();
    editor->setText(typed, false);
    slider.textEditorReturnKeyPressed(*editor);
    run.typedValue = t.P(3).value;
    run.typedText = slider.GetValueText(3);
    return run;
}

// A host's comma-decimal locale: the node's "-0.5" used to read as 0, "4.2"
// typed as 4, and the texts showed "4,47".
TEST(Slider, TypedValuesAndTextsAreTheSameUnderACommaDecimalLocale)
{
    // The reference run has to come before the locale is changed. Its fixed expectations also
    // catch the case where both runs would be wrong in the same way. The typed 4.2 becomes (4.2 +
    // 0.5) / 10 = 0.47.
    const TypedRun c = TypeIntoAKnob("4.2");
    EXPECT_EQ(c.pressedText, "4.47");
    EXPECT_EQ(c.editorText, "4.47");
    EXPECT_NEAR(c.typedValue, 0.47f, 1e-6f);
    EXPECT_EQ(c.typedText, "4.2");

    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    const TypedRun comma = TypeIntoAKnob("4.2");
    EXPECT_EQ(comma.pressedText, c.pressedText);
    EXPECT_EQ(comma.editorText, c.editorText);
    // Compared for exact equality, unlike above: both runs should parse the same number and do the
    // same arithmetic, so not even the last bit may differ.
    EXPECT_EQ(comma.typedValue, c.typedValue);
    EXPECT_EQ(comma.typedText, c.typedText);
}

TEST(Slider, EscapeAndClicksElsewhereCloseTheEditorWithoutAValue)
{
    SliderTree t(Knob(R"(style="kDraggableText" type-value="1" x="0" y="0" w="60" h="20")"));
    t.P(3).value = 0.5f;
    ASSERT_EQ(t.Build(), "");
    t.tree.Show();
    auto& slider = t.As<Slider>("K");
    // The editor already exists after the build and is shown and hidden afterwards, so this
    // reference stays usable across both openings.
    juce::TextEditor& editor = *slider.GetValueEditor();
    slider.ShowValueEditor(true);
    // With no mapping in the node the normalized value is shown with three decimals.
    EXPECT_EQ(editor.getText(), "0.500");
    editor.setText("9", false);
    // The pending "9" must be dropped here, not taken as if the return key had been pressed.
    slider.textEditorEscapeKeyPressed(editor);
    EXPECT_FALSE(editor.isVisible());
    slider.ShowValueEditor(true);
    // JUCE calls this on a modal component when the user clicks outside it, so calling it stands
    // for a click elsewhere.
    slider.inputAttemptWhenModal();
    EXPECT_FALSE(editor.isVisible());
    // One check covers both ways of closing: neither may write, not even the unchanged value.
    EXPECT_TRUE(t.P(3).writes.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
