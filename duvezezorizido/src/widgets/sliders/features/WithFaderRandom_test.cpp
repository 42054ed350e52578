#include "duvezezorizido/src/widgets/sliders/features/WithFaderRandom.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// What the random features use of the fader-handle feature: its
// attributes, its drawing (recorded) and its handle shape (recorded).
struct RecordingFader : SliderFeature
{
    struct Handle
    {
        juce::Rectangle<float> bounds;
        juce::Colour colour;
    };
    void SetAttributes(const xml_tools::Node*, DeclarativeUI::SShared&) {}
    void Paint(juce::Graphics&) { ++paints; }
    bool HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t&) { return false; }
    void DrawHandleShape(juce::Graphics&, juce::Rectangle<float> bounds, juce::Colour handleColour)
    {
        handles.push_back({bounds, handleColour});
    }

    float size = 10.0f;
    float hoverSizeRatio = 1.0f;
    juce::Colour colour{0xFF00FF00u};
    juce::Colour hoverColour{0xFF00FF00u};
    int paints = 0;
    std::vector<Handle> handles;
};

using RandomFader = WithFaderRandomOn<RecordingFader>;
using RandomTooltipFader = WithFaderRandomAndTooltipOn<RecordingFader>;

// Parameter 1 is the knob, 2 "rand-amount", 3 "deviation", 4 "rand-lock".
std::string RandomSlider(const std::string& attributes)
{
    return R"(<slider param="1" )" + attributes
           + R"(><multiple_params param="1" title="main"/><multiple_params param="2" title="rand-amount"/>)"
             R"(<multiple_params param="3" title="deviation"/><multiple_params param="4" title="rand-lock"/>)"
             R"(</slider>)";
}

template <typename Feature>
struct RandomSliderUnderTest
{
    // Knob value, amount and deviation (-1..1) as the parameters report them.
    RandomSliderUnderTest(const std::string& attributes, float v, float amount, float deviation)
    {
        slider.bank[1].value = v;
        error = slider.Build(RandomSlider(attributes));
        if (error.empty()) {
            slider.bank.HostSet(2, amount);
            slider.bank.HostSet(3, (deviation + 1.0f) / 2.0f);
        }
    }
    juce::Image Render()
    {
        juce::Image image(juce::Image::ARGB, 20, 200, true);
        juce::Graphics g(image);
        slider->PaintDrawables(g);
        return image;
    }
    Feature& Get() { return slider.template Get<Feature>(); }
    ComposedSlider<Feature> slider;
    std::string error;
};

constexpr juce::uint32 kBand = 0xFFFF0000u;
constexpr juce::uint32 kMarker = 0xFF0000FFu;

TEST(WithFaderRandom, TheBandAndTheMarkerShowTheGeneratedRange)
{
    struct Case
    {
        const char* attributes;
        int markerY; // centre of the 2-pixel line
        juce::uint32 band = kBand;
    };
    // v 0.5, amount 0.2, deviation 1; the band runs from 0.3 to 0.7 (y 57..143
    // for a 10-pixel handle on 200 pixels).
    const Case cases[] = {
        {R"(rand-color="#FF0000" rand-fader-color="#0000FF")", 62},                          // generated 0.7
        {R"(rand-color="#FF0000" rand-fader-color="#0000FF" scaled-rand-amount="0")", 5},    // generated 1.0
        // Only ARGB 0 is unset: a transparent white band still shows the marker.
        {R"(rand-color="00FFFFFF" rand-fader-color="#0000FF")", 62, 0x00000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        RandomSliderUnderTest<RandomFader> s(c.attributes, 0.5f, 0.2f, 1.0f);
        ASSERT_EQ(s.error, "");
        const juce::Image image = s.Render();
        EXPECT_EQ(image.getPixelAt(10, 100).getARGB(), c.band);
        EXPECT_EQ(image.getPixelAt(10, 140).getARGB(), c.band);
        EXPECT_EQ(image.getPixelAt(10, 50).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(10, 150).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(10, c.markerY).getARGB(), kMarker);
        EXPECT_EQ(s.Get().paints, 1);
    }
}

TEST(WithFaderRandom, NothingButTheHandleIsDrawnWithoutColourAmountOrWhileLocked)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        float amount;
        float lock;
    };
    const Case cases[] = {
        {"no rand-color", "", 0.2f, 0.0f},
        {"no amount", R"(rand-color="#FF0000")", 0.0f, 0.0f},
        {"locked", R"(rand-color="#FF0000")", 0.2f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RandomSliderUnderTest<RandomFader> s(c.attributes, 0.5f, c.amount, 1.0f);
        ASSERT_EQ(s.error, "");
        s.slider.bank.HostSet(4, c.lock);
        const juce::Image image = s.Render();
        for (int y = 0; y < 200; y += 5)
            ASSERT_EQ(image.getPixelAt(10, y).getAlpha(), 0) << y;
        EXPECT_EQ(s.Get().paints, 1);
    }
}

TEST(WithFaderRandom, TheBackgroundSlotAndTheDefaultAmount)
{
    RandomSliderUnderTest<RandomFader> s(R"(rand-color="#FF0000" rand-default-value="0.4")", 0.5f, 0.2f, 1.0f);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.Get().randFaderColour.getARGB(), 0x4C00FF00u); // fader colour, alpha 76
    CallSlot<void(int)>(*s.slider, "ShowRandomBackground", 0);
    EXPECT_FALSE(s.Get().showRandomBackground);
    EXPECT_EQ(s.Render().getPixelAt(10, 100).getAlpha(), 0);

    ComposedSlider<RandomFader> fresh;
    ASSERT_EQ(fresh.Build(RandomSlider(R"(rand-default-value="0.4")")), "");
    EXPECT_FLOAT_EQ(fresh.Get<RandomFader>().amount, 0.4f); // until the amount parameter reports
}

TEST(WithFaderRandomAndTooltip, TheHandleSitsAtTheSnappedGeneratedValue)
{
    // A five-step octave knob at index 2; amount 0.3 and deviation 1 generate 0.8.
    RandomSliderUnderTest<RandomTooltipFader> s(R"(is-octave="1")", 0.5f, 0.3f, 1.0f);
    ASSERT_EQ(s.error, "");
    s.slider.bank[1].items = {"-2", "-1", "0", "+1", "+2"};
    s.Render();
    ASSERT_EQ(s.Get().handles.size(), 1u);
    EXPECT_NEAR(s.Get().handles[0].bounds.getY(), 190.0f * 0.25f, 1e-3f); // at 0.75
    EXPECT_EQ(s.Get().paints, 0); // the fader's own drawing is replaced

    s.slider.bank.HostSet(4, 1.0f); // locked: the handle at the knob's value
    s.Get().handles.clear();
    s.Render();
    ASSERT_EQ(s.Get().handles.size(), 1u);
    EXPECT_NEAR(s.Get().handles[0].bounds.getY(), 95.0f, 1e-3f);
}

TEST(WithFaderRandomAndTooltip, TheTooltipNamesTheGeneratedStep)
{
    struct Case
    {
        float amount;
        const char* expected;
    };
    // Octave knob at index 2, deviation 1: generated 0.8 (k = 1), then 0.6 (k = 0).
    const Case cases[] = {{0.3f, "Generated: 1 / Initial: @"}, {0.1f, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RandomSliderUnderTest<RandomTooltipFader> s(R"(is-octave="1")", 0.5f, c.amount, 1.0f);
        ASSERT_EQ(s.error, "");
        s.slider.bank[1].items = {"-2", "-1", "0", "+1", "+2"};
        int32_t id = -1;
        s.slider->HandleMouseEvent(kSliderMove, MouseAt(*s.slider, {5, 5}), id);
        EXPECT_EQ(s.slider->standardTooltipText, c.expected);
    }
}

TEST(WithFaderRandomAndTooltip, PressingTheKnobResetsTheDeviation)
{
    RandomSliderUnderTest<RandomTooltipFader> s("", 0.5f, 0.3f, 1.0f);
    ASSERT_EQ(s.error, "");
    s.slider->mouseDown(MouseAt(*s.slider, {10, 100}, kLeftButton));
    EXPECT_FLOAT_EQ(s.slider.bank[3].value, 0.5f);
    EXPECT_FLOAT_EQ(s.Get().deviation, 0.0f);
    s.slider.bank.HostSet(3, 1.0f);
    CallSlot<void()>(*s.slider, "ResetDeviation");
    EXPECT_FLOAT_EQ(s.slider.bank[3].value, 0.5f);
}

TEST(WithFaderRandomAndTooltip, OffAndDiscreteColours)
{
    RandomSliderUnderTest<RandomTooltipFader> s(R"(off-color="#808080" discrete-colors="#FF0000,#0000FF")", 0.5f,
                                                0.3f, 1.0f);
    ASSERT_EQ(s.error, "");
    s.slider.bank[1].items = {"a", "b", "c", "d", "e"};
    struct Case
    {
        float knob;      // locked: the handle shows the knob's step
        juce::uint32 colour;
    };
    s.slider.bank.HostSet(4, 1.0f);
    const Case cases[] = {{0.0f, 0xFFFF0000u}, {0.25f, 0xFF0000FFu}, {0.5f, 0xFF00FF00u}}; // past the list: fader colour
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knob);
        s.slider.bank[1].value = c.knob;
        s.Get().handles.clear();
        s.Render();
        ASSERT_EQ(s.Get().handles.size(), 1u);
        EXPECT_EQ(s.Get().handles[0].colour.getARGB(), c.colour);
    }
    CallSlot<void(int)>(*s.slider, "SetOff", 1);
    s.Get().handles.clear();
    s.Render();
    EXPECT_EQ(s.Get().handles.at(0).colour.getARGB(), 0xFF808080u);
    CallSlot<void(int)>(*s.slider, "SetOff", 2);
    EXPECT_FALSE(s.Get().off);
}

// Hovered away from its value zone (the slider is on no display, so the
// pointer is never over it), the handle takes the fader's hover colour; a
// hover colour of ARGB 0 is none.
TEST(WithFaderRandomAndTooltip, AHoveredHandleOutsideTheValueZoneTakesTheHoverColour)
{
    struct Case
    {
        bool hovered;
        juce::uint32 hoverColour;
        juce::uint32 handle;
    };
    const Case cases[] = {
        {true, 0xFFFF00FFu, 0xFFFF00FFu},
        {true, 0x00FFFFFFu, 0x00FFFFFFu}, // transparent white is a colour
        {true, 0x00000000u, 0xFF00FF00u},
        {false, 0xFFFF00FFu, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hovered << " " << std::hex << c.hoverColour);
        RandomSliderUnderTest<RandomTooltipFader> s("", 0.5f, 0.3f, 1.0f);
        ASSERT_EQ(s.error, "");
        ASSERT_FALSE(s.slider->IsPointerInValueZone());
        s.Get().hoverColour = juce::Colour(c.hoverColour);
        s.slider->forcedHover = c.hovered;
        s.Render();
        ASSERT_EQ(s.Get().handles.size(), 1u);
        EXPECT_EQ(s.Get().handles[0].colour.getARGB(), c.handle);
    }
}

// The octave flag, step colours and off colour come from the node alone: a
// predefined style does not give them.
TEST(WithFaderRandomAndTooltip, TheOctaveAndColourAttributesComeFromTheNodeOnly)
{
    auto style = xml_tools::CreateDocumentFromString(
        R"(<style is-octave="1" discrete-colors="#FF0000,#0000FF" off-color="#808080"/>)", false);
    struct Case
    {
        const char* attributes;
        bool octave;
        size_t colours;
        juce::uint32 off;
    };
    const Case cases[] = {
        {R"(predefined-style="rnd")", false, 0, 0x00FFFFFFu},
        {R"(predefined-style="rnd" is-octave="0" discrete-colors="#00FF00" off-color="#404040")", false, 1,
         0xFF404040u},
        {"", false, 0, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ComposedSlider<RandomTooltipFader> slider;
        slider.shared.predefinedStyles["rnd"] = style->root;
        ASSERT_EQ(slider.Build(RandomSlider(c.attributes)), "");
        const RandomTooltipFader& fader = slider.Get<RandomTooltipFader>();
        EXPECT_EQ(fader.isOctave, c.octave);
        EXPECT_EQ(fader.discreteColours.size(), c.colours);
        EXPECT_EQ(fader.offColour.getARGB(), c.off);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
