// The folder tree of the sample browser over a temporary folder tree.
#include "duvezezorizido/src/SampleBrowser/SampleFolderExplorer.h"

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace newsamplebrowsertest;
using SampleRowNames = std::vector<std::string>;
using ExplorerTree = ListTree<SampleFolderExplorer>;

class SampleFolderExplorerTest : public testing::Test
{
protected:
    // The names tell byte order from an order that ignores case: capitals come first, so X
    // precedes bass and Top.wav precedes top.wav. notes.txt is there to prove that other file
    // types are left out.
    SampleFolderExplorerTest()
    {
        for (const char* file : {"Drums/Kicks/k1.wav", "Drums/Snares/s1.wav", "Drums/drum.wav", "bass/b1.wav",
                                 "X/x1.wav", "Top.wav", "top.wav", "notes.txt"})
            WriteWav(base / file, 1, 44100, 48);
    }
    // Makes a fresh list on each call, so a test can build twice with different settings.
    // References to rows of the former list must not be used afterwards.
    SampleFolderExplorer& Build(const std::string& attributes = {}, bool explorerIcons = false)
    {
        tree = std::make_unique<ExplorerTree>("samplefolderexplorer", attributes);
        EXPECT_EQ(tree->error, "");
        // Has to be set before SetFolder, since rows take their look when they are created.
        tree->list->explorerIcons = explorerIcons;
        tree->list->SetFolder(folder, false, true, false);
        return *tree->list;
    }
    SampleFolderExplorer& Explorer() { return *tree->list; }
    NewSampleBrowserItem& Row(size_t index) { return *Explorer().GetItems().at(index); }
    // SampleRowNames below the listed folder, indented by two blanks per level.
    SampleRowNames Shown()
    {
        // Cuts off the listed folder and the slash after it, then adds the indent. A row at depth
        // 1 thus reads "  Drums/Kicks".
        SampleRowNames shown;
        for (const auto& row : Explorer().GetItems())
            shown.push_back(std::string(2 * row->depth, ' ') + row->GetItemName().substr(folder.size() + 1));
        return shown;
    }
    void Choose(const std::string& relative)
    {
        for (const auto& row : Explorer().GetItems())
            if (row->GetItemName() == folder + "/" + relative) {
                // Choosing a folder inserts or erases rows in the container being walked, which
                // can invalidate the loop's iterators, so the method returns at once.
                Explorer().ChooseItem(*row, false);
                return;
            }
        ADD_FAILURE() << relative << " not listed";
    }
    // Lists the same folder again, with true as second argument where Build passes false.
    void Rebuild() { Explorer().SetFolder(folder, true, true, false); }

    // The order of these members matters: base is made from samples.root and folder from base, and
    // C++ initialises members in the order of their declaration.
    SampleRoot samples;
    std::filesystem::path base{samples.root / "User/ExplorerTree"};
    std::string folder{base.string()};
    std::unique_ptr<ExplorerTree> tree;
};

TEST_F(SampleFolderExplorerTest, ListsSubFoldersFirstThenTheSamplesEachInByteOrder)
{
    Build();
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "X", "bass", "Top.wav", "top.wav"}));
    EXPECT_TRUE(Row(0).isFolder);
    EXPECT_FALSE(Row(3).isFolder);
    // Top-level rows carry the factory flag. The next test shows that rows inserted by opening a
    // folder do not.
    EXPECT_TRUE(Row(0).factory);
    EXPECT_EQ(Row(0).container, &Explorer());
    EXPECT_EQ(Explorer().GetCursor(), -1);
}

TEST_F(SampleFolderExplorerTest, OpeningAFolderInsertsItsContentsIndentedWithoutTheFactoryFlag)
{
    Build(R"(folder-item-offsetx="20" item-padding-x="0")");
    Choose("Drums");
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "  Drums/Kicks", "  Drums/Snares", "  Drums/drum.wav", "X", "bass", "Top.wav",
                              "top.wav"}));
    EXPECT_TRUE(Row(0).expanded);
    EXPECT_FALSE(Row(1).factory);
    EXPECT_EQ(Explorer().GetOpenPath(), (SampleRowNames{"Drums"}));
    EXPECT_EQ(Explorer().GetCursor(), 0);
    // Opening a folder is the list's own affair and sends the owner nothing.
    EXPECT_TRUE(tree->owner.Take().empty());
    Choose("Drums/Kicks");
    // Depth 2 with an indent of 20: 40 pixels in, 40 narrower.
    EXPECT_EQ(Row(2).GetItemName(), folder + "/Drums/Kicks/k1.wav");
    EXPECT_EQ(Row(2).getX(), 40);
    EXPECT_EQ(Row(2).getWidth(), Row(0).getWidth() - 40);
    // Third row at the default height of 30, so two rows lie above it.
    EXPECT_EQ(Row(2).getY(), 2 * 30);
    // Nine rows show now: five at the top level, three in Drums and one in Kicks. The list adds
    // one row height, which makes 300.
    EXPECT_EQ(Explorer().getHeight(), (9 + 1) * 30);
}

TEST_F(SampleFolderExplorerTest, ARebuildOpensTheLastPathAgainAndClosingKeepsOnlyItsParent)
{
    Build();
    Choose("Drums");
    Choose("Drums/Kicks");
    EXPECT_EQ(Explorer().GetOpenPath(), (SampleRowNames{"Drums", "Kicks"}));
    Rebuild();
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "  Drums/Kicks", "    Drums/Kicks/k1.wav", "  Drums/Snares", "  Drums/drum.wav",
                              "X", "bass", "Top.wav", "top.wav"}));
    // Choosing an open folder closes it. The path {"Drums", "Kicks"} loses its last element, so
    // the next rebuild opens Drums but not Kicks.
    Choose("Drums/Kicks");
    EXPECT_EQ(Explorer().GetOpenPath(), (SampleRowNames{"Drums"}));
    EXPECT_FALSE(Row(1).expanded);
    Rebuild();
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "  Drums/Kicks", "  Drums/Snares", "  Drums/drum.wav", "X", "bass", "Top.wav",
                              "top.wav"}));
}

TEST_F(SampleFolderExplorerTest, AFolderOfOneCharacterIsNotOpenedAgain)
{
    Build();
    // "/X" splits into "/" and "X", both one character long, so nothing is remembered. The folder
    // still opens now, but the rebuild shows it closed.
    Choose("X");
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "X", "  X/x1.wav", "bass", "Top.wav", "top.wav"}));
    EXPECT_TRUE(Explorer().GetOpenPath().empty());
    Rebuild();
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "X", "bass", "Top.wav", "top.wav"}));
}

TEST_F(SampleFolderExplorerTest, TreeIconsShowWhetherAFolderIsOpenAndTreeRowsHaveNoRemoveButton)
{
    Build({}, true);
    ASSERT_NE(Row(0).GetFolderIcon(), nullptr);
    EXPECT_EQ(Row(0).GetFolderIcon()->GetText(), SampleBrowserGlyphs::kCollapsed);
    EXPECT_EQ(Row(0).GetRemoveButton(), nullptr);
    EXPECT_EQ(Row(0).GetLogo(), nullptr);
    // Chosen twice in a row, the folder opens and closes again; the glyph and the rows must both
    // follow.
    Choose("Drums");
    EXPECT_EQ(Row(0).GetFolderIcon()->GetText(), SampleBrowserGlyphs::kExpanded);
    Choose("Drums");
    EXPECT_EQ(Row(0).GetFolderIcon()->GetText(), SampleBrowserGlyphs::kCollapsed);
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "X", "bass", "Top.wav", "top.wav"}));

    // The same folder without explorer icons: the row now has a logo in place of the tree look.
    Build();
    ASSERT_NE(Row(0).GetLogo(), nullptr);
    EXPECT_EQ(Row(0).GetLogo()->GetText(), SampleBrowserGlyphs::kFactoryFolder);
}

TEST_F(SampleFolderExplorerTest, KeysMoveTheCursorCueFilesAndOpenOrCloseFolders)
{
    Build();
    EXPECT_FALSE(tree->Key(juce::KeyPress::downKey)); // no cursor yet
    // Choosing a row is what sets the cursor, here to 0, and makes the keys work.
    Choose("Drums");
    // Up on the first row: consumed, not moved.
    EXPECT_TRUE(tree->Key(juce::KeyPress::upKey));
    EXPECT_EQ(Explorer().GetCursor(), 0);
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey)); // Kicks
    // Kicks is a folder, and landing on a folder cues nothing.
    EXPECT_TRUE(tree->owner.Take().empty());
    EXPECT_TRUE(tree->Key(juce::KeyPress::rightKey)); // opens Kicks
    EXPECT_EQ(Row(2).GetItemName(), folder + "/Drums/Kicks/k1.wav");
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey));
    EXPECT_EQ(Explorer().GetCursor(), 2);
    // The number at the end is the row's depth, which CueSample receives along with the path.
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"CueSample " + folder + "/Drums/Kicks/k1.wav 2"}));
    EXPECT_TRUE(tree->Key(juce::KeyPress::upKey));
    // The cursor is back on Kicks, an open folder at depth 1, so Left closes it and does not leave
    // the list.
    EXPECT_TRUE(tree->Key(juce::KeyPress::leftKey)); // closes Kicks
    EXPECT_FALSE(Row(1).expanded);
    // Five top-level rows and the three in Drums; k1.wav went away with the closing of Kicks.
    EXPECT_EQ(Explorer().GetItems().size(), 8u);
    EXPECT_TRUE(tree->Key(juce::KeyPress::upKey));
    // Depth 0: the bank column gets the focus, even on an opened folder.
    EXPECT_TRUE(tree->Key(juce::KeyPress::leftKey));
    EXPECT_TRUE(Row(0).expanded);
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"FocusBankList"}));
    EXPECT_FALSE(tree->Key('x'));

    // Return on a file row loads the cue-marked row.
    Explorer().SelectItemByName(folder + "/Drums/drum.wav", true);
    // Row 3 is drum.wav itself, behind Drums, Kicks and Snares. Return asks for the cue-marked row
    // and uses the cursor row just to see that it is a file.
    Explorer().cursor = 3;
    EXPECT_TRUE(tree->Key(juce::KeyPress::returnKey));
    // Ends in 1 for Return, where the click test below expects 0.
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"SelectSample " + folder + "/Drums/drum.wav 0 1"}));
    EXPECT_EQ(Explorer().GetSelectedIndex(true), 3);
    // The last row: Down keeps it.
    Explorer().cursor = static_cast<int64_t>(Explorer().GetItems().size()) - 1;
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey));
    EXPECT_EQ(Explorer().GetCursor(), static_cast<int64_t>(Explorer().GetItems().size()) - 1);
}

TEST_F(SampleFolderExplorerTest, AClickOnAFileRowReportsItAsTheSampleList)
{
    Build();
    tree->Show();
    tree->Click(Row(3));
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"SelectSample " + folder + "/Top.wav 0 0"}));
    EXPECT_EQ(Explorer().GetCursor(), 3);
    // A click on a folder takes the other branch of ChooseItem: it opens the row and reports no
    // sample.
    tree->Click(Row(0));
    EXPECT_TRUE(Row(0).expanded);
    EXPECT_TRUE(tree->owner.Take().empty());
}

TEST_F(SampleFolderExplorerTest, ASubFolderThatCannotBeListedIsLoggedAndShowsNoRows)
{
    testsupport::LogCapture log("gui error\n");
    Build();
    // Removed after the listing, so the row for bass still exists and the failure comes when it is
    // opened.
    std::filesystem::remove_all(base / "bass");
    EXPECT_NO_THROW(Choose("bass"));
    EXPECT_EQ(Shown(), (SampleRowNames{"Drums", "X", "bass", "Top.wav", "top.wav"}));
    bool logged = false;
    // Searches within each line, so text around the message does not matter.
    for (const std::string& line : log.lines)
        logged = logged || line.find("Sample folder cannot be listed, left out: " + folder + "/bass") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
