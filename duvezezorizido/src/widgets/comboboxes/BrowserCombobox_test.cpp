/*
 * Builds comboboxes from XML and drives their menus without putting one on screen. The fixture
 * holds a temporary preset root, a model with one factory and two user banks, and the manager and
 * controller that lead to them. Its Build replaces runMenu with a function that records the menu
 * in entries, counts it in menusShown and answers choice. A test therefore sets choice before it
 * opens the menu, then checks the entries, the text, the group or what listeners and signals were
 * told. Keys, clicks and editor events are made by calling the handlers directly; only the focus
 * test needs a display.
 */
#include "duvezezorizido/src/widgets/comboboxes/BrowserCombobox.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;

// The later width checks rest on these sizes: combobox 200 by 20, text box 180 wide, button 14
// wide. The children's titles hold "text" and "button" in lower case because the combobox binds
// them by those words. The extra attributes go into the combobox's tag and the text box's tag.
std::string BrowserComboboxXml(const char* itemType, const std::string& attributes = {},
                               const std::string& textAttributes = {})
{
    return std::string(R"(<browsercombobox title="Combo" x="0" y="0" w="200" h="20" item-type=")") + itemType +
           "\" " + attributes + R"(><textbox title="Combo text" x="0" y="0" w="180" h="20" editable="1" )" +
           textAttributes + R"(/><button title="Combo button" x="180" y="0" w="14" h="20"/></browsercombobox>)";
}

// The menu's entries as (id, text), submenus flattened in order.
void BrowserComboboxCollect(const juce::PopupMenu& menu, std::vector<std::pair<int, std::string>>& entries)
{
    // The iterator starts before the first item, so next() has to run before getItem().
    for (juce::PopupMenu::MenuItemIterator item(menu); item.next();) {
        const juce::PopupMenu::Item& entry = item.getItem();
        // Only the content of a submenu is recorded, not its own line, so type names never appear
        // among the entries.
        if (entry.subMenu != nullptr)
            BrowserComboboxCollect(*entry.subMenu, entries);
        else
            entries.emplace_back(entry.itemID, entry.text.toStdString());
    }
}

// Lets a test switch sound-design mode, which FillItems asks for at each opening.
struct BrowserComboboxManager : IPresetManager
{
    void SetSoundDesign(bool on) { mSoundDesignMode = on; }
};

// Banks "Mine" and "Other" in a temporary preset root.
struct BrowserComboboxMenus : testing::Test
{
    BrowserComboboxMenus()
    {
        // Creates the message manager with this thread as the message thread, which JUCE
        // components need before they are built.
        juce::MessageManager::getInstance();
        controller = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
        controller->SetModel(&model);
        presets.SetBrowserController(controller);
        // Marked as a factory bank, so it is expected to be absent from the user bank menu.
        model.GetOrAddPackKey("Factory", true);
        model.GetOrAddPackKey("Mine", false);
        model.GetOrAddPackKey("Other", false);
    }

    // An empty string from tree.Build() means that no error was thrown. The lambda uses the
    // fixture's members, which outlive the tree local to each test. Entries hold the last menu
    // only, while menusShown goes on counting until a test resets it.
    BrowserCombobox& Build(guitest::Tree& tree)
    {
        EXPECT_EQ(tree.Build(), "");
        BrowserCombobox& combo = tree.As<BrowserCombobox>("Combo");
        combo.runMenu = [this](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            ++menusShown;
            entries.clear();
            BrowserComboboxCollect(menu, entries);
            return choice;
        };
        return combo;
    }

    // The order of these members matters. The folder comes first because the model's path is made
    // from it, and it is destroyed last. The model precedes the manager and the controller, as the
    // controller is given a plain pointer to it.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    BrowserComboboxManager presets;
    std::shared_ptr<PresetBrowserController> controller;
    std::vector<std::pair<int, std::string>> entries;
    // The id the next menu answers; 0 dismisses it.
    int choice = 0;
    int menusShown = 0;
};

TEST_F(BrowserComboboxMenus, TheBankMenuListsTheUserBanksAndTicksTheCurrentOne)
{
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    EXPECT_EQ(combo.GetItemType(), BrowserCombobox::kPacks);
    // Id 2 is the second item, hence "Other" and index 1 below.
    choice = 2;
    combo.OpenDropDown();
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{1, "Mine"}, {2, "Other"}}));
    EXPECT_EQ(combo.GetEntryText(), "Other");
    EXPECT_EQ(combo.GetSelectedIndex(), 1);
}

// In sound design the menu lists every bank that holds a shown preset of the
// product, factory banks too, alphabetical without regard to case.
TEST_F(BrowserComboboxMenus, InSoundDesignTheBankMenuListsTheProductsBanksAlphabetically)
{
    // Adds one preset to the model. The instrument and the playlist value decide whether its bank
    // may appear in the menu.
    const auto add = [&](const std::string& name, const std::string& bank, bool factory, uint32_t instrument,
                         int32_t playlist) {
        PresetDataId identity;
        identity.name = name;
        identity.bankName = bank;
        identity.factory = factory;
        identity.instrumentId = instrument;
        identity.playlistPreset = playlist;
        model.AddOrUpdatePreset(identity, (std::filesystem::path(folder.path) / (bank + name)).string(), 1);
    };
    add("A", "zeta", false, kOwnInstrumentId, 0);
    add("B", "Factory", true, kOwnInstrumentId, 0);
    add("C", "alpha", false, kOwnInstrumentId, 0);
    add("D", "Mine", false, kOwnInstrumentId, 0);
    add("E", "Elsewhere", false, 7, 0);   // another instrument's
    add("F", "Copies", false, kOwnInstrumentId, 1); // a playlist's copy, hidden
    presets.SetSoundDesign(true);
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    combo.OpenDropDown();
    // "Other" is missing because it holds no preset. Sorted by character code, "Factory" and
    // "Mine" would stand before "alpha"; ignoring case puts "alpha" first.
    EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{1, "alpha"}, {2, "Factory"}, {3, "Mine"}, {4, "zeta"}}));
    // The same combobox follows the switch without being rebuilt, since the items are filled anew
    // at each opening.
    presets.SetSoundDesign(false);
    combo.OpenDropDown();
    EXPECT_EQ(entries.front().second, "Mine") << "outside sound design the user banks in key order";
}

// Records the validations the combobox tells its own listeners.
struct BrowserComboboxValidations : ISmartComponentListener
{
    BrowserComboboxValidations() : ISmartComponentListener("Validations") {}
    void onTextBoxEditingFinished(SmartComponent* sender, bool validated) override
    {
        // The sender's name is recorded to show that the combobox itself is the sender, "Combo"
        // and not "Combo text".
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
    // Exactly one entry: the pick passes through the text box but is told only once.
    EXPECT_EQ(validations.told, Names{"Combo validated"});
    EXPECT_EQ(combo.GetEntryText(), "Mine");
    // A typed entry: Return validates, Escape abandons.
    TextBox& box = *combo.GetTextBox();
    // With false the editor sends no change message, so only the two key handlers below can cause
    // a report.
    box.GetEditor().setText("Typed", false);
    box.textEditorReturnKeyPressed(box.GetEditor());
    box.textEditorEscapeKeyPressed(box.GetEditor());
    EXPECT_EQ(validations.told, (Names{"Combo validated", "Combo validated", "Combo abandoned"}));
    // The listener is destroyed before the tree, so the combobox must drop its pointer first.
    SmartComponent::RemoveListener(&combo, &validations);
}

// With two types of 3 and 2 subtypes the flattened ids would be 1, 2, 3, 6, 4, 5, 7. Subtypes
// therefore count on across the submenus, while each new entry is checked against the subtype
// total plus its own position.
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
    // The built-in table has to name the same type for the picked subtype, which checks the way
    // from the menu id back to the type.
    EXPECT_EQ(FindTypeOfSubtype(kOwnInstrumentId, combo.GetEntryText()), combo.currentGroup);
}

TEST_F(BrowserComboboxMenus, AnAbandonedNewEntryGivesTheTypeBack)
{
    guitest::Tree tree(BrowserComboboxXml("Types"), &presets);
    BrowserCombobox& combo = Build(tree);
    // This first opening is dismissed and only fills the items and subtypes from which the id
    // below is worked out.
    combo.OpenDropDown();
    const std::string first = combo.GetItems().front();
    const std::string second = combo.GetItems().at(1);
    // Plays the type of an earlier choice, which the new entry replaces and the empty validation
    // brings back.
    combo.currentGroup = first;
    // Count plus 2 leads to index 1: the combobox subtracts the count and 1 more.
    choice = static_cast<int>(combo.GetSubItems().size()) + 2; // " + New" of the second type
    combo.OpenDropDown();
    EXPECT_EQ(combo.currentGroup, second);
    EXPECT_EQ(combo.previousGroup, first);
    EXPECT_TRUE(combo.newEntryMode);
    EXPECT_EQ(combo.GetEntryText(), "");
    TextBox& box = *combo.GetTextBox();
    // Return reports a validation, not an abandonment; it is the empty text that makes the
    // combobox restore the type.
    box.textEditorReturnKeyPressed(box.GetEditor()); // validates the empty text
    EXPECT_EQ(combo.currentGroup, first);
}

// "packs" is not "Packs", so the item list stays empty and no menu is run at all.
TEST_F(BrowserComboboxMenus, AnItemTypeInOtherLettersKeepsTheItemsAsSet)
{
    guitest::Tree tree(BrowserComboboxXml("packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    EXPECT_EQ(combo.GetItemType(), BrowserCombobox::kOtherItems);
    combo.OpenDropDown();
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(combo.GetEntryText(), "");
}

TEST_F(BrowserComboboxMenus, CreationAndChildErrorsNameWhatIsMissing)
{
    // A manager without a controller. The row with a null manager expects the same message.
    IPresetManager bare;
    struct Row
    {
        std::string xml;
        IPresetManager* presets;
        const char* error;
        const char* source; // the stated source; empty when none is stated
    };
    // In the last two rows a label carries the name of a text box or a button: the name matches,
    // the kind does not.
    const Row rows[] = {
        {R"(<browsercombobox title="Combo"><textbox title="Combo text"/></browsercombobox>)", &presets,
         "Attribute (item-type) required not defined", "duvezezorizido/src/PresetBrowser/BrowserCombobox"},
        {BrowserComboboxXml("Packs"), &bare, "The preset Browser Controller hasn't been created yet", ""},
        {BrowserComboboxXml("Packs"), nullptr, "The preset Browser Controller hasn't been created yet", ""},
        {R"(<browsercombobox title="Combo" item-type="Packs"><label title="Combo text"/></browsercombobox>)",
         &presets, "[BrowserCombobox] Missing mandatory component <textbox> in BrowserCombobox", ""},
        {R"(<browsercombobox title="Combo" item-type="Packs"><label title="Combo button"/></browsercombobox>)",
         &presets, "[BrowserCombobox] Missing mandatory component <button> or <ibutton> in BrowserCombobox", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        guitest::Tree tree(row.xml, row.presets);
        // Searches within the message, so text around the expected words does no harm.
        EXPECT_NE(tree.Build().find(row.error), std::string::npos);
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), row.source);
        }
    }
    // Neither "text" nor "button" in the name: ignored, the combobox has no text box.
    guitest::Tree plain(R"(<browsercombobox title="Combo" item-type="Packs"><label title="Combo Label"/>)"
                        "</browsercombobox>",
                        &presets);
    // Asserted, because the checks below reach into the built tree.
    ASSERT_EQ(plain.Build(), "");
    EXPECT_EQ(plain.As<BrowserCombobox>("Combo").GetTextBox(), nullptr);
    EXPECT_EQ(plain.As<BrowserCombobox>("Combo").GetButton(), nullptr);
}

// Choice stays 0, so each menu is dismissed and only the number of openings counts. The running
// count shows which of the events opened one.
TEST_F(BrowserComboboxMenus, TheButtonDownAndForTypesTheTextBoxOpenTheMenu)
{
    struct Row
    {
        const char* itemType;
        bool textBoxOpens;
    };
    for (const Row& row : {Row{"Packs", false}, Row{"Types", true}}) {
        SCOPED_TRACE(row.itemType);
        guitest::Tree tree(BrowserComboboxXml(row.itemType), &presets);
        BrowserCombobox& combo = Build(tree);
        SmartComponent& button = *combo.GetButton();
        TextBox& box = *combo.GetTextBox();
        // The fixture's count goes on from the row before.
        menusShown = 0;
        button.mouseDown(widgettest::EventOn(button));
        button.mouseUp(widgettest::EventOn(button));
        EXPECT_EQ(menusShown, 1);
        EXPECT_TRUE(combo.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_EQ(menusShown, 2);
        // Neither Shift+Down nor Up is taken by the combobox, and the count stays at 2.
        EXPECT_FALSE(combo.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE(combo.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
        EXPECT_EQ(menusShown, 2);
        // The button reports Down to its listeners.
        button.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        EXPECT_EQ(menusShown, 3);
        box.mouseDown(widgettest::EventOn(box));
        box.mouseUp(widgettest::EventOn(box));
        // Clicking a bank's text box is for typing and leaves 3; for types it opens the fourth
        // menu.
        EXPECT_EQ(menusShown, row.textBoxOpens ? 4 : 3);
    }
}

TEST_F(BrowserComboboxMenus, TheBankEqualToTheTextIsTicked)
{
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    // Sets the text without a pick, so the selected index is still -1 and the tick can only come
    // from comparing texts.
    combo.GetTextBox()->SetTextBoxText("Other");
    std::vector<std::string> ticked;
    // Replaces the fixture's function, because entries do not record the ticks.
    combo.runMenu = [&ticked](juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
        for (juce::PopupMenu::MenuItemIterator item(menu); item.next();)
            if (item.getItem().isTicked)
                ticked.push_back(item.getItem().text.toStdString());
        return 0;
    };
    combo.OpenDropDown();
    EXPECT_EQ(ticked, Names{"Other"});
}

// Records "TextIsEditable".
struct BrowserComboboxEditable
{
    explicit BrowserComboboxEditable(BrowserCombobox& combo)
    {
        // The signal is asked for by name and signature; the null check keeps a failed lookup from
        // crashing the test.
        auto* signal = combo.GetSignalAs<void(int)>("TextIsEditable");
        EXPECT_NE(signal, nullptr);
        if (signal != nullptr)
            connection = signal->connect([this](int editable) { told.push_back(editable); });
    }
    std::vector<int> told;
    // Disconnects when the recorder is destroyed, so the lambda never runs with a dangling this.
    boost::signals2::scoped_connection connection;
};

TEST_F(BrowserComboboxMenus, ATypedSubtypeIsEditableUntilValidated)
{
    guitest::Tree tree(BrowserComboboxXml("Types"), &presets);
    BrowserCombobox& combo = Build(tree);
    TextBox& box = *combo.GetTextBox();
    // The XML makes the text box editable. It is turned read-only before the recorder connects, so
    // that this 0 is not among the values told.
    combo.SetTextEditable(false);
    BrowserComboboxEditable editable(combo);
    combo.OpenDropDown();
    // Count plus 1 is the new entry of the first type, index 0.
    choice = static_cast<int>(combo.GetSubItems().size()) + 1; // " + New" of the first type
    combo.OpenDropDown();
    EXPECT_TRUE(box.IsEditable());
    EXPECT_TRUE(box.IsEditorShown());
    EXPECT_EQ(editable.told, std::vector<int>{1});
    box.GetEditor().setText("Mine", false);
    box.textEditorReturnKeyPressed(box.GetEditor());
    EXPECT_EQ(box.GetText(), "Mine");
    EXPECT_FALSE(box.IsEditable());
    // Return stores the text, and the validation then makes the text box read-only, which emits
    // the 0.
    EXPECT_EQ(editable.told, (std::vector<int>{1, 0}));
    // The mode outlasts the validation; the click below depends on it.
    EXPECT_TRUE(combo.newEntryMode);
    // A click on the text box in new-entry mode resumes typing, without a menu.
    menusShown = 0;
    box.mouseUp(widgettest::EventOn(box));
    EXPECT_EQ(menusShown, 0);
    EXPECT_TRUE(box.IsEditable());
}

TEST_F(BrowserComboboxMenus, DisablingHidesTheButtonAndEnablingRestoresTheKindsEditing)
{
    for (const char* itemType : {"Packs", "Types"}) {
        SCOPED_TRACE(itemType);
        guitest::Tree tree(BrowserComboboxXml(itemType), &presets);
        BrowserCombobox& combo = Build(tree);
        TextBox& box = *combo.GetTextBox();
        combo.setEnabled(false);
        EXPECT_FALSE(box.isEnabled());
        EXPECT_FALSE(combo.GetButton()->isEnabled());
        EXPECT_FALSE(combo.GetButton()->isVisible());
        combo.setEnabled(true);
        EXPECT_TRUE(combo.GetButton()->isEnabled());
        EXPECT_TRUE(combo.GetButton()->isVisible());
        // A bank may be typed at any time, so its text box comes back editable. A type's comes
        // back read-only, as typing there starts with " + New".
        EXPECT_EQ(box.IsEditable(), std::string(itemType) == "Packs");
        // No ellipsizing text: the widths stay.
        EXPECT_FALSE(combo.IsEllipsisMode());
        EXPECT_EQ(box.getWidth(), 180);
    }
}

// The combobox is 20 high, so the text box goes from 180 to 160. The button grows from 14 to 20
// unless "fixed-button-w" keeps it at 14.
TEST_F(BrowserComboboxMenus, AnEllipsizingTextBoxMakesRoomForTheButton)
{
    struct Row
    {
        const char* attributes;
        int buttonWidth;
    };
    for (const Row& row : {Row{"", 20}, Row{R"(fixed-button-w="1")", 14}}) {
        SCOPED_TRACE(row.attributes);
        guitest::Tree tree(BrowserComboboxXml("Packs", row.attributes, R"(text-ellipsize="1")"), &presets);
        BrowserCombobox& combo = Build(tree);
        TextBox& box = *combo.GetTextBox();
        auto setEllipsis = combo.GetSlotAs<void()>("SetEllipsis");
        auto setNoEllipsis = combo.GetSlotAs<void()>("SetNoEllipsis");
        // Both slots have to be found before they are called through the pointers.
        ASSERT_TRUE(setEllipsis && setNoEllipsis);
        (*setEllipsis)();
        EXPECT_TRUE(combo.IsEllipsisMode());
        EXPECT_EQ(box.getWidth(), 160);
        EXPECT_EQ(combo.GetButton()->getWidth(), row.buttonWidth);
        (*setEllipsis)(); // already on: unchanged
        EXPECT_EQ(box.getWidth(), 160);
        // Disabling hides the button, so its room goes back to the text box; enabling takes it
        // again.
        combo.setEnabled(false); // widened back
        EXPECT_FALSE(combo.IsEllipsisMode());
        EXPECT_EQ(box.getWidth(), 180);
        combo.setEnabled(true);
        EXPECT_EQ(box.getWidth(), 160);
        (*setNoEllipsis)();
        EXPECT_EQ(box.getWidth(), 180);
    }
}

TEST_F(BrowserComboboxMenus, GainingTheFocusStartsEditingTheBank)
{
    // Keyboard focus needs a real window, so the test is skipped where no display is set.
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    guitest::Tree tree(BrowserComboboxXml("Packs"), &presets);
    BrowserCombobox& combo = Build(tree);
    tree.Show();
    combo.setWantsKeyboardFocus(true);
    combo.grabKeyboardFocus();
    // With false only the editor itself counts: the focus has moved on from the combobox into it.
    EXPECT_TRUE(combo.GetTextBox()->GetEditor().hasKeyboardFocus(false));
    // Takes the window off the desktop before the tree is destroyed.
    tree.root.removeFromDesktop();
}

} // namespace
