// Browsing from a controller keyboard: the highlighted preset moved by
// encoder steps, its delayed load, the filter lists walked by the encoder and
// filled from the database, the wait for the database. Message thread.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The steps with the fraction added to the accumulator. A fraction is part
// of one step: it is taken within [-1, 1], and one that is no number adds
// nothing, so that the accumulator stays within a step of 0.
int32_t TakeEncoderSteps(float& accumulator, int32_t steps, float fraction)
{
    if (!std::isnan(fraction))
        accumulator += std::clamp(fraction, -1.0f, 1.0f);
    if (accumulator >= PresetBrowserController::kEncoderStepThreshold) {
        ++steps;
        // A whole step is taken off instead of clearing to 0, so the surplus or shortfall of the
        // turn carries into the next call. The fraction adds at most one step per call.
        accumulator -= 1.0f;
    } else if (accumulator <= -PresetBrowserController::kEncoderStepThreshold) {
        --steps;
        accumulator += 1.0f;
    }
    return steps;
}

// (index + steps) modulo count, count > 0.
int32_t Wrapped(int32_t index, int32_t steps, int32_t count)
{
    // The remainder in C++ takes the sign of the dividend: index 1, steps -3, count 5 gives -2,
    // which becomes 3. Index 4 with 2 steps gives 1 directly.
    const int32_t moved = (index + steps) % count;
    return moved < 0 ? moved + count : moved;
}
} // namespace

// BrowsePreset, LoadHighlightedPreset and the other playlist branches use mPlaylistController
// without a null test once this is true, so the playlist view may only be shown while that
// controller is set.
bool PresetBrowserController::IsPlaylistMode() const
{
    return IsPlaylistViewShown();
}

// Moves the highlight, or the playlist cue, and returns what is now highlighted without loading
// it; LoadHighlightedPreset does the load. The fraction collects in mEncoderFraction, which
// BrowseFilter shares.
PresetDataId PresetBrowserController::BrowsePreset(int32_t steps, float fraction)
{
    steps = TakeEncoderSteps(mEncoderFraction, steps, fraction);
    if (IsPlaylistMode()) {
        IPlaylistController& playlists = *mPlaylistController;
        // The sign of steps decides which of the two loops runs, and 0 runs neither. The cue moves
        // one preset per turn of the loop.
        for (int32_t i = 0; i < steps; ++i)
            playlists.CueNextPreset();
        for (int32_t i = 0; i > steps; --i)
            playlists.CuePreviousPreset();
        // A cued playlist entry is known here by its name alone; playlistPreset marks the identity
        // so that it can be told from a database preset. GetHighlightedPresetId builds the same
        // form.
        PresetDataId cued;
        cued.name = playlists.GetCurrentSongAndPresetNames().second;
        cued.playlistPreset = 1;
        return cued;
    }
    if (mModel == nullptr || mModel->resultRows.empty())
        return {};
    const int32_t count = static_cast<int32_t>(mModel->resultRows.size());
    const int32_t current = mModel->currentIndex;
    // With no usable highlight, such as an index left from a longer list, the call goes to the
    // start of the list whatever the number of steps, even for 0.
    if (current < 0 || current >= count) {
        mModel->SelectFirstValidFrom(0);
    } else if (steps != 0) {
        // In a list of 10 rows, one step on from row 9 gives row 0 and one step back from row 0
        // gives row 9. The direction then picks which of the model's two searches starts at that
        // row.
        const int32_t row = Wrapped(current, steps, count);
        if (steps > 0)
            mModel->SelectFirstValidFrom(row);
        else
            mModel->SelectLastValidFrom(row);
    }
    return mModel->currentPreset;
}

// Loads the whole preset synchronously. The caller gets no result: without a selected path nothing
// happens, and a refused or failed load is only logged.
void PresetBrowserController::LoadHighlightedPreset()
{
    if (IsPlaylistMode()) {
        mPlaylistController->LoadCuedPreset();
        return;
    }
    const std::string path = GetSelectedPresetPath();
    if (path.empty())
        return;
    if (LoadPresetFromPath(false, 0, path, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize) !=
        kPresetLoaded)
        CLog::Log("preset", 4, "Error during preset loading ! ", path);
}

// The last list of the stack is the open one. The pointer goes into the vector, so it must not be
// kept across a call that opens, closes or rebuilds lists.
const PresetBrowserController::ControllerFilterList* PresetBrowserController::GetOpenFilterList() const
{
    return mControllerFilterLists.empty() ? nullptr : &mControllerFilterLists.back();
}

void PresetBrowserController::OpenFilterList(ControllerFilterList list)
{
    mControllerFilterLists.push_back(std::move(list));
}

// The first list stays on the stack, so going back from the root changes nothing.
void PresetBrowserController::GoBack()
{
    if (mControllerFilterLists.size() > 1)
        mControllerFilterLists.pop_back();
}

// Moves the highlight of the open list only; a value takes effect when ValidateFilter confirms it.
// With nothing to walk through, the call returns before the fraction is added.
PresetBrowserEntry PresetBrowserController::BrowseFilter(int32_t steps, float fraction, bool wrap)
{
    if (mControllerFilterLists.empty() || mControllerFilterLists.back().entries.empty())
        return {};
    ControllerFilterList& list = mControllerFilterLists.back();
    const int32_t count = static_cast<int32_t>(list.entries.size());
    steps = TakeEncoderSteps(mEncoderFraction, steps, fraction);
    // In a list of 4 with row 3 highlighted, 2 steps give row 1 when wrapping and stay at row 3
    // otherwise. The clamp needs a count of at least 1, which the test above ensures.
    if (wrap)
        list.highlighted = Wrapped(list.highlighted, steps, count);
    else
        list.highlighted = std::clamp(list.highlighted + steps, 0, count - 1);
    return list.entries[static_cast<size_t>(list.highlighted)];
}

// Only the mode is switched off. The lists stay on the stack until EnterCategoryBrowsing replaces
// them.
PresetDataId PresetBrowserController::LeaveFilterBrowsing(bool /*refresh*/)
{
    mControllerFilterMode = false;
    return GetSelectedPresetId();
}

// Picks the entry from the playlist first, then from the open filter list, then from the result
// list. An empty entry means that the chosen source has nothing to show; the next source is not
// tried.
PresetBrowserEntry PresetBrowserController::GetCurrentEntry(bool /*refresh*/, int32_t /*value*/)
{
    if (IsPlaylistMode()) {
        const auto [song, preset] = mPlaylistController->GetCurrentSongAndPresetNames();
        // In playlist mode the header field carries the playlist's name and the secondary field
        // the song.
        return {preset, mPlaylistController->GetCurrentPlaylistName(), song, false};
    }
    if (mControllerFilterMode) {
        const ControllerFilterList* list = GetOpenFilterList();
        if (list == nullptr || list->entries.empty())
            return {};
        return list->entries[static_cast<size_t>(std::clamp(list->highlighted, 0,
                                                            static_cast<int32_t>(list->entries.size()) - 1))];
    }
    if (mModel == nullptr || mModel->currentIndex < 0)
        return {};
    // This reads the model's own copy of the identity and not a result row, which is why
    // ToggleHighlightedLike has to update that copy too.
    const PresetDataId& highlighted = mModel->currentPreset;
    return {highlighted.name, highlighted.type, highlighted.subtype, highlighted.liked};
}

// Turns the current entry into text and flags. The flags say which list it came from, and
// AnnounceBrowserLine chooses the count it speaks by them. An entry without a name gets no list
// flag, and neither does one from a filter list.
HardwareBrowserLine PresetBrowserController::GetHardwareBrowserLine()
{
    const PresetBrowserEntry entry = GetCurrentEntry(false, 0);
    HardwareBrowserLine line{entry.name, entry.header, entry.secondary, entry.liked ? HardwareBrowserLine::kLiked : 0u};
    if (entry.name.empty())
        return line;
    if (IsPlaylistMode())
        line.flags |= HardwareBrowserLine::kInPlaylist;
    else if (!mControllerFilterMode)
        line.flags |= HardwareBrowserLine::kInPresetList;
    return line;
}

void PresetBrowserController::AnnounceBrowserLine(const HardwareBrowserLine& line)
{
    std::string text = "Browsing " + line.category + ", ";
    if (line.Has(HardwareBrowserLine::kInPlaylist) && mPlaylistController) {
        const std::vector<Playlists::Row>& rows = mPlaylistController->GetRows();
        // Rows that are songs are left out of the count: 2 song rows and 6 preset rows give 6.
        const auto presets =
            std::count_if(rows.begin(), rows.end(), [](const Playlists::Row& row) { return !row.isSong; });
        text += std::to_string(presets) + "presets, ";
    } else if (line.Has(HardwareBrowserLine::kInPresetList) && mModel != nullptr) {
        text += std::to_string(mModel->resultRows.size()) + "presets, ";
    }
    AccessibilityAnnounce(text + line.text, AnnouncementPriority::Medium);
}

void PresetBrowserController::AnnounceEntry(const PresetBrowserEntry& entry)
{
    AccessibilityAnnounce("Browsing " + entry.name + " " + entry.header, AnnouncementPriority::Medium);
}

// With a path this is a plain load and mode is not used. With an empty path it can only empty part
// 1 or 2, and only in mode 3; other combinations are answered with kPresetNotLoaded.
int PresetBrowserController::LoadPresetFromPath(int32_t flag, uint32_t part, const std::string& path, int32_t mode,
                                                bool /*notify*/)
{
    if (!path.empty())
        return LoadPresetFromPath(flag != 0, part, path, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize);
    if (mode != 3 || (part != 1 && part != 2) || RefusedWhileInfoPanelEdits())
        return kPresetNotLoaded;
    // The part is removed from a copy, so the current preset stays as it was if RemoveSlot fails.
    // Only SetCurrentPreset puts the change into effect.
    PresetData current = mPresetManager.GetCurrentPresetData();
    if (!current.RemoveSlot(static_cast<int>(part)))
        return kPresetNotLoaded;
    mPresetManager.SetCurrentPreset(current, 0);
    return kPresetLoaded;
}

// ---- Waiting for the database, filter lists from the database, the highlighted preset ----


namespace {
// The category lists in "Root" order and the filter controller each reads.
SmartFilledController* ControllerFilterCategory(PresetBrowserController& browser, size_t category)
{
    switch (category) {
    case 0:
        return &browser.GetTypesController();
    case 1:
        return &browser.GetInstrumentsController();
    case 2:
        return &browser.GetStylesController();
    case 3:
        return &browser.GetBanksController();
    default:
        return nullptr;
    }
}
} // namespace

// A name's position is its category number in ControllerFilterCategory, so both must keep the same
// order. "Genres" at position 2 reads the styles controller.
const std::vector<std::string>& PresetBrowserController::GetControllerFilterCategories()
{
    static const std::vector<std::string> names = {"Types", "Instruments", "Genres", "Sound Banks"};
    return names;
}

// Blocks the calling thread until the population has finished. The flag then stays set, so later
// calls return at once; without a population object it is set straight away.
void PresetBrowserController::EnsureDatabaseReady()
{
    if (databaseReady)
        return;
    if (mPopulation && !mPopulation->IsDone())
        mPopulation->Wait();
    databaseReady = true;
}

PresetDataId PresetBrowserController::SelectAndLoad(int32_t steps)
{
    // Part of a step left from earlier turning is dropped, so it does not count towards the next
    // turn.
    mEncoderFraction = 0.0f;
    PresetDataId highlighted = BrowsePreset(steps, 0.0f);
    LoadHighlightedPreset();
    return highlighted;
}

// Starts filter browsing afresh at the root. ValidateFilter knows the root by kind 0, and kind is
// not set here, so this depends on the default value in ControllerFilterList.
void PresetBrowserController::EnterCategoryBrowsing()
{
    ControllerFilterList root;
    root.name = kRootFilterList;
    for (const std::string& name : GetControllerFilterCategories())
        root.entries.push_back({name, kRootFilterList, "", false});
    mControllerFilterLists.clear();
    mControllerFilterLists.push_back(std::move(root));
    mControllerFilterMode = true;
    mFilterListTitle = kRootFilterList;
}

// Confirms the highlighted entry, with a meaning that depends on the level. On the root it opens
// the list of that category's values and returns the first of them; on a value list it selects the
// value in the category's filter and keeps the list open.
PresetBrowserEntry PresetBrowserController::ValidateFilter()
{
    if (mControllerFilterLists.empty() || mControllerFilterLists.back().entries.empty())
        return {};
    ControllerFilterList& open = mControllerFilterLists.back();
    // The entry is copied, so it does not depend on the list it came from, which may move when
    // another list is pushed.
    const PresetBrowserEntry chosen = open.entries[static_cast<size_t>(
        std::clamp(open.highlighted, 0, static_cast<int32_t>(open.entries.size()) - 1))];
    if (open.kind == 0) {
        // A category: its values as the database lists them now.
        const auto& categories = GetControllerFilterCategories();
        const auto found = std::find(categories.begin(), categories.end(), chosen.name);
        SmartFilledController* filter =
            found == categories.end() ? nullptr : ControllerFilterCategory(*this, static_cast<size_t>(found - categories.begin()));
        if (filter == nullptr)
            return {};
        // The filter is refreshed before its items are read, so that the new list is not built
        // from old values.
        UpdateSmartFilledControllers(false);
        ControllerFilterList values;
        values.name = chosen.name;
        // The kind is the position plus 1, because 0 stands for the root: "Genres" at position 2
        // gets kind 3, and the confirming branch below takes the 1 off again.
        values.kind = static_cast<int32_t>(found - categories.begin()) + 1;
        for (const std::string& item : filter->GetItems()) {
            // An empty selection means that nothing is filtered, so the all-item carries the mark
            // then. In filter lists the liked field means "selected", not a favourite.
            const bool all = item == SmartFilledController::kAllItem && filter->IsAllItemMode();
            const bool chosenValue = all ? filter->GetSelection().empty() : filter->IsSelected(item);
            values.entries.push_back({item, chosen.name, "", chosenValue});
        }
        // A category without values is not opened, so the root stays the open list.
        if (values.entries.empty())
            return {};
        // An all-item kept off the editor's lists is still the controller's first value.
        if (filter->IsAllItemMode() && values.entries.front().name != SmartFilledController::kAllItem)
            values.entries.insert(values.entries.begin(),
                                  {SmartFilledController::kAllItem, chosen.name, "", filter->GetSelection().empty()});
        mFilterListTitle = chosen.name;
        mControllerFilterLists.push_back(std::move(values));
        // The push may have moved the lists in memory, which leaves the reference named open
        // invalid. The new list is therefore reached through the stack.
        return mControllerFilterLists.back().entries.front();
    }
    SmartFilledController* filter = ControllerFilterCategory(*this, static_cast<size_t>(open.kind - 1));
    if (filter == nullptr)
        return {};
    filter->SetSelectedItems({chosen.name}, true);
    for (PresetBrowserEntry& entry : open.entries)
        entry.liked = entry.name == chosen.name;
    return open.entries[static_cast<size_t>(open.highlighted)];
}

PresetBrowserController::ControllerFilterInfo PresetBrowserController::GetFilterInfo() const
{
    const ControllerFilterList* open = GetOpenFilterList();
    if (open == nullptr || open->entries.empty())
        return {};
    const size_t row = static_cast<size_t>(std::clamp(open->highlighted, 0, static_cast<int32_t>(open->entries.size()) - 1));
    return {open->entries[row].name, open->name};
}

// Selects a value directly, without going through the filter lists. The category counts from 1 as
// the kind does: 1 is "Types" and 4 is "Sound Banks"; 0, negative and larger numbers are refused.
bool PresetBrowserController::SelectCategoryFilter(int32_t displayIndex, int32_t category)
{
    SmartFilledController* filter = category >= 1 ? ControllerFilterCategory(*this, static_cast<size_t>(category - 1)) : nullptr;
    if (filter == nullptr)
        return false;
    // displayIndex is a position in the refreshed items, so the refresh has to come before the
    // range check.
    UpdateSmartFilledControllers(false);
    const std::vector<std::string>& items = filter->GetItems();
    if (displayIndex < 0 || static_cast<size_t>(displayIndex) >= items.size())
        return false;
    filter->SetSelectedItems({items[static_cast<size_t>(displayIndex)]}, true);
    return true;
}

// Gives the identity that BrowsePreset would report, but moves nothing, and a highlight outside
// the list yields an empty identity.
PresetDataId PresetBrowserController::GetHighlightedPresetId() const
{
    if (IsPlaylistMode()) {
        PresetDataId cued;
        cued.name = mPlaylistController->GetCurrentSongAndPresetNames().second;
        cued.playlistPreset = 1;
        return cued;
    }
    if (mModel == nullptr || mModel->currentIndex < 0 ||
        static_cast<size_t>(mModel->currentIndex) >= mModel->resultRows.size())
        return {};
    return mModel->currentPreset;
}

// Returns the liked state after the call, not whether it succeeded. A preset that was liked and
// cannot be changed gives true again; without a highlighted row the answer is false.
bool PresetBrowserController::ToggleHighlightedLike()
{
    if (mModel == nullptr || mModel->currentIndex < 0 ||
        static_cast<size_t>(mModel->currentIndex) >= mModel->resultRows.size())
        return false;
    const PresetBrowserRow& row = mModel->resultRows[static_cast<size_t>(mModel->currentIndex)];
    const bool liked = !row.identity.liked;
    // The mark goes to the preset's file as well, so a rebuilt database keeps it.
    if (!SetFavorite(std::to_string(row.presetKey), liked, true, mModel->currentIndex, true))
        return !liked;
    // The model holds the highlighted identity apart from the rows, so its mark has to follow for
    // GetCurrentEntry to show the new state.
    mModel->currentPreset.liked = liked;
    return liked;
}

// Moves the highlight or the cue by one and loads nothing, as does NextPreset.
void PresetBrowserController::PreviousPreset(bool /*plainBrowsing*/)
{
    if (IsPlaylistMode()) {
        mPlaylistController->CuePreviousPreset();
        return;
    }
    BrowsePreset(-1, 0.0f);
}

void PresetBrowserController::NextPreset(bool /*plainBrowsing*/)
{
    if (IsPlaylistMode()) {
        mPlaylistController->CueNextPreset();
        return;
    }
    BrowsePreset(1, 0.0f);
}

// The mode is stored even without a view. Switching it on may also open the filter panel, unless
// that is already showing or the caller gives way to the second panel; switching it off leaves the
// panel alone.
void PresetBrowserController::SetFilterMode(bool on, bool unlessSecondPanel)
{
    mControllerFilterMode = on;
    if (!on || presetBrowserView == nullptr || presetBrowserView->IsFilterPanelShowing())
        return;
    if (unlessSecondPanel && presetBrowserView->IsSecondPanelShowing())
        return;
    presetBrowserView->OpenFilterPanel();
}

void PresetBrowserController::SelectFirstResult()
{
    if (mModel == nullptr || mModel->resultRows.empty())
        return;
    mModel->SelectFirstValidFrom(0);
    UpdatePresetList(false, false);
}

// Switching off goes to the category of all presets, not back to the one shown before.
void PresetBrowserController::SetLikedFilter(bool on)
{
    if (presetBrowserView != nullptr)
        SetBrowserMode(on ? kLikedPresetsCategory : kAllPresetsCategory, true);
}

void PresetBrowserController::SetLoadedPresetLiked(bool liked)
{
    SetCurrentPresetFavorite(liked);
}

// The mode is stored before the view is looked at, so it is kept even when there is no view to
// show it.
void PresetBrowserController::SetMidiControllerLock(int32_t mode)
{
    mMidiControllerLock = mode;
    if (presetBrowserView != nullptr)
        presetBrowserView->ShowMidiControllerLock(mode);
}

void PresetBrowserController::SetMidiControllerName(const std::string& name)
{
    mMidiControllerName = name;
    if (presetBrowserView != nullptr)
        presetBrowserView->ShowMidiControllerName(name);
}

// Entry 0 is the only one that saves, and it does so without a dialog.
void PresetBrowserController::SaveFromToolbar(int32_t entry)
{
    if (mToolbar == nullptr || entry != 0)
        return;
    mToolbar->Save(false, 0);
}

} // namespace Vellmar::DuveZezorizIdo
