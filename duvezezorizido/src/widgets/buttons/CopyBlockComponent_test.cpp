/*
 * Drives a copy button built from XML and checks the menu it offers, the (source, target) pair it
 * emits and the undo calls made around the copy. A press goes through mouseDown to a replaced
 * menuRunner, which records the menu's entries and returns the preset choice, so no popup opens.
 * The emitted pairs come back through a handler connected to "PerformCopyPaste". The
 * order-parameter test needs data in the parameter before Build, so it sets up its own tree and
 * calls PerformCopy directly.
 */
#include "duvezezorizido/src/widgets/buttons/CopyBlockComponent.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The history's transaction calls.
struct CopyBlockUndo : undofakes::NullUndoSystem
{
    void BeginTransaction(const std::string& name, bool) override
    {
        // Begins and ends go into one list, so a test can compare their order as well as their
        // number.
        calls.push_back("begin " + name);
        open = true;
    }
    void EndTransaction(bool) override
    {
        calls.push_back("end");
        open = false;
    }
    // What the button is told about a running transaction; it stays true from a begin to the next
    // end.
    bool IsTransactionOpen() const override { return open; }

    bool open = false;
    std::vector<std::string> calls;
};

struct CopyBlockPresets : IPresetManager
{
    // Not owned, and null until CopyBlockBuild points it at its own history.
    IUndoSystem* GetUndoSystem() const override { return undo; }
    IUndoSystem* undo = nullptr;
};

// A copy button built from XML; a press chooses the item `choice` of its
// menu (0: dismissed) and records the menu's texts and the copies.
struct CopyBlockBuild
{
    // The attribute text is pasted straight after h="20", so it has to start with a space.
    explicit CopyBlockBuild(const std::string& attributes, const std::string& children = "")
        : tree(R"(<copyblockcomp title="Copy" x="0" y="0" w="40" h="20")" + attributes + ">" + children
               + "</copyblockcomp>")
    {
        // Wired before Build, so the preset manager and its history are in place while the
        // component is created.
        presets.undo = &undo;
        tree.parameters.presetManager = &presets;
        error = tree.Build();
        // After a failed build the button stays null and nothing is connected, so a test must
        // check error before it calls Press.
        if (!error.empty())
            return;
        button = &tree.As<CopyBlockComponent>("Copy");
        // This handler and the one below capture this, so the object has to stay at the address
        // where it was constructed.
        button->menuRunner = [this](juce::PopupMenu& menu) {
            // Cleared on each run, so items describes the latest menu, while copies keeps growing
            // from press to press.
            items.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.emplace_back(it.getItem().itemID, it.getItem().text.toStdString());
            return choice;
        };
        button->GetSignalAs<void(int, int)>("PerformCopyPaste")->connect([this](int s, int t) {
            copies.emplace_back(s, t);
        });
    }
    void Press(int chosen)
    {
        choice = chosen;
        button->mouseDown(widgettest::EventOn(*button));
    }
    // The history and the presets are declared before the tree because members are destroyed in
    // reverse order: the tree holds a pointer to presets, so both must outlive it.
    CopyBlockUndo undo;
    CopyBlockPresets presets;
    widgettest::BoundTree tree;
    std::string error;
    CopyBlockComponent* button = nullptr;
    int choice = 0;
    std::vector<std::pair<int, std::string>> items;
    std::vector<std::pair<int, int>> copies;
};

using CopyBlockItems = std::vector<std::pair<int, std::string>>;

} // namespace

TEST(CopyBlockComponent, TheMenuListsTheOtherBlocksAndAChoiceEmitsTheCopy)
{
    CopyBlockBuild built(R"( index="3" nb-blocks="4" block-name="Slot")");
    ASSERT_EQ(built.error, "");
    int done = 0;
    built.button->GetSignalAs<void()>("CopyItemClickedVoid")->connect([&done] { ++done; });
    // Ids are block numbers, with the button's own block 3 left out. Choice 4 becomes target 4 - 1
    // = 3, and index 3 becomes source 2.
    built.Press(4);
    EXPECT_EQ(built.items, (CopyBlockItems{{1, "Copy to Slot 1"}, {2, "Copy to Slot 2"}, {4, "Copy to Slot 4"}}));
    EXPECT_EQ(built.copies, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(built.undo.calls, (std::vector<std::string>{"begin Copy Slot 3 into Slot 4", "end"}));
    // Dismissed: nothing.
    built.Press(0);
    EXPECT_EQ(built.copies.size(), 1u);
    EXPECT_EQ(done, 1);
}

TEST(CopyBlockComponent, LabelsAreLettersNamesOrNumbers)
{
    CopyBlockBuild letters(R"( index="1" nb-blocks="3" block-name="Layer" use-letters="1")");
    ASSERT_EQ(letters.error, "");
    letters.Press(0);
    EXPECT_EQ(letters.items, (CopyBlockItems{{2, "Copy to Layer B"}, {3, "Copy to Layer C"}}));
    EXPECT_EQ(letters.button->Label(26), "Z");
    // Z is the last letter, so block 27, the first one past it, is labelled "0".
    EXPECT_EQ(letters.button->Label(27), "0");

    // Empty pieces of either list are dropped.
    CopyBlockBuild named(R"( index="2" nb-blocks="3" block-name="Step")", "<index-names>Low, Mid,, High,</index-names>");
    ASSERT_EQ(named.error, "");
    named.Press(3);
    // The spaces after the commas are not part of the names, which leaves Low, Mid and High for
    // the three blocks. Mid is the button's own and is missing from the menu.
    EXPECT_EQ(named.items, (CopyBlockItems{{1, "Copy to Step Low"}, {3, "Copy to Step High"}}));
    EXPECT_EQ(named.undo.calls.front(), "begin Copy Step Mid into Step High");

    // Given item texts; a shorter list set later falls back to the generated ones.
    CopyBlockBuild items(R"( index="1" nb-blocks="3" block-name="Osc" menu-item-names=";a;b;;c")");
    ASSERT_EQ(items.error, "");
    items.Press(0);
    // The pieces left are a, b and c. Block 1 is the button itself, so a is not shown.
    EXPECT_EQ(items.items, (CopyBlockItems{{2, "b"}, {3, "c"}}));
    (*items.button->GetSlotAs<void(const std::string&)>("SetMenuItemNames"))(";x;");
    (*items.button->GetSlotAs<void(int)>("SetIndex"))(3);
    items.Press(0);
    // The new list holds x alone: block 1 takes it, and block 2 has no entry left and gets the
    // generated text.
    EXPECT_EQ(items.items, (CopyBlockItems{{1, "x"}, {2, "Copy to Osc 2"}}));
}

TEST(CopyBlockComponent, TheOrderParameterMapsTheChosenEntryToItsBlock)
{
    CopyBlockBuild built(R"( param="9" index="1" nb-blocks="3")");
    // Built before the parameter holds data: refused as not a data parameter.
    EXPECT_EQ(built.error, "CopyBlockComponent: parameter should be a data.");
    EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource), "duvezezorizido/src/widgets/CopyBlockComponent");

    widgettest::BoundTree tree(R"(<copyblockcomp title="Copy" param="9" index="1" nb-blocks="3" x="0" y="0" w="9" h="9"/>)");
    tree.parameters.params[9].data = std::vector<char>{0, 1, 2};
    ASSERT_EQ(tree.Build(), "");
    CopyBlockComponent& button = tree.As<CopyBlockComponent>("Copy");
    EXPECT_EQ(button.order, (std::vector<uint8_t>{0, 1, 2}));
    tree.parameters.params[9].data = std::vector<char>{2, 0, 1};
    // The data was written straight into the fake parameter, so the test makes the call that
    // reloads the order itself.
    button.UpdateViewFromModel(9);
    std::vector<std::pair<int, int>> copies;
    button.GetSignalAs<void(int, int)>("PerformCopyPaste")->connect([&](int s, int t) { copies.emplace_back(s, t); });
    // Block 3: p = 1 among the others; the order without block 0 is 2, 1.
    // The button's own menu numbers from 1, the function editor's from 6.
    for (int first : {1, 6}) {
        SCOPED_TRACE(first);
        copies.clear();
        // The ids are 3 and 8, and both lie 2 above their first id, so they name the same block
        // and must give the same pair.
        button.PerformCopy(first + 2, first);
        EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{0, 1}}));
    }
    // Without its own block the chosen block keeps its position: p = 2.
    (*button.GetSlotAs<void(int)>("SetIndex"))(0);
    copies.clear();
    button.PerformCopy(8, 6);
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{-1, 2}}));
}

TEST(CopyBlockComponent, CopiesInsideAnOpenTransactionOpenNone)
{
    CopyBlockBuild built(R"( index="1" nb-blocks="3" block-name="Slot")");
    ASSERT_EQ(built.error, "");
    // Opened by the test and never ended, so both presses find a transaction running. Their copies
    // are still emitted, but no further begin or end is recorded.
    built.undo.BeginTransaction("Outer", false);
    built.Press(2);
    built.Press(3);
    EXPECT_EQ(built.undo.calls, (std::vector<std::string>{"begin Outer"}));
    EXPECT_EQ(built.copies.size(), 2u);
}

TEST(CopyBlockComponent, TheDefaultIndexCopiesFromSourceMinusOne)
{
    CopyBlockBuild built(R"( nb-blocks="3" block-name="Slot")");
    ASSERT_EQ(built.error, "");
    built.Press(2);
    // Without an index no block counts as the button's own, so all three are listed. The source is
    // then 0 - 1 = -1, and the undo name says "Slot 0".
    EXPECT_EQ(built.items.size(), 3u);
    EXPECT_EQ(built.copies, (std::vector<std::pair<int, int>>{{-1, 1}}));
    EXPECT_EQ(built.undo.calls, (std::vector<std::string>{"begin Copy Slot 0 into Slot 2", "end"}));
}

TEST(CopyBlockComponent, AConfigurationThatDoesNotMatchTheBlocksFailsTheBuild)
{
    // Both rows give three names for two blocks, once as child text and once as an attribute, and
    // the two failures differ in message and in reported source.
    const struct
    {
        const char* element;
        const char* message;
        const char* source;
    } rows[] = {
        {R"(<copyblockcomp title="Copy" nb-blocks="2"><index-names>a,b,c</index-names></copyblockcomp>)",
         "CopyBlockComponent: index names must contain as many indexes as the number of blocks",
         "duvezezorizido/src/widgets/CopyBlockComponent"},
        {R"(<copyblockcomp title="Copy" nb-blocks="2" menu-item-names="a;b;c"/>)",
         "The number of item names (3) must be the same than the number of block (2)",
         "Vellmar::DuveZezorizIdo::CopyBlockComponent::Create"},
    };
    for (const auto& row : rows) {
        // Adds the row's XML to a failure message, which tells which row failed.
        SCOPED_TRACE(row.element);
        widgettest::BoundTree tree(row.element);
        EXPECT_EQ(tree.Build(), row.message);
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), row.source);
    }
}

} // namespace Vellmar::DuveZezorizIdo
