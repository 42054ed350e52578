// The browser's result statement against the plain reference statement (every
// row made DISTINCT, the relevance over lower-cased copies): the same presets,
// in the same order, counted once each.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"
#include "duvezezorizido/src/widgets/filled/FilledComponentAttributes.h"
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// One preset to be stored: the texts a search can hit, its designer, the styles linked to it and
// whether it is liked.
struct PresetBrowserFiltersPreset
{
    const char* name;
    const char* comment;
    const char* designer;
    std::vector<std::string> styles;
    bool liked;
};

// Names that tie without case, non-ASCII letters, wildcards, and presets with
// two or three of the selected styles.
const std::vector<PresetBrowserFiltersPreset> kPresetBrowserFiltersPresets = {
    {"Deep Bass", "", "Zoe", {"Dark", "Warm"}, false},
    {"deep bass", "", "Amy", {"Dark"}, true},
    {"Ocean", "a deep sea", "Max", {"Warm", "Wide"}, false},
    {"DEEPER", "", "Amy", {"Dark", "Warm", "Wide"}, true},
    {"Élan deep", "", "Bob", {"Soft"}, false},
    {"élan", "déep", "Bob", {"Dark", "Soft"}, false},
    {"100% Deep_", "", "Max", {"Wide"}, false},
    {"Plain", "nothing here", "Zoe", {}, true},
};

// One browser state and the number of presets it must list. The matching flag decides whether a
// preset needs all the listed styles or just one of them.
struct PresetBrowserFiltersCase
{
    const char* search;
    std::vector<std::string> styles;
    bool matching;
    bool favouritesFirst;
    int32_t primary;
    int32_t secondary;
    size_t rows;
};

// Fills a fresh database in a temporary folder with the presets above and drives a controller on
// it without a browser view.
class PresetBrowserFiltersTest : public testing::Test
{
protected:
    PresetBrowserFiltersTest()
    {
        // Creates JUCE's message manager up front, because the tests build components.
        juce::MessageManager::getInstance();
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser.SetModel(&model);
        int file = 0;
        for (const PresetBrowserFiltersPreset& preset : kPresetBrowserFiltersPresets) {
            PresetDataId identity;
            identity.name = preset.name;
            identity.comment = preset.comment;
            identity.bankName = "Bank";
            identity.instrumentId = kOwnInstrumentId;
            identity.type = "Bass";
            identity.soundDesigner = preset.designer;
            identity.liked = preset.liked;
            // A preset without styles gets no "Styles" entry at all, rather than an empty one.
            if (!preset.styles.empty())
                identity.characteristics["Styles"] = preset.styles;
            // Each preset gets a file of its own, "presets/1" to "presets/8", so that none
            // replaces another as the same preset.
            const int64_t key =
                model.AddOrUpdatePreset(identity, folder.MakeFile("presets/" + std::to_string(++file), "preset"), 1);
            EXPECT_NE(key, 0) << preset.name;
            // Loaded anew for each preset, so that it reflects the database as the presets before
            // left it.
            auto cache = model.LoadCharacteristicCache();
            model.LinkPresetToCharacteristics(std::to_string(key), identity.characteristics, cache);
        }
        // Run after the loop because the filter lists are read from the stored presets; loaded
        // earlier, they would have no styles to select.
        browser.UpdateSmartFilledControllers(false);
    }

    std::vector<int64_t> Keys() const
    {
        std::vector<int64_t> keys;
        for (const PresetBrowserRow& row : model.resultRows)
            keys.push_back(row.presetKey);
        return keys;
    }

    // The browser's last statement with the reference head in place of its own.
    std::vector<int64_t> ReferenceKeys()
    {
        // Only the head is exchanged. Joins, conditions, grouping and order stay those of the
        // browser, and the parameters are still the ones its last query left behind.
        std::string statement = browser.GetLastPresetStatement();
        const std::string& search = model.browsing.searchText;
        // The browser chooses between the two heads by itself, so both are tried and the one found
        // is replaced.
        for (const bool distinct : {false, true}) {
            const std::string head = BuildResultSelectHead(search, distinct);
            if (const size_t at = statement.find(head); at != std::string::npos) {
                statement.replace(at, head.size(), BuildSearchSelectHead(search));
                break;
            }
        }
        // The first SELECT must now be the reference head. Had neither head been found, the left
        // side would be npos and the check would fail.
        EXPECT_EQ(statement.find("SELECT DISTINCT(pi.key_id)"), statement.find("SELECT")) << statement;
        // The reference rows go into the same model, so the browser's rows are lost here; a caller
        // has to copy its keys first.
        model.ClearResults();
        EXPECT_TRUE(browser.ExecuteFilterStatement(statement, ReadSearchResultRow, &model)) << statement;
        return Keys();
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // paths into it are used, and the browser must go before the model it points to.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
};

TEST_F(PresetBrowserFiltersTest, TheResultStatementKeepsTheReferenceRowsOrderAndCounts)
{
    // "deep" finds six presets: five by name and "Ocean" by its comment. "éla" finds only "élan",
    // since É is not folded to é. "Dark" and "Warm" without matching give the five presets with
    // either style; with matching only "Deep Bass" and "DEEPER" remain.
    const PresetBrowserFiltersCase cases[] = {
        {"", {}, true, false, 1, 3, 8},
        {"deep", {}, true, false, 1, 3, 6},
        {"DEEP", {}, true, true, 3, 1, 6},
        {"éla", {}, true, false, 1, 3, 1},
        {"DÉEP", {}, true, false, 1, 3, 0},
        {"déep", {}, true, false, 1, 3, 1},
        {"0% deep_", {}, true, false, 2, 1, 1},
        {"", {"Dark", "Warm"}, false, false, 1, 3, 5},
        {"deep", {"Dark", "Warm", "Wide"}, false, true, 3, 1, 5},
        {"", {"Dark", "Warm"}, true, false, 1, 3, 2},
        {"e", {"Dark", "Soft"}, true, false, 3, 1, 1},
        {"", {"Wide", "Soft"}, false, false, 5, 1, 5},
    };
    for (const PresetBrowserFiltersCase& row : cases) {
        std::string trace = std::string("\"") + row.search + "\"";
        for (const std::string& style : row.styles)
            trace += " " + style;
        SCOPED_TRACE(trace + (row.matching ? " matching" : ""));
        model.browsing.searchText = row.search;
        model.browsing.favouritesFirst = row.favouritesFirst;
        model.browsing.primarySortKind = row.primary;
        model.browsing.secondarySortKind = row.secondary;
        FilterCharacteristicsController& styles = browser.GetStylesController();
        styles.matchingEnabled = row.matching;
        // The controller outlives a single row of the table, so the selection of the previous row
        // has to be cleared.
        styles.ClearSelection(false);
        if (!row.styles.empty())
            styles.SetSelectedItems(row.styles, false);
        // Runs the query but does not look for the current preset, which these cases do not have.
        browser.UpdatePresetList(true, false);
        // Taken before ReferenceKeys, which overwrites the model's rows.
        const std::vector<int64_t> keys = Keys();
        EXPECT_EQ(keys.size(), row.rows) << "each preset once";
        // Comparing the vectors checks the order as well as the set of presets.
        EXPECT_EQ(keys, ReferenceKeys());
    }
}

// This product's instrument lists no variations: every browser start leaves
// the instruments filter out of the refresh, and its lists out of sight.
TEST_F(PresetBrowserFiltersTest, TheInstrumentsFilterIsOffForAnInstrumentWithoutVariations)
{
    // The rest of the test only makes sense for an instrument without variations, so it stops here
    // otherwise.
    ASSERT_EQ(InstrumentVariations().count(kOwnInstrumentId), 0u);
    FilterVariationsController& instruments = browser.GetInstrumentsController();
    EXPECT_FALSE(instruments.matchingEnabled);

    FilledComponentAttributes attributes;
    attributes.itemH = 20;
    SimpleFilledComponent list("Instruments", attributes);
    SimpleFilledComponent home("Home Instruments", attributes);
    instruments.AddView(&list);
    instruments.SetMainViewPointer(&home);
    // Widgets and flag are switched on first, so that finding them off afterwards can only be the
    // work of SetModel.
    list.setVisible(true);
    home.setVisible(true);
    instruments.matchingEnabled = true;
    browser.SetModel(&model);
    EXPECT_FALSE(instruments.matchingEnabled);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(home.isVisible());

    // "kept" is no real name: it survives only if the instruments step is skipped. Types start out
    // empty, so "Bass", the type of all eight presets, shows that the refresh did run.
    instruments.SetMatchingNames({"kept"});
    browser.GetTypesController().SetMatchingNames({});
    browser.UpdateSmartFilledMatchingNames();
    EXPECT_EQ(instruments.GetMatching(), std::set<std::string>{"kept"}) << "the refresh ran the instruments step";
    EXPECT_EQ(browser.GetTypesController().GetMatching(), std::set<std::string>{"Bass"});
    // Both widgets are locals that die before the fixture's browser, so they are taken out of the
    // controller here.
    instruments.RemoveView(&list);
    instruments.RemoveView(&home);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
