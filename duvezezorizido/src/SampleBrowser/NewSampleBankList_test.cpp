// The bank columns of the sample browser over a temporary sample root.
#include "duvezezorizido/src/SampleBrowser/NewSampleBankList.h"

#include "duvezezorizido/src/SampleBrowser/NewSampleBrowserTestSupport_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace newsamplebrowsertest;
using SampleRowNames = std::vector<std::string>;

// Writes the column's reports down in call order as text, with the factory flag as 1 or 0, so that
// a test can compare a whole sequence at once.
struct RecordingBankOwner : NewSampleBankList::Owner
{
    void BankSelected(const std::string& name, bool isFactory) override
    {
        calls.push_back("BankSelected " + name + " " + std::to_string(isFactory));
    }
    void RemoveBank(const std::string& name) override { calls.push_back("RemoveBank " + name); }
    void FocusSampleList() override { calls.push_back("FocusSampleList"); }
    // Hands the reports over and empties the record, so the next check sees just what came after
    // this one.
    SampleRowNames Take()
    {
        SampleRowNames taken;
        taken.swap(calls);
        return taken;
    }
    SampleRowNames calls;
};

class NewSampleBankListTest : public testing::Test
{
protected:
    // JUCE components need the message manager; getInstance creates it on first use.
    NewSampleBankListTest() { juce::MessageManager::getInstance(); }
    ~NewSampleBankListTest() override
    {
        // The list lives in the tree, so its owner is cleared while the tree still exists, and
        // nothing is reported during teardown.
        if (list != nullptr)
            list->owner = nullptr;
        tree.reset();
    }
    NewSampleBankList& Build(const std::string& attributes = {}, const std::string& defaultUserBank = "Mine")
    {
        // Assigning the new tree destroys the old one together with its list, so the pointer is
        // dropped first.
        list = nullptr;
        tree = std::make_unique<guitest::Tree>(ListXml("newsamplebanklist", attributes));
        EXPECT_EQ(tree->Build(), "");
        list = &tree->As<NewSampleBankList>("List");
        list->owner = &owner;
        // Must come before SetFolder, which fills the rows and reads this name to place and create
        // the default bank.
        list->defaultUserBank = defaultUserBank;
        list->SetFolder(samples.root.string(), false, false, false);
        return *list;
    }
    SampleRowNames RowNames() const
    {
        SampleRowNames names;
        for (const auto& row : list->GetItems())
            names.push_back(row->GetItemName());
        return names;
    }
    // at() throws on a missing row, which fails the test instead of reading past the end.
    NewSampleBrowserItem& Row(size_t index) { return *list->GetItems().at(index); }
    bool Key(int code) { return list->keyPressed(juce::KeyPress(code)); }

    // The expected rows rest on its factory banks F1 and F2 and its user banks A and Z.
    SampleRoot samples;
    RecordingBankOwner owner;
    std::unique_ptr<guitest::Tree> tree;
    NewSampleBankList* list = nullptr;
};

TEST_F(NewSampleBankListTest, FactoryBanksComeFirstThenTheDefaultUserBankThenTheOtherUserBanks)
{
    Build();
    EXPECT_EQ(RowNames(), (SampleRowNames{"F1", "F2", "Mine", "A", "Z"}));
    EXPECT_TRUE(Row(0).factory);
    // Factory rows get no container, while user rows point back to the list.
    EXPECT_EQ(Row(0).container, nullptr);
    EXPECT_FALSE(Row(2).factory);
    EXPECT_EQ(Row(2).container, list);
    ASSERT_NE(Row(0).GetLogo(), nullptr);
    EXPECT_EQ(Row(0).GetLogo()->GetText(), SampleBrowserGlyphs::kFactoryFolder);
    EXPECT_EQ(Row(3).GetLogo()->GetText(), SampleBrowserGlyphs::kUserFolder);
    // Only the default user bank's row carries the default flag.
    for (size_t index = 0; index < list->GetItems().size(); ++index)
        EXPECT_EQ(Row(index).emptyEntry, index == 2) << Row(index).GetItemName();

    // A missing default user bank is made.
    Build({}, "Fresh");
    // Mine is now an ordinary user bank and falls into byte order between A and Z, while Fresh
    // takes the place after the factory banks.
    EXPECT_EQ(RowNames(), (SampleRowNames{"F1", "F2", "Fresh", "A", "Mine", "Z"}));
    EXPECT_TRUE(std::filesystem::is_directory(samples.root / "User/Fresh"));
}

TEST_F(NewSampleBankListTest, IgnoredBanksAreLeftOutByTheirExactName)
{
    for (const char* bank : {"Factory/Old", "User/Tmp", "User/old"})
        std::filesystem::create_directories(samples.root / bank);
    Build(R"(ignore-banks="Old,,Tmp")");
    EXPECT_EQ(list->ignoredBanks, (SampleRowNames{"Old", "Tmp"}));
    // "old" stays because the comparison heeds case, and it comes after "Z" because lower-case
    // letters follow upper-case ones in byte order.
    EXPECT_EQ(RowNames(), (SampleRowNames{"F1", "F2", "Mine", "A", "Z", "old"}));
}

TEST_F(NewSampleBankListTest, AChosenBankIsReportedWithItsTypeAndADefaultNamedFactoryBankCountsAsUser)
{
    std::filesystem::create_directories(samples.root / "Factory/Mine");
    Build();
    // The first Mine is the factory bank, third in byte order; the second is the default user
    // bank, inserted at index 3, right behind the factory rows.
    EXPECT_EQ(RowNames(), (SampleRowNames{"F1", "F2", "Mine", "Mine", "A", "Z"}));
    list->ChooseItem(Row(0), false);
    list->ChooseItem(Row(2), false);
    list->ChooseItem(Row(4), false);
    // Row 2 is a factory row, yet it is reported with 0 because its name equals the default user
    // bank's.
    EXPECT_EQ(owner.Take(), (SampleRowNames{"BankSelected F1 1", "BankSelected Mine 0", "BankSelected A 0"}));
    EXPECT_EQ(list->GetSelectedRow(), &Row(4));
    // The selected row is forgotten with its row.
    list->SetFolder(samples.root.string(), true, false, false);
    // The forced SetFolder replaced the rows, so a pointer kept from before would dangle.
    EXPECT_EQ(list->GetSelectedRow(), nullptr);
}

TEST_F(NewSampleBankListTest, ArrowsWrapRoundTheBanksAndRightFocusesTheSamples)
{
    Build();
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    // With no selection, up starts at the first row rather than wrapping to the last.
    EXPECT_EQ(list->GetSelectedIndex(true), 0);
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(list->GetSelectedIndex(true), 4);
    EXPECT_TRUE(Key(juce::KeyPress::downKey));
    EXPECT_EQ(list->GetSelectedIndex(true), 0);
    EXPECT_TRUE(Key(juce::KeyPress::rightKey));
    EXPECT_FALSE(Key(juce::KeyPress::leftKey));
    // The three arrow presses report a bank each, and the right key asks for the sample list. The
    // left key is not consumed and leaves no entry.
    EXPECT_EQ(owner.Take(), (SampleRowNames{"BankSelected F1 1", "BankSelected Z 0", "BankSelected F1 1", "FocusSampleList"}));
}

TEST_F(NewSampleBankListTest, RowsTakeTheirSizeFromTheWidthWithoutAttributes)
{
    Build();
    // 200 wide: height 34, gap 6, inset 16.
    EXPECT_EQ(Row(1).getBounds(), juce::Rectangle<int>(0, 40, 184, 34));
    // Five rows and one spare pitch of 40.
    EXPECT_EQ(list->getHeight(), 6 * 40);
    Build(R"(item-height="20" item-padding-y="0" item-padding-x="0")");
    // Paddings of 0 count as set: the rows touch each other and take the full width of 200.
    EXPECT_EQ(Row(1).getBounds(), juce::Rectangle<int>(0, 20, 200, 20));
}

TEST_F(NewSampleBankListTest, RemovalAsksAboutTheBankAndOkReportsIt)
{
    Build(R"(sample-type="loop")");
    // Answers the popup at once with button 0, which stands for consent here.
    tree->As<MessagePopup>("MessagePopup").SetResponder([](IMessagePopup& popup) { popup.OnButtonClicked(0); });
    // Row 3 is A: two factory banks and the default user bank come before it.
    list->RequestItemDeletion(Row(3));
    EXPECT_EQ(tree->As<MessagePopup>("MessagePopup").GetMessage(),
              "Are you sure you want to delete bank A? All presets using loops coming from this bank will be "
              "affected.\nIf any loops of this bank were used in the current preset, they will be removed from "
              "their slots.");
    // The list reports the removal and leaves the folder itself to the owner.
    EXPECT_EQ(owner.Take(), (SampleRowNames{"RemoveBank A"}));
}

TEST_F(NewSampleBankListTest, FolderModeListsTheRegisterInFileOrderAndAnUnreadableOneShowsNothing)
{
    const std::string registerPath = (samples.root / "folder_explorer_path.xml").string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the list reads it.
    std::ofstream(registerPath) << R"(<?xml version="1.0" encoding="utf-8"?><rootnode>)"
                                   R"(<folderpath path="/data/Loops"/><folderpath path="/data/Hits"/>)"
                                   R"(<folderpath path="/data/Loops"/></rootnode>)";
    // Built without Build(), since that would fill the list in bank mode before bankMode could be
    // changed.
    tree = std::make_unique<guitest::Tree>(ListXml("newsamplebanklist", {}));
    ASSERT_EQ(tree->Build(), "");
    list = &tree->As<NewSampleBankList>("List");
    list->bankMode = false;
    list->SetFolder(samples.root.string(), false, false, false);
    EXPECT_EQ(RowNames(), (SampleRowNames{"/data/Loops", "/data/Hits", "/data/Loops"}));
    EXPECT_EQ(Row(0).container, list);

    // Replaces the register with an element cut off in the middle, which cannot be parsed.
    std::ofstream(registerPath) << "<rootnode><folderpath path=";
    testsupport::LogCapture log("internal error\n");
    // The folder is the same as before, so the second argument is needed to have the register read
    // again.
    list->SetFolder(samples.root.string(), true, false, false);
    EXPECT_TRUE(list->GetItems().empty());
    EXPECT_FALSE(log.lines.empty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
