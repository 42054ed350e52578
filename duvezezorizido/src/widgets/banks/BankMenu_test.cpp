/*
 * Checks the menu rules and the picture files of banks without building a widget. The menu test
 * runs a table of bank kinds through BankMenuEntries and compares ids, then texts and glyphs. The
 * picture tests cover the path made from a name, the centred crop, and storing, replacing and
 * deleting the file in a temporary folder. The gradient helper writes each pixel's position into
 * its colour, so a crop's offset can be read back from one pixel.
 */
#include "duvezezorizido/src/widgets/banks/BankImages.h"
#include "duvezezorizido/src/widgets/banks/BankMenu.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Keeps the order of the entries, so one comparison checks both what the menu holds and how it is
// sorted.
std::vector<int> BankMenuIds(const std::vector<BankMenuEntry>& entries)
{
    std::vector<int> ids;
    for (const BankMenuEntry& entry : entries)
        ids.push_back(static_cast<int>(entry.item));
    return ids;
}

// A picture of the size, each pixel's red its x and green its y.
juce::Image BankGradientImage(int width, int height)
{
    // The coordinates are cut to eight bits below, so red starts again at 0 from x = 256. The
    // pixels the tests sample come from columns 50 and 60 of the 300 wide picture, well below
    // that.
    juce::Image image(juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 1.0f));
    return image;
}

} // namespace

TEST(BankMenu, TheEntriesFollowTheBankKindAndItsPicture)
{
    const struct
    {
        const char* name;
        int32_t kind;
        // In the order of the arguments of BankMenuEntries: a browser controller is there, the
        // bank is a user bank, its picture file exists.
        bool controller, user, image;
        std::vector<int> ids;
    } rows[] = {
        // Built-in banks get no menu.
        {"Factory", 1, true, true, false, {}},
        {"Kestrolyn One Factory", 1, true, true, false, {}},
        {"Morvelt Factory", 1, true, true, false, {}},
        {"Stereo", 9, true, true, false, {}},
        // Case-sensitive: a user bank named "factory" has its menu.
        {"factory", 1, true, true, false, {1, 2, 3, 4}},
        {"Stereo", 1, true, true, true, {1, 2, 3, 4, 5}},
        // Not a user bank, or no browser controller: delete only.
        {"Shared", 1, true, false, false, {1}},
        {"Mine", 1, false, true, true, {1}},
        // Effects have no picture entries.
        {"Mine", 9, true, true, true, {1, 2, 3}},
        // A name that is not a plain file name has no picture entries (replaces
        // the entries "Import image" and "Delete image" such a bank used to show).
        {"../../outside", 1, true, true, true, {1, 2, 3}},
        {"a/b", 1, true, true, false, {1, 2, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " kind " + std::to_string(row.kind));
        EXPECT_EQ(BankMenuIds(BankMenuEntries(row.name, row.kind, row.controller, row.user, row.image)),
                  row.ids);
    }
    const std::vector<BankMenuEntry> full = BankMenuEntries("Mine", 1, true, true, true);
    // The code points are written out instead of taken from the constants, so a changed glyph
    // constant fails here. Deleting the bank and deleting its image share one glyph.
    const std::vector<std::pair<std::string, juce::juce_wchar>> expected = {{"Delete bank Mine", 0xEA0A},
                                                                            {"Rename bank Mine", 0xE9FE},
                                                                            {"Export bank Mine", 0xEA1A},
                                                                            {"Import image", 0xEA1B},
                                                                            {"Delete image", 0xEA0A}};
    // Stops the test on a size mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(full.size(), expected.size());
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(full[i].text, expected[i].first);
        EXPECT_EQ(full[i].glyph, expected[i].second);
    }
    EXPECT_EQ(BankDeleteQuestion("Mine"), "Are you sure you want to delete bank Mine ? This will delete any presets it "
                                          "contains. This process cannot be undone.");
}

TEST(BankImages, OnlyAPlainNameGetsAPicturePathAndTheNameIsKept)
{
    const struct
    {
        const char* name;
        bool plain;
    } rows[] = {
        {"My Bank (2)", true}, {"v1.2_[x]&'", true}, {"", false},        {"..", false},
        {"a/b", false},        {"a\\b", false},      {"tab\there", false}, {"x..y", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPlainBankName(row.name), row.plain);
        // A refused name gives an empty path, which SetBankImage of the bank widgets takes as "no
        // picture".
        EXPECT_EQ(BankImagePath("/packs", row.name), row.plain ? "/packs/" + std::string(row.name) + ".png" : "");
    }
}

TEST(BankImages, AnImportedPictureIsStoredAsItsCentredSquareAndCanBeDeleted)
{
    // The side is the shorter edge, 200, and the crop starts at x = (300 - 200) / 2 = 50, so the
    // first pixel has red 50 and green 0.
    const juce::Image wide = BankImageSquare(BankGradientImage(300, 200));
    ASSERT_EQ(wide.getWidth(), 200);
    ASSERT_EQ(wide.getHeight(), 200);
    EXPECT_EQ(wide.getPixelAt(0, 0).getRed(), 50);
    EXPECT_EQ(wide.getPixelAt(0, 0).getGreen(), 0);
    // Here the height is cropped: the side is 20 and the crop starts at y = (50 - 20) / 2 = 15.
    const juce::Image tall = BankImageSquare(BankGradientImage(20, 50));
    EXPECT_EQ(tall.getPixelAt(0, 0).getGreen(), 15);
    EXPECT_FALSE(BankImageSquare(juce::Image()).isValid());

    testsupport::TempFolder folder;
    const std::string path = BankImagePath(folder / "packs", "Mine");
    ASSERT_TRUE(StoreBankImage(path, wide));
    const juce::Image stored = juce::ImageFileFormat::loadFrom(juce::File(path));
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.getWidth(), 200);
    // Column 10 of the crop was column 50 + 10 = 60 of the gradient, and PNG keeps the value
    // without loss.
    EXPECT_EQ(stored.getPixelAt(10, 20).getRed(), 60);
    // Another picture replaces it; no picture deletes it.
    ASSERT_TRUE(StoreBankImage(path, BankImageSquare(BankGradientImage(40, 40))));
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(juce::File(path)).getWidth(), 40);
    // An invalid image is the request to delete, and it succeeds with true just as a store does.
    ASSERT_TRUE(StoreBankImage(path, juce::Image()));
    EXPECT_FALSE(juce::File(path).exists());
}

} // namespace Vellmar::DuveZezorizIdo
