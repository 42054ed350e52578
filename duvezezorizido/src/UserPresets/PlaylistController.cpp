/*
 * Keeps playlists in step between two stores: folders under the instrument's Playlists directory,
 * laid out as playlist/song/uuid/preset file, and rows in the preset database. An edit opens a
 * PlaylistFile by name, changes its songs and saves it, with presets registered before the rows
 * that refer to them. Import starts a worker that unpacks an archive, moves the playlist into
 * place, rewrites its JSON and registers its presets, while the calling thread keeps dispatching
 * messages. The liveness token, the importing flag and the runningImport future tie these two
 * threads together. Population, reached through a hook on the browser, runs in a fixed order:
 * legacy projects, rows without a folder, then the folders on disk.
 */
#include "duvezezorizido/src/UserPresets/PlaylistController.h"

#include "basictools/log/CLog.h"
#include "basictools/system/AtomicFile.h"
#include "basictools/text/stlutils.h"
#include "duvezezorizido/src/Json/PlaylistFile.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/Decompress.h>
#include <Poco/Zip/ZipArchive.h>

#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace fs = std::filesystem;
using UserPresets::PlaylistLegacyImporter;

namespace {

constexpr const char* kPlaylistControllerLog = "playlists";
// Handed to FillRandomHex whenever an entry gets a new uuid folder, either when pasted or when an
// imported playlist has to take another name.
constexpr const char* kPlaylistControllerUuidPattern = "%%%%-%%%%-%%%%-%%%%";
// The instrument key that stands for every instrument.
constexpr uint32_t kPlaylistControllerAllInstruments = 105;

std::string PlaylistControllerErrorText(const std::exception& error)
{
    // what() of a Poco exception gives just the kind of error; displayText() adds the message,
    // such as the path passed to FileNotFoundException.
    if (const auto* poco = dynamic_cast<const Poco::Exception*>(&error))
        return poco->displayText();
    return error.what();
}

// A zip entry name that stays below the folder it is unpacked into.
bool PlaylistControllerIsContainedEntry(const std::string& entry)
{
    // Absolute paths are refused under either separator, whatever the platform. The colon test
    // covers drive prefixes such as "C:", which would replace the unpack folder when joined to it.
    if (entry.empty() || entry.front() == '/' || entry.front() == '\\' || entry.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = entry.find_first_of("/\\", start);
        // Compares one whole component, so "a/../b" is refused at its second component while
        // "a/..b" passes.
        if (entry.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            return true;
        // After a trailing separator start equals entry.size(), a position that find_first_of and
        // compare both accept. The last component is then empty and the loop ends with true:
        // "Live/" passes.
        start = end + 1;
    }
}

// Per-entry errors of Poco's decompression, which reports them instead of throwing.
struct PlaylistControllerUnzipErrors
{
    // The signature is dictated by Poco's EError event: sender first, then the entry header paired
    // with the error text. The header is ignored because the text alone is logged.
    void OnError(const void*, std::pair<const Poco::Zip::ZipLocalFileHeader, const std::string>& info)
    {
        messages.push_back(info.second);
    }
    std::vector<std::string> messages;
};

std::string PlaylistControllerReadFile(const fs::path& path)
{
    // A file that can't be opened yields an empty string instead of an error. FinishImport relies
    // on the JSON parser rejecting empty text to report that case.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> PlaylistControllerSubfolders(const fs::path& folder)
{
    // The error_code overloads turn a missing or unreadable folder into an empty list, so callers
    // can pass paths that may not exist.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator item(folder, error); !error && item != fs::directory_iterator(); item.increment(error))
        if (item->is_directory(error))
            names.push_back(item->path().filename().string());
    // Directory iteration has no defined order; sorting makes the order in which playlists, songs
    // and uuids are handled repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Removes an import's own unpack folder and the shared parent once empty.
void PlaylistControllerClearUnpack(const fs::path& unpack)
{
    // The import's own folder has to go first, since fs::remove deletes a directory only when it
    // is empty.
    PlaylistLegacyImporter::ClearPath(unpack.string());
    std::error_code error;
    fs::remove(unpack.parent_path(), error); // only succeeds when no other import uses it
}

struct PlaylistControllerPlaylistRow
{
    std::string key, name, instrumentKey;
};

// Has the shape of an sqlite3_exec callback, where an SQL NULL arrives as a null pointer and a
// nonzero return aborts the query. NULL becomes an empty string here because building a
// std::string from a null pointer is undefined.
int PlaylistControllerPlaylistRowCallback(void* argument, int count, char** values, char**)
{
    if (count >= 3)
        static_cast<std::vector<PlaylistControllerPlaylistRow>*>(argument)->push_back(
            {values[0] != nullptr ? values[0] : "", values[1] != nullptr ? values[1] : "",
             values[2] != nullptr ? values[2] : ""});
    return 0;
}

} // namespace

void IPlaylistController::Deactivate()
{
    // Cleared before the menu test, so it is reset even when there is no menu to update.
    announced = false;
    if (menu == nullptr)
        return;
    // The menu is updated later on the message thread, by which time this controller may be gone.
    // The lambda therefore carries a weak copy of the liveness token beside the raw this.
    juce::MessageManager::callAsync([alive = std::weak_ptr<bool>(liveness), this] {
        // The token is tested first because reading menu already touches the controller. The menu
        // is tested again since it can have been cleared between posting and running.
        if (alive.lock() && menu != nullptr)
            menu->UpdatePlaylists(false);
    });
}

PlaylistController::PlaylistController(PresetBrowserModel* databaseModel, IPresetManager* manager,
                                       PresetBrowserController* browserController)
    : IPlaylistController(databaseModel, manager, browserController)
{
    // Asynchronous, and the identity stays the preset's own: the entry's file
    // sits in the playlist's uuid folder, which names no bank.
    SetPresetLoader([browserController](const Playlists::Entry& entry) {
        // The checks short-circuit, so an entry without a file path counts as not loaded and never
        // reaches the browser. Any result other than kPresetLoaded is reported as false as well.
        return browserController != nullptr && !entry.filePath.empty() &&
               browserController->LoadPresetFromPath(true, 0, entry.filePath, PresetData::kReadNormalize) ==
                   kPresetLoaded;
    });
    // Kept in a replaceable function so that Import doesn't depend on JUCE directly; an empty one
    // makes Import simply wait. JUCE's loop must be run from the message thread, so with this
    // default Import belongs there.
    DispatchMessages = [](int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); };
}

PlaylistController::~PlaylistController()
{
    // A destroyed controller lets its worker finish; the waiting Import
    // notices through the liveness token and touches nothing.
    if (runningImport.valid())
        runningImport.wait();
}

fs::path PlaylistController::GetPlaylistsFolder() const
{
    return model->GetDatabaseFolder() / instrumentName / "Playlists";
}

// ---- Overrides of the model ----

void PlaylistController::RefreshPlaylists()
{
    // Runs on the thread that called Import once the worker has finished, never from the worker's
    // own steps.
    IPlaylistController::RefreshPlaylists();
    RefreshHardwareView();
    // At once, on the calling thread: the browser's "My Playlists" section follows the names.
    if (browser != nullptr)
        browser->UpdatePlaylistFilter();
}

void PlaylistController::SetCurrentPlaylist(const std::string& name)
{
    // Recorded before the base class acts, so the requested name is in the event whatever the
    // switch leads to.
    if (presetManager != nullptr)
        presetManager->RecordEvent("Playlist", "Set", name, 1);
    IPlaylistController::SetCurrentPlaylist(name);
}

void PlaylistController::RefreshHardwareView()
{
    if (browser != nullptr)
        browser->RefreshHardwarePlaylist();
}

// ---- Program change ----

bool PlaylistController::LoadPresetByNumber(int32_t n)
{
    // n counts presets from zero, starting at the current program song and running on into the
    // songs after it. Song header rows are not counted, so the preset number has to be converted
    // into a row index.
    if (n < 0 || programSong >= int32_t(songs.size()))
        return false;
    // -1 means that no song was chosen yet; the first program change settles on song 0 and keeps
    // it for later calls.
    if (programSong == -1)
        programSong = 0;
    // Becomes the row of the program song's header, or stays -1 when no row carries that song, in
    // which case nothing is selected below.
    int32_t base = -1;
    for (size_t row = 0; programSong >= -1 && row < rows.size() && base == -1; ++row)
        if (rows[row].isSong && rows[row].song.idx == programSong)
            base = int32_t(row);
    // Every song row from base up to the running target moves the target one row on.
    int32_t target = base + n;
    // Take the rows song A, p, p, song B, p with A current and n = 2. Target starts at 2, the
    // header at row 0 makes it 3, the header at row 3 is now in range and makes it 4: the preset
    // under B. The comparison has to use the growing target, or headers reached by the shift would
    // be missed.
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].isSong && int32_t(row) >= base && int32_t(row) <= target)
            ++target;
    // A number past the last preset is refused and leaves the selection alone.
    if (target >= int32_t(rows.size()))
        return false;
    if (base != -1)
        SelectRow(target, false);
    return true;
}

// ---- Entry edits ----

void PlaylistController::SaveWithRows(PlaylistFile& file, const std::string& playlistName)
{
    // Shared ending of the edits that add presets. A failed save is logged and not returned, and
    // OnPlaylistModified runs in either case.
    file.Save(true);
    if (!file.LastSaveSucceeded())
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController] Couldn't save playlist : ", playlistName);
    OnPlaylistModified(playlistName);
}

void PlaylistController::AppendPresets(const std::vector<std::string>& paths, const std::string& playlistName,
                                       int32_t /*extra*/)
{
    PlaylistFile file(playlistName, instrumentName, browser, model);
    for (const std::string& path : paths) {
        // Looked up again for each path because AddSong can grow the vector. Three paths appended
        // to an empty playlist make one new song: the first path creates it, the next two find it
        // as the last one.
        auto& fileSongs = file.EditData().songs;
        JsonData::Song& song = fileSongs.empty() ? file.AddSong(GetNewSongName(), -1) : fileSongs.back();
        file.AddPresetToSong(path, song, -1);
    }
    SaveWithRows(file, playlistName);
}

void PlaylistController::AddPresetToNamedSong(const std::string& path, const std::string& playlistName,
                                              const std::string& songName)
{
    // Unlike AppendPresets, the song is chosen by name and PlaylistFile resolves it.
    PlaylistFile file(playlistName, instrumentName, browser, model);
    file.AddPresetToSongNamed(path, songName, -1);
    SaveWithRows(file, playlistName);
}

void PlaylistController::InsertPresetsInSong(const std::vector<std::pair<std::string, int32_t>>& pathsWithIndex,
                                             const std::string& playlistName, const std::string& songName)
{
    PlaylistFile file(playlistName, instrumentName, browser, model);
    // The pairs are applied in the given order to one open file, so an index is read against the
    // song as the earlier pairs left it. The file is saved once for the whole batch.
    for (const auto& [path, index] : pathsWithIndex)
        file.AddPresetToSongNamed(path, songName, index);
    SaveWithRows(file, playlistName);
}

void PlaylistController::RemovePlaylistEntries(const std::string& playlistName,
                                               const std::vector<Playlists::Entry>& entries, int32_t /*extra*/)
{
    PlaylistFile file(playlistName, instrumentName, browser, model);
    // The entries are looked for in every song of the playlist, since the caller doesn't say which
    // song holds them.
    for (JsonData::Song& song : file.EditData().songs)
        PlaylistFile::RemoveEntries(song.presets, entries);
    for (const Playlists::Entry& entry : entries)
        file.DeletePresetFile(entry.filePath);
    // Ends in a plain save and not in SaveWithRows, so no OnPlaylistModified is raised from here.
    file.Save(true);
}

// ---- Paste ----

void PlaylistController::RemovePastedCopies(const std::vector<std::pair<fs::path, std::string>>& copies)
{
    // Undo step of a paste: takes the (uuid folder, preset path) pairs recorded so far and removes
    // both the database row and the files of each copy.
    for (const auto& [uuidFolder, filePath] : copies) {
        if (browser != nullptr) {
            // The row is found by path, so the path must be the same normalized string that was
            // used for registration. The lookup and deletion come before the files are removed.
            const std::string key = model->GetPresetKeyFromPath(filePath);
            if (!key.empty())
                browser->DeletePreset(key, filePath);
        }
        std::error_code error;
        // The uuid folder was made for this one copy, so removing it whole takes nothing else
        // along. The error code keeps the cleanup going when one folder can't be deleted.
        fs::remove_all(uuidFolder, error);
    }
}

// Duplicates the files of the copied rows into the target playlist under new uuids, inserts the
// rows and saves. It either returns true with the playlist saved or calls RemovePastedCopies for
// what it had already copied.
bool PlaylistController::PasteCopiedElements(int32_t afterRow, const std::string& targetPlaylist)
{
    if (copiedRows.empty())
        return false;
    std::string target = targetPlaylist;
    std::vector<Playlists::Song> targetSongs;
    std::vector<Playlists::Row> targetRows;
    // A named target has its rows built into local lists, which leaves the controller's current
    // songs and rows untouched. An empty name means the current playlist, and without one there is
    // nowhere to paste.
    if (!target.empty())
        BuildRows(target, targetSongs, targetRows);
    else {
        if (currentPlaylist.empty())
            return false;
        target = currentPlaylist;
        targetSongs = songs;
        targetRows = rows;
    }
    if (!PlaylistFile::IsContainedName(target) || !PlaylistExists(target))
        return false;
    // Checked before any copy so that a refused position leaves nothing behind.
    const size_t position = afterRow == -2 ? targetRows.size() : size_t(std::max(afterRow, 0)) + 1;
    // -2 appends; other values insert after that row, with negatives treated as row 0. With five
    // rows, -2 gives position 5, 0 gives 1 and 4 gives 5, while 5 gives 6 and is refused.
    if (position > targetRows.size())
        return false;
    // The copies land in the song that receives them; rows before the first song would be dropped.
    std::string songName;
    // Searches upward from the insert position for the nearest song header. With the rows song A,
    // p, song B, p and position 2, it looks at row 1, then row 0, and finds A. An empty playlist
    // has no header, so the paste is refused.
    for (size_t row = position; row > 0 && songName.empty(); --row)
        if (targetRows[row - 1].isSong)
            songName = targetRows[row - 1].song.name;
    if (songName.empty())
        return false;

    // The new uuids and paths are written into this copy, so copiedRows keeps pointing at the
    // original files and can be pasted again.
    std::vector<Playlists::Row> pasted = copiedRows;
    std::vector<std::pair<fs::path, std::string>> copies;
    for (Playlists::Row& row : pasted) {
        // A song header has no file of its own and goes in as it is.
        if (row.isSong)
            continue;
        Playlists::Entry& entry = row.entry;
        entry.songName = songName;
        const std::string uuid = FillRandomHex(kPlaylistControllerUuidPattern);
        // The paths are merely composed here; nothing is created on disk until both names have
        // passed the check below.
        const fs::path uuidFolder = GetPlaylistsFolder() / target / fs::path(entry.songName) / uuid;
        const fs::path destination = uuidFolder / fs::path(entry.name);
        std::error_code error;
        // A refused name is turned into an error code so that it shares the failure branch with
        // real file errors. The result of create_directories is discarded through the comma
        // operator because false can also mean that the folder was already there; the error code
        // decides.
        if (!PlaylistFile::IsContainedName(entry.songName) || !PlaylistFile::IsContainedName(entry.name))
            error = std::make_error_code(std::errc::invalid_argument);
        else if (fs::create_directories(uuidFolder, error), !error)
            fs::copy_file(fs::path(entry.filePath), destination, fs::copy_options::overwrite_existing, error);
        if (error) {
            // Logged before the cleanup, since remove_all writes its own result into the same
            // error code.
            CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::PasteCopiedElements] Failed to copy file : ",
                       entry.filePath, " to ", destination.string(), " : ", error.message());
            // The failed copy isn't in copies yet, so its folder is removed separately before the
            // earlier copies are undone.
            fs::remove_all(uuidFolder, error);
            RemovePastedCopies(copies);
            return false;
        }
        // The row takes its new identity only after the file exists under it.
        entry.uuid = uuid;
        entry.filePath = NormalizePath(destination.string(), true);
        // Recorded before registration so that the undo list already covers this copy.
        copies.emplace_back(uuidFolder, entry.filePath);
        PresetDataId identity;
        // The identity is read from the new file and not from the original, so the database row
        // describes the copy at its own path.
        PresetData::ReadPresetId(destination, identity, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize);
        if (browser != nullptr)
            browser->AddPresetToDatabase(identity, entry.filePath, 0, true);
    }
    // Position was checked to be at most targetRows.size(), so the iterator is valid; a value
    // equal to the size appends.
    targetRows.insert(targetRows.begin() + std::ptrdiff_t(position), pasted.begin(), pasted.end());
    PlaylistFile file(target, instrumentName, browser, model);
    file.SetRows(targetRows);
    file.Save(true);
    // Without a written playlist nothing would refer to the copies, so their files and preset rows
    // are taken back.
    if (!file.LastSaveSucceeded()) {
        RemovePastedCopies(copies);
        return false;
    }
    return true;
}

// ---- Export ----

bool PlaylistController::Export(const std::string& playlistName, const std::string& zipPath,
                                const std::string& rootName)
{
    // Both names become path components: the playlist's picks the folder to read, the root's is
    // the top folder inside the archive.
    if (!PlaylistFile::IsContainedName(playlistName) || !PlaylistFile::IsContainedName(rootName)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistFile::Export] Couldn't zip : ", zipPath, " : name refused");
        return false;
    }
    if (!PlaylistExists(playlistName)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistFile::Export] Couldn't zip : ", zipPath, " : no playlist ",
                   playlistName);
        return false;
    }
    const fs::path folder = GetPlaylistsFolder() / fs::path(playlistName);
    const fs::path target = fs::path(zipPath);
    // Written beside the target, then renamed over it: a failed export keeps an older archive.
    const fs::path partial = target.parent_path() / (target.filename().string() + "." + FillRandomHex("%%%%%%%%") + ".part");
    std::error_code error;
    // Problems are thrown even where a code could be tested, so that every failure while writing
    // takes the same route: remove the partial file, log, return false.
    try {
        if (!fs::is_directory(folder, error))
            throw Poco::FileNotFoundException(folder.string());
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            throw Poco::CreateFileException(partial.string());
        // The second argument tells Poco not to seek back in the output stream, so an entry's
        // sizes follow its data instead of being patched into its header.
        Poco::Zip::Compress zip(out, false);
        // Everything is stored below rootName. Import first looks for a folder named like the
        // archive, so a root "Live" in "Live.zip" is found at once, while any other root goes
        // through its fallback.
        zip.addRecursive(Poco::Path::forDirectory(folder.string()), Poco::Zip::ZipCommon::CL_NORMAL, true,
                         Poco::Path::forDirectory(rootName));
        // Closing the archive writes the central directory, so it must come before the stream is
        // closed.
        zip.close();
        // The close flushes what is still buffered, which is why the stream is tested once more
        // afterwards: a full disk may show up only now. It also has to precede the rename, as
        // Windows normally refuses to rename an open file.
        out.close();
        if (!out)
            throw Poco::WriteFileException(partial.string());
        // The partial file lies in the target's own folder, so the rename stays on one file system
        // and replaces an existing archive in one step.
        fs::rename(partial, target);
    }
    catch (const std::exception& exception) {
        // Uses the error_code overload so the handler itself can't throw when the partial file was
        // never created or can't be deleted.
        fs::remove(partial, error);
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistFile::Export] Couldn't zip : ", zipPath, " : ",
                   PlaylistControllerErrorText(exception));
        return false;
    }
    if (!fs::exists(target, error)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistFile::Export] Couldn't zip : ", zipPath);
        return false;
    }
    return true;
}

// ---- Import ----

bool PlaylistController::Import(const std::string& archivePath)
{
    // Messages dispatched while waiting can call Import again on the same thread. The flag refuses
    // that nested call, so one controller never has two workers.
    if (importing) {
        CLOG_TRACE(kPlaylistControllerLog, 3, "[PlaylistController::Import] An import is already running; refused : ",
                   archivePath);
        return false;
    }
    importing = true;
    // Taken before any message is dispatched, because a dispatched message can destroy this
    // controller. The local future and the dispatch copy serve the same purpose: they stay usable
    // when the members are gone.
    const std::weak_ptr<bool> alive = liveness;
    std::shared_future<bool> result;
    try {
        // The async policy matters: under the default policy the task could be deferred, wait_for
        // would never report ready and the loop below would not end. The path is captured by value
        // so the worker owns its copy.
        result = std::async(std::launch::async, [this, archivePath] { return ImportInNewThread(archivePath); }).share();
    }
    catch (...) {
        importing = false; // no worker started: a later import may run
        throw;
    }
    // Gives the destructor something to wait on while the worker still uses this.
    runningImport = result;
    // Calling the member directly would run a function object that a dispatched message could
    // destroy in mid-call.
    const std::function<void(int)> dispatch = DispatchMessages;
    // Polls for a millisecond, then lets messages run for up to 100, so the interface keeps
    // responding. Without a dispatch function the loop does nothing but wait.
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        if (dispatch) {
            try {
                dispatch(100);
            }
            catch (...) {
                // The worker uses this controller: it ends before the exception leaves. A
                // controller destroyed by the dispatch already waited for it in its destructor.
                result.wait();
                if (!alive.expired()) {
                    importing = false;
                    runningImport = {};
                }
                throw;
            }
        }
        if (alive.expired()) {
            // Destroyed by a dispatched message; its destructor waited for the worker.
            return false;
        }
    }
    // The loop body checks the token after each dispatch, so the controller is known to exist
    // here.
    importing = false;
    runningImport = {};
    // Called after the flag and the future are reset, so an exception from the worker leaves the
    // controller ready for another import.
    const bool imported = result.get(); // rethrows the worker's exception
    // The lists are refreshed on the calling thread, not on the worker, and just for an import
    // that succeeded.
    if (imported)
        RefreshPlaylists();
    return imported;
}

// First stage on the worker: checks the entry names, unpacks the archive and passes the result to
// ImportUnpacked. Failures here are logged and become false.
bool PlaylistController::ImportInNewThread(const std::string& archivePath)
{
    if (OnImportWorkerStarted)
        OnImportWorkerStarted();
    const fs::path archive = fs::path(archivePath);
    // The archive's file name is the first guess at the playlist name: "Live.zip" gives "Live".
    const std::string name = archive.stem().string();
    // Every import unpacks into a folder of its own.
    const fs::path tmp = model->GetDatabaseFolder() / "tmp" / ("import-" + FillRandomHex("%%%%%%%%"));
    std::string top;
    try {
        {
            // A first pass reads nothing but the listing, so an archive with a refused entry is
            // turned down before any folder is created. The block closes this stream before the
            // archive is opened again.
            std::ifstream in(archive, std::ios::binary);
            if (!in)
                throw Poco::FileNotFoundException(archivePath);
            const Poco::Zip::ZipArchive listing(in);
            for (auto header = listing.headerBegin(); header != listing.headerEnd(); ++header)
                if (!PlaylistControllerIsContainedEntry(header->first))
                    throw Poco::RuntimeException("the entry " + header->first + " would leave the unpack folder");
            // Headers are kept sorted by name, so the first one is the smallest. With "Live/" and
            // "Live/Live.json" that is "Live/", which becomes "Live" once the trailing separator
            // is cut.
            if (listing.headerBegin() != listing.headerEnd())
                top = listing.headerBegin()->first;
            while (!top.empty() && (top.back() == '/' || top.back() == '\\'))
                top.pop_back();
        }
        // Made here because ImportUnpacked later renames a folder into it, and a rename doesn't
        // create missing parents.
        fs::create_directories(GetPlaylistsFolder());
        fs::create_directories(tmp);
        // A new stream, since reading the listing has consumed the first one and decompression
        // starts from the beginning.
        std::ifstream in(archive, std::ios::binary);
        Poco::Zip::Decompress unpack(in, Poco::Path::forDirectory(tmp.string()));
        PlaylistControllerUnzipErrors errors;
        // Must be attached before decompression starts, or entries that fail would go unnoticed:
        // Poco raises the event and carries on.
        unpack.EError += Poco::delegate(&errors, &PlaylistControllerUnzipErrors::OnError);
        unpack.decompressAllFiles();
        unpack.EError -= Poco::delegate(&errors, &PlaylistControllerUnzipErrors::OnError);
        // One bad entry fails the whole import; the first message is the one that reaches the log.
        if (!errors.messages.empty())
            throw Poco::RuntimeException(errors.messages.front());
    }
    catch (const std::exception& exception) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Couldn't unzip : ", archivePath, " to ",
                   tmp.string(), " : ", PlaylistControllerErrorText(exception));
        PlaylistControllerClearUnpack(tmp);
        return false;
    }
    // Outside the try block: an exception from the later stages travels through the future and is
    // rethrown by result.get() in Import.
    return ImportUnpacked(tmp, name, top);
}

// Second stage: finds which layout was unpacked, picks a free name and moves the folder among the
// playlists. Each return leaves the unpack folder cleared. The name is taken by value because it
// can be replaced by the archive's top entry.
bool PlaylistController::ImportUnpacked(const fs::path& tmp, std::string name, const std::string& top)
{
    std::error_code error;
    fs::path folder = tmp / fs::path(name);
    if (!PlaylistFile::IsContainedName(name) || !fs::is_directory(folder, error)) {
        const fs::path legacy = tmp / fs::path(name + ".vplst");
        // No folder of that name, but a legacy project may carry it: "Old.zip" with "Old.vplst"
        // inside goes to ImportLegacy as "Old".
        if (PlaylistFile::IsContainedName(name) && fs::exists(legacy, error)) {
            const bool result = ImportLegacy(name, legacy.string());
            PlaylistControllerClearUnpack(tmp);
            return result;
        }
        // The archive was probably renamed, so its own top entry is tried. "Copy.zip" holding
        // "Live/" has no tmp/Copy, finds tmp/Live and continues with the name "Live".
        folder = tmp / fs::path(top);
        if (top.empty() || !fs::exists(folder, error)) {
            CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Couldn't unzip to : ", folder.string());
            PlaylistControllerClearUnpack(tmp);
            return false;
        }
        CLOG_TRACE(kPlaylistControllerLog, 3, "[PlaylistController::Import] Playlist filename has been changed from ",
                   top, " to ", name);
        name = top;
        const size_t dot = top.rfind('.');
        // The last dot is used, so "Old.v2.vplst" is imported as "Old.v2".
        if (dot != std::string::npos && top.find('\\', dot) == std::string::npos && top.substr(dot) == ".vplst") {
            const bool result = ImportLegacy(top.substr(0, dot), folder.string());
            PlaylistControllerClearUnpack(tmp);
            return result;
        }
    }
    const fs::path json = folder / fs::path(name + ".json");
    // The JSON must be named like its folder. The test comes before the move, so an archive
    // without it changes nothing among the playlists.
    if (!fs::is_regular_file(json, error)) {
        CLOG_TRACE(kPlaylistControllerLog, 4,
                   "[PlaylistController::Import] The playlist doesn't contain any JSON file : ", json.string());
        PlaylistControllerClearUnpack(tmp);
        return false;
    }
    // Needed for a name taken from the top entry, which didn't go through the earlier check of the
    // archive's name.
    if (!PlaylistFile::IsContainedName(name)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Playlist name refused : ", name);
        PlaylistControllerClearUnpack(tmp);
        return false;
    }

    // The original name is kept beside the new one: FinishImport needs it to find the JSON, and
    // each numbered attempt starts from it again. With "Live" and "Live (1)" taken on disk, the
    // loop ends at "Live (2)", not at "Live (1) (2)".
    std::string newName = name;
    PlaylistLegacyImporter::MakeUniquePlaylistName(newName);
    // The model's own root may differ from the shared preset root.
    for (int n = 1; fs::exists(GetPlaylistsFolder() / fs::path(newName), error); ++n)
        newName = name + " (" + std::to_string(n) + ")";
    // (song, (old uuid, new uuid)) for a playlist that arrives under a new name.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> uuids;
    // A changed name means that a playlist of the old name exists, possibly with the same uuids,
    // so the entries are given new ones. The pairs are collected while the folder is still in the
    // unpack area and applied by FinishImport.
    if (newName != name)
        for (const std::string& song : PlaylistControllerSubfolders(folder))
            for (const std::string& entry : PlaylistControllerSubfolders(folder / fs::path(song)))
                uuids.push_back({song, {entry, FillRandomHex(kPlaylistControllerUuidPattern)}});

    const fs::path target = GetPlaylistsFolder() / fs::path(newName);
    // Source and target both lie below the database folder, so the playlist normally moves as one
    // rename without copying files.
    fs::rename(folder, target, error);
    if (error || !fs::exists(target)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Failed to rename  : ", folder.string(),
                   " to ", target.string(), error ? " : " + error.message() : std::string());
        PlaylistControllerClearUnpack(tmp);
        return false;
    }
    // The playlist has left the unpack folder, so this discards only what else the archive
    // contained.
    PlaylistControllerClearUnpack(tmp);
    // From here on the playlist is in its final place, so a failure must be undone there: the
    // folder first, then the rows found under the new name.
    if (!FinishImport(target, name, newName, uuids)) {
        PlaylistLegacyImporter::ClearPath(target.string());
        // The folder was the arrived playlist's alone, so are any rows made for it.
        const std::string key = model->GetPlaylistKey(newName, InstrumentKeyText());
        if (!key.empty())
            model->DeletePlaylist(key);
        return false;
    }
    return true;
}

// Last stage for a playlist already in its final folder. The order counts: JSON under its final
// name, content checked, name and paths rewritten, uuids changed, presets registered, rows
// written. It undoes nothing itself; false makes ImportUnpacked do so.
bool PlaylistController::FinishImport(const fs::path& folder, const std::string& name, const std::string& newName,
                                      const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& uuids)
{
    const fs::path oldJson = folder / fs::path(name + ".json");
    const fs::path json = folder / fs::path(newName + ".json");
    std::error_code error;
    // Skipped when the playlist kept its name, since both paths are then the same file.
    if (oldJson != json)
        fs::rename(oldJson, json, error);
    if (error || !fs::exists(json)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Failed to rename  : ", oldJson.string(),
                   " to ", json.string(), error ? " : " + error.message() : std::string());
        return false;
    }

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(PlaylistControllerReadFile(json));
    }
    catch (const nlohmann::json::exception& exception) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Failed to load : ", json.string(), " : ",
                   exception.what());
        return false;
    }
    if (!document.is_object() || !document.contains("instrument")) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Invalid Json file : ", json.string());
        return false;
    }
    const nlohmann::json& instrument = document["instrument"];
    // The type is tested first because get<std::string>() throws on any other JSON type, and this
    // code is outside the try blocks. For the same reason the log uses dump() when the value isn't
    // a string.
    if (!instrument.is_string() || instrument.get<std::string>() != instrumentName) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Wrong instrument : ",
                   instrument.is_string() ? instrument.get<std::string>() : instrument.dump(), " | ", instrumentName);
        return false;
    }

    // The entries' paths name the playlist's own folder under its final name.
    // Its position stays as written: opening the file places it (a file
    // without one goes to the end of the list).
    document["name"] = newName;
    // In a playlist renamed to "Live (1)", an entry of the song "Set 1" gets the path
    // "/<instrument>/Playlists/Live (1)/Set 1/<uuid>/<name>". An entry lacking a text uuid or name
    // keeps the path it came with.
    if (document.contains("songs") && document["songs"].is_array())
        for (nlohmann::json& song : document["songs"])
            if (song.is_object() && song.contains("presets") && song["presets"].is_array() && song.contains("name") &&
                song["name"].is_string())
                for (nlohmann::json& entry : song["presets"])
                    if (entry.is_object() && entry.contains("uuid") && entry["uuid"].is_string() &&
                        entry.contains("name") && entry["name"].is_string())
                        entry["path"] = "/" + instrumentName + "/Playlists/" + newName + "/" +
                                        song["name"].get<std::string>() + "/" + entry["uuid"].get<std::string>() +
                                        "/" + entry["name"].get<std::string>();
    std::string writeError;
    // Must be on disk before PlaylistFile opens the playlist by its new name below.
    if (!WriteFileReplacing(json, document.dump(4), writeError)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Failed to write : ", json.string(), " : ",
                   writeError);
        return false;
    }

    try {
        // Filled only for a playlist that had to change its name. One uuid that can't be changed
        // fails the import.
        if (!uuids.empty()) {
            PlaylistFile file(newName, instrumentName, browser, model);
            for (const auto& [song, change] : uuids)
                if (!file.UpdateUUID(song, change.first, change.second))
                    return false;
            // No rows yet: the presets aren't registered at this point, so the rows wait for the
            // second save below.
            file.Save(false);
            if (!file.LastSaveSucceeded())
                return false;
        }
        OnPlaylistImported(newName);
        // Has to run between the two saves, because the entry rows refer to presets that this call
        // registers.
        if (!ProcessPresetsFromImport())
            return false;
        // The rows of the arrived playlist, now that its copies are registered.
        PlaylistFile file(newName, instrumentName, browser, model);
        file.Save(true);
        if (!file.LastSaveSucceeded())
            return false;
    }
    // Any error here fails the import, so the caller removes the moved folder and its rows.
    catch (const std::exception& exception) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] ", exception.what());
        return false;
    }
    return true;
}

bool PlaylistController::ProcessPresetsFromImport()
{
    if (browser == nullptr)
        return false;
    uint32_t key = 0;
    try {
        // An empty, non-numeric or too large key counts as 0, so the lookup of known presets still
        // runs.
        key = instrumentKey.empty() ? 0 : uint32_t(std::stoul(instrumentKey));
    }
    catch (const std::exception&) {
        key = 0;
    }
    if (key == 60)
        key = kPlaylistControllerAllInstruments;
    try {
        PresetBrowserController::KnownPresets known;
        // Collected before the scan, which takes the known presets as input. The scan covers the
        // instrument's whole folder, not just the arrived playlist.
        browser->GetKnownPresets(known, key);
        browser->processPresetsFiles((model->GetDatabaseFolder() / instrumentName).string(), 1, known, "", 0);
    }
    catch (const std::exception& exception) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::Import] Failed to processPresetsFiles : ",
                   exception.what());
        return false;
    }
    return true;
}

// Turns an unpacked legacy project into a playlist: parse the songs, work out the copies, copy the
// files, then build the playlist from them. On failure the project folder is cleared here, and
// ImportUnpacked clears the rest of the unpack area afterwards.
bool PlaylistController::ImportLegacy(const std::string& name, const std::string& path)
{
    const std::string legacyFolder = path + "/Playlist";
    const std::string file = legacyFolder + "/plugin.concert.xml";
    std::vector<UserPresets::LegacySong> legacySongs;
    if (!PlaylistLegacyImporter::ParseFromFile(file, legacySongs)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::ImportLegacy] Couldn't parse : ", file);
        PlaylistLegacyImporter::ClearPath(path);
        return false;
    }
    std::string uniqueName = name;
    // The final name must be settled first, because it goes into the context from which the
    // copies' destinations are worked out.
    PlaylistLegacyImporter::MakeUniquePlaylistName(uniqueName);
    UserPresets::LegacyImportContext context;
    context.playlistName = uniqueName;
    if (!PlaylistFile::IsContainedName(uniqueName) ||
        !PlaylistLegacyImporter::UpdatePathPresetToMove(legacyFolder, legacySongs, context)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : ",
                   file);
        PlaylistLegacyImporter::ClearPath(path);
        return false;
    }
    // The files must be in place before ImportLegacyPlaylists, which reads each preset's identity
    // from its copy.
    if (!PlaylistLegacyImporter::CopyPlaylists(context.moves)) {
        CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController::ImportLegacy] Couldn't CopyPlaylists : ", file);
        PlaylistLegacyImporter::ClearPath(path);
        return false;
    }
    // Shares the code of the start-up population by passing a list with a single playlist.
    ImportLegacyPlaylists({{uniqueName, legacySongs}});
    if (!ProcessPresetsFromImport()) {
        PlaylistLegacyImporter::ClearPath(path);
        return false;
    }
    // Import refreshes the lists on the message thread once the worker is done.
    return true;
}

// Builds the controller and hands it to the browser. Returns null when the browser has no model,
// as nearly every operation here works through the model.
PlaylistController* CreatePlaylistController(PresetBrowserController& browser, IPresetManager& presetManager)
{
    if (browser.GetModel() == nullptr)
        return nullptr;
    auto controller = std::make_shared<PlaylistController>(browser.GetModel(), &presetManager, &browser);
    // No program song yet; the first LoadPresetByNumber call turns this into song 0.
    controller->programSong = -1;
    // The population may run on its worker: it holds the controller only while it reads.
    browser.PlaylistFolderHook = [weak = std::weak_ptr<PlaylistController>(controller)](const fs::path&) {
        // Locking keeps the controller alive for the length of the population; if it is already
        // gone, the hook does nothing.
        if (const std::shared_ptr<PlaylistController> playlists = weak.lock())
            playlists->PopulatePlaylists();
    };
    controller->LoadPlaylists();
    browser.SetPlaylistController(controller);
    // The local shared pointer ends here, so the raw pointer is valid for as long as the reference
    // given to SetPlaylistController is kept. Callers don't own it.
    return controller.get();
}

// ---- Population steps ----

void PlaylistController::ImportLegacyPlaylists(const PlaylistLegacyImporter::Playlists& playlistsByName)
{
    for (const auto& [playlistName, legacySongs] : playlistsByName) {
        if (!PlaylistFile::IsContainedName(playlistName)) {
            CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController] Legacy playlist name refused : ", playlistName);
            continue;
        }
        // The try block sits inside the loop, so a playlist that fails is logged and the next one
        // still gets its turn.
        try {
            PlaylistFile file(playlistName, instrumentName, browser, model);
            for (const UserPresets::LegacySong& legacySong : legacySongs) {
                if (!PlaylistFile::IsContainedName(legacySong.name))
                    continue;
                auto& fileSongs = file.EditData().songs;
                // An existing song of that name is reused, so legacy songs with equal names end up
                // in one song. The reference stays valid because no song is added before the next
                // round.
                auto found = std::find_if(fileSongs.begin(), fileSongs.end(),
                                          [&](const JsonData::Song& song) { return song.name == legacySong.name; });
                JsonData::Song& song = found != fileSongs.end() ? *found : file.AddSong(legacySong.name, -1);
                std::vector<std::pair<std::string, std::string>> pairs;
                for (const UserPresets::LegacyPresetEntry& entry : legacySong.entries) {
                    // The copy needs its preset row before the entry rows are written.
                    const std::string copy = NormalizePath(entry.path, true);
                    RegisterCopy(copy);
                    // The uuid stays paired with the normalized path, the same string under which
                    // the copy was registered.
                    pairs.emplace_back(entry.uuid, copy);
                }
                file.AddPresetsToSong(song, pairs);
            }
            // The playlist's entries are listed from its rows; the file is written even without them.
            if (!file.UpdateDatabase())
                CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController] Couldn't write the rows of playlist : ",
                           playlistName);
            file.Save(false);
        }
        catch (const std::exception& exception) {
            CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController] Legacy playlist ", playlistName, " : ",
                       exception.what());
        }
    }
}

void PlaylistController::CreateLegacyPlaylists(const PlaylistLegacyImporter& importer)
{
    ImportLegacyPlaylists(importer.GetPlaylists());
}

void PlaylistController::RemoveMissingPlaylists()
{
    // The rows are gathered first and deleted afterwards, so the table isn't changed while the
    // query is still stepping through it. The query covers the playlists of every instrument, not
    // just this controller's.
    std::vector<PlaylistControllerPlaylistRow> found;
    model->GetDatabase().Execute("SELECT key_id, name, instrument_key FROM Playlists_V2",
                                 PlaylistControllerPlaylistRowCallback, &found);
    for (const PlaylistControllerPlaylistRow& row : found) {
        uint32_t instrument = 0;
        try {
            // stoul throws on an empty or non-numeric key; the fallback value lets the sweep go on
            // with the remaining rows.
            instrument = uint32_t(std::stoul(row.instrumentKey));
        }
        catch (const std::exception&) {
            instrument = kInstrumentCount;
        }
        const std::string instrumentFolder = ::Vellmar::DuveZezorizIdo::GetInstrumentName(instrument, true);
        std::error_code error;
        // A name that isn't a plain folder name counts as missing, and the short circuit keeps it
        // from being joined to a path.
        const bool present = PlaylistFile::IsContainedName(row.name) && PlaylistFile::IsContainedName(instrumentFolder) &&
                             fs::is_directory(model->GetDatabaseFolder() / instrumentFolder / "Playlists" /
                                                  fs::path(row.name),
                                              error);
        if (!present) {
            CLOG_TRACE(kPlaylistControllerLog, 2, "[PlaylistController] Playlist folder missing, rows removed : ",
                       row.name);
            model->DeletePlaylist(row.key);
        }
    }
}

// Gives a preset file its database row unless the path already has one, so repeated calls add no
// second row. Callers pass a normalized path, as the lookup compares that form. A file whose
// identity can't be read stays unregistered.
void PlaylistController::RegisterCopy(const std::string& path)
{
    if (browser == nullptr || !model->GetPresetKeyFromPath(path).empty())
        return;
    PresetDataId identity;
    if (PresetData::ReadPresetId(fs::path(path), identity, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize))
        browser->AddPresetToDatabase(identity, path, 0, true);
}

// Rebuilds playlists from the folder tree: the folder levels supply playlist, song and uuid, and
// the files inside are the presets. Entries are merged into whatever the playlist's file already
// holds.
void PlaylistController::ReadPlaylistFolders()
{
    for (const std::string& playlistName : PlaylistControllerSubfolders(GetPlaylistsFolder())) {
        if (!PlaylistFile::IsContainedName(playlistName))
            continue;
        try {
            PlaylistFile file(playlistName, instrumentName, browser, model);
            const fs::path folder = file.GetPlaylistFolder(playlistName);
            for (const std::string& songName : PlaylistControllerSubfolders(folder)) {
                if (!PlaylistFile::IsContainedName(songName))
                    continue;
                auto& fileSongs = file.EditData().songs;
                auto found = std::find_if(fileSongs.begin(), fileSongs.end(),
                                          [&](const JsonData::Song& song) { return song.name == songName; });
                // Songs already in the file are kept and extended; a song folder the file doesn't
                // know becomes a new song.
                JsonData::Song& song = found != fileSongs.end() ? *found : file.AddSong(songName, -1);
                std::vector<std::pair<std::string, std::string>> pairs;
                for (const std::string& uuid : PlaylistControllerSubfolders(folder / fs::path(songName))) {
                    std::error_code error;
                    const fs::path uuidFolder = folder / fs::path(songName) / fs::path(uuid);
                    // Each regular file counts, so a uuid folder with two files gives two pairs
                    // with the same uuid.
                    for (fs::directory_iterator item(uuidFolder, error);
                         !error && item != fs::directory_iterator(); item.increment(error))
                        if (item->is_regular_file(error)) {
                            const std::string copy = NormalizePath(item->path().string(), true);
                            RegisterCopy(copy);
                            pairs.emplace_back(uuid, copy);
                        }
                }
                file.AddPresetsToSong(song, pairs);
            }
            // Saved once per playlist, after its songs are complete and the presets have been
            // registered.
            file.Save(true);
        }
        catch (const std::exception& exception) {
            CLOG_TRACE(kPlaylistControllerLog, 4, "[PlaylistController] Couldn't read playlist folder ", playlistName,
                       " : ", exception.what());
        }
    }
}

// Runs whenever the browser calls its playlist folder hook, possibly on the browser's worker
// thread.
void PlaylistController::PopulatePlaylists()
{
    // The projects that were copied become playlists even when a later one failed.
    PlaylistLegacyImporter importer;
    const bool imported = importer.ImportLegacyMVV();
    if (!imported)
        CLOG_TRACE("init", 4, "[PresetBrowserController::populateDatabase] Couldn't parse legacy playlists");
    // A failed import whose projects are still marked runs again at the next
    // start, which writes its playlists then: written now they would be
    // written twice. Once the marker is gone (a removal that failed part
    // way) no later run has them.
    if (imported || !PlaylistLegacyImporter::HasLegacyProjects())
        CreateLegacyPlaylists(importer);
    // Comes after the legacy step, so that playlists just imported already have their folders and
    // aren't taken for missing. Stale rows are gone before the folders are read and new rows are
    // written.
    RemoveMissingPlaylists();
    ReadPlaylistFolders();
}

} // namespace Vellmar::DuveZezorizIdo
