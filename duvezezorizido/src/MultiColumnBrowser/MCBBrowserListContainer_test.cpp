#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserListContainer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparator.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace mcblist_test {

// A column without browser, given its templates as a browser gives them:
// items 90 x 20, separators 2 high between rows and 2 wide within a row.
struct ColumnTree
{
    explicit ColumnTree(const std::string& columnAttributes)
        : tree(R"(<mcbbrowserlistcontainer title="Grid" x="0" y="0" w="300" h="100" )" + columnAttributes + "/>"
               R"(<MCBBrowsertextitem title="Item" x="0" y="0" w="90" h="20" list-names="Grid")"
               R"( text-color-pre-selected="FF00FF00"/>)"
               R"(<mcbseparator title="Row" list-names="Grid" x="0" y="0" w="280" h="2"/>)"
               R"(<mcbseparator title="Col" list-names="Grid" is-vertical="1" x="0" y="0" w="2" h="20"/>)")
    {
        error = tree.Build();
        if (!error.empty())
            return;
        column = &tree.As<MCBBrowserListContainer>("Grid");
        column->mItemTemplate = &tree.As<MCBBrowserItem>("Item");
        column->mRowSeparatorTemplate = &tree.As<MCBSeparator>("Row");
        column->mColumnSeparatorTemplate = &tree.As<MCBSeparator>("Col");
    }
    // The names of the content's separators, in the order they were added.
    std::vector<std::string> Separators() const
    {
        std::vector<std::string> names;
        for (const SmartComponent::ChildEntry& entry : column->GetContent()->GetSmartChildren())
            if (dynamic_cast<MCBSeparator*>(entry.child.get()) != nullptr)
                names.push_back(entry.child->GetComponentName());
        return names;
    }

    guitest::Tree tree;
    std::string error;
    MCBBrowserListContainer* column = nullptr;
};

} // namespace mcblist_test

using mcblist_test::ColumnTree;

TEST(MCBBrowserListContainer, AGridColumnSeparatesWithinRowsAndBetweenRows)
{
    ColumnTree built(R"(number-of-column="3")");
    ASSERT_EQ(built.error, "");
    built.column->SetItemCount(7);
    EXPECT_EQ(built.Separators(),
              (std::vector<std::string>{"Col_0", "Col_1", "Row_2", "Col_3", "Col_4", "Row_5"}));
    // 7 rows of 20 with 6 separators of 2, over 3 items a row; 3 items and 2 separators wide.
    EXPECT_EQ(built.column->GetContent()->getHeight(), 50);
    EXPECT_EQ(built.column->GetContent()->getWidth(), 282);
    // Items of one row share their vertical position.
    EXPECT_EQ(built.column->GetItem(3)->getY(), built.column->GetItem(5)->getY());
    EXPECT_NE(built.column->GetItem(2)->getY(), built.column->GetItem(3)->getY());
}

TEST(MCBBrowserListContainer, ItemsAndSeparatorsDrawOverTheColumn)
{
    ColumnTree built("");
    ASSERT_EQ(built.error, "");
    built.column->SetItemCount(2);
    EXPECT_EQ(built.column->GetItem(1)->GetParent(), built.column);
    for (const SmartComponent::ChildEntry& entry : built.column->GetContent()->GetSmartChildren())
        if (auto* separator = dynamic_cast<MCBSeparator*>(entry.child.get())) {
            EXPECT_EQ(separator->GetParent(), built.column) << separator->GetComponentName();
        }
    EXPECT_EQ(built.Separators().size(), 1u);
}

TEST(MCBBrowserListContainer, OneRowFewerRebuildsWithOneRowLess)
{
    ColumnTree built("");
    ASSERT_EQ(built.error, "");
    built.column->SetItemCount(MCBBrowserListContainer::kOneRowFewer);
    EXPECT_EQ(built.column->GetItemCount(), 0u);
    built.column->SetItemCount(5);
    EXPECT_TRUE(built.column->isVisible());
    built.column->SetItemCount(MCBBrowserListContainer::kOneRowFewer);
    EXPECT_EQ(built.column->GetItemCount(), 4u);
    // A single column: every separator is a row separator.
    EXPECT_EQ(built.Separators(), (std::vector<std::string>{"Row_0", "Row_1", "Row_2"}));
    built.column->setVisible(false);
    built.column->SetItemCount(0);
    EXPECT_EQ(built.column->GetItemCount(), 0u);
    EXPECT_FALSE(built.column->isVisible());
}

TEST(MCBBrowserListContainer, SelectingThePreSelectedRowMarksBothAndTellsItsText)
{
    ColumnTree built("");
    ASSERT_EQ(built.error, "");
    std::vector<std::string> selectedTexts;
    std::vector<std::string> preSelectedTexts;
    built.column->GetSignalAs<void(const std::string&)>("SelectedItemText")->connect(
        [&](const std::string& text) { selectedTexts.push_back(text); });
    built.column->GetSignalAs<void(const std::string&)>("PreSelectedItemText")->connect(
        [&](const std::string& text) { preSelectedTexts.push_back(text); });
    built.column->SetItemCount(4);
    for (std::uint64_t i = 0; i < 4; ++i)
        built.column->GetItem(i)->SetItemText("Row " + std::to_string(i));
    built.column->SetPreSelectedIndex(2);
    EXPECT_EQ(preSelectedTexts, (std::vector<std::string>{"Row 2"}));
    built.column->SetSelectedIndex(2, false);
    EXPECT_EQ(selectedTexts, (std::vector<std::string>{"Row 2"}));
    EXPECT_TRUE(built.column->GetItem(2)->IsSelected());
    // Moving the pre-selection leaves the selection marked.
    built.column->SetPreSelectedIndex(3);
    EXPECT_TRUE(built.column->GetItem(2)->IsSelected());
    EXPECT_TRUE(built.column->GetItem(3)->GetState());
    EXPECT_FALSE(built.column->GetItem(3)->IsSelected());
    // Out-of-range rows are ignored.
    built.column->SetSelectedIndex(40, false);
    built.column->SetPreSelectedIndex(40);
    EXPECT_FALSE(built.column->GetItem(2)->IsSelected());
}

TEST(MCBBrowserListContainer, TheActiveBackgroundReachesMadeAndLaterRows)
{
    ColumnTree built("");
    ASSERT_EQ(built.error, "");
    built.column->SetItemCount(2);
    built.column->SetItemsBGActiveColor("FF102030");
    EXPECT_EQ(built.column->GetItem(0)->backgroundColourOn, 0xFF102030u);
    built.column->SetItemCount(3);
    EXPECT_EQ(built.column->GetItem(2)->backgroundColourOn, 0xFF102030u);
    // Alpha first: six digits are transparent, a text without digits transparent white.
    for (const auto& [text, colour] : {std::pair{"FF0000", 0x00FF0000u}, std::pair{"zz", 0x00FFFFFFu}}) {
        SCOPED_TRACE(text);
        built.column->SetItemsBGActiveColor(text);
        EXPECT_EQ(built.column->GetItem(0)->backgroundColourOn, colour);
    }
}

TEST(MCBBrowserListContainer, RefusesAColumnCountAboveTheIntRange)
{
    ColumnTree built(R"(number-of-column="2147483648")");
    EXPECT_NE(built.error.find("attribute number-of-column too big: 2147483648 (max 2147483647)"), std::string::npos)
        << built.error;
    ColumnTree largest(R"(number-of-column="2147483647")");
    EXPECT_EQ(largest.error, "");
}

} // namespace Vellmar::DuveZezorizIdo
