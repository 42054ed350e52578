#include "duvezezorizido/src/AFont.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "TestPaths.h"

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

// An empty name, or one naming a folder under "fonts/", is no font file: the
// same error as a missing file, never a read of the folder.
TEST(AFont, ANameThatFindsAFolderThrowsAsAMissingFile)
{
    laftest::FontResources resources;
    resources.folder.MakeFolder("fonts/Sub.ttf");
    for (const std::string name : {"", "Sub.ttf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ThrownMessage([&] { AFont::GetInstance().GetFont(name); }),
                  "Font " + name + " not existing on folder fonts/");
    }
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

// The font files of the product's own resources tree, read as the editor reads
// them, each with the glyphs the editor draws from it.
TEST(AFont, TheProductsFontFilesLoadWithTheirFamiliesAndGlyphs)
{
    const std::string previous = Resources::GetInstance().GetResourcesFolder();
    Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    AFont::DestroyInstance();
    const struct { const char* file; const char* family; std::vector<juce::juce_wchar> glyphs; } rows[] = {
        {"Inter-Regular.ttf", "Inter", {'A', 'g', '0', '%', 0x00E9}},
        {"fontawesome-webfont.ttf", "FontAwesome", {0xF077, 0xF078}},
        {"Vellmar.ttf", "Vellmar", {0xE900, 0xE905, 0xE908, 0xE90E, 0xE90F, 0xE913, 0xE914, 0xE97D, 0xE982,
                                     0xE9F1, 0xE9F2, 0xE9F5, 0xE9FE, 0xEA0A, 0xEA0D, 0xEA12, 0xEA16, 0xEA1A,
                                     0xEA1B, 0xEA1C, 0xEA46, 0xEA48, 0xEA4A, 0xEA82, 0xEAAC, 0xEAAD, 0xEB2B}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const juce::Font font = AFont::GetInstance().GetFont(row.file);
        EXPECT_EQ(font.getTypefaceName(), row.family);
        for (const juce::juce_wchar glyph : row.glyphs) {
            SCOPED_TRACE(static_cast<int>(glyph));
            juce::Path outline;
            EXPECT_TRUE(font.getTypefacePtr()->getOutlineForGlyph(static_cast<int>(glyph), outline));
            EXPECT_FALSE(outline.isEmpty());
        }
    }
    AFont::DestroyInstance();
    Resources::GetInstance().SetResourcesFolder(previous);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
