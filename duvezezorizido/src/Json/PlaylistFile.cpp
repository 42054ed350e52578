/*
 * Keeps a playlist in three places: a JSON file, rows in the preset database, and a folder tree
 * with a converted copy of each preset under playlist/song/uuid. Constructing an object reads the
 * file and adds the rows that are absent; edits then change data and, as far as they concern them,
 * the copies and rows. The JSON file is written only by Save, so an edit needs a Save after it.
 * UpdateDatabase drops entries whose key or file is missing, then rewrites the entry rows from
 * data. Names from the file or from callers are checked because they become folder and file names.
 */
#include "duvezezorizido/src/Json/PlaylistFile.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace JsonData {

// nlohmann finds these converters by argument-dependent lookup, so they have to stay in the
// namespace of the record types.
void to_json(nlohmann::json& json, const SongPreset& entry)
{
    json = nlohmann::json{{"idx", entry.idx}, {"name", entry.name}, {"path", entry.path}, {"uuid", entry.uuid}};
}

void from_json(const nlohmann::json& json, SongPreset& entry)
{
    json.at("idx").get_to(entry.idx);
    json.at("name").get_to(entry.name);
    json.at("path").get_to(entry.path);
    json.at("uuid").get_to(entry.uuid);
}

void to_json(nlohmann::json& json, const Song& song)
{
    json = nlohmann::json{{"idx", song.idx}, {"name", song.name}, {"presets", song.presets}};
}

void from_json(const nlohmann::json& json, Song& song)
{
    json.at("idx").get_to(song.idx);
    json.at("name").get_to(song.name);
    // Null, an object or a string here throws, and ParseJsonFile then rejects the whole file and
    // leaves the record as it was.
    const nlohmann::json& presets = json.at("presets");
    if (!presets.is_array())
        throw std::invalid_argument("\"presets\" is not an array");
    presets.get_to(song.presets);
}

void to_json(nlohmann::json& json, const Playlist& playlist)
{
    // The version is written as the literal 2, whatever playlist.version holds, because this
    // layout with idx is the one from_json expects above version 1.
    json = nlohmann::json{{"idx", playlist.idx},
                          {"instrument", playlist.instrument},
                          {"name", playlist.name},
                          {"songs", playlist.songs},
                          {"version", 2}};
}

void from_json(const nlohmann::json& json, Playlist& playlist)
{
    // Read first, since it decides whether idx is required below. For version 1 idx keeps its
    // default and RegisterPlaylist picks the position.
    json.at("version").get_to(playlist.version);
    json.at("name").get_to(playlist.name);
    json.at("instrument").get_to(playlist.instrument);
    // A version 1 file has no position.
    if (playlist.version > 1)
        json.at("idx").get_to(playlist.idx);
    const nlohmann::json& songs = json.at("songs");
    if (!songs.is_array())
        throw std::invalid_argument("\"songs\" is not an array");
    songs.get_to(playlist.songs);
}

} // namespace JsonData

namespace {

constexpr const char* kPlaylistFileLogCategory = "playlists";
constexpr const char* kPlaylistFileFolderName = "Playlists";
constexpr const char* kPlaylistFileUuidPattern = "%%%%-%%%%-%%%%-%%%%";
// Instrument of the multi-part host, whose presets are multi presets.
constexpr uint32_t kPlaylistFileMultiHostInstrument = 60;

namespace fs = std::filesystem;

std::string PlaylistFileRootText(PresetBrowserModel* model)
{
    return NormalizePath(model->GetDatabaseFolder().string(), true);
}

// Takes both names as arguments because the constructor needs the path before any member exists.
// GetPlaylistFolder builds the same folder from the members later, so the two must change
// together.
fs::path PlaylistFileFolderOf(PresetBrowserModel* model, const std::string& instrumentName,
                              const std::string& playlistName)
{
    return model->GetDatabaseFolder() / instrumentName / kPlaylistFileFolderName / playlistName;
}

// Checked before the base reads anything.
std::string PlaylistFileJsonPath(PresetBrowserModel* model, const std::string& instrumentName,
                                 const std::string& playlistName)
{
    // The path below and the constructor's later initialisers dereference the model, so a null one
    // has to end here.
    if (model == nullptr)
        throw std::invalid_argument("A playlist file needs the preset database model");
    if (!PlaylistFile::IsContainedName(playlistName) || !PlaylistFile::IsContainedName(instrumentName))
        throw std::invalid_argument("Playlist name not allowed: " + playlistName);
    return (PlaylistFileFolderOf(model, instrumentName, playlistName) / (playlistName + ".json")).string();
}

// The key is the instrument's index in the instrument table, as text; PlaylistFileNumber turns it
// back into a number where it is bound to a statement.
std::string PlaylistFileInstrumentKey(const std::string& instrumentName)
{
    return std::to_string(FindInstrumentIndexByName(instrumentName));
}

// Whole seconds since the system clock's epoch. A file whose time cannot be read counts as written
// now.
uint64_t PlaylistFileWriteTime(const std::string& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
    // The file clock may have another epoch, so only the distance to its own now is carried over:
    // a file written 10 seconds ago gives the system time minus 10 seconds.
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            written - fs::file_time_type::clock::now());
    return uint64_t(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

// Gives -1 for empty text, text without a leading number and values out of range. Text after the
// number is ignored, so "12x" gives 12.
int64_t PlaylistFileNumber(const std::string& text)
{
    try {
        return std::stoll(text);
    }
    catch (const std::exception&) {
        return -1;
    }
}

// Restores the rule that an entry's idx is its place in the song's list, counted from 0.
void PlaylistFileRenumber(std::vector<JsonData::SongPreset>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].idx = int32_t(i);
}

[[noreturn]] void PlaylistFileThrowExists(const fs::path& from, const fs::path& to)
{
    throw fs::filesystem_error("The target folder exists", from, to, std::make_error_code(std::errc::file_exists));
}

} // namespace

// Constructing already touches the database: once the base has read the file, RegisterPlaylist
// adds rows for the playlist and its songs. The file is not written before Save. A null model or a
// refused name throws std::invalid_argument before the file is read.
PlaylistFile::PlaylistFile(const std::string& playlistName, const std::string& instrumentName,
                           PresetBrowserController* controllerPointer, PresetBrowserModel* modelPointer)
    : JsonFile<JsonData::Playlist>(PlaylistFileJsonPath(modelPointer, instrumentName, playlistName), controllerPointer,
                                   modelPointer),
      rootFolder(modelPointer->GetDatabaseFolder()), rootText(PlaylistFileRootText(modelPointer))
{
    RegisterPlaylist(instrumentName);
}

PlaylistFile::~PlaylistFile() = default;

bool PlaylistFile::IsContainedName(const std::string& name)
{
    // Only "." and ".." name another folder; dots inside a name ("Bass..Lead") are plain characters.
    const NameCheckResult check = ValidateFileName(name);
    // An accepted name becomes exactly one component of a path; a separator would add further
    // components and a colon could name a drive. Of ValidateFileName's verdicts only the two
    // compared here refuse, the others pass.
    return check != NameEmpty && check != NameForbiddenCharacter && name.find_first_of("/\\:") == std::string::npos &&
           name != "." && name != "..";
}

// Accepts just the shape EntryFilePath builds below the root. Deletion depends on this check,
// since it removes the whole folder around the file.
bool PlaylistFile::IsEntryPath(const std::string& relativePath)
{
    // "/" instrument "/Playlists/" playlist "/" song "/" uuid "/" file
    if (relativePath.empty() || relativePath[0] != '/')
        return false;
    std::vector<std::string> parts;
    // Starts behind the leading slash. "/Piano/Playlists/Live/Song 1/ab12/x.preset" gives six
    // parts, with "Playlists" at place 1. A trailing slash would add an empty seventh part and
    // fail the count.
    size_t start = 1;
    while (true) {
        const size_t slash = relativePath.find('/', start);
        parts.push_back(relativePath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (parts.size() != 6 || parts[1] != kPlaylistFileFolderName)
        return false;
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) { return IsContainedName(part); });
}

fs::path PlaylistFile::GetPlaylistFolder(const std::string& playlistName) const
{
    return rootFolder / data.instrument / kPlaylistFileFolderName / playlistName;
}

std::string PlaylistFile::JsonPathFor(const std::string& playlistName) const
{
    return NormalizePath((GetPlaylistFolder(playlistName) / (playlistName + ".json")).string(), false);
}

// Joins strings instead of fs::path objects, so the separators this adds are "/" on every
// platform. The parts after the root are the six that IsEntryPath requires.
std::string PlaylistFile::EntryFilePath(const std::string& playlistName, const std::string& songName,
                                        const std::string& uuid, const std::string& fileName) const
{
    return rootText + "/" + data.instrument + "/" + kPlaylistFileFolderName + "/" + playlistName + "/" + songName +
           "/" + uuid + "/" + fileName;
}

std::string PlaylistFile::MakeRelative(const std::string& path) const
{
    return model->GetRelativePresetPath(path);
}

// Looks the path up in the form NormalizePath gives with true, the same form in which the renames
// below store new paths. Changing one side alone would make moved copies unfindable.
std::string PlaylistFile::PresetKeyOf(const std::string& fullPath)
{
    return model->GetPresetKeyFromPath(NormalizePath(fullPath, true));
}

int64_t PlaylistFile::RegisterCopy(const PresetDataId& identity, const std::string& path, bool ownTransaction)
{
    // The controller is used only when it works on the very model this playlist belongs to;
    // otherwise the row goes straight to the model. ownTransaction matters only on the
    // controller's way.
    if (controller != nullptr && controller->GetModel() == model)
        return controller->AddPresetToDatabase(identity, path, 0, ownTransaction);
    return model->AddOrUpdatePreset(identity, path, PlaylistFileWriteTime(path));
}

bool PlaylistFile::DeletePresetRowsAndFile(const std::string& key, const std::string& fullPath)
{
    // An empty key means that no row is known, so only the file is removed.
    if (!key.empty())
        model->DeletePreset(key, true);
    std::error_code error;
    // A file that is already gone sets no error and so counts as removed. On a real error the rows
    // are deleted all the same and the result is false.
    fs::remove(fullPath, error);
    if (error) {
        CLog::Log("preset", 4, "Failed to remove preset ", key, " with error : ", error.message());
        return false;
    }
    return true;
}

// Runs right after the file was read, before its names reach the database or the file system. A
// refused song goes with all its entries; in the other songs entries are judged one by one.
void PlaylistFile::DropUncontainedEntries()
{
    auto& songs = data.songs;
    songs.erase(std::remove_if(songs.begin(), songs.end(),
                               [&](const JsonData::Song& song) {
                                   if (IsContainedName(song.name))
                                       return false;
                                   CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile] Song name refused : ",
                                             song.name, " in ", path);
                                   return true;
                               }),
                songs.end());
    for (JsonData::Song& song : songs) {
        auto& entries = song.presets;
        const size_t before = entries.size();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const JsonData::SongPreset& entry) {
                                         if (IsContainedName(entry.name) && IsContainedName(entry.uuid) &&
                                             IsEntryPath(entry.path))
                                             return false;
                                         CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile] Entry path refused : ",
                                                   entry.path, " in ", path);
                                         return true;
                                     }),
                      entries.end());
        // Positions read from the file are kept unless something was dropped: entries 0, 1, 2
        // without the middle one become 0, 1.
        if (entries.size() != before)
            PlaylistFileRenumber(entries);
    }
}

void PlaylistFile::RegisterPlaylist(const std::string& instrumentName)
{
    // json is null when there was no file or its text did not parse; data is then filled from the
    // constructor's arguments.
    const bool fileRead = !json.is_null();
    if (!fileRead)
        data = JsonData::Playlist{2, name, instrumentName, 0, {}};
    // Remembered before data.version is raised, because a version 1 file brings no position and
    // needs one below.
    const int32_t oldVersion = data.version;
    data.version = 2;
    // Name and instrument follow the file's location, not its content, so a file copied into
    // another playlist's folder takes on that playlist's name.
    data.name = name;
    data.instrument = instrumentName;
    DropUncontainedEntries();

    const std::string instrumentKey = PlaylistFileInstrumentKey(data.instrument);
    playlistKey = model->GetPlaylistKey(data.name, instrumentKey);
    if (playlistKey.empty()) {
        // A new playlist goes to the end of the instrument's list.
        if (!fileRead || oldVersion < 2)
            data.idx = model->GetDatabase().ExecuteInt("SELECT count(*) FROM Playlists_V2 WHERE instrument_key = ?",
                                                       {PlaylistFileNumber(instrumentKey)});
        // The count was taken before this insert: with three playlists of the instrument listed at
        // 0 to 2, the new one gets 3.
        model->AddPlaylist(data.name, instrumentKey, data.idx);
        // Asked again now that the row exists, because the song and entry rows refer to the
        // playlist by this key.
        playlistKey = model->GetPlaylistKey(data.name, instrumentKey);
    }
    // Songs that already have a row keep its index.
    for (const JsonData::Song& song : data.songs)
        model->AddSong(playlistKey, song.name, song.idx);
}

void PlaylistFile::Save(bool withDatabase)
{
    // Cleared first, so that the early return for a refused database update also reads as a failed
    // save.
    lastSaveSucceeded = false;
    if (withDatabase && !UpdateDatabase())
        return;
    CLog::Log(kPlaylistFileLogCategory, 1, "Saving playlist ", data.name);
    lastSaveSucceeded = SerializeJsonFile(path, data);
}

bool PlaylistFile::UpdateDatabase()
{
    // Done ahead of the transaction, so the guard below does not cover the rows and files deleted
    // here. It also shortens the songs' lists, and the count below must see them shortened.
    const std::map<std::string, std::string> keys = CheckPresets();
    Database& database = model->GetDatabase();
    ScopedTransaction transaction(database);
    model->ClearPlaylistPresets(playlistKey);

    size_t count = 0;
    for (const JsonData::Song& song : data.songs)
        count += song.presets.size();
    // Without entries there is nothing to insert, and a VALUES clause with no group is invalid
    // SQL. The cleared rows are committed. A failed Commit counts as an error only if this guard
    // began a transaction.
    if (count == 0)
        return transaction.Commit() || !transaction.Began();

    // One statement for all entries; every value bound.
    std::string sql = "INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES ";
    // One group is 15 characters, 16 with its comma, so 17 for each entry is enough to append
    // without growing the string again.
    sql.reserve(sql.size() + 17 * count);
    SqlParameters values;
    values.reserve(5 * count);
    const int64_t playlist = PlaylistFileNumber(playlistKey);
    bool first = true;
    for (const JsonData::Song& song : data.songs) {
        if (song.presets.empty())
            continue;
        const int64_t songKey = PlaylistFileNumber(model->GetSongKey(playlistKey, song.name));
        for (const JsonData::SongPreset& entry : song.presets) {
            const auto key = keys.find(entry.path);
            sql += first ? "(?, ?, ?, ?, ?)" : ",(?, ?, ?, ?, ?)";
            first = false;
            // The order of the five values must match the column list above. CheckPresets has
            // stored a key under the path of each entry it kept, so the null is only a fallback.
            values.insert(values.end(), {key == keys.end() ? SqlParameter(nullptr) : SqlParameter(PlaylistFileNumber(key->second)),
                                         playlist, songKey, entry.idx, entry.uuid});
        }
    }
    if (database.Execute(sql, values) != 0)
        return false; // the guard rolls back, the old rows included
    return transaction.Commit() || !transaction.Began();
}

// Returns the database keys by entry path and removes from data what has no key or no file.
// Besides the lists it changes disk and rows: a key without its file is deleted as well.
std::map<std::string, std::string> PlaylistFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    for (JsonData::Song& song : data.songs) {
        const size_t before = song.presets.size();
        std::vector<JsonData::SongPreset> kept;
        kept.reserve(before);
        for (JsonData::SongPreset& entry : song.presets) {
            const std::string fullPath = FullPath(entry);
            const std::string key = PresetKeyOf(fullPath);
            std::error_code error;
            // exists gets an error code, so a path that cannot be checked counts as missing
            // instead of throwing.
            if (key.empty() || !fs::exists(fullPath, error)) {
                CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::CheckPresets] Couldn't find preset key or file : ",
                          fullPath);
                if (!key.empty())
                    DeletePresetRowsAndFile(key, fullPath);
                // An entry folder left empty goes with its entry.
                fs::remove(fs::path(fullPath).parent_path(), error);
                continue;
            }
            // Has to come before the move on the next line, which leaves entry.path in an
            // unspecified state.
            keys[entry.path] = key;
            kept.push_back(std::move(entry));
        }
        song.presets = std::move(kept);
        if (song.presets.size() != before)
            PlaylistFileRenumber(song.presets);
    }
    return keys;
}

// Reads the source, marks it as a user-owned playlist preset and writes it to the destination.
// Reading ends before writing starts, so both paths may be the same, as AddPresetsToSong uses it.
// The caller gets the converted preset back and registers its id.
bool PlaylistFile::ConvertPresetToPlaylistPreset(PresetData& preset, const std::string& sourcePath,
                                                 const std::string& destinationPath)
{
    if (!PresetData::ReadPresetFile(sourcePath, preset,
                                    PresetData::kReadCheckFileSystem | PresetData::kReadNormalize)) {
        CLog::Log("internal", 4, "Preset ", sourcePath, " could not be read");
        return false;
    }
    PresetDataId& identity = preset.id;
    // The origin has to be noted before factory and bankName are overwritten below. A copy of a
    // copy is no longer factory, so it skips this block and keeps the origin noted the first time.
    if (identity.factory) {
        identity.originalFactory = true;
        identity.originalPackName = identity.bankName;
        identity.originalPresetName = identity.name;
    }
    identity.playlistPreset = 1;
    identity.factory = false;
    identity.liked = false;
    identity.bankName = "User";
    if (identity.instrumentId == kPlaylistFileMultiHostInstrument) {
        // The parts have identities of their own, so each gets the same marks as the preset around
        // it.
        for (PresetDataId& part : preset.parts) {
            part.factory = false;
            part.bankName = "User";
            part.playlistPreset = 1;
        }
        CLog::Log(kPlaylistFileLogCategory, 3, "[Playlist] Convert preset ", identity.name,
                  " to a preset of the playlist's instrument ", data.instrument);
        preset.ConvertMorveltSlotToPluginSingle(1, false);
    }
    if (!PresetData::WritePresetFile(destinationPath, preset)) {
        CLog::Log("internal", 4, "Preset ", destinationPath, " could not be written");
        return false;
    }
    return true;
}

// The returned reference points into data.songs and is valid only until songs are added or
// removed.
JsonData::Song& PlaylistFile::AddSong(const std::string& songName, int32_t position)
{
    if (!IsContainedName(songName))
        throw std::invalid_argument("Song name not allowed: " + songName);
    // A negative position takes the next number: with two songs present the new one gets 2. A
    // given position is stored as it is; the song still goes to the end of the list, and the
    // others keep their numbers.
    data.songs.push_back({songName, position < 0 ? int32_t(data.songs.size()) : position, {}});
    JsonData::Song& song = data.songs.back();
    fs::create_directories(GetPlaylistFolder(data.name) / songName);
    model->AddSong(playlistKey, songName, song.idx);
    return song;
}

bool PlaylistFile::AddPresetToSong(const std::string& presetPath, JsonData::Song& song, int32_t position)
{
    const std::string fileName = fs::path(presetPath).filename().string();
    if (!IsContainedName(fileName))
        return false;
    // Every copy gets a uuid folder of its own, so the same preset can stand in a song more than
    // once without one file replacing another.
    const std::string uuid = FillRandomHex(kPlaylistFileUuidPattern);
    const std::string destination = EntryFilePath(data.name, song.name, uuid, fileName);
    PresetData preset;
    // A failed conversion returns here, before the database or the song's list has changed.
    if (!ConvertPresetToPlaylistPreset(preset, presetPath, destination))
        return false;
    RegisterCopy(preset.id, destination, true);

    const int32_t count = int32_t(song.presets.size());
    // Negative positions and those beyond the end mean the end. With three entries and position 1,
    // the new entry gets 1 and the loop below renumbers the two after it to 2 and 3.
    const int32_t at = position >= 0 && position <= count ? position : count;
    song.presets.insert(song.presets.begin() + at, {fileName, uuid, MakeRelative(destination), at});
    for (int32_t i = at + 1; i <= count; ++i)
        song.presets[size_t(i)].idx = i;
    return true;
}

bool PlaylistFile::AddPresetToSongNamed(const std::string& presetPath, const std::string& songName, int32_t position)
{
    for (JsonData::Song& song : data.songs)
        if (song.name == songName)
            return AddPresetToSong(presetPath, song, position);
    // No song has the name: the preset goes to a new song if there is none at all, otherwise to
    // the last one. The position is ignored in both cases.
    if (data.songs.empty())
        return AddPresetToSong(presetPath, AddSong(NewSongName(), -1), -1);
    return AddPresetToSong(presetPath, data.songs.back(), -1);
}

void PlaylistFile::AddPresets(const std::vector<std::string>& presetPaths)
{
    // Each path is taken by value because it is changed: on POSIX systems a backslash is an
    // ordinary character, and filename() would return the whole Windows path.
    for (std::string presetPath : presetPaths) {
        std::replace(presetPath.begin(), presetPath.end(), '\\', '/');
        if (data.songs.empty())
            AddSong(NewSongName(), -1);
        AddPresetToSong(presetPath, data.songs.back(), -1);
    }
}

// Takes the lowest free number: with "Song 1" and "Song 3" present it gives "Song 2". The loop
// ends because the list is finite.
std::string PlaylistFile::NewSongName() const
{
    for (int n = 1;; ++n) {
        const std::string candidate = "Song " + std::to_string(n);
        if (std::none_of(data.songs.begin(), data.songs.end(),
                         [&](const JsonData::Song& song) { return song.name == candidate; }))
            return candidate;
    }
}

// Takes in files that already lie in the playlist's folder tree, given as uuid and path. They are
// converted where they are, not copied, and no database row is written here.
void PlaylistFile::AddPresetsToSong(JsonData::Song& song, const std::vector<std::pair<std::string, std::string>>& pairs)
{
    const uint32_t ownInstrument = FindInstrumentIndexByName(data.instrument);
    for (const auto& [uuid, filePath] : pairs) {
        const std::string relative = MakeRelative(filePath);
        const bool listed = std::any_of(data.songs.begin(), data.songs.end(), [&](const JsonData::Song& each) {
            return std::any_of(each.presets.begin(), each.presets.end(),
                               [&](const JsonData::SongPreset& entry) { return entry.path == relative; });
        });
        PresetData preset;
        // The conversion stands last because it rewrites the file: a file that is already listed,
        // or lies outside the entry layout, must not get that far.
        if (!listed && IsContainedName(uuid) && IsEntryPath(relative) &&
            ConvertPresetToPlaylistPreset(preset, filePath, filePath)) {
            song.presets.push_back(
                {fs::path(filePath).filename().string(), uuid, relative, int32_t(song.presets.size())});
            continue;
        }
        // For a file not added above: a multi preset in a playlist of another instrument is still
        // converted in place, while the song's list stays as it is.
        PresetDataId identity;
        if (PresetData::ReadPresetId(filePath, identity, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize) &&
            identity.instrumentId == kPlaylistFileMultiHostInstrument &&
            ownInstrument != kPlaylistFileMultiHostInstrument)
            ConvertPresetToPlaylistPreset(preset, filePath, filePath);
    }
}

PlaylistFile PlaylistFile::Duplicate(const std::string& newName)
{
    // JsonFile forbids copying, so the duplicate is constructed directly in the caller's object;
    // returning a named local would not compile.
    return PlaylistFile(DuplicateOf{*this}, newName);
}

// Delegates to the public constructor, so the new name is checked and the playlist registered
// before any entry is copied.
PlaylistFile::PlaylistFile(DuplicateOf source, const std::string& newName)
    : PlaylistFile(newName, source.source.data.instrument, source.source.controller, source.source.model)
{
    CopyEntriesOf(source.source);
}

void PlaylistFile::CopyEntriesOf(const PlaylistFile& source)
{
    // One transaction spans all the copies; RegisterCopy is therefore told below not to use its
    // own.
    ScopedTransaction transaction(model->GetDatabase());
    for (const JsonData::Song& song : source.data.songs) {
        JsonData::Song& newSong = AddSong(song.name, song.idx);
        newSong.presets.reserve(song.presets.size());
        for (const JsonData::SongPreset& entry : song.presets) {
            // The copies get fresh uuids, so a uuid never refers to entries of both playlists.
            const std::string uuid = FillRandomHex(kPlaylistFileUuidPattern);
            const std::string destination = EntryFilePath(data.name, song.name, uuid, entry.name);
            PresetData preset;
            if (!ConvertPresetToPlaylistPreset(preset, source.FullPath(entry), destination))
                continue; // an unreadable copy is left out
            RegisterCopy(preset.id, destination, false);
            newSong.presets.push_back({entry.name, uuid, MakeRelative(destination), entry.idx});
        }
    }
    transaction.Commit();
}

// Moves the folder, then renames the row, and only then changes the members, so a throw from
// either of the first two steps leaves data, name and path as they were. The playlist must be
// saved afterwards, as the old JSON file is removed here.
void PlaylistFile::Rename(const std::string& newName)
{
    if (!IsContainedName(newName))
        throw std::invalid_argument("Playlist name not allowed: " + newName);
    if (newName == data.name)
        return;
    const fs::path oldFolder = GetPlaylistFolder(data.name);
    const fs::path newFolder = GetPlaylistFolder(newName);

    // The folder moves first: when it cannot, nothing has changed yet.
    bool moved = false;
    if (fs::exists(oldFolder)) {
        if (fs::exists(newFolder))
            PlaylistFileThrowExists(oldFolder, newFolder);
        fs::rename(oldFolder, newFolder);
        moved = true;
    }
    // A row that keeps the old name would lose the moved folder: the folder
    // goes back and the rename fails as a refused move does.
    const int renamed = model->GetDatabase().Execute("UPDATE Playlists_V2 SET name = ? WHERE key_id = ?",
                                                     {newName, PlaylistFileNumber(playlistKey)});
    if (renamed != SQLITE_OK) {
        std::error_code back;
        if (moved)
            fs::rename(newFolder, oldFolder, back);
        CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::Rename] Couldn't rename the playlist's row, code ",
                  renamed, back ? " ; the folder stays at " + newFolder.string() : std::string());
        throw fs::filesystem_error("The playlist's row could not be renamed", oldFolder, newFolder,
                                   std::make_error_code(std::errc::io_error));
    }
    // The old file came along with its folder; the next save writes the new one.
    std::error_code error;
    // The moved file still has its old name: renaming Live to Stage leaves Stage/Live.json to
    // remove. If no folder was moved, path still points at the old place.
    const fs::path oldJson = moved ? newFolder / (data.name + ".json") : fs::path(path);
    fs::remove(oldJson, error);
    if (error)
        CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::Rename] Couldn't remove ", oldJson.string(), " : ",
                  error.message());

    // Kept because the loop below needs both the old and the new path of each copy, and data.name
    // is about to change.
    const std::string oldName = data.name;
    // The path is rebuilt along with the name, so that the next Save writes into the new folder.
    path = JsonPathFor(newName);
    name = newName;
    data.name = newName;
    for (JsonData::Song& song : data.songs)
        for (JsonData::SongPreset& entry : song.presets) {
            const std::string oldCopy = EntryFilePath(oldName, song.name, entry.uuid, entry.name);
            const std::string newCopy = EntryFilePath(newName, song.name, entry.uuid, entry.name);
            model->UpdatePresetPath(oldCopy, NormalizePath(newCopy, true));
            entry.path = MakeRelative(newCopy);
        }
}

void PlaylistFile::SetIndex(int32_t idx)
{
    data.idx = idx;
    model->GetDatabase().Execute("UPDATE Playlists_V2 SET idx = ? WHERE key_id = ?",
                                 {idx, PlaylistFileNumber(playlistKey)});
}

// Changes the folder, the entries' paths and the song's row, in that order. A target folder that
// exists throws before anything has changed. Only the first song of that name is renamed in data.
void PlaylistFile::RenameSong(const std::string& oldName, const std::string& newName)
{
    if (!IsContainedName(newName) || !IsContainedName(oldName))
        throw std::invalid_argument("Song name not allowed: " + newName);
    const fs::path oldFolder = GetPlaylistFolder(data.name) / oldName;
    const fs::path newFolder = GetPlaylistFolder(data.name) / newName;
    if (fs::exists(oldFolder)) {
        if (fs::exists(newFolder))
            PlaylistFileThrowExists(oldFolder, newFolder);
        fs::rename(oldFolder, newFolder);
    }
    for (JsonData::Song& song : data.songs) {
        if (song.name != oldName)
            continue;
        song.name = newName;
        for (JsonData::SongPreset& entry : song.presets) {
            const std::string oldCopy = EntryFilePath(data.name, oldName, entry.uuid, entry.name);
            const std::string newCopy = EntryFilePath(data.name, newName, entry.uuid, entry.name);
            model->UpdatePresetPath(oldCopy, NormalizePath(newCopy, true));
            entry.path = MakeRelative(newCopy);
        }
        break;
    }
    model->RenameSong(playlistKey, oldName, newName);
}

void PlaylistFile::DeleteSong(const std::string& songName)
{
    const auto found = std::find_if(data.songs.begin(), data.songs.end(),
                                    [&](const JsonData::Song& song) { return song.name == songName; });
    // An unknown name does nothing; in particular, no folder of that name is removed.
    if (found == data.songs.end())
        return;
    // The copies go first, one at a time, because removing the song's folder alone would leave
    // their preset rows in the database.
    for (const JsonData::SongPreset& entry : found->presets)
        DeletePresetFile(FullPath(entry));
    model->GetDatabase().Execute("DELETE FROM Playlist_Songs WHERE name = ?   AND playlist_key = ?",
                                 {songName, PlaylistFileNumber(playlistKey)});
    fs::remove_all(GetPlaylistFolder(data.name) / songName);
    // Read before the erase, which invalidates the iterator. With songs 0, 1 and 2 and song 1
    // removed, song 2 moves down to 1, in data and in its row.
    const int32_t removedIdx = found->idx;
    data.songs.erase(found);
    // The rows follow the file, so that listing and file agree.
    for (JsonData::Song& song : data.songs)
        if (song.idx > removedIdx)
            model->SetSongIndex(playlistKey, song.name, --song.idx);
}

bool PlaylistFile::RenamePreset(const std::string& uuid, const std::string& newName)
{
    JsonData::SongPreset* entry = FindPresetByUuid(uuid);
    if (entry == nullptr || !IsContainedName(newName))
        return false;
    const fs::path oldFile = FullPath(*entry);
    const fs::path newFile = oldFile.parent_path() / newName;
    // Throws on failure, so the entry and its row are changed only once the file has its new name.
    // The uuid folder around it stays.
    fs::rename(oldFile, newFile);
    entry->path = MakeRelative(newFile.string());
    entry->name = newName;
    model->RenamePreset(oldFile.string(), newName, NormalizePath(newFile.string(), true));
    return true;
}

// Matches by uuid and changes only the given list; the copies and their rows are left as they are.
void PlaylistFile::RemoveEntries(std::vector<JsonData::SongPreset>& songEntries,
                                 const std::vector<Playlists::Entry>& entries)
{
    songEntries.erase(std::remove_if(songEntries.begin(), songEntries.end(),
                                     [&](const JsonData::SongPreset& entry) {
                                         return std::any_of(entries.begin(), entries.end(),
                                                            [&](const Playlists::Entry& removed) {
                                                                return removed.uuid == entry.uuid;
                                                            });
                                     }),
                      songEntries.end());
    PlaylistFileRenumber(songEntries);
}

bool PlaylistFile::DeletePresetFile(const std::string& fullPath)
{
    // The whole parent folder is removed below. For an entry that is its own uuid folder, but for
    // a path elsewhere it could hold other presets, so anything not shaped like an entry is
    // refused.
    if (!IsEntryPath(MakeRelative(fullPath))) {
        CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::DeletePresetFile] Not a playlist entry : ", fullPath);
        return false;
    }
    DeletePresetRowsAndFile(PresetKeyOf(fullPath), fullPath);
    fs::remove_all(fs::path(fullPath).parent_path());
    return true;
}

// Deletes the entries while data still knows their paths, then the playlist's rows, then the
// folder with the JSON file. data itself stays filled, so a Save after this would create the
// folder and file again.
void PlaylistFile::Delete()
{
    for (const JsonData::Song& song : data.songs)
        for (const JsonData::SongPreset& entry : song.presets)
            DeletePresetFile(FullPath(entry));
    model->DeletePlaylist(playlistKey);
    fs::remove_all(GetPlaylistFolder(data.name));
}

// Rebuilds all songs from a flat list in which a song's row is followed by its entries: A, x, y,
// B, z gives A with x at 0 and y at 1, and B with z at 0.
void PlaylistFile::SetRows(const std::vector<Playlists::Row>& rows)
{
    std::vector<JsonData::Song> songs;
    for (const Playlists::Row& row : rows) {
        if (row.isSong) {
            if (IsContainedName(row.song.name))
                songs.push_back({row.song.name, int32_t(songs.size()), {}});
            continue;
        }
        if (songs.empty())
            continue; // entries before the first song are dropped
        // The copy's own file name: the database name of the preset may differ.
        const std::string fileName =
            row.entry.filePath.empty() ? row.entry.name : fs::path(row.entry.filePath).filename().string();
        JsonData::SongPreset entry{fileName, row.entry.uuid, MakeRelative(row.entry.filePath),
                                   int32_t(songs.back().presets.size())};
        if (!IsContainedName(entry.name) || !IsContainedName(entry.uuid) || !IsEntryPath(entry.path))
            continue;
        // Moves the file to the song it is now listed under, before data changes. An entry that
        // stayed in its song is left untouched.
        RelocatePreset(entry, songs.back().name);
        songs.back().presets.push_back(std::move(entry));
    }
    // Copies of entries the rows no longer hold would stay behind unlisted.
    std::vector<std::string> dropped;
    for (const JsonData::Song& song : data.songs)
        for (const JsonData::SongPreset& entry : song.presets) {
            // Compared by uuid across all new songs, because a moved entry has a new path but
            // keeps its uuid.
            const bool kept = std::any_of(songs.begin(), songs.end(), [&](const JsonData::Song& each) {
                return std::any_of(each.presets.begin(), each.presets.end(),
                                   [&](const JsonData::SongPreset& other) { return other.uuid == entry.uuid; });
            });
            if (!kept)
                dropped.push_back(FullPath(entry));
        }
    data.songs = std::move(songs);
    for (const std::string& fullPath : dropped)
        DeletePresetFile(fullPath);
    for (const JsonData::Song& song : data.songs)
        model->SetSongIndex(playlistKey, song.name, song.idx);
}

void PlaylistFile::RelocatePreset(JsonData::SongPreset& entry, const std::string& songName)
{
    const std::string current = FullPath(entry);
    const std::string wanted = NormalizePath(EntryFilePath(data.name, songName, entry.uuid, entry.name), false);
    // This return is essential: if both paths were the same, the remove_all below would delete the
    // very file that was to be kept.
    if (current == wanted)
        return;
    // rename does not create folders, so the target's uuid folder has to exist first.
    fs::create_directories(fs::path(wanted).parent_path());
    fs::rename(current, wanted);
    fs::remove_all(fs::path(current).parent_path());
    entry.path = MakeRelative(wanted);
    model->UpdatePresetPath(current, NormalizePath(wanted, true));
}

bool PlaylistFile::UpdateUUID(const std::string& songName, const std::string& oldUuid, const std::string& newUuid)
{
    JsonData::SongPreset* entry = FindPresetByUuid(oldUuid);
    if (entry == nullptr) {
        CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::UpdateUUID] Preset not found : ", oldUuid);
        return false;
    }
    if (!IsContainedName(newUuid) || !IsContainedName(songName))
        return false;
    const fs::path songFolder = GetPlaylistFolder(data.name) / songName;
    const fs::path oldFolder = songFolder / oldUuid;
    const fs::path newFolder = songFolder / newUuid;
    std::error_code error;
    // This also fails when songName is not the song that holds the entry, as there is no such
    // folder then. The entry and its row are unchanged in that case.
    fs::rename(oldFolder, newFolder, error);
    if (error) {
        CLog::Log(kPlaylistFileLogCategory, 4, "[PlaylistFile::UpdateUUID] Failed to rename  : ", oldFolder.string(),
                  " to ", newFolder.string(), error.message());
        return false;
    }
    entry->path = MakeRelative((newFolder / entry->name).string());
    entry->uuid = newUuid;
    // The old path no longer exists on disk; it serves here only to find the row that still
    // carries it.
    model->UpdatePresetPath(NormalizePath((oldFolder / entry->name).string(), false),
                            NormalizePath((newFolder / entry->name).string(), true));
    return true;
}

// Gives the first match in song order, or null. The pointer leads into the song's list and is
// valid only until that list or data.songs changes.
JsonData::SongPreset* PlaylistFile::FindPresetByUuid(const std::string& uuid)
{
    for (JsonData::Song& song : data.songs)
        for (JsonData::SongPreset& entry : song.presets)
            if (entry.uuid == uuid)
                return &entry;
    return nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
