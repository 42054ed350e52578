// The browser controller's preset duties: liked state, saving and loading,
// the filters' reset, and what the plug-in's controller forwards (controller
// input, bank select, the MIDI controller's name and lock). Message thread.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetDataFactoryModified.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserRow.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"
#include "duvezezorizido/src/UserPresets/PlaylistController.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Accepts 1 to 18 digits and nothing else, so "", "-1" and "12a" are refused. The largest int64_t
// has 19 digits, so std::stoll can neither throw nor overflow on text that passes.
bool PresetBrowserControllerIsKey(const std::string& text)
{
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The instruments whose single presets may carry parts (their first part is the liked one).
bool PresetBrowserControllerIsPartFamily(uint32_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

// The identity whose liked state stands for the preset's: its first part for
// a single preset of a part family, else its own.
const PresetDataId& PresetBrowserControllerLikedIdentity(const PresetData& preset)
{
    // The reference points into the given preset, so the preset must outlive it. Called on a
    // temporary, the result has to be read or copied within the same expression.
    return PresetBrowserControllerIsPartFamily(preset.id.instrumentId) && preset.id.mode == 0 &&
                   !preset.parts.empty()
               ? preset.parts.front()
               : preset.id;
}

// Logs the time since start under "timing" when it goes out of scope.
struct PresetBrowserControllerTiming
{
    explicit PresetBrowserControllerTiming(const char* operation) : name(operation) {}
    ~PresetBrowserControllerTiming()
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        CLog::Log("timing", 1, name, " took ", elapsed.count(), " us");
    }
    // Just the pointer is kept, so the text must live as long as this object; a string literal
    // does.
    const char* name;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace

// ---- Liked state ----

bool PresetBrowserController::SetFavorite(const std::string& key, bool liked, bool updateEditor, int32_t row,
                                          bool updateDatabase)
{
    // Times the early returns too, since it reports on leaving the method. The preset's file is
    // written before the database, the rows, the view and the editor are touched, so a failed
    // write leaves those as they were.
    PresetBrowserControllerTiming timing("SetFavorite");
    // Keys come from the views: only a number reaches the statements.
    if (!PresetBrowserControllerIsKey(key) || !IsDatabaseAvailable())
        return false;
    Database& database = mModel->GetDatabase();
    std::string path;
    database.Execute("SELECT file_path FROM Preset_Id WHERE key_id = ?", {std::stoll(key)}, SingleTextCallback, &path);
    PresetData preset;
    // The path stays empty when no row has this key, and that ends the same way as a file that
    // cannot be read.
    if (path.empty() || !PresetData::ReadPresetFile(path, preset, 3)) {
        CLog::Log("preset", 4, "[PresetBrowserController::SetFavorite] Cannot read preset ", path);
        return false;
    }
    preset.id.liked = liked;
    mPresetManager.RecordEvent("Preset", liked ? "Liked" : "Unliked", preset.id.ToJson(path), 1);
    bool written = false;
    if (preset.id.factory) {
        // A factory file is never rewritten: the mark goes to its side file.
        PresetDataFactoryModified marks;
        // The marks already in the side file are read first, so that writing it back changes the
        // liked mark and keeps the others.
        PresetDataFactoryModified::Read(path, marks);
        marks.liked = liked;
        written = PresetDataFactoryModified::Write(path, marks);
    } else {
        written = PresetData::WritePresetFile(path, preset);
    }
    if (!written) {
        CLog::Log("preset", 4, "[PresetBrowserController::SetFavorite] Cannot write preset ", path);
        return false;
    }
    // With updateDatabase false the database is left alone, and the list is not rebuilt at the end
    // either.
    if (updateDatabase)
        mModel->SetFavorite(key, liked);
    std::vector<PresetBrowserRow>& rows = mModel->resultRows;
    const int64_t numericKey = std::stoll(key);
    // A row within range is used as given, without comparing its key, so the caller must pass the
    // row that shows this preset. With -1 or a row past the end, the row is searched by key, and
    // finding none is no error.
    if (row >= 0 && static_cast<size_t>(row) < rows.size())
        rows[static_cast<size_t>(row)].identity.liked = liked;
    else if (auto found = std::find_if(rows.begin(), rows.end(),
                                       [&](const PresetBrowserRow& entry) { return entry.presetKey == numericKey; });
             found != rows.end())
        found->identity.liked = liked;
    if (presetBrowserView != nullptr)
        presetBrowserView->MarkRowLiked(preset.id, liked);
    if (updateEditor) {
        // This is a copy: changing it has no effect on the editor until it is handed back through
        // SetCurrentPreset.
        PresetData current = mPresetManager.GetCurrentPresetData();
        // Makes the same choice as PresetBrowserControllerLikedIdentity, but needs a reference it
        // can write through, into the copy above.
        PresetDataId& shown = PresetBrowserControllerIsPartFamily(current.id.instrumentId) && current.id.mode == 0 &&
                                      !current.parts.empty()
                                  ? current.parts.front()
                                  : current.id;
        // The editor is updated only if it shows the preset that was marked, judged by name and
        // bank. When its mark already agrees, the preset is not set again.
        if (shown.name == preset.id.name && shown.bankName == preset.id.bankName && shown.liked != liked) {
            shown.liked = liked;
            mPresetManager.SetCurrentPreset(current, 0);
        }
        // Runs whenever updateEditor is set, even if the editor shows another preset.
        RefreshHardwareOutput(false);
    }
    AccessibilityAnnounce(preset.id.name + " : " + (liked ? "Liked" : "Unliked"), AnnouncementPriority::High);
    // The liked state decides the rows of the liked list and the order of a list that puts liked presets first.
    if (updateDatabase && (mModel->browsing.favouritesFirst || mCurrentFilterCategory == kLikedPresetsCategory))
        UpdatePresetList(true, true);
    // Reached only after the mark was written to the preset's file or side file, also when it
    // already had that value.
    return true;
}

// Finds the current preset's file by its names and then its key by that path. A preset without a
// file, such as one not yet saved, gives false.
bool PresetBrowserController::SetCurrentPresetFavorite(bool liked)
{
    // Kept in a local because identity below refers into it.
    const PresetData current = mPresetManager.GetCurrentPresetData();
    const PresetDataId& identity = PresetBrowserControllerLikedIdentity(current);
    const std::string path = GetPresetFilePath(identity);
    if (path.empty() || mModel == nullptr)
        return false;
    // Row -1 makes SetFavorite look the row up by key, since the current preset need not be in the
    // list.
    const bool changed = SetFavorite(mModel->GetPresetKeyFromPath(path), liked, true, -1, true);
    // Updated after a failure as well, so the button shows the mark the preset really has.
    if (mToolbar != nullptr)
        mToolbar->UpdateFavoriteButton();
    return changed;
}

bool PresetBrowserController::ToggleCurrentLiked()
{
    // The result is ignored and the state is read again below, so the caller gets the state that
    // holds now: if the mark could not be written, that is the old one.
    SetCurrentPresetFavorite(!PresetBrowserControllerLikedIdentity(mPresetManager.GetCurrentPresetData()).liked);
    return PresetBrowserControllerLikedIdentity(mPresetManager.GetCurrentPresetData()).liked;
}

// The position counts from the current preset: 0 is the preset itself, 1 the next row, -1 the one
// before. Past either end of the result list it wraps around. An empty list gives an empty
// identity for any position but 0.
PresetDataId PresetBrowserController::GetPresetIdAt(int32_t position)
{
    // Copied, because the preset data it comes from is a temporary that ends with this statement.
    const PresetDataId current = PresetBrowserControllerLikedIdentity(mPresetManager.GetCurrentPresetData());
    if (position == 0)
        return current;
    if (mModel == nullptr || mModel->resultRows.empty())
        return {};
    const std::vector<PresetBrowserRow>& rows = mModel->resultRows;
    const auto count = static_cast<int64_t>(rows.size());
    const std::string path = GetPresetFilePath(current);
    // An empty path matches no row, so a preset without a file is not taken for a row that has no
    // path either.
    const auto listed = std::find_if(rows.begin(), rows.end(), [&path](const PresetBrowserRow& row) {
        return !path.empty() && row.filePath == path;
    });
    // When the current preset is not listed, counting starts at the last known index, clamped into
    // the list: -1 becomes 0, and an index left over from a longer list becomes the last row.
    const int64_t from = listed != rows.end() ? listed - rows.begin()
                                              : std::clamp<int64_t>(mModel->currentIndex, 0, count - 1);
    // In C++ the remainder of a negative number is negative, hence the added count. With 5 rows,
    // from 0 and position -1: -1 % 5 is -1, plus 5 is 4, the last row. From 4 and position 1 the
    // result is 0.
    const int64_t row = ((from + position) % count + count) % count;
    return rows[static_cast<size_t>(row)].identity;
}

// ---- Filters and editing rights ----

void PresetBrowserController::ClearFilters()
{
    for (SmartFilledController* controller : GetFilterControllers())
        controller->ClearSelection(false);
    // Called once after the loop, so it sees the filters cleared together and not a half-cleared
    // set.
    OnFilterChanged();
}

// A factory preset can be edited in sound design mode or when it carries the playlist marker; a
// user preset always can.
bool PresetBrowserController::CanEditCurrentPreset() const
{
    const PresetDataId current = mPresetManager.GetCurrentPresetId();
    return mPresetManager.IsSoundDesignMode() || !current.factory || current.playlistMarker;
}

// ---- Saving and loading ----

PresetDataId PresetBrowserController::GetSaveIdentity(bool saveAs, int32_t part) const
{
    PresetDataId identity = mPresetManager.GetCurrentPresetId();
    const std::vector<PresetDataId> parts = mPresetManager.GetCurrentPartIds();
    // Parts count from 1. Any other number, or a part the preset does not have, keeps the identity
    // of the whole preset: part 2 of a preset with one part gives the preset itself.
    if ((part == 1 || part == 2) && static_cast<size_t>(part) <= parts.size())
        identity = parts[static_cast<size_t>(part) - 1];
    // What is saved is the user's: a factory preset is saved as a user copy.
    if (saveAs || identity.factory)
        identity.factory = false;
    return identity;
}

// An empty result means that the names allow no path, so callers must test for it before writing.
std::string PresetBrowserController::GetSavePath(const PresetDataId& identity) const
{
    // Both names come from the user: neither may leave its folder.
    if (ValidateFileName(identity.name) != NameAllowed || ValidateFileName(identity.bankName) != NameAllowed)
        return {};
    // Instrument 0 means that none was set, and this product's own is used.
    const uint32_t instrumentId = identity.instrumentId != 0 ? identity.instrumentId : kOwnInstrumentId;
    const std::string instrument = GetInstrumentName(instrumentId, true);
    // The instrument's name has to pass the same rule as the two names above; an unknown
    // instrument has no name and gives no path.
    if (instrument.empty() || ValidateFileName(instrument) != NameAllowed)
        return {};
    // The factory flag counts only in sound design mode; otherwise the path is that of a user
    // preset, even for an identity still marked as factory.
    const bool factory = identity.factory && mPresetManager.IsSoundDesignMode();
    return identity.GetPresetFilePath(GetInstrumentPresetFolder(instrumentId), factory).string();
}

// For callers that need no reason for a failure: the error text is dropped and the result passed
// on.
bool PresetBrowserController::SavePreset(const PresetDataId& identity, int32_t part)
{
    std::string error;
    return SavePreset(identity, part, error);
}

// Listeners get the event code alone; the identity given here is not passed to them.
void PresetBrowserController::NotifyPresetIdChanged(const PresetDataId& /*identity*/)
{
    mPresetManager.NotifyListeners(IPresetManager::kPresetIdentityChanged);
}

// ---- Bank select and the hardware output ----

bool PresetBrowserController::SelectPlaylist(int32_t index)
{
    // The index counts from 0 through the playlists of the first registered instrument, in the
    // order the model lists them. An index past the end selects nothing and returns false.
    if (!mPlaylistController || mModel == nullptr || index < 0)
        return false;
    const std::vector<std::string>& instruments = mModel->GetRegisteredInstrumentKeys();
    if (instruments.empty())
        return false;
    const std::vector<std::string> names = mModel->GetPlaylistNames(instruments.front());
    if (static_cast<size_t>(index) >= names.size())
        return false;
    mPlaylistController->SetCurrentPlaylist(names[static_cast<size_t>(index)]);
    return true;
}

bool PresetBrowserController::SelectSong(int32_t index)
{
    if (!mPlaylistController || index < 0)
        return false;
    // The index is passed on without an upper check, so true means that the request was made, not
    // that the song exists.
    mPlaylistController->SelectSongPreset(index, 0, true);
    return true;
}

// Returns true only when a preset was loaded. With an open playlist that has entries, the playlist
// alone decides and the result list is not tried, even if the number finds nothing there. Without
// a playlist controller the cast gives null and the result list is used.
bool PresetBrowserController::SelectPresetByIndex(int32_t index)
{
    // While the open playlist has entries, a program change counts through them.
    if (auto* playlists = dynamic_cast<PlaylistController*>(GetPlaylistController()))
        if (!playlists->GetRows().empty())
            return playlists->LoadPresetByNumber(index);
    if (mModel == nullptr || index < 0 || static_cast<size_t>(index) >= mModel->resultRows.size())
        return false;
    const PresetBrowserRow& row = mModel->resultRows[static_cast<size_t>(index)];
    // A row without a file cannot be loaded, so the current selection is left as it was.
    if (row.filePath.empty())
        return false;
    mModel->SelectCurrentPreset(row.identity, row.filePath, index);
    return LoadPresetFromPath(false, 0, row.filePath, 3) == kPresetLoaded;
}

// False means that there is no hardware output to refresh, which SetFavorite treats as normal by
// ignoring the result.
bool PresetBrowserController::RefreshHardwareOutput(bool resetBrowser)
{
    IOutputHWManager* hardware = mPresetManager.GetOutputHWManager();
    if (hardware == nullptr)
        return false;
    hardware->UpdatePresetDisplay(resetBrowser);
    return true;
}

bool PresetBrowserController::RefreshHardwarePlaylist()
{
    IOutputHWManager* hardware = mPresetManager.GetOutputHWManager();
    if (hardware == nullptr)
        return false;
    hardware->RefreshPlaylistView();
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
