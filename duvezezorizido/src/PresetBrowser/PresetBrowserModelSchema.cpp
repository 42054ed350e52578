// PresetBrowserModel: construction, schema, versioning and instrument registration.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <array>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Opens the preset database, brings its schema to kSchemaVersion and registers the instruments,
// all while a PresetBrowserModel is constructed. OpenDatabase sets up the connection and moves a
// damaged file aside. The constructor then reads user_version and chooses between creating the
// tables, backing up and rebuilding, or leaving the file alone. CreateTables runs the statements
// of Tables() and kIndexes in one transaction and stamps the version last. AddInstruments follows,
// because it writes into the Instruments table. The methods share the database connection and
// backupPath, which both the damage path and the rebuild path set.
struct TableStatement
{
    // Serves the log lines only and need not equal the table's name: the Songs entry creates
    // Playlist_Songs.
    const char* logName;
    // One string may hold several statements: the Booleans entry creates its table and then
    // inserts the rows 0 and 1.
    std::string sql;
};

// An insert into Preset_Id has to supply name, instrument_key, sound_designer, pack, file_path and
// time_last_save, the columns that are NOT NULL without a default. file_path is UNIQUE, so a path
// identifies at most one preset, which the tag queries rely on. SQLite assigns key_id when an
// insert leaves it out, because it is an INTEGER primary key. The default 0 of time_last_open is
// stored as the text '0', as the column has TEXT affinity.
std::string PresetIdStatement()
{
    return std::string("CREATE TABLE IF NOT EXISTS `Preset_Id` ( `key_id` INTEGER, `name`\tTEXT NOT NULL, "
                       "`type`\tINTEGER NOT NULL DEFAULT 0, `type_v2`\tINTEGER NOT NULL DEFAULT 0, `subtype_v2` "
                       "INTEGER NOT NULL DEFAULT 0, `instrument_key` INTEGER NOT NULL, `sound_designer` INTEGER NOT "
                       "NULL, `rating` REAL NOT NULL DEFAULT 0.0, `pack`\tINTEGER NOT NULL, `comment` TEXT NOT NULL "
                       "DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, `time_last_save` TEXT NOT NULL, "
                       "`time_last_open` TEXT NOT NULL DEFAULT 0, `favorite`\tINTEGER DEFAULT 0, "
                       "`instrument_variation_key_id`\tINTEGER DEFAULT ") +
           std::to_string(1) + ", `featured_idx` INTEGER DEFAULT " + std::to_string(10000) +
           ", `mode`\tINTEGER DEFAULT 0, `instrument_key_part1` INTEGER DEFAULT 0, `instrument_key_part2` INTEGER "
           "DEFAULT 0, `instrument_variation_part1_key_id`\tINTEGER DEFAULT " +
           std::to_string(1) + ", `instrument_variation_part2_key_id`\tINTEGER DEFAULT " + std::to_string(1) +
           ", `instrument_version` TEXT NOT NULL DEFAULT '', `instrument_version_part1` TEXT NOT NULL DEFAULT '', "
           "`instrument_version_part2` TEXT NOT NULL DEFAULT '', `hide_in_browser` INTEGER DEFAULT 0, "
           "`instrument_renamed` INTEGER DEFAULT 0, `morvelt_factory` INTEGER DEFAULT 0, `sample_duration` INTEGER "
           "DEFAULT 0, `artist` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES "
           "Instruments ( key_id ), FOREIGN KEY(`pack`) REFERENCES Packs (key_id), FOREIGN KEY(`type_v2`) "
           "REFERENCES Types_V2 (key_id), FOREIGN KEY(`subtype_v2`) REFERENCES Subtypes_V2 (key_id), FOREIGN "
           "KEY(`sound_designer`) REFERENCES Sound_Designers (key_id), FOREIGN KEY(`artist`) REFERENCES Artists "
           "(key_id)); ";
}

// The schema's tables in creation order, with the names their log lines show.
const std::vector<TableStatement>& Tables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. SQLite does not look up the target of a foreign key when it creates a table, so
    // Playlist_Presets can name Playlist_Songs although that table is created after it. A table
    // added or changed here reaches existing databases only with a higher kSchemaVersion, since a
    // current one that has tables never runs this list again.
    static const std::vector<TableStatement> tables = {
        {"Status", "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` "
                   "TEXT NOT NULL, PRIMARY KEY(name)); "},
        {"Booleans", "CREATE TABLE IF NOT EXISTS `Booleans` (`value` INTEGER NOT NULL, PRIMARY KEY(value)); INSERT "
                     "OR IGNORE INTO Booleans VALUES (0),(1);"},
        {"Characteristics_Types", "CREATE TABLE IF NOT EXISTS `Characteristics_Types` (`key_id` INTEGER, `name` "
                                  "TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id));"},
        {"Characteristics", "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, `type_key` INTEGER, FOREIGN KEY(`type_key`) REFERENCES "
                            "Characteristics_Types(key_id), PRIMARY KEY(key_id));"},
        {"Instruments", "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, "
                        "`display_name` TEXT NOT NULL DEFAULT '', `version` TEXT NOT NULL, `category_id` INTEGER, "
                        "PRIMARY KEY(key_id));"},
        {"Types", "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                  "KEY(key_id)); "},
        {"Types_V2", "CREATE TABLE IF NOT EXISTS `Types_V2` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                     "KEY(key_id)); "},
        {"Subtypes_V2", "CREATE TABLE IF NOT EXISTS `Subtypes_V2` (`key_id` INTEGER NOT NULL, `name`  TEXT NOT NULL "
                        "DEFAULT '', `type_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`type_key`) "
                        "REFERENCES Types_V2(key_id), CONSTRAINT uc_Subtypes UNIQUE (name, type_key)); "},
        {"Packs", "CREATE TABLE IF NOT EXISTS `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER "
                  "DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name, factory));"},
        {"Sound_Designers", "CREATE TABLE IF NOT EXISTS `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, PRIMARY KEY(key_id)); "},
        {"Artists", "CREATE TABLE IF NOT EXISTS `Artists` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                    "KEY(key_id)); "},
        {"Preset_Id", PresetIdStatement()},
        {"Preset_Characteristics",
         "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, "
         "`characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES "
         "Preset_Id(key_id), FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT "
         "uc_Preset_Char UNIQUE (preset_key,characteristic_key)); "},
        {"Variations", "CREATE TABLE IF NOT EXISTS `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', "
                       "`display_name` TEXT NOT NULL DEFAULT '', `variation_idx` INTEGER DEFAULT 0, `instrument_id` "
                       "INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_id`) REFERENCES "
                       "Instruments(key_id), CONSTRAINT uc_Variation UNIQUE (variation_idx,name,instrument_id)); "},
        {"Playlists", "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', "
                      "`idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, "
                      "`notes` TEXT NOT NULL DEFAULT '',  PRIMARY KEY(key_id));"},
        {"Preset_Playlists", "CREATE TABLE IF NOT EXISTS `Preset_Playlists` ( `key_id` INTEGER NOT NULL, "
                             "`preset_key` INTEGER DEFAULT -1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, "
                             "PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN "
                             "KEY(`playlist_key`) REFERENCES Playlists(key_id) ); "},
        {"Preset_Metadata", "CREATE TABLE IF NOT EXISTS `Preset_Metadata`(`key_id` INTEGER NOT NULL, `preset_key` "
                            "INTEGER NOT NULL, `name`  TEXT NOT NULL,`value`  TEXT NOT NULL,PRIMARY KEY(`key_id`), "
                            "FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE "
                            "(preset_key,name)); "},
        {"Tags", "CREATE TABLE IF NOT EXISTS `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                 "KEY(key_id))"},
        {"Preset_Tags", "CREATE TABLE `Preset_Tags` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` "
                        "INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), "
                        "FOREIGN KEY(`tag_key`) REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE "
                        "(preset_key,tag_key))"},
        {"Tags_V2", "CREATE TABLE IF NOT EXISTS `Tags_V2` (`key_id` INTEGER NOT NULL, `idx` INTEGER NOT NULL DEFAULT "
                    "0,`name` TEXT UNIQUE NOT NULL DEFAULT '', `display_name` TEXT UNIQUE NOT NULL DEFAULT '', "
                    "`show_in_menu` INTEGER NOT NULL DEFAULT 1, `color` TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY "
                    "KEY(key_id))"},
        {"Preset_Tags_V2", "CREATE TABLE IF NOT EXISTS `Preset_Tags_V2` (`preset_key` INTEGER NOT NULL, `tag_key` "
                           "INTEGER NOT NULL, `date_added` TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN "
                           "KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES "
                           "Tags_V2(key_id))"},
        {"Playlists_V2", "CREATE TABLE IF NOT EXISTS `Playlists_V2` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT "
                         "'', `instrument_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0,`last_change` TEXT NOT "
                         "NULL, PRIMARY KEY(key_id),UNIQUE(`name`, `instrument_key`), FOREIGN KEY(instrument_key) "
                         "REFERENCES Instruments(key_id))"},
        {"Playlist_Presets", "CREATE TABLE IF NOT EXISTS `Playlist_Presets` ( `preset_key` INTEGER NOT NULL, "
                             "`playlist_key` INTEGER NOT NULL, `song_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0, "
                             "`uuid` TEXT NOT NULL, PRIMARY KEY(`preset_key`), FOREIGN KEY(`preset_key`) REFERENCES "
                             "`Preset_Id`(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES `Playlists_V2`(`key_id`), "
                             "FOREIGN KEY(`song_key`) REFERENCES `Playlist_Songs`(`key_id`))"},
        {"Songs", "CREATE TABLE IF NOT EXISTS `Playlist_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, "
                  "`name` TEXT NOT NULL, `idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, "
                  "`name`), FOREIGN KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))"},
        {"Featured", "CREATE TABLE IF NOT EXISTS `Featured` (`key_id` INTEGER NOT NULL, `featured_idx` INTEGER NOT "
                     "NULL, `instrument_key` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, PRIMARY KEY(key_id), "
                     "FOREIGN KEY(`instrument_key`) REFERENCES Instruments(key_id), FOREIGN KEY(`preset_key`) "
                     "REFERENCES Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE(preset_key, instrument_key, "
                     "featured_idx)); "},
        {"Descriptions", "CREATE TABLE IF NOT EXISTS `Descriptions` (`key_id` INTEGER NOT NULL, `table_display_name` "
                         "TEXT NOT NULL, `name` TEXT NOT NULL, `description` TEXT, PRIMARY KEY(key_id), CONSTRAINT "
                         "uc_Descriptions UNIQUE(table_display_name, name) ); "},
        {"Preset_Recommendation_Coords",
         "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Coords` ( `key_id` INTEGER, `note_value` INTEGER NOT "
         "NULL, `coordinates` BLOB NOT NULL, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id) ); "},
        {"Preset_Recommendation_Names", "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Names` ( `key_id` "
                                        "INTEGER, `file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    };
    return tables;
}

// CREATE INDEX without IF NOT EXISTS fails when the name is taken, so the list can run only once
// per database. The three on Preset_Id cover the instrument key and the keys of its two parts.
constexpr std::array<const char*, 6> kIndexes = {
    "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)",
    "CREATE INDEX pack_name ON Packs(name)",
    "CREATE INDEX charac_name ON Characteristics(name)",
    "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)",
    "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)",
    "CREATE INDEX charac_type_name ON Characteristics_Types(name)",
};

// Table name -> its column names, as the connection's schema has them.
std::string UniqueBackupPath(const std::string& base)
{
    // Numbers are added only when the plain name is taken: with x.bak and x.bak.1 present, the
    // result is x.bak.2.
    std::error_code error;
    std::string candidate = base;
    // This overload of exists reports trouble through the error code and returns false, so a
    // folder that cannot be read ends the loop instead of throwing, and the candidate at hand is
    // returned.
    for (int n = 1; std::filesystem::exists(candidate, error); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

// SQLITE_NOTADB means the file is no database at all, SQLITE_CORRUPT that its content is
// malformed. Other failures, such as a locked file, must stay out of this test, because
// OpenDatabase moves the file away when it holds.
bool IsDamagedCode(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

} // namespace

// The version decides what happens to existing data. If kSchemaVersion were 5, a file at 0 would
// get its tables, one at 3 would be backed up, emptied and built anew, and one at 5 or 7 would
// keep what it has. Exceptions from the steps below leave the constructor, so no half-built model
// reaches the caller.
PresetBrowserModel::PresetBrowserModel(const std::string& path, const std::vector<std::string>& instrumentNames)
    : random(std::random_device{}()), databasePath(path)
{
    OpenDatabase();

    std::error_code error;
    // canonical works only on an existing path. If it fails, weakly_canonical on the absolute path
    // still gives a folder, since it accepts components that do not exist.
    std::filesystem::path folder = std::filesystem::canonical(databasePath, error);
    if (error)
        folder = std::filesystem::weakly_canonical(std::filesystem::absolute(databasePath, error), error);
    databaseFolder = folder.parent_path();

    std::string versionText;
    database->Execute("PRAGMA user_version", SingleTextCallback, &versionText);
    // SQLite reports 0 for a database that was never stamped, and atoi also turns an empty text
    // into 0, so a query without an answer is treated like a new file.
    const int version = std::atoi(versionText.c_str());
    // A newer version is used as it stands: no downgrade, no check of its shape.
    if (version == 0) {
        CreateTables();
    } else if (version < kSchemaVersion) {
        // Has to precede EmptyDatabase, as the rebuild copies no old rows into the new tables. The
        // result is not consulted: after a failed backup the rebuild goes on.
        BackUpBeforeRebuild(version);
        // The old tables must be gone first. IF NOT EXISTS would skip a table that is still there,
        // and it would keep its old columns under the new version number.
        if (database->EmptyDatabase())
            CreateTables();
    }

    uint32_t tableCount = 0;
    // SingleUIntCallback is handed the address of a pointer to the number, whereas
    // SingleTextCallback above gets the address of the string itself.
    uint32_t* countTarget = &tableCount;
    database->Execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", SingleUIntCallback, &countTarget);
    // Covers a file whose version is current or newer but which holds no tables. The count also
    // stays 0 when the query delivers no row.
    if (tableCount == 0)
        CreateTables();

    AddInstruments(instrumentNames);

    // Room for 10000 rows spares the vector repeated reallocation while results are filled in. It
    // is no limit, as a longer result still makes it grow.
    if (resultRows.capacity() < 10000)
        resultRows.reserve(10000);
    if (presetEntries.capacity() < 3)
        presetEntries.reserve(3);
}

PresetBrowserModel::~PresetBrowserModel() = default;

// Opens databasePath and probes it with a query, because SQLite reads the file only when it is
// first needed and so can open one that is no database. If opening fails, the method returns with
// the unloaded Database object in place. A damaged file is renamed and replaced by a new one.
void PresetBrowserModel::OpenDatabase()
{
    database = std::make_unique<Database>(databasePath);
    if (!database->IsLoaded())
        return;
    // A file that is not a database is kept whole beside a fresh one.
    const int probe = database->Execute("SELECT COUNT(*) FROM sqlite_master");
    if (!IsDamagedCode(probe))
        return;
    // The connection is closed before the rename, since some platforms refuse to rename a file
    // that is still open.
    database.reset();
    // For presets.db this gives presets.db.damaged, or presets.db.damaged.1 when an earlier
    // damaged file was already kept.
    const std::string kept = UniqueBackupPath(databasePath + ".damaged");
    std::error_code error;
    std::filesystem::rename(databasePath, kept, error);
    if (error) {
        CLog::Log(kDatabaseLogCategory, 4, "Database file is damaged and could not be moved aside: ", error.message());
        // Going on would only open the same damaged file again, so construction ends here with the
        // probe's result code.
        throw DatabaseError("Database file is damaged: " + databasePath, probe);
    }
    // SQLite finds these side files by the database's name. Left in place, they would be paired
    // with the new file, and the kept one would lose changes still held in its log. They often do
    // not exist, so a failed rename is ignored.
    for (const char* side : {"-wal", "-shm"})
        std::filesystem::rename(databasePath + side, kept + side, error);
    backupPath = kept;
    CLog::Log(kDatabaseLogCategory, 4, "Database file is damaged; it was kept as ", kept, " and a new one is made.");
    database = std::make_unique<Database>(databasePath);
}

// Copies the database to a free name beside it, such as presets.db.v3.bak for version 3, and tells
// whether that worked. backupPath is set only after the copy succeeded, so it does not name a file
// that was not written.
bool PresetBrowserModel::BackUpBeforeRebuild(int version)
{
    if (!database->IsLoaded())
        return false;
    const std::string target = UniqueBackupPath(databasePath + ".v" + std::to_string(version) + ".bak");
    if (!database->BackupTo(target)) {
        CLog::Log(kDatabaseLogCategory, 4, "Database of version ", version,
                  " could not be backed up; it is rebuilt all the same.");
        return false;
    }
    backupPath = target;
    CLog::Log(kDatabaseLogCategory, 2, "Database of version ", version, " backed up before it is rebuilt.");
    return true;
}

// Expects a database without these tables, because Preset_Tags and the indexes are created without
// IF NOT EXISTS and fail if already present. One transaction spans all statements, so the tables,
// the indexes and the version number take effect together.
void PresetBrowserModel::CreateTables()
{
    ScopedTransaction transaction(*database);
    try {
        for (const TableStatement& table : Tables()) {
            CLog::Log(kDatabaseLogCategory, 2, "Creating table ", table.logName, " : ");
            database->Execute(table.sql);
            CLog::Log(kDatabaseLogCategory, 2, "-> success");
        }
        for (const char* index : kIndexes)
            database->Execute(index);
        database->Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
        // A failed commit is logged without an exception and the caller continues, whereas a
        // failing statement is rethrown below.
        if (!transaction.Commit())
            CLog::Log(kDatabaseLogCategory, 4, "Tables not created correctly :(");
    } catch (const std::runtime_error&) {
        // Reached for std::runtime_error and types derived from it; other exceptions pass without
        // this log line.
        CLog::Log(kDatabaseLogCategory, 2, "-> fail");
        throw;
    }
}

// Writes one row per name that can be resolved and rebuilds registeredInstrumentKeys to match.
// Unknown names are logged and skipped, so the key list can be shorter than the input.
void PresetBrowserModel::AddInstruments(const std::vector<std::string>& instrumentNames)
{
    // Cleared before the empty check, so an empty list leaves no keys from an earlier call.
    registeredInstrumentKeys.clear();
    if (instrumentNames.empty())
        return;
    CLog::Log(kDatabaseLogCategory, 2, "Adding Instruments : ");
    for (const std::string& name : instrumentNames) {
        // The text is tried as a name first and then as an id. Both lookups answer 0 for not
        // found, so index 0 can never be registered.
        uint32_t index = FindInstrumentIndexByName(name);
        if (index == 0)
            index = FindInstrumentIndexById(name);
        if (index == 0) {
            CLog::Log(kDatabaseLogCategory, 2, "No valid instrument id found for instrument: ", name);
            continue;
        }
        // The entry is read without a null test, so each index the lookups return must have one.
        // The throw below stops the loop and leaves the remaining names unregistered.
        const InstrumentEntry* entry = GetInstrumentEntry(index);
        if (entry->majorVersion == 0)
            throw CException("ERROR: Instrument major version will never be 0",
                             "duvezezorizido/src/PresetBrowser/PresetBrowserModel", __LINE__);
        // The instrument's index is the row key, so OR REPLACE refreshes the name, version and
        // category of a row from an earlier start instead of failing on the duplicate key. The
        // version column is text: major version 2 is stored as '2'.
        database->Execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {index, name, GetInstrumentDisplayName(index), std::to_string(entry->majorVersion),
                           GetInstrumentKind(index)});
        // An instrument listed twice, once by name and once by id, shares one row, which the later
        // entry overwrites, but its key is added here twice.
        registeredInstrumentKeys.push_back(std::to_string(index));
    }
    CLog::Log(kDatabaseLogCategory, 2, "-> success");
}

} // namespace Vellmar::DuveZezorizIdo
