#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo {

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager& presetManager,
                                                 const std::vector<std::string>& instrumentNames)
    : mDatabasePath(databasePath), mPresetManager(presetManager), mInstrumentNames(instrumentNames)
{
}

PresetBrowserController::~PresetBrowserController() = default;

void PresetBrowserController::SetCurrentFilterCategory(int32_t category, bool refresh)
{
    mCurrentFilterCategory = category;
    if (refresh)
        ++mRefreshCount;
}

void PresetBrowserController::SetPlaylistController(std::shared_ptr<IPlaylistController> controller)
{
    mPlaylistController = std::move(controller);
}

void PresetBrowserController::NotifyPresetLoaded(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotCount)
        return;
    const std::vector<PresetDataId> parts = mPresetManager.GetCurrentPartIds();
    mLoadedPresetIds[static_cast<size_t>(slot)] =
        slot > 0 && static_cast<size_t>(slot) <= parts.size() ? parts[static_cast<size_t>(slot) - 1]
                                                              : mPresetManager.GetCurrentPresetId();
}

const PresetDataId& PresetBrowserController::GetLoadedPresetId(int32_t slot) const
{
    static const PresetDataId kNone;
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotCount)
        return kNone;
    return mLoadedPresetIds[static_cast<size_t>(slot)];
}

} // namespace Vellmar::DuveZezorizIdo
