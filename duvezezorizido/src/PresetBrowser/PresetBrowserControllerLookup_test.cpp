/*
 * Checks the browser controller's preset lookups against a real database file and real preset
 * files in a temporary folder. The fixture writes each preset to disk and enters it through the
 * controller, so queries, keys and paths are compared with rows made the same way. The tests fall
 * into two groups: filter queries that return identities, optionally with their files, and lookups
 * by name that return paths or names. The first group leaves hidden presets out, while the Find
 * lookups include them but search just the instruments registered with the model. Expected lists
 * are compared as vectors, so the order of the results counts as well.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;

// A database of this product's presets and two of the multi-part host, with
// this product's instrument the only one registered:
//   Bass   91 Mine    user    Bass/Sub   single  Dark, Warm
//   Keys   91 Mine    user    Keys/Piano multi   Warm
//   Lead   91 Factory factory Lead/Mono  single  Dark
//   Hidden 91 Factory factory Lead/Mono  single  hidden in the browser
//   Bass   60 Mine    user    Bass/Sub   multi
//   Pad    60 Factory factory Pad/Warm   single
struct PresetLookup : testing::Test
{
    // The members are already built when this body runs. A failed ASSERT inside Add returns from
    // Add alone, but gtest then skips the test body, because a fatal failure was recorded during
    // construction.
    PresetLookup()
    {
        // The first call creates JUCE's message manager and makes the calling thread its message
        // thread.
        juce::MessageManager::getInstance();
        // The browser gets a plain pointer and the fixture keeps the model, so the model has to
        // outlive the browser.
        browser.SetModel(&model);
        Add("Bass", kOwnInstrumentId, "Mine", false, "Bass", "Sub", 0, {"Dark", "Warm"});
        Add("Keys", kOwnInstrumentId, "Mine", false, "Keys", "Piano", 1, {"Warm"});
        Add("Lead", kOwnInstrumentId, "Factory", true, "Lead", "Mono", 0, {"Dark"});
        // Shares its instrument, bank, type and mode with Lead, so a filter that finds Lead and
        // not this one can have told them apart by the hidden flag.
        Add("Hidden", kOwnInstrumentId, "Factory", true, "Lead", "Mono", 0, {}, true);
        // Repeats the name, bank, type and subtype of the first preset under another instrument,
        // so a lookup that ignored the instrument would return the wrong Bass or both.
        Add("Bass", kMultiHostInstrumentId, "Mine", false, "Bass", "Sub", 1, {});
        Add("Pad", kMultiHostInstrumentId, "Factory", true, "Pad", "Warm", 0, {});
    }

    // Writes the preset file at folder/instrument/bank/name and then enters the same identity in
    // the database. PathOf rebuilds that path from the same three values, so the two must change
    // together.
    void Add(const std::string& name, uint32_t instrument, const std::string& bank, bool factory,
             const std::string& type, const std::string& subtype, int32_t mode, const Names& characteristics,
             bool hidden = false)
    {
        PresetDataId identity;
        identity.name = name;
        identity.instrumentId = instrument;
        identity.bankName = bank;
        identity.factory = factory;
        identity.type = type;
        identity.subtype = subtype;
        identity.mode = mode;
        identity.hideInBrowser = hidden;
        // The characteristics go under one category, "Character", while the queries below name
        // just the values.
        for (const std::string& characteristic : characteristics)
            identity.characteristics["Character"].push_back(characteristic);
        const std::string path = folder / (std::to_string(instrument) + "/" + bank + "/" + name);
        ASSERT_TRUE(PresetData::WritePresetFile(path, PresetData(identity)));
        // A result of 0 counts as a failed insert.
        ASSERT_NE(browser.AddPresetToDatabase(identity, path, 1, true), 0);
        // The column is set directly, so the row is hidden whatever the insert stored for
        // hideInBrowser. The path identifies the row because instrument, bank and name together
        // are unique in this fixture.
        if (hidden)
            model.GetDatabase().Execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE file_path = ?", {path});
    }
    // "name bank instrument" of each identity, in the order given.
    static Names Described(const std::vector<PresetDataId>& identities)
    {
        // Keeps the input order and the instrument number, so a failed comparison shows both a
        // wrong order and a preset taken from the wrong instrument, such as "Bass Mine 60" for
        // "Bass Mine 91".
        Names described;
        for (const PresetDataId& identity : identities)
            described.push_back(identity.name + " " + identity.bankName + " " + std::to_string(identity.instrumentId));
        return described;
    }
    std::string PathOf(const std::string& name, uint32_t instrument, const std::string& bank) const
    {
        return folder / (std::to_string(instrument) + "/" + bank + "/" + name);
    }

    // Declared first, so it is destroyed last: the database and the preset files stay in place
    // until the browser and the model are gone.
    testsupport::TempFolder folder;
    // The list holds this product's instrument alone. The host's presets are in the database
    // without their instrument being registered, which is what the Find lookups are tested on.
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    // Opens the same database path as the model and takes the preset manager declared above it, so
    // it must come after both and is destroyed before them.
    PresetBrowserController browser{folder / "db.db3", presets, {}};
};

// kAnyMode, kAny and kBoth switch their filters off, as do an empty string and an empty
// characteristics list; the "everything" row below uses them together.
constexpr int32_t kAnyMode = PresetBrowserController::kAnyMode;
constexpr uint32_t kAny = PresetBrowserController::kAnyInstrument;
constexpr int32_t kFactory = PresetBrowserController::kFactoryBanks;
constexpr int32_t kUser = PresetBrowserController::kUserBanks;
constexpr int32_t kBoth = PresetBrowserController::kAllBanks;

// Most rows turn on a single filter, so a wrong list points at the filter that broke, and the last
// row combines them. Hidden appears in no expected list, although it would match several rows by
// its other values.
TEST_F(PresetLookup, PresetsMatchEveryFilterGivenAndNeverAHiddenOne)
{
    const struct
    {
        const char* label;
        // 0 asks for single presets and 1 for multi presets: mode 1 leaves Keys of 91 and the Bass
        // of 60.
        int32_t mode;
        // The bank is compared as plain text. The name with quotes in it matches no bank, where
        // splicing it into the statement would have made the condition true for every row.
        std::string bank;
        int32_t factory;
        std::string type;
        uint32_t instrument;
        // Works without a type: "Piano" alone finds Keys.
        std::string subtype;
        // A preset must carry each characteristic listed, in whatever order: Warm alone finds Bass
        // and Keys, while Warm with Dark leaves Bass, since Keys has no Dark.
        Names characteristics;
        // With instrument 1 the flag widens the match to the presets of 60; without it, instrument
        // 1 matches just itself and finds nothing here. With instrument 91 it changes nothing.
        bool morvelt;
        Names expected;
    } rows[] = {
        {"everything", kAnyMode, "", kBoth, "", kAny, "", {}, false,
         {"Bass Mine 91", "Bass Mine 60", "Keys Mine 91", "Lead Factory 91", "Pad Factory 60"}},
        {"this instrument", kAnyMode, "", kBoth, "", kOwnInstrumentId, "", {}, false,
         {"Bass Mine 91", "Keys Mine 91", "Lead Factory 91"}},
        {"single mode", 0, "", kBoth, "", kAny, "", {}, false, {"Bass Mine 91", "Lead Factory 91", "Pad Factory 60"}},
        {"multi mode", 1, "", kBoth, "", kAny, "", {}, false, {"Bass Mine 60", "Keys Mine 91"}},
        {"bank", kAnyMode, "Mine", kBoth, "", kAny, "", {}, false, {"Bass Mine 91", "Bass Mine 60", "Keys Mine 91"}},
        {"factory only", kAnyMode, "", kFactory, "", kAny, "", {}, false, {"Lead Factory 91", "Pad Factory 60"}},
        {"user only", kAnyMode, "", kUser, "", kAny, "", {}, false,
         {"Bass Mine 91", "Bass Mine 60", "Keys Mine 91"}},
        {"type", kAnyMode, "", kBoth, "Bass", kAny, "", {}, false, {"Bass Mine 91", "Bass Mine 60"}},
        {"subtype", kAnyMode, "", kBoth, "", kAny, "Piano", {}, false, {"Keys Mine 91"}},
        {"one characteristic", kAnyMode, "", kBoth, "", kAny, "", {"Warm"}, false, {"Bass Mine 91", "Keys Mine 91"}},
        {"all characteristics", kAnyMode, "", kBoth, "", kAny, "", {"Warm", "Dark"}, false, {"Bass Mine 91"}},
        {"unknown characteristic", kAnyMode, "", kBoth, "", kAny, "", {"Bright"}, false, {}},
        {"the host family", kAnyMode, "", kBoth, "", 1, "", {}, true, {"Bass Mine 60", "Pad Factory 60"}},
        {"a family member alone", kAnyMode, "", kBoth, "", 1, "", {}, false, {}},
        {"the flag on this instrument", kAnyMode, "", kBoth, "", kOwnInstrumentId, "", {}, true,
         {"Bass Mine 91", "Keys Mine 91", "Lead Factory 91"}},
        {"a hostile bank name", kAnyMode, "Mine' OR '1'='1", kBoth, "", kAny, "", {}, false, {}},
        {"everything at once", 0, "Mine", kUser, "Bass", kOwnInstrumentId, "Sub", {"Dark"}, false, {"Bass Mine 91"}},
    };
    for (const auto& row : rows) {
        // Adds the row's label to a failure message; the EXPECT lets the remaining rows run after
        // a failure.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Described(browser.GetPresetsMatching(row.mode, row.bank, row.factory, row.type, row.instrument,
                                                       row.subtype, row.characteristics, row.morvelt)),
                  row.expected);
    }
}

// The variation is chosen in the browser's filter and not passed to the query, which has to pick
// it up by itself when no selection is given.
TEST_F(PresetLookup, TheBrowsersVariationSelectionAppliesToEveryMatch)
{
    std::string variation;
    // The name is read from the database and not written out here, so the test holds whatever the
    // host's first variation is called.
    model.GetDatabase().Execute("SELECT display_name FROM Variations WHERE instrument_id = ? ORDER BY key_id LIMIT 1",
                                {kMultiHostInstrumentId}, SingleTextCallback, &variation);
    // With no name there would be nothing to select, and the checks below would say nothing about
    // the filter.
    ASSERT_FALSE(variation.empty());
    browser.GetInstrumentsController().SetSelected(variation, true);
    EXPECT_EQ(Described(browser.GetPresetsMatching(kAnyMode, "", kBoth, "", kAny, "", {}, false)),
              Names({"Bass Mine 60", "Pad Factory 60"}));
    // The variation is added to the other filters and does not replace them: no preset belongs
    // both to instrument 91 and to a variation of 60, so the list is empty.
    EXPECT_EQ(Described(browser.GetPresetsMatching(kAnyMode, "", kBoth, "", kOwnInstrumentId, "", {}, false)),
              Names());
}

// A selection taken earlier is the one a query given it applies, whatever
// the browser's filter holds since.
TEST_F(PresetLookup, AQueryWithATakenVariationSelectionIgnoresTheBrowsersFilter)
{
    std::string variation;
    model.GetDatabase().Execute("SELECT display_name FROM Variations WHERE instrument_id = ? ORDER BY key_id LIMIT 1",
                                {kMultiHostInstrumentId}, SingleTextCallback, &variation);
    ASSERT_FALSE(variation.empty());
    FilterVariationsController& filter = browser.GetInstrumentsController();
    // Taken while nothing is selected, so its condition is empty. Passing it still counts as
    // giving a selection, one that restricts nothing.
    const PresetBrowserController::VariationSelection none = browser.GetVariationSelection();
    EXPECT_TRUE(none.condition.empty());
    filter.SetSelected(variation, true);
    // A copy taken while the host's variation is on; it has to keep its condition after the filter
    // is cleared below.
    const PresetBrowserController::VariationSelection host = browser.GetVariationSelection();
    EXPECT_FALSE(host.condition.empty());

    const Names everything = {"Bass Mine 91", "Bass Mine 60", "Keys Mine 91", "Lead Factory 91", "Pad Factory 60"};
    const Names hostOnly = {"Bass Mine 60", "Pad Factory 60"};
    // The filter still has the host's variation selected here, so finding all five presets shows
    // that the given selection was used in its place.
    EXPECT_EQ(Described(browser.GetPresetsMatching(kAnyMode, "", kBoth, "", kAny, "", {}, false, none)), everything);
    // The reverse case: the filter is now empty, yet the selection taken earlier must still narrow
    // the result to the two presets of 60.
    filter.SetSelected(variation, false);
    EXPECT_EQ(Described(browser.GetPresetsMatching(kAnyMode, "", kBoth, "", kAny, "", {}, false, host)), hostOnly);
    // Without a selection argument the query reads the filter as it is now, which is empty again.
    EXPECT_EQ(Described(browser.GetPresetsMatching(kAnyMode, "", kBoth, "", kAny, "", {}, false)), everything);
}

TEST_F(PresetLookup, AMatchCarriesItsRowsKeyAndItsFileIsFoundByItsNames)
{
    const std::vector<PresetDataId> found =
        browser.GetPresetsMatching(kAnyMode, "Mine", kBoth, "Bass", kMultiHostInstrumentId, "", {}, false);
    // Stops here unless there is exactly one match, because found[0] is read next.
    ASSERT_EQ(found.size(), 1u);
    // The model returns the key as text, so the number is turned into text for the comparison.
    EXPECT_EQ(std::to_string(found[0].databaseKey),
              model.GetPresetKeyFromPath(PathOf("Bass", kMultiHostInstrumentId, "Mine")));
    EXPECT_EQ(browser.GetPresetFilePath(found[0]), PathOf("Bass", kMultiHostInstrumentId, "Mine"));
    // The names win over the key they came with.
    PresetDataId renamed = found[0];
    // The copy keeps the database key of the Bass row of 60, but its name, instrument and the
    // unchanged bank "Mine" now describe the Keys preset of 91, and that file is the one expected.
    renamed.name = "Keys";
    renamed.instrumentId = kOwnInstrumentId;
    EXPECT_EQ(browser.GetPresetFilePath(renamed), PathOf("Keys", kOwnInstrumentId, "Mine"));
}

// The files come with their identities from the one query, in their order;
// what the vector held before is gone.
TEST_F(PresetLookup, TheQueryGivesEachMatchsFileInItsOrder)
{
    // Starts with an entry that belongs to no preset, so a query that appended its paths would
    // fail the size check below.
    std::vector<std::string> paths = {"left over"};
    // The path vector comes after the selection in the argument list, so the browser's current
    // selection, empty here, is passed explicitly.
    const std::vector<PresetDataId> found = browser.GetPresetsMatching(
        kAnyMode, "", kBoth, "", kAny, "", {}, false, browser.GetVariationSelection(), &paths);
    // An empty result would let the loop pass without comparing anything.
    ASSERT_FALSE(found.empty());
    ASSERT_EQ(paths.size(), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].name + " " + found[i].bankName);
        EXPECT_EQ(paths[i], PathOf(found[i].name, found[i].instrumentId, found[i].bankName));
    }
}

// The names decide and the key is ignored: a wrong or unknown key does no harm, and a right key
// without a name finds nothing. Hidden presets and a playlist's preset give no path either.
TEST_F(PresetLookup, AFilePathIsFoundByNameWithTheFactoryFlagWhenAskedWhateverTheKey)
{
    const auto identity = [](const std::string& name, uint32_t instrument, const std::string& bank, bool factory,
                             int64_t key) {
        PresetDataId id;
        id.name = name;
        id.instrumentId = instrument;
        id.bankName = bank;
        id.factory = factory;
        id.databaseKey = key;
        return id;
    };
    const auto playlistPreset = [](PresetDataId id) {
        id.playlistPreset = 1;
        return id;
    };
    // std::stoll throws when the text holds no number, so a missing row ends the test here and not
    // in a misleading comparison.
    const int64_t lead = std::stoll(model.GetPresetKeyFromPath(PathOf("Lead", kOwnInstrumentId, "Factory")));
    const int64_t hidden = std::stoll(model.GetPresetKeyFromPath(PathOf("Hidden", kOwnInstrumentId, "Factory")));
    const std::string leadPath = PathOf("Lead", kOwnInstrumentId, "Factory");
    const struct
    {
        const char* label;
        PresetDataId identity;
        // When true, the identity's factory flag must agree with the row: Lead marked as a user
        // preset gives "" with the check and its path without it.
        bool matchFactory;
        std::string expected;
    } rows[] = {
        {"by name", identity("Lead", kOwnInstrumentId, "Factory", true, 0), false, leadPath},
        {"by name, factory flag kept", identity("Lead", kOwnInstrumentId, "Factory", true, 0), true, leadPath},
        {"by name, factory flag differs", identity("Lead", kOwnInstrumentId, "Factory", false, 0), true, ""},
        {"by name, flag ignored", identity("Lead", kOwnInstrumentId, "Factory", false, 0), false, leadPath},
        {"by name, other instrument", identity("Lead", kMultiHostInstrumentId, "Factory", true, 0), false, ""},
        {"a key without a name", identity("", 0, "", true, lead), false, ""},
        {"a key without a name, factory flag kept", identity("", 0, "", true, lead), true, ""},
        {"the key of another row", identity("Lead", kOwnInstrumentId, "Factory", true, hidden), false, leadPath},
        {"hidden, by its own key", identity("Hidden", kOwnInstrumentId, "Factory", true, hidden), false, ""},
        {"by name, hidden", identity("Hidden", kOwnInstrumentId, "Factory", true, 0), false, ""},
        {"by an unknown key", identity("Lead", kOwnInstrumentId, "Factory", true, 9999), false, leadPath},
        {"by name, a playlist's preset", playlistPreset(identity("Lead", kOwnInstrumentId, "Factory", true, 0)),
         false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(browser.GetPresetFilePath(row.identity, row.matchFactory), row.expected);
        // Both methods must give the same answer for the same identity and flag.
        EXPECT_EQ(browser.GetPresetPath(row.identity, row.matchFactory), row.expected);
    }
}

// Only the registered instrument is looked up by name; any other key finds nothing.
TEST_F(PresetLookup, AnInstrumentOutsideTheBrowsersListFindsNothing)
{
    // Joins each match into "path instrument", so that one comparison covers both fields and the
    // number of matches.
    const auto paths = [this](const std::string& name, const std::string& bank, uint32_t instrument) {
        Names found;
        for (const PresetBrowserController::PresetFileMatch& match : browser.FindPresetFiles(name, bank, instrument))
            found.push_back(match.path + " " + std::to_string(match.instrument));
        return found;
    };
    const std::string own = PathOf("Bass", kOwnInstrumentId, "Mine") + " 91";
    // Instrument 0 with an empty bank sets no restriction, yet just the file of 91 is found,
    // although 60 has a Bass in a bank of the same name.
    EXPECT_EQ(paths("Bass", "", 0), Names({own}));
    EXPECT_EQ(paths("Bass", "Mine", kOwnInstrumentId), Names({own}));
    EXPECT_EQ(paths("Bass", "", kMultiHostInstrumentId), Names());
    EXPECT_EQ(paths("Pad", "", kMultiHostInstrumentId), Names());
    // Pad exists under 60 alone, so even an unrestricted search returns nothing.
    EXPECT_EQ(paths("Pad", "", 0), Names());

    // An empty prefix matches each name of the instrument, and the names come back sorted.
    EXPECT_EQ(browser.FindPresetNamesLike("", "", kOwnInstrumentId), Names({"Bass", "Hidden", "Keys", "Lead"}));
    EXPECT_EQ(browser.FindPresetNamesLike("", "", kMultiHostInstrumentId), Names());
    EXPECT_EQ(browser.FindBankNamesLike("", "Bass", kMultiHostInstrumentId), Names());
    EXPECT_EQ(browser.FindBankNamesLike("M", "Bass", kOwnInstrumentId), Names({"Mine"}));
}

// The name lookups take presets hidden in the browser as well.
TEST_F(PresetLookup, NameLookupsFindAPresetHiddenInTheBrowser)
{
    const std::string hidden = PathOf("Hidden", kOwnInstrumentId, "Factory");
    // Checked first, since at(0) below needs a match to be there.
    ASSERT_EQ(browser.FindPresetFiles("Hidden", "", 0).size(), 1u);
    EXPECT_EQ(browser.FindPresetFiles("Hidden", "Factory", kOwnInstrumentId).at(0).path, hidden);
    EXPECT_TRUE(browser.PresetNameExists("Hidden"));
    EXPECT_FALSE(browser.PresetNameExists("Nowhere"));
    const struct
    {
        const char* lookup;
        // Filled while the table is built, so the three lookups have already run when the loop
        // compares them.
        Names found;
        Names expected;
    } rows[] = {
        {"preset names", browser.FindPresetNamesLike("Hi", "Factory", kOwnInstrumentId), {"Hidden"}},
        {"bank names", browser.FindBankNamesLike("", "Hidden", kOwnInstrumentId), {"Factory"}},
        {"instrument names", browser.FindInstrumentNamesLike("", "Hidden", "Factory"),
         {GetInstrumentName(kOwnInstrumentId, true)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lookup);
        EXPECT_EQ(row.found, row.expected);
    }
}

// Instrument names come ordered by name, whatever their keys' order.
TEST(PresetLookupInstruments, InstrumentNamesAreOrderedByName)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    const std::string own = GetInstrumentName(kOwnInstrumentId, true);
    const std::string host = GetInstrumentName(kMultiHostInstrumentId, true);
    // The lower key must carry the later name for the order to tell.
    ASSERT_LT(kMultiHostInstrumentId, kOwnInstrumentId);
    // Key order would put the host first (60 before 91), name order puts this product first. If
    // the names did not sort this way, both orders would agree and the test would prove nothing.
    ASSERT_LT(juce::String(own).compareIgnoreCase(juce::String(host)), 0);
    // Both instruments are registered here, unlike in the fixture, because a lookup by name skips
    // an unregistered one.
    PresetBrowserModel model{folder / "db.db3", {own, host}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    browser.SetModel(&model);
    // The host's preset is added first, so the order of insertion differs from the expected order
    // too.
    for (const uint32_t instrument : {kMultiHostInstrumentId, kOwnInstrumentId}) {
        PresetDataId identity;
        identity.name = "Bass";
        identity.bankName = "Mine";
        identity.instrumentId = instrument;
        const std::string path = folder / (std::to_string(instrument) + "/Mine/Bass");
        ASSERT_TRUE(PresetData::WritePresetFile(path, PresetData(identity)));
        ASSERT_NE(browser.AddPresetToDatabase(identity, path, 1, true), 0);
    }
    EXPECT_EQ(browser.FindInstrumentNamesLike("", "Bass", "Mine"), Names({own, host}));
    EXPECT_EQ(browser.FindInstrumentNamesLike("", "Bass", ""), Names({own, host}));
}

// The prefix's own wildcards match only themselves.
TEST_F(PresetLookup, ALikePrefixMatchesItsWildcardsLiterally)
{
    // In SQL LIKE, % stands for any run of characters and _ for any single one. Taken as
    // wildcards, "50%" would also find "50 Lead" and "B_" would also find "Bass".
    Add("50% Lead", kOwnInstrumentId, "Mine", false, "Lead", "Mono", 0, {});
    Add("50 Lead", kOwnInstrumentId, "Mine", false, "Lead", "Mono", 0, {});
    Add("B_ss", kOwnInstrumentId, "Mine", false, "Bass", "Sub", 0, {});
    const struct
    {
        const char* prefix;
        // Names are in sorted order: a space (32) comes before % (37), and _ (95) before a (97).
        // The "b" row shows that the prefix ignores case.
        Names expected;
    } rows[] = {
        {"50%", {"50% Lead"}},
        {"50", {"50 Lead", "50% Lead"}},
        {"B_", {"B_ss"}},
        {"b", {"B_ss", "Bass"}},
        {"%", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prefix);
        EXPECT_EQ(browser.FindPresetNamesLike(row.prefix, "", 0), row.expected);
    }
}

} // namespace
