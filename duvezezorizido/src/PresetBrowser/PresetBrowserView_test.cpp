// The browser view built from GUI XML over a real browser controller and
// database on preset files in a temporary preset root, and the builder's
// references to the browser widgets.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopupXml_test.h"
#include "duvezezorizido/src/PresetBrowser/SearchResultDialog.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Records the name of each preset applied, so that a test can tell which presets were loaded and
// how many times. The other calls do nothing or return empty values.
class PresetBrowserViewWrapper : public IPresetParamWrapper
{
public:
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t, bool) override
    {
        applied.push_back(preset.id.name);
        return true;
    }
    bool BuildPresetFromParameters(PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }

    std::vector<std::string> applied;
};

class PresetBrowserViewManager : public IPresetManager
{
public:
    // The raw pointer is taken before the move: the wrapper keeps its address when its owner
    // changes, and the tests read its record through this pointer.
    PresetBrowserViewManager()
    {
        auto owned = std::make_unique<PresetBrowserViewWrapper>();
        wrapper = owned.get();
        mPresetParamWrapper = std::move(owned);
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }
    PresetBrowserViewWrapper* wrapper = nullptr;
};

struct PresetBrowserViewPreset
{
    const char* name;
    const char* type;
    const char* subtype;
    const char* designer;
};

// Name, type and designer orders all differ.
constexpr PresetBrowserViewPreset kPresetBrowserViewPresets[] = {
    {"Alpha", "Lead", "", "Max"},
    {"Bravo", "Bass", "Piano", "Zed"},
    {"Charlie", "Keys", "", "Amy"},
};

// The browser beside the editor's message popup, which its filter lists need.
std::string PresetBrowserViewXml(bool withFilters = true, const std::string& extra = {})
{
    const std::string style = resultlisttest::kStyle;
    // The popup stands beside the browser element, not in it. What a test passes as extra becomes
    // the browser's first children, ahead of the filters and the list.
    std::string xml = guitest::kMessagePopup + R"(<presetbrowser title="Browser" x="0" y="0" w="400" h="300">)" + extra;
    if (withFilters)
        xml += R"(<smartfilledcomponent title="List Packs Filter" x="0" y="0" w="100" h="20" item-h="20"/>)"
               R"(<smartfilledcomponent title="List Types Filter" x="100" y="0" w="100" h="20" item-h="20"/>)";
    // The search bar needs its result dialog with the filter zones.
    xml += R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="400" h="300">)";
    // Nests a result label in a zone label for each category, for example "Type Filter Result"
    // inside "Type Filter Zone".
    for (const char* category : {"Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"})
        xml += std::string(R"(<label title=")") + category + R"( Filter Zone" x="0" y="0" w="400" h="50">)" +
               R"(<label title=")" + category + R"( Filter Result" x="0" y="0" w="400" h="45"/></label>)";
    xml += R"(</search-result-dialog>)"
           R"(<smartsearchbarpresetbrowser title="searchbar" x="200" y="0" w="200" h="20"/>)"
           R"(<button title="Liked" x="0" y="20" w="40" h="20"/>)"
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

// Three catalogued presets of a user bank, the browser controller over them
// and the browser view built from XML.
struct PresetBrowserViewTest : testing::Test
{
    // Writes each fixture to a file and catalogues it, then runs the first query, so the model's
    // rows are filled before any view exists. A view built later starts from these three rows.
    PresetBrowserViewTest()
    {
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser = std::make_shared<PresetBrowserController>(databasePath, manager, std::vector<std::string>{});
        manager.SetBrowserController(browser);
        browser->SetModel(&model);
        for (const PresetBrowserViewPreset& fixture : kPresetBrowserViewPresets) {
            PresetData preset;
            preset.id.name = fixture.name;
            preset.id.bankName = "Mine";
            preset.id.type = fixture.type;
            preset.id.subtype = fixture.subtype;
            preset.id.soundDesigner = fixture.designer;
            preset.id.instrumentId = kOwnInstrumentId;
            const std::filesystem::path path = root / "Kestrolyn One/User/Mine" / fixture.name;
            EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
            // Keys and paths share the fixture's index: 0 is Alpha, 1 Bravo, 2 Charlie. In name
            // order these are also the first row numbers, which many tests rely on.
            keys.push_back(model.AddOrUpdatePreset(preset.id, path.string(), 1));
            paths.push_back(path.string());
        }
        browser->UpdatePresetList(true, false);
    }
    // Detaches the controller while the manager and the model still exist. The members then go in
    // reverse order of declaration, so the browser pointer is released before the manager and the
    // model that the controller was given.
    ~PresetBrowserViewTest() override { manager.SetBrowserController(nullptr); }

    // The build returns its error as text, so an empty string means success. The reference belongs
    // to the tree and ends with it.
    PresetBrowser& Built(guitest::Tree& tree)
    {
        EXPECT_EQ(tree.Build(), "");
        return tree.As<PresetBrowser>("Browser");
    }
    // Reads the first column of the rows the list widget holds, not the model's rows, so a test
    // sees what the view has really taken over.
    static std::vector<std::string> Names(PresetBrowser& view)
    {
        std::vector<std::string> names;
        for (const SBrowserRow& row : view.GetResultList()->GetRows())
            names.push_back(row.columns[0]);
        return names;
    }
    int FavoriteCount() { return model.GetDatabase().ExecuteInt("SELECT count(*) FROM Preset_Id WHERE favorite = 1"); }
    // Reads the flag from the preset's file, where FavoriteCount reads the database. The tests
    // compare both because a like is kept in the two places.
    bool FileLiked(size_t fixture)
    {
        PresetData preset;
        EXPECT_TRUE(PresetData::ReadPresetFile(paths.at(fixture), preset, 3));
        return preset.id.liked;
    }

    // The order of these members matters. The folder comes first, the environment variable is set
    // before the model and the controller are made, and the model and the manager exist before the
    // controller that works on them.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string databasePath = (root / "db.db3").string();
    PresetBrowserModel model{databasePath, {GetInstrumentName(kOwnInstrumentId, true)}};
    PresetBrowserViewManager manager;
    std::shared_ptr<PresetBrowserController> browser;
    std::vector<int64_t> keys;
    std::vector<std::string> paths;
};

TEST_F(PresetBrowserViewTest, FindsItsChildrenAndAttachesToTheController)
{
    {
        // The inner block ends the tree, and the view with it, before the checks that follow.
        guitest::Tree tree(PresetBrowserViewXml(), &manager);
        PresetBrowser& view = Built(tree);
        EXPECT_EQ(view.GetController(), browser.get());
        EXPECT_EQ(browser->presetBrowserView, &view);
        EXPECT_EQ(browser->GetBrowserComponent(), &view);
        EXPECT_EQ(view.GetResultList(), &tree.Widget("PRL Body"));
        EXPECT_EQ(view.GetResultListHeader(), &tree.Widget("PRL Header"));
        EXPECT_EQ(view.GetSearchBar(), &tree.Widget("searchbar"));
        EXPECT_EQ(view.GetLikedEntry(), &tree.Widget("Liked"));
        EXPECT_EQ(view.GetTagsList(), nullptr);
        EXPECT_FALSE(view.GetResultList()->HandlesRowsItself());
    }
    // Gone with the view: a later search reaches nothing.
    EXPECT_EQ(browser->presetBrowserView, nullptr);
    EXPECT_EQ(browser->GetBrowserComponent(), nullptr);
    browser->UpdatePresetList(true, true);
    // The query still fills the model's rows; with no view there is just nowhere to show them.
    EXPECT_EQ(model.resultRows.size(), 3u);
}

// The hardware controller's lock mode and name, kept by the controller and
// shown by the view's two optional children, at once and on attaching.
TEST_F(PresetBrowserViewTest, TheViewShowsTheMidiControllersLockAndName)
{
    const std::string children =
        R"(<label title="MIDI Controller Lock" x="300" y="260" w="60" h="20" text="LOCKED"/>)"
        R"(<autoscroll-label title="MIDI Controller Name" x="200" y="260" w="100" h="20"/>)";
    // Set before the view exists: shown as soon as it attaches.
    browser->SetMidiControllerName("Tavrin 61");
    // Mode 2 is the one that shows the indicator, so a view that failed to read the kept state on
    // attaching would leave it hidden.
    browser->SetMidiControllerLock(2);
    {
        guitest::Tree tree(PresetBrowserViewXml(true, children), &manager);
        PresetBrowser& view = Built(tree);
        SmartComponent* lock = view.GetMidiControllerLockIndicator();
        SmartComponent* name = view.GetMidiControllerNameText();
        ASSERT_EQ(lock, &tree.Widget("MIDI Controller Lock"));
        ASSERT_EQ(name, &tree.Widget("MIDI Controller Name"));
        EXPECT_TRUE(lock->IsShown());
        EXPECT_EQ(name->GetText(), "Tavrin 61");

        // Only the locked mode shows the indicator; every mode is kept as given.
        const struct
        {
            int32_t mode;
            bool shown;
        } rows[] = {{0, false}, {2, true}, {1, false}, {2, true}, {3, false}};
        // Mode 2 comes twice, once after 0 and once after 1, so the indicator is seen to come back
        // after it was hidden. Mode 3 checks that a higher value does not count as locked.
        for (const auto& row : rows) {
            SCOPED_TRACE(row.mode);
            browser->SetMidiControllerLock(row.mode);
            EXPECT_EQ(browser->GetMidiControllerLock(), row.mode);
            EXPECT_EQ(lock->IsShown(), row.shown);
        }
        browser->SetMidiControllerName("Generic MIDI Controller");
        EXPECT_EQ(name->GetText(), "Generic MIDI Controller");
        browser->SetMidiControllerName("");
        EXPECT_EQ(name->GetText(), "");
    }
    // Without the view the controller keeps the state alone.
    browser->SetMidiControllerLock(0);
    browser->SetMidiControllerName("Fennick mkII");
    EXPECT_EQ(browser->GetMidiControllerLock(), 0);
    EXPECT_EQ(browser->GetMidiControllerName(), "Fennick mkII");
    {
        // A view without the children builds and drives the rest as before.
        guitest::Tree tree(PresetBrowserViewXml(), &manager);
        PresetBrowser& view = Built(tree);
        EXPECT_EQ(view.GetMidiControllerLockIndicator(), nullptr);
        EXPECT_EQ(view.GetMidiControllerNameText(), nullptr);
        browser->SetMidiControllerLock(2);
        browser->SetMidiControllerName("Tavrin");
        EXPECT_EQ(browser->GetMidiControllerName(), "Tavrin");
    }
    {
        // Attached later, a view shows the unlocked state kept meanwhile.
        browser->SetMidiControllerLock(1);
        // The mode was set to 1 with no view attached, and the name is still "Tavrin" from the
        // block before. Both have to come from the controller when this view attaches.
        guitest::Tree tree(PresetBrowserViewXml(true, children), &manager);
        PresetBrowser& view = Built(tree);
        EXPECT_FALSE(view.GetMidiControllerLockIndicator()->IsShown());
        EXPECT_EQ(view.GetMidiControllerNameText()->GetText(), "Tavrin");
    }
}

TEST_F(PresetBrowserViewTest, WithoutControllerTheViewDrivesNothing)
{
    // A manager that was given no browser controller, unlike the fixture's own.
    IPresetManager bare;
    // The search bar and the lists need the controller; the view alone builds.
    guitest::Tree listOnly(R"(<presetbrowser title="Browser" x="0" y="0" w="100" h="100"/>)", &bare);
    ASSERT_EQ(listOnly.Build(), "");
    PresetBrowser& view = listOnly.As<PresetBrowser>("Browser");
    EXPECT_EQ(view.GetController(), nullptr);
    EXPECT_EQ(view.GetResultList(), nullptr);
    // With neither a controller nor a list these calls have nothing to work on and must simply
    // return.
    view.FillResultRows();
    view.OnRowActivated(0, 1);
    view.OnFavoritesFilterChanged(true, true);
    EXPECT_TRUE(view.GetSelectedRows().empty());
    // The fixture's controller is untouched, because the view looks for one through the manager it
    // was built with.
    EXPECT_EQ(browser->presetBrowserView, nullptr);
}

TEST_F(PresetBrowserViewTest, WithoutTheFilterListsTheBuildFails)
{
    guitest::Tree tree(PresetBrowserViewXml(false), &manager);
    // The XML holds neither of the two pack filters. The text is compared whole, so rewording the
    // message changes this test.
    EXPECT_EQ(tree.Build(), "[PresetBrowserController] Missing filter widgets List Packs Filter and Grid Packs Filter");
}

// A controller keyboard's filter browsing opens the view's filter panel when it
// is not in sight; asked to spare the second panel, not while that shows.
TEST_F(PresetBrowserViewTest, TheKeyboardsFilterModeOpensTheFilterPanelOutOfSight)
{
    guitest::Tree tree(PresetBrowserViewXml(true, R"(<label title="Browser Side Live" x="0" y="0" w="40" h="20"/>)"),
                       &manager);
    PresetBrowser& view = Built(tree);
    int opened = 0;
    // Counts the requests to open the panel. Nothing here opens it, so it stays out of sight for
    // the whole table.
    view.GetSignalAs<void()>("OpenFilterPanel")->connect([&] { ++opened; });
    ASSERT_FALSE(view.IsFilterPanelShowing()) << "the test's view is on no screen";
    const struct
    {
        bool on;
        bool unlessSecondPanel;
        bool secondPanelShown;
        int opens;
    } rows[] = {
        {true, false, true, 1}, {false, false, false, 0}, {true, true, true, 0}, {true, true, false, 1},
    };
    // The trace joins the three flags as digits: 110 is the last row, where the mode is switched
    // on, the second panel is to be spared, and it does not show.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.on) + std::to_string(row.unlessSecondPanel) + std::to_string(row.secondPanelShown));
        // The view is on no screen, so the second panel's own visible flag is what makes the
        // difference between the last two rows, 0 opens against 1.
        tree.Widget("Browser Side Live").setVisible(row.secondPanelShown);
        opened = 0;
        browser->SetFilterMode(row.on, row.unlessSecondPanel);
        // The mode is taken over even where the panel is not opened: switching it on and opening
        // the panel are separate results.
        EXPECT_EQ(browser->IsFilterMode(), row.on);
        EXPECT_EQ(opened, row.opens);
    }
}

// The preset toolbar inside the browser: its search goes to the view while a
// bank is chosen, its Ctrl+digit tags the list's selection, and the current
// preset's row becomes the list's selection.
TEST_F(PresetBrowserViewTest, TheToolbarSearchesTagsAndShowsTheCurrentPresetThroughTheView)
{
    // Called before the view is built, so that Ctrl+1 further down has a first tag to give.
    browser->InitTags();
    const std::string toolbarXml =
        R"(<browser_toolbar_preset title="Toolbar" x="0" y="270" w="300" h="30">)"
        R"(<ibutton title="Toolbar_Settings_Button" x="0" y="0" w="30" h="30"/>)"
        R"(<ibutton title="Toolbar_Preset_Previous" x="30" y="0" w="30" h="30" monostable="1"/>)"
        R"(<ibutton title="Toolbar_Preset_Preset" x="60" y="0" w="120" h="30"/>)"
        R"(<ibutton title="Toolbar_Preset_Next" x="180" y="0" w="30" h="30" monostable="1"/>)"
        R"(<ibutton title="Toolbar_Preset_Favorite" x="210" y="0" w="30" h="30"/>)"
        R"(</browser_toolbar_preset>)" + savepopuptest::Xml();
    guitest::Tree tree(PresetBrowserViewXml(true, toolbarXml), &manager);
    PresetBrowser& view = Built(tree);
    auto& toolbar = tree.As<BrowserToolbarPreset>("Toolbar");
    // The toolbar must have found this view; otherwise the searches below would have nowhere to go
    // and the first check of three rows would pass for the wrong reason.
    ASSERT_EQ(toolbar.GetBrowserView(), &view);

    toolbar.SearchInBrowser("Alpha", false);
    EXPECT_EQ(Names(view).size(), 3u) << "searched without a chosen bank";
    // From here the same search is let through; the call above left the three rows alone.
    browser->GetBanksController().SetSelectedItems({"Mine"}, false);
    toolbar.SearchInBrowser("Alpha", false);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(view.GetSearchBar()->GetText(), "Alpha");
    // The empty text brings the three rows back, which puts Charlie at row 2 again for the checks
    // that follow.
    toolbar.SearchInBrowser("", false);
    ASSERT_EQ(Names(view).size(), 3u);

    // Charlie becomes current: its row is selected.
    PresetData charlie;
    ASSERT_TRUE(PresetData::ReadPresetFile(paths[2], charlie, 3));
    manager.SetCurrentPreset(charlie, 0);
    // The toolbar is told of the change directly. It passes the current preset on to the view,
    // which finds its row: Charlie is row 2 in name order.
    toolbar.OnCurrentPresetChanged();
    EXPECT_EQ(view.GetSelectedRows(), std::vector<int>{2});

    // Ctrl+1 gives the selection the first tag; Ctrl+Alt+1 is not the toolbar's.
    EXPECT_TRUE(toolbar.keyPressed(juce::KeyPress('1', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(model.GetTagsOfPresets({paths[2]}), std::set<std::string>{"Red"});
    // Alpha is not selected and stays untagged, so the key reached the selection and not the whole
    // list.
    EXPECT_TRUE(model.GetTagsOfPresets({paths[0]}).empty());
    EXPECT_FALSE(toolbar.keyPressed(
        juce::KeyPress('2', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0)));
    // Had the second key been taken, the set would now hold a further tag beside Red.
    EXPECT_EQ(model.GetTagsOfPresets({paths[2]}), std::set<std::string>{"Red"});
}

TEST_F(PresetBrowserViewTest, RowsFollowEverySearch)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    PresetBrowserResultList& list = *view.GetResultList();
    ASSERT_EQ(list.GetRowCount(), 3);
    std::vector<std::string> shown;
    for (int row = 0; row < 3; ++row)
        shown.push_back(list.GetCellText(row, 0) + "|" + list.GetCellText(row, 1) + "|" + list.GetCellText(row, 2));
    // Bravo has a subtype, which is joined to its type with " > ". Alpha and Charlie have none and
    // show the type alone.
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha|Lead|Max", "Bravo|Bass > Piano|Zed", "Charlie|Keys|Amy"}));
    // The view gives the keys in row order, which matches the fixture order here because the names
    // sort that way.
    EXPECT_EQ(view.GetRowKeys(), keys);
    EXPECT_EQ(view.GetResultListHeader()->GetCountText(), "3 presets");

    // Setting the text on the model does nothing by itself; the update below runs the query. "rav"
    // lies inside "Bravo", so a match need not begin the name.
    model.browsing.searchText = "rav";
    browser->UpdatePresetList(true, true);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Bravo"});
    // Row 0 now carries Bravo's key, keys[1]: row numbers and fixture numbers part as soon as a
    // filter is on.
    EXPECT_EQ(view.GetRowKeys(), std::vector<int64_t>{keys[1]});
    // One row takes the singular, "1 preset".
    EXPECT_EQ(view.GetResultListHeader()->GetCountText(), "1 preset");
    EXPECT_FALSE(list.GetRows()[0].liked);
    EXPECT_FALSE(list.GetRows()[0].multiPart);
}

// The typed text after the pause keeps the presets whose name holds it, then
// those whose comment alone does; Return loads the first listed and selects
// its row; the text emptied lists every preset again.
TEST_F(PresetBrowserViewTest, TheTypedSearchListsNameMatchesFirstAndReturnLoadsTheFirstListed)
{
    // Its name sorts first; only its comment holds the text.
    PresetData abyss;
    abyss.id.name = "Abyss";
    abyss.id.bankName = "Mine";
    abyss.id.type = "Pad";
    abyss.id.comment = "Gravel under a slow filter.";
    abyss.id.instrumentId = kOwnInstrumentId;
    const std::filesystem::path path = root / "Kestrolyn One/User/Mine/Abyss";
    ASSERT_TRUE(PresetData::WritePresetFile(path, abyss));
    model.AddOrUpdatePreset(abyss.id, path.string(), 1);
    browser->UpdatePresetList(true, false);
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    SmartSearchBarPresetBrowser& bar = *view.GetSearchBar();
    // The unfiltered order is Abyss, Alpha, Bravo, Charlie. It is kept to check later that
    // emptying the text brings back exactly this list.
    const std::vector<std::string> every = Names(view);
    ASSERT_EQ(every.size(), 4u);

    bar.SetTextBoxText("RAV");
    EXPECT_EQ(Names(view), every) << "searched before the pause";
    // The timer must really be running, because the next line calls its callback by hand instead
    // of waiting out the pause.
    ASSERT_TRUE(bar.isTimerRunning(SmartSearchBar::kSearchPauseTimer));
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    EXPECT_EQ(model.browsing.searchText, "RAV");
    // "RAV" matches Bravo by name, whatever the case, and Abyss by the "Grav" of "Gravel" in its
    // comment. Sorted by name alone, Abyss would come first.
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Bravo", "Abyss"}));

    manager.wrapper->applied.clear();
    bar.OnSearchValidated();
    // Exactly one entry: Return loads the first row once and does not go on to Abyss.
    EXPECT_EQ(manager.wrapper->applied, std::vector<std::string>{"Bravo"});
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Bravo");
    // The index is the row in the found list, 0, not Bravo's place among the presets as a whole.
    EXPECT_EQ(model.currentIndex, 0);
    EXPECT_EQ(view.GetSelectedRows(), std::vector<int>{0});

    // Return before the pause searches first.
    bar.SetTextBoxText("char");
    manager.wrapper->applied.clear();
    // The timer has not fired for "char". If Return loaded from the rows as they stood, Bravo
    // would be applied again instead of Charlie.
    bar.OnSearchValidated();
    EXPECT_EQ(manager.wrapper->applied, std::vector<std::string>{"Charlie"});

    bar.SetTextBoxText("");
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    EXPECT_EQ(Names(view), every);

    // Nothing found: Return loads nothing.
    bar.SetTextBoxText("zzz");
    manager.wrapper->applied.clear();
    bar.OnSearchValidated();
    // The list is empty because Return ran the search for "zzz" first; otherwise the four rows
    // would still be there and the first would load.
    EXPECT_TRUE(Names(view).empty());
    EXPECT_TRUE(manager.wrapper->applied.empty());
}

// Return after a search that lists nothing still hands the keyboard to the
// list, with no row selected: the keys stay with the browser.
TEST_F(PresetBrowserViewTest, ReturnAfterASearchWithNoMatchFocusesTheEmptyList)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // A JUCE component can take the keyboard focus only while it is showing, so the tree is put on
    // screen first.
    tree.Show();
    SmartSearchBarPresetBrowser& bar = *view.GetSearchBar();
    bar.grabKeyboardFocus();
    bar.SetTextBoxText("zzz");
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_TRUE(Names(view).empty());
    // Checked before Return, so that the focus found on the list below can only have come from
    // OnSearchValidated.
    ASSERT_FALSE(view.GetResultList()->hasKeyboardFocus(false));
    manager.wrapper->applied.clear();
    bar.OnSearchValidated();
    EXPECT_TRUE(view.GetResultList()->hasKeyboardFocus(false));
    EXPECT_TRUE(view.GetSelectedRows().empty());
    EXPECT_TRUE(manager.wrapper->applied.empty());
}

TEST_F(PresetBrowserViewTest, AClickOrRightClickLoadsTheRowAndADoubleClickDoesNot)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // Type 0 loads nothing, while types 1 and 2 load the row. Row 7 lies past the three rows and
    // must be ignored without an error.
    const struct
    {
        int row;
        int type;
        const char* loaded;
    } rows[] = {{1, 0, ""}, {1, 1, "Bravo"}, {2, 2, "Charlie"}, {7, 1, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.row) + " type " + std::to_string(row.type));
        manager.wrapper->applied.clear();
        view.GetResultList()->NotifyRowActivated(row.row, row.type);
        // An empty name in the table means that nothing may be loaded; the wrapper's record was
        // cleared just before, so earlier loads do not count.
        if (*row.loaded == '\0') {
            EXPECT_TRUE(manager.wrapper->applied.empty());
            continue;
        }
        // Once: the list leaves the loading to the view.
        EXPECT_EQ(manager.wrapper->applied, std::vector<std::string>{row.loaded});
        EXPECT_EQ(manager.GetCurrentPresetId().name, row.loaded);
        // The row that was clicked becomes the model's current row.
        EXPECT_EQ(model.currentIndex, row.row);
    }
}

TEST_F(PresetBrowserViewTest, LikedChangesReachTheFilesAndTheDatabase)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    PresetBrowserResultList& list = *view.GetResultList();
    // Rows 0 and 2 are Alpha and Charlie. One call must update both files, the database and the
    // model's rows, and leave Bravo between them alone.
    list.SetLiked({0, 2}, true);
    EXPECT_EQ(FavoriteCount(), 2);
    EXPECT_TRUE(FileLiked(0));
    EXPECT_FALSE(FileLiked(1));
    EXPECT_TRUE(FileLiked(2));
    EXPECT_TRUE(model.resultRows[2].identity.liked);
    list.SetLiked({0}, false);
    EXPECT_EQ(FavoriteCount(), 1);
    EXPECT_FALSE(FileLiked(0));
    // With no filter on, a row that is no longer liked stays in the list.
    EXPECT_EQ(Names(view).size(), 3u);

    // Under the favourites filter an unliked row leaves the list.
    view.GetResultListHeader()->NotifyFavoritesFilter(true, true);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Charlie"});
    // Row 0 is now Charlie, the one row the filter leaves. Row numbers refer to the list as shown,
    // not to the fixtures.
    list.SetLiked({0}, false);
    EXPECT_TRUE(Names(view).empty());
    EXPECT_EQ(FavoriteCount(), 0);
}

TEST_F(PresetBrowserViewTest, ALikeThatCannotBeWrittenLeavesTheRowUnliked)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // Takes away Bravo's file while its catalogue entry and its row stay, so the like for that row
    // has no file to go to.
    std::filesystem::remove(paths[1]);
    // Alpha and Bravo go in one call: the failure for Bravo must not undo or stop the like for
    // Alpha.
    view.GetResultList()->SetLiked({0, 1}, true);
    EXPECT_TRUE(view.GetResultList()->GetRows()[0].liked);
    EXPECT_FALSE(view.GetResultList()->GetRows()[1].liked);
    // The database agrees with the files: a like that could not be written is not counted there
    // either.
    EXPECT_EQ(FavoriteCount(), 1);
}

TEST_F(PresetBrowserViewTest, ALikeFromTheControllerMarksTheViewsRow)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // The toolbar's path: by key, without row.
    ASSERT_TRUE(browser->SetFavorite(std::to_string(keys[1]), true, false, -1, true));
    EXPECT_TRUE(view.GetResultList()->GetRows()[1].liked);
    EXPECT_EQ(FavoriteCount(), 1);
    // This identity carries no bank, yet it matches Bravo's row below, so a missing bank does not
    // prevent a match.
    PresetDataId other;
    other.name = "Bravo";
    other.type = "Bass";
    other.subtype = "Organ";
    // Name and type agree, but the subtype is "Organ" where Bravo has "Piano". That is enough to
    // count as another preset, and no row is marked.
    EXPECT_FALSE(view.MarkRowLiked(other, false));
    other.subtype = "Piano";
    EXPECT_TRUE(view.MarkRowLiked(other, false));
    EXPECT_FALSE(view.GetResultList()->GetRows()[1].liked);
    EXPECT_EQ(FavoriteCount(), 1); // a mark only
}

TEST_F(PresetBrowserViewTest, HeaderFiltersShowLikedOrFeaturedPresets)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    PresetsResultListHeader& header = *view.GetResultListHeader();
    // Makes Bravo the one liked preset, so the favourites filter has a single row to leave.
    ASSERT_TRUE(browser->SetFavorite(std::to_string(keys[1]), true, false, -1, true));
    header.NotifyFavoritesFilter(true, true);
    // The header's filter is carried out by the controller as a category, which is why the choice
    // can be read back there.
    EXPECT_EQ(browser->GetCurrentFilterCategory(), PresetBrowserController::kLikedPresetsCategory);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Bravo"});
    header.NotifyFavoritesFilter(false, true);
    EXPECT_EQ(Names(view).size(), 3u);

    // Featured order: the higher index first.
    for (const auto& [fixture, index] : {std::pair<size_t, int64_t>{0, 1}, {2, 2}})
        model.GetDatabase().Execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (?, ?, ?)",
                                    {int64_t(kOwnInstrumentId), keys[fixture], index});
    // Alpha has index 1 and Charlie 2, so Charlie comes first although its name sorts last. Bravo
    // is not featured and drops out.
    header.NotifyFeaturedFilter(true, true);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Charlie", "Alpha"}));
    EXPECT_TRUE(view.GetResultList()->GetRows()[0].featured);
    header.NotifyFeaturedFilter(false, true);
    // Switching the filter off also brings back the order by name; the featured order does not
    // linger.
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(PresetBrowserViewTest, SortingThroughTheHeaderOrdersTheRowsAndStopsRandom)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    PresetsResultListHeader& header = *view.GetResultListHeader();
    ButtonBase* random = header.GetRandomButton();
    ASSERT_NE(random, nullptr);
    const struct
    {
        int column;
        bool reversed;
        std::vector<std::string> names;
    } rows[] = {
        {0, true, {"Charlie", "Bravo", "Alpha"}}, {1, false, {"Bravo", "Charlie", "Alpha"}},
        {1, true, {"Alpha", "Charlie", "Bravo"}}, {2, false, {"Charlie", "Alpha", "Bravo"}},
        {0, false, {"Alpha", "Bravo", "Charlie"}},
    };
    // By type the order is Bass, Keys, Lead, which gives Bravo, Charlie, Alpha. By designer it is
    // Amy, Max, Zed, which gives Charlie, Alpha, Bravo. As the orders differ, a sort by the wrong
    // column cannot pass.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.column) + (row.reversed ? " reversed" : ""));
        // Switched on again before each sort, so that each row of the table shows the sort turning
        // it off.
        random->SetToggleState(true);
        header.NotifySortChanged(row.column, 0, row.reversed);
        EXPECT_EQ(Names(view), row.names);
        EXPECT_FALSE(random->GetToggleState());
    }
    // The choice matters for column 2, where 0 gives kind 3 and 1 gives kind 5. Column 5 is past
    // the ones sorted above and gives kind 1, the same as column 0.
    const struct
    {
        int column;
        int choice;
        int32_t kind;
    } kinds[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {2, 1, 5}, {5, 0, 1}};
    for (const auto& kind : kinds)
        EXPECT_EQ(PresetBrowser::SortKindOfColumn(kind.column, kind.choice), kind.kind);
    // The third column's choice picks its text.
    view.OnColumnChoiceSelected(2, 1, true);
    EXPECT_EQ(view.GetResultList()->GetCellText(0, 2), "Mine");
    view.OnColumnChoiceSelected(2, 0, true);
    // "Max" is Alpha's designer, so Alpha is still in row 0. Choosing the text does not sort by
    // it: by designer, Charlie with "Amy" would be first.
    EXPECT_EQ(view.GetResultList()->GetCellText(0, 2), "Max");
}

TEST_F(PresetBrowserViewTest, TheSelectedRowsAreTheControllers)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    PresetBrowserResultList& list = *view.GetResultList();
    // Two selected rows rule out saving under a new name, while one or none allows it. The count
    // names the selection only in the case with two rows.
    const struct
    {
        std::vector<int> selection;
        bool canSaveAs;
        const char* count;
    } rows[] = {{{0, 2}, false, "3 presets ( 2 selected )"}, {{1}, true, "3 presets"}, {{}, true, "3 presets"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        list.SetSelection(row.selection, false);
        EXPECT_EQ(view.GetSelectedRows(), row.selection);
        // The view and the controller must agree after each change, since the controller's own
        // actions work from its selectedRows. The last case checks that an empty selection is
        // passed on too.
        EXPECT_EQ(browser->selectedRows, row.selection);
        EXPECT_EQ(browser->CanSaveAs(), row.canSaveAs);
        EXPECT_EQ(view.GetResultListHeader()->GetCountText(), row.count);
    }
}

TEST_F(PresetBrowserViewTest, DeletingTheSelectedRowsRefreshesTheList)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    view.GetResultList()->SetSelection({0, 2}, false);
    // The return value is the number of presets deleted. No question is asked on this path: the
    // confirmation belongs to the view's own request.
    EXPECT_EQ(browser->DeleteSelectedPresets(), 2u);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Bravo"});
    EXPECT_FALSE(std::filesystem::exists(paths[0]));
    EXPECT_TRUE(std::filesystem::exists(paths[1]));
    // The old numbers must go: row 0 is now Bravo, so a selection kept as {0, 2} would point at a
    // preset that was not chosen.
    EXPECT_TRUE(browser->selectedRows.empty());
    EXPECT_TRUE(view.GetSelectedRows().empty());
}

TEST_F(PresetBrowserViewTest, TheSelectionFollowsItsPresetsThroughANewOrder)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    view.GetResultList()->SetSelection({0}, false); // Alpha
    // Reversing the names moves Alpha from row 0 to row 2. The selection is expected to go with
    // the preset, in the view and in the controller.
    view.GetResultListHeader()->NotifySortChanged(0, 0, true);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Charlie", "Bravo", "Alpha"}));
    EXPECT_EQ(view.GetSelectedRows(), std::vector<int>{2});
    EXPECT_EQ(browser->selectedRows, std::vector<int>{2});
}

// Without the first flag the view is refilled from the model's rows as they
// stand (a filter changed since is not applied); with it the query runs.
TEST_F(PresetBrowserViewTest, OnlyTheRequeryFlagRunsTheQueryAndTheViewKeepsItsSelection)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    view.GetResultList()->SetSelection({2}, false); // Charlie
    // This filter would leave Charlie alone. It is set without a search, so that the two updates
    // below can be told apart by their rows.
    model.browsing.searchText = "Charlie";
    model.resultRows.erase(model.resultRows.begin()); // Alpha, from the model's rows only
    browser->UpdatePresetList(false, false);
    EXPECT_EQ(model.resultRows.size(), 2u);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"Bravo", "Charlie"}));
    // Charlie was row 2 and is row 1 now that Alpha is gone: even a plain refill finds the
    // selected preset again instead of keeping the number.
    EXPECT_EQ(view.GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(view.GetResultListHeader()->GetCountText(), "2 presets");

    // Now the query runs with the text set above. Bravo goes, and Charlie's selection moves on to
    // row 0.
    browser->UpdatePresetList(true, false);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Charlie"});
    EXPECT_EQ(view.GetSelectedRows(), std::vector<int>{0});
}

// With the second flag the current row follows the current preset into the
// new rows; -1 once it is no longer listed.
TEST_F(PresetBrowserViewTest, TheFollowUpFlagMovesTheCurrentRowWithItsPreset)
{
    // A copy, not a reference: the updates below replace the model's rows, and a reference into
    // them would dangle.
    const PresetBrowserRow charlie = model.resultRows.at(2);
    model.SelectCurrentPreset(charlie.identity, charlie.filePath, 2);
    model.browsing.searchText = "Charlie";
    browser->UpdatePresetList(true, false);
    // The list has a single row by now, yet the index still says 2. Without the second flag the
    // current row is not brought up to date.
    EXPECT_EQ(model.currentIndex, 2) << "left as it was";
    browser->UpdatePresetList(true, true);
    EXPECT_EQ(model.currentIndex, 0);
    model.browsing.searchText = "Alpha";
    browser->UpdatePresetList(true, true);
    EXPECT_EQ(model.currentIndex, -1);
}

// A call made from inside a running one (here through the list's count
// signal) returns at once; the next call runs again.
TEST_F(PresetBrowserViewTest, AnUpdateFromInsideARunningOneDoesNothing)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // Connected after the build, so the refill made while building is not counted.
    int refills = 0;
    size_t rowsSeenInside = 0;
    auto* counted = view.GetResultList()->GetSignalAs<void(const std::string&)>("NbPresetsChanged");
    ASSERT_NE(counted, nullptr);
    counted->connect([&](const std::string&) {
        ++refills;
        // The nested call would leave one row if it ran its query. Its text is set first so that
        // the count of rows tells whether it did.
        model.browsing.searchText = "Bravo";
        browser->UpdatePresetList(true, true);
        rowsSeenInside = model.resultRows.size();
    });
    browser->UpdatePresetList(true, false);
    EXPECT_EQ(refills, 1);
    // Three rows seen from inside mean that the nested query did not run; with "Bravo" as the text
    // there would be one.
    EXPECT_EQ(rowsSeenInside, 3u);
    EXPECT_EQ(Names(view).size(), 3u);
    // The guard has been released, so this call runs, and it picks up the text that the signal's
    // handler left in the model.
    browser->UpdatePresetList(true, false);
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(Names(view), std::vector<std::string>{"Bravo"});
}

// The search bar's keys on a shown browser: Return on the bar starts
// editing, Escape from the live editor hides the dialog and still reaches
// the text box's own Escape, and Down highlights the first result.
TEST_F(PresetBrowserViewTest, TheSearchBarsKeysReachTheDialogAndTheTextBox)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // The focus and the key presses below need a window, which a tree that is not shown does not
    // have.
    tree.Show();
    SmartSearchBarPresetBrowser& bar = *view.GetSearchBar();
    SearchResultDialog& dialog = *bar.GetDialog();
    int escapes = 0;
    // Counts the Escape that the text box itself reports, apart from what the dialog does with the
    // key.
    bar.GetSignalAs<void()>("EscapeKeyPressed")->connect([&escapes] { ++escapes; });

    bar.grabKeyboardFocus();
    EXPECT_TRUE(bar.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(bar.GetEditor().hasKeyboardFocus(true));
    bar.GetEditor().insertTextAtCaret("Lead"); // typed into the live editor
    // The editor tells the box of the change asynchronously.
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    // Runs the message loop in steps of 10 ms until the text arrives. The limit of 5000 ms turns a
    // lost message into a failed check instead of an endless wait.
    while (bar.GetText() != "Lead" && juce::Time::getMillisecondCounter() - start < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_EQ(bar.GetText(), "Lead");
    // "Lead" is Alpha's type, so the search has something to show in the dialog.
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_TRUE(dialog.IsDialogVisible());
    ASSERT_TRUE(bar.GetEditor().hasKeyboardFocus(true));
    juce::ComponentPeer* peer = bar.GetEditor().getPeer();
    ASSERT_NE(peer, nullptr);
    // The key is given to the window, not to a widget, so it takes the normal way from the focused
    // editor outwards, and every handler on that way has its turn.
    peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(dialog.IsDialogVisible());
    // The editor tells its Escape through a posted message.
    const juce::uint32 posted = juce::Time::getMillisecondCounter();
    while (escapes == 0 && juce::Time::getMillisecondCounter() - posted < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // Exactly one: the key must neither be swallowed by the dialog nor be reported twice.
    EXPECT_EQ(escapes, 1);

    // Escape has hidden the dialog, so the search runs again to bring it back before the Down key
    // is tried.
    bar.timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_TRUE(dialog.IsDialogVisible());
    EXPECT_TRUE(bar.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(dialog.IsHighlightSet());
}

TEST_F(PresetBrowserViewTest, ChoosingTheLikedEntryFocusesTheResultList)
{
    guitest::Tree tree(
        PresetBrowserViewXml(true, R"(<tagslistcomponent title="Tags List" x="0" y="270" w="200" h="10" item-h="20"/>)"),
        &manager);
    PresetBrowser& view = Built(tree);
    tree.Show();
    TagsListComponent* tags = view.GetTagsList();
    ASSERT_EQ(tags, &tree.Widget("Tags List"));
    EXPECT_EQ(tags->GetLikedEntry(), view.GetLikedEntry());
    // The focus starts on the liked entry, so finding it on the list later proves that it moved.
    view.GetLikedEntry()->grabKeyboardFocus();
    // The index -1 stands for the liked entry, which is not one of the tags in the list.
    tags->SelectItem(-1);
    // Lets posted messages run before the check, so a focus change that is not made at once is
    // seen too.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(view.GetResultList()->hasKeyboardFocus(false));
}

TEST_F(PresetBrowserViewTest, TheFilterPopupSignalCarriesTheMode)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    std::vector<int> modes;
    // The signal is fetched with its exact signature. The mode travels as an int, so open arrives
    // as 1 and closed as 0.
    view.GetSignalAs<void(int)>("FilterPopupMode")->connect([&](int open) { modes.push_back(open); });
    browser->NotifyFilterPopupMode(true);
    browser->CloseFilterPopup();
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
}

// ---- The builder's references

struct PresetBrowserViewBuilderTest : PresetBrowserViewTest
{
    // Makes the five widgets without registering any of them. Each test then chooses which ones
    // the builder can see, and under which type.
    PresetBrowserViewBuilderTest()
    {
        toolbar = std::make_unique<BrowserToolbarPreset>("ToolbarPreset", &manager, false, 0, 0);
        search = std::make_unique<SmartSearchBarPresetBrowser>("searchbar", TextBoxAttributes{}, 300, &manager);
        allSounds = std::make_unique<Button>("All Sounds Button", false);
        library = std::make_unique<Button>("Toolbar_Preset_Lib", false);
        tags = std::make_unique<TagsListComponent>("Tags List", browser->GetTagsListModel());
    }
    // Files the widget under its own component name, which is what the lookup goes by. The map
    // gets a plain address, so the widget has to live until the map is cleared.
    void Register(SmartComponent& widget) { builder.shared.components[widget.GetComponentName()] = &widget; }

    // Hides the base fixture's path of the same name; in these tests root is a component. It is
    // declared before the builder, which takes its address.
    SmartComponent root{"Root"};
    UIBuilder builder{&manager, nullptr, &root, 0};
    std::unique_ptr<BrowserToolbarPreset> toolbar;
    std::unique_ptr<SmartSearchBarPresetBrowser> search;
    std::unique_ptr<Button> allSounds;
    std::unique_ptr<Button> library;
    std::unique_ptr<TagsListComponent> tags;
};

TEST_F(PresetBrowserViewBuilderTest, FindsTheFiveWidgetsByExactNameAndType)
{
    // Each name on a widget of the right type, of another type, or absent.
    for (const int variant : {0, 1, 2}) {
        SCOPED_TRACE(variant);
        // The references are cleared for each variant, since one that is already set is kept and
        // would carry the result of the first pass into the next.
        builder.toolbarPreset = nullptr;
        builder.searchBar = nullptr;
        builder.allSoundsButton = nullptr;
        builder.presetLibraryButton = nullptr;
        builder.tagsList = nullptr;
        builder.shared.components.clear();
        // Owns the wrongly typed and wrongly named widgets. It lives for one pass of the loop,
        // which is why the map is emptied before the pass ends.
        std::vector<std::unique_ptr<SmartComponent>> others;
        for (SmartComponent* widget : std::initializer_list<SmartComponent*>{toolbar.get(), search.get(),
                                                                              allSounds.get(), library.get(), tags.get()}) {
            // Variant 0 registers the right widgets, variant 1 plain components under the same
            // names, and variant 2 none of the five.
            if (variant == 0)
                Register(*widget);
            else if (variant == 1)
                Register(*others.emplace_back(std::make_unique<SmartComponent>(widget->GetComponentName())));
        }
        // A name that differs in case only is not the widget's.
        Register(*others.emplace_back(std::make_unique<Button>("all sounds button", false)));
        // In variant 1 the names are found but the types do not fit, so the references must stay
        // null instead of pointing at a component of another class.
        builder.FindPresetBrowserWidgets();
        const bool found = variant == 0;
        EXPECT_EQ(builder.toolbarPreset, found ? toolbar.get() : nullptr);
        EXPECT_EQ(builder.searchBar, found ? search.get() : nullptr);
        EXPECT_EQ(builder.allSoundsButton, found ? allSounds.get() : nullptr);
        EXPECT_EQ(builder.presetLibraryButton, found ? library.get() : nullptr);
        EXPECT_EQ(builder.tagsList, found ? tags.get() : nullptr);
        builder.shared.components.clear();
    }
}

TEST_F(PresetBrowserViewBuilderTest, AReferenceAlreadySetIsKept)
{
    Button earlier("Earlier", false);
    // This button is not in the builder's map, so the reference can survive only by being left
    // alone, while the registered "All Sounds Button" would be there to replace it.
    builder.allSoundsButton = &earlier;
    Register(*allSounds);
    Register(*tags);
    builder.FindPresetBrowserWidgets();
    EXPECT_EQ(builder.allSoundsButton, &earlier);
    EXPECT_EQ(builder.tagsList, tags.get());
    // The widgets are destroyed before the builder, so its map is emptied while they still exist.
    builder.shared.components.clear();
}

// Coming into sight again, the view reads the catalogue: a preset catalogued
// since (as the background population does) is listed, its type offered.
TEST_F(PresetBrowserViewTest, ComingIntoSightTheViewListsPresetsCataloguedSince)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    // The view refreshes only while it is really showing. Without a window the later changes of
    // visibility would do nothing.
    tree.Show();
    PresetData preset;
    preset.id.name = "Delta";
    preset.id.bankName = "Mine";
    preset.id.type = "Pad";
    preset.id.instrumentId = kOwnInstrumentId;
    const std::filesystem::path path = root / "Kestrolyn One/User/Mine/Delta";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // Goes straight to the model and tells no view, so the list still has its three rows on the
    // next check.
    model.AddOrUpdatePreset(preset.id, path.string(), 1);
    EXPECT_EQ(Names(view).size(), 3u);

    // Hiding and showing again is what sets off the refresh, through the view's visibilityChanged.
    view.setVisible(false);
    view.setVisible(true);
    const std::vector<std::string> names = Names(view);
    EXPECT_NE(std::find(names.begin(), names.end(), "Delta"), names.end());
    // No other preset has the type "Pad". Finding it here shows that the filter lists were
    // refreshed along with the rows.
    const std::vector<std::string>& types = browser->GetTypesController().GetItems();
    EXPECT_NE(std::find(types.begin(), types.end(), "Pad"), types.end());
}

// The delete key's request is asked first: cancelled, nothing goes; confirmed,
// the preset's file and row go.
TEST_F(PresetBrowserViewTest, DeletingAsksFirstAndConfirmedRemovesTheFileAndTheRow)
{
    // The cancelled pass comes first because it has to leave Bravo in place for the confirmed one.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        guitest::Tree tree(PresetBrowserViewXml(), &manager);
        PresetBrowser& view = Built(tree);
        std::string question;
        std::function<void()> confirmed;
        // Set before the request, so the view keeps this function and opens no popup. It stores
        // the answer instead of giving it, which lets the test look at the state between the
        // question and the answer.
        view.askConfirmation = [&](const std::string& text, std::function<void()> ok) {
            question = text;
            confirmed = std::move(ok);
        };
        const std::vector<std::string> before = Names(view);
        // The row is looked up by name, so the request does not depend on where the order puts
        // Bravo.
        const auto bravo = std::find(before.begin(), before.end(), "Bravo");
        ASSERT_NE(bravo, before.end());
        view.OnDeleteRequested({static_cast<int>(bravo - before.begin())});
        EXPECT_EQ(question, "Delete the preset \"Bravo\"?");
        // Asking alone must change nothing: the file and the rows are compared before the answer
        // is given.
        EXPECT_TRUE(std::filesystem::exists(paths[1]));
        EXPECT_EQ(Names(view), before);
        ASSERT_TRUE(confirmed);
        // Cancelling means that the stored function is never called.
        if (!confirm)
            continue;
        confirmed();
        EXPECT_FALSE(std::filesystem::exists(paths[1]));
        const std::vector<std::string> after = Names(view);
        EXPECT_EQ(after.size(), 2u);
        EXPECT_EQ(std::find(after.begin(), after.end(), "Bravo"), after.end());
    }
}

// The toolbar menu's "Delete Preset" reaches the view's "DeletePreset" slot:
// the current preset is deleted after the confirmation, a factory or
// uncatalogued one is never offered.
TEST_F(PresetBrowserViewTest, TheDeletePresetSlotDeletesTheCurrentUserPresetAfterConfirmation)
{
    struct Row
    {
        const char* name;
        bool factory;
        bool asked;
    };
    // Zulu has no file and no catalogue entry, and the second row marks Bravo as factory; neither
    // may lead to a question. The row that really deletes Bravo comes last because the one before
    // it names Bravo too.
    for (const Row& row : {Row{"Zulu", false, false}, Row{"Bravo", true, false}, Row{"Bravo", false, true}}) {
        SCOPED_TRACE(std::string(row.name) + (row.factory ? " factory" : ""));
        guitest::Tree tree(PresetBrowserViewXml(), &manager);
        PresetBrowser& view = Built(tree);
        std::string question;
        std::function<void()> confirmed;
        view.askConfirmation = [&](const std::string& text, std::function<void()> ok) {
            question = text;
            confirmed = std::move(ok);
        };
        PresetData current;
        current.id.name = row.name;
        current.id.bankName = "Mine";
        current.id.factory = row.factory;
        current.id.instrumentId = kOwnInstrumentId;
        // The slot takes no argument: it works on whatever preset the manager holds as current.
        manager.SetCurrentPreset(current, 0);
        auto slot = view.GetSlotAs<void()>("DeletePreset");
        ASSERT_TRUE(slot.has_value());
        (*slot)();
        // An empty function means that the question was never asked, since asking is what fills
        // it.
        EXPECT_EQ(static_cast<bool>(confirmed), row.asked);
        // Checked for the three rows alike: until the answer comes, the file is there.
        EXPECT_TRUE(std::filesystem::exists(paths[1]));
        if (!row.asked)
            continue;
        EXPECT_EQ(question, "Delete the preset \"Bravo\"?");
        confirmed();
        EXPECT_FALSE(std::filesystem::exists(paths[1]));
        const std::vector<std::string> after = Names(view);
        EXPECT_EQ(after.size(), 2u);
        EXPECT_EQ(std::find(after.begin(), after.end(), "Bravo"), after.end());
    }
}

// Coming into sight again, the view reads the catalogue only when its rows
// changed since it last did (by this thread's connection or by a commit of
// another, as the background population's) or a refresh was asked. The
// search text set quietly shows whether it queried again.
TEST_F(PresetBrowserViewTest, ComingIntoSightQueriesAgainOnlyAfterAChangeThreaded)
{
    guitest::Tree tree(PresetBrowserViewXml(), &manager);
    PresetBrowser& view = Built(tree);
    tree.Show();
    Database& database = model.GetDatabase();
    // Flips the flag, 0 to 1 or 1 to 0, so each use really changes the row and cannot write the
    // value that is already there.
    const std::string like = "UPDATE Preset_Id SET favorite = 1 - favorite WHERE key_id = ?";
    const struct
    {
        const char* change;
        std::function<void()> make;
        bool queried;
    } rows[] = {
        {"none", [] {}, false},
        {"this connection", [&] { database.Execute(like, {keys[0]}); }, true},
        {"another connection",
         [&] {
             // The database gives each thread its own connection. This one writes from another
             // connection and closes it before the thread ends; the join makes sure that the
             // change is in before the view is shown again.
             std::thread other([&] {
                 database.Execute(like, {keys[2]});
                 database.CloseThreadConnection();
             });
             other.join();
         },
         true},
        {"a refresh asked (a restored category)",
         [&] { browser->SetCurrentFilterCategory(PresetBrowserController::kAllPresetsCategory, true); }, true},
        {"none again", [] {}, false},
    };
    // The last row repeats the first after a refresh was asked: one showing uses up that request,
    // and the next finds nothing new.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        // Brings the list back to three rows and shows the view once, so that a change left from
        // the row before is already taken up. What is seen below then comes from this row's own
        // change.
        model.browsing.searchText.clear();
        browser->UpdatePresetList(true, true);
        view.setVisible(false);
        view.setVisible(true);
        ASSERT_EQ(Names(view).size(), 3u);
        // Set without a search: one row afterwards means that the query ran with it, three mean
        // that the view kept what it had.
        model.browsing.searchText = "rav";
        row.make();
        view.setVisible(false);
        view.setVisible(true);
        EXPECT_EQ(Names(view).size(), row.queried ? 1u : 3u);
    }
}

// Without a confirmation of its own the view asks through the browser's
// message popup: without one nothing is asked nor deleted; "Cancel" keeps the
// preset, "Delete" removes its file and row.
TEST_F(PresetBrowserViewTest, DeletingAsksThroughTheBrowsersMessagePopup)
{
    // The row that deletes comes last, since the two before it need Bravo's file. The button of
    // the first row is never used.
    const struct
    {
        const char* label;
        bool popup;
        int button;
        bool deleted;
    } rows[] = {{"no popup", false, -1, false}, {"cancelled", true, 1, false}, {"confirmed", true, 0, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        guitest::Tree tree(PresetBrowserViewXml(), &manager);
        PresetBrowser& view = Built(tree);
        if (!row.popup) {
            // The filter lists need the editor's popup: here the result list
            // takes its popups from a build that has none.
            UIBuilder bare(nullptr, nullptr, nullptr, 0);
            view.GetResultList()->InitPopups(bare);
        }
        MessagePopup popup;
        // Set after the build, so it replaces whatever the build left there. The view asks the
        // controller for the popup when a deletion is requested, so this one is used.
        browser->messagePopup = row.popup ? &popup : nullptr;
        ASSERT_EQ(browser->GetMessagePopup() != nullptr, row.popup);
        const std::vector<std::string> before = Names(view);
        const auto bravo = std::find(before.begin(), before.end(), "Bravo");
        ASSERT_NE(bravo, before.end());
        view.OnDeleteRequested({static_cast<int>(bravo - before.begin())});
        // Without a popup the request ends before any question, and this unused one must stay
        // closed.
        EXPECT_EQ(popup.IsOpen(), row.popup);
        if (row.popup) {
            EXPECT_EQ(popup.GetTitle(), "Delete");
            EXPECT_EQ(popup.GetMessage(), "Delete the preset \"Bravo\"?");
            EXPECT_EQ(popup.GetButton(0).text, "Delete");
            EXPECT_EQ(popup.GetButton(1).text, "Cancel");
            // Button 0 runs the deletion and button 1 does not; the popup is closed after either.
            popup.OnButtonClicked(row.button);
            EXPECT_FALSE(popup.IsOpen());
        }
        EXPECT_EQ(std::filesystem::exists(paths[1]), !row.deleted);
        EXPECT_EQ(Names(view).size(), row.deleted ? 2u : 3u);
        // The popup ends with this pass while the controller lives on, so the pointer is cleared
        // before it would dangle.
        browser->messagePopup = nullptr;
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
