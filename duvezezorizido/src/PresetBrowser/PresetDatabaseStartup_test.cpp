/*
 * Runs the start of the preset database against banks of real preset files in temporary folders
 * and checks the outcome through SQL counts, status values and tags. A helper writes the bank; the
 * tests then start once or repeatedly on the same database path, which shows what a later start
 * keeps, adds or reports. One test leaves the refresh to the worker while its own thread goes on
 * reading. Others cover an unfinished fill, unreadable files, a location that cannot hold a
 * database, and the call that finds the bank by itself.
 */
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Serves both as the name registered in the database and as the instrument's folder below the bank
// root.
const std::string kOwnInstrumentName = GetInstrumentName(kOwnInstrumentId, true);

// A factory bank of preset files written by PresetData, below root.
void WriteBank(const std::string& root, int count)
{
    for (int i = 0; i < count; ++i) {
        PresetData preset;
        PresetDataId& id = preset.id;
        id.name = "Preset " + std::to_string(i);
        // Even numbers go to "Factory" and odd ones to "Second Bank", so two presets are enough to
        // give two banks, two types and two characteristics.
        id.bankName = i % 2 == 0 ? "Factory" : "Second Bank";
        id.instrumentId = kOwnInstrumentId;
        id.factory = true;
        // The apostrophe takes a quote character through the storing of the lookup values; it
        // would break a statement that pasted the name in unescaped. Presets 0, 3, 6 and 9 get the
        // plain name.
        id.soundDesigner = i % 3 == 0 ? "Designer One" : "Designer's Two";
        id.type = i % 2 == 0 ? "Bass" : "Lead";
        id.subtype = "Other";
        id.characteristics = {{"Styles", {i % 2 == 0 ? "Dark" : "Bright"}}};
        id.metadata = {{"Origin", "bank"}};
        const std::filesystem::path path =
            std::filesystem::path(root) / kOwnInstrumentName / "Factory" / id.bankName / id.name;
        // A fatal assertion leaves only this helper; the calling test goes on with the files
        // written so far.
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    }
}

TEST(PresetDatabaseStartup, FirstStartFillsTheCatalogueOnce)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    WriteBank(bank.path, 12);
    // These three files lie inside the instrument's folder but are no presets, so the count
    // expected below stays at the 12 that the helper wrote.
    bank.MakeFile(kOwnInstrumentName + "/Factory/Factory/Preset 0.info", "side file");
    bank.MakeFile(kOwnInstrumentName + "/Tags/Red.json", "{}");
    bank.MakeFile(kOwnInstrumentName + "/presets.featured.xml",
                  "<root><item path=\"/" + kOwnInstrumentName + "/Factory/Factory/Preset 2\"/>"
                  "<item path=\"/" + kOwnInstrumentName + "/Factory/Second Bank/Preset 1\"/></root>");
    const std::string path = data / "db.db3";

    PresetDatabaseStartup first = StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    ASSERT_TRUE(first.model);
    EXPECT_FALSE(first.fileExisted);
    // A new database has no finished fill on record, which counts as one that still had to be
    // done.
    EXPECT_TRUE(first.filled);
    EXPECT_EQ(first.presetCount, 12u);
    Database& database = first.model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 12);
    // Twelve presets share two banks, while each preset has one characteristic and one metadata
    // entry of its own, hence 2 here and 12 in the next two checks.
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Packs"), 2);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Characteristics"), 12);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Metadata"), 12);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Featured"), 2);
    // "Preset 2" is the first of the two listed items and yet has index 2, so the index is not
    // simply the position in the list.
    EXPECT_EQ(database.ExecuteInt("SELECT f.featured_idx FROM Featured f INNER JOIN Preset_Id p ON p.key_id = "
                                  "f.preset_key WHERE p.name = 'Preset 2'"),
              2);
    std::string status;
    uint64_t timestamp = 0;
    first.model->GetStatusValue("DBUpdate", status, timestamp);
    EXPECT_EQ(status, "0");
    const auto tags = first.model->GetTags(false);
    ASSERT_EQ(tags.size(), 7u);
    EXPECT_EQ(tags.front().name, "Red");
    EXPECT_EQ(tags.back().colour, "888888");
    // Gives up the first model so that the second start opens the database from its file again.
    // The reference taken from the model above must not be used after this.
    first.model.reset();

    PresetDatabaseStartup second = StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    EXPECT_TRUE(second.fileExisted);
    EXPECT_FALSE(second.filled) << "the previous fill finished";
    EXPECT_EQ(second.presetCount, 0u) << "unchanged files are not read again";
    EXPECT_EQ(second.model->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 12);
}

TEST(PresetDatabaseStartup, EveryStartFindsPresetsAddedOrChangedSinceTheLast)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    WriteBank(bank.path, 2);
    const std::string path = data / "db.db3";
    // The returned startup is a temporary, so its hold on the model ends with this statement and
    // the next start works from the file.
    ASSERT_EQ(StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path).presetCount, 2u);

    PresetData added;
    added.id.name = "Mine";
    added.id.bankName = "User Bank";
    added.id.instrumentId = kOwnInstrumentId;
    ASSERT_TRUE(PresetData::WritePresetFile(std::filesystem::path(bank.path) / kOwnInstrumentName / "User Bank" / "Mine", added));
    // A changed file: its write time moves.
    const std::filesystem::path changed = std::filesystem::path(bank.path) / kOwnInstrumentName / "Factory/Factory/Preset 0";
    // The content stays the same; the later time alone makes the file count as changed. A whole
    // hour is far beyond the resolution of file times, which a rewrite right after the first start
    // might not be.
    std::filesystem::last_write_time(changed, std::filesystem::last_write_time(changed) + std::chrono::hours(1));

    PresetDatabaseStartup again = StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    EXPECT_FALSE(again.filled);
    // "Mine" is new and "Preset 0" has a later time; "Preset 1" is left alone. The table then
    // holds 3 rows and not 4, because the changed preset updates its row.
    EXPECT_EQ(again.presetCount, 2u);
    Database& database = again.model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 3);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Mine'"), 1);
}

TEST(PresetDatabaseStartupThreaded, TheWorkerRefreshesWhileTheStartingThreadReads)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    WriteBank(bank.path, 40);
    // Opened on this thread, whose connection becomes the main one; the worker opens its own.
    PresetDatabaseStartup startup = OpenPresetDatabase(data / "db.db3", {kOwnInstrumentName});
    ASSERT_TRUE(startup.model);
    // The worker starts at once and may finish before the loop below is reached, so the loop may
    // run any number of times, including none.
    PresetCataloguePopulation population(startup.model, {kOwnInstrumentId}, bank.path);
    // The starting thread's reads go on meanwhile, on its own connection.
    while (!population.IsDone())
        EXPECT_GE(startup.model->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 0);
    EXPECT_EQ(population.Wait(), 40u);
    // Read on this thread's connection, which shows that the rows stored through the worker's
    // connection are visible here.
    EXPECT_EQ(startup.model->GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 40);
    std::string status;
    uint64_t timestamp = 0;
    startup.model->GetStatusValue("DBUpdate", status, timestamp);
    EXPECT_EQ(status, "0");
    EXPECT_EQ(startup.model->GetTags(false).size(), 7u);
    EXPECT_EQ(startup.model->GetTags(true).size(), 7u) << "every built-in tag is shown";
}

TEST(PresetDatabaseStartup, AnInterruptedFillRunsAgainAndUpdatesInPlace)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    WriteBank(bank.path, 4);
    const std::string path = data / "db.db3";
    // Declared outside the block because it is compared after the first model is gone.
    std::string key;
    {
        PresetDatabaseStartup first = StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
        first.model->GetDatabase().Execute("SELECT key_id FROM Preset_Id WHERE name = 'Preset 0'", SingleTextCallback,
                                           &key);
        first.model->AddTag("Red", "Red", 0, true, "E41D1D");
        first.model->TagPreset(key, first.model->GetTagKey("Red"));
        // Puts back the status that a refresh leaves when it never reaches its end. The block then
        // closes, so the next start finds this value in the file.
        first.model->SetStatusValue("DBUpdate", "1");
    }
    PresetDatabaseStartup again = StartPresetDatabase(path, {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    EXPECT_TRUE(again.filled);
    Database& database = again.model->GetDatabase();
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 4);
    std::string keyAgain;
    database.Execute("SELECT key_id FROM Preset_Id WHERE name = 'Preset 0'", SingleTextCallback, &keyAgain);
    // The tag was attached through this key, so a preset stored again under a new key would lose
    // it.
    EXPECT_EQ(keyAgain, key);
    EXPECT_EQ(database.ExecuteInt("SELECT COUNT(*) FROM Preset_Tags_V2"), 1) << "the user's tag is kept";
}

TEST(PresetDatabaseStartup, UnreadableFilesAreSkippedAndABadLocationIsReported)
{
    testsupport::TempFolder data;
    testsupport::TempFolder bank;
    WriteBank(bank.path, 2);
    // Lies beside the two real presets, so the fill has to pass over it and still store both.
    bank.MakeFile(kOwnInstrumentName + "/Factory/Factory/Broken", "not an archive");
    PresetDatabaseStartup startup = StartPresetDatabase(data / "db.db3", {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    EXPECT_EQ(startup.presetCount, 2u);

    // A plain file used as a folder: nothing can be created below it, whatever rights the test
    // runs with.
    const std::string file = data.MakeFile("plain");
    PresetDatabaseStartup failed = StartPresetDatabase(file + "/db.db3", {kOwnInstrumentName}, {kOwnInstrumentId}, bank.path);
    EXPECT_FALSE(failed.model);
    // Searches for the fixed part of the message only, since the rest may vary.
    EXPECT_NE(failed.error.find("Failed to open/create database : "), std::string::npos);
}

TEST(PresetDatabaseStartup, TheControllersCallFindsTheBankInThePresetRoot)
{
    testsupport::TempFolder data;
    // Has to be set before the preset root is asked for, and must last until the start below has
    // looked it up again.
    testsupport::ScopedEnvironment root("KESTROLYN_DATA_ROOT", data.path);
    const std::string presetRoot = GetPresetRootPath();
    // rfind with position 0 tests for a prefix. As a fatal check it also keeps the bank from being
    // written outside the temporary folder.
    ASSERT_EQ(presetRoot.rfind(data.path, 0), 0u);
    WriteBank(presetRoot, 3);
    // This overload gets neither indices nor a bank root: it derives the first from the names and
    // takes the second from the preset root.
    PresetDatabaseStartup startup = StartPresetDatabase(presetRoot + "/db.db3", {kOwnInstrumentName});
    ASSERT_TRUE(startup.model);
    EXPECT_EQ(startup.presetCount, 3u);
    EXPECT_EQ(startup.model->GetRegisteredInstrumentKeys(), (std::vector<std::string>{"91"}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
