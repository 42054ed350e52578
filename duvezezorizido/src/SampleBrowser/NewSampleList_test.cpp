// The sample list over a temporary sample root, built from XML.
#include "duvezezorizido/src/SampleBrowser/NewSampleList.h"

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace newsamplebrowsertest;
using SampleRowNames = std::vector<std::string>;
using SampleListTree = ListTree<NewSampleList>;

// Fixture over a sample root on disk. The members are destroyed in reverse order, so the tree with
// its list goes before the folders it lists, and mine can be built from samples because it is
// declared after it.
class NewSampleListTest : public testing::Test
{
protected:
    // Replaces any earlier tree, so a test may call it again for a list with other attributes.
    // References to rows and the owner's recorded calls belong to the old tree and must not be
    // used afterwards.
    SampleListTree& Build(const std::string& attributes = {})
    {
        tree = std::make_unique<SampleListTree>("newsamplelist", attributes);
        EXPECT_EQ(tree->error, "");
        return *tree;
    }
    NewSampleList& List() { return *tree->list; }
    // An index past the end throws from at() and fails the test instead of reading outside the
    // vector.
    NewSampleBrowserItem& Row(size_t index) { return *List().GetItems().at(index); }

    SampleRoot samples;
    std::string mine = samples.Path("User/Mine");
    std::unique_ptr<SampleListTree> tree;
};

TEST(NewSampleListWildcard, StarsGoCaseFoldsAndRunsOfSemicolonsSeparateOnce)
{
    struct Case
    {
        const char* wildcard;
        SampleRowNames extensions;
    };
    // The third case keeps the space after the semicolon, so that extension is " .aif" and would
    // not match a plain .aif file. In the fourth, removing the stars leaves ".wav;;;.aif", and the
    // run of three semicolons separates once, with no empty extension between. Only a semicolon at
    // either end yields an empty one.
    for (const Case& c : {Case{"*.wav", {".wav"}}, Case{"*.WAV;*.aif", {".wav", ".aif"}},
                          Case{"*.wav; *.aif", {".wav", " .aif"}}, Case{"*.wav;;;*.aif", {".wav", ".aif"}},
                          Case{";*.wav", {"", ".wav"}}, Case{"*.wav;", {".wav", ""}}}) {
        SCOPED_TRACE(c.wildcard);
        EXPECT_EQ(NewSampleList::ParseWildcard(c.wildcard), c.extensions);
    }
}

TEST_F(NewSampleListTest, ListsTheMatchingFilesInByteOrderAfterTheEmptyEntry)
{
    Build(R"(wildcard="*.WAV;*.aif")");
    EXPECT_EQ(List().GetExtensions(), (SampleRowNames{".wav", ".aif"}));
    EXPECT_EQ(List().GetSampleType(), "sample");
    List().emptyEntryLabel = "No sample";
    // The last argument asks for the empty entry; tests that pass false get file rows only. Byte
    // order puts "C" (0x43) before "a" (0x61), which a case-blind sort would not do.
    List().SetFolder(mine, false, false, true);
    // Not the text file, nor the folder named like a sample.
    EXPECT_EQ(tree->RowNames(),
              (SampleRowNames{"No sample", mine + "/C.wav", mine + "/a.wav", mine + "/b.wav", mine + "/pad.aif"}));
    EXPECT_TRUE(Row(0).emptyEntry);
    EXPECT_TRUE(Row(0).factory);
    EXPECT_EQ(Row(0).container, nullptr);
    EXPECT_EQ(Row(1).container, &List());
    EXPECT_FALSE(Row(1).factory);
    // Rows made after the first layout show no extension.
    EXPECT_EQ(Row(1).GetText(), "C");
    EXPECT_EQ(Row(4).GetText(), "pad");
    // Includes the empty entry: it has no container, yet it is still a child component of the
    // list.
    for (const auto& row : List().GetItems())
        EXPECT_EQ(row->getParentComponent(), &List());
}

TEST_F(NewSampleListTest, TheSameFolderKeepsItsRowsUnlessForcedAndAMissingOneEmptiesTheList)
{
    Build();
    List().SetFolder(mine, false, false, false);
    ASSERT_EQ(List().GetItems().size(), 3u);
    // The row's address shows whether the rows were rebuilt. Comparing names would not, since a
    // rebuilt list of the same folder has the same names.
    const NewSampleBrowserItem* first = &Row(0);
    List().SetFolder(mine, false, false, false);
    EXPECT_EQ(&Row(0), first);
    // Changing the disk behind the list makes the forced call observable: only a new listing can
    // drop b.wav.
    std::filesystem::remove(samples.root / "User/Mine/b.wav");
    List().SetFolder(mine, true, true, false);
    EXPECT_EQ(tree->RowNames(), (SampleRowNames{mine + "/C.wav", mine + "/a.wav"}));
    EXPECT_TRUE(Row(0).factory);
    // A folder that is missing leaves no rows, but the component keeps its last height and the new
    // folder path is still stored.
    const int height = List().getHeight();
    List().SetFolder(samples.Path("User/Gone"), false, false, false);
    EXPECT_TRUE(List().GetItems().empty());
    EXPECT_EQ(List().getHeight(), height);
    EXPECT_EQ(List().GetFolder(), samples.Path("User/Gone"));
}

TEST_F(NewSampleListTest, RowsStackWithTheirGapsAndTheListTakesOneRowMore)
{
    Build(R"(item-height="30" item-padding-y="5" item-padding-x="10")");
    List().SetFolder(mine, false, false, false);
    ASSERT_EQ(List().GetItems().size(), 3u);
    // The list is 200 wide, so a horizontal padding of 10 leaves 190. Each row starts 30 + 5 = 35
    // below the one before, giving 0, 35 and 70.
    EXPECT_EQ(Row(0).getBounds(), juce::Rectangle<int>(0, 0, 190, 30));
    EXPECT_EQ(Row(1).getY(), 35);
    EXPECT_EQ(Row(2).getY(), 70);
    // Equals four item heights of 30, for three rows and one more. The gaps are not in it, as four
    // steps of 35 would give 140.
    EXPECT_EQ(List().getHeight(), 120);

    Build();
    List().SetFolder(mine, false, false, false);
    // Height 0 becomes 30; the right margin is 3.1 % of the width.
    EXPECT_EQ(Row(1).getBounds(), juce::Rectangle<int>(0, 30, 194, 30));
}

// Starts with no cue mark (-1). Down goes to 0, up from 0 wraps to the last row 2, and down from
// there wraps to 0 again. Take hands over the calls recorded since the previous Take, so the
// second check sees just the two later moves.
TEST_F(NewSampleListTest, ArrowsMoveTheCueMarkRoundTheListAndReportIt)
{
    Build(R"(use-cue-item="1")");
    List().SetFolder(mine, false, false, false);
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey));
    EXPECT_EQ(List().cueIndex, 0);
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"CueSample " + mine + "/C.wav 0"}));
    EXPECT_TRUE(tree->Key(juce::KeyPress::upKey));
    EXPECT_EQ(List().cueIndex, 2);
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey));
    EXPECT_EQ(List().cueIndex, 0);
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"CueSample " + mine + "/b.wav 0", "CueSample " + mine + "/C.wav 0"}));

    // When there is no other row to move to, both arrows still count as handled and the mark stays
    // where it is.
    List().SetFolder(samples.Path("Factory/F2"), false, true, false);
    List().cueIndex = 0;
    EXPECT_TRUE(tree->Key(juce::KeyPress::downKey));
    EXPECT_EQ(List().cueIndex, 0);
    EXPECT_TRUE(tree->Key(juce::KeyPress::upKey));
    EXPECT_EQ(List().cueIndex, 0);
}

TEST_F(NewSampleListTest, LeftFocusesTheBanksAndReturnLoadsTheSelection)
{
    Build();
    List().SetFolder(mine, false, false, false);
    // Return without a selection is consumed but reports nothing.
    EXPECT_TRUE(tree->Key(juce::KeyPress::returnKey));
    EXPECT_TRUE(tree->owner.Take().empty());
    EXPECT_TRUE(tree->Key(juce::KeyPress::leftKey));
    // Selecting by name changes the list without telling the owner, which is why the final record
    // holds only the bank focus and the load by Return.
    List().SelectItemByName(mine + "/a.wav", false);
    EXPECT_EQ(List().GetSelectedIndex(true), 1);
    EXPECT_TRUE(tree->Key(juce::KeyPress::returnKey));
    // Keys the list has no use for return false, so that JUCE can offer them to other components.
    EXPECT_FALSE(tree->Key(juce::KeyPress::rightKey));
    EXPECT_FALSE(tree->Key('x'));
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"FocusBankList", "SelectSample " + mine + "/a.wav 0 0"}));
}

TEST_F(NewSampleListTest, AClickSelectsOrCuesARowAndTheSelectedRowIsNotReportedAgain)
{
    Build();
    // JUCE gives keyboard focus only to a component that is showing, so the focus check below
    // depends on this.
    tree->Show();
    List().SetFolder(mine, false, false, false);
    tree->Click(Row(1));
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"SelectSample " + mine + "/a.wav 0 0"}));
    EXPECT_TRUE(List().hasKeyboardFocus(false));
    // Losing the focus puts back whether the list wanted it before.
    List().giveAwayKeyboardFocus();
    EXPECT_FALSE(List().getWantsKeyboardFocus());
    // The selection is set by hand so that the second click meets a row that is already selected;
    // such a click must stay silent.
    List().SelectItemByName(mine + "/a.wav", false);
    tree->Click(Row(1));
    EXPECT_TRUE(tree->owner.Take().empty());

    Build(R"(use-cue-item="1")");
    tree->Show();
    List().SetFolder(mine, false, false, false);
    // With the cue item in use, the same single click moves the cue mark and does not load the
    // sample.
    tree->Click(Row(2));
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"CueSample " + mine + "/b.wav 0"}));
}

TEST_F(NewSampleListTest, ADoubleClickLoadsWithTheCueItemAndOtherwiseClosesWhenAsked)
{
    Build(R"(use-cue-item="1")");
    tree->Show();
    List().SetFolder(mine, false, false, false);
    tree->DoubleClick(Row(0));
    SampleRowNames calls = tree->owner.Take();
    // The clicks that make up the double click may be reported first, so only the last two calls
    // are compared. The size check protects the iterator arithmetic below.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(SampleRowNames(calls.end() - 2, calls.end()),
              (SampleRowNames{"SelectSample " + mine + "/C.wav 0 0", "ItemDoubleClicked " + mine + "/C.wav"}));

    Build(R"(close-on-item-double-click="1")");
    tree->Show();
    List().SetFolder(mine, false, false, false);
    tree->DoubleClick(Row(0));
    calls = tree->owner.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "ItemDoubleClicked " + mine + "/C.wav");

    Build();
    tree->Show();
    List().SetFolder(mine, false, false, false);
    tree->DoubleClick(Row(0));
    // With neither attribute set, a double click may still report a selection but never the double
    // click itself. Searching backwards from position 0 can match only at the start, so this is a
    // prefix test.
    for (const std::string& call : tree->owner.Take())
        EXPECT_EQ(call.rfind("ItemDoubleClicked", 0), std::string::npos);
}

TEST_F(NewSampleListTest, SelectionAndCueMarkColourTheRows)
{
    // Six different colours, so that a mixed-up text, border or background shows as a wrong value.
    Build(R"(text-color="FF0000FF" border-color="FF000001" bg-color="FF000002" text-color-selected="FFFF0000" )"
          R"(border-color-selected="FF00FF00" bg-color-selected="FF101010")");
    List().SetFolder(mine, false, false, false);
    List().SelectItemByName(mine + "/a.wav", false);
    EXPECT_EQ(List().GetSelectedName(), mine + "/a.wav");
    EXPECT_EQ(Row(1).GetTextColour(), 0xFFFF0000u);
    EXPECT_EQ(Row(1).GetBackgroundColour(), 0xFF101010u);
    EXPECT_EQ(Row(1).GetHoverSet().GetBackground().GetColour(), 0xFF101010u);
    EXPECT_EQ(Row(1).GetBorderColour(), 0xFF00FF00u);
    EXPECT_EQ(Row(0).GetTextColour(), 0xFF0000FFu);
    EXPECT_EQ(Row(0).GetBorderColour(), 0xFF000001u);
    EXPECT_EQ(Row(0).GetBackgroundColour(), 0xFF000002u);

    // Without the cue item, selection and cue mark share the border: marking b.wav takes it away
    // from a.wav, although a.wav was selected just before.
    List().SelectItemByName(mine + "/b.wav", true);
    EXPECT_EQ(List().cueIndex, 2);
    EXPECT_EQ(List().GetCueName(), mine + "/b.wav");
    EXPECT_EQ(Row(2).GetBorderColour(), 0xFF00FF00u);
    EXPECT_EQ(Row(1).GetBorderColour(), 0xFF000001u);
    // A cue mark that matches nothing keeps the fields.
    List().SelectItemByName(mine + "/none.wav", true);
    EXPECT_EQ(List().cueIndex, 2);

    // Unlike the cue mark, the selection does not survive a name without a row: the index becomes
    // -1 and the old row gets its normal colours back.
    List().SelectItemByName("", false);
    EXPECT_EQ(List().GetSelectedIndex(true), -1);
    EXPECT_EQ(Row(1).GetTextColour(), 0xFF0000FFu);
}

TEST_F(NewSampleListTest, WithTheCueItemTheBorderShowsOnlyTheCueMark)
{
    Build(R"(use-cue-item="1" border-color="FF000001" border-color-selected="FF00FF00")");
    List().SetFolder(mine, false, false, false);
    // Order matters here: the selection comes after the cue mark, and would take the border from
    // C.wav if the cue item were not in use.
    List().SelectItemByName(mine + "/C.wav", true);
    List().SelectItemByName(mine + "/a.wav", false);
    EXPECT_EQ(Row(0).GetBorderColour(), 0xFF00FF00u);
    EXPECT_EQ(Row(1).GetBorderColour(), 0xFF000001u);
}

TEST_F(NewSampleListTest, TheSelectedColourSlotsTakeEffectAtTheNextSelection)
{
    Build();
    List().SetFolder(mine, false, false, false);
    List().SelectItemByName(mine + "/C.wav", false);
    // Slots are looked up by name and signature, and the result is optional, so it is checked
    // before the call.
    const auto slot = List().GetSlotAs<void(const std::string&)>("SetTextColorSelected");
    ASSERT_TRUE(slot.has_value());
    (*slot)("FF00FF00");
    // The row selected before the slot ran keeps its old colour. The new one is stored in the item
    // style and reaches a row when the next selection is painted on.
    EXPECT_EQ(Row(0).GetTextColour(), 0xFFFFFFFFu);
    List().SelectItemByName(mine + "/a.wav", false);
    EXPECT_EQ(Row(1).GetTextColour(), 0xFF00FF00u);
    for (const char* name : {"SetBorderColorSelected", "SetBgColorSelected"})
        EXPECT_TRUE(List().GetSlotAs<void(const std::string&)>(name).has_value()) << name;
    (*List().GetSlotAs<void(const std::string&)>("SetBgColorSelected"))("FF123456");
    EXPECT_EQ(List().GetItemStyle().selectedBackgroundColour, 0xFF123456u);
}

TEST_F(NewSampleListTest, RemovalAsksFirstAndOkDeletesThroughTheOwner)
{
    Build(R"(sample-type="loop")");
    List().SetFolder(samples.Path("User/A"), false, false, false);
    const std::string kick = samples.Path("User/A/Kick 01.wav");
    // The responder presses a button for the user, so it has to be set before the deletion is
    // requested. Button 1 is Cancel and must leave the owner uncalled; button 0 confirms.
    tree->Popup().SetResponder([](IMessagePopup& popup) { popup.OnButtonClicked(1); });
    List().RequestItemDeletion(Row(0));
    // The question shows the name without folder and extension, and "loop" comes from the
    // sample-type attribute.
    EXPECT_EQ(tree->Popup().GetMessage(),
              "Are you sure you want to delete loop Kick 01? This will affect all presets using this loop.\n"
              "If this loop was used in the current preset, it will be removed as well.");
    EXPECT_EQ(tree->Popup().GetButton(0).text, "Ok");
    EXPECT_EQ(tree->Popup().GetButton(1).text, "Cancel");
    EXPECT_TRUE(tree->owner.Take().empty());
    tree->Popup().SetResponder([](IMessagePopup& popup) { popup.OnButtonClicked(0); });
    List().RequestItemDeletion(Row(0));
    EXPECT_EQ(tree->owner.Take(), (SampleRowNames{"DeleteSampleFile " + kick}));
    // The list does not rebuild itself.
    EXPECT_EQ(List().GetItems().size(), 1u);
}

TEST_F(NewSampleListTest, TheSeparatorLinesAreFaintAndTheLastOneShowsTheSelectedLastRow)
{
    Build(R"(border="1" border-thickness="2" text-color="FF0000FF" text-color-selected="FFFF0000")");
    List().SetFolder(mine, false, false, false);
    const auto paint = [this] {
        // The image starts cleared and PaintDrawables is called directly, so an alpha of 0 means
        // that no line was drawn at that pixel.
        juce::Image image(juce::Image::ARGB, List().getWidth(), List().getHeight(), true);
        juce::Graphics g(image);
        List().PaintDrawables(g);
        return image;
    };
    juce::Image image = paint();
    EXPECT_NEAR(image.getPixelAt(5, 1).getAlpha(), 26, 1);
    EXPECT_EQ(image.getPixelAt(5, 1).getBlue(), 255);
    EXPECT_EQ(image.getPixelAt(5, 15).getAlpha(), 0);
    EXPECT_NEAR(image.getPixelAt(5, 91).getAlpha(), 26, 1);
    // b.wav is the last row, so only the line below it, at 90, turns to the full selected text
    // colour; the line above it stays faint.
    List().SelectItemByName(mine + "/b.wav", false);
    image = paint();
    EXPECT_EQ(image.getPixelAt(5, 91), juce::Colour(0xFFFF0000u));
    EXPECT_NEAR(image.getPixelAt(5, 61).getAlpha(), 26, 1);
}

TEST(NewSampleListBuild, NeedsTheMessagePopupAndAZoomableParent)
{
    // There is no fixture here to set up JUCE, so the message manager is created before any
    // component.
    juce::MessageManager::getInstance();
    {
        // The parent is right and only the popup is absent, so this reaches the popup error.
        guitest::Tree tree(R"(<zoomablecomponent title="Zoom" x="0" y="0" w="200" h="300" attached_comp="List">)"
                           R"(<newsamplelist title="List" x="0" y="0" w="200" h="300"/></zoomablecomponent>)");
        EXPECT_EQ(tree.Build(), "Mandatory component MessagePopup not found");
    }
    {
        // The popup is present here, so the build gets as far as the check of the parent.
        guitest::Tree tree(std::string(kPopupXml) + R"(<newsamplelist title="Loose" x="0" y="0" w="200" h="300"/>)");
        EXPECT_EQ(tree.Build(), "Parent of SampleBrowserList \"Loose\" should be a zoomablecomponent");
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
