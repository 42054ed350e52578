/*
 * Runs the browser's filter categories against a real preset database in a temporary folder. The
 * fixture writes presets through the model and reloads the controllers; a test then selects names
 * and checks the item lists, the SQL fragment from Where, or the presets that PresetNames reads
 * back after a filter change. Model and browser work on the same database file, so what one writes
 * the other can query. Recording views stand in for the widgets and keep the last list they were
 * given. Views that live on a test's stack are detached before the test ends, because the
 * controllers belong to the fixture and outlive them.
 */
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using Names = std::vector<std::string>;
using Characteristics = std::map<std::string, std::vector<std::string>>;

// One row of test data, written as a brace list. The arguments are positional, so a row that needs
// the factory flag also has to spell out subtype, designer, artist and characteristics.
struct FilterCategoryPreset
{
    // The parameters share the members' names: in name(std::move(name)) the outer name is the
    // member and the inner one the parameter. The default designer is not blank, so a row that
    // leaves it out still counts for a designer.
    FilterCategoryPreset(std::string name, std::string bank, std::string type, std::string subtype = "",
                         std::string designer = "Designer", std::string artist = "",
                         Characteristics characteristics = {}, bool factory = false)
        : name(std::move(name)), bank(std::move(bank)), type(std::move(type)), subtype(std::move(subtype)),
          designer(std::move(designer)), artist(std::move(artist)), characteristics(std::move(characteristics)),
          factory(factory)
    {
    }

    std::string name;
    std::string bank;
    std::string type;
    std::string subtype;
    std::string designer;
    std::string artist;
    Characteristics characteristics;
    bool factory;
};

// A preset database in a temporary folder, the browser controller over it and
// its eight filter categories.
class FilterCategoryTest : public testing::Test
{
protected:
    FilterCategoryTest()
    {
        // JUCE takes the thread that creates the message manager as its message thread, so this
        // comes before a test builds its first view.
        juce::MessageManager::getInstance();
        // Presets added below carry this instrument id, and the instruments category lists its
        // variation, so it is registered before the first preset.
        model.AddInstrumentsAndVariations({kOwnInstrumentId});
        browser.SetModel(&model);
    }

    void Add(const FilterCategoryPreset& preset)
    {
        PresetDataId identity;
        identity.name = preset.name;
        identity.bankName = preset.bank;
        identity.factory = preset.factory;
        identity.instrumentId = kOwnInstrumentId;
        identity.type = preset.type;
        identity.subtype = preset.subtype;
        identity.soundDesigner = preset.designer;
        identity.artist = preset.artist;
        identity.characteristics = preset.characteristics;
        // The counter gives each preset a file of its own, even when a test adds the same name to
        // the same bank twice.
        const int64_t key = model.AddOrUpdatePreset(
            identity, folder.MakeFile("Kestrolyn One/" + preset.bank + "/" + std::to_string(++added), "preset"), 1);
        // A failed ASSERT leaves Add but not the calling test, so the expectations after it still
        // run and may fail as a consequence.
        ASSERT_NE(key, 0) << preset.name;
        // Loaded again for each preset, after the earlier ones have been linked, so it is not a
        // copy from before their characteristics were stored.
        auto cache = model.LoadCharacteristicCache();
        model.LinkPresetToCharacteristics(std::to_string(key), preset.characteristics, cache);
    }
    void AddAll(const std::vector<FilterCategoryPreset>& list)
    {
        for (const FilterCategoryPreset& preset : list)
            Add(preset);
        // The controllers keep lists of their own, so new rows do not show up in GetItems until
        // this reload. One reload after the last preset is enough.
        browser.UpdateSmartFilledControllers(false);
    }
    std::string Key(const std::string& table, const std::string& name)
    {
        // A table name cannot be a bound parameter and is pasted into the statement, while the
        // name is bound, so "O'Brien" needs no escaping here.
        return std::to_string(
            model.GetDatabase().ExecuteInt("SELECT key_id FROM " + table + " WHERE name = ?", {name}));
    }
    std::string Where(SmartFilledController& controller, const std::string& separator = " OR ")
    {
        // Both strings start empty on each call, so the result holds this controller's fragment
        // alone. The joins are dropped; the test that checks them calls BuildWhereClause itself.
        std::string out;
        std::string joins;
        controller.BuildWhereClause(separator, out, joins);
        return out;
    }
    // The names of the browser's preset list under the current filters.
    Names PresetNames()
    {
        // The filter change runs the query that leaves its rows in the model, so they are read
        // after it.
        browser.OnFilterChanged();
        Names names;
        for (const PresetBrowserRow& row : model.resultRows)
            names.push_back(row.identity.name);
        // Sorting makes the expected lists independent of the query's order. The comparison is by
        // character code: "50% Pad" comes before "500 Pad" because the percent sign is lower than
        // the digit 0, and "Don't" comes before "a_b" because capitals precede small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first because members are built in this order and destroyed in reverse: the
    // database path needs the folder, and the model and browser go before the folder does.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    int added = 0;
};

// Records what a filter view is given.
class FilterCategoryRecordingView : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;
    void Fill(const std::vector<std::string>& list, bool trackChanges, bool clearChanges) override
    {
        // Stored before the base runs, and the base still runs, so the view also behaves like a
        // real list.
        filled = list;
        // Counts empty lists too, which tells a view that was filled with nothing from one that
        // was not filled at all.
        ++fills;
        SimpleFilledComponent::Fill(list, trackChanges, clearChanges);
    }
    Names filled;
    int fills = 0;
};

TEST_F(FilterCategoryTest, EachCategoryListsItsItemsUnderTheBrowsersOwnConditions)
{
    // The lower-case "amy" and "al" show whether case matters in the order, "Odd Type" is outside
    // the house order, and P3 has neither subtype nor artist.
    AddAll({
        {"P1", "Mine", "Pad", "Warm", "Zed", "Bo", {{"Styles", {"Dark"}}, {"Genres", {"Ambient"}}}},
        {"P2", "Mine", "Bass", "Acid", "amy", "al", {{"Styles", {"Dark", "Bright"}}}},
        {"P3", "Other", "Odd Type", "", "Zed", "", {}},
        {"P4", "Factory", "Bass", "Sub", "Zed", "Bo", {}, true},
    });
    const struct
    {
        SmartFilledController& controller;
        Names expected;
    } rows[] = {
        {browser.GetTypesController(), {"Bass", "Pad"}}, // house order; other types dropped
        // A preset without subtype has the empty one: listed, never available.
        {browser.GetSubtypesController(), {"", "Acid", "Sub", "Warm"}},
        {browser.GetArtistsController(), {"al", "Bo"}},
        {browser.GetBanksController(), {"Mine", "Other", "Factory"}},
        {browser.GetSoundBanksController(), {"Mine", "Other", "Factory"}},
        // No designer has 15 presets: none is listed.
        {browser.GetDesignersController(), {}},
        {browser.GetInstrumentsController(), {GetInstrumentDisplayName(kOwnInstrumentId)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.controller.GetCategory());
        EXPECT_EQ(row.controller.GetItems(), row.expected);
        // With nothing selected no category narrows another, so the matching names are the whole
        // item list.
        EXPECT_EQ(row.controller.GetMatching(), std::set<std::string>(row.expected.begin(), row.expected.end()));
    }
    auto& styles = browser.GetStylesController();
    EXPECT_EQ(std::set<std::string>(styles.GetItems().begin(), styles.GetItems().end()),
              std::set<std::string>({"Ambient", "Bright", "Dark"}))
        << "one row per (name, type) pair";
    // P1 and P2 both carry "Dark". The set comparison above would hide a name listed twice, so the
    // size is checked as well.
    EXPECT_EQ(styles.GetItems().size(), 3u);
    EXPECT_EQ(styles.GetGroupItems("Styles"), Names({"Bright", "Dark"}));
    EXPECT_EQ(styles.GetGroupItems("Genres"), Names({"Ambient"}));
    // "Acid" comes from P2 and "Sub" from P4, so the group gathers subtypes across banks.
    EXPECT_EQ(browser.GetSubtypesController().GetSubtypesOf("Bass"), Names({"Acid", "Sub"}));
    // These are positions in the list "", Acid, Sub, Warm. Index 0 is the empty subtype and is
    // left out.
    EXPECT_EQ(browser.GetSubtypesController().GetAvailableIndices(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(FilterCategoryTest, TheSelectionsFilterThePresetList)
{
    // P1 and P2 share a bank and a style, P2 and P4 a type, P1 and P4 an artist, so the selections
    // below cut the list in different ways.
    AddAll({
        {"P1", "Mine", "Pad", "Warm", "Zed", "Bo", {{"Styles", {"Dark"}}}},
        {"P2", "Mine", "Bass", "Acid", "amy", "al", {{"Styles", {"Dark", "Bright"}}}},
        {"P3", "Other", "Keys", "", "Zed", "", {{"Genres", {"Ambient"}}}},
        {"P4", "Factory", "Bass", "Sub", "Zed", "Bo", {}, true},
    });
    EXPECT_EQ(PresetNames(), Names({"P1", "P2", "P3", "P4"}));
    const struct
    {
        // Constness of the rows does not pass through a reference, so the loop can change the
        // selection of the controller.
        SmartFilledController& controller;
        Names selection;
        Names expected;
    } rows[] = {
        {browser.GetTypesController(), {"Bass"}, {"P2", "P4"}},
        {browser.GetTypesController(), {"Bass", "Keys"}, {"P2", "P3", "P4"}},
        {browser.GetBanksController(), {"Mine"}, {"P1", "P2"}},
        {browser.GetArtistsController(), {"Bo", "al"}, {"P1", "P2", "P4"}},
        {browser.GetStylesController(), {"Dark"}, {"P1", "P2"}},
        {browser.GetStylesController(), {"Bright", "Dark"}, {"P2"}}, // every selected style
        {browser.GetStylesController(), {"Bright", "Ambient"}, {}},
        {browser.GetArtistsController(), {"Nobody"}, {"P1", "P2", "P3", "P4"}},
    };
    // Two names in one category widen the result for types and artists, but narrow it for styles,
    // where a preset must carry both. The artist "Nobody" is not in the table and gives no
    // condition, so the four presets stay.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.controller.GetCategory() + " " + row.selection.front());
        row.controller.SetSelectedItems(row.selection, false);
        EXPECT_EQ(PresetNames(), row.expected);
        // Without this the next row would be filtered by the previous selection as well.
        row.controller.ClearSelection(false);
    }
    // Without matching a preset needs one of the selected styles.
    browser.GetStylesController().matchingEnabled = false;
    // The same pair found nothing in the table above. Now P2 qualifies through "Bright" and P3
    // through "Ambient".
    browser.GetStylesController().SetSelectedItems({"Bright", "Ambient"}, false);
    EXPECT_EQ(PresetNames(), Names({"P2", "P3"}));
}

TEST_F(FilterCategoryTest, KeyConditionsAreBuiltFromTheLookupTablesKeys)
{
    // The quote in "O'Brien" would end an SQL string early if the name were pasted into a
    // statement.
    AddAll({{"P1", "Mine", "Bass", "Acid", "Zed", "O'Brien"}, {"P2", "Mine", "Keys", "", "Zed", "Ann"}});
    auto& artists = browser.GetArtistsController();
    EXPECT_EQ(Where(artists), "") << "no selection, no fragment";
    artists.SetSelectedItems({"O'Brien"}, false);
    EXPECT_EQ(Where(artists), "(artist=" + Key("Artists", "O'Brien") + ")");
    artists.SetSelectedItems({"O'Brien", "Ann"}, false);
    // Keys in the order the lookup returns them.
    const std::string both = Where(artists);
    // The fragment holds the key and not the name, so the expected text is made from the key the
    // database assigned.
    const std::string obrien = "artist=" + Key("Artists", "O'Brien");
    const std::string ann = "artist=" + Key("Artists", "Ann");
    EXPECT_TRUE(both == "(" + obrien + " OR " + ann + ")" || both == "(" + ann + " OR " + obrien + ")") << both;
    artists.SetSelectedItems({"Gone", ""}, false);
    EXPECT_EQ(Where(artists), "") << "names no longer in the table give no fragment";
    // Pasted into a statement, these strings would alter its condition. Looked up as values they
    // match no artist, so there is no key and no fragment.
    artists.SetSelectedItems({"x') OR 1=1 --", "' OR ''='"}, false);
    EXPECT_EQ(Where(artists), "") << "names are values, never statement text";

    auto& types = browser.GetTypesController();
    auto& subtypes = browser.GetSubtypesController();
    const std::string bass = Key("Types_V2", "Bass");
    const std::string keys = Key("Types_V2", "Keys");
    const std::string acid = Key("Subtypes_V2", "Acid");
    types.SetSelectedItems({"Bass", "Keys"}, false);
    EXPECT_EQ(Where(types), "(type_v2=" + bass + " OR type_v2=" + keys + ")");
    // "Acid" belongs to "Bass", so it takes the place of the condition on that type. "Keys" has no
    // chosen subtype and keeps its own condition, which comes first.
    subtypes.SetSelectedItems({"Acid"}, false);
    EXPECT_EQ(Where(types), "(type_v2=" + keys + " OR subtype_v2=" + acid + ")") << "one pair of parentheses";
    types.SetSelectedItems({"Bass"}, false);
    EXPECT_EQ(Where(types), "(subtype_v2=" + acid + ")") << "the subtype is more specific than its type";
    // A chosen subtype still filters when no type is selected, and its condition still comes from
    // the types controller.
    types.ClearSelection(false);
    EXPECT_EQ(Where(types), "(subtype_v2=" + acid + ")");
}

TEST_F(FilterCategoryTest, StylesAreOneInListWithTheirJoinsAddedOnce)
{
    // No presets are added: the style names go into the condition as text, without a lookup of
    // their keys.
    auto& styles = browser.GetStylesController();
    std::string out;
    // A start value that is not empty shows that the joins are appended and what was there is
    // kept. It also explains the double space in the expected text.
    std::string joins = "J ";
    // With no selection both strings must come back untouched, so that the query gains neither a
    // condition nor a join.
    styles.BuildWhereClause(" AND ", out, joins);
    EXPECT_EQ(out, "");
    EXPECT_EQ(joins, "J ");
    styles.SetSelectedItems({"Rock 'n' Roll", "Dark"}, false);
    // "Dark" comes first although it was selected second, because the selection is kept sorted.
    // The quotes in the other name are doubled, the separator does not appear, and two names share
    // a single set of joins.
    styles.BuildWhereClause(" AND ", out, joins);
    EXPECT_EQ(out, "c0.name IN ( 'Dark' , 'Rock ''n'' Roll' )");
    EXPECT_EQ(joins, "J  JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
                     "pc0.characteristic_key = c0.key_id JOIN Characteristics_Types ct0 ON c0.type_key = ct0.key_id ");
}

TEST_F(FilterCategoryTest, ToggleReplacesAddsAndRemoves)
{
    AddAll({{"P1", "Mine", "Bass", "Acid"}, {"P2", "Mine", "Pad", "Warm"}, {"P3", "Other", "Keys", ""}});
    auto& types = browser.GetTypesController();
    auto& subtypes = browser.GetSubtypesController();
    // The steps build on one another and cannot be reordered. Types go from Bass to Pad, then Keys
    // joins Pad, and toggling Pad once more leaves Keys. Styles add up without the additive flag.
    const struct
    {
        SmartFilledController& controller;
        const char* name;
        bool additive;
        Names expected;
    } steps[] = {
        {types, "Bass", false, {"Bass"}},
        {types, "Pad", false, {"Pad"}}, // single-select: replaced
        {types, "Keys", true, {"Keys", "Pad"}},
        {types, "Pad", false, {"Keys"}}, // a selected item goes
        {browser.GetStylesController(), "Dark", false, {"Dark"}},
        {browser.GetStylesController(), "Warm", false, {"Dark", "Warm"}}, // multi-select adds
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The presets have no styles, so toggling "Dark" and "Warm" also shows that an item need
        // not be listed to be selected.
        step.controller.ToggleItem(step.name, step.additive, true);
        EXPECT_EQ(step.controller.GetSelectedItems(), step.expected);
    }

    // Picking a type alone starts the subtype choice again.
    subtypes.SetSelectedItems({"Acid"}, false);
    // "Keys" is still selected from the steps above. A plain click replaces it with "Bass" alone,
    // which is what resets the subtypes and their focus.
    types.ToggleItem("Bass", false, false);
    EXPECT_TRUE(subtypes.GetSelectedItems().empty());
    EXPECT_EQ(subtypes.GetFocusIndex(), 0);
    subtypes.SetSelectedItems({"Acid"}, false);
    // "Pad" joins "Bass" here, so no type was picked alone and the subtype selection survives.
    types.ToggleItem("Pad", true, false);
    EXPECT_EQ(subtypes.GetSelectedItems(), Names({"Acid"})) << "an additive click keeps it";
}

TEST_F(FilterCategoryTest, SetSelectedItemsSkipsAnEmptyChangeAndAllClearsTheSelection)
{
    AddAll({{"P1", "Mine", "Bass", "Acid"}});
    auto& subtypes = browser.GetSubtypesController();
    // The load in AddAll may have counted updates already, so the test compares with this value
    // and not with zero.
    const int updates = subtypes.GetUpdateCount();
    // Going from an empty selection to an empty one must end early, even though the second
    // argument is true.
    subtypes.SetSelectedItems({}, true);
    EXPECT_EQ(subtypes.GetUpdateCount(), updates) << "no view update, no notification";
    subtypes.SetAllItemMode(true, false);
    EXPECT_EQ(subtypes.GetItems().front(), "All");
    EXPECT_EQ(subtypes.GetSubtypesOf("Bass"), Names({"All", "Acid"}));
    // "All" among the names wins over "Acid" next to it: the result is an empty selection and not
    // a selection of both.
    subtypes.SetSelectedItems({"Acid", "All"}, false);
    EXPECT_TRUE(subtypes.GetSelectedItems().empty());
    // SetSelected marks "All" itself, which SetSelectedItems would have turned into an empty
    // selection.
    subtypes.SetSelected("All", true);
    browser.GetTypesController().SetSelectedItems({"Bass"}, false);
    EXPECT_FALSE(browser.GetTypesController().HasSelectedSubtype("Bass"));
    // Since "All" does not count as a chosen subtype, the type keeps its own condition and is not
    // replaced by a subtype key.
    EXPECT_EQ(Where(browser.GetTypesController()), "(type_v2=" + Key("Types_V2", "Bass") + ")");
}

TEST_F(FilterCategoryTest, PruningLoadsDropSelectionsThatAreGone)
{
    AddAll({{"P1", "Mine", "Bass", "", "Zed", "Bo"}});
    // Names that are not in the database can be selected; the reload below is what removes them in
    // a category that prunes.
    browser.GetTypesController().SetSelectedItems({"Bass", "Pad"}, false);
    browser.GetBanksController().SetSelectedItems({"Mine", "Gone"}, false);
    browser.GetStylesController().SetSelectedItems({"Gone"}, false);
    browser.UpdateSmartFilledControllers(false);
    EXPECT_EQ(browser.GetTypesController().GetSelectedItems(), Names({"Bass"}));
    EXPECT_EQ(browser.GetBanksController().GetSelectedItems(), Names({"Gone", "Mine"})) << "packs load without pruning";
    // Styles keep names that are gone, because their load does not prune.
    EXPECT_EQ(browser.GetStylesController().GetSelectedItems(), Names({"Gone"}));
}

TEST_F(FilterCategoryTest, MatchingNamesFollowTheOtherCategoriesFilters)
{
    // The two presets share nothing but the designer, so choosing one bank leaves exactly one type
    // and one artist.
    AddAll({{"P1", "Mine", "Bass", "Acid", "Zed", "Bo"}, {"P2", "Other", "Pad", "Warm", "Zed", "al"}});
    browser.GetBanksController().SetSelectedItems({"Mine"}, false);
    // Renews the matching names and leaves the item lists alone, which is why "Pad" is still
    // listed further down.
    browser.UpdateSmartFilledMatchingNames();
    EXPECT_EQ(browser.GetTypesController().GetMatching(), std::set<std::string>({"Bass"}));
    EXPECT_EQ(browser.GetArtistsController().GetMatching(), std::set<std::string>({"Bo"}));
    EXPECT_EQ(browser.GetBanksController().GetMatching(), std::set<std::string>({"Mine", "Other"}))
        << "a category's own selection does not narrow it";
    EXPECT_EQ(browser.GetTypesController().GetItems(), Names({"Bass", "Pad"}));
    EXPECT_TRUE(browser.GetTypesController().IsAvailable("Bass", false));
    // Listed but not available: the item stays in the view while the chosen bank has no preset for
    // it.
    EXPECT_FALSE(browser.GetTypesController().IsAvailable("Pad", false));
}

// "%" and "_" keep their LIKE meaning; a quote is text, and no search text
// changes the statement.
TEST_F(FilterCategoryTest, WildcardsKeepTheirMeaningAndQuotesMatchThemselves)
{
    // The names come in near pairs, "50% Pad" with "500 Pad" and "a_b" with "axb", so a search
    // that took the wildcard as plain text would find one preset where two are expected. The first
    // pair differs in type, so the type list shows both hits.
    AddAll({{"50% Pad", "Mine", "Pad"}, {"500 Pad", "Mine", "Bass"}, {"a_b", "Mine", "Keys"}, {"axb", "Mine", "Keys"},
            {"Don't", "Other", "Lead"}});
    const struct
    {
        const char* search;
        Names presets;
        Names types;
    } rows[] = {
        {"50%", {"50% Pad", "500 Pad"}, {"Bass", "Pad"}},
        {"a_b", {"a_b", "axb"}, {"Keys"}},
        {"Don't", {"Don't"}, {"Lead"}},
        {"' OR 1=1 --", {}, {}},
        {"", {"50% Pad", "500 Pad", "Don't", "a_b", "axb"}, {"Bass", "Keys", "Lead", "Pad"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.search);
        // The text is set straight on the model, so nothing refreshes by itself. PresetNames runs
        // the preset query again, and the reload after it narrows the types.
        model.browsing.searchText = row.search;
        EXPECT_EQ(PresetNames(), row.presets);
        browser.UpdateSmartFilledControllers(false);
        EXPECT_EQ(browser.GetTypesController().GetItems(), row.types);
    }
}

TEST_F(FilterCategoryTest, PacksComeInTheirSqlOrderAndTheHomeListHidesALoneFactory)
{
    // P1 has the factory flag but is named "Factory" and goes last. P3 is a user pack and follows
    // the factory packs, and "bright" comes after "Ambient" because case is ignored.
    AddAll({{"P1", "Factory", "Bass", "", "Z", "", {}, true},
            {"P2", "Ambient", "Bass", "", "Z", "", {}, true},
            {"P3", "My Sounds", "Bass", "", "Z", "", {}, false},
            {"P4", "bright", "Bass", "", "Z", "", {}, true}});
    EXPECT_EQ(browser.GetBanksController().GetItems(), Names({"Ambient", "bright", "My Sounds", "Factory"}));

    // A second database is needed, since the lone pack case must not see the four packs above.
    testsupport::TempFolder other;
    PresetBrowserModel lone{other / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    PresetDataId identity;
    identity.name = "F";
    identity.bankName = "Factory";
    identity.factory = true;
    identity.type = "Bass";
    identity.soundDesigner = "Z";
    identity.instrumentId = kOwnInstrumentId;
    lone.AddOrUpdatePreset(identity, other.MakeFile("Kestrolyn One/Factory/F", "preset"), 1);
    PresetBrowserController loneBrowser{other / "db.db3", presets, {}};
    loneBrowser.SetModel(&lone);
    FilterCategoryRecordingView list("List Packs Filter");
    FilterCategoryRecordingView home("Home Banks Filter");
    loneBrowser.GetBanksController().RegisterView(&list);
    // The home list is set before the load and is filled at once, with nothing. The reload then
    // fills it again.
    loneBrowser.GetBanksController().SetMainView(&home);
    loneBrowser.UpdateSmartFilledControllers(false);
    EXPECT_EQ(list.filled, Names({"Factory"}));
    EXPECT_EQ(home.filled, Names());
    // An empty list alone would also fit a view that was never filled, so the number of fills is
    // checked too.
    EXPECT_GT(home.fills, 0);
    // The views are declared after loneBrowser and are destroyed before it, so they are detached
    // first.
    loneBrowser.GetBanksController().ClearViews();
}

TEST_F(FilterCategoryTest, DesignersNeedFifteenPresetsAndComeByCount)
{
    std::vector<FilterCategoryPreset> list;
    // 14 is one below the minimum, 15 just reaches it and 40 is well above. They are not added in
    // rank order, so the expected order has to come from the counts.
    const std::vector<std::pair<std::string, int>> counts = {{"Few", 14}, {"Many", 40}, {"Just", 15}};
    for (const auto& [designer, count] : counts)
        for (int i = 0; i < count; ++i)
            list.push_back({designer + std::to_string(i), "Mine", "Bass", "", designer});
    AddAll(list);
    auto& designers = browser.GetDesignersController();
    EXPECT_EQ(designers.GetItems(), Names({"Many", "Just"}));
    // The minimum applies when the list is sorted and not when designers are counted, so "Few"
    // still appears here with 14.
    EXPECT_EQ(designers.GetDesignerCounts(),
              (std::vector<std::pair<std::string, int32_t>>{{"Many", 40}, {"Just", 15}, {"Few", 14}}));
    // A designer the counts do not know keeps its place after the ranked ones.
    Names names = {"Unknown", "Few", "Just", "Many"};
    // "Few" goes because its count is known to be too low. "Unknown" has no count at all, which is
    // not taken as a low one.
    designers.SortItems(names);
    EXPECT_EQ(names, Names({"Many", "Just", "Unknown"}));
}

// A preset without sound designer, type or artist names none: the lists show
// no blank item for them, while the presets stay in the preset list.
TEST_F(FilterCategoryTest, PresetsWithoutDesignerOrTypeAddNoBlankItem)
{
    // Fifteen presets without a designer would reach the minimum of 15, so a blank item would show
    // if they were counted. With fewer the test would pass for the wrong reason.
    std::vector<FilterCategoryPreset> list;
    for (int i = 0; i < 15; ++i)
        list.push_back({"Bare" + std::to_string(i), "Mine", "", "", ""});
    list.push_back({"Typed", "Mine", "Bass", "", "Named"});
    AddAll(list);
    // "Named" has a single preset and stays below the minimum, so the list is empty altogether.
    EXPECT_EQ(browser.GetDesignersController().GetItems(), Names{});
    EXPECT_EQ(browser.GetDesignersController().GetDesignerCounts(),
              (std::vector<std::pair<std::string, int32_t>>{{"Named", 1}}));
    EXPECT_EQ(browser.GetTypesController().GetItems(), Names({"Bass"}));
    // Looks one level deeper than the lists: the lookup tables themselves hold no row with a blank
    // name.
    for (const char* table : {"Sound_Designers", "Types_V2", "Artists"})
        EXPECT_EQ(model.GetDatabase().ExecuteInt(std::string("SELECT COUNT(*) FROM ") + table + " WHERE name = ''"), 0)
            << table;
    // Fifteen bare presets and the typed one make 16.
    EXPECT_EQ(PresetNames().size(), 16u) << "presets without designer or type are still listed";
}

TEST_F(FilterCategoryTest, MultiAloneStandsForTheHostsTwoPartPresets)
{
    Database& database = model.GetDatabase();
    // The row is written directly so that "Multi" has a key. The mixed selection below needs that
    // key for its plain condition.
    database.Execute("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
                     "('Multi', 'Multi', 7, ?)",
                     {kOwnInstrumentId});
    const std::string multi = std::to_string(
        database.ExecuteInt("SELECT key_id FROM Variations WHERE display_name = 'Multi'"));
    const std::string own = std::to_string(database.ExecuteInt(
        "SELECT key_id FROM Variations WHERE display_name = ?", {GetInstrumentDisplayName(kOwnInstrumentId)}));
    auto& instruments = browser.GetInstrumentsController();
    // Alone, "Multi" has no key in the condition. It becomes a test on the instrument name and on
    // both key parts being different from 0.
    instruments.SetSelectedItems({"Multi"}, false);
    EXPECT_EQ(Where(instruments),
              "(v.name='Morvelt' AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)");
    // With a second name the special case no longer applies and both are matched by key. The
    // lookup may return the keys in either order, so both are accepted.
    instruments.SetSelectedItems({"Multi", GetInstrumentDisplayName(kOwnInstrumentId)}, false);
    const std::string where = Where(instruments);
    EXPECT_TRUE(where == "(instrument_variation_key_id=" + multi + " OR instrument_variation_key_id=" + own + ")" ||
                where == "(instrument_variation_key_id=" + own + " OR instrument_variation_key_id=" + multi + ")")
        << where;
    // The exclusion is appended with AND, so the where text passed in must hold a condition; (0=0)
    // is one that excludes nothing.
    const std::string query = instruments.BuildItemsQuery("", " WHERE (0=0)", "v", "", "");
    // The numbers follow the keys of SupersededInstruments in their order, so a change to that
    // table has to be repeated here.
    EXPECT_NE(query.find(" AND pi.instrument_key NOT IN ('1','3','4','6','7','8','9','16','17','18','28')"),
              std::string::npos)
        << query;
}

TEST(SmartFilledController, SortsWithoutCaseAndStepsOverUnavailableItems)
{
    // Built without an owner, so the sort and the navigation work from the controller's own items
    // and no database is involved.
    SmartFilledController controller;
    FilterCategoryDescriptor sorted;
    sorted.sorted = true;
    controller.Init(sorted, nullptr);
    // "bass" and "BASS" are equal without case and keep the order in which they came, which needs
    // a stable sort. "Bass 2" is longer and follows both.
    Names names = {"bass", "Bass 2", "ARP", "BASS"};
    controller.SortItems(names);
    EXPECT_EQ(names, Names({"ARP", "bass", "BASS", "Bass 2"})) << "equal under case folding: query order";

    for (const char* name : {"a", "b", "c", "d", "e"})
        controller.AddUserItem(name);
    // The rows below start from an empty selection, with the matching names of the row deciding
    // what is available.
    controller.ClearSelection(false);
    // The items a to e have the indices 0 to 4. From 2 with only "a" matching, a step forward
    // finds nothing and ends at 4, or reaches 0 when wrapping. From 4 a step back passes "d" and
    // stops at "c", index 2. A step of 3 moves by one in single-step mode.
    const struct
    {
        Names matching;
        int32_t from, step;
        bool wrap;
        int32_t expected;
    } rows[] = {
        {{"a"}, 2, 1, false, 4}, // the clamped end
        {{"a"}, 2, 1, true, 0},
        {{"a", "b", "c", "d", "e"}, 4, 1, false, 4}, // the focus stays on the last
        {{"a", "b", "c", "d", "e"}, 1, 3, false, 2}, // a single step
        {{"a", "b", "c", "d", "e"}, 0, 0, false, 0},
        {{"c"}, 4, -1, false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " " + std::to_string(row.step));
        // Matching names and the wrap flag stay on the controller, so both are set anew for each
        // row.
        controller.ResetMatching(row.matching);
        controller.wrapNavigation = row.wrap;
        EXPECT_EQ(controller.FindNextAvailableIndex(row.from, row.step, true), row.expected);
    }
    // Valid indices run from 0 to 4. One below and one above both give an empty string and do not
    // clamp.
    EXPECT_EQ(controller.GetItemAt(-1), "");
    EXPECT_EQ(controller.GetItemAt(5), "");
    EXPECT_EQ(controller.IndexOfItem("f"), -1);
    EXPECT_TRUE(controller.GetMatchingIndices().empty()) << "no owner";
}

TEST(SmartFilledController, CharacteristicsNavigateTheCurrentGroup)
{
    FilterCharacteristicsController styles;
    // The part after the last space is the key, so a widget's name can carry a prefix. Without a
    // space the whole name is used.
    EXPECT_EQ(FilterCharacteristicsController::GroupLookupKey("Grid Genres"), "Genres");
    EXPECT_EQ(FilterCharacteristicsController::GroupLookupKey("Styles"), "Styles");
    // The plain controller answers -1 for an unknown name, this one 0, so a caller cannot tell a
    // missing item from the first one.
    EXPECT_EQ(styles.IndexOfItem("Nowhere"), 0);
}

TEST_F(FilterCategoryTest, GenresAreAllReachableWhileOnlyTheMatchingOnesAreAvailable)
{
    // The names are given unsorted. The group lists them as Folk, Jazz, Pop, Rock, which is why
    // item 0 is "Folk" further down.
    AddAll({{"P1", "Mine", "Bass", "", "Z", "", {{"Genres", {"Rock", "Jazz", "Pop", "Folk"}}}}});
    auto& styles = browser.GetStylesController();
    styles.SetCurrentGroup("Genres");
    // Sets the matching names by hand, so no filter in another category is needed to make "Folk"
    // and "Pop" unavailable.
    styles.SetMatchingNames({"Jazz", "Rock"});
    EXPECT_EQ(styles.GetAvailableIndices(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(styles.GetAvailableItems(), Names({"Jazz", "Rock"}));
    EXPECT_EQ(styles.GetItemAt(0), "Folk");
    // The position is counted among the available names Jazz and Rock, so it is 1, although "Rock"
    // has index 3 in the group.
    EXPECT_EQ(styles.IndexOfItem("Rock"), 1);
    EXPECT_EQ(styles.IndexOfItem("Pop"), 0) << "not available: 0";
}

TEST_F(FilterCategoryTest, SubtypesNavigateTheChosenTypesGroup)
{
    AddAll({{"P1", "Mine", "Bass", "Acid"}, {"P2", "Mine", "Bass", "Sub"}, {"P3", "Mine", "Bass", "Reese"},
            {"P4", "Mine", "Pad", ""}});
    auto& subtypes = browser.GetSubtypesController();
    browser.GetTypesController().SetSelectedItems({"Bass"}, false);
    // The group of "Bass" is Acid, Reese, Sub, so index 10 is cut to 2. The plain controller
    // returns an empty string for an index past its end.
    EXPECT_EQ(subtypes.GetItemAt(10), "Sub") << "clamped to the third";
    EXPECT_EQ(subtypes.GetAvailableItems(), Names({"Acid", "Reese", "Sub"}));
    // The one preset of type "Pad" has no subtype, so there is no name to clamp to.
    browser.GetTypesController().SetSelectedItems({"Pad"}, false);
    EXPECT_EQ(subtypes.GetItemAt(10), "");
}

// The combined subtypes list shows the chosen types' subtypes whether the
// browser binds it before or after the catalogue is read.
TEST_F(FilterCategoryTest, TheCombinedSubtypesListIsTheSameWhicheverComesFirstTheLoadOrTheView)
{
    for (const bool viewFirst : {true, false}) {
        SCOPED_TRACE(viewFirst ? "view registered before the load" : "view registered after the load");
        auto& subtypes = browser.GetSubtypesController();
        auto& types = browser.GetTypesController();
        // The fixture is shared by both passes, and the first one leaves "Bass" selected. Without
        // the reset the second pass would not start from an empty list.
        types.SetSelectedItems({}, false);
        FilterCategoryRecordingView view("List Subtypes Filter");
        if (viewFirst)
            subtypes.RegisterView(&view);
        // The second pass adds the presets again under new file names. The subtype names stay the
        // same, so both passes expect the same list.
        AddAll({{"P1", "Mine", "Bass", "Acid"}, {"P2", "Mine", "Bass", "Sub"}, {"P3", "Mine", "Pad", "Warm"}});
        if (!viewFirst)
            subtypes.RegisterView(&view);
        EXPECT_EQ(view.filled, Names()) << "no type is chosen";
        types.SetSelectedItems({"Bass"}, false);
        // The selection was made without refreshing the views. Updating the types also reaches the
        // subtypes, whose list depends on the chosen type.
        types.UpdateViews();
        EXPECT_EQ(view.filled, Names({"Acid", "Sub"}));
        // The view ends with this pass of the loop while the controller lives on, so it is
        // detached here.
        subtypes.ClearViews();
    }
}

TEST_F(FilterCategoryTest, TheBrowserViewsFilterWidgetsAreFoundByName)
{
    SmartComponent root("Browser");
    // The root owns the view; the raw pointer is good for as long as the root lives.
    auto add = [&root](const std::string& name) {
        auto view = std::make_unique<FilterCategoryRecordingView>(name);
        auto* raw = view.get();
        root.AddSmartChild(std::move(view));
        return raw;
    };
    // There is a types list but no packs list, and the binding must fail for want of the latter.
    add("Grid Types Filter");
    try {
        browser.setBrowserComponent(&root);
        FAIL() << "no banks widget";
    } catch (const CException& error) {
        // The message has to name both accepted widgets, which is why the exception is caught and
        // read.
        EXPECT_NE(std::string(error.what()).find("List Packs Filter and Grid Packs Filter"), std::string::npos)
            << error.what();
    }
    // Drops whatever the failed call had already bound, so the second call starts without views
    // and the sizes of 1 below hold.
    for (SmartFilledController* controller : browser.GetFilterControllers())
        controller->ClearViews();
    // One of the two packs widgets is enough for the binding to succeed.
    add("List Packs Filter");
    FilterCategoryRecordingView* genres = add("Grid Characteristics Genres Filter");
    FilterCategoryRecordingView* home = add("Home Banks Filter");
    AddAll({{"P1", "Mine", "Bass", "", "Z", "", {{"Genres", {"Rock"}}}}});
    browser.setBrowserComponent(&root);
    EXPECT_EQ(browser.GetBanksController().GetViews().size(), 1u);
    EXPECT_EQ(browser.GetTypesController().GetViews().size(), 1u);
    // The home list is kept as the main view and is not counted among the views, so the banks have
    // one view although two of their widgets exist.
    EXPECT_EQ(browser.GetBanksController().GetMainView(), home);
    EXPECT_EQ(home->filled, Names({"Mine"}));
    // The group is taken from the widget's name, so this list receives the names of type "Genres".
    EXPECT_EQ(genres->filled, Names({"Rock"}));
    for (SmartFilledController* controller : browser.GetFilterControllers())
        controller->ClearViews();
}

// However a list became a view (registered, bound, the home page's list), its
// controller forgets it once it goes, and keeps listing without it.
TEST_F(FilterCategoryTest, ViewsThatGoAreForgottenByTheirControllers)
{
    AddAll({{"P1", "Mine", "Bass"}});
    auto& banks = browser.GetBanksController();
    auto& types = browser.GetTypesController();
    // Held by unique_ptr so that each view can be destroyed in the middle of the test while its
    // controller lives on. The four views reach their controllers by four different calls.
    auto registered = std::make_unique<FilterCategoryRecordingView>("List Packs Filter");
    auto bound = std::make_unique<FilterCategoryRecordingView>("Grid Packs Filter");
    auto home = std::make_unique<FilterCategoryRecordingView>("Home Banks Filter");
    auto typesHome = std::make_unique<FilterCategoryRecordingView>("Home Types Filter");
    banks.RegisterView(registered.get());
    bound->SetFilterController(&banks);
    banks.SetMainView(home.get());
    types.SetMainViewPointer(typesHome.get());
    ASSERT_EQ(banks.GetViews().size(), 2u);
    ASSERT_EQ(home->filled, Names({"Mine"}));

    // From here on a pointer left in a controller would dangle. The load and the refresh below
    // would fill a destroyed view through it.
    registered.reset();
    bound.reset();
    home.reset();
    typesHome.reset();
    EXPECT_TRUE(banks.GetViews().empty());
    EXPECT_EQ(banks.GetMainView(), nullptr);
    EXPECT_EQ(types.GetMainView(), nullptr);
    AddAll({{"P2", "Other", "Pad"}});
    browser.RefreshFilterViews();
    // The new preset shows up, so the controllers still load their items with no view left.
    EXPECT_EQ(banks.GetItems(), Names({"Mine", "Other"}));
    EXPECT_EQ(types.GetItems(), Names({"Bass", "Pad"}));
}

// The browser page torn down (its controllers' views cleared) and built again
// over the same lists: the lists are views again and follow the new items.
TEST_F(FilterCategoryTest, ListsBoundAgainAfterTheirViewsWereClearedFollowTheItems)
{
    SmartComponent root("Browser");
    auto add = [&root](const std::string& name) {
        auto view = std::make_unique<FilterCategoryRecordingView>(name);
        auto* raw = view.get();
        root.AddSmartChild(std::move(view));
        return raw;
    };
    FilterCategoryRecordingView* banks = add("List Packs Filter");
    FilterCategoryRecordingView* types = add("List Types Filter");
    FilterCategoryRecordingView* home = add("Home Banks Filter");
    browser.setBrowserComponent(&root);
    // Stands for the page being torn down: the lists themselves survive under the root and are
    // bound a second time.
    for (SmartFilledController* controller : browser.GetFilterControllers())
        controller->ClearViews();
    // The link runs both ways, so clearing the views must also make the list forget its
    // controller.
    EXPECT_EQ(banks->GetFilterController(), nullptr) << "a cleared list still names its controller";
    browser.setBrowserComponent(&root);

    AddAll({{"P1", "Mine", "Bass"}});
    EXPECT_EQ(banks->filled, Names({"Mine"}));
    EXPECT_EQ(types->filled, Names({"Bass"}));
    EXPECT_EQ(home->filled, Names({"Mine"}));
    // Exactly one entry: binding again replaces the earlier registration and does not add to it.
    EXPECT_EQ(browser.GetBanksController().GetViews(), std::vector<SimpleFilledComponent*>{banks});
    // The root goes at the end of the test, before the fixture's browser, so the browser lets go
    // of it here.
    browser.setBrowserComponent(nullptr);
}

TEST_F(FilterCategoryTest, ListAllOffShowsAViewOnlyWithASelection)
{
    auto& artists = browser.GetArtistsController();
    FilterCategoryRecordingView offScreen("List Artists Filter");
    FilterCategoryRecordingView reacting("Grid Artists Filter");
    // The two views differ in this flag alone, and it decides which of them the controller hides.
    reacting.reactToMouseWhenDisabled = true;
    artists.RegisterView(&offScreen);
    artists.RegisterView(&reacting);
    offScreen.setVisible(true);
    reacting.setVisible(true);
    // With no artist selected there is nothing to show once the full list is off, so the reacting
    // view is hidden.
    artists.SetListAll(false);
    EXPECT_FALSE(reacting.isVisible()) << "nothing selected";
    EXPECT_TRUE(offScreen.isVisible()) << "a view not on screen is left alone";
    // No presets were added, so "Bo" is known through the selection alone.
    artists.SetSelected("Bo", true);
    // Called again so that the visibility is worked out for the new selection.
    artists.SetListAll(false);
    EXPECT_TRUE(reacting.isVisible());
    EXPECT_FALSE(artists.IsAvailable("al", false)) << "only the selection counts";
    EXPECT_TRUE(artists.IsAvailable("Bo", false));
    artists.ClearViews();
}

// A browser view that records the popup operations it is asked for.
class FilterCategoryBrowserView : public SmartComponent, public IPresetBrowserFilterView
{
public:
    FilterCategoryBrowserView() : SmartComponent("Browser")
    {
        // Binding fails without a packs list, so the view brings one along with the types list.
        for (const char* name : {"List Packs Filter", "List Types Filter"})
            AddSmartChild(std::make_unique<FilterCategoryRecordingView>(name));
    }
    // All three operations write to the same list, so a test can check their order across
    // different calls.
    void EmitFilterPopupMode(bool stayOpen) override { calls.push_back(stayOpen ? "stay" : "leave"); }
    void CloseFilterPopup() override { calls.emplace_back("close"); }
    void ShowItemInfo(SmartFilledController&, int centreX, int centreY, const std::string& name,
                      const std::string& label, const std::string& description, const std::string&, float value,
                      bool, bool) override
    {
        // std::to_string prints six decimals, so a value of 0.5 is recorded as 0.500000.
        calls.push_back(std::to_string(centreX) + "," + std::to_string(centreY) + " " + name + "/" + label + ": " +
                        description + " " + std::to_string(value));
    }
    std::vector<std::string> calls;
};

TEST_F(FilterCategoryTest, ChoicesKeepOrCloseTheFilterPopupAndItemsShowTheirDescription)
{
    // The same item name is described in two categories. The types must take "Low" and leave the
    // text that belongs to the styles.
    model.GetDatabase().Execute(
        "INSERT INTO Descriptions (table_display_name, name, description) VALUES ('Types', 'Bass', 'Low'), "
        "('Styles', 'Bass', 'Other category')");
    browser.SetModel(&model); // the categories take the descriptions again
    FilterCategoryBrowserView view;
    browser.setBrowserComponent(&view);
    // Styles allow several choices and answer "stay" even when asked to close. For types, false
    // gives "leave" alone, and true gives "close" followed by "leave".
    browser.GetStylesController().OnItemChosen(true);
    browser.GetTypesController().OnItemChosen(false);
    browser.GetTypesController().OnItemChosen(true);
    EXPECT_EQ(view.calls, Names({"stay", "leave", "close", "leave"})) << "multi-select keeps the popup open";
    EXPECT_EQ(browser.GetTypesController().GetDescriptions(), (std::map<std::string, std::string>{{"Bass", "Low"}}));

    view.calls.clear();
    SmartComponent item("Item");
    item.SetText("Bass");
    // Odd sizes make the rounding visible: half of 31 is 15 and half of 11 is 5 in whole numbers,
    // which are the offsets expected below.
    item.setBounds(10, 20, 31, 11);
    browser.GetTypesController().ShowItemInfo(&item, 0.5f, false, false);
    // Without an item there is no position or text to show, so this call must leave no entry and
    // the count stays at 1.
    browser.GetTypesController().ShowItemInfo(nullptr, 0.5f, false, false);
    ASSERT_EQ(view.calls.size(), 1u);
    // The centre is expected in screen coordinates, so the item is asked for its screen position
    // and the 10 and 20 from above are not used directly.
    const juce::Rectangle<int> screen = item.getScreenBounds();
    EXPECT_EQ(view.calls[0], std::to_string(screen.getX() + 15) + "," + std::to_string(screen.getY() + 5) +
                                 " Bass/Bass: Low 0.500000");
    // The view and its lists are local to the test, so the controllers and then the browser give
    // them up before they are destroyed.
    for (SmartFilledController* controller : browser.GetFilterControllers())
        controller->ClearViews();
    browser.setBrowserComponent(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
