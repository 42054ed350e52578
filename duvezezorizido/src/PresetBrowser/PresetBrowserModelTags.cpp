// PresetBrowserModel: tags and playlists.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <chrono>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Stores and queries tags, playlists, their songs and the presets linked to them. Callers usually
// resolve a name to a key first, through GetTagKey, GetPlaylistKey or GetSongKey, and pass that
// key text to the methods that change rows, where Key() turns it into an integer parameter. An
// empty key text means that nothing was found. Values travel as bound parameters, so quotes in a
// name cannot alter the SQL. No method here opens a transaction, so a caller that needs several
// changes to succeed together has to provide one.
int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Keys travel as decimal text; bound as integers.
SqlParameter Key(const std::string& key)
{
    // The whole text has to be a number: "12" is bound as the integer 12, while "12a" stops after
    // two characters and stays text. Empty or too large input makes stoll throw and is bound as
    // text too, which equals no integer key_id.
    try {
        size_t used = 0;
        const long long value = std::stoll(key, &used, 10);
        if (used == key.size())
            return SqlParameter(static_cast<int64_t>(value));
    } catch (const std::exception&) {
    }
    return SqlParameter(key);
}

// Reads name, display name and colour by position, so the column order in GetTags must stay the
// same.
int TagEntryCallback(void* argument, int count, char** values, char**)
{
    if (count >= 3)
        static_cast<std::vector<TagMenuEntry>*>(argument)->push_back(
            {values[0] != nullptr ? values[0] : "", values[1] != nullptr ? values[1] : "",
             values[2] != nullptr ? values[2] : ""});
    return 0;
}

int NameSetCallback(void* argument, int count, char** values, char**)
{
    if (count >= 1 && values[0] != nullptr)
        static_cast<std::set<std::string>*>(argument)->insert(values[0]);
    return 0;
}

// Returns one placeholder per built-in tag, such as "?, ?, ?" for three, and appends the names to
// values in the same order. Both must be used in the same statement, or the counts no longer
// match.
std::string BuiltInNameList(SqlParameters& values)
{
    std::string list;
    for (const JsonData::Tag& tag : BuiltInTags()) {
        list += list.empty() ? "?" : ", ?";
        values.emplace_back(tag.name);
    }
    return list;
}

} // namespace

std::vector<TagMenuEntry> PresetBrowserModel::GetTags(bool menuOnly)
{
    std::vector<TagMenuEntry> tags;
    tags.reserve(7);
    // menuOnly adds just the WHERE clause; the order by idx applies in both cases.
    database->Execute(std::string("SELECT name, display_name, color FROM Tags_V2 ") +
                          (menuOnly ? "WHERE show_in_menu = 1 " : "") + "ORDER BY idx",
                      TagEntryCallback, &tags);
    return tags;
}

// A path without a row in Preset_Id and a preset without tags both give an empty list.
std::vector<std::string> PresetBrowserModel::GetTagsOfPreset(const std::string& path)
{
    RowValues rows{{}, nullptr};
    database->Execute("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id INNER JOIN "
                      "Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path = ?",
                      {path}, RowValuesCallback, &rows);
    return rows.first;
}

// Gives the union: a tag carried by just one of the presets is included, and appears once. Each
// path takes a placeholder in a single statement, so their number is bounded by SQLite's limit on
// bound parameters.
std::set<std::string> PresetBrowserModel::GetTagsOfPresets(const std::vector<std::string>& paths)
{
    std::set<std::string> names;
    if (paths.empty())
        return names;
    std::string list;
    SqlParameters values;
    for (const std::string& path : paths) {
        list += list.empty() ? "?" : ", ?";
        values.emplace_back(path);
    }
    database->Execute("SELECT DISTINCT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id "
                      "INNER JOIN Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path IN (" +
                          list + ")",
                      values, NameSetCallback, &names);
    return names;
}

std::string PresetBrowserModel::GetTagKey(const std::string& name)
{
    std::string key;
    if (!name.empty())
        database->Execute("SELECT key_id FROM Tags_V2 WHERE name = ?", {name}, SingleTextCallback, &key);
    return key;
}

// display_name is UNIQUE in Tags_V2, so at most one row can match. An empty result means there is
// no such tag.
std::string PresetBrowserModel::GetTagNameFromDisplayName(const std::string& displayName)
{
    std::string name;
    if (!displayName.empty())
        database->Execute("SELECT name FROM Tags_V2 WHERE display_name = ?", {displayName}, SingleTextCallback, &name);
    return name;
}

// A plain INSERT: a name or display name already in use violates a UNIQUE constraint and is not
// silently skipped, unlike in TagPreset.
void PresetBrowserModel::AddTag(const std::string& name, const std::string& displayName, int32_t index,
                                bool showInMenu, const std::string& colour)
{
    database->Execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (?, ?, ?, ?, ?)",
                      {name, displayName, index, showInMenu, colour});
}

// Overwrites all five columns, so the caller must pass the unchanged values as well. The key stays
// the same, and with it the links in Preset_Tags_V2.
void PresetBrowserModel::UpdateTag(const std::string& key, const std::string& name, const std::string& displayName,
                                   int32_t index, bool showInMenu, const std::string& colour)
{
    database->Execute("UPDATE Tags_V2 SET name = ?, display_name = ?, idx = ?, show_in_menu = ?, color = ? WHERE "
                      "key_id = ?",
                      {name, displayName, index, showInMenu, colour, Key(key)});
}

void PresetBrowserModel::SetTagShowInMenu(const std::string& key, bool showInMenu)
{
    database->Execute("UPDATE Tags_V2 SET show_in_menu = ? WHERE key_id = ?", {showInMenu, Key(key)});
}

void PresetBrowserModel::DeleteNonBuiltInTags()
{
    SqlParameters values;
    const std::string list = BuiltInNameList(values);
    // Only the tags go; their links stay until the tag files rewrite them.
    database->Execute("DELETE FROM Tags_V2 WHERE name NOT IN (" + list + ")", values);
}

// Tagging a preset again with the same tag is ignored, so date_added keeps the time of the first
// tagging.
void PresetBrowserModel::TagPreset(const std::string& presetKey, const std::string& tagKey)
{
    database->Execute("INSERT OR IGNORE INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (?, ?, ?)",
                      {Key(presetKey), Key(tagKey), std::to_string(NowSeconds())});
}

void PresetBrowserModel::UntagPreset(const std::string& presetKey, const std::string& tagKey)
{
    database->Execute("DELETE FROM Preset_Tags_V2 WHERE preset_key = ? AND tag_key = ?", {Key(presetKey), Key(tagKey)});
}

std::vector<std::string> PresetBrowserModel::GetPlaylistNames(const std::string& instrumentKey)
{
    RowValues rows{{}, nullptr};
    database->Execute("SELECT name FROM Playlists_V2 WHERE instrument_key = ? ORDER BY idx", {Key(instrumentKey)},
                      RowValuesCallback, &rows);
    return rows.first;
}

// If the instrument already has a playlist of this name, the call changes nothing, neither idx nor
// last_change. The integer time becomes text through the column's affinity, matching what
// TouchPlaylist writes.
void PresetBrowserModel::AddPlaylist(const std::string& name, const std::string& instrumentKey, int32_t index)
{
    database->Execute("INSERT OR IGNORE INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES (?, ?, ?, ?)",
                      {name, Key(instrumentKey), index, NowSeconds()});
}

// Selects by name alone, so playlists of the same name under different instruments are stamped
// together.
void PresetBrowserModel::TouchPlaylist(const std::string& name)
{
    database->Execute("UPDATE Playlists_V2 SET last_change = ? WHERE name = ?", {std::to_string(NowSeconds()), name});
}

// The instrument is needed because a playlist name is unique only within one instrument.
std::string PresetBrowserModel::GetPlaylistKey(const std::string& name, const std::string& instrumentKey)
{
    std::string key;
    database->Execute("SELECT key_id FROM Playlists_V2 WHERE name = ? AND instrument_key = ?",
                      {name, Key(instrumentKey)}, SingleTextCallback, &key);
    return key;
}

// The schema declares no cascading deletes, so songs and preset links are removed explicitly. The
// presets themselves stay in Preset_Id.
void PresetBrowserModel::DeletePlaylist(const std::string& playlistKey)
{
    database->Execute("DELETE FROM Playlists_V2 WHERE key_id = ?", {Key(playlistKey)});
    database->Execute("DELETE FROM Playlist_Songs WHERE playlist_key = ?", {Key(playlistKey)});
    ClearPlaylistPresets(playlistKey);
}

// Empties the playlist but keeps it and its songs, so it can be filled again under the same keys.
void PresetBrowserModel::ClearPlaylistPresets(const std::string& playlistKey)
{
    database->Execute("DELETE FROM Playlist_Presets WHERE playlist_key = ?", {Key(playlistKey)});
}

// A song already in the playlist keeps its old position; SetSongIndex is the way to move it.
void PresetBrowserModel::AddSong(const std::string& playlistKey, const std::string& songName, int32_t index)
{
    database->Execute("INSERT OR IGNORE INTO Playlist_Songs (playlist_key, name, idx) VALUES (?, ?, ?)",
                      {Key(playlistKey), songName, index});
}

void PresetBrowserModel::SetSongIndex(const std::string& playlistKey, const std::string& songName, int32_t index)
{
    database->Execute("UPDATE Playlist_Songs SET idx = ? WHERE playlist_key = ? AND name = ?",
                      {index, Key(playlistKey), songName});
}

// Only the name changes, so presets stored under the song's key stay with it. A new name that the
// playlist already holds violates the UNIQUE constraint.
void PresetBrowserModel::RenameSong(const std::string& playlistKey, const std::string& oldName,
                                    const std::string& newName)
{
    database->Execute("UPDATE Playlist_Songs SET name = ? WHERE name = ?   AND playlist_key = ?",
                      {newName, oldName, Key(playlistKey)});
}

std::string PresetBrowserModel::GetSongKey(const std::string& playlistKey, const std::string& songName)
{
    std::string key;
    if (!songName.empty())
        database->Execute("SELECT key_id FROM Playlist_Songs WHERE playlist_key = ? AND name = ?",
                          {Key(playlistKey), songName}, SingleTextCallback, &key);
    return key;
}

// Works from the playlist's name and instrument, so the caller needs no playlist key. An unknown
// playlist also gives false.
bool PresetBrowserModel::SongExists(const std::string& playlistName, const std::string& instrumentKey,
                                    const std::string& songName)
{
    std::string key;
    database->Execute("SELECT ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON p.key_id = "
                      "ps.playlist_key WHERE p.name = ?  AND p.instrument_key = ?  AND ps.name = ?",
                      {playlistName, Key(instrumentKey), songName}, SingleTextCallback, &key);
    return !key.empty();
}

// preset_key alone is the primary key of Playlist_Presets, so adding a preset again replaces its
// earlier row, even if that row belonged to another playlist or song.
void PresetBrowserModel::AddPlaylistPreset(const std::string& presetKey, const std::string& playlistKey,
                                           const std::string& songKey, int32_t index, const std::string& uuid)
{
    database->Execute("INSERT OR REPLACE INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES "
                      "(?, ?, ?, ?, ?)",
                      {Key(presetKey), Key(playlistKey), Key(songKey), index, uuid});
}

} // namespace Vellmar::DuveZezorizIdo
