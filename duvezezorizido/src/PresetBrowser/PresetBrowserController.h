#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPlaylistController;
class IPresetManager;

// The preset browser's controller over the preset database: the filter
// category it shows, its playlist side and the stage view, as the host
// state saves and restores them. Owned by the preset manager. Message
// thread (the host state's application runs there).
class PresetBrowserController
{
public:
    // Filter categories.
    static constexpr int32_t kAllPresetsCategory = 0;
    static constexpr int32_t kLikedPresetsCategory = 1;

    PresetBrowserController(const std::string& databasePath, IPresetManager& presetManager,
                            const std::vector<std::string>& instrumentNames);
    virtual ~PresetBrowserController();
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    const std::string& GetDatabasePath() const { return mDatabasePath; }
    const std::vector<std::string>& GetInstrumentNames() const { return mInstrumentNames; }

    int32_t GetCurrentFilterCategory() const { return mCurrentFilterCategory; }
    // With refresh the preset list follows the category (counted in
    // GetRefreshCount until the list view exists).
    void SetCurrentFilterCategory(int32_t category, bool refresh);
    int32_t GetRefreshCount() const { return mRefreshCount; }

    // May be null.
    IPlaylistController* GetPlaylistController() const { return mPlaylistController.get(); }
    void SetPlaylistController(std::shared_ptr<IPlaylistController> controller);

    // The base browser has no stage view: it answers no and ignores the setter.
    virtual bool IsStageViewShown() const { return false; }
    virtual void SetStageViewShown(bool shown) { (void)shown; }

    // A preset was applied to the slot (0 main, 1 and 2 the parts): the
    // browser takes the identity the preset manager now holds for that slot
    // (a part's entry of a multi, else the current preset's) as the slot's
    // loaded preset. Other slots are ignored.
    virtual void NotifyPresetLoaded(int32_t slot);
    // The identity last loaded into the slot; an empty identity before any
    // load and for other slots.
    const PresetDataId& GetLoadedPresetId(int32_t slot) const;

    // Set when a host state restored the category, the playlist or the stage view.
    void SetContextFromHostState(bool restored) { mContextFromHostState = restored; }
    bool IsContextFromHostState() const { return mContextFromHostState; }

private:
    std::string mDatabasePath;
    IPresetManager& mPresetManager;
    std::vector<std::string> mInstrumentNames;
    int32_t mCurrentFilterCategory = kAllPresetsCategory;
    int32_t mRefreshCount = 0;
    std::shared_ptr<IPlaylistController> mPlaylistController;
    bool mContextFromHostState = false;
    static constexpr size_t kSlotCount = 3;
    std::array<PresetDataId, kSlotCount> mLoadedPresetIds;
};

} // namespace Vellmar::DuveZezorizIdo
