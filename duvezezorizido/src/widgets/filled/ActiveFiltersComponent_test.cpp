/*
 * Tests how keyboard focus leaves the filter widgets of a complete browser view: from the active
 * filters row to the search bar, and from a clicked filter item to the preset list. The fixture
 * sets up a temporary data folder, a database model, a preset manager and a browser controller.
 * Each test then builds and shows a view from the markup on top of them. The view is a local of
 * the test, so it is destroyed while the controller and its filter list still exist.
 */
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"

#include "duvezezorizido/src/widgets/filled/EditableButton.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A browser view with its search bar, result list and active filters row.
std::string ActiveFiltersViewXml()
{
    const std::string style = resultlisttest::kStyle;
    std::string xml = guitest::kMessagePopup + R"(<presetbrowser title="Browser" x="0" y="0" w="400" h="300">)"
                      R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="100" h="20" item-h="20"/>)"
                      R"(<smartfilledcomponent title="List Types Filter" x="100" y="0" w="100" h="20" item-h="20"/>)"
                      R"(<activefilterscomponent title="Active Filters" x="0" y="270" w="300" h="20" item-h="20" )"
                      R"(last-element="1" last-element-name="Clear all"/>)"
                      R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="400" h="300">)";
    // Each category gets a zone label with a result label nested in it, for example "Type Filter
    // Zone" around "Type Filter Result".
    for (const char* category : {"Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"})
        xml += std::string(R"(<label title=")") + category + R"( Filter Zone" x="0" y="0" w="400" h="50">)" +
               R"(<label title=")" + category + R"( Filter Result" x="0" y="0" w="400" h="45"/></label>)";
    xml += R"(</search-result-dialog>)"
           R"(<smartsearchbarpresetbrowser title="searchbar" x="200" y="0" w="200" h="20"/>)"
           R"(<presetbrowserresultlistheader title="PRL Header" x="0" y="40" w="300" h="20" )" +
           style +
           R"(><button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20"/>)"
           R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20"/>)"
           R"(<button title="PRL Header Random" x="60" y="0" w="20" h="20"/>)"
           R"(</presetbrowserresultlistheader>)"
           R"(<presetbrowserresultlist title="PRL Body" x="0" y="60" w="300" h="200" )" +
           style + "/></presetbrowser>";
    return xml;
}

class ActiveFiltersLeavingTest : public testing::Test
{
protected:
    ActiveFiltersLeavingTest()
    {
        // JUCE's message manager is created here, before the tests build any components.
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser = std::make_shared<PresetBrowserController>(databasePath, manager, std::vector<std::string>{});
        manager.SetBrowserController(browser);
        // The controller gets its model before the preset list is updated, so the update has data
        // to work on.
        browser->SetModel(&model);
        browser->UpdatePresetList(true, false);
    }
    // The manager is told to let go of the controller before the members are destroyed.
    ~ActiveFiltersLeavingTest() override { manager.SetBrowserController(nullptr); }

    // The order of these members matters: the environment override and the database path are both
    // derived from the folder, and the model opens with that path. They are destroyed in reverse,
    // so the folder goes last.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string databasePath = folder / "db.db3";
    PresetBrowserModel model{databasePath, {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager manager;
    std::shared_ptr<PresetBrowserController> browser;
};

// Right or Left at the row's end starts editing the search bar; Tab moves on
// to it without editing.
TEST_F(ActiveFiltersLeavingTest, RightOrLeftEditTheSearchBarAndTabFocusesIt)
{
    guitest::Tree tree(ActiveFiltersViewXml(), &manager);
    ASSERT_EQ(tree.Build(), "");
    // JUCE gives keyboard focus only to components that are showing, so the tree has to be shown
    // before the focus calls below.
    tree.Show();
    PresetBrowser& view = tree.As<PresetBrowser>("Browser");
    auto& chips = tree.As<ActiveFiltersComponent>("Active Filters");
    // Attaching gives the row its filter list. Without it LeaveToSearchBar would find no
    // controller and return at once.
    browser->GetActiveFilterList().Attach(&chips);
    SmartSearchBarPresetBrowser& bar = *view.GetSearchBar();
    // With a single element, index 0 is both the first and the last position, so Left and Right
    // can each leave the row without moving the focus first.
    ASSERT_EQ(chips.GetElementCount(), 1) << "only the last-element entry";
    ASSERT_EQ(browser->presetBrowserView, &view);
    ASSERT_TRUE(bar.isShowing());

    const struct
    {
        int key;
        bool editing;
    } rows[] = {{juce::KeyPress::tabKey, false}, {juce::KeyPress::rightKey, true}, {juce::KeyPress::leftKey, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // Every row starts with the editor closed and the focus back on the chips, so the result
        // of one key cannot carry over to the next.
        bar.SetEditorVisible(false);
        chips.grabKeyboardFocus();
        EXPECT_TRUE(chips.keyPressed(juce::KeyPress(row.key))) << "the key is used up";
        EXPECT_EQ(bar.IsEditorShown(), row.editing);
    }
}

// A click on an item of a list that hands the focus on leaves the keyboard
// focus with the browser view's preset list.
TEST_F(ActiveFiltersLeavingTest, AClickOnAFilterItemFocusesThePresetList)
{
    guitest::Tree tree(ActiveFiltersViewXml(), &manager);
    ASSERT_EQ(tree.Build(), "");
    tree.Show();
    PresetBrowser& view = tree.As<PresetBrowser>("Browser");
    auto& types = tree.As<SmartFilledComponent>("List Types Filter");
    ASSERT_NE(types.GetFilterController(), nullptr);
    // One item is enough; the click handler is later called with this button directly, with no
    // simulated mouse travel.
    types.Fill({"Bass"}, false, true);
    EditableButton& item = *types.GetItemButtons().at(0);
    types.focusResultsAfterClick = true;
    // The focus starts on the filter list, so finding it on the preset list afterwards shows that
    // the click moved it.
    types.grabKeyboardFocus();
    types.onSmartComponentClicked(&item, widgettest::EventOn(item));
    // The false argument leaves children out: the result list itself must hold the focus.
    EXPECT_TRUE(view.GetResultList()->hasKeyboardFocus(false));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
