#include "duvezezorizido/src/AFont.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::ThrownMessage;

TEST(AFont, LoadsAFontFileOnceAndCachesItUnderItsName)
{
    laftest::FontResources resources;
    AFont& fonts = AFont::GetInstance();
    const juce::Font first = fonts.GetFont("Inter-Regular.ttf");
    EXPECT_EQ(first.getTypefaceName(), "Vellmar");
    EXPECT_EQ(first.getHeight(), 14.0f);

    // The second request is served from the cache, not from the disk.
    std::filesystem::remove(resources.folder / "fonts/Inter-Regular.ttf");
    const juce::Font second = fonts.GetFont("Inter-Regular.ttf");
    EXPECT_EQ(first, second);
}

TEST(AFont, SystemTypefacesAreNeverLookedUpOnDisk)
{
    laftest::FontResources resources;
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    ASSERT_FALSE(installed.isEmpty());
    testsupport::LogCapture log("gui debug\n");
    const std::string name = installed[0].toStdString();
    EXPECT_EQ(AFont::GetInstance().GetFont(name).getTypefaceName().toStdString(), name);
    EXPECT_EQ(AFont::GetInstance().GetFont("<Monospaced>").getTypefaceName(), "<Monospaced>");
    EXPECT_TRUE(log.Matching(1, "not available on the system").empty());
}

TEST(AFont, AMissingFileThrowsAfterTheInformationLineAndIsNotCached)
{
    laftest::FontResources resources;
    testsupport::LogCapture log("gui debug\n");
    EXPECT_EQ(ThrownMessage([] { AFont::GetInstance().GetFont("Missing.ttf"); }),
              "Font Missing.ttf not existing on folder fonts/");
    if (testsupport::LogCapture::Active("gui", 1)) {
        EXPECT_EQ(log.Matching(1, "Font Missing.ttf not available on the system").size(), 1u);
    }

    // Nothing was cached: once the file exists, the next request loads it.
    resources.InstallFont("Missing.ttf");
    EXPECT_EQ(AFont::GetInstance().GetFont("Missing.ttf").getTypefaceName(), "Vellmar");
}

TEST(AFont, TypefaceNamesAreCaseSensitive)
{
    laftest::FontResources resources;
    const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    ASSERT_FALSE(installed.isEmpty());
    const std::string otherCase = installed[0].toLowerCase() != installed[0]
                                      ? installed[0].toLowerCase().toStdString()
                                      : installed[0].toUpperCase().toStdString();
    // Not a system name in this case: it is looked up as a file.
    EXPECT_EQ(ThrownMessage([&] { AFont::GetInstance().GetFont(otherCase); }),
              "Font " + otherCase + " not existing on folder fonts/");
}

TEST(AFont, GetFontNameGivesTheFirstNameThatProducedTheTypeface)
{
    laftest::FontResources resources;
    resources.InstallFont("Copy.ttf");
    AFont& fonts = AFont::GetInstance();
    const juce::Font first = fonts.GetFont("Vellmar.ttf");
    const juce::Font second = fonts.GetFont("Copy.ttf");
    EXPECT_EQ(fonts.GetFontName(first), "Vellmar.ttf");
    EXPECT_EQ(fonts.GetFontName(second), "Vellmar.ttf");
    // A font the manager never produced keeps its typeface name.
    EXPECT_EQ(fonts.GetFontName(juce::Font("<Serif>", 12.0f, juce::Font::plain)), "<Serif>");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
