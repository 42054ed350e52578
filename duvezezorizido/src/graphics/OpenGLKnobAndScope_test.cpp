/*
 * Tests the OpenGL-drawn knob and oscilloscope through the data they would draw and through their
 * behaviour as widgets. The first half calls static functions: attributes become a list of sectors
 * for the knob, and samples become the point lists of a waveform for the scope. The second half
 * builds the widgets from XML, or directly, against fake parameter generators, and checks values,
 * display positions and repaints. The repaint test needs a desktop window and a running message
 * loop. The last test paints a waveform into an image and reads single pixels back.
 */
#include "duvezezorizido/src/graphics/OpenGLOscilloscope.h"
#include "duvezezorizido/src/graphics/OpenGLSlider.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"
#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/legacy/SliderTestSupport_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kPi = juce::MathConstants<float>::pi;

TEST(OpenGLKnob, AttributesFromXML)
{
    // A bipolar value may be an expression: with CENTRE = 1, "CENTRE - 1" gives 0 and reads as
    // false, "CENTRE" gives 1 and reads as true. Without disc_color the disc is fully transparent.
    const struct { const char* attributes; uint32_t disc; bool bipolar; } rows[] = {
        {"", 0x00000000u, false},
        {R"(disc_color="FF20A0F0" bipolar="1")", 0xFF20A0F0u, true},
        {R"(bipolar="CENTRE - 1")", 0x00000000u, false},
        {R"(bipolar="CENTRE")", 0x00000000u, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        drawabletest::Element element(std::string("<opengl_knob ") + row.attributes + "/>");
        // The constant has to be registered before ReadAttributes runs, because the expressions
        // are evaluated during that call.
        element.shared.AddNumericConstant("CENTRE", 1.0, false);
        const OpenGLKnob::Attributes attributes = OpenGLKnob::ReadAttributes(element.Node(), nullptr, element.shared);
        EXPECT_EQ(attributes.discColour.getARGB(), row.disc);
        EXPECT_EQ(attributes.bipolar, row.bipolar);
    }
}

TEST(OpenGLKnob, SectorsFollowThePosition)
{
    // The value angle is 2 pi / 3 + v * 5 pi / 3, a sweep of 300 degrees; v = 0.25 gives 13 pi /
    // 12. The pointer is 0.04 pi wide and starts v * 0.04 pi before that angle, so it begins at
    // the value at 0, is centred on it at 0.5, ends at it at 1 and stays within the sweep.
    const struct {
        float v;
        bool bipolar;
        size_t sectors;   // ring, gap, two dots, value arc bands, (centre dot), pointer
        float arcFrom, arcTo; // of the value arc, when there is one
        float pointerFrom, pointerTo;
    } rows[] = {
        {0.0f, false, 7, 2 * kPi / 3, 2 * kPi / 3, 2 * kPi / 3, 2 * kPi / 3 + 0.04f * kPi},
        {1.0f, false, 7, 2 * kPi / 3, 7 * kPi / 3, 7 * kPi / 3 - 0.04f * kPi, 7 * kPi / 3},
        {0.5f, false, 7, 2 * kPi / 3, 1.5f * kPi, 1.5f * kPi - 0.02f * kPi, 1.5f * kPi + 0.02f * kPi},
        {0.5f, true, 6, 0, 0, 1.5f * kPi - 0.02f * kPi, 1.5f * kPi + 0.02f * kPi},
        {0.25f, true, 8, 13 * kPi / 12, 1.5f * kPi, 13 * kPi / 12 - 0.01f * kPi, 13 * kPi / 12 + 0.03f * kPi},
        {0.75f, true, 8, 1.5f * kPi, 23 * kPi / 12, 23 * kPi / 12 - 0.03f * kPi, 23 * kPi / 12 + 0.01f * kPi},
    };
    OpenGLKnob::Attributes attributes;
    attributes.discColour = juce::Colour(0xFFFFFFFFu);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.v << (row.bipolar ? " bipolar" : ""));
        attributes.bipolar = row.bipolar;
        const std::vector<OpenGLKnob::Sector> sectors =
            OpenGLKnob::ComputeSectors(row.v, 256.0f, attributes, juce::Colour(0x00000000u));
        // The base list has seven sectors. Bipolar adds a centre dot, making eight, and at exactly
        // 0.5 the value arc has no length, so its two bands are left out: 8 - 2 = 6.
        ASSERT_EQ(sectors.size(), row.sectors);
        EXPECT_EQ(sectors[0].r1, 50.0f);
        EXPECT_EQ(sectors[0].r2, 94.0f);
        EXPECT_EQ(sectors[0].centre, juce::Point<float>(128.0f, 137.0f));
        EXPECT_EQ(sectors[1].c1.getARGB(), 0xFF373737u);
        EXPECT_EQ(sectors[2].centre, juce::Point<float>(63.0f, 235.0f));
        // With six sectors, indices 4 and 5 hold the centre dot and the pointer, so the arc checks
        // would read the wrong entries.
        if (row.sectors != 6) {
            EXPECT_NEAR(sectors[4].a0, row.arcFrom, 1e-5f);
            EXPECT_NEAR(sectors[4].a1, row.arcTo, 1e-5f);
            EXPECT_EQ(sectors[4].r1, 75.0f);
            EXPECT_EQ(sectors[5].r2, 94.0f);
        }
        // The centre dot comes just before the pointer, whichever sectors precede it, so it is
        // found by counting from the end.
        if (row.bipolar) {
            EXPECT_EQ(sectors[sectors.size() - 2].centre, juce::Point<float>(128.0f, 10.0f));
        }
        EXPECT_EQ(sectors.back().segments, 2);
        EXPECT_NEAR(sectors.back().a0, row.pointerFrom, 1e-5f);
        EXPECT_NEAR(sectors.back().a1, row.pointerTo, 1e-5f);
    }
}

TEST(OpenGLKnob, ColoursAndLearnMix)
{
    // An unset disc colour leaves the dots, the outer value arc and the pointer invisible.
    const OpenGLKnob::Attributes unset;
    // A fully transparent learn colour means no mixing, which leaves the ring at its own grey.
    const std::vector<OpenGLKnob::Sector> plain =
        OpenGLKnob::ComputeSectors(0.3f, 100.0f, unset, juce::Colour(0x00000000u));
    ASSERT_EQ(plain.size(), 7u);
    // In a seven-sector list these are the two dots, the outer value band and the pointer. Index
    // 4, the inner value band, is left out because it is not expected to vanish.
    for (size_t i : {2u, 3u, 5u, 6u}) {
        EXPECT_EQ(plain[i].c1.getAlpha(), 0) << i;
        EXPECT_EQ(plain[i].c2.getAlpha(), 0) << i;
    }
    EXPECT_EQ(plain[0].c1.getARGB(), 0xFF252525u);
    // With this learn colour the expected result is half way to opaque red. The mix also reaches
    // the transparent dots, so they show while learning even though no disc colour is set.
    const std::vector<OpenGLKnob::Sector> learning =
        OpenGLKnob::ComputeSectors(0.3f, 100.0f, unset, juce::Colour(0x40FF0000u));
    EXPECT_EQ(learning[0].c1.getARGB(), juce::Colour(0xFF252525u).interpolatedWith(juce::Colour(0xFFFF0000u), 0.5f).getARGB());
    EXPECT_EQ(learning[2].c1.getARGB(),
              juce::Colour(0x00000000u).interpolatedWith(juce::Colour(0xFFFF0000u), 0.5f).getARGB());
}

TEST(OpenGLScope, FlatSamplesGiveTheCentreLine)
{
    const std::vector<float> silent(120, 0.0f);
    // 120 samples give 119 line points, one fewer than the columns, while the envelope still ends
    // at x = 119.
    const OpenGLScope::Waveform w = OpenGLScope::BuildWaveform(silent, 41, 1.0f, 1.0f);
    // y0 = 20: the line, glow at +-2, edges at +-3.4, envelope at +-6.
    ASSERT_EQ(w.line.size(), 119u);
    for (const juce::Point<float>& p : w.line)
        EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(w.glowUp[5].y, 22.0f);
    EXPECT_EQ(w.glowDown[5].y, 18.0f);
    EXPECT_NEAR(w.edgeUp[5].y, 23.4f, 1e-5f);
    EXPECT_NEAR(w.edgeDown[5].y, 16.6f, 1e-5f);
    for (const juce::Point<float>& p : w.envelopeUp)
        EXPECT_NEAR(p.y, 26.0f, 1e-5f);
    for (const juce::Point<float>& p : w.envelopeDown)
        EXPECT_NEAR(p.y, 14.0f, 1e-5f);
    EXPECT_EQ(w.envelopeCentre.size(), w.envelopeUp.size());
    EXPECT_EQ(w.envelopeUp.back().x, 119.0f);
}

TEST(OpenGLScope, BlocksAndLineWidth)
{
    // A block is width / 15 columns: 30 gives 2 and 150 gives 10, so both have 14 block points
    // between a first and a last point. A width of 14 gives 0, and just the two end points remain.
    const struct { size_t width; float scale; size_t envelopePoints; float halfWidth; } rows[] = {
        {30, 1.0f, 1 + 14 + 1, 3.4f}, // blocks of 2: a point at every second column
        {150, 2.0f, 1 + 14 + 1, 6.8f},
        {14, 0.25f, 2, 1.5f},         // no blocks under 15 columns
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        std::vector<float> samples(row.width, 0.0f);
        const OpenGLScope::Waveform w = OpenGLScope::BuildWaveform(samples, 40, 1.0f, row.scale);
        EXPECT_EQ(w.envelopeUp.size(), row.envelopePoints);
        // The samples are 0, so the difference is the half-width itself. It grows with the scale,
        // 3.4 * 2 = 6.8, but has a floor: 3.4 * 0.25 = 0.85 comes out as 1.5.
        EXPECT_NEAR(w.edgeUp[1].y - w.line[1].y, row.halfWidth, 1e-5f);
    }
    std::vector<float> ramp(30);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 30.0f;
    const OpenGLScope::Waveform w = OpenGLScope::BuildWaveform(ramp, 40, 0.5f, 1.0f);
    // Index 0 is the extra leading point, so the blocks begin at index 1. With 30 samples they are
    // 2 columns wide and start at x = 0 and 2.
    EXPECT_EQ(w.envelopeCentre[1].x, 0.0f);
    EXPECT_EQ(w.envelopeCentre[2].x, 2.0f);
    // A sample of 10 / 30 at zoom 0.5 moves the line by 20 * 0.5 / 3, about 3.33, from the centre
    // at 20.
    EXPECT_NEAR(w.line[10].y, 20.0f + 20.0f * 0.5f * 10.0f / 30.0f, 1e-4f);
}


// ---- The widgets

TEST(OpenGLSlider, MadeByTheFactoryUnderBothTags)
{
    // Both tags must give the same widget class. The second row sets no knob attributes and so
    // checks the defaults as well.
    const struct { const char* xml; uint32_t disc; bool bipolar; } rows[] = {
        {R"(<opengl_knob title="K" param="3" disc_color="FF20A0F0" bipolar="1"/>)", 0xFF20A0F0u, true},
        {R"(<openglslider title="K" param="3"/>)", 0x00000000u, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        slidertest::SliderTree t(row.xml);
        ASSERT_EQ(t.Build(), "");
        OpenGLSlider& knob = t.As<OpenGLSlider>("K");
        EXPECT_TRUE(knob.IsOpenGLRendered());
        EXPECT_EQ(knob.GetActiveParamId(), 3);
        EXPECT_EQ(knob.GetKnobAttributes().discColour.getARGB(), row.disc);
        EXPECT_EQ(knob.GetKnobAttributes().bipolar, row.bipolar);
    }
}

TEST(OpenGLSlider, KeepsTheSliderBehaviour)
{
    slidertest::SliderTree t(R"(<opengl_knob title="K" param="3" unbounded-drag="0"/>)");
    ASSERT_EQ(t.Build(), "");
    OpenGLSlider& knob = t.As<OpenGLSlider>("K");
    // The value has to arrive in two places: as a write to parameter 3 and as the value the knob
    // shows.
    knob.SetValue(0.25f);
    ASSERT_FALSE(t.P(3).writes.empty());
    EXPECT_FLOAT_EQ(t.P(3).writes.back(), 0.25f);
    EXPECT_FLOAT_EQ(knob.GetViewValue(), 0.25f);
}

TEST(OpenGLSlider, ASteppedKnobIsShownAtItsStepAndAnInvertedOneMirrored)
{
    // Five items sit at 0, 0.25, 0.5, 0.75 and 1, so 0.3 shows at 0.25 and, reversed, at 1 - 0.25
    // = 0.75. Without items nothing snaps and the reverse is 1 - 0.3 = 0.7. A single item has no
    // span to divide and shows at 0.
    const struct { const char* xml; int items; float normalized; float position; } rows[] = {
        {R"(<opengl_knob title="K" param="3"/>)", 5, 0.3f, 0.25f},
        {R"(<opengl_knob title="K" param="3"/>)", 5, 0.95f, 1.0f},
        {R"(<opengl_knob title="K" param="3" style-reverse="1"/>)", 5, 0.3f, 0.75f},
        {R"(<opengl_knob title="K" param="3" style-reverse="1"/>)", 0, 0.3f, 0.7f},
        {R"(<opengl_knob title="K" param="3"/>)", 1, 0.9f, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.xml) + " " + std::to_string(row.items));
        slidertest::SliderTree t(row.xml);
        for (int i = 0; i < row.items; ++i)
            t.P(3).items.push_back("s" + std::to_string(i));
        ASSERT_EQ(t.Build(), "");
        OpenGLSlider& knob = t.As<OpenGLSlider>("K");
        EXPECT_FLOAT_EQ(knob.GetDisplayPosition(row.normalized), row.position);
        // The same position must come out when the value is read from the parameter instead of
        // being passed in.
        t.P(3).value = row.normalized;
        EXPECT_FLOAT_EQ(knob.GetViewValue(), row.position);
    }
}

// Counts the software paints of the knob.
struct CountingKnob : OpenGLSlider
{
    using OpenGLSlider::OpenGLSlider;
    void PaintDrawables(juce::Graphics& g) override
    {
        // Counts first, then lets the base class draw as usual, so the knob under test behaves
        // like a real one.
        ++paints;
        OpenGLSlider::PaintDrawables(g);
    }
    std::atomic<int> paints{0};
};

bool PumpUntil(const std::function<bool()>& condition)
{
    // Repaints are delivered by the message loop, so waiting without running it would never see
    // one. The limit is 2000 rounds of 5 ms, about 10 seconds, and the loop ends as soon as the
    // condition holds.
    for (int i = 0; i < 2000 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return condition();
}

TEST(OpenGLSlider, ParameterChangesRepaintTheWholeKnob)
{
    slidertest::Generator generator;
    SliderAttributes attributes;
    attributes.imageCount = 4; // a change within one frame leaves a plain slider unpainted
    CountingKnob knob("K", attributes, &generator, 3, {});
    generator.params[3].value = 0.30f;
    knob.UpdateViewFromModel(3); // frame 2 of 4
    juce::Component window;
    window.setBounds(0, 0, 40, 40);
    knob.setBounds(0, 0, 40, 40);
    window.addAndMakeVisible(knob);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return knob.paints.load() > 0; })) << "the test desktop shows no window";
    // Lets paints still queued from showing the window arrive first; otherwise a late one would
    // raise the count after it is read and pass for the repaint being tested.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const int before = knob.paints.load();
    // 0.30 and 0.31 both fall in frame 2. The knob must repaint all the same, because its pointer
    // follows the exact value and not the frame.
    generator.params[3].value = 0.31f;
    knob.UpdateViewFromModel(3);
    EXPECT_TRUE(PumpUntil([&] { return knob.paints.load() > before; }));
    EXPECT_EQ(knob.GetCurrentFrame(), 2);
    window.removeChildComponent(&knob);
    window.removeFromDesktop();
}

// The zoom is 1 unless given. In the last row parameter 6 is marked as not being data, so the
// build must stop with the message.
TEST(OpenGLOscilloscope, MadeByTheFactoryWithItsZoom)
{
    const struct { const char* xml; float zoom; const char* error; } rows[] = {
        {R"(<opengl_oscilloscope title="S" zoom="2.5"><multiple_params param="4"/><multiple_params param="5"/></opengl_oscilloscope>)", 2.5f, ""},
        {R"(<opengloscilloscope title="S"><multiple_params param="4"/><multiple_params param="5"/></opengloscilloscope>)", 1.0f, ""},
        {R"(<opengl_oscilloscope title="S"><multiple_params param="4"/><multiple_params param="6"/></opengl_oscilloscope>)", 0.0f,
         "[Oscilloscope] Paremeter used for frequencies data is not a data."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        scopetest::DataGenerator generator;
        generator.params[6].isData = false;
        widgettest::Tree tree(row.xml);
        // The tree is handed the generator's address, so the generator is declared first and
        // outlives it, and the pointer is set before Build.
        tree.builder.shared.parameterControllerGenerator = &generator;
        ASSERT_EQ(tree.Build(), row.error);
        // An empty error text marks a row that must build. For the failing row there is no scope
        // to look up, and its zoom of 0 is never compared.
        if (*row.error)
            continue;
        OpenGLOscilloscope& scope = tree.As<OpenGLOscilloscope>("S");
        EXPECT_TRUE(scope.IsOpenGLRendered());
        EXPECT_EQ(scope.GetZoom(), row.zoom);
    }
}

TEST(OpenGLOscilloscope, TheSoftwarePaintFillsTheWaveformsStrips)
{
    // A flat frame at the centre of a 64-pixel-high area: the line is bright
    // on the centre row, the glow faint beyond the line's half-width, and
    // nothing is painted past the envelope.
    const std::vector<float> flat(64, 0.0f);
    juce::Image image(juce::Image::ARGB, 64, 64, true);
    {
        // The inner block destroys the Graphics object before pixels are read, so its drawing is
        // finished by then.
        juce::Graphics g(image);
        OpenGLOscilloscope::PaintWaveform(g, OpenGLScope::BuildWaveform(flat, 64, 1.0f, 1.0f), 64);
    }
    // The centre is row 32. Row 38 lies 6 below it, past the half-width of 3.4, so just the glow
    // is left there. Rows 45 and 18 lie 13 below and 14 above, one on each side, and must be
    // untouched.
    for (int x : {4, 32, 60}) {
        SCOPED_TRACE(x);
        const juce::Colour line = image.getPixelAt(x, 32);
        EXPECT_GT(line.getGreen(), 180);
        EXPECT_EQ(line.getAlpha(), 255);
        EXPECT_GT(image.getPixelAt(x, 38).getAlpha(), 0);
        EXPECT_LT(image.getPixelAt(x, 38).getAlpha(), 100);
        EXPECT_EQ(image.getPixelAt(x, 45).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(x, 18).getAlpha(), 0);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
