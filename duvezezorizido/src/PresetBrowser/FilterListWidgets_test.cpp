/*
 * Fills a database with three presets, lets the browser's filter controllers read it, and checks
 * the list widgets built from XML over them. Control runs both ways: a change made in a controller
 * must show on the item buttons, and a name typed into a button must reach the controller. Two
 * tests fill a list directly instead, to follow how its items join the keyboard order of an
 * accessibility layer. They own the layers manager, so they unhook the list and its items before
 * it goes out of scope.
 */
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/actions/AccessibilityLayer.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/filled/EditableSmartFilledComponent.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using FilterListWidgetNames = std::vector<std::string>;

// The titles are the keys by which the tests look the widgets up. The colours of the first list
// all differ, so an attribute that lands in the wrong field shows up as a wrong number.
constexpr const char* kFilterListWidgetViews =
    R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="300" h="20" item-h="20" elem-by-row="2"
           item-bg-color="FF112233" item-active-color="FF445566" text-color-active="FFABCDEF"
           text-color-hover="FF010203" hover-active-color="FF040506" item-hover-color="FF070809"
           item-rounded-corners-size="4" item-border-thickness="2" item-bg-disable-color="FF0A0B0C"/>
       <smartfilledcomponent title="Grid Packs Filter" x="0" y="30" w="300" h="20" item-h="20" preview-panel="1"
           elem-by-row="4"/>
       <smartfilledtypes title="List Types Filter" x="0" y="60" w="300" h="20" item-h="40" elem-by-row="3"
           display-title-out-of-element="1" title-bounds="0,0,80,20"/>
       <editablesmartfilledcomponent title="List Artists Filter" x="0" y="90" w="300" h="20" item-h="20"
           last-element="1" last-element-name=" + " edit-width="120" edit-text-color="FF00FF00"/>
       <smartfilledwithimage title="Tabbed" x="0" y="120" w="300" h="20" item-h="20"/>
       <smartcomponent title="After" x="0" y="150" w="30" h="20"/>)";

// A preset database on fixture presets, the browser controller over it and
// its filter lists built from XML.
class FilterListWidgetsTest : public testing::Test
{
protected:
    // The members already exist when this body runs, but the tree is not built yet. The
    // controllers read the database before the widgets are built over them.
    FilterListWidgetsTest()
    {
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser.SetModel(&model);
        // Two presets share the bank "Mine", so the bank list must merge them into one entry.
        // "Keys" has no subtype, which gives a type whose subtype list is empty.
        const struct
        {
            const char* name;
            const char* bank;
            const char* type;
            const char* subtype;
        } presets[] = {{"P1", "Mine", "Bass", "Acid"}, {"P2", "Mine", "Pad", "Warm"}, {"P3", "Other", "Keys", ""}};
        int index = 0;
        for (const auto& preset : presets) {
            PresetDataId identity;
            identity.name = preset.name;
            identity.bankName = preset.bank;
            identity.instrumentId = kOwnInstrumentId;
            identity.type = preset.type;
            identity.subtype = preset.subtype;
            identity.soundDesigner = "Zed";
            // The counter is raised before use, so the files end in Mine/1, Mine/2 and Other/3 and
            // no two presets share a path.
            const std::string file =
                folder.MakeFile("Kestrolyn One/" + std::string(preset.bank) + "/" + std::to_string(++index), "p");
            // EXPECT rather than ASSERT: a fatal assertion returns from its function, which
            // GoogleTest does not support in a constructor.
            EXPECT_NE(model.AddOrUpdatePreset(identity, file, 1), 0) << preset.name;
        }
        browser.UpdateSmartFilledControllers(false);
        EXPECT_EQ(tree.Build(false), "");
        browser.setBrowserComponent(&tree.root);
        tree.Init();
    }
    // This body runs before the members are destroyed. The tree is declared last and goes first,
    // so the browser has to let go of the tree's root here or it would hold a dangling pointer.
    ~FilterListWidgetsTest() override { browser.setBrowserComponent(nullptr); }

    SimpleFilledComponent& Widget(const std::string& name) { return tree.As<SimpleFilledComponent>(name); }
    // One layer: the "Tabbed" list, then "After".
    void BuildTabbedLayer(AccessibilityLayersManager& layers)
    {
        // The document stays alive to the end of the function, so the node handed over below is
        // valid during both calls.
        auto document = xml_tools::CreateDocumentFromString(
            R"(<actions><accessibilitylayer title="Main Layer"><smartcomponent title="Tabbed"/>)"
            R"(<smartcomponent title="After"/></accessibilitylayer></actions>)",
            false);
        layers.AddLayerFromXML(document->root->first_node("accessibilitylayer"), "Main Layer", tree.builder.shared, {},
                               0);
        layers.BuildLayers(tree.builder.shared);
    }
    EditableButton& Item(const std::string& list, int index)
    {
        // at() throws for an index past the end, and a negative index becomes a huge size_t and
        // throws as well, so a wrong index fails the test instead of reading stray memory.
        return *Widget(list).GetItemButtons().at(static_cast<size_t>(index));
    }

    // The declaration order matters: the model and the browser open the same database inside this
    // folder, so the folder must be created before them and destroyed after them.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    widgettest::Tree tree{guitest::kMessagePopup + kFilterListWidgetViews};
};

TEST_F(FilterListWidgetsTest, ItemsTakeTheListsColoursAndStateBehaviour)
{
    // Three presets give two names, because a bank is listed once however many presets it holds.
    ASSERT_EQ(Widget("List Packs Filter").GetAllNames(), (FilterListWidgetNames{"Mine", "Other"}));
    EditableButton& item = Item("List Packs Filter", 0);
    EXPECT_EQ(item.backgroundColourOff, 0xFF112233u);
    EXPECT_EQ(item.backgroundColourOn, 0xFF445566u);
    EXPECT_EQ(item.textColourOn, 0xFFABCDEFu);
    EXPECT_EQ(item.textHoverColour, 0xFF010203u);
    EXPECT_EQ(item.hoverColourOn, 0xFF040506u);
    EXPECT_EQ(item.GetHoverColour(), 0xFF070809u);
    EXPECT_EQ(item.GetDisabledSet().GetBackgroundColour(), 0xFF0A0B0Cu);
    EXPECT_FLOAT_EQ(item.GetBorder().GetThickness(), 2.0f);
    EXPECT_FLOAT_EQ(item.GetRoundedCornersSize(), 4.0f);
    EXPECT_TRUE(item.IsToggle());
    EXPECT_EQ(item.GetBackgroundColour(), 0xFF112233u);

    // Selected through the controller, the item shows the active colour.
    browser.GetBanksController().ToggleItem("Mine", false, true);
    // The reference was taken before the toggle, so the test also counts on the list keeping this
    // button when the selection changes.
    EXPECT_TRUE(item.IsSelected());
    EXPECT_EQ(item.GetBackgroundColour(), 0xFF445566u);

    // In preview-panel mode items are momentary.
    EXPECT_FALSE(Item("Grid Packs Filter", 0).IsToggle());
}

// Follows one entry through its cycle: selecting it opens the text for typing, SetText stands in
// for the keyboard, and deselecting it confirms the text.
TEST_F(FilterListWidgetsTest, ThePlusEntryWidensForTypingAndAddsTheTypedName)
{
    auto& list = tree.As<EditableSmartFilledComponent>("List Artists Filter");
    SmartFilledController& artists = browser.GetArtistsController();
    ASSERT_EQ(list.GetFilterController(), &artists);
    EXPECT_EQ(list.GetEditWidth(), 120);
    EXPECT_EQ(list.GetEditTextColour(), 0xFF00FF00u);
    // Looked up anew at each call, because a confirmed name makes the list longer and moves the "
    // + " entry to a new index. The element count is used instead of the end of the button vector,
    // which may hold more buttons than are shown.
    const auto last = [&list]() -> EditableButton& {
        return *list.GetItemButtons().at(static_cast<size_t>(list.GetElementCount() - 1));
    };
    ASSERT_EQ(last().GetItem(), " + ");
    EXPECT_TRUE(last().IsEditable());
    // Taken from the controller, whose items do not include the " + " entry. The typed name is
    // expected at the end, not sorted in.
    FilterListWidgetNames expected = artists.GetItems();
    expected.push_back("Warm");
    const int before = list.GetElementCount();
    FilterListWidgetNames announced;
    auto* toggles = list.GetSignalAs<void(const std::string&, int)>("AddOrRemoveNames");
    ASSERT_NE(toggles, nullptr);
    // Declared after the vector that the slot writes to, so the connection is cut before the
    // vector is destroyed.
    const boost::signals2::scoped_connection connection = toggles->connect(
        [&announced](const std::string& name, int on) { announced.push_back(name + (on ? " on" : " off")); });

    // A click on " + " turns it on: edit width and edit text colour.
    last().SetSelected(true);
    EXPECT_EQ(last().getWidth(), 120);
    EXPECT_EQ(last().GetTextDrawable().GetTextColour(), 0xFF00FF00u);
    // Confirming a typed name adds it to the controller's lists.
    last().SetText("Warm");
    last().SetSelected(false);
    EXPECT_EQ(artists.GetItems(), expected);
    EXPECT_TRUE(artists.IsSelected("Warm"));
    EXPECT_TRUE(artists.IsMatching("Warm"));
    EXPECT_TRUE(announced.empty()) << "the controller's list announces no toggle of its own";
    // The typed name becomes an ordinary entry and a fresh " + " follows it: a list of one artist
    // and " + " would go from 2 elements to 3.
    ASSERT_EQ(list.GetElementCount(), before + 1);
    EXPECT_EQ(last().GetItem(), " + ");
    EditableButton* added = list.FindItemButton("Warm");
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsEditable());
    EXPECT_TRUE(added->IsSelected());

    // An empty text restores " + " (laid out again from the item's height).
    last().SetSelected(true);
    last().SetText("");
    last().SetSelected(false);
    EXPECT_EQ(last().GetItem(), " + ");
    EXPECT_LT(last().getWidth(), 120);
    // Confirming an empty text must leave the names as they were, with no empty entry added.
    EXPECT_EQ(artists.GetItems(), expected);

    // The names of a category are not file names: separators and dots are kept.
    for (const char* typed : {"../Bad", "a/b"}) {
        SCOPED_TRACE(typed);
        last().SetSelected(true);
        last().SetText(typed);
        last().SetSelected(false);
        expected.push_back(typed);
        EXPECT_EQ(artists.GetItems(), expected);
        EXPECT_EQ(last().GetItem(), " + ");
    }
}

// Checks the lists that the types widget creates for its items, first their settings and contents,
// then what is left in the subtypes controller when one of them is deleted.
TEST_F(FilterListWidgetsTest, TheTypesListBuildsOneSubtypeListPerType)
{
    auto& types = tree.As<SmartFilledTypes>("List Types Filter");
    FilterSubtypesController& subtypes = browser.GetSubtypesController();
    EXPECT_FALSE(types.IsFocusable()) << "Tab navigation";
    EXPECT_EQ(types.GetNavigationHint(), SmartFilledTypes::kTypesSuffix);
    // "Keys" is left out of the rows because its preset has no subtype, yet it counts among the
    // three groups checked after the loop.
    const struct
    {
        const char* type;
        FilterListWidgetNames subtypes;
    } rows[] = {{"Bass", {"Acid"}}, {"Pad", {"Warm"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        SmartFilledComponent* list = types.FindSubtypeList(row.type);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetComponentName(), std::string("List Types Filter subtypes filter ") + row.type);
        EXPECT_EQ(list->GetFilterController(), &subtypes);
        EXPECT_EQ(list->GetNavigationHint(), SmartFilledTypes::kSubtypesSuffix);
        EXPECT_EQ(list->GetAttributes().itemH, SmartFilledTypes::kSubtypeItemHeight);
        EXPECT_TRUE(list->focusResultsAfterClick);
        // Returning false from keyPressed tells JUCE that the key was not used, so it can travel
        // on to the parent and move the focus.
        if (list->IsFocusable() && !list->hasKeyboardFocus(false)) {
            EXPECT_FALSE(list->keyPressed(juce::KeyPress(juce::KeyPress::tabKey))) << "Tab is passed on";
        }
        FilterListWidgetNames shown;
        // Stops at the element count and not at the size of the button vector, so spare buttons
        // are not taken for subtypes.
        for (int i = 0; i < list->GetElementCount(); ++i)
            shown.push_back(list->GetItemButtons()[static_cast<size_t>(i)]->GetItem());
        EXPECT_EQ(shown, row.subtypes);
    }
    ASSERT_EQ(subtypes.GetGroupViews().size(), 3u);

    // A type item that gets another text deletes its former subtype list,
    // which leaves its group entry first.
    types.Fill({"Other"}, false, true);
    // The flag separates an entry that is kept with a null view from an entry that is gone;
    // without it the loop would pass silently if "Bass" were missing.
    bool bassSeen = false;
    for (const auto& group : subtypes.GetGroupViews())
        if (group.first == "Bass") {
            bassSeen = true;
            EXPECT_EQ(group.second, nullptr);
        }
    EXPECT_TRUE(bassSeen);
}

TEST_F(FilterListWidgetsTest, TabModeInsertsTheItemsAfterTheListInItsLayer)
{
    AccessibilityLayersManager layers;
    BuildTabbedLayer(layers);
    SimpleFilledComponent& list = Widget("Tabbed");
    EXPECT_EQ(list.GetNavigationHint(), SimpleFilledComponent::kTabSuffix);
    // The list must know the layers before it is filled, since it is the fill that inserts the
    // items into the list's layer.
    list.SetAccessibilityLayers(&layers);
    list.Fill({"One", "Two"}, false, true);
    AccessibilityLayer* layer = layers.GetLayerOf(&list);
    ASSERT_NE(layer, nullptr);
    FilterListWidgetNames order;
    for (SmartComponent* widget : layer->GetWidgets())
        order.push_back(widget->GetComponentName());
    EXPECT_EQ(order, (FilterListWidgetNames{"Tabbed", "Tabbed filters button 0", "Tabbed filters button 1", "After"}));
    // Filled again, the items are not inserted twice.
    list.Fill({"One", "Two"}, false, true);
    // Four widgets: the list, its two items and "After". A second insertion would give six.
    EXPECT_EQ(layer->GetWidgets().size(), 4u);
    // The manager is a local and dies before the fixture's tree, so the list and its buttons must
    // not stay tied to it.
    list.SetAccessibilityLayers(nullptr);
    for (EditableButton* item : list.GetItemButtons())
        layers.DetachComponent(item, layer);
}

TEST_F(FilterListWidgetsTest, AListThatEmptiesInTabModePassesTheFocusOnAlongTheLayers)
{
    AccessibilityLayersManager layers;
    BuildTabbedLayer(layers);
    // JUCE gives keyboard focus only to a component that is showing, so the tree has to be on
    // screen before the item grabs it.
    tree.Show();
    SimpleFilledComponent& list = Widget("Tabbed");
    list.SetAccessibilityLayers(&layers);
    list.Fill({"One", "Two"}, false, true);
    AccessibilityLayer* layer = layers.GetLayerOf(&list);
    ASSERT_NE(layer, nullptr);
    EditableButton& second = Item("Tabbed", 1);
    second.grabKeyboardFocus();
    ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), &second);

    // The focused button vanishes with this fill. The focus must go to the next widget of the
    // layer that can still take it, which is "After", and not be lost.
    list.Fill({}, false, true);
    // The reference is still used after the list was emptied, so the test relies on the buttons
    // being hidden and not deleted.
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &tree.As<SmartComponent>("After"));

    list.SetAccessibilityLayers(nullptr);
    for (EditableButton* item : list.GetItemButtons())
        layers.DetachComponent(item, layer);
    tree.root.removeFromDesktop();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
