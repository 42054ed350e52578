// The browser controller's operations for the preset toolbar: stepping
// through the result list, loads, favourites, delete and save.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Collects the first column of each row into the vector passed as argument. A null cell is skipped
// because a string cannot be built from a null pointer, and returning 0 lets the query go on to
// the next row.
int PresetBrowserControllerToolbarTextRow(void* argument, int columns, char** values, char**)
{
    auto* names = static_cast<std::vector<std::string>*>(argument);
    if (columns > 0 && values[0] != nullptr)
        names->emplace_back(values[0]);
    return 0;
}

// While a playlist entry is the current preset, the playlist takes the step
// and loads its adjacent entry; false when no playlist is being played.
bool PresetBrowserControllerToolbarStepPlaylist(IPlaylistController* playlists, const IPresetManager& manager,
                                                bool next)
{
    // The pointer test must stay first, as the later conditions call through it. An entry must be
    // current, a playlist named and a row chosen; if one is lacking, the caller steps through the
    // result list instead.
    if (playlists == nullptr || manager.GetCurrentPresetId().playlistPreset == 0 ||
        playlists->GetCurrentPlaylistName().empty() || playlists->GetCurrentRow() < 0)
        return false;
    if (next)
        playlists->LoadNextPreset();
    else
        playlists->LoadPreviousPreset();
    return true;
}
} // namespace

int32_t PresetBrowserController::SelectNextPreset(bool wrap)
{
    // The playlist has moved on, not the result list, so there is no result row to report and -1
    // is returned.
    if (PresetBrowserControllerToolbarStepPlaylist(mPlaylistController.get(), mPresetManager, true))
        return -1;
    if (mModel == nullptr || mModel->resultRows.empty())
        return -1;
    const int32_t count = static_cast<int32_t>(mModel->resultRows.size());
    int32_t row = mModel->currentIndex;
    // An index outside the list, such as -1 for no selection, starts at row 0. With 5 rows, row 3
    // goes to 4; row 4 goes to 0 when wrapping and otherwise stays at 4.
    if (row < 0 || row >= count)
        row = 0;
    else if (row + 1 < count)
        ++row;
    else if (wrap)
        row = 0;
    mModel->SelectFirstValidFrom(row);
    // Read back from the model instead of returning row, because the search for a valid preset may
    // settle on another one.
    return mModel->currentIndex;
}

int32_t PresetBrowserController::SelectPreviousPreset(bool wrap)
{
    if (PresetBrowserControllerToolbarStepPlaylist(mPlaylistController.get(), mPresetManager, false))
        return -1;
    if (mModel == nullptr || mModel->resultRows.empty())
        return -1;
    const int32_t count = static_cast<int32_t>(mModel->resultRows.size());
    int32_t row = mModel->currentIndex;
    // Without a usable index this direction starts at row 0 too, not at the end. With 5 rows, row
    // 0 goes to 4 when wrapping and otherwise stays at 0.
    if (row < 0 || row >= count)
        row = 0;
    else if (row > 0)
        --row;
    else if (wrap)
        row = count - 1;
    mModel->SelectLastValidFrom(row);
    return mModel->currentIndex;
}

std::string PresetBrowserController::GetSelectedPresetPath() const
{
    return mModel != nullptr ? mModel->currentPresetPath : std::string();
}

PresetDataId PresetBrowserController::GetSelectedPresetId() const
{
    return mModel != nullptr ? mModel->currentPreset : PresetDataId();
}

PresetDataId PresetBrowserController::GetPresetIdFromPath(const std::string& path) const
{
    // The loaded result rows answer first, which spares reading the file. A path that is not
    // listed is read from disk below.
    if (mModel != nullptr)
        for (const PresetBrowserRow& row : mModel->resultRows)
            if (row.filePath == path)
                return row.identity;
    PresetDataId identity;
    // A failed read returns a fresh identity, so nothing half filled in reaches the caller.
    if (!path.empty() && PresetData::ReadPresetId(path, identity, 0))
        return identity;
    return {};
}

std::vector<std::string> PresetBrowserController::GetPresetPaths(const PresetDataId& identity)
{
    if (mModel == nullptr)
        return {};
    // The list holds at most one path; an unknown preset gives an empty list, not a list with an
    // empty string.
    const std::string path = mModel->GetPresetPathByName(identity, true);
    if (path.empty())
        return {};
    return {path};
}

std::string PresetBrowserController::GetNewPresetPath() const
{
    const std::string path = GetDefaultPresetPath({});
    std::error_code error;
    // The overload with an error code does not throw, so a missing or unreadable default preset
    // simply gives an empty path.
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

void PresetBrowserController::SetPresetExtensions(const std::string& extension, const std::string& backupExtension)
{
    mPresetExtension = extension;
    mBackupExtension = backupExtension;
}

std::string PresetBrowserController::GetPresetFilePattern() const
{
    std::string pattern;
    if (!mPresetExtension.empty())
        pattern = "*." + mPresetExtension;
    // The separator is added only between two patterns: extensions abc and bak give *.abc;*.bak,
    // while abc alone gives *.abc.
    if (!mPresetExtension.empty() && !mBackupExtension.empty())
        pattern += ";";
    if (!mBackupExtension.empty())
        pattern += "*." + mBackupExtension;
    // With neither extension set the pattern is still empty here and becomes a lone star, which
    // matches any file.
    if (pattern.find_first_not_of(" \t\r\n") == std::string::npos)
        pattern = "*";
    return pattern;
}

std::vector<std::string> PresetBrowserController::GetTypeNames(uint32_t instrument)
{
    std::vector<std::string> names;
    if (mModel == nullptr)
        return names;
    mModel->GetDatabase().Execute("SELECT DISTINCT t.name FROM Preset_Id pi INNER JOIN Types_V2 t ON t.key_id = "
                                  "pi.type_v2 WHERE pi.hide_in_browser = 0 AND pi.instrument_key = ? ORDER BY "
                                  "t.name COLLATE NOCASE",
                                  {instrument}, PresetBrowserControllerToolbarTextRow, &names);
    return names;
}

bool PresetBrowserController::IsPresetLiked(const PresetDataId& identity)
{
    if (mModel == nullptr)
        return identity.liked;
    // The database is asked by file path, so the identity is first turned into one. When there is
    // no model or no path, the flag carried by the identity is the answer.
    const std::vector<std::string> paths = GetPresetPaths(identity);
    if (paths.empty())
        return identity.liked;
    return mModel->GetDatabase().ExecuteInt("SELECT favorite FROM Preset_Id WHERE file_path = ?",
                                            {paths.front()}) != 0;
}

std::filesystem::path PresetBrowserController::GetInstrumentPresetFolder(uint32_t instrument) const
{
    return std::filesystem::path(GetBankRoot()) / GetInstrumentName(instrument, true);
}

bool PresetBrowserController::SavePreset(const PresetDataId& identity, int32_t part, std::string& error)
{
    return SavePreset(CurrentSoundPreset(mPresetManager), identity, part, true, error);
}

// Checks the names, writes the file, then updates the database and lists, and last the preset
// manager. Each early return sets error first. The preset is taken by value, so the caller's copy
// keeps its old identity.
bool PresetBrowserController::SavePreset(PresetData preset, const PresetDataId& identity, int32_t part,
                                         bool makeCurrent, std::string& error)
{
    PresetDataId saved = identity;
    // An identity without an instrument is saved under the own instrument; this must be settled
    // before GetSavePath is asked for a path.
    if (saved.instrumentId == 0)
        saved.instrumentId = kOwnInstrumentId;
    // Saves go into the factory banks only in sound-design mode.
    saved.factory = identity.factory && mPresetManager.IsSoundDesignMode();
    if (saved.timeStamp == 0)
        saved.timeStamp = static_cast<int64_t>(std::time(nullptr));
    // Both names are checked before anything is written, and the word beside each tells the error
    // message which one was refused.
    for (const auto& [text, kind] : {std::pair{saved.name, "preset"}, std::pair{saved.bankName, "bank"}}) {
        const int32_t code = ValidateFileName(text);
        if (code != NameAllowed) {
            error = GetNameErrorMessage(code, kind);
            CLog::Log("preset", 4, "[PresetBrowserController::SavePreset] ", error);
            return false;
        }
    }
    const std::string path = GetSavePath(saved);
    if (path.empty()) {
        error = "The preset could not be saved for this instrument";
        CLog::Log("preset", 4, "[PresetBrowserController::SavePreset] ", error, " ", saved.instrumentId);
        return false;
    }
    // Parts count from 1, so part 2 is stored at index 1. Any other number, or a part the preset
    // does not have, replaces the identity of the whole preset instead.
    const bool asPart = (part == 1 || part == 2) && static_cast<size_t>(part) <= preset.parts.size();
    if (asPart)
        preset.parts[static_cast<size_t>(part) - 1] = saved;
    else
        preset.id = saved;
    // The file comes before the database row, so a failed write leaves no row pointing at a preset
    // that was not stored.
    if (!PresetData::WritePresetFile(path, preset)) {
        error = "The preset could not be written to " + path;
        CLog::Log("preset", 4, "[PresetBrowserController::SavePreset] Cannot write preset ", path);
        return false;
    }
    if (mModel != nullptr) {
        const std::string stored = NormalizePath(path, true);
        // A key of 0 means that no row was stored. The file stays on disk in that case, which the
        // error text says.
        if (AddPresetToDatabase(saved, stored, static_cast<uint64_t>(saved.timeStamp), true) == 0) {
            error = "The preset was written but could not be added to the preset list";
            return false;
        }
        // A bank, type or designer the preset brings shows in the filter lists at once.
        UpdateSmartFilledControllers(false);
        // The list must be rebuilt before FindResultIndex runs below, or the index would refer to
        // the rows from before the save.
        UpdatePresetList(true, true);
        if (!asPart && makeCurrent)
            mModel->SelectCurrentPreset(saved, stored, mModel->FindResultIndex(saved, -1));
    }
    // Saving a single part never changes the current preset. At this point preset.id already
    // equals saved, so the manager receives the completed identity.
    if (!asPart && makeCurrent) {
        mPresetManager.SetCurrentPreset(preset, 0);
        mPresetManager.SetCurrentPresetPath(path, preset.id);
    }
    return true;
}

bool PresetBrowserController::IsToolbarPopupOpen() const
{
    return mToolbar != nullptr && mToolbar->IsPopupOpen();
}

} // namespace Vellmar::DuveZezorizIdo
