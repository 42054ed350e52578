/*
 * Tests two slider features on sliders built from XML: the first three cases cover
 * WithHideOnDefaultValue, which masks or hides the slider at its parameter's default, the rest the
 * colour and alpha modes of WithVaryingColor and its rejected settings. Apart from the rejected
 * settings, the cases send value changes through Change and then read back a pixel, the
 * component's alpha or the background colour. Where one slider serves several rows, it carries its
 * state from row to row.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::SliderFixture;

struct WithVaryingColorTest : testing::Test, SliderFixture
{
    // The image starts cleared, so a pixel that nothing draws on reads as transparent.
    // PaintDrawables is called directly, so the component's own alpha plays no part in the pixel
    // and has to be checked through getAlpha.
    juce::Colour CentrePixelAfterPaint(ISlider& slider)
    {
        juce::Image image(juce::Image::ARGB, 20, 100, true);
        juce::Graphics g(image);
        slider.PaintDrawables(g);
        return image.getPixelAt(10, 50);
    }
};

TEST_F(WithVaryingColorTest, TheMaskCoversTheSliderAtItsDefault)
{
    parameters.parameters[1].defaultValue = 0.25f;
    auto slider = Build<WithHideOnDefaultValue>(R"(<slider param="1"/>)");
    Change(*slider, 1, 0.25f);
    EXPECT_EQ(CentrePixelAfterPaint(*slider), juce::Colour(0xFF555555u));
    Change(*slider, 1, 0.3f);
    EXPECT_TRUE(CentrePixelAfterPaint(*slider).isTransparent());
}

TEST_F(WithVaryingColorTest, HideComponentModeMakesTheSliderTransparentAtItsDefault)
{
    parameters.parameters[1].defaultValue = 0.5f;
    auto slider = Build<WithHideOnDefaultValue>(R"(<slider param="1" hide-component-mode="1"/>)");
    // The third row returns to the default to show that a slider made visible is hidden again.
    struct Row
    {
        float value;
        float alpha;
    } rows[] = {{0.5f, 0.0f}, {0.7f, 1.0f}, {0.5f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Change(*slider, 1, row.value);
        EXPECT_FLOAT_EQ(slider->getAlpha(), row.alpha);
        EXPECT_TRUE(CentrePixelAfterPaint(*slider).isTransparent()); // no mask in this mode
    }
}

// The value and the default compare in the parameter's own orientation,
// within a tolerance that absorbs a mapping's round trip.
TEST_F(WithVaryingColorTest, TheDefaultIsFoundInEitherOrientationWithinATolerance)
{
    // With a default of 0.3 a reversed slider hides at 0.3 and not at the mirrored 0.7. The last
    // three rows bracket the tolerance: one float step, about 3e-8 here, still counts as the
    // default, while 0.001 does not.
    struct Row
    {
        const char* what;
        bool reverse;
        float value;
        float alpha;
    } rows[] = {
        {"at the default", false, 0.3f, 0.0f},
        {"reversed, at the default", true, 0.3f, 0.0f},
        {"reversed, at the mirrored default", true, 0.7f, 1.0f},
        {"one step of float away", false, std::nextafter(0.3f, 1.0f), 0.0f},
        {"reversed, one step of float away", true, std::nextafter(0.3f, 0.0f), 0.0f},
        {"a thousandth away", false, 0.301f, 1.0f},
    };
    parameters.parameters[1].defaultValue = 0.3f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto slider = Build<WithHideOnDefaultValue>(std::string(R"(<slider param="1" hide-component-mode="1" reverse=")")
                                                    + (row.reverse ? "1" : "0") + R"("/>)");
        // Moves off the default first, so that a hidden slider is the work of the next change and
        // not its state after the build.
        Change(*slider, 1, 0.9f);
        Change(*slider, 1, row.value);
        EXPECT_FLOAT_EQ(slider->getAlpha(), row.alpha);
    }
}

TEST_F(WithVaryingColorTest, ColourModeBlendsFromTheNeutralColour)
{
    auto slider = Build<WithVaryingColor>(
        R"(<slider param="1" neutral-color="FF808080" positive-color="FFFF0000" negative-color="FF0000FF"/>)");
    // At 0.75 the blend is half way: 0x80 to 0xFF gives 191.5, cut to 0xBF, and 0x80 to 0x00 gives
    // 0x40.
    struct Row
    {
        float value;
        uint32_t argb;
    } rows[] = {{0.5f, 0xFF808080u}, {1.0f, 0xFFFF0000u}, {0.75f, 0xFFBF4040u}, {0.0f, 0xFF0000FFu}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Change(*slider, 1, row.value);
        EXPECT_EQ(slider->GetBackgroundColour(), row.argb);
    }
    // Without a negative colour the lower half blends towards transparent white.
    auto unipolar = Build<WithVaryingColor>(R"(<slider param="1" neutral-color="FF808080" positive-color="FFFF0000"/>)");
    // At 0 the blend has reached its target in full, so nothing of the grey neutral colour is
    // left, not even its alpha.
    Change(*unipolar, 1, 0.0f);
    EXPECT_EQ(unipolar->GetBackgroundColour(), 0x00FFFFFFu);
}

TEST_F(WithVaryingColorTest, AlphaModeGrowsWithTheDistanceFromTheOrigin)
{
    auto slider = Build<WithVaryingColor>(R"(<slider param="1"/>)");
    // Set before the first change, because alpha mode takes red, green and blue from the
    // background it finds.
    slider->SetBackgroundColour(0xFF102030u);
    // The defaults are min 0.5, max 1 and origin 0.5, so spread is 0.5 and both ends reach 255.
    // The middle gives 127.5, rounded to 128, and 0.75 gives 191.25, rounded to 191.
    struct Row
    {
        float value;
        uint8_t alpha;
    } rows[] = {{0.5f, 128}, {0.0f, 255}, {1.0f, 255}, {0.75f, 191}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Change(*slider, 1, row.value);
        EXPECT_EQ(juce::Colour(slider->GetBackgroundColour()).getAlpha(), row.alpha);
        EXPECT_EQ(slider->GetBackgroundColour() & 0x00FFFFFFu, 0x00102030u);
    }
}

TEST_F(WithVaryingColorTest, TheStatedColourAndAlphaCases)
{
    // With the origin at 0.25 the spread is 0.75, so the alpha reaches its maximum at 1.0 and no
    // earlier.
    struct Row
    {
        const char* attributes;
        float value;
        uint32_t argb;
    } rows[] = {
        // The positive colour alone blends from transparent white.
        {R"(positive-color="FFFF0000")", 1.0f, 0xFFFF0000u},
        {R"(positive-color="FFFF0000")", 0.5f, 0x00FFFFFFu},
        {R"(positive-color="FFFF0000")", 0.0f, 0x00FFFFFFu},
        // All colours unset: the background's alpha runs from min at the
        // origin to max at the farther end.
        {R"(min-alpha="0" max-alpha="1")", 0.5f, 0x00102030u},
        {R"(min-alpha="0" max-alpha="1")", 1.0f, 0xFF102030u},
        {R"(min-alpha="0" max-alpha="1" alpha-origin="0.25")", 0.25f, 0x00102030u},
        {R"(min-alpha="0" max-alpha="1" alpha-origin="0.25")", 1.0f, 0xFF102030u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.attributes << " at " << row.value);
        auto slider = Build<WithVaryingColor>(std::string(R"(<slider param="1" )") + row.attributes + "/>");
        slider->SetBackgroundColour(0xFF102030u);
        Change(*slider, 1, row.value);
        EXPECT_EQ(slider->GetBackgroundColour(), row.argb);
    }
}

// Equal min, max and origin leave no spread to divide by: the alpha is the
// one they give.
TEST_F(WithVaryingColorTest, AlphaModeWithoutSpreadKeepsItsAlpha)
{
    auto slider = Build<WithVaryingColor>(R"(<slider param="1" min-alpha="0.5" max-alpha="0.5" alpha-origin="0.5"/>)");
    slider->SetBackgroundColour(0xFF102030u);
    // Spread is 0, so t is 1 for each value and the alpha is 0.5 * 255 = 127.5, rounded to 128.
    for (float value : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(value);
        Change(*slider, 1, value);
        EXPECT_EQ(juce::Colour(slider->GetBackgroundColour()).getAlpha(), 128);
    }
}

TEST_F(WithVaryingColorTest, InvalidAlphaSettingsFailTheBuild)
{
    // A min-alpha above 1 is reported as an invalid max alpha: 1.5 against the default maximum of
    // 1.0 fails the order, and with max-alpha at 1.5 too the upper limit fails.
    struct Row
    {
        const char* attributes;
        const char* message;
    } rows[] = {
        {R"(min-alpha="-0.1")", "(Knob) WithVaryingColor: Invalid min alpha"},
        {R"(min-alpha="1.5")", "(Knob) WithVaryingColor: Invalid max alpha"},
        {R"(min-alpha="1.5" max-alpha="1.5")", "(Knob) WithVaryingColor: Invalid max alpha"},
        {R"(min-alpha="0.8" max-alpha="0.6")", "(Knob) WithVaryingColor: Invalid max alpha"},
        {R"(max-alpha="1.5")", "(Knob) WithVaryingColor: Invalid max alpha"},
        {R"(alpha-origin="1.2")", "(Knob) WithVaryingColor: Invalid alpha origin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        EXPECT_EQ(BuildError<WithVaryingColor>(std::string("<slider param=\"1\" ") + row.attributes + "/>"),
                  row.message);
        EXPECT_EQ(testsupport::SourceNameOf(thrownSource),
                  "duvezezorizido/src/widgets/sliders/features/WithVaryingColor");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
