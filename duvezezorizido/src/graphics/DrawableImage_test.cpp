#include "duvezezorizido/src/graphics/DrawableImage.h"

#include "duvezezorizido/src/graphics/DrawableTestSupport_test.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using drawabletest::Element;
using drawabletest::Pixel;

// The picture lies in a resources folder of its own: images are read from
// the resource folders only.
class DrawableImageTest : public ::testing::Test
{
protected:
    DrawableImageTest() : previousResources(Resources::GetInstance().GetResourcesFolder()) {}
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(folder.path + "/");
        VellmarImageManager::DestroyInstance();
        // A 10 x 10 picture, red on its left half and blue on its right.
        juce::Image picture(juce::Image::ARGB, 10, 10, true);
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::blue);
        g.setColour(juce::Colours::red);
        g.fillRect(0, 0, 5, 10);
        file = juce::File(juce::String::fromUTF8((folder.path + "/picture.png").c_str()));
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, stream));
    }
    void TearDown() override
    {
        VellmarImageManager::DestroyInstance();
        Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    testsupport::TempFolder folder;
    const std::string previousResources;
    juce::File file;
};

TEST_F(DrawableImageTest, TheImageIsStretchedBetweenBackgroundAndBorder)
{
    DrawableImage image("I");
    image.SetBounds({0, 0, 40, 20});
    image.SetBackgroundColour(0xFF00FF00u);
    image.SetImagePath(file.getFullPathName().toStdString());
    const juce::Image drawn = drawabletest::Render(40, 20, [&](juce::Graphics& g) { image.Draw(g); });
    EXPECT_EQ(Pixel(drawn, 5, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(drawn, 12, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(drawn, 28, 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(drawn, 38, 18), 0xFF0000FFu);

    // Rounded corners with a size clip the image; flags alone do not.
    image.SetRoundedCorners(kSidesAll);
    const juce::Image flagsOnly = drawabletest::Render(40, 20, [&](juce::Graphics& g) { image.Draw(g); });
    EXPECT_EQ(Pixel(flagsOnly, 0, 0), 0xFFFF0000u);
    image.SetRoundedCornersSize(8.0f);
    image.SetBackgroundColour(0x00000000u);
    const juce::Image clipped = drawabletest::Render(40, 20, [&](juce::Graphics& g) { image.Draw(g); });
    EXPECT_EQ(Pixel(clipped, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(clipped, 10, 10), 0xFFFF0000u);

    const std::unique_ptr<IDrawable> copy = std::make_unique<DrawableImage>(image);
    EXPECT_EQ(dynamic_cast<const DrawableImage&>(*copy).GetImagePath(), image.GetImagePath());
}

TEST_F(DrawableImageTest, AMissingImageLeavesTheRestOfTheSet)
{
    const Element element(R"(<drawable-image bg-image="no/such/picture.png" bg-color="FF00FF00"/>)");
    DrawableImage image("I");
    image.SetBounds({0, 0, 40, 20});
    element.Read(image, "", true);
    EXPECT_EQ(image.GetImagePath(), "");
    const juce::Image drawn = drawabletest::Render(40, 20, [&](juce::Graphics& g) { image.Draw(g); });
    EXPECT_EQ(Pixel(drawn, 20, 10), 0xFF00FF00u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
