/*
 * Drives the image-digit slider through a fake parameter and a strip file made for each test, and
 * checks what it reads, what it refuses and where it places its frames. The fixture writes the
 * strip first. A test then stores the parameter's value, items or mapping, and Build creates the
 * view from element text. Most checks compare the frame numbers and areas from LayOut, and one
 * also reads rendered pixels to show that the painting follows that layout.
 */
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"

#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;
using viewtest::PngBytes;
using viewtest::StripBytes;

namespace {
// Frames count from 1, so digit d is frame d + 1 and the minus is frame 11. The two after it are
// named here because the expected rows below use them most.
constexpr int kBlankFrame = 12, kPoint = 13;

// "digits.astr": 13 frames of 10 x 20, digit d in grey level 10 d, then the
// minus (red), blank (transparent) and point (blue) frames.
struct ImageTextSliderTest : ::testing::Test
{
    ImageTextSliderTest()
    {
        // The order of the pushes fixes the frame numbers, so a frame added in front would shift
        // each number the tests expect.
        std::vector<std::string> frames;
        // Each digit gets its own grey, which lets a pixel of the rendered row tell which digit
        // was drawn: digit 5 is grey level 0.5.
        for (int digit = 0; digit < 10; ++digit)
            frames.push_back(PngBytes(10, 20, juce::Colour::greyLevel(static_cast<float>(digit) / 10.0f)));
        frames.push_back(PngBytes(10, 20, juce::Colours::red));
        frames.push_back(PngBytes(10, 20, juce::Colours::transparentBlack));
        frames.push_back(PngBytes(10, 20, juce::Colours::blue));
        images.Make("digits.astr", StripBytes(frames, 10, 20));
    }
    viewtest::ImageFolder images;
    viewtest::ViewUnderTest<ImageTextSlider> test;
};

std::vector<int> FramesOf(const std::vector<std::pair<int, juce::Rectangle<int>>>& placed)
{
    std::vector<int> frames;
    for (const auto& entry : placed)
        frames.push_back(entry.first);
    return frames;
}
} // namespace

TEST_F(ImageTextSliderTest, AttributesAndErrors)
{
    ImageTextSlider& view = test.Build("<imagetextslider image='digits.astr' nb-digits='4' signed-digits='false' "
                                       "display-zero-with-minus-sign='0' float-precision='2' "
                                       "image-horizontal-spacing='0.5'/>");
    EXPECT_EQ(view.readout.digitCount, 4);
    EXPECT_FALSE(view.readout.signedDigits);
    EXPECT_FALSE(view.readout.zeroWithMinusSign);
    EXPECT_EQ(view.readout.floatPrecision, 2);
    EXPECT_FLOAT_EQ(view.horizontalSpacing, 0.5f);

    // A failing case gets a view holder of its own, because Error leaves thrownSource as it was
    // when nothing is thrown and an earlier source could pass for the new one.
    viewtest::ViewUnderTest<ImageTextSlider> missing;
    EXPECT_EQ(missing.Error("<imagetextslider/>"), "View: Attribute (image) required not defined");
    viewtest::ViewUnderTest<ImageTextSlider> absent;
    EXPECT_EQ(absent.Error("<imagetextslider image='none.astr'/>"), "Can't find image strip none.astr for slider View");
    EXPECT_EQ(testsupport::SourceNameOf(absent.thrownSource),
              "duvezezorizido/src/widgets/sliders/views/ImageTextSlider");

    // Each paint builds a text of as many digits: refused, not capped.
    const std::pair<const char*, const char*> refused[] = {
        {"nb-digits='65'", "attribute nb-digits too big: 65 (max 64)"},
        {"nb-digits='0 - 1'", "attribute nb-digits too big: 4294967295 (max 64)"},
        {"float-precision='2147483647'", "attribute float-precision too big: 2147483647.000000 (max 64.000000)"},
        {"float-precision='10^20'",
         "attribute float-precision too big: 100000000000000000000.000000 (max 64.000000)"},
        {"float-precision='0/0'", "View: float-precision is not finite or out of the integer range."},
        {"float-precision='0 - 10^20'", "View: float-precision is not finite or out of the integer range."},
    };
    for (const auto& [attribute, message] : refused) {
        SCOPED_TRACE(attribute);
        viewtest::ViewUnderTest<ImageTextSlider> bad;
        EXPECT_EQ(bad.Error(std::string("<imagetextslider image='digits.astr' ") + attribute + "/>"), message);
        // The view's own refusal names it.
        if (std::string(message).rfind("View: ", 0) == 0) {
            EXPECT_EQ(testsupport::SourceNameOf(bad.thrownSource),
                      "duvezezorizido/src/widgets/sliders/views/ImageTextSlider");
        }
    }
    // The limit itself is accepted: 64 passes for both attributes, while 65 digits are refused
    // above.
    viewtest::ViewUnderTest<ImageTextSlider> widest;
    widest.Build("<imagetextslider image='digits.astr' nb-digits='64' float-precision='64'/>");
    EXPECT_EQ(widest.view->readout.digitCount, 64);
    EXPECT_EQ(widest.view->readout.floatPrecision, 64);
}

TEST_F(ImageTextSliderTest, DigitsAndPointArePlacedAlongTheRow)
{
    // Mapping 0..200 linear: 0.025 shows 5.0.
    test.generator.params.mappings[1] = Vellmar::MappingTools::RangedPotardMapping(0.0f, 200.0f, 1, 1.0f);
    // The mapping and value are stored before Build, which ends with UpdateAfterChildrenLoading,
    // so the view loads with them in place.
    test.generator.params.values[1] = 0.025f;
    ImageTextSlider& view = test.Build("<imagetextslider image='digits.astr'/>", 100, 20);
    EXPECT_FLOAT_EQ(view.digitScale, 1.0f);
    const auto placed = view.LayOut();
    // Three digit cells are filled from the right: 5.0 gives blank, 5 (frame 6) and 0 (frame 1).
    // The point takes no cell and comes last.
    EXPECT_EQ(FramesOf(placed), (std::vector<int>{kBlankFrame, 6, 1, kPoint}));
    // Row 85 wide from 7; digits 10 wide at 7 + (75 i) / 2; the point at (2 x 85) / 3 + 7 - 5.
    const int expectedX[] = {7, 44, 82, 58};
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i].second, juce::Rectangle<int>(expectedX[i], 0, 10, 20));
    }
    const juce::Image image = test.Render();
    // x = 48 lies in the second cell, 44 to 53, which holds digit 5. x = 60 lies in the point's
    // area, 58 to 67.
    EXPECT_EQ(image.getPixelAt(48, 10), juce::Colour::greyLevel(0.5f));
    EXPECT_EQ(image.getPixelAt(60, 10), juce::Colours::blue);
}

TEST_F(ImageTextSliderTest, ZeroShowsAMinusInTheMiddle)
{
    test.generator.params.values[1] = 0.0f;
    test.Build("<imagetextslider image='digits.astr'/>", 100, 20);
    EXPECT_EQ(FramesOf(test.view->LayOut()), (std::vector<int>{kBlankFrame, 11, kBlankFrame, kPoint}));
}

TEST_F(ImageTextSliderTest, ItemNamesOfADiscreteParameter)
{
    test.generator.params.items[1] = {"0", "12", "7"};
    // The normalized value 0.5 picks the middle one of three items, "12". Its digits are frames 2
    // and 3, the free cell is blank, and an item name has no point.
    test.generator.params.values[1] = 0.5f;
    test.Build("<imagetextslider image='digits.astr'/>", 100, 20);
    EXPECT_EQ(FramesOf(test.view->LayOut()), (std::vector<int>{kBlankFrame, 2, 3}));
}

TEST_F(ImageTextSliderTest, OneDigitIsCentred)
{
    test.generator.params.items[1] = {"4"};
    test.Build("<imagetextslider image='digits.astr' nb-digits='1' signed-digits='false'/>", 100, 20);
    const auto placed = test.view->LayOut();
    ASSERT_EQ(placed.size(), 1u);
    // With one cell there is no gap to divide by, so the digit goes to the middle of the row: 7 +
    // 75 / 2 = 44 in whole numbers.
    EXPECT_EQ(placed[0].second.getX(), 7 + (85 - 10) / 2);
}

TEST_F(ImageTextSliderTest, WithoutASizeItTakesAFramesSize)
{
    // The size comes from one frame, 10 x 20, and not from the whole row of digits.
    test.Build("<imagetextslider image='digits.astr'/>", 0, 0);
    EXPECT_EQ(test.view->getWidth(), 10);
    EXPECT_EQ(test.view->getHeight(), 20);
}

TEST_F(ImageTextSliderTest, HitsEverywhereUntilAFrameIsShown)
{
    // Row 225 of the stretched strip lies in the transparent blank frame.
    test.Build("<imagetextslider image='digits.astr'/>", 10, 260);
    // Frame 0 lies below the first frame number and stands for no frame shown yet. At 260 high
    // each of the 13 frames spans 20 rows, so row 225 falls in the twelfth.
    test.view->currentFrame = 0;
    EXPECT_TRUE(test.view->hitTest(5, 225));
    test.SetValue(0.0f);
    EXPECT_EQ(test.view->GetCurrentFrame(), 1);
}
