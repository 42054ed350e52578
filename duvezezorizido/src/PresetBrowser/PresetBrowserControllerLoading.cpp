/*
 * Loads presets from a file path, a result row or the playlist's cue, and stores liked marks for
 * result rows. Row loads go through the path load, which refuses while the info panel is editing,
 * resolves the path, deselects the playlist row and hands one request to the preset manager. A
 * path load does not move the highlight; LoadFirstPreset does so itself once its load has
 * succeeded.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

bool PresetBrowserController::RefusedWhileInfoPanelEdits() const
{
    if (!IsInfoPanelEditing())
        return false;
    CLog::Log("preset", 3, "Do not load the preset when we changed its info through the info panel");
    return true;
}

int PresetBrowserController::LoadPresetFromPath(bool async, uint32_t slot, const std::string& path,
                                                unsigned readFlags)
{
    // An empty path only empties a part: the whole preset keeps its sound.
    if (slot == 0 && path.empty())
        return kPresetNotLoaded;
    if (RefusedWhileInfoPanelEdits())
        return kPresetNotLoaded;
    // A path that does not exist as written names a file below the preset root.
    std::string resolved = path;
    // The overload with an error code does not throw. A path that cannot be checked counts as
    // missing and gets the preset root put in front.
    std::error_code ignored;
    if (!path.empty() && !std::filesystem::exists(std::filesystem::path(path), ignored))
        resolved = GetPresetRootPath() + path;
    // The playlist's own loads run inside its SelectRow, which refuses this
    // nested deselection while it is busy, so its new entry stays current.
    if (slot == 0 && mPlaylistController != nullptr)
        mPlaylistController->SelectRow(-1, true);
    PresetLoadRequest request;
    request.path = std::filesystem::path(resolved);
    request.slot = slot;
    request.instrumentId = kOwnInstrumentId;
    // The bit of value 2 is cleared whatever the caller passed, so flags of 7 would arrive as 5.
    request.readFlags = readFlags & ~2u;
    request.markModified = false;
    request.async = async;
    CTiming timing("PresetBrowserController::LoadPresetFromPath " + resolved, 1, "timing");
    return mPresetManager.Load(request);
}

bool PresetBrowserController::LoadResultRow(int32_t row)
{
    if (mModel == nullptr || row < 0 || static_cast<size_t>(row) >= mModel->resultRows.size())
        return false;
    const PresetBrowserRow& entry = mModel->resultRows[static_cast<size_t>(row)];
    if (entry.filePath.empty())
        return false;
    return LoadPresetFromPath(false, 0, entry.filePath, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize)
           == kPresetLoaded;
}

// A preset cued in the playlist goes before the first result, but an empty result list ends the
// call before the cue is looked at.
bool PresetBrowserController::LoadFirstPreset()
{
    if (mModel == nullptr || mModel->resultRows.empty())
        return false;
    IPlaylistController* playlists = GetPlaylistController();
    if (playlists != nullptr && playlists->IsPresetRow(playlists->GetCuedRow())) {
        playlists->LoadCuedPreset();
        return true;
    }
    if (!LoadResultRow(0))
        return false;
    // The highlight moves only after the load, so a failed load leaves it where it was.
    mModel->SelectFirstValidFrom(0);
    return true;
}

void PresetBrowserController::OnSynchronousLoadDone(bool /*partLoaded*/) {}

// Marks the rows in memory and gathers their keys, then stores them all in one call. Positions
// outside the list are skipped: with 4 results, rows 2, -1 and 5 store row 2 only.
void PresetBrowserController::StoreLikedRows(const std::vector<int32_t>& rows, bool liked)
{
    if (mModel == nullptr)
        return;
    std::vector<std::string> keys;
    for (const int32_t row : rows)
    {
        if (row < 0 || static_cast<size_t>(row) >= mModel->resultRows.size())
            continue;
        PresetBrowserRow& entry = mModel->resultRows[static_cast<size_t>(row)];
        entry.identity.liked = liked;
        keys.push_back(std::to_string(entry.presetKey));
    }
    mModel->SetFavorites(keys, liked);
}

} // namespace Vellmar::DuveZezorizIdo
