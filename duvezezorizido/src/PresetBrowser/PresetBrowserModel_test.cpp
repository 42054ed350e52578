/*
 * Runs the preset browser model against a real SQLite file and checks both what its calls return
 * and which rows they leave in the tables. Each test gets its own folder and database path from
 * the fixture, opens a model on it, drives it through its public methods and then reads the tables
 * back with plain SQL. Tests about reopening close the first model before they open the next,
 * since the schema version and the backups are handled when a model is opened. Names with an
 * apostrophe, such as "It's bank" or "Tom's", run through the tests because they would break any
 * SQL text built without quoting.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Serves both as the name a model is opened with and as the folder name that holds the featured
// list. Its instrument has key 91, which the SQL texts below write out as a literal.
const std::string kOwnName = GetInstrumentName(kOwnInstrumentId, true);

// Builds an identity whose descriptive fields are all filled, so a test only changes what it is
// about. Passing 0 as instrument gives a preset that belongs to no instrument.
PresetDataId MakeIdentity(const std::string& name, const std::string& bank, uint32_t instrument = kOwnInstrumentId)
{
    PresetDataId identity;
    identity.name = name;
    identity.bankName = bank;
    identity.instrumentId = instrument;
    identity.soundDesigner = "Designer";
    identity.type = "Bass";
    identity.subtype = "Acid";
    identity.artist = "Artist";
    return identity;
}

// Collects one text value per result row through the callback, which receives the vector as an
// untyped pointer. Rows come in the order SQLite yields them, so a query that can return several
// rows needs an ORDER BY for a stable comparison.
std::vector<std::string> Column(Database& database, const std::string& sql)
{
    std::vector<std::string> values;
    database.Execute(sql, NameListCallback, &values);
    return values;
}

// The table name is pasted into the statement because SQL cannot bind a table name as a parameter;
// callers pass only fixed names.
int Count(Database& database, const std::string& table)
{
    return database.ExecuteInt("SELECT COUNT(*) FROM " + table);
}

class PresetBrowserModelTest : public ::testing::Test
{
protected:
    // Opens a model on the fixture's path, so a second call after the first model is gone meets
    // the same file again. Without an argument only the own instrument is registered.
    std::unique_ptr<PresetBrowserModel> Open(std::vector<std::string> names = {kOwnName})
    {
        return std::make_unique<PresetBrowserModel>(path, names);
    }
    // A preset file that exists, so that its path has a canonical form.
    std::string PresetFile(const std::string& relative) { return folder.MakeFile(relative, "preset"); }

    // Must stay declared before the path: members are initialised in declaration order and the
    // path is built from this folder.
    testsupport::TempFolder folder;
    std::string path = folder / "db.db3";
};

// Opens a path where no file exists yet and checks the schema that results: version, number of
// tables, named indexes, seeded rows and column defaults.
TEST_F(PresetBrowserModelTest, ANewFileGetsTheWholeSchemaAtVersion50)
{
    auto model = Open();
    Database& database = model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("PRAGMA user_version"), 50);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 28);
    // SQLite names the indexes it makes for UNIQUE and PRIMARY KEY constraints with the prefix
    // "sqlite_". The filter drops those and leaves the six that the schema names itself.
    EXPECT_EQ(Column(database, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY name"),
              (std::vector<std::string>{"charac_name", "charac_type_name", "pack_name", "pid_instkey", "pid_instkey1",
                                        "pid_instkey2"}));
    EXPECT_EQ(Column(database, "SELECT value FROM Booleans ORDER BY value"), (std::vector<std::string>{"0", "1"}));
    // The folder comes back in canonical form, so the expected side is made canonical too; a
    // temporary folder reached through a symbolic link would otherwise differ in text.
    EXPECT_EQ(model->GetDatabaseFolder(), std::filesystem::canonical(folder.path));

    // A row with only its required columns takes the defaults.
    database.Execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save) "
                     "VALUES ('n', 91, 1, 1, '/p', '0')");
    std::vector<std::string> row;
    int32_t columns = -1;
    // The callback fills the first member with the values of the row and reaches the column count
    // through the pointer in the second.
    RowValues values{{}, &columns};
    database.Execute("SELECT instrument_variation_key_id, instrument_variation_part1_key_id, "
                     "instrument_variation_part2_key_id, featured_idx, rating, comment || '|' || instrument_version || "
                     "'|' || instrument_version_part1 || '|' || instrument_version_part2 FROM Preset_Id",
                     RowValuesCallback, &values);
    // In SQL, joining text with NULL gives NULL, so "|||" proves that the comment and the three
    // version columns default to empty text and not to NULL. The "0.0" shows that the rating is
    // stored as a floating point number.
    EXPECT_EQ(values.first, (std::vector<std::string>{"1", "1", "1", "10000", "0.0", "|||"}));
}

TEST_F(PresetBrowserModelTest, AnOlderVersionIsBackedUpThenRebuilt)
{
    {
        // The block ends the first model's life, so the file is closed before the second model
        // opens it.
        auto model = Open();
        model->AddTag("Mine", "Mine", 7, true, "123456");
        // Marks the current file as one version behind. The tag added before it is what tells the
        // backup from the rebuilt file afterwards.
        model->GetDatabase().Execute("PRAGMA user_version = 49");
    }
    auto model = Open();
    Database& database = model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("PRAGMA user_version"), 50);
    EXPECT_EQ(Count(database, "Tags_V2"), 0) << "rebuilt empty";
    // The backup stands beside the database and carries the old version in its name: version 49
    // gives "db.db3.v49.bak". The assertion stops the test here because the next step opens that
    // path.
    ASSERT_EQ(model->GetBackupPath(), path + ".v49.bak");
    Database backup(model->GetBackupPath());
    EXPECT_EQ(Column(backup, "SELECT name FROM Tags_V2"), (std::vector<std::string>{"Mine"}));
}

// The backup is tried; a failed one still leaves the file rebuilt.
TEST_F(PresetBrowserModelTest, AnOlderVersionWhoseBackupFailsIsStillRebuilt)
{
    {
        auto model = Open();
        model->AddTag("Mine", "Mine", 7, true, "123456");
        model->GetDatabase().Execute("PRAGMA user_version = 49");
    }
    // The backup's name leads into a folder that does not exist.
    std::filesystem::create_symlink(std::filesystem::path(folder.path) / "missing" / "backup", path + ".v49.bak");
    // The capture has to exist before the model is opened, because the warning is logged while the
    // constructor runs.
    testsupport::LogCapture log("database warning\n");
    auto model = Open();
    Database& database = model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("PRAGMA user_version"), 50);
    EXPECT_EQ(Count(database, "Tags_V2"), 0) << "rebuilt empty";
    // An empty backup path is how the model tells that no backup was made, here because it failed
    // and elsewhere because none was needed.
    EXPECT_TRUE(model->GetBackupPath().empty());
    EXPECT_EQ(log.Matching(4, "could not be backed up").size(), 1u);
}

// A version above 50 is neither rebuilt nor backed up, so a file stamped 51 keeps its version and
// its rows through two further openings.
TEST_F(PresetBrowserModelTest, ANewerVersionIsUsedAsItStands)
{
    {
        auto model = Open();
        model->AddTag("Mine", "Mine", 7, true, "123456");
        model->GetDatabase().Execute("PRAGMA user_version = 51");
    }
    {
        auto model = Open();
        EXPECT_EQ(model->GetDatabase().ExecuteInt("PRAGMA user_version"), 51);
        EXPECT_EQ(Count(model->GetDatabase(), "Tags_V2"), 1);
        EXPECT_TRUE(model->GetBackupPath().empty());
        // Takes away a column that version 50 has, so that the next opening meets a file whose
        // shape does not fit the schema.
        model->GetDatabase().Execute("ALTER TABLE Preset_Id DROP COLUMN sample_duration");
    }
    // Even without a column of this version: no check of its shape.
    auto model = Open();
    EXPECT_EQ(model->GetDatabase().ExecuteInt("PRAGMA user_version"), 51);
    EXPECT_EQ(Count(model->GetDatabase(), "Tags_V2"), 1);
    EXPECT_TRUE(model->GetBackupPath().empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".v51.bak"));
}

// The version number alone does not decide whether the schema is created. This file claims version
// 50 but has no tables, and opening it must still end with all 28.
TEST_F(PresetBrowserModelTest, AFileWhoseTablesWereDroppedGetsTheSchemaAgain)
{
    {
        auto model = Open();
        model->GetDatabase().EmptyDatabase();
        // Set after the emptying, so that the version reads as current whatever emptying the
        // database did to it.
        model->GetDatabase().Execute("PRAGMA user_version = 50");
    }
    auto model = Open();
    EXPECT_EQ(model->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 28);
}

TEST_F(PresetBrowserModelTest, ADamagedFileIsKeptAsideAndANewOneMade)
{
    // Text of this kind lacks the header that every non-empty SQLite file starts with, so SQLite
    // refuses it as not being a database.
    const std::string garbage(8192, 'x');
    // Uses the same name as the fixture's path, so the model finds this file where it expects its
    // database.
    folder.MakeFile("db.db3", garbage);
    testsupport::LogCapture log("database warning\n");
    auto model = Open();
    ASSERT_FALSE(model->GetBackupPath().empty());
    // The bytes are compared as a whole: the damaged file must be kept exactly as it was, not as
    // an export of what could still be read.
    EXPECT_EQ(testsupport::ReadFile(model->GetBackupPath()), garbage) << "nothing lost";
    EXPECT_EQ(log.Matching(4, "Database file is damaged").size(), 1u);
    EXPECT_EQ(model->GetDatabase().ExecuteInt("PRAGMA user_version"), 50);
}

// A path below a regular file can never be created, so no new database can help here. The
// constructor then throws and leaves no half-built model behind.
TEST_F(PresetBrowserModelTest, AnUnopenableLocationIsReported)
{
    const std::string notAFolder = folder.MakeFile("file");
    EXPECT_THROW(PresetBrowserModel(notAFolder + "/db.db3", {kOwnName}), DatabaseError);
}

// The empty name and the unknown one are skipped, and only the unknown one is logged. The keys
// come back as text in the order the names were given: 91 before 5.
TEST_F(PresetBrowserModelTest, InstrumentsAreRegisteredByNameOrKey)
{
    const std::string other = GetInstrumentName(5, true);
    testsupport::LogCapture log("database debug\n");
    auto model = Open({kOwnName, "", other, "Nothing Like This"});
    EXPECT_EQ(model->GetRegisteredInstrumentKeys(), (std::vector<std::string>{"91", "5"}));
    EXPECT_EQ(log.Matching(2, "No valid instrument id found for instrument: Nothing Like This").size(), 1u);
    Database& database = model->GetDatabase();
    EXPECT_EQ(Column(database, "SELECT name || '|' || display_name || '|' || version || '|' || category_id FROM "
                               "Instruments WHERE key_id = 91"),
              (std::vector<std::string>{kOwnName + "|" + GetInstrumentDisplayName(91) + "|1|" +
                                        std::to_string(GetInstrumentKind(91))}));
    // Closes the file first. A plain assignment would run Open before the old model is destroyed,
    // and two models would then hold the same file.
    model.reset();
    model = Open({kOwnName, "", other, "Nothing Like This"});
    EXPECT_EQ(Count(model->GetDatabase(), "Instruments"), 2) << "a second start changes nothing";
}

TEST_F(PresetBrowserModelTest, OnlyTheBuiltInTagsSurviveWithTheirLinks)
{
    auto model = Open();
    // A new database has no tags, so the built-in ones are added here from their table before any
    // of them can be linked.
    for (const JsonData::Tag& tag : BuiltInTags())
        model->AddTag(tag.name, tag.display_name, tag.idx, tag.show_in_menu, tag.color);
    // Differs from the built-in "Red" only in case and is hidden from the menu. It shows that tag
    // names are compared with case, and that being shown plays no part in whether a tag survives.
    model->AddTag("red", "red tag", 8, false, "FF0000");
    model->AddTag("It's", "It's mine", 9, true, "00FF00");
    const std::string preset = PresetFile("Kestrolyn One/User/Bank/A");
    const std::string key = std::to_string(model->AddOrUpdatePreset(MakeIdentity("A", "Bank"), preset, 1));
    model->TagPreset(key, model->GetTagKey("red"));
    model->TagPreset(key, model->GetTagKey("Red"));
    model->TagPreset(key, model->GetTagKey("It's"));
    EXPECT_EQ(model->GetTagNameFromDisplayName("It's mine"), "It's");
    // With true only the tags shown in the menu are returned: seven built-in ones and "It's" make
    // 8. With false the hidden "red" is counted as well, which makes 9.
    EXPECT_EQ(model->GetTags(true).size(), 8u) << "the seven built-in tags and the shown extra";
    EXPECT_EQ(model->GetTags(false).size(), 9u);
    EXPECT_EQ(model->GetTags(false).front().colour, "E41D1D");
    EXPECT_EQ(model->GetTagsOfPresets({preset}), (std::set<std::string>{"It's", "Red", "red"}));

    model->DeleteNonBuiltInTags();
    EXPECT_EQ(model->GetTags(false).size(), 7u);
    // Three links remain but two of them now point to deleted tags. Reading the tags of a preset
    // gives only those whose tag row still exists, so a dangling link stays invisible.
    EXPECT_EQ(model->GetTagsOfPreset(preset), (std::vector<std::string>{"Red"}));
    EXPECT_EQ(Count(model->GetDatabase(), "Preset_Tags_V2"), 3) << "the links are not touched";
}

// Follows one preset through adding, updating, marking, renaming and deleting, and checks at each
// step which rows change and which must stay.
TEST_F(PresetBrowserModelTest, APresetLivesAndGoesWithItsOwnLinks)
{
    auto model = Open();
    Database& database = model->GetDatabase();
    const std::string file = PresetFile("Kestrolyn One/User/It's bank/Lead 1");
    PresetDataId identity = MakeIdentity("Lead 1", "It's bank");
    identity.comment = "Don't";
    identity.metadata = {{"Key", "Value's"}};
    identity.characteristics = {{"Styles", {"Dark", "Warm"}}, {"Genres", {"Ambient"}}};
    const int64_t key = model->AddOrUpdatePreset(identity, file, 100);
    ASSERT_NE(key, 0);
    const std::string keyText = std::to_string(key);
    auto characteristics = model->LoadCharacteristicCache();
    // Links are written by this separate call, which looks keys up in the cache loaded just
    // before. Two styles and one genre give three rows.
    model->LinkPresetToCharacteristics(keyText, identity.characteristics, characteristics);
    EXPECT_EQ(Count(database, "Preset_Characteristics"), 3);

    // The same file under another spelling of its path: one row, one key.
    const std::string spelled = folder.path + "/Kestrolyn One/./User/../User/It's bank/Lead 1";
    // Changed before the update to show that the update leaves the flag stored in hide_in_browser
    // alone; it is still 0 afterwards.
    identity.playlistPreset = 3;
    // An update replaces the metadata as a whole, so an empty map removes the stored rows. The
    // characteristics behave differently: their links survive the same update.
    identity.metadata = {};
    // The path is what identifies a preset. The "." and ".." parts resolve to the file stored
    // above, so the existing row is updated and its key returned.
    EXPECT_EQ(model->AddOrUpdatePreset(identity, spelled, 200), key);
    EXPECT_EQ(Count(database, "Preset_Id"), 1);
    EXPECT_EQ(Count(database, "Preset_Metadata"), 0);
    EXPECT_EQ(Count(database, "Preset_Characteristics"), 3) << "links kept by the update";
    EXPECT_EQ(database.ExecuteInt("SELECT hide_in_browser FROM Preset_Id"), 0) << "stored flag kept";
    EXPECT_EQ(Column(database, "SELECT comment FROM Preset_Id"), (std::vector<std::string>{"Don't"}));
    // Presets are stored under their normalised path, so a caller has to normalise a path before
    // it looks one up by it.
    EXPECT_EQ(model->GetPresetKeyFromPath(NormalizePath(file, true)), keyText);

    model->SetFavorite(keyText, true);
    EXPECT_EQ(database.ExecuteInt("SELECT favorite FROM Preset_Id"), 1);
    // The batch also names a key with no preset behind it, which must not keep the existing one
    // from being changed.
    model->SetFavorites({keyText, "7"}, false);
    EXPECT_EQ(database.ExecuteInt("SELECT favorite FROM Preset_Id"), 0);
    EXPECT_EQ(model->CountPresetsNamed(identity, true), 1u);
    EXPECT_EQ(model->GetPresetPathByName(MakeIdentity("Lead 1", "It's bank"), false), NormalizePath(file, true));

    // Tagged, featured and put in a playlist.
    model->AddTag("Red", "Red", 0, true, "E41D1D");
    model->TagPreset(keyText, model->GetTagKey("Red"));
    // Written by hand because this test has no featured file to load.
    database.Execute("INSERT INTO Featured (instrument_key, preset_key, featured_idx) VALUES (91, ?, 1)", {key});
    model->AddPlaylist("Live", "91", 0);
    // The order matters: the song needs the playlist's key, and the playlist entry needs the keys
    // of both.
    const std::string playlist = model->GetPlaylistKey("Live", "91");
    model->AddSong(playlist, "Song 1", 0);
    model->AddPlaylistPreset(keyText, playlist, model->GetSongKey(playlist, "Song 1"), 0, "uuid");

    // The target file is made first so that its path can be normalised to the same form the lookup
    // uses afterwards.
    const std::string moved = PresetFile("Kestrolyn One/User/It's bank/Lead 2");
    // The row is changed in place, so the preset keeps its key, and everything that refers to it
    // by that key stays valid.
    model->RenamePreset(NormalizePath(file, true), "Lead 2", NormalizePath(moved, true));
    EXPECT_EQ(model->GetPresetKeyFromPath(NormalizePath(moved, true)), keyText);
    model->RenamePack("It's bank", "Other bank");
    // Presets refer to their pack by key. The renamed pack keeps that key, so the preset's own row
    // needs no change to follow the new name.
    EXPECT_EQ(model->GetPackKey("Other bank", false), std::to_string(database.ExecuteInt("SELECT pack FROM Preset_Id")));

    // Deleting clears the preset's own row, characteristics, metadata and tag links, but leaves
    // what refers to it from the featured list and from playlists.
    model->DeletePreset(keyText, true);
    for (const char* table : {"Preset_Id", "Preset_Characteristics", "Preset_Metadata", "Preset_Tags_V2"})
        EXPECT_EQ(Count(database, table), 0) << table;
    // The featured file and the playlist files own these rows.
    EXPECT_EQ(Count(database, "Featured"), 1);
    EXPECT_EQ(Count(database, "Playlist_Presets"), 1);
    EXPECT_EQ(Count(database, "Playlists_V2"), 1);
    EXPECT_EQ(Count(database, "Playlist_Songs"), 1);
}

// Linking stops at the first characteristic it cannot find. Links made before that point stay, and
// types that sort after it get none, even where their names are known.
TEST_F(PresetBrowserModelTest, AnUncataloguedCharacteristicStopsTheLinkingAtItsType)
{
    auto model = Open();
    Database& database = model->GetDatabase();
    PresetDataId identity = MakeIdentity("Pad", "Bank");
    identity.characteristics = {{"Genres", {"Ambient"}}, {"Styles", {"Dark"}}};
    const std::string key = std::to_string(model->AddOrUpdatePreset(identity, PresetFile("x/Pad"), 1));
    auto cache = model->LoadCharacteristicCache();

    testsupport::LogCapture log("database 4\n");
    // Types are walked in name order: "Genres" links, "Mood" stops, "Styles" never comes.
    const std::map<std::string, std::vector<std::string>> links = {
        {"Genres", {"Ambient"}}, {"Mood", {"Unknown"}}, {"Styles", {"Dark"}}};
    model->LinkPresetToCharacteristics(key, links, cache);
    EXPECT_EQ(Column(database, "SELECT c.name FROM Preset_Characteristics pc INNER JOIN Characteristics c ON "
                               "c.key_id = pc.characteristic_key"),
              (std::vector<std::string>{"Ambient"}));
    // The cache is passed by reference and grows during linking. Its keys are pairs with the name
    // first and the type second, the reverse of the nesting in the map of links.
    EXPECT_EQ(cache.count({"Unknown", "Mood"}), 1u) << "the missing pair is remembered with key 0";
    // The message is only checked where this log level is active; the checks on links and cache
    // above hold either way.
    if (testsupport::LogCapture::Active("database", 4)) {
        const auto failures = log.Matching(4, "Condition failed  => characteristicKey != 0");
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("Some characteristics are missing in the database"), std::string::npos);
    }
}

// The declared foreign keys are not enforced: rows that name nothing are
// stored, and an empty pack, designer, artist or type name is key 0 with no
// row of its own.
TEST_F(PresetBrowserModelTest, EmptyNamesAreKeyZeroAndReferencesAreNotEnforced)
{
    auto model = Open();
    Database& database = model->GetDatabase();
    // Enforcement is a setting of each SQLite connection. With it off, deleting a row neither
    // fails nor cascades, so the model's own methods have to clear dependent rows.
    EXPECT_EQ(database.ExecuteInt("PRAGMA foreign_keys"), 0);
    // Neither preset 5 nor tag 6 exists, yet the insert returns 0, the SQLite code for success.
    EXPECT_EQ(database.Execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (5, 6, '0')"), 0);
    EXPECT_NE(model->AddOrUpdatePreset(MakeIdentity("Orphan", "Bank", 0), PresetFile("x/Orphan"), 1), 0)
        << "a preset without instrument is stored with key 0";

    // Only the subtype still has a name here. Its key is 0 nevertheless, because a subtype is
    // looked up within its type and this type is empty.
    PresetDataId bare = MakeIdentity("Bare", "");
    bare.soundDesigner.clear();
    bare.artist.clear();
    bare.type.clear();
    const int64_t key = model->AddOrUpdatePreset(bare, PresetFile("x/Bare"), 1);
    ASSERT_NE(key, 0);
    EXPECT_EQ(Column(database, "SELECT pack || ',' || sound_designer || ',' || artist || ',' || type_v2 || ',' || "
                               "subtype_v2 FROM Preset_Id WHERE key_id = " + std::to_string(key)),
              (std::vector<std::string>{"0,0,0,0,0"}));
    // Key 0 stands for "no name" without a row behind it, so an inner join on one of these tables
    // drops such a preset.
    for (const char* table : {"Packs", "Sound_Designers", "Artists", "Types_V2", "Subtypes_V2"})
        EXPECT_EQ(database.ExecuteInt(std::string("SELECT COUNT(*) FROM ") + table + " WHERE name = ''"), 0)
            << table;
}

// Covers the calls that turn names into keys, one by one and in batches, and the removal of rows
// that no preset refers to.
TEST_F(PresetBrowserModelTest, LookupsFindOrCreateAndBatchesSkipUnknownTypes)
{
    auto model = Open();
    EXPECT_EQ(model->GetOrAddPackKey("", false), 0);
    const int32_t pack = model->GetOrAddPackKey("Tom's", false);
    EXPECT_NE(pack, 0);
    EXPECT_EQ(model->GetOrAddPackKey("Tom's", false), pack);
    // The flag is part of what identifies a pack: the same name with true is a second row with its
    // own key.
    EXPECT_NE(model->GetOrAddPackKey("Tom's", true), pack);
    EXPECT_EQ(model->GetOrAddSubtypeKey("Acid", "NoType"), 0);

    // The type has to be stored before its subtypes. "Lost" names a type that does not exist and
    // is skipped without stopping the batch, so "Sub" after it is still added.
    model->AddTypes({"Bass"});
    model->AddSubtypes({{"Acid", "Bass"}, {"Lost", "NoType"}, {"Sub", "Bass"}});
    EXPECT_EQ(Column(model->GetDatabase(), "SELECT name FROM Subtypes_V2 ORDER BY name"),
              (std::vector<std::string>{"Acid", "Sub"}));
    EXPECT_FALSE(model->GetSubtypeKey("Sub", "Bass").empty());

    std::set<std::string> artists = {"", "A"};
    model->AddArtists(artists);
    EXPECT_EQ(Count(model->GetDatabase(), "Artists"), 1);

    model->AddInstrumentsAndVariations({kOwnInstrumentId});
    EXPECT_GE(Count(model->GetDatabase(), "Variations"), 1);
    EXPECT_EQ(model->GetVariationKey(0, kOwnInstrumentId, false),
              model->GetDatabase().ExecuteInt("SELECT key_id FROM Variations WHERE instrument_id = 91"));

    model->GetDatabase().Execute("INSERT INTO Packs (name, factory) VALUES ('Unused', 0), ('Factory', 1)");
    // No preset exists in this test, so all four packs are orphans. The condition limits the
    // removal to rows whose factory value is 0: "Unused" and the first "Tom's" go, while "Factory"
    // and the "Tom's" added with true stay.
    model->DeleteOrphans("Packs", "pack", "Preset_Id", "factory", SqlValue(int64_t(0)));
    EXPECT_EQ(Column(model->GetDatabase(), "SELECT name FROM Packs ORDER BY name"),
              (std::vector<std::string>{"Factory", "Tom's"}));
    model->DeleteOrphans("Packs; DROP TABLE Packs", "pack", "Preset_Id");
    EXPECT_EQ(Count(model->GetDatabase(), "Packs"), 2) << "only the schema's names are used";
}

TEST_F(PresetBrowserModelTest, SubtypesOfATypeMergeBuiltInOnesSortedWithoutCase)
{
    auto model = Open();
    const auto& table = GetSubtypeTable(kOwnInstrumentId);
    // The next line reads the first entry, which an empty table would not have.
    ASSERT_FALSE(table.empty());
    const std::string type = table.begin()->first;
    PresetDataId identity = MakeIdentity("P", "B");
    identity.type = type;
    // In plain byte order lower case letters sort after upper case ones. Finding this name at the
    // front therefore shows that case is ignored, and the size that it is added to the built-in
    // subtypes.
    identity.subtype = "aaa lower";
    model->AddOrUpdatePreset(identity, PresetFile("P"), 1);
    const auto names = model->GetSubtypesOfType(type, kOwnInstrumentId);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "aaa lower");
    EXPECT_EQ(names.size(), table.begin()->second.size() + 1);
}

// The names come in the order in which the presets were stored, not sorted: "B2" was added before
// "A1" and stays ahead of it.
TEST_F(PresetBrowserModelTest, AFactoryBanksPresetsComeInCatalogueOrder)
{
    auto model = Open();
    struct Row
    {
        const char* name;
        const char* bank;
        bool factory;
    };
    // Each row tests one condition: "C3" is in the right bank but not a factory preset, "D4" is in
    // another bank, and "E5" is hidden below. Only "B2" and "A1" remain for the bank "Factory".
    const Row rows[] = {{"B2", "Factory", true},  {"A1", "Factory", true}, {"C3", "Factory", false},
                        {"D4", "Stereo", true},   {"E5", "Factory", true}};
    for (const Row& row : rows)
    {
        PresetDataId identity = MakeIdentity(row.name, row.bank);
        identity.factory = row.factory;
        ASSERT_NE(model->AddOrUpdatePreset(identity, PresetFile(std::string(row.bank) + "/" + row.name), 1), 0);
    }
    model->GetDatabase().Execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'E5'");
    EXPECT_EQ(model->GetFactoryBankPresetNames(kOwnInstrumentId, "Factory"), (std::vector<std::string>{"B2", "A1"}));
    EXPECT_EQ(model->GetFactoryBankPresetNames(kOwnInstrumentId, "Stereo"), (std::vector<std::string>{"D4"}));
    EXPECT_TRUE(model->GetFactoryBankPresetNames(kOwnInstrumentId, "User").empty());
}

TEST_F(PresetBrowserModelTest, RelativePathsAreOnlyGivenBelowThePresetRoot)
{
    auto model = Open();
    const std::string file = PresetFile("One/Two/File");
    // The root is the folder that holds the database. The result keeps its leading slash, the same
    // form the paths in the featured file have.
    EXPECT_EQ(model->GetRelativePresetPath(file), "/One/Two/File");
    // The file need not exist; a path below the root is enough.
    EXPECT_EQ(model->GetRelativePresetPath(folder.path + "/One/Missing"), "/One/Missing");
    testsupport::TempFolder elsewhere;
    EXPECT_EQ(model->GetRelativePresetPath(elsewhere.MakeFile("File")), "");
    // The root is only a textual prefix here, not a parent folder. A comparison that ignores the
    // separator after the root would wrongly accept this path.
    EXPECT_EQ(model->GetRelativePresetPath(folder.path + "-other/File"), "");
}

TEST_F(PresetBrowserModelTest, FeaturedPresetsFollowTheFileSkipBadItemsAndABadFileChangesNothing)
{
    auto model = Open();
    Database& database = model->GetDatabase();
    std::vector<std::string> keys;
    for (const char* name : {"A", "B", "C", "D'x"})
        keys.push_back(std::to_string(
            model->AddOrUpdatePreset(MakeIdentity(name, "Bank"), PresetFile("Kestrolyn One/Bank/" + std::string(name)), 1)));
    // The list is read from a folder named after the instrument, inside the folder that holds the
    // database.
    const std::string featured = kOwnName + "/presets.featured.xml";
    folder.MakeFile(featured, "<root><item path=\"/Kestrolyn One/Bank/A\"/><item path=\"/Kestrolyn One/Bank/Gone\" "
                              "ignore-not-existing=\"true\"/><item path=\"/Kestrolyn One/Bank/D'x\"/>"
                              "<other path=\"/Kestrolyn One/Bank/B\"/></root>");
    ASSERT_TRUE(model->LoadFeaturedPresets(kOwnInstrumentId));
    const std::string order = "SELECT p.name || ':' || f.featured_idx FROM Featured f INNER JOIN Preset_Id p ON "
                              "p.key_id = f.preset_key ORDER BY f.featured_idx DESC";
    // Indexes count down so that the first item gets the highest. Three item elements give A 3;
    // the missing file still uses up 2, and D'x gets 1. The "other" element is not counted.
    EXPECT_EQ(Column(database, order), (std::vector<std::string>{"A:3", "D'x:1"}));

    // A bad item is skipped; the items around it are featured in their order.
    for (const char* bad : {"<item path=\"/Kestrolyn One/Bank/C\" ignore-not-existing=\"maybe\"/>",
                            "<item name=\"/Kestrolyn One/Bank/C\"/>"}) {
        // Names the item in use when a check inside the loop fails.
        SCOPED_TRACE(bad);
        folder.MakeFile(featured, std::string("<root><item path=\"/Kestrolyn One/Bank/B\"/>") + bad +
                                      "<item path=\"/Kestrolyn One/Bank/A\"/></root>");
        ASSERT_TRUE(model->LoadFeaturedPresets(kOwnInstrumentId));
        // Unlike the missing file above, a bad item uses up no index: B gets 2 and A gets 1. The
        // rows of the earlier load are gone, so each successful load replaces the list.
        EXPECT_EQ(Column(database, order), (std::vector<std::string>{"B:2", "A:1"}));
    }

    std::filesystem::remove(folder / featured);
    EXPECT_FALSE(model->LoadFeaturedPresets(kOwnInstrumentId));
    // A load that fails leaves the previous two rows in place, so the featured presets do not
    // vanish with the file.
    EXPECT_EQ(Count(database, "Featured"), 2);
}

// A preset listed twice is featured once, at its first place: the browser's
// featured join then meets one row per preset.
TEST_F(PresetBrowserModelTest, APresetListedTwiceAsFeaturedIsFeaturedOnceAtItsFirstPlace)
{
    auto model = Open();
    for (const char* name : {"A", "B"})
        model->AddOrUpdatePreset(MakeIdentity(name, "Bank"), PresetFile("Kestrolyn One/Bank/" + std::string(name)), 1);
    folder.MakeFile(kOwnName + "/presets.featured.xml",
                    "<root><item path=\"/Kestrolyn One/Bank/A\"/><item path=\"/Kestrolyn One/Bank/B\"/>"
                    "<item path=\"/Kestrolyn One/Bank/A\"/></root>");
    // The repeated item takes no index either. Two distinct presets give A 2 and B 1, where
    // counting all three items would have started at 3.
    ASSERT_TRUE(model->LoadFeaturedPresets(kOwnInstrumentId));
    EXPECT_EQ(Column(model->GetDatabase(), "SELECT p.name || ':' || f.featured_idx FROM Featured f INNER JOIN "
                                           "Preset_Id p ON p.key_id = f.preset_key ORDER BY f.featured_idx DESC"),
              (std::vector<std::string>{"A:2", "B:1"}));
}

// A playlist is identified by its name together with its instrument, so the same name can exist
// once for each. Touching is the exception, as it goes by name alone.
TEST_F(PresetBrowserModelTest, PlaylistsBelongToTheirInstrument)
{
    auto model = Open({kOwnName, GetInstrumentName(5, true)});
    Database& database = model->GetDatabase();
    model->AddPlaylist("Live's", "91", 1);
    model->AddPlaylist("Live's", "5", 0);
    // Resets the time of both playlists to a known value, so that any row with another value must
    // have been touched.
    database.Execute("UPDATE Playlists_V2 SET last_change = '0'");
    model->TouchPlaylist("Live's");
    EXPECT_EQ(Column(database, "SELECT instrument_key FROM Playlists_V2 WHERE last_change != '0' ORDER BY "
                               "instrument_key"),
              (std::vector<std::string>{"5", "91"}))
        << "every playlist of that name, whatever its instrument";
    EXPECT_EQ(model->GetPlaylistNames("91"), (std::vector<std::string>{"Live's"}));
    EXPECT_TRUE(model->GetPlaylistNames("7").empty());

    const std::string playlist = model->GetPlaylistKey("Live's", "91");
    model->AddSong(playlist, "Song's", 0);
    model->AddSong(playlist, "Other", 1);
    model->SetSongIndex(playlist, "Other", 5);
    // The playlist already has a song of that name, so the rename does nothing and "Other" keeps
    // its name.
    model->RenameSong(playlist, "Other", "Song's");
    EXPECT_TRUE(model->SongExists("Live's", "91", "Other")) << "a taken name is refused";
    EXPECT_FALSE(model->SongExists("Live's", "5", "Song's"));
    const std::string key =
        std::to_string(model->AddOrUpdatePreset(MakeIdentity("P", "B"), PresetFile("P"), 1));
    model->AddPlaylistPreset(key, playlist, model->GetSongKey(playlist, "Song's"), 0, "u");
    // Works by key, so the playlist of the same name for instrument 5 stays. Songs and preset
    // entries go along with their playlist, while deleting a preset leaves its playlist entries
    // alone.
    model->DeletePlaylist(playlist);
    EXPECT_EQ(Count(database, "Playlists_V2"), 1);
    EXPECT_EQ(Count(database, "Playlist_Songs"), 0);
    EXPECT_EQ(Count(database, "Playlist_Presets"), 0);
}

// The call swaps: it stores the given value and hands back the one stored before, through the same
// variable. The first swap finds nothing and gives an empty text and time 0; the second returns
// the "1" and the time it was stored.
TEST_F(PresetBrowserModelTest, TheUpdateStatusIsExchanged)
{
    auto model = Open();
    std::string value = "1";
    uint64_t timestamp = 7;
    EXPECT_EQ(model->ExchangeDatabaseUpdateStatus(value, timestamp), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);
    value = "0";
    EXPECT_EQ(model->ExchangeDatabaseUpdateStatus(value, timestamp), 0);
    EXPECT_EQ(value, "1");
    EXPECT_GT(timestamp, 0u);
    std::string missing = "x";
    // A name that was never stored is not an error. The call still returns 0 and clears the
    // variable, so the caller has to check the text.
    EXPECT_EQ(model->GetStatusValue("UpdateCounter", missing, timestamp), 0);
    EXPECT_EQ(missing, "");
}

TEST_F(PresetBrowserModelTest, CurrentPresetAndPendingSelection)
{
    auto model = Open();
    EXPECT_EQ(model->ApplyPendingSelection(), -1);
    for (const char* name : {"A", "B", "C"}) {
        // The reference is only used within this pass, because the next emplace_back may move the
        // rows.
        PresetBrowserRow& row = model->resultRows.emplace_back();
        row.identity = MakeIdentity(name, "Bank");
        // Row 1 gets an empty path, which marks it as a row that cannot be selected. Comparing
        // with a std::string compares the text and not the pointers.
        row.filePath = name == std::string("B") ? "" : std::string("/") + name;
    }
    // Three rows have the indexes 0 to 2, so 3 is just past the end. The pending selection is
    // refused and the current index stays at -1.
    model->pendingIndex = 3;
    EXPECT_EQ(model->ApplyPendingSelection(), -1);
    EXPECT_EQ(model->currentIndex, -1);
    // Searches forward from row 1, which has no path, and stops at 2. The call below searches
    // backward from the same row and stops at 0.
    model->SelectFirstValidFrom(1);
    EXPECT_EQ(model->currentIndex, 2);
    model->SelectLastValidFrom(1);
    EXPECT_EQ(model->currentIndex, 0);
    model->SelectCurrentPreset(MakeIdentity("X", "Bank", 0), "/X", 5);
    EXPECT_EQ(model->currentIndex, 0) << "no instrument: unchanged";
    // Indexes outside the rows are skipped, so the result can be shorter than the list asked for.
    EXPECT_EQ(model->GetPresetPathsAtIndices({-1, 0, 3}), (std::vector<std::string>{"/A"}));
    EXPECT_EQ(model->FindResultIndex(MakeIdentity("C", "Bank"), 0), 2);
    model->pendingIndex = 2;
    EXPECT_EQ(model->ApplyPendingSelection(), 2);
    EXPECT_EQ(model->currentPresetPath, "/C");
    model->ClearResults();
    // The index is not reset with the results, so it must be checked against the number of rows
    // before it is used to read one.
    EXPECT_EQ(model->currentIndex, 2) << "the current preset stays";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
