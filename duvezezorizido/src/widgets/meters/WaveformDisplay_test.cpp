/*
 * Checks the waveform widget on three levels: the curve and row arithmetic with plain numbers, the
 * bound parameters through a fake model, and the painted pixels in an off-screen image.
 * WaveformTree builds the widget from XML with parameters 1, 2 and 3 titled WaveForm, Phase and
 * Other, and a test expects its error text to be empty before it uses the display. IsWave then
 * picks out pixels of the line by their exact colour.
 */
#include "duvezezorizido/src/widgets/meters/WaveformDisplay.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Both colours are opaque ARGB values equal to wave-color and axis-color in the XML below, so the
// colour of an opaque pixel tells whether the line or an axis drew it.
constexpr uint32_t kWave = 0xFFFF0000u;
constexpr uint32_t kAxis = 0xFF0000FFu;

// Owns what one display needs. The generator is declared before the tree and so is destroyed after
// it, which keeps the builder's pointer to it valid for as long as the tree lives.
struct WaveformTree
{
    explicit WaveformTree(const std::string& attributes = {})
        : tree(R"(<waveformdisplay title="Wave" x="0" y="0" w="100" h="100" wave-color="FFFF0000" )"
               R"(axis-color="FF0000FF" )"
               + attributes
               + R"(><multiple_params title="WaveForm" param="1"/><multiple_params title="Phase" param="2"/>)"
                 R"(<multiple_params title="Other" param="3"/></waveformdisplay>)")
    {
        // The generator has to be in place before Build, because the display takes it in its
        // constructor.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    WaveformDisplay& Display() { return tree.As<WaveformDisplay>("Wave"); }
    juce::Image Paint()
    {
        // Each call starts from a fresh, fully transparent image, so alpha 0 afterwards means that
        // nothing was drawn there.
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        Display().PaintDrawables(g);
        return image;
    }
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// Compares the whole ARGB value, so a pixel of the translucent fill does not count as part of the
// line.
bool IsWave(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() == kWave;
}

} // namespace

TEST(WaveformDisplay, OneCycleOfEachWave)
{
    // With 100 samples an index is a hundredth of a cycle, so index 25 is a quarter cycle, where
    // the sine reaches 1. Turning centered off shifts the curve by half a cycle: the same index
    // then gives -1, and the triangle starts at 1 instead of -1.
    const struct
    {
        int type;
        bool centered;
        float phase;
        int index;
        float value;
    } rows[] = {
        {WaveformDisplay::kSine, true, 0.0f, 0, 0.0f},
        {WaveformDisplay::kSine, true, 0.0f, 25, 1.0f},
        {WaveformDisplay::kSine, false, 0.0f, 25, -1.0f},
        {WaveformDisplay::kSine, true, 0.25f, 0, 1.0f}, // a quarter of the width earlier
        {WaveformDisplay::kTriangle, true, 0.0f, 0, -1.0f},
        {WaveformDisplay::kTriangle, true, 0.0f, 50, 1.0f},
        {WaveformDisplay::kTriangle, true, 0.0f, 75, 0.0f},
        {WaveformDisplay::kTriangle, false, 0.0f, 0, 1.0f},
        {WaveformDisplay::kRisingSaw, true, 0.0f, 0, 0.0f},
        {WaveformDisplay::kRisingSaw, true, 0.0f, 25, 0.5f},
        {WaveformDisplay::kRisingSaw, false, 0.0f, 0, -1.0f},
        {WaveformDisplay::kFallingSaw, true, 0.0f, 25, -0.5f},
        {WaveformDisplay::kSquare, true, 0.0f, 0, 1.0f},
        {WaveformDisplay::kSquare, true, 0.0f, 49, 1.0f},
        {WaveformDisplay::kSquare, true, 0.0f, 50, -1.0f},
        {WaveformDisplay::kSquare, false, 0.0f, 0, -1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + (row.centered ? " centered " : " ") + std::to_string(row.index));
        const std::vector<float> values = WaveformDisplay::Samples(row.type, row.phase, row.centered, 100);
        // A wrong size ends the test here, before the index below could read past the end.
        ASSERT_EQ(values.size(), 100u);
        EXPECT_NEAR(values[static_cast<size_t>(row.index)], row.value, 1e-5f);
    }
    EXPECT_TRUE(WaveformDisplay::Samples(5, 0.0f, true, 100).empty());
    EXPECT_TRUE(WaveformDisplay::Samples(WaveformDisplay::kSine, 0.0f, true, 0).empty());
    // +1 five pixels above the bottom edge, -1 five below the top.
    EXPECT_EQ(WaveformDisplay::RowOf(1.0f, 1.0f, 100.0f), 95);
    // At height 100 the middle is row 50 and the amplitude 50 - 5 = 45 rows, so 1 gives 50 + 45 =
    // 95 and -1 gives 50 - 45 = 5.
    EXPECT_EQ(WaveformDisplay::RowOf(-1.0f, 1.0f, 100.0f), 5);
    EXPECT_EQ(WaveformDisplay::RowOf(0.0f, 1.0f, 100.0f), 50);
}

TEST(WaveformDisplay, ParametersChooseTheWaveAndShiftIt)
{
    WaveformTree built;
    ASSERT_EQ(built.error, "");
    WaveformDisplay& display = built.Display();
    EXPECT_EQ(display.referenceHeight, 100);
    EXPECT_EQ(display.waveType, WaveformDisplay::kSine);
    // 0.99 gives 3.96 and still falls in type 3; of these values just the full 1.0 reaches type 4.
    const struct
    {
        float value;
        int type;
    } rows[] = {{0.0f, 0}, {0.25f, 1}, {0.5f, 2}, {0.75f, 3}, {0.99f, 3}, {1.0f, 4}};
    for (const auto& row : rows) {
        built.generator.model.Set(1, row.value);
        EXPECT_EQ(display.waveType, row.type) << row.value;
    }
    built.generator.model.Set(2, 0.25f);
    EXPECT_EQ(display.phase, 0.25f);
    built.generator.model.Set(3, 0.9f);
    EXPECT_EQ(display.waveType, 4) << "another title changes nothing";
    EXPECT_EQ(display.phase, 0.25f);
    EXPECT_THROW(display.UpdateViewFromModel(99), std::out_of_range);
    EXPECT_TRUE(built.generator.model.journal.empty());
}

TEST(WaveformDisplay, TheLineLiesNearTheBottomForPlusOne)
{
    WaveformTree built;
    ASSERT_EQ(built.error, "");
    juce::Image image = built.Paint();
    // A centered sine over 100 pixels has its +1 at x = 25 and its -1 at x = 75.
    EXPECT_TRUE(IsWave(image, 25, 95));
    EXPECT_TRUE(IsWave(image, 75, 5));
    EXPECT_EQ(image.getPixelAt(25, 40).getAlpha(), 0) << "nothing above the crest";
    // Below the curve, a translucent fill of alpha 38.
    const juce::Colour filled = image.getPixelAt(75, 60);
    // The pixel at 75,60 lies below the line, which is at row 5 there, and off both axes at row 50
    // and column 50, so it shows the fill.
    EXPECT_NEAR(filled.getAlpha(), 38, 2);
    EXPECT_EQ(filled.getGreen(), 0);

    WaveformTree plain(R"(centered="false")");
    ASSERT_EQ(plain.error, "");
    image = plain.Paint();
    EXPECT_TRUE(IsWave(image, 25, 5));

    // A type without a curve draws the axes alone; not centered, no vertical one.
    for (const bool centered : {true, false}) {
        SCOPED_TRACE(centered);
        WaveformDisplay& display = centered ? built.Display() : plain.Display();
        // Written straight to the field, since parameter values from 0 to 1 lead to types 0 to 4
        // only.
        display.waveType = 5;
        image = (centered ? built : plain).Paint();
        int coloured = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0) {
                    ++coloured;
                    EXPECT_EQ(image.getPixelAt(x, y).getARGB(), kAxis);
                    EXPECT_TRUE(y == 50 || (centered && x == 50)) << x << "," << y;
                }
        // A row and a column of 100 pixels share the one at 50,50, which makes 199; the row alone
        // gives 100.
        EXPECT_EQ(coloured, centered ? 199 : 100);
    }
    built.Display().waveType = WaveformDisplay::kSine;

    built.generator.model.Set(1, 1.0f); // square
    image = built.Paint();
    EXPECT_TRUE(IsWave(image, 20, 95));
    EXPECT_TRUE(IsWave(image, 80, 5));
}

TEST(WaveformDisplay, AWidthOfZeroDrawsNoWave)
{
    WaveformTree built;
    ASSERT_EQ(built.error, "");
    // The middle of a width of 0 is column 0. The image is wider than the display, so stray pixels
    // to its right would be noticed.
    built.Display().setSize(0, 100);
    juce::Image image(juce::Image::ARGB, 10, 100, true);
    juce::Graphics g(image);
    built.Display().PaintDrawables(g);
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(image.getPixelAt(0, y).getARGB(), kAxis) << "only the vertical axis, at x = 0";
        for (int x = 1; x < 10; ++x)
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    }
}

TEST(WaveformDisplay, IdsAndNamesGoInPairs)
{
    widgettest::FakeGenerator generator;
    EXPECT_THROW(WaveformDisplay("Wave", &generator, {1, 2}, {"WaveForm"}), std::runtime_error);
    const WaveformDisplay repeated("Wave", &generator, {1, 1}, {"WaveForm", "Phase"});
    EXPECT_EQ(repeated.paramNames.at(1), "Phase") << "a repeated id keeps the last name";
}

} // namespace Vellmar::DuveZezorizIdo
