/*
 * Runs PresetInfoRecord and PresetInfoLookup against a real database file in a temporary folder.
 * The fixture fills it with four presets and their characteristics, and the tests then load,
 * search and save through the same controller. What a save did is checked by reading the links
 * back with a separate lookup, so the expected sets come from the database and not from the object
 * under test. The last test covers the controller's name search on the same data.
 */
#include "duvezezorizido/src/PresetBrowser/PresetInfoLookup.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;
using Characteristics = PresetInfoLookup::Characteristics;

// Fixture presets in a temporary preset root: two pads and a bass in user
// banks, one lead in a factory bank.
struct PresetInfoLookupFixture : testing::Test
{
    // The presets are chosen for the merge rules: the pads share bank, type and subtype but not
    // name or comment, the bass brings quotes in its name and bank, and the lead is the one
    // factory preset.
    PresetInfoLookupFixture()
    {
        // Creates JUCE's message manager, which makes the test's thread the message thread.
        juce::MessageManager::getInstance();
        // Until this call the controller has no model, and the lookup finds no database.
        browser.SetModel(&model);
        padA = Add("Pad A", "Mine", false, "Pad", "Warm", "", "Ann");
        padB = Add("Pad B", "Mine", false, "Pad", "Warm", "a comment", "Ann");
        bass = Add("O'Brien Bass", "Bob's", false, "Bass", "Sub", "x", "Bob");
        lead = Add("Lead", "Factory", true, "Lead", "Mono", "y", "Cy");
        // The names have to exist before Link reads the table of characteristics and uses it to
        // link them.
        model.AddCharacteristics({{"Styles", {"Airy", "Dark", "Bright"}}, {"Genres", {"Ambient", "Techno"}}});
        Link(padA, {{"Styles", {"Airy", "Dark"}}});
        Link(padB, {{"Styles", {"Bright"}}, {"Genres", {"Ambient"}}});
        Link(bass, {{"Genres", {"Techno"}}});
    }

    int32_t Add(const std::string& name, const std::string& bank, bool factory, const std::string& type,
                const std::string& subtype, const std::string& comment, const std::string& designer)
    {
        PresetDataId identity;
        identity.name = name;
        identity.bankName = bank;
        identity.factory = factory;
        identity.instrumentId = kOwnInstrumentId;
        identity.type = type;
        identity.subtype = subtype;
        identity.comment = comment;
        identity.soundDesigner = designer;
        // A real file, so that the preset has a path of its own for the search by path.
        const std::string path = folder.MakeFile("Kestrolyn One/" + bank + "/" + name + ".preset", "preset");
        return static_cast<int32_t>(model.AddOrUpdatePreset(identity, path, 1));
    }

    void Link(int32_t key, const Characteristics& characteristics)
    {
        auto cache = model.LoadCharacteristicCache();
        model.LinkPresetToCharacteristics(std::to_string(key), characteristics, cache);
    }

    // Uses its own lookup, so that the keys a test has put into lookup.info stay as they are.
    // EXPECT is used because the ASSERT macros need a function that returns void.
    Characteristics Read(int32_t key)
    {
        PresetInfoLookup reader(browser);
        reader.info.keys = {std::to_string(key)};
        Characteristics result;
        EXPECT_TRUE(reader.LoadCharacteristics(result, -1));
        return result;
    }

    // The order of the members matters: the database path needs the folder, the controller takes
    // presets, and lookup refers to the controller. They are destroyed in reverse, the folder
    // last.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    PresetInfoLookup lookup{browser};
    int32_t padA = 0, padB = 0, bass = 0, lead = 0;
};

TEST_F(PresetInfoLookupFixture, TwoPresetsOfOneBankAndTypeShareThoseAndMixTheirNames)
{
    PresetInfoRecord record;
    ASSERT_TRUE(record.Load({padA, padB}, browser));
    EXPECT_EQ(record.name, "");
    // Without the bit, an empty name would look the same as two presets that both have none. "Pad
    // B" met "Pad A", so the text was emptied and the bit set.
    EXPECT_TRUE(record.mixed.test(PresetInfoRecord::kName));
    EXPECT_EQ(record.packName, "Mine");
    EXPECT_EQ(record.typeName, "Pad");
    EXPECT_EQ(record.subtypeName, "Warm");
    EXPECT_FALSE(record.mixed.test(PresetInfoRecord::kPackName));
    EXPECT_EQ(record.keys, Names({std::to_string(padA), std::to_string(padB)}));
    // The first row had no comment: the second's is taken, unmarked.
    EXPECT_EQ(record.comment, "a comment");
    EXPECT_FALSE(record.mixed.test(PresetInfoRecord::kComment));
    EXPECT_FALSE(record.factory);
}

TEST_F(PresetInfoLookupFixture, OneFactoryPresetMakesTheRecordFactory)
{
    PresetInfoRecord record;
    // The bass lies in a user bank and the lead in a factory bank, so the flag has to survive a
    // row that is not factory.
    ASSERT_TRUE(record.Load({bass, lead}, browser));
    EXPECT_TRUE(record.factory);
    EXPECT_TRUE(record.mixed.test(PresetInfoRecord::kPackName));
    EXPECT_EQ(PresetInfoRecord(lead, browser).packName, "Factory");
}

TEST_F(PresetInfoLookupFixture, SetFieldMergesAndIgnoresUnknownIndexes)
{
    PresetInfoRecord record;
    record.SetField(PresetInfoRecord::kArtist, "A");
    record.SetField(PresetInfoRecord::kArtist, "A");
    EXPECT_EQ(record.artist, "A");
    record.SetField(PresetInfoRecord::kArtist, "B");
    EXPECT_EQ(record.artist, "");
    // Once mixed, a further value no longer fills the text, even though it is empty.
    record.SetField(PresetInfoRecord::kArtist, "C");
    EXPECT_EQ(record.artist, "");
    EXPECT_TRUE(record.mixed.test(PresetInfoRecord::kArtist));
    // 13 is kFieldCount, the first index past the attributes. Neither call may set a bit or throw,
    // so the count stays at 1 for the artist.
    record.SetField(13, "x");
    record.SetField(-1, "x");
    EXPECT_EQ(record.mixed.count(), 1u);
    record.Clear();
    EXPECT_TRUE(record.mixed.none());
}

TEST_F(PresetInfoLookupFixture, FindByPathIgnoresPackInstrumentFactoryAndVisibility)
{
    PresetInfoRecord description(bass, browser);
    // The loaded record already carries the bass's key. Without clearing it, the check below would
    // hold even if nothing were found.
    description.keys.clear();
    description.packName = "Elsewhere";
    description.instrumentKey = "7";
    description.factory = true;
    description.hidden = true;
    ASSERT_TRUE(lookup.FindPresetKey(description));
    EXPECT_EQ(lookup.info.keys, Names({std::to_string(bass)}));
}

TEST_F(PresetInfoLookupFixture, FindWithoutPathMatchesQuotedNamesAndBanks)
{
    // With no file path the search goes by pack, instrument and name. The flags for factory and
    // hidden keep their default of false, which fits the bass. The quotes would end the SQL text
    // early if the values were not bound.
    PresetInfoRecord description;
    description.name = "O'Brien Bass";
    description.packName = "Bob's";
    description.instrumentKey = std::to_string(kOwnInstrumentId);
    ASSERT_TRUE(lookup.FindPresetKey(description));
    EXPECT_EQ(lookup.info.keys, Names({std::to_string(bass)}));
}

// The search succeeds whether or not a preset matched; only the keys tell.
TEST_F(PresetInfoLookupFixture, FindWithNoMatchSucceedsAndKeepsTheDescribedKeys)
{
    PresetInfoRecord description;
    description.name = "Lead";
    description.packName = "Factory";
    description.instrumentKey = std::to_string(kOwnInstrumentId);
    // All else fits the lead, so this flag alone prevents the match.
    description.factory = false; // the lead lies in a factory bank
    EXPECT_TRUE(lookup.FindPresetKey(description));
    EXPECT_TRUE(lookup.info.keys.empty());

    // A key already in the description remains when nothing is found, which is why the result
    // alone does not show a match.
    description.keys = {std::to_string(padA)};
    EXPECT_TRUE(lookup.FindPresetKey(description));
    EXPECT_EQ(lookup.info.keys, Names({std::to_string(padA)}));
}

TEST_F(PresetInfoLookupFixture, CharacteristicsOfOneKeyByIndexOrOfAll)
{
    // Index 1 is padA here, by position in keys and not by key value.
    lookup.info.keys = {std::to_string(bass), std::to_string(padA), std::to_string(padB)};
    Characteristics second;
    ASSERT_TRUE(lookup.LoadCharacteristics(second, 1));
    EXPECT_EQ(second, (Characteristics{{"Styles", {"Airy", "Dark"}}}));
    Characteristics all;
    ASSERT_TRUE(lookup.LoadCharacteristics(all, -1));
    // The names of three presets in one list per type: Bright comes from padB but stands between
    // padA's Airy and Dark, because the sorting covers all presets together.
    EXPECT_EQ(all, (Characteristics{{"Genres", {"Ambient", "Techno"}}, {"Styles", {"Airy", "Bright", "Dark"}}}));
}

TEST_F(PresetInfoLookupFixture, SavingOneKeyReplacesItsCharacteristics)
{
    lookup.info.keys = {std::to_string(padA)};
    // Moods with Calm is not in the fixture, so the save has to create the type and the name
    // before linking. Airy and Dark are gone afterwards, as the choice replaces the old set.
    ASSERT_TRUE(lookup.SaveCharacteristics({{"Styles", {"Bright"}}, {"Moods", {"Calm"}}}, {}));
    EXPECT_EQ(Read(padA), (Characteristics{{"Moods", {"Calm"}}, {"Styles", {"Bright"}}}));
}

TEST_F(PresetInfoLookupFixture, SavingSeveralChangesOnlyTheTouchedCharacteristics)
{
    lookup.info.keys = {std::to_string(padA), std::to_string(padB)};
    // padA holds Airy and Dark: it loses Airy, gains Bright and keeps Dark, which is not listed.
    // padB already has Bright, which is not doubled, and keeps its Genres, a type the panel did
    // not list.
    const PresetInfoLookup::EditedCharacteristics edited = {{"Styles", {{"Bright", true}, {"Airy", false}}}};
    ASSERT_TRUE(lookup.SaveCharacteristics({{"Styles", {"Bright"}}}, edited));
    EXPECT_EQ(Read(padA), (Characteristics{{"Styles", {"Bright", "Dark"}}}));
    EXPECT_EQ(Read(padB), (Characteristics{{"Genres", {"Ambient"}}, {"Styles", {"Bright"}}}));
}

TEST_F(PresetInfoLookupFixture, SavingWhilePopulatingOpensNoTransaction)
{
    browser.SetPopulating(true);
    // Stands for the transaction that is open while the database is populated. The save has to
    // work inside it and leave it open, so that the commit below still succeeds.
    ScopedTransaction outer(model.GetDatabase());
    lookup.info.keys = {std::to_string(padA)};
    EXPECT_TRUE(lookup.SaveCharacteristics({{"Styles", {"Bright"}}}, {}));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(Read(padA), (Characteristics{{"Styles", {"Bright"}}}));
}

// The search of the filter names: a LIKE pattern ("%" and "_" keep their
// meaning, a quote is text), at most the limit.
TEST_F(PresetInfoLookupFixture, SearchNamesKeepWildcardsAndTreatQuotesAsText)
{
    Add("Odd", "50%_off", false, "Pad", "Warm", "", "Ann");
    Add("Odd2", "50x1off", false, "Pad", "Warm", "", "Ann");
    // In "0%_o" the underscore takes the % of "50%_off" or another single character such as the 1
    // of "50x1off"; as plain text it would match the first bank only. "b's" and "ark" show that a
    // match may start inside a name, "MI" and "PA" that case is ignored. The last row names the
    // table Preset_Id and gets nothing, although preset names such as "Pad A" contain the letter.
    const struct
    {
        const char* table;
        const char* column;
        const char* text;
        int32_t limit;
        Names expected;
    } rows[] = {
        {"Packs", "pack", "0%_o", 2, {"50%_off", "50x1off"}},
        {"Packs", "pack", "b's", 2, {"Bob's"}},
        {"Packs", "pack", "MI", 2, {"Mine"}},
        {"Types_V2", "type_v2", "PA", 1, {"Pad"}},
        {"Characteristics", "characteristic_key", "ark", 3, {"Dark"}},
        {"Packs", "pack", "zz", 2, {}},
        {"Preset_Id", "pack", "a", 2, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(browser.SearchNames(row.table, row.column, row.text, row.limit), row.expected);
    }
}

} // namespace
