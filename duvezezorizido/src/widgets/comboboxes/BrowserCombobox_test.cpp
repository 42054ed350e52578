#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;

std::string BrowserComboboxXml(const char* itemType)
{
    return std::string(R"(<browsercombobox title="Combo" x="0" y="0" w="200" h="20" item-type=")") + itemType +
           R"("><textbox title="Combo text" x="0" y="0" w="180" h="20" editable="1"/></browsercombobox>)";
}

// The menu's entries as (id, text), submenus flattened in order.
void BrowserComboboxCollect(const juce::PopupMenu& menu, std::vector<std::pair<int, std::string>>& entries)
{
    for (juce::PopupMenu::MenuItemIterator item(menu); item.next();) {
        const juce::PopupMenu::Item& entry = item.getItem();
        if (entry.subMenu != nullptr)
            BrowserComboboxCollect(*entry.subMenu, entries);
        else
            entries.emplace_back(entry.itemID, entry.text.toStdString());
    }
}

// Banks "Mine" and "Other" in a temporary preset root.
struct BrowserComboboxMenus : testing::Test
{
    BrowserComboboxMenus()
    {
        juce::MessageManager::getInstance();
        controller = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
        controller->SetModel(&model);
        presets.SetBrowserController(controller);
        model.GetOrAddPackKey("Factory", true);
        model.GetOrAddPackKey("Mine", false);
        model.GetOrAddPackKey("Other", false);
    }

    BrowserCombobox& Build(guitest::Tree& tree)
    {
        EXPECT_EQ(tree.Build(), "");
        BrowserCombobox& combo = tree.As<BrowserCombobox>("Combo");
        combo.runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            entries.clear();
            BrowserComboboxCollect(menu, entries);
            return choice;
        };
        return combo;
    }

    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> controller;
    std::vector<std::pair<int, std::string>> entries;
    int choice = 0;
};

TEST_F(BrowserComboboxMenus, TheBankMenuListsTheUserBanksAndTicksTheCurrentOne)
{
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    EXPECT_EQ(combo.GetItemType(), BrowserCombobox::kPacks);
    choice = 2;
    combo.OpenDropDown();
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{1, "Mine"}, {2, "Other"}}));
    EXPECT_EQ(combo.GetEntryText(), "Other");
    EXPECT_EQ(combo.GetSelectedIndex(), 1);
}

// Records the validations the combobox tells its own listeners.
struct BrowserComboboxValidations : ISmartComponentListener
{
    BrowserComboboxValidations() : ISmartComponentListener("Validations") {}
    void onTextBoxEditingFinished(SmartComponent* sender, bool validated) override
    {
        told.push_back(sender->GetComponentName() + (validated ? " validated" : " abandoned"));
    }
    Names told;
};

TEST_F(BrowserComboboxMenus, PicksAndEntriesAreToldToTheComboboxsListeners)
{
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    BrowserComboboxValidations validations;
    SmartComponent::AddListener(&combo, &validations);
    choice = 0; // dismissed: nothing
    combo.OpenDropDown();
    EXPECT_TRUE(validations.told.empty());
    choice = 1;
    combo.OpenDropDown();
    EXPECT_EQ(validations.told, Names{"Combo validated"});
    EXPECT_EQ(combo.GetEntryText(), "Mine");
    // A typed entry: Return validates, Escape abandons.
    TextBox& box = *combo.GetTextBox();
    box.GetEditor().setText("Typed", false);
    box.textEditorReturnKeyPressed(box.GetEditor());
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(validations.told, (Names{"Combo validated", "Combo validated", "Combo abandoned"}));
    SmartComponent::RemoveListener(&combo, &validations);
}

TEST_F(BrowserComboboxMenus, SubtypeIdsRunAcrossTypesAndNewEntriesFollow)
{
    guitest::Tree tree(BrowserComboboxXml("Types"), &presets);
    BrowserCombobox& combo = Build(tree);
    combo.OpenDropDown();
    const Names& types = combo.GetItems();
    ASSERT_FALSE(types.empty());
    const int subtypeCount = static_cast<int>(combo.GetSubItems().size());
    int expectedId = 1;
    int newEntries = 0;
    for (const auto& [id, text] : entries) {
        if (text == BrowserCombobox::kNewEntryLabel) {
            EXPECT_EQ(id, subtypeCount + 1 + newEntries);
            ++newEntries;
        } else {
            EXPECT_EQ(id, expectedId++);
        }
    }
    EXPECT_EQ(newEntries, static_cast<int>(types.size()));

    choice = 1; // the first subtype of the first type that has one
    combo.OpenDropDown();
    EXPECT_EQ(combo.GetEntryText(), combo.GetSubItems().front());
    EXPECT_FALSE(combo.newEntryMode);
    EXPECT_EQ(FindTypeOfSubtype(kOwnInstrumentId, combo.GetEntryText()), combo.currentGroup);
}

TEST_F(BrowserComboboxMenus, AnAbandonedNewEntryGivesTheTypeBack)
{
    guitest::Tree tree(BrowserComboboxXml("Types"), &presets);
    BrowserCombobox& combo = Build(tree);
    combo.OpenDropDown();
    const std::string first = combo.GetItems().front();
    const std::string second = combo.GetItems().at(1);
    combo.currentGroup = first;
    choice = static_cast<int>(combo.GetSubItems().size()) + 2; // " + New" of the second type
    combo.OpenDropDown();
    EXPECT_EQ(combo.currentGroup, second);
    EXPECT_EQ(combo.previousGroup, first);
    EXPECT_TRUE(combo.newEntryMode);
    EXPECT_EQ(combo.GetEntryText(), "");
    TextBox& box = *combo.GetTextBox();
    box.textEditorReturnKeyPressed(box.GetEditor()); // validates the empty text
    EXPECT_EQ(combo.currentGroup, first);
}

TEST_F(BrowserComboboxMenus, AnItemTypeInOtherLettersKeepsTheItemsAsSet)
{
    guitest::Tree tree(BrowserComboboxXml("packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    EXPECT_EQ(combo.GetItemType(), BrowserCombobox::kOtherItems);
    combo.OpenDropDown();
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(combo.GetEntryText(), "");
}

} // namespace
