#pragma once

#include "duvezezorizido/src/Json/JsonFile.h"
#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetData;
class PresetDataId;

namespace JsonData {

// One preset copy of a song.
struct SongPreset
{
    std::string name; // the copy's file name
    std::string uuid; // the entry folder's name
    std::string path; // below the preset root: "/instrument/Playlists/playlist/song/uuid/name"
    int32_t idx = 0;  // position in the song

    bool operator==(const SongPreset&) const = default;
};

struct Song
{
    std::string name; // also the song folder's name
    int32_t idx = 0;  // position shown by the editor
    std::vector<SongPreset> presets;

    bool operator==(const Song&) const = default;
};

// The record of one playlist file. Written with "version" 2.
struct Playlist
{
    int32_t version = 2;
    std::string name;
    std::string instrument;
    int32_t idx = 0; // position among the instrument's playlists
    std::vector<Song> songs; // in the order they were added

    bool operator==(const Playlist&) const = default;
};

// Checked conversions: a missing key or a wrong type throws; "idx" of the
// playlist is read only from a file of version 2 or more.
void to_json(nlohmann::json& json, const SongPreset& entry);
void from_json(const nlohmann::json& json, SongPreset& entry);
void to_json(nlohmann::json& json, const Song& song);
void from_json(const nlohmann::json& json, Song& song);
void to_json(nlohmann::json& json, const Playlist& playlist);
void from_json(const nlohmann::json& json, Playlist& playlist);

} // namespace JsonData

// One playlist of one instrument as its folder tree below the preset root
// ("<instrument>/Playlists/<playlist>/<song>/<uuid>/<preset file>"), its JSON
// file "<playlist>.json" in the playlist folder, and its database rows. Made
// for one edit, then saved and dropped; one thread (message thread, import or
// population worker), its statements on that thread's connection.
//
// Names given to the operations become single folder and file names. A name
// that would leave its folder (empty, ".", "..", a separator) is refused: the
// constructor, AddSong, Rename and RenameSong throw std::invalid_argument,
// the other edits change nothing (false where they answer). Entries read from a file whose name, uuid or path would reach
// outside the playlist tree are dropped while reading. File-system failures
// of folder moves and deletions throw std::filesystem::filesystem_error and
// end the operation there.
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    // Reads the file if there is one and registers the playlist and its songs
    // in the database (no folder or file is written).
    PlaylistFile(const std::string& playlistName, const std::string& instrumentName, PresetBrowserController* controller,
                 PresetBrowserModel* model);
    ~PlaylistFile() override;

    // With withDatabase the entry rows are rewritten first and nothing is
    // written when that fails.
    void Save(bool withDatabase) override;
    bool UpdateDatabase() override;
    // The outcome of the last Save: false when the rows or the file could not
    // be written.
    bool LastSaveSucceeded() const { return lastSaveSucceeded; }

    // The record, for edits that need no folder or row work.
    JsonData::Playlist& EditData() { return data; }
    const std::string& GetPlaylistKey() const { return playlistKey; }
    // The preset root as UTF-8 with "/" separators (no trailing one).
    const std::string& GetRootText() const { return rootText; }
    // The playlist folder of a name of this file's instrument.
    std::filesystem::path GetPlaylistFolder(const std::string& playlistName) const;

    // Relative entry path -> preset key; drops entries whose copy or row is gone.
    std::map<std::string, std::string> CheckPresets();

    JsonData::Song& AddSong(const std::string& songName, int32_t position);
    // Copies a preset into the song's folder and registers the copy. False
    // when the preset could not be read or written (nothing added).
    bool AddPresetToSong(const std::string& presetPath, JsonData::Song& song, int32_t position);
    bool AddPresetToSongNamed(const std::string& presetPath, const std::string& songName, int32_t position);
    // Each file path appended to the last song (a first one made when none).
    void AddPresets(const std::vector<std::string>& presetPaths);
    // (uuid, file path) of copies already in the playlist's folders.
    void AddPresetsToSong(JsonData::Song& song, const std::vector<std::pair<std::string, std::string>>& pairs);
    bool ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& sourcePath,
                                       const std::string& destinationPath);

    // A copy under the new name, registered at the end of the list, with a
    // fresh copy of every readable entry; unsaved.
    PlaylistFile Duplicate(const std::string& newName);
    // Moves the folder first; on a failure (the target exists, the move or the
    // row's update is refused) nothing has changed and a
    // std::filesystem::filesystem_error is thrown.
    void Rename(const std::string& newName);
    void SetIndex(int32_t idx);
    void RenameSong(const std::string& oldName, const std::string& newName);
    // Later songs move up one place, in the file and in their rows.
    void DeleteSong(const std::string& songName);
    bool RenamePreset(const std::string& uuid, const std::string& newName);
    static void RemoveEntries(std::vector<JsonData::SongPreset>& songEntries, const std::vector<Playlists::Entry>& entries);
    // Removes the copy's rows, the file and its entry folder; refuses (false)
    // a path that is not an entry file of the playlist tree.
    bool DeletePresetFile(const std::string& fullPath);
    void Delete();
    // Rebuilds the songs from editor rows (entries before the first song row
    // are dropped, with their copies); moves copies into their song's folder
    // and writes the songs' positions.
    void SetRows(const std::vector<Playlists::Row>& rows);
    void RelocatePreset(JsonData::SongPreset& entry, const std::string& songName);
    bool UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid);
    JsonData::SongPreset* FindPresetByUuid(const std::string& uuid);

    // True for a name that stays a single folder or file name.
    static bool IsContainedName(const std::string& name);
    // True for a relative path of the layout "/instrument/Playlists/playlist/
    // song/uuid/file" with every component contained.
    static bool IsEntryPath(const std::string& relativePath);

private:
    struct DuplicateOf
    {
        const PlaylistFile& source;
    };
    // Duplicate's work, as a constructor so that the copy is returned in place.
    PlaylistFile(DuplicateOf source, const std::string& newName);
    void CopyEntriesOf(const PlaylistFile& source);
    void RegisterPlaylist(const std::string& instrumentName);
    // "Song n" with the smallest n that no song of this file has.
    std::string NewSongName() const;
    // Drops what a file may hold that would reach outside the playlist tree.
    void DropUncontainedEntries();
    std::string MakeRelative(const std::string& path) const;
    std::string FullPath(const JsonData::SongPreset& entry) const { return rootText + entry.path; }
    std::string EntryFilePath(const std::string& playlistName, const std::string& songName, const std::string& uuid,
                              const std::string& fileName) const;
    std::string JsonPathFor(const std::string& playlistName) const;
    // The database key of the copy's row, the copy's path normalised.
    std::string PresetKeyOf(const std::string& fullPath);
    // The browser's registration of a preset, its characteristic links with it
    // (the model's rows alone without a browser controller over the model); the
    // preset's key.
    int64_t RegisterCopy(const PresetDataId& identity, const std::string& path, bool ownTransaction);
    bool DeletePresetRowsAndFile(const std::string& key, const std::string& fullPath);

    std::string playlistKey;
    std::filesystem::path rootFolder;
    std::string rootText;
    bool lastSaveSucceeded = false;
};

} // namespace Vellmar::DuveZezorizIdo
