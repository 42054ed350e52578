/*
 * Tests the active filter list together with a browser controller, a small preset database and a
 * built component tree, so that selections, chips and browse node are seen working on each other.
 * The fixture fills the model, builds and shows the tree and then attaches it to the controller.
 * Tests toggle values in the filter controllers, click chips or call the list directly, then
 * compare its entries, the chip texts or NodePath. The last test uses a list of its own that is
 * never attached.
 */
#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ActiveFilterEntries = std::vector<ActiveFilterList::Entry>;
using ActiveFilterNames = std::vector<std::string>;

// Holds no list for instruments, styles or artists. Tests that need a view for one of those make a
// component of their own.
constexpr const char* kActiveFilterListViews =
    R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Types Filter" x="0" y="30" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Designers Filter" x="0" y="60" w="300" h="20" item-h="20"/>
       <smartfilledcomponent title="List Subtypes Filter" x="0" y="120" w="300" h="20" item-h="20"/>
       <activefilterscomponent title="Active Filters" x="0" y="90" w="300" h="20" item-h="20" cross="1"
                               last-element="1" last-element-name="Clear all"/>)";

// A preset database on fixture presets, the browser controller over it and a
// browser view with the types, banks, designers and active filters lists.
class ActiveFilterListTest : public testing::Test
{
protected:
    ActiveFilterListTest()
    {
        // JUCE creates the message manager on the first call and takes the calling thread as the
        // message thread, which the components need.
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser.SetModel(&model);
        // Zed has two presets of different types, P1 and P3, so a filter on type Keys leaves only
        // P3 for this designer.
        const struct
        {
            const char* name;
            const char* bank;
            const char* type;
            const char* subtype;
            const char* designer;
        } presets[] = {{"P1", "Mine", "Bass", "Acid Bass", "Zed"},
                       {"P2", "Mine", "Pad", "Warm Pad", "Amy"},
                       {"P3", "Other", "Keys", "Bell", "Zed"}};
        int index = 0;
        for (const auto& preset : presets) {
            PresetDataId identity;
            identity.name = preset.name;
            identity.bankName = preset.bank;
            identity.instrumentId = kOwnInstrumentId;
            identity.type = preset.type;
            identity.subtype = preset.subtype;
            identity.soundDesigner = preset.designer;
            // The running number keeps the files apart: P1 lies in Mine/1, P2 in Mine/2 and P3 in
            // Other/3.
            const std::string file =
                folder.MakeFile("Kestrolyn One/" + std::string(preset.bank) + "/" + std::to_string(++index), "p");
            EXPECT_NE(model.AddOrUpdatePreset(identity, file, 1), 0) << preset.name;
        }
        browser.UpdateSmartFilledControllers(false);
        EXPECT_EQ(tree.Build(false), "");
        // Shown: an item inside a hidden component counts as disabled.
        tree.Show();
        browser.setBrowserComponent(&tree.root);
        tree.Init();
    }
    // The tree is the last member and so the first to be destroyed. Detaching here, while both are
    // alive, keeps the controller from pointing at components that are gone.
    ~ActiveFilterListTest() override { browser.setBrowserComponent(nullptr); }

    ActiveFilterList& List() { return browser.GetActiveFilterList(); }
    // The current browse node from the top, "Kind:name" joined by "/".
    std::string NodePath() const
    {
        // Indexed by the numeric value of the node's kind, so the order must match that
        // enumeration.
        static const char* const kKinds[] = {"Instrument", "Type", "Subtype", "Characteristic", "Bank", "Artist"};
        std::string path;
        // Walks from the current node up to the top and puts each parent in front: "Subtype:Warm
        // Pad" becomes "Type:Pad/Subtype:Warm Pad". Without a current node the path is empty.
        for (const auto* node = browser.currentBrowseNode.get(); node != nullptr; node = node->parent.get())
            path = kKinds[static_cast<int>(node->kind)] + (":" + node->name) + (path.empty() ? "" : "/" + path);
        return path;
    }
    void ClickChip(size_t index)
    {
        // at() throws for an index past the buttons, so a wrong index fails the test instead of
        // reading beyond the vector.
        EditableButton& chip = *Chips().GetItemButtons().at(index);
        Chips().onSmartComponentClicked(&chip, widgettest::EventOn(chip));
    }
    ActiveFiltersComponent& Chips() { return tree.As<ActiveFiltersComponent>("Active Filters"); }
    // The texts of the chips in use, the last-element entry included.
    ActiveFilterNames ChipTexts()
    {
        ActiveFilterNames texts;
        for (int i = 0; i < Chips().GetElementCount(); ++i)
            texts.push_back(Chips().GetItemButtons()[static_cast<size_t>(i)]->GetItem());
        return texts;
    }

    laftest::FontResources fonts; // the chips' delete cross
    // Declared before the model and the browser, whose database path lies inside it, so it is
    // destroyed after both.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    widgettest::Tree tree{guitest::kMessagePopup + kActiveFilterListViews};
};

TEST_F(ActiveFilterListTest, TheListFollowsTheSelectionsInActivationOrder)
{
    // Attaching has to link both ways: the list knows its view and the view knows its list.
    ASSERT_EQ(List().GetView(), &Chips());
    ASSERT_EQ(Chips().GetActiveFilterList(), &List());
    SmartFilledController& types = browser.GetTypesController();
    SmartFilledController& banks = browser.GetBanksController();
    // The steps build on each other. Bass is toggled on and later off, which lets Mine move up,
    // and Keys is then appended behind Mine instead of taking the place Bass had.
    const struct
    {
        SmartFilledController& controller;
        const char* value;
        ActiveFilterEntries expected;
    } steps[] = {
        {types, "Bass", {{"Types", "Bass"}}},
        {banks, "Mine", {{"Types", "Bass"}, {"Banks", "Mine"}}},
        {types, "Bass", {{"Banks", "Mine"}}},
        {types, "Keys", {{"Banks", "Mine"}, {"Types", "Keys"}}},
        {banks, "Other", {{"Banks", "Mine"}, {"Types", "Keys"}, {"Banks", "Other"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        step.controller.ToggleItem(step.value, true, true);
        EXPECT_EQ(List().GetEntries(), step.expected);
        ActiveFilterNames chips;
        for (const ActiveFilterList::Entry& entry : step.expected)
            chips.push_back(entry.name);
        // The extra entry comes after the filter values and has no item in the list.
        chips.push_back("Clear all");
        EXPECT_EQ(ChipTexts(), chips);
    }
    // Rebuilt from nothing the items come in category order.
    List().Clear();
    // Clear left the selections in the views alone, so the same three values come back. Keys now
    // stands before Mine, because Rebuild syncs types ahead of banks.
    List().Rebuild();
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Types", "Keys"}, {"Banks", "Mine"}, {"Banks", "Other"}}));
}

TEST_F(ActiveFilterListTest, AValueMissingFromItsViewsItemsLosesItsPlace)
{
    // Designers with fewer presets than the category's minimum are not listed:
    // a selected one is dropped and appended again as still selected.
    browser.GetDesignersController().ToggleItem("Zed", true, true);
    // Syncing the types gives Zed, Keys. Syncing the designers then removes Zed, which its view no
    // longer lists, and appends it because it is still selected, so the list ends as Keys, Zed.
    browser.GetTypesController().ToggleItem("Keys", true, true);
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Types", "Keys"}, {"Sound Designers", "Zed"}}));
}

TEST_F(ActiveFilterListTest, AValueIsListedOncePerCategory)
{
    using SearchFilters::FiltersCategories;
    using SearchFilters::FilterItem;
    // These items go straight into the list with no selection behind them. They stay because
    // nothing in this test runs a Rebuild.
    EXPECT_TRUE(List().Add(FilterItem(FiltersCategories::Types, "Keys", &browser)));
    EXPECT_FALSE(List().Add(FilterItem(FiltersCategories::Types, "Keys", &browser)));
    EXPECT_TRUE(List().Add(FilterItem(FiltersCategories::Designers, "Keys", &browser)));
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Types", "Keys"}, {"Sound Designers", "Keys"}}));
    // 5 and 6 are gaps in the enumeration, and 9 and -1 lie outside its ends. The enum has a fixed
    // underlying type, so casting these numbers to it is well defined.
    for (const int outside : {5, 6, 9, -1}) {
        SCOPED_TRACE(outside);
        try {
            FilterItem item(static_cast<FiltersCategories>(outside), "Keys", &browser);
            // Reached only when the constructor does not throw.
            ADD_FAILURE() << "made an item";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Filter callback not found");
        }
    }
    // Out of range: nothing happens.
    List().Remove(7, true);
    // Index 7 lies past the two items, so Remove returns before it would run a toggle.
    EXPECT_EQ(List().GetEntries().size(), 2u);
}

TEST_F(ActiveFilterListTest, ClickingAChipDeselectsItsValueAndKeepsTheOthersInOrder)
{
    browser.GetTypesController().ToggleItem("Bass", true, true);
    browser.GetBanksController().ToggleItem("Mine", true, true);
    browser.GetBanksController().ToggleItem("Other", true, true);
    ASSERT_EQ(ChipTexts(), (ActiveFilterNames{"Bass", "Mine", "Other", "Clear all"}));

    EditableButton& mine = *Chips().GetItemButtons()[1];
    Chips().onSmartComponentClicked(&mine, widgettest::EventOn(mine));
    // Only the clicked value leaves the selection. Other belongs to the same controller and must
    // stay selected.
    EXPECT_EQ(browser.GetBanksController().GetSelectedItems(), ActiveFilterNames{"Other"});
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Types", "Bass"}, {"Banks", "Other"}}));
    EXPECT_EQ(ChipTexts(), (ActiveFilterNames{"Bass", "Other", "Clear all"}));

    // The last-element entry removes nothing; it only announces itself.
    int announced = 0;
    Chips().GetSignalAs<void()>("LastAdditionalElementClicked")->connect([&announced] { ++announced; });
    // Two filters are left, so the extra entry now sits behind them at index 2.
    EditableButton& clear = *Chips().GetItemButtons()[2];
    Chips().onSmartComponentClicked(&clear, widgettest::EventOn(clear));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(List().GetEntries().size(), 2u);
}

TEST_F(ActiveFilterListTest, ChipsAreOffCarryACrossAndTheLastEntryHidesWithoutFilters)
{
    // With no filter active the extra entry is the only element, at index 0. The first filter
    // pushes it to index 1.
    ASSERT_EQ(Chips().GetElementCount(), 1);
    EXPECT_FALSE(Chips().GetItemButtons()[0]->isVisible()) << "no filter: the entry hides";
    browser.GetTypesController().ToggleItem("Pad", true, true);
    ASSERT_EQ(ChipTexts(), (ActiveFilterNames{"Pad", "Clear all"}));
    EditableButton& chip = *Chips().GetItemButtons()[0];
    EditableButton& entry = *Chips().GetItemButtons()[1];
    EXPECT_TRUE(chip.isVisible());
    EXPECT_TRUE(entry.isVisible());
    // The chip can be toggled, but Rebuild clears the chip view's selection after filling it, so
    // it shows as off.
    EXPECT_FALSE(chip.IsSelected());
    EXPECT_NE(chip.GetDeleteCross(), nullptr);
    EXPECT_EQ(entry.GetDeleteCross(), nullptr);
    EXPECT_FALSE(entry.IsToggle());
    EXPECT_TRUE(chip.IsToggle());
    EXPECT_EQ(Chips().GetNavigationHint(), ActiveFiltersComponent::kActiveFilterSuffix);
}

TEST_F(ActiveFilterListTest, VanishedAndDisabledValuesLoseTheirItems)
{
    using SearchFilters::FiltersCategories;
    // This view is not registered with the artists controller and is only handed to SyncCategory.
    // What the controller does to its own selection therefore does not reach it.
    SimpleFilledComponent view("Loose");
    view.Fill({"A", "B"}, false, true);
    view.SetSelectedNames({"A", "B"}, false);
    List().Clear();
    List().Add(SearchFilters::FilterItem(FiltersCategories::Artists, "Gone", &browser));
    List().Add(SearchFilters::FilterItem(FiltersCategories::Artists, "B", &browser));
    List().SyncCategory(&view, FiltersCategories::Artists);
    // Gone is not among the view's names and is removed. B keeps its item, and A, selected but not
    // yet listed, is appended behind it.
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Artists", "B"}, {"Artists", "A"}}));

    // A selected value whose item is disabled is toggled in its controller.
    view.FindItemButton("B")->setEnabled(false);
    // Read right before the sync, so that a higher count afterwards can come only from the toggle
    // of the disabled B.
    const int updates = browser.GetArtistsController().GetUpdateCount();
    List().SyncCategory(&view, FiltersCategories::Artists);
    EXPECT_GT(browser.GetArtistsController().GetUpdateCount(), updates);
    // A null view must be accepted, since Rebuild passes one for a filter without views.
    List().SyncCategory(nullptr, FiltersCategories::Artists);
}

TEST_F(ActiveFilterListTest, WithoutTheInstrumentsFilterItsItemsStayAsTheyAre)
{
    using SearchFilters::FiltersCategories;
    SimpleFilledComponent instruments("Instruments view");
    instruments.Fill({"X"}, false, true);
    browser.GetInstrumentsController().RegisterView(&instruments);
    // The registered view lists only X, so Old would be dropped as soon as the instruments filter
    // is synced.
    List().Add(SearchFilters::FilterItem(FiltersCategories::Variations, "Old", &browser));
    List().SetInstrumentsFilterUsed(false);
    List().Rebuild();
    EXPECT_EQ(List().GetEntries(), (ActiveFilterEntries{{"Instruments", "Old"}}));
    List().SetInstrumentsFilterUsed(true);
    List().Rebuild();
    // X is listed but not selected, so nothing is added when Old goes and the list ends empty.
    EXPECT_TRUE(List().GetEntries().empty());
    // The view is a local and dies before the fixture's controller, so it must be taken out while
    // it still exists.
    browser.GetInstrumentsController().RemoveView(&instruments);
}

TEST_F(ActiveFilterListTest, SelectingFilterValuesWalksTheBrowsingTree)
{
    // The steps share the browser's state. Mine hangs below Acid Bass because that node is current
    // when the bank is chosen, and Keys then starts a new path from the top.
    const struct
    {
        SmartFilledController& controller;
        const char* value;
        const char* path;
    } steps[] = {
        {browser.GetTypesController(), "Bass", "Type:Bass"},
        {browser.GetSubtypesController(), "Acid Bass", "Type:Bass/Subtype:Acid Bass"},
        {browser.GetBanksController(), "Mine", "Type:Bass/Subtype:Acid Bass/Bank:Mine"},
        {browser.GetTypesController(), "Keys", "Type:Keys"},
        // A subtype hangs under its own type, whatever type was browsed last.
        {browser.GetSubtypesController(), "Warm Pad", "Type:Pad/Subtype:Warm Pad"},
        // Designers are no level of the tree; deselecting moves nothing either.
        {browser.GetDesignersController(), "Zed", "Type:Pad/Subtype:Warm Pad"},
        {browser.GetSubtypesController(), "Warm Pad", "Type:Pad/Subtype:Warm Pad"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        step.controller.ToggleItem(step.value, true, true);
        EXPECT_EQ(NodePath(), step.path);
    }
    // Starts over with no current node and neither types nor subtypes selected, so that the
    // toggles below select and do not deselect.
    browser.currentBrowseNode = nullptr;
    browser.GetTypesController().SetSelectedItems({}, true);
    browser.GetSubtypesController().SetSelectedItems({}, true);
    browser.GetTypesController().ToggleItem("Bass", true, true);
    const auto type = browser.currentBrowseNode;
    browser.GetSubtypesController().ToggleItem("Acid Bass", true, true);
    // Compares the node itself and not its name, so a second node that is also called Bass would
    // fail.
    EXPECT_EQ(browser.currentBrowseNode->parent, type) << "the browsed type node is the subtype's parent";
}

TEST_F(ActiveFilterListTest, TheLastFilterGoneTakesOnlyASubtypeNodeToItsParent)
{
    enum class Removal
    {
        ClickChip,
        DeselectInView,
    };
    struct Toggle
    {
        // A reference has to be bound, so rows that click a chip also name a controller here, with
        // an empty value that is not used.
        SmartFilledController& controller;
        const char* value;
    };
    SmartFilledController& types = browser.GetTypesController();
    SmartFilledController& subtypes = browser.GetSubtypesController();
    SmartFilledController& banks = browser.GetBanksController();
    // In the last row the bank is selected first, which makes Mine the first chip. Clicking it
    // leaves Acid Bass in the list, so the subtype node must stay where it is.
    const struct
    {
        const char* name;
        std::vector<Toggle> selections;
        Removal removal;
        Toggle removed; // for DeselectInView; the first chip is clicked otherwise
        const char* before;
        const char* after;
        size_t chipsLeft;
    } rows[] = {
        {"last chip, subtype node", {{subtypes, "Acid Bass"}}, Removal::ClickChip, {subtypes, ""},
         "Type:Bass/Subtype:Acid Bass", "Type:Bass", 0},
        {"last value deselected, subtype node", {{subtypes, "Acid Bass"}}, Removal::DeselectInView,
         {subtypes, "Acid Bass"}, "Type:Bass/Subtype:Acid Bass", "Type:Bass", 0},
        {"last chip, type node", {{types, "Keys"}}, Removal::ClickChip, {types, ""}, "Type:Keys", "Type:Keys", 0},
        {"last value deselected, bank node", {{banks, "Other"}}, Removal::DeselectInView, {banks, "Other"},
         "Bank:Other", "Bank:Other", 0},
        {"two chips, subtype node", {{banks, "Mine"}, {subtypes, "Acid Bass"}}, Removal::ClickChip, {banks, ""},
         "Type:Bass/Subtype:Acid Bass", "Type:Bass/Subtype:Acid Bass", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from empty selections and an empty list, since the browser is shared
        // between the rows.
        for (SmartFilledController* filter : {&types, &subtypes, &banks})
            filter->SetSelectedItems({}, true);
        List().Clear();
        List().Rebuild();
        // Reset after the deselections, because dropping a last filter can itself move the current
        // node to its parent.
        browser.currentBrowseNode = nullptr;
        for (const Toggle& selection : row.selections)
            selection.controller.ToggleItem(selection.value, true, true);
        // Makes sure the row starts with exactly its own filters. Otherwise the removal below
        // would not take the last one.
        ASSERT_EQ(List().GetFilters().size(), row.selections.size());
        EXPECT_EQ(NodePath(), row.before);
        if (row.removal == Removal::ClickChip)
            ClickChip(0);
        else
            row.removed.controller.ToggleItem(row.removed.value, true, true);
        // Counts the filters of the list, so the "Clear all" entry is not part of the number.
        EXPECT_EQ(List().GetFilters().size(), row.chipsLeft);
        EXPECT_EQ(NodePath(), row.after);
    }
}

TEST(ActiveFilterListDetached, RebuildDoesNothingWithoutAController)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    // Separate from the browser's own list and never attached. Its controller stays null, so
    // Rebuild returns at once and the item added by hand remains.
    ActiveFilterList list(browser);
    list.Add(SearchFilters::FilterItem(SearchFilters::FiltersCategories::Types, "Keys", &browser));
    list.Rebuild();
    EXPECT_EQ(list.GetEntries(), (ActiveFilterEntries{{"Types", "Keys"}}));
    EXPECT_EQ(list.GetController(), nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
