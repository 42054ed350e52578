// Browsing from a controller keyboard: the highlighted preset moved by
// encoder steps, its delayed load, the filter lists walked by the encoder.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The steps with the fraction added to the accumulator.
int32_t TakeEncoderSteps(float& accumulator, int32_t steps, float fraction)
{
    accumulator += fraction;
    if (accumulator >= PresetBrowserController::kEncoderStepThreshold) {
        ++steps;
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
    const int32_t moved = (index + steps) % count;
    return moved < 0 ? moved + count : moved;
}
} // namespace

bool PresetBrowserController::IsPlaylistMode() const
{
    return IsPlaylistViewShown();
}

PresetDataId PresetBrowserController::BrowsePreset(int32_t steps, float fraction)
{
    steps = TakeEncoderSteps(mEncoderFraction, steps, fraction);
    if (IsPlaylistMode()) {
        IPlaylistController& playlists = *mPlaylistController;
        for (int32_t i = 0; i < steps; ++i)
            playlists.CueNextPreset();
        for (int32_t i = 0; i > steps; --i)
            playlists.CuePreviousPreset();
        PresetDataId cued;
        cued.name = playlists.GetCurrentSongAndPresetNames().second;
        cued.playlistPreset = 1;
        return cued;
    }
    if (mModel == nullptr || mModel->resultRows.empty())
        return {};
    const int32_t count = static_cast<int32_t>(mModel->resultRows.size());
    const int32_t current = mModel->currentIndex;
    if (current < 0 || current >= count) {
        mModel->SelectFirstValidFrom(0);
    } else if (steps != 0) {
        const int32_t row = Wrapped(current, steps, count);
        if (steps > 0)
            mModel->SelectFirstValidFrom(row);
        else
            mModel->SelectLastValidFrom(row);
    }
    return mModel->currentPreset;
}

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

const PresetBrowserController::ControllerFilterList* PresetBrowserController::GetOpenFilterList() const
{
    return mControllerFilterLists.empty() ? nullptr : &mControllerFilterLists.back();
}

void PresetBrowserController::OpenFilterList(ControllerFilterList list)
{
    mControllerFilterLists.push_back(std::move(list));
}

void PresetBrowserController::GoBack()
{
    if (mControllerFilterLists.size() > 1)
        mControllerFilterLists.pop_back();
}

PresetBrowserEntry PresetBrowserController::BrowseFilter(int32_t steps, float fraction, bool wrap)
{
    if (mControllerFilterLists.empty() || mControllerFilterLists.back().entries.empty())
        return {};
    ControllerFilterList& list = mControllerFilterLists.back();
    const int32_t count = static_cast<int32_t>(list.entries.size());
    steps = TakeEncoderSteps(mEncoderFraction, steps, fraction);
    if (wrap)
        list.highlighted = Wrapped(list.highlighted, steps, count);
    else
        list.highlighted = std::clamp(list.highlighted + steps, 0, count - 1);
    return list.entries[static_cast<size_t>(list.highlighted)];
}

PresetDataId PresetBrowserController::LeaveFilterBrowsing(bool /*refresh*/)
{
    mControllerFilterMode = false;
    return GetSelectedPresetId();
}

PresetBrowserEntry PresetBrowserController::GetCurrentEntry(bool /*refresh*/, int32_t /*value*/)
{
    if (IsPlaylistMode()) {
        const auto [song, preset] = mPlaylistController->GetCurrentSongAndPresetNames();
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
    const PresetDataId& highlighted = mModel->currentPreset;
    return {highlighted.name, highlighted.type, highlighted.subtype, highlighted.liked};
}

int PresetBrowserController::LoadPresetFromPath(int32_t flag, uint32_t part, const std::string& path, int32_t mode,
                                                bool /*notify*/)
{
    if (!path.empty())
        return LoadPresetFromPath(flag != 0, part, path, PresetData::kReadCheckFileSystem | PresetData::kReadNormalize);
    if (mode != 3 || (part != 1 && part != 2))
        return kPresetNotLoaded;
    PresetData current = mPresetManager.GetCurrentPresetData();
    if (!current.RemoveSlot(static_cast<int>(part)))
        return kPresetNotLoaded;
    mPresetManager.SetCurrentPreset(current, 0);
    return kPresetLoaded;
}

} // namespace Vellmar::DuveZezorizIdo
