#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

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

} // namespace Vellmar::DuveZezorizIdo
