#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserLookupCache.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowsingState.h"
#include "duvezezorizido/src/PresetBrowser/TagMenuEntry.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserRow.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The preset browser's model of the preset database "db.db3": it owns the
// Database, brings the file to the schema version, registers the browser's
// instruments, keeps the last search's rows and the current preset, and
// offers the catalogue's statements. Every statement binds its values.
// Statements run on the calling thread's connection; the model holds no lock
// of its own (the current preset and the rows belong to the message thread).
class PresetBrowserModel
{
public:
    static constexpr int kSchemaVersion = 50;
    static constexpr int kTableCount = 28;

    // Opens or creates the file, creates or migrates the schema and registers
    // the instruments. A file of an older version, or a newer one that lacks
    // the tables or columns used here, is first copied aside as a backup; a
    // damaged file is moved aside whole and a new one made. Throws
    // DatabaseError when the file cannot be opened or created, CException for
    // an instrument entry without a major version.
    PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames);
    ~PresetBrowserModel();
    PresetBrowserModel(const PresetBrowserModel&) = delete;
    PresetBrowserModel& operator=(const PresetBrowserModel&) = delete;

    Database& GetDatabase() { return *database; }
    const std::string& GetDatabasePath() const { return databasePath; }
    // The canonical folder of the database file: the preset root.
    const std::filesystem::path& GetDatabaseFolder() const { return databaseFolder; }
    // The instrument keys that AddInstruments registered, as decimal texts.
    const std::vector<std::string>& GetRegisteredInstrumentKeys() const { return registeredInstrumentKeys; }
    // The copy made of an older, misshapen or damaged file; empty when none.
    const std::string& GetBackupPath() const { return backupPath; }

    // Where the database's rows stand: the rows the calling thread's
    // connection changed, and the version that commits of other connections
    // (the background population's) move. Two stamps read on one thread are
    // equal when no row changed in between; -1 each when unreadable.
    struct ChangeStamp
    {
        int64_t ownChanges = -1;
        int64_t dataVersion = -1;
        bool operator==(const ChangeStamp& other) const = default;
    };
    ChangeStamp GetChangeStamp();

    // Schema and instruments.
    void CreateTables();
    void AddInstruments(const std::vector<std::string>& instrumentNames);

    // Current preset and result rows (message thread).
    void SelectCurrentPreset(const PresetDataId& identity, const std::string& path, int32_t index);
    void ResetCurrentPreset();
    void ClearResults();
    int32_t ApplyPendingSelection();
    std::vector<std::string> GetPresetPathsAtIndices(const std::vector<int32_t>& indices) const;
    int32_t FindResultIndex(const PresetDataId& identity, int32_t hint) const;
    void SelectFirstValidFrom(int32_t start);
    void SelectLastValidFrom(int32_t start);
    PresetBrowserLookupCache LoadLookupCaches();
    std::map<std::pair<std::string, std::string>, int32_t> LoadCharacteristicCache();

    // Status values ("DBUpdate", "UpdateCounter").
    int SetStatusValue(const std::string& name, const std::string& value);
    int GetStatusValue(const std::string& name, std::string& value, uint64_t& timestamp);
    int ExchangeDatabaseUpdateStatus(std::string& value, uint64_t& timestamp);

    // Lookup tables: find or create one value (0 for an empty name).
    int32_t GetOrAddPackKey(const std::string& name, bool factory);
    int32_t GetOrAddSoundDesignerKey(const std::string& name);
    int32_t GetOrAddArtistKey(const std::string& name);
    int32_t GetOrAddTypeKey(const std::string& name);
    int32_t GetOrAddSubtypeKey(const std::string& subtype, const std::string& type);
    // Batches, one statement each.
    void AddPacks(const std::set<std::pair<std::string, bool>>& packs);
    void AddSoundDesigners(const std::set<std::string>& names);
    void AddArtists(std::set<std::string>& names);
    void AddTypes(const std::set<std::string>& names);
    void AddLegacyTypes(const std::set<std::string>& names);
    // Pairs whose type is not in the catalogue are skipped (and logged).
    void AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes);
    void AddInstrumentsAndVariations(const std::set<uint32_t>& instruments);
    void AddInstrument(uint32_t instrument);
    int32_t GetVariationKey(int32_t variation, uint32_t instrument, bool create);
    // Lookups without creation; empty text when nothing matches.
    std::string GetPackKey(const std::string& name, bool factory);
    std::string GetTypeKey(const std::string& name);
    std::string GetSubtypeKey(const std::string& subtype, const std::string& type);
    std::string GetCharacteristicTypeKey(const std::string& name);
    // Deletes the rows of table whose column (key_id when empty) no row of
    // referencingTable names in referencingColumn; with a condition column,
    // only rows where that column equals the value. Table and column names
    // must be the schema's own.
    void DeleteOrphans(const std::string& table, const std::string& referencingColumn,
                       const std::string& referencingTable, const std::string& conditionColumn = {},
                       const SqlValue& conditionValue = {}, const std::string& column = {});
    // Registers characteristic types and names (type name -> names).
    void AddCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics);

    // Preset records. The path is normalised before it is looked up or stored;
    // an existing row is updated in place and keeps its key and links.
    int64_t AddOrUpdatePreset(const PresetDataId& identity, const std::string& path, uint64_t saveTime);
    void ReplacePresetMetadata(const std::string& key, const std::map<std::string, std::string>& metadata);
    void LinkPresetToCharacteristics(const std::string& key,
                                     const std::map<std::string, std::vector<std::string>>& characteristics,
                                     std::map<std::pair<std::string, std::string>, int32_t>& cache);
    // Removes the preset with its characteristic, metadata and tag links; its
    // featured and playlist rows stay (their files own them).
    void DeletePreset(const std::string& key, bool transaction);

    // Preset queries, favourites and renames.
    std::string GetPresetKeyFromPath(const std::string& path);
    void SetFavorite(const std::string& key, bool favorite);
    void SetFavorites(const std::vector<std::string>& keys, bool favorite);
    uint32_t CountPresetsNamed(const PresetDataId& identity, bool compareFactory);
    // The browsable preset's file by the identity's name, instrument and bank
    // (its databaseKey aside; none for a playlist preset); with compareFactory
    // its bank's factory flag must match too. The last matching row's; empty
    // when none matches.
    std::string GetPresetPathByName(const PresetDataId& identity, bool compareFactory);
    // The file paths of the instrument's presets in one bank (pack name and
    // factory flag), hidden ones left out, in the order the database lists
    // them (key order: the fill adds a bank's files in path order).
    std::vector<std::string> GetBankPresetPaths(const std::string& bankName, bool factory, uint32_t instrument);
    std::vector<std::string> GetSubtypesOfType(const std::string& type, uint32_t instrument);
    // Names of the instrument's presets of one factory bank that the browser
    // shows, in the order the database catalogued them.
    std::vector<std::string> GetFactoryBankPresetNames(uint32_t instrument, const std::string& bankName);
    // The names of the presets GetBankPresetPaths lists, in its order.
    std::vector<std::string> GetBankPresetNames(const std::string& bankName, bool factory, uint32_t instrument);
    void UpdatePresetPath(const std::string& oldPath, const std::string& newPath);
    void RenamePreset(const std::string& oldPath, const std::string& newName, const std::string& newPath);
    void RenamePack(const std::string& oldName, const std::string& newName);
    // The path below the preset root, starting with "/"; empty for a path
    // outside the preset root.
    std::string GetRelativePresetPath(const std::string& path) const;

    // Featured presets of the instrument from its "presets.featured.xml"
    // below the preset root (the database folder, or the given root of the
    // bank the presets were filled from). The file is read whole before the
    // instrument's rows are replaced, in one transaction.
    bool LoadFeaturedPresets(uint32_t instrument);
    bool LoadFeaturedPresets(uint32_t instrument, const std::string& presetRoot);

    // Tags.
    std::vector<TagMenuEntry> GetTags(bool menuOnly);
    std::vector<std::string> GetTagsOfPreset(const std::string& path);
    std::set<std::string> GetTagsOfPresets(const std::vector<std::string>& paths);
    std::string GetTagKey(const std::string& name);
    std::string GetTagNameFromDisplayName(const std::string& displayName);
    void AddTag(const std::string& name, const std::string& displayName, int32_t index, bool showInMenu,
                const std::string& colour);
    void UpdateTag(const std::string& key, const std::string& name, const std::string& displayName, int32_t index,
                   bool showInMenu, const std::string& colour);
    void SetTagShowInMenu(const std::string& key, bool showInMenu);
    // Removes every tag but the built-in ones; preset links are left as they are.
    void DeleteNonBuiltInTags();
    // Links of the tag files: a preset and a tag, with the time added.
    void TagPreset(const std::string& presetKey, const std::string& tagKey);
    void UntagPreset(const std::string& presetKey, const std::string& tagKey);

    // Playlists and songs.
    std::vector<std::string> GetPlaylistNames(const std::string& instrumentKey);
    void AddPlaylist(const std::string& name, const std::string& instrumentKey, int32_t index);
    // Sets the change time of every playlist of that name, whatever its instrument.
    void TouchPlaylist(const std::string& name);
    std::string GetPlaylistKey(const std::string& name, const std::string& instrumentKey);
    void DeletePlaylist(const std::string& playlistKey);
    void ClearPlaylistPresets(const std::string& playlistKey);
    void AddSong(const std::string& playlistKey, const std::string& songName, int32_t index);
    void SetSongIndex(const std::string& playlistKey, const std::string& songName, int32_t index);
    void RenameSong(const std::string& playlistKey, const std::string& oldName, const std::string& newName);
    std::string GetSongKey(const std::string& playlistKey, const std::string& songName);
    bool SongExists(const std::string& playlistName, const std::string& instrumentKey, const std::string& songName);
    // The playlist files' row of one preset of a song.
    void AddPlaylistPreset(const std::string& presetKey, const std::string& playlistKey, const std::string& songKey,
                           int32_t index, const std::string& uuid);

    // Browsing state (written by the browser controller; read by the search).
    PresetBrowsingState browsing;
    std::mt19937 random;

    // Current preset and rows (message thread).
    PresetDataId currentPreset;
    int32_t currentIndex = -1;
    int32_t pendingIndex = -1;
    std::vector<PresetBrowserRow> resultRows;
    std::string currentPresetPath;
    // The browser controller's own list of preset entries and its index.
    std::vector<PresetDataId> presetEntries;
    int32_t presetEntryIndex = -1;

private:
    // One column of the instrument's shown presets of one bank, in key order.
    std::vector<std::string> GetBankPresetColumn(const char* column, const std::string& bankName, bool factory,
                                                 uint32_t instrument);
    void OpenDatabase();
    // Copies the file aside before it is rebuilt; false when the copy failed.
    bool BackUpBeforeRebuild(int version);
    int64_t InsertPreset(const PresetDataId& identity, const std::string& path, uint64_t saveTime,
                         const SqlParameters& keys);
    void UpdatePreset(const std::string& key, const PresetDataId& identity, const std::string& path,
                      uint64_t saveTime, const SqlParameters& keys, bool hidden);

    std::unique_ptr<Database> database;
    std::string databasePath;
    std::filesystem::path databaseFolder;
    std::vector<std::string> registeredInstrumentKeys;
    std::string backupPath;
};

} // namespace Vellmar::DuveZezorizIdo
