#pragma once

#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace juce {
class PopupMenu;
}

namespace Vellmar::DuveZezorizIdo {

class IPlaylistsMenu;
class IOutputHWManager;
class IPresetManager;
class PlaylistFile;
class PresetBrowserController;
class PresetBrowserModel;

// The in-memory model of the instrument's playlists: the list of playlists,
// the current playlist's songs and flattened rows (one song row, then one row
// per entry), the current and the cued row, the copied rows and the editor's
// selection. Every edit goes through a short-lived PlaylistFile, which writes
// the JSON file and the database rows in the same call; listing reads the
// database. The host state reads the current playlist and entry through it.
// Message thread only; no lock. Exceptions of the file layer reach the caller
// except where an operation answers with an error text.
class IPlaylistController
{
public:
    // A view of the current playlist (editor, live panel).
    class IView
    {
    public:
        virtual ~IView() = default;
        // The current playlist's rows were rebuilt.
        virtual void OnPlaylistReloaded() = 0;
        virtual void OnCurrentRowChanged(int row) = 0;
        // Scrolls the row into sight.
        virtual void ShowRow(int row) = 0;
        virtual void OnCuedRowChanged(int row) = 0;
    };

    // Loads an entry's preset file; false when it could not be loaded. The
    // browser's load is wired here by the controller that owns the model.
    using PresetLoader = std::function<bool(const Playlists::Entry& entry)>;

    // Neither pointer is owned; presetManager may be null.
    IPlaylistController(PresetBrowserModel* model, IPresetManager* presetManager, PresetBrowserController* browser);
    virtual ~IPlaylistController();
    IPlaylistController(const IPlaylistController&) = delete;
    IPlaylistController& operator=(const IPlaylistController&) = delete;

    // ---- Host state ----
    virtual std::string GetCurrentPlaylistName() const { return currentPlaylist; }
    // The uuid of the selected entry (followed across reloads); empty when none.
    virtual std::string GetCurrentEntryUuid() const { return pendingUuid; }
    // True when the database has a row of that name for the instrument.
    virtual bool PlaylistExists(const std::string& name) const;
    // Makes the playlist current (empty: none) and loads its rows; a change
    // of playlist resets the current row.
    virtual void SetCurrentPlaylist(const std::string& name);
    // Selects, without loading, the first row whose entry has the uuid.
    virtual bool SelectEntryByUuid(const std::string& uuid);
    // Selects preset presetIdx of the song whose idx is songIdx; out-of-range
    // indexes change nothing.
    virtual void SelectSongPreset(int32_t songIdx, int32_t presetIdx, bool selectOnly);

    // ---- Words and layout ----
    virtual std::string GetPlaylistWord(bool plural) const { return plural ? "Playlists" : "Playlist"; }
    virtual std::string GetSongWord(bool plural) const { return plural ? "Songs" : "Song"; }
    std::string GetPresetWord(bool plural) const { return plural ? "Presets" : "Preset"; }
    virtual std::string GetFileExtension() const { return ".vplst"; }
    virtual bool IsFixedLayout() const { return false; }
    virtual std::optional<int32_t> GetMaxSongs() const { return std::nullopt; }
    virtual std::optional<int32_t> GetMaxPresetsPerSong() const { return std::nullopt; }

    // ---- Listing ----
    void LoadPlaylists();
    // The playlist at the position, or the empty record (logged).
    Playlists::Playlist GetPlaylist(int32_t index) const;
    // Songs of the playlist with their entries, by position; false for an
    // empty name or a failed query.
    virtual bool GetSongs(const std::string& playlistName, std::vector<Playlists::Song>& songs);
    virtual void GetPresets(std::vector<Playlists::Entry>& entries, const std::string& playlistName, int32_t songKey);
    void BuildRows(const std::string& playlistName, std::vector<Playlists::Song>& songs,
                   std::vector<Playlists::Row>& rows);
    // "<n> Song(s) - Last updated on dd/mm/YYYY - HH:MM"; empty without a
    // current playlist.
    virtual std::string GetCurrentPlaylistInfo();
    std::string GetNewSongName();

    // ---- Refreshes ----
    virtual void OnPlaylistModified(const std::string& playlistName);
    virtual void RefreshPlaylists();
    void ReloadCurrentPlaylist();
    void RefreshCurrentPlaylist();
    virtual void RefreshHardwareView() {}
    virtual void OnPlaylistImported(const std::string& name) { (void)name; }

    // ---- Playlist edits (false with the reason in error, nothing changed) ----
    bool CheckNewPlaylistName(std::string& name, std::string& error, bool renameIfExists);
    // presetPaths: files of presets to copy into the playlist's last song.
    virtual bool NewPlaylist(std::string& name, std::string& error, bool renameIfExists,
                             const std::vector<std::string>& presetPaths);
    virtual bool DuplicatePlaylist(const std::string& source, const std::string& newName, std::string& error);
    virtual bool RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error);
    virtual bool DeletePlaylist(const std::string& name);
    virtual void MovePlaylist(int32_t playlistIdx, int32_t afterPosition);

    // ---- Song and entry edits of any playlist ----
    bool CheckNewSongName(const std::string& playlistName, std::string& name, std::string& error, bool renameIfExists);
    // Writes an edited playlist file and records the change; false with the
    // error text when the file could not be written.
    bool SaveEditedPlaylist(PlaylistFile& file, const std::string& playlistName, std::string& error);
    virtual bool AddSong(const std::string& playlistName, std::string songName, std::string& error,
                         bool renameIfExists);
    virtual bool RenameSong(const std::string& playlistName, const std::string& oldName, const std::string& newName,
                            std::string& error);
    virtual bool RenamePreset(const std::string& playlistName, const std::string& oldName, const std::string& uuid,
                              const std::string& newName, std::string& error);
    virtual void DeleteSongs(const std::string& playlistName, const std::vector<std::string>& songNames);
    // Only atRow -1 (append to the last song) adds; the save and refresh run either way.
    virtual void AddPresets(const std::vector<std::string>& presetPaths, const std::string& playlistName,
                            int32_t atRow);
    // Each path into the playlist's last song; extra is not read. The model
    // alone appends as AddPresets(paths, playlistName, -1) does.
    virtual void AppendPresets(const std::vector<std::string>& paths, const std::string& playlistName, int32_t extra)
    {
        (void)extra;
        AddPresets(paths, playlistName, -1);
    }
    virtual void MovePresets(const std::string& playlistName, std::vector<Playlists::Row>& rows,
                             const std::vector<Playlists::Entry>& entries, int32_t afterRow);
    virtual void MoveSongs(const std::string& playlistName, std::vector<Playlists::Song>& songs,
                           const std::vector<Playlists::Song>& selectedSongs, int32_t afterPosition);
    void MoveLastRows(const std::string& playlistName, int32_t count, int32_t afterRow);
    // Removes the rows' entries of the current playlist with their copies.
    virtual void DeleteRows(const std::set<int32_t>& rowSet);
    void CopyRows(const std::set<int32_t>& rowSet);
    // The concrete controller pastes and exports; the model alone cannot.
    virtual bool PasteCopiedElements(int32_t afterRow, const std::string& playlistName);
    virtual bool Export(const std::string& playlistName, const std::string& zipPath, const std::string& rootName);
    virtual void ExtendPlaylistMenu(juce::PopupMenu& menu, const std::string& playlistName)
    {
        (void)menu, (void)playlistName;
    }

    // ---- Rows ----
    std::vector<Playlists::Entry> GetEntriesOfRows(const std::set<int32_t>& rowSet) const;
    std::vector<Playlists::Song> GetSongsOfRows(const std::set<int32_t>& rowSet) const;
    // The song of the nearest song row at or before row; empty song otherwise.
    Playlists::Song GetSongOfRow(int32_t row) const;

    // ---- Selection and navigation ----
    // -1 clears; a song row keeps the current row; a preset row becomes
    // current (loaded unless selectOnly). False out of range, while a
    // selection runs, or when the load fails (nothing changed then).
    virtual bool SelectRow(int32_t row, bool selectOnly);
    void SelectAdjacentSong(bool forward);
    void LoadNextPreset();
    void LoadPreviousPreset();
    void SetCuedRow(int32_t row, bool skipSongRow);
    // -1 stands for the current row.
    void ShowRow(int32_t row);
    void EnsureCuedPreset();
    void CueNextPreset();
    void CuePreviousPreset();
    void CueNextSong();
    void CuePreviousSong();
    void LoadCuedPreset();
    std::string GetCuedSongName() const;
    // (song name, preset name); "No preset" on a song row.
    std::pair<std::string, std::string> GetCurrentSongAndPresetNames() const;
    // The entry's label ("*" marks the current entry when it is also cued,
    // placed as the connected controller's display wants it).
    std::string FormatEntryName(const Playlists::Entry& entry, bool numbered) const;
    std::string FormatCuedEntryName(bool numbered) const;

    // ---- Views and menu ----
    // A view is listed once.
    void AddView(IView* view);
    void RemoveView(IView* view);
    void SetMenu(IPlaylistsMenu* playlistsMenu) { menu = playlistsMenu; }
    IPlaylistsMenu* GetMenu() const { return menu; }
    void SetPresetLoader(PresetLoader loader) { presetLoader = std::move(loader); }

    // ---- State ----
    const std::vector<Playlists::Playlist>& GetPlaylists() const { return playlists; }
    const std::vector<Playlists::Song>& GetCurrentSongs() const { return songs; }
    const std::vector<Playlists::Row>& GetRows() const { return rows; }
    std::set<int32_t>& GetSelection() { return selection; }
    const std::vector<Playlists::Row>& GetCopiedRows() const { return copiedRows; }
    const std::string& GetCopiedFrom() const { return copiedFrom; }
    int32_t GetCurrentRow() const { return currentRow; }
    int32_t GetCuedRow() const { return cuedRow; }
    // Whether the row is within the rows and a preset's (a song's).
    bool IsPresetRow(int32_t row) const;
    bool IsSongRow(int32_t row) const;
    bool IsAnnounced() const { return announced; }
    // The playlists menu's exit clears it.
    void ClearAnnounced() { announced = false; }
    bool IsBusy() const { return busy; }
    const std::string& GetInstrumentName() const { return instrumentName; }
    const std::string& GetInstrumentKey() const { return instrumentKey; }

    // The deactivation step of the browser and the playlists menu (PlaylistController.cpp):
    // clears the announced flag and, with a menu set, posts its UpdatePlaylists(false).
    void Deactivate();

    // ---- Playlists menu ----
    // A menu that finds a current playlist when it is made announces it at once.
    void MarkAnnounced();

    // The playlist editor's lookups: the browser controller behind the model (may be null).
    PresetBrowserController* GetBrowserController() const { return browser; }

protected:
    // For test doubles of the host state: no database behind it.
    IPlaylistController();

    // The preset manager's hardware output manager; null without either.
    IOutputHWManager* GetOutputHWManager() const;
    // The cued entry's label and song on a connected controller whose
    // description allows the playlist display.
    void DisplayCuedEntryOnHardware();

    // The instrument key text that the existence checks use.
    std::string InstrumentKeyText() const;
    void QueryEntries(std::vector<Playlists::Entry>& entries, const std::string& sql, const std::vector<std::string>& values);
    // Posts UpdatePlaylists(refresh) to the menu set when it runs.
    void NotifyMenu(bool refresh);
    void NotifyCuedRow();

    PresetBrowserModel* model = nullptr;
    IPresetManager* presetManager = nullptr;
    PresetBrowserController* browser = nullptr;
    IPlaylistsMenu* menu = nullptr;
    std::vector<IView*> views;
    std::vector<Playlists::Playlist> playlists; // by idx
    std::vector<Playlists::Song> songs;         // of the current playlist
    std::vector<Playlists::Row> rows;           // of the current playlist
    std::set<int32_t> selection;                // the editor's rows
    std::vector<Playlists::Row> copiedRows;
    std::string copiedFrom;
    int32_t currentRow = -1;
    int32_t cuedRow = -1;
    std::string pendingUuid; // the entry to select again after a reload
    std::string instrumentKey;
    std::string instrumentName;
    bool announced = false;
    std::string currentPlaylist;
    bool busy = false; // true while SelectRow runs
    PresetLoader presetLoader;
    // Posted notifications run only while the model lives.
    std::shared_ptr<bool> liveness = std::make_shared<bool>(true);
};

} // namespace Vellmar::DuveZezorizIdo
