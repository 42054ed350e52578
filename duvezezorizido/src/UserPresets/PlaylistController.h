#pragma once

#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistLegacyImporter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The playlist model of the preset browser together with what reaches past
// one playlist: archives of a playlist (export, import on a worker thread),
// the legacy playlists, pasting copied rows with fresh copies of their
// presets, and the upkeep the database population runs (playlists whose
// folder is gone lose their rows; the folders are read back into the files
// and rows). Made by CreatePlaylistController for the browser, which owns
// it. Message thread, except Import's worker (ImportInNewThread,
// ProcessPresetsFromImport, ImportLegacy) and the population's steps
// (RemoveMissingPlaylists, ImportLegacyPlaylists, CreateLegacyPlaylists,
// ReadPlaylistFolders), which touch no in-memory list.
class PlaylistController : public IPlaylistController
{
public:
    // The entry loader of the model loads through the browser (main slot).
    PlaylistController(PresetBrowserModel* model, IPresetManager* presetManager, PresetBrowserController* browser);
    // Waits for a running import's worker.
    ~PlaylistController() override;

    // ---- Overrides of the model ----
    // The base's reload, then the hardware output's playlist view.
    void RefreshPlaylists() override;
    // Records the usage event ("Playlist", "Set", name, 1) on every call.
    void SetCurrentPlaylist(const std::string& name) override;
    void RefreshHardwareView() override;
    // Inserts fresh copies (new uuid, own preset file, own row) of the copied
    // rows after afterRow (-2 appends, -1 as 0) of the playlist (empty: the
    // current one), into the song of that position. False, with nothing
    // copied or written, when there is nothing to paste, no such playlist, or
    // no song at the position; a failed copy removes every copy made before it.
    bool PasteCopiedElements(int32_t afterRow, const std::string& targetPlaylist) override;
    // Writes the playlist folder's tree to the archive, every entry name under
    // rootName + "/"; the archive is written beside the target and renamed
    // over it. False (logged) when it could not be written.
    bool Export(const std::string& playlistName, const std::string& zipPath, const std::string& rootName) override;

    // ---- Entry edits (save when the file allows it, then OnPlaylistModified) ----
    // Each path into the last song (a first song made when there is none).
    void AppendPresets(const std::vector<std::string>& paths, const std::string& playlistName, int32_t extra) override;
    virtual void AddPresetToNamedSong(const std::string& path, const std::string& playlistName,
                                      const std::string& songName);
    virtual void InsertPresetsInSong(const std::vector<std::pair<std::string, int32_t>>& pathsWithIndex,
                                     const std::string& playlistName, const std::string& songName);
    // Removes the entries (by uuid) and their copies; no refresh.
    virtual void RemovePlaylistEntries(const std::string& playlistName, const std::vector<Playlists::Entry>& entries,
                                       int32_t extra);

    // ---- Archives (message thread; the worker's steps run on a pool thread) ----
    // Imports a playlist archive on a worker thread while the calling thread
    // keeps dispatching messages; refreshes the playlists on success. Refused
    // (false) while another import runs. An exception of the worker is
    // thrown again here. False without touching anything when the controller
    // was destroyed by a message dispatched meanwhile.
    bool Import(const std::string& archivePath);
    bool IsImporting() const { return importing; }
    // The worker's body: unpacks into a folder of its own below the preset
    // root, checks the playlist and moves it into the playlists folder under
    // a unique name. Every failure is logged and leaves neither the unpacked
    // nor a partly moved folder behind. An archive with an entry that would
    // leave the unpack folder is refused before anything is written.
    bool ImportInNewThread(const std::string& archivePath);
    // The unpacked playlist of the legacy format at path (holding
    // "Playlist/plugin.concert.xml") under a unique form of name.
    bool ImportLegacy(const std::string& name, const std::string& path);
    // Registers the preset files of the instrument's folder that the
    // database does not know yet.
    bool ProcessPresetsFromImport();

    // ---- Population steps (any one thread with its own connection) ----
    // Writes the legacy playlists as playlist files, by name order.
    void ImportLegacyPlaylists(const UserPresets::PlaylistLegacyImporter::Playlists& playlistsByName);
    void CreateLegacyPlaylists(const UserPresets::PlaylistLegacyImporter& importer);
    // Deletes the rows of every instrument's playlists whose folder is gone.
    void RemoveMissingPlaylists();
    // Reads every playlist folder of the instrument back into its file and
    // rows: songs for song folders, entries for the copies below them.
    void ReadPlaylistFolders();
    // The population's playlist step: legacy playlists, the missing ones
    // dropped, then the folders read back.
    void PopulatePlaylists();

    // The playlists folder of the instrument: preset root / instrument / "Playlists".
    std::filesystem::path GetPlaylistsFolder() const;

    // ---- Program change ----
    // Loads preset n (from 0, song rows not counted) from the first preset of
    // song programSong (0 when it is still -1) on. False for a negative n, a
    // programSong beyond the songs, or a target beyond the rows.
    bool LoadPresetByNumber(int32_t n);

    // The song LoadPresetByNumber counts from; -1 until it is first used.
    int32_t programSong = -1;

    // Seams for tests. Runs the calling thread's message loop for a slice
    // (milliseconds); defaults to the JUCE dispatch loop.
    std::function<void(int)> DispatchMessages;
    // Called on the worker thread before the import starts its work.
    std::function<void()> OnImportWorkerStarted;

private:
    bool ImportUnpacked(const std::filesystem::path& tmp, std::string name, const std::string& top);
    bool FinishImport(const std::filesystem::path& folder, const std::string& name, const std::string& newName,
                      const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& uuids);
    // Removes pasted copies (files, uuid folders and their rows).
    // Writes the rows and the file (a failure is logged), then OnPlaylistModified.
    void SaveWithRows(PlaylistFile& file, const std::string& playlistName);
    // Gives a playlist copy found on disk its preset row when it has none.
    void RegisterCopy(const std::string& path);
    void RemovePastedCopies(const std::vector<std::pair<std::filesystem::path, std::string>>& copies);

    bool importing = false;             // message thread
    std::shared_future<bool> runningImport; // message thread; the destructor waits on it
};

// The browser's playlist controller over its model, made and given to the
// browser (replacing any), with the browser's PlaylistFolderHook set to its
// population step and its list loaded. Null, and nothing changed, while the
// browser has no model. Call before the browser's population starts.
PlaylistController* CreatePlaylistController(PresetBrowserController& browser, IPresetManager& presetManager);

} // namespace Vellmar::DuveZezorizIdo
