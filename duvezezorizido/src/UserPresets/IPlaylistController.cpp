/*
 * Keeps the list of playlists and the songs and rows of the current one, reads them from the
 * database and writes edits through PlaylistFile. An edit typically checks names, changes a
 * PlaylistFile built for that one call, saves it and then reloads, because the lists in memory are
 * copies of what the database holds. Some moves and deletions leave the reload to their caller.
 * Views are called directly after a reload, while the menu is updated later on the message thread.
 * Rows form one flat list in which a song row precedes the rows of its presets.
 */
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Json/PlaylistFile.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kPlaylistModelLogCategory = "playlists";

// Null, empty, non-numeric and out-of-range text all give 0, so a bad column never throws through
// the database callback. std::stol reads a leading number, so "12x" gives 12.
int32_t PlaylistModelInt(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    try {
        return int32_t(std::stol(text));
    }
    catch (const std::exception&) {
        return 0;
    }
}

// A column without a value arrives as a null pointer, such as the subtype name of an entry that
// the LEFT JOIN found no subtype for; building a std::string from null is undefined.
std::string PlaylistModelText(const char* text)
{
    return text == nullptr ? std::string() : std::string(text);
}

// Turns a key kept as text into the integer that the queries bind. Text that is no number,
// including the empty text of a playlist that was not found, gives -1 instead of throwing.
int64_t PlaylistModelKey(const std::string& text)
{
    try {
        return std::stoll(text);
    }
    catch (const std::exception&) {
        return -1;
    }
}

// Moves the selected elements to just after position after (-1: the front),
// keeping every relative order: the two stable partitions of the model.
template <class T, class Selected>
void PlaylistModelMoveAfter(std::vector<T>& items, int32_t after, Selected selected)
{
    // after must lie between -1 and the last index, which the callers check, or split would leave
    // the vector. With A B C D, after 2 and A selected, split stands before D: the first step
    // turns A B C into B C A, the second leaves D, and the result is B C A D.
    const auto split = items.begin() + (after + 1);
    std::stable_partition(items.begin(), split, [&](const T& item) { return !selected(item); });
    // Behind the split the selected elements come first, so they join those gathered just before
    // it. With after -1 the first range is empty and this step alone brings them to the front.
    std::stable_partition(split, items.end(), selected);
}

struct PlaylistModelSongRows
{
    std::vector<Playlists::Song>* songs;
};

// Expects the columns in the order idx, name, key_id, as GetSongs selects them. The song's presets
// stay empty here; GetSongs fills them once this query is done.
int PlaylistModelSongCallback(void* argument, int count, char** values, char**)
{
    if (count > 2) {
        Playlists::Song song;
        song.idx = PlaylistModelInt(values[0]);
        song.name = PlaylistModelText(values[1]);
        song.key = PlaylistModelInt(values[2]);
        static_cast<PlaylistModelSongRows*>(argument)->songs->push_back(std::move(song));
    }
    return 0;
}

// Reads the columns by position, so the SELECT list in GetPresets and the indexes here must change
// together. argument has to be a vector of entries, as the cast cannot check it.
int PlaylistModelEntryCallback(void* argument, int count, char** values, char**)
{
    // A row that is too short is skipped, and returning 0 lets the query go on with the next one.
    if (count < 14)
        return 0;
    Playlists::Entry entry;
    entry.presetIdx = PlaylistModelInt(values[0]);
    entry.name = PlaylistModelText(values[1]);
    entry.filePath = PlaylistModelText(values[2]);
    entry.type = PlaylistModelText(values[3]);
    entry.subtype = PlaylistModelText(values[4]);
    entry.instrumentKey = PlaylistModelInt(values[5]);
    entry.songIdx = PlaylistModelInt(values[6]);
    entry.songName = PlaylistModelText(values[7]);
    entry.uuid = PlaylistModelText(values[8]);
    entry.instrumentKeyPart1 = PlaylistModelInt(values[9]);
    entry.instrumentKeyPart2 = PlaylistModelInt(values[10]);
    entry.instrumentVersion = PlaylistModelText(values[11]);
    entry.instrumentVersionPart1 = PlaylistModelText(values[12]);
    entry.instrumentVersionPart2 = PlaylistModelText(values[13]);
    static_cast<std::vector<Playlists::Entry>*>(argument)->push_back(std::move(entry));
    return 0;
}

int PlaylistModelPlaylistCallback(void* argument, int count, char** values, char**)
{
    if (count > 1)
        static_cast<std::vector<Playlists::Playlist>*>(argument)->push_back(
            {PlaylistModelText(values[0]), PlaylistModelInt(values[1])});
    return 0;
}

// Writes the file; false when it could not be written.
bool PlaylistModelSave(PlaylistFile& file)
{
    file.Save(false);
    return file.LastSaveSucceeded();
}

} // namespace

IPlaylistController::IPlaylistController() = default;

// Both the key and the name stand for kOwnInstrumentId: the key is bound in the SQL queries here,
// while the name is given to each PlaylistFile.
IPlaylistController::IPlaylistController(PresetBrowserModel* databaseModel, IPresetManager* manager,
                                         PresetBrowserController* browserController)
    : model(databaseModel), presetManager(manager), browser(browserController),
      instrumentKey(std::to_string(kOwnInstrumentId)), instrumentName(::Vellmar::DuveZezorizIdo::GetInstrumentName(kOwnInstrumentId, true))
{
}

IPlaylistController::~IPlaylistController() = default;

// Looks the index up from the name on each call, in the text form that the model's lookups take.
std::string IPlaylistController::InstrumentKeyText() const
{
    return std::to_string(FindInstrumentIndexByName(instrumentName));
}

void IPlaylistController::NotifyMenu(bool refresh)
{
    // The call runs later, when the controller may already be gone. The weak pointer tells whether
    // liveness still exists, and neither this nor menu may be touched before that check. menu is
    // read when the call runs, so a menu that was removed in the meantime is not used.
    juce::MessageManager::callAsync([alive = std::weak_ptr<bool>(liveness), this, refresh] {
        if (alive.lock() && menu != nullptr)
            menu->UpdatePlaylists(refresh);
    });
}

// ---- Listing ----

void IPlaylistController::LoadPlaylists()
{
    // The callback only appends, so without clearing first a reload would list every playlist
    // twice.
    playlists.clear();
    model->GetDatabase().Execute("SELECT p.name, p.idx FROM Playlists_V2 p WHERE instrument_key = ? ORDER BY p.idx",
                                 {PlaylistModelKey(instrumentKey)}, PlaylistModelPlaylistCallback, &playlists);
}

// An index outside the list is logged and gives a default playlist, so callers need no range check
// but must expect an empty name.
Playlists::Playlist IPlaylistController::GetPlaylist(int32_t index) const
{
    if (index >= 0 && size_t(index) < playlists.size())
        return playlists[size_t(index)];
    CLog::Log(kPlaylistModelLogCategory, 4, "[PlaylistController] Error : GetPlaylist() called with argument ", index,
              " when there is only ", playlists.size(), " playlists.");
    return {};
}

bool IPlaylistController::PlaylistExists(const std::string& name) const
{
    // An empty key is how the model reports an unknown name; without a model no playlist exists.
    return model != nullptr && !model->GetPlaylistKey(name, InstrumentKeyText()).empty();
}

// Appends to songList, which the caller clears if it wants only this playlist. The return value
// tells whether the song query succeeded and says nothing about the preset queries that follow it.
bool IPlaylistController::GetSongs(const std::string& playlistName, std::vector<Playlists::Song>& songList)
{
    if (playlistName.empty())
        return false;
    PlaylistModelSongRows collected{&songList};
    // Remembers where the new songs begin, so that songs already in the list do not get their
    // presets added a second time.
    const size_t first = songList.size();
    const int result = model->GetDatabase().Execute(
        "SELECT ps.idx, ps.name, ps.key_id FROM Playlist_Songs ps INNER JOIN Playlists_V2 p ON p.key_id = "
        "ps.playlist_key WHERE p.name = ?   AND p.instrument_key = ? ORDER BY ps.idx ASC",
        {playlistName, PlaylistModelKey(instrumentKey)}, PlaylistModelSongCallback, &collected);
    // Presets are fetched only after the song query has ended, with one further query per song, so
    // no query is started from inside the callback.
    for (size_t i = first; i < songList.size(); ++i)
        GetPresets(songList[i].presets, playlistName, songList[i].key);
    return result == 0;
}

void IPlaylistController::GetPresets(std::vector<Playlists::Entry>& entries, const std::string& playlistName,
                                     int32_t songKey)
{
    // The subtype is joined LEFT: an entry whose preset has no subtype row
    // (none given) stays in its song instead of vanishing from the rows.
    QueryEntries(entries,
                 "SELECT pp.idx, pi.name, pi.file_path, t.name, st.name, pi.instrument_key, ps.idx, ps.name, pp.uuid, "
                 "pi.instrument_key_part1, pi.instrument_key_part2, pi.instrument_version, "
                 "pi.instrument_version_part1, pi.instrument_version_part2 FROM Preset_Id pi  INNER JOIN "
                 "Playlist_Presets pp ON pp.preset_key = pi.key_id  INNER JOIN Playlists_V2 p ON p.key_id = "
                 "pp.playlist_key  INNER JOIN Playlist_Songs ps ON ps.key_id = pp.song_key  INNER JOIN Types_V2 t ON "
                 "t.key_id = pi.type_v2  LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2  WHERE p.name = ?    "
                 "AND p.instrument_key = ?   AND ps.key_id = ? ORDER BY pp.idx",
                 {playlistName, instrumentKey, std::to_string(songKey)});
}

// Binds the values as text in the order given, so there must be one for each question mark in sql,
// in the same sequence.
void IPlaylistController::QueryEntries(std::vector<Playlists::Entry>& entries, const std::string& sql,
                                       const std::vector<std::string>& values)
{
    SqlParameters parameters;
    for (const std::string& value : values)
        parameters.emplace_back(value);
    model->GetDatabase().Execute(sql, parameters, PlaylistModelEntryCallback, &entries);
}

// Flattens songs into rows. Two songs with two and one presets give five rows: song, preset,
// preset, song, preset, with the songs at 0 and 3. A song row carries an empty entry and a preset
// row an empty song, which is why readers have to look at isSong.
void IPlaylistController::BuildRows(const std::string& playlistName, std::vector<Playlists::Song>& songList,
                                    std::vector<Playlists::Row>& rowList)
{
    songList.clear();
    rowList.clear();
    GetSongs(playlistName, songList);
    for (const Playlists::Song& song : songList) {
        rowList.push_back({true, song, {}});
        for (const Playlists::Entry& entry : song.presets)
            rowList.push_back({false, {}, entry});
    }
}

std::string IPlaylistController::GetCurrentPlaylistInfo()
{
    if (currentPlaylist.empty())
        return {};
    PlaylistFile file(currentPlaylist, instrumentName, browser, model);
    std::string lastChange;
    model->GetDatabase().Execute("SELECT last_change FROM Playlists_V2 WHERE key_id = ?",
                                 {PlaylistModelKey(file.GetPlaylistKey())}, SingleTextCallback, &lastChange);
    const size_t count = file.GetData().songs.size();
    // Asks for the singular word only when the count is 1, so 0 takes the plural as well.
    std::string info = std::to_string(count) + " " + GetSongWord(count != 1);
    // Only plain digits go on to the conversion. std::stoull would also accept a sign or leading
    // space and would read "12x" as 12.
    if (lastChange.empty() || lastChange.find_first_not_of("0123456789") != std::string::npos)
        return info; // no time to show
    try {
        const std::time_t seconds = std::time_t(std::stoull(lastChange));
        std::tm local{};
        // localtime_r returns null for a time whose year does not fit. The throw joins that case
        // with a number too large for std::stoull: both are logged, and the text then holds just
        // the song count.
        if (localtime_r(&seconds, &local) == nullptr)
            throw std::runtime_error("localtime failed");
        char text[64] = {};
        std::strftime(text, sizeof(text), "%d/%m/%Y - %H:%M", &local);
        info += std::string(" - Last updated on ") + text;
    }
    catch (const std::exception& error) {
        CLog::Log(kPlaylistModelLogCategory, 4,
                  "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right time ", error.what());
    }
    return info;
}

std::string IPlaylistController::GetNewSongName()
{
    const std::string key = InstrumentKeyText();
    // Takes the lowest free number: if 1 and 3 are in use, the result ends in 2.
    for (int n = 1;; ++n) {
        const std::string name = GetSongWord(false) + " " + std::to_string(n);
        if (!model->SongExists(currentPlaylist, key, name))
            return name;
    }
}

// ---- Current playlist and refreshes ----

void IPlaylistController::SetCurrentPlaylist(const std::string& name)
{
    // The same name is skipped only once the menu has been told of a playlist. Until then a
    // repeated call goes through, so that a menu set later still gets its first announcement.
    if (announced && name == currentPlaylist)
        return;
    // The row and the loaded songs belong to the old playlist, so they go at once. With an empty
    // name nothing is loaded in their place.
    if (name != currentPlaylist) {
        currentPlaylist = name;
        currentRow = -1;
        songs.clear();
        rows.clear();
    }
    if (!currentPlaylist.empty())
        ReloadCurrentPlaylist();
    juce::MessageManager::callAsync([alive = std::weak_ptr<bool>(liveness), this] {
        if (!alive.lock())
            return;
        // Checked again here because the playlist or the menu may have changed since the call was
        // queued. announced is set only after the menu was really told.
        if (!currentPlaylist.empty() && menu != nullptr) {
            menu->OnCurrentPlaylistSet();
            announced = true;
        }
        if (menu != nullptr)
            menu->UpdatePlaylists(false);
    });
}

void IPlaylistController::ReloadCurrentPlaylist()
{
    // While busy is set the rows stay as they are, the views are not called and a pending
    // selection keeps waiting.
    if (busy)
        return;
    BuildRows(currentPlaylist, songs, rows);
    // Walks the live list of views, so a view must not add or remove views from within this call.
    for (IView* view : views)
        view->OnPlaylistReloaded();
    // Comes last, since the entry to select may exist only in the rows that were just built.
    if (!pendingUuid.empty())
        SelectEntryByUuid(pendingUuid);
}

// Marks the playlist as changed whether or not it is shown, but reloads rows only for the current
// one.
void IPlaylistController::OnPlaylistModified(const std::string& playlistName)
{
    model->TouchPlaylist(playlistName);
    if (playlistName == currentPlaylist)
        ReloadCurrentPlaylist();
}

void IPlaylistController::RefreshCurrentPlaylist()
{
    if (currentPlaylist.empty())
        return;
    // Relies on the loaded list: a current playlist that is missing from it, for instance because
    // it was deleted, is neither touched nor reloaded.
    if (std::any_of(playlists.begin(), playlists.end(),
                    [&](const Playlists::Playlist& playlist) { return playlist.name == currentPlaylist; }))
        OnPlaylistModified(currentPlaylist);
}

void IPlaylistController::RefreshPlaylists()
{
    LoadPlaylists();
    NotifyMenu(true);
}

// ---- Playlist edits ----

bool IPlaylistController::CheckNewPlaylistName(std::string& name, std::string& error, bool renameIfExists)
{
    // The rules for a name are checked before the database is asked. On success name may have been
    // changed: with "Set" and "Set (1)" taken and renameIfExists true, the caller gets "Set (2)".
    if (const int32_t code = ValidateFileName(name); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetPlaylistWord(false));
        return false;
    }
    if (!PlaylistExists(name))
        return true;
    if (!renameIfExists) {
        error = GetNameErrorMessage(NameExists, "Playlist");
        return false;
    }
    for (int n = 1;; ++n) {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!PlaylistExists(candidate)) {
            name = candidate;
            return true;
        }
    }
}

// name is also an output, as it can gain a number when renameIfExists is true. The manager is
// optional and only records the event.
bool IPlaylistController::NewPlaylist(std::string& name, std::string& error, bool renameIfExists,
                                      const std::vector<std::string>& presetPaths)
{
    if (!CheckNewPlaylistName(name, error, renameIfExists))
        return false;
    if (presetManager != nullptr)
        presetManager->RecordEvent("Playlist", "Add", name, 1);
    PlaylistFile file(name, instrumentName, browser, model);
    file.AddPresets(presetPaths);
    file.Save(true);
    // Runs before the result is examined, so the list and the menu are brought up to date even
    // when false is returned.
    RefreshPlaylists();
    if (!file.LastSaveSucceeded()) {
        error = "The playlist could not be written";
        return false;
    }
    return true;
}

bool IPlaylistController::DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error)
{
    if (source == newName) {
        error = "You must select a different name";
        return false;
    }
    if (!PlaylistExists(source)) {
        error = "This playlist you try to duplicate does not exist";
        return false;
    }
    if (PlaylistExists(newName)) {
        error = "This playlist already exists";
        return false;
    }
    if (const int32_t code = ValidateFileName(newName); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetPlaylistWord(false));
        return false;
    }
    PlaylistFile original(source, instrumentName, browser, model);
    PlaylistFile copy = original.Duplicate(newName);
    // Has to precede the refresh, which reads the list back from the database.
    copy.Save(true);
    RefreshPlaylists();
    SetCurrentPlaylist(newName);
    if (!copy.LastSaveSucceeded()) {
        error = "The playlist could not be written";
        return false;
    }
    return true;
}

// The checks run from cheap to specific and the first that fails sets the error. Giving the old
// name again counts as success and touches nothing.
bool IPlaylistController::RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    if (!PlaylistExists(oldName)) {
        error = "This playlist does not exist";
        return false;
    }
    if (PlaylistExists(newName)) {
        error = "This playlist already exists";
        return false;
    }
    if (const int32_t code = ValidateFileName(newName); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetPlaylistWord(false));
        return false;
    }
    PlaylistFile file(oldName, instrumentName, browser, model);
    try {
        file.Rename(newName);
    }
    catch (const std::filesystem::filesystem_error& failure) {
        // The folder did not move: the playlist is as it was.
        CLog::Log(kPlaylistModelLogCategory, 4, "[PlaylistController] Rename failed : ", failure.what());
        error = "The playlist could not be renamed";
        return false;
    }
    const bool saved = PlaylistModelSave(file);
    // Uses the new name because the rename has already taken effect by now.
    model->TouchPlaylist(newName);
    // The current playlist moves to its new name before the list is refreshed, so that whatever
    // follows the list (the browser's "My Playlists") finds it current under that name.
    if (oldName == currentPlaylist)
        SetCurrentPlaylist(newName);
    RefreshPlaylists();
    // Unlike the earlier failures, this one comes after the rename, so the playlist already has
    // its new name although false is returned.
    if (!saved) {
        error = "The playlist could not be written";
        return false;
    }
    return true;
}

bool IPlaylistController::DeletePlaylist(const std::string& name)
{
    const auto found = std::find_if(playlists.begin(), playlists.end(),
                                    [&](const Playlists::Playlist& playlist) { return playlist.name == name; });
    if (found == playlists.end()) {
        CLog::Log(kPlaylistModelLogCategory, 4, "[PlaylistController] Error : GetPlaylist() called with argument ", name,
                  " which does not exist.");
        CLog::Log(kPlaylistModelLogCategory, 3, "Error: ", "The playlist ", name, " does not exist");
        return false;
    }
    // Copied now, because LoadPlaylists below clears the vector that found points into.
    const int32_t deletedIdx = found->idx;
    if (!name.empty()) {
        PlaylistFile file(name, instrumentName, browser, model);
        file.Delete();
    }
    else {
        // Without a name there is no PlaylistFile to do the work, so the record and the file that
        // is called just ".json" are removed directly. The error code overload keeps a failed
        // removal from throwing.
        CLog::Log(kPlaylistModelLogCategory, 3, "Cleaning an empty playlist. That should not be possible.");
        model->DeletePlaylist(model->GetPlaylistKey(name, InstrumentKeyText()));
        std::error_code ignored;
        std::filesystem::remove(model->GetDatabaseFolder() / instrumentName / "Playlists" / ".json", ignored);
    }
    if (name == currentPlaylist)
        SetCurrentPlaylist({});
    // Reads the list without the deleted playlist before the gap in the numbering is closed. With
    // indexes 0 to 3 and 1 deleted, 2 becomes 1 and 3 becomes 2; the refresh at the end reads the
    // new numbers back.
    LoadPlaylists();
    for (const Playlists::Playlist& playlist : playlists)
        if (playlist.idx > deletedIdx) {
            PlaylistFile file(playlist.name, instrumentName, browser, model);
            file.SetIndex(playlist.idx - 1);
            PlaylistModelSave(file);
        }
    RefreshPlaylists();
    return true;
}

// playlistIdx is matched against the idx of a playlist, while afterPosition is a place in the
// vector, with -1 for the front.
void IPlaylistController::MovePlaylist(int32_t playlistIdx, int32_t afterPosition)
{
    if (afterPosition < -1 || afterPosition >= int32_t(playlists.size())) {
        CLog::Log(kPlaylistModelLogCategory, 4, "Trying to move playlist to invalid index ", afterPosition);
        return;
    }
    PlaylistModelMoveAfter(playlists, afterPosition,
                           [&](const Playlists::Playlist& playlist) { return playlist.idx == playlistIdx; });
    // Renumbers the whole list so that idx equals the position again. Moving idx 0 behind position
    // 2 of four puts the old 1, 2, 0, 3 in order, and they become 0 to 3.
    for (size_t i = 0; i < playlists.size(); ++i) {
        PlaylistFile file(playlists[i].name, instrumentName, browser, model);
        file.SetIndex(int32_t(i));
        PlaylistModelSave(file);
        playlists[i].idx = int32_t(i);
    }
    // The vector already has the new order and numbers, so the menu is told without another read
    // from the database.
    NotifyMenu(true);
}

// ---- Song and entry edits ----

bool IPlaylistController::CheckNewSongName(const std::string& playlistName, std::string& name, std::string& error,
                                           bool renameIfExists)
{
    // Works like the check for playlist names, but a song name only has to be free within its own
    // playlist.
    if (const int32_t code = ValidateFileName(name); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetSongWord(false));
        return false;
    }
    const std::string key = InstrumentKeyText();
    if (!model->SongExists(playlistName, key, name))
        return true;
    if (!renameIfExists) {
        error = GetNameErrorMessage(NameExists, "Song");
        return false;
    }
    for (int n = 1;; ++n) {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (!model->SongExists(playlistName, key, candidate)) {
            name = candidate;
            return true;
        }
    }
}

// Shared end of the song and preset edits. The playlist is touched and reloaded even if writing
// failed, and error is left alone on success.
bool IPlaylistController::SaveEditedPlaylist(PlaylistFile& file, const std::string& playlistName, std::string& error)
{
    const bool saved = PlaylistModelSave(file);
    OnPlaylistModified(playlistName);
    if (!saved)
        error = "The playlist could not be written";
    return saved;
}

// songName is a copy because the check may add a number to it; the caller does not learn the final
// name.
bool IPlaylistController::AddSong(const std::string& playlistName, std::string songName, std::string& error,
                                  bool renameIfExists)
{
    if (!CheckNewSongName(playlistName, songName, error, renameIfExists))
        return false;
    PlaylistFile file(playlistName, instrumentName, browser, model);
    file.AddSong(songName, -1);
    return SaveEditedPlaylist(file, playlistName, error);
}

bool IPlaylistController::RenameSong(const std::string& playlistName, const std::string& oldName,
                                     const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    const std::string key = InstrumentKeyText();
    if (!model->SongExists(playlistName, key, oldName)) {
        error = "This song does not exist";
        return false;
    }
    if (model->SongExists(playlistName, key, newName)) {
        error = "This song already exists";
        return false;
    }
    if (const int32_t code = ValidateFileName(newName); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetSongWord(false));
        return false;
    }
    PlaylistFile file(playlistName, instrumentName, browser, model);
    file.RenameSong(oldName, newName);
    return SaveEditedPlaylist(file, playlistName, error);
}

// The entry is found by its uuid, so two entries with the same name stay apart; oldName serves
// only to notice that nothing changes.
bool IPlaylistController::RenamePreset(const std::string& playlistName, const std::string& oldName,
                                       const std::string& uuid, const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    if (const int32_t code = ValidateFileName(newName); code != NameAllowed) {
        error = GetNameErrorMessage(code, GetPresetWord(false));
        return false;
    }
    PlaylistFile file(playlistName, instrumentName, browser, model);
    if (!file.RenamePreset(uuid, newName)) {
        error = "This preset does not exist.";
        return false;
    }
    return SaveEditedPlaylist(file, playlistName, error);
}

// Collects all removals in one PlaylistFile, so however many songs are named there is one save and
// one reload.
void IPlaylistController::DeleteSongs(const std::string& playlistName, const std::vector<std::string>& songNames)
{
    PlaylistFile file(playlistName, instrumentName, browser, model);
    for (const std::string& songName : songNames)
        file.DeleteSong(songName);
    file.Save(true);
    OnPlaylistModified(playlistName);
}

void IPlaylistController::AddPresets(const std::vector<std::string>& presetPaths, const std::string& playlistName,
                                     int32_t atRow)
{
    PlaylistFile file(playlistName, instrumentName, browser, model);
    if (atRow == -1)
        file.AddPresets(presetPaths);
    file.Save(true);
    RefreshCurrentPlaylist();
}

void IPlaylistController::MovePresets(const std::string& playlistName, std::vector<Playlists::Row>& rowList,
                                      const std::vector<Playlists::Entry>& entries, int32_t afterRow)
{
    CLog::Log(kPlaylistModelLogCategory, 1, "Order Presets in playlist ", playlistName, " moving to index ", afterRow);
    if (afterRow < -1 || afterRow >= int32_t(rowList.size())) {
        CLog::Log(kPlaylistModelLogCategory, 4, "Trying to move presets to invalid index ", afterRow);
        return;
    }
    // Reorders the caller's rows in place. Positions count song rows too, but a song row is never
    // selected, and presets are matched by uuid since copies of the entries are passed in. Nothing
    // is reloaded here; MoveLastRows does that after the call.
    PlaylistModelMoveAfter(rowList, afterRow, [&](const Playlists::Row& row) {
        return !row.isSong && std::any_of(entries.begin(), entries.end(), [&](const Playlists::Entry& entry) {
                   return entry.uuid == row.entry.uuid;
               });
    });
    PlaylistFile file(playlistName, instrumentName, browser, model);
    file.SetRows(rowList);
    file.Save(true);
}

void IPlaylistController::MoveSongs(const std::string& playlistName, std::vector<Playlists::Song>& songList,
                                    const std::vector<Playlists::Song>& selectedSongs, int32_t afterPosition)
{
    if (afterPosition < -1 || afterPosition >= int32_t(songList.size())) {
        CLog::Log(kPlaylistModelLogCategory, 4, "Trying to move songs to invalid index ", afterPosition);
        return;
    }
    // Matching needs the old idx values, so renumbering has to wait until the move is done.
    PlaylistModelMoveAfter(songList, afterPosition, [&](const Playlists::Song& song) {
        return std::any_of(selectedSongs.begin(), selectedSongs.end(), [&](const Playlists::Song& selected) {
            return selected.idx == song.idx && selected.key == song.key;
        });
    });
    PlaylistFile file(playlistName, instrumentName, browser, model);
    // Gives each song its new position in three places: the caller's list, the file's data and the
    // database. The file's songs are matched by name, which relies on names being unique within a
    // playlist. The file is saved once after the loop.
    for (size_t i = 0; i < songList.size(); ++i) {
        songList[i].idx = int32_t(i);
        for (JsonData::Song& fileSong : file.EditData().songs)
            if (fileSong.name == songList[i].name)
                fileSong.idx = int32_t(i);
        model->SetSongIndex(file.GetPlaylistKey(), songList[i].name, int32_t(i));
    }
    PlaylistModelSave(file);
}

void IPlaylistController::MoveLastRows(const std::string& playlistName, int32_t count, int32_t afterRow)
{
    if (afterRow == -2)
        return;
    // Makes rows describe playlistName before the last of them are picked.
    SetCurrentPlaylist(playlistName);
    // Limits count to what exists: 10 with four rows takes four, and a negative count takes none.
    // With six rows and a count of 2 the loop below picks rows 4 and 5.
    const size_t taken = std::min(rows.size(), size_t(std::max(count, 0)));
    std::vector<Playlists::Entry> entries;
    for (size_t i = rows.size() - taken; i < rows.size(); ++i)
        entries.push_back(rows[i].entry);
    // MovePresets reorders the list it is given, so it works on a copy, and rows itself is renewed
    // by the refresh that follows.
    std::vector<Playlists::Row> moved = rows;
    MovePresets(currentPlaylist, moved, entries, afterRow);
    RefreshCurrentPlaylist();
}

void IPlaylistController::DeleteRows(const std::set<int32_t>& rowSet)
{
    const std::vector<Playlists::Entry> entries = GetEntriesOfRows(rowSet);
    // Drops deleted presets from the copied rows as well, so that these do not keep entries that
    // are gone.
    copiedRows.erase(std::remove_if(copiedRows.begin(), copiedRows.end(),
                                    [&](const Playlists::Row& row) {
                                        return !row.isSong &&
                                               std::any_of(entries.begin(), entries.end(),
                                                           [&](const Playlists::Entry& entry) {
                                                               return entry.uuid == row.entry.uuid;
                                                           });
                                    }),
                     copiedRows.end());
    PlaylistFile file(currentPlaylist, instrumentName, browser, model);
    for (JsonData::Song& song : file.EditData().songs)
        PlaylistFile::RemoveEntries(song.presets, entries);
    for (const Playlists::Entry& entry : entries)
        file.DeletePresetFile(entry.filePath);
    file.Save(true);
}

// Stores copies of the rows, so they survive a reload or a change of playlist. The set is sorted,
// which keeps the rows in list order whatever order they were selected in.
void IPlaylistController::CopyRows(const std::set<int32_t>& rowSet)
{
    copiedFrom = currentPlaylist;
    copiedRows.clear();
    for (const int32_t row : rowSet)
        if (IsPresetRow(row))
            copiedRows.push_back(rows[size_t(row)]);
}

bool IPlaylistController::PasteCopiedElements(int32_t afterRow, const std::string& playlistName)
{
    (void)afterRow, (void)playlistName;
    return false;
}

bool IPlaylistController::Export(const std::string& playlistName, const std::string& zipPath,
                                 const std::string& rootName)
{
    (void)playlistName, (void)zipPath, (void)rootName;
    return false;
}

// ---- Rows ----

std::vector<Playlists::Entry> IPlaylistController::GetEntriesOfRows(const std::set<int32_t>& rowSet) const
{
    // Numbers outside the list are ignored. A song row still adds an empty entry, so the result
    // can hold entries without a uuid.
    std::vector<Playlists::Entry> entries;
    for (const int32_t row : rowSet)
        if (row >= 0 && size_t(row) < rows.size())
            entries.push_back(rows[size_t(row)].entry);
    return entries;
}

// The counterpart for songs: a preset row adds an empty song here, and GetSongOfRow is the way to
// reach the song it belongs to.
std::vector<Playlists::Song> IPlaylistController::GetSongsOfRows(const std::set<int32_t>& rowSet) const
{
    std::vector<Playlists::Song> result;
    for (const int32_t row : rowSet)
        if (row >= 0 && size_t(row) < rows.size())
            result.push_back(rows[size_t(row)].song);
    return result;
}

Playlists::Song IPlaylistController::GetSongOfRow(int32_t row) const
{
    if (row < 0 || size_t(row) >= rows.size())
        return {};
    // Walks up to the nearest song row. With song, preset, preset, song, preset, row 2 leads to
    // the song at 0 and row 3 to itself.
    for (int32_t i = row; i >= 0; --i)
        if (rows[size_t(i)].isSong)
            return rows[size_t(i)].song;
    return {};
}

// Null and repeated views are ignored, so each view is called once per reload.
void IPlaylistController::AddView(IView* view)
{
    if (view != nullptr && std::find(views.begin(), views.end(), view) == views.end())
        views.push_back(view);
}

// Only pointers are stored, so a view has to be removed before it is destroyed, or the next reload
// would call it. Removing a view that was not added does nothing.
void IPlaylistController::RemoveView(IView* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

} // namespace Vellmar::DuveZezorizIdo
