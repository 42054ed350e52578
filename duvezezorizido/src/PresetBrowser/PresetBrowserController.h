#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class BrowserToolbarPreset;
class IPlaylistController;
class IPresetManager;
class PresetBrowserModel;

// A change of preset information that the browser checks before applying it.
struct PresetInfoEdit
{
    // Indexes into texts.
    static constexpr size_t kBankText = 1;
    static constexpr size_t kInstrumentText = 4;

    std::string text;
    std::vector<std::string> presetKeys;
    std::map<std::string, std::string> metadata;
    // Texts 1 to 13: text 2 is the bank name, text 5 the instrument index.
    std::array<std::string, 13> texts;
    std::array<bool, 3> flags{};
    int32_t number = 0;
    std::string lastText;
};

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

    // Bank kinds of GetBankNames.
    static constexpr int32_t kFactoryBanks = 0;
    static constexpr int32_t kUserBanks = 1;
    static constexpr int32_t kAllBanks = 2;

    // The database the browser reads; not owned, may be null (no banks).
    void SetModel(PresetBrowserModel* model) { mModel = model; }
    PresetBrowserModel* GetModel() const { return mModel; }

    // The names of the banks of the kind that hold presets of the registered
    // instruments or no preset at all, in the order they were added.
    std::vector<std::string> GetBankNames(int32_t kind);
    // Refuses "Factory" and a name that is no bank. Otherwise removes the
    // bank's presets with their files (only those below the preset root), its
    // picture and its rows, and refreshes the lists. A failure on the way is
    // logged; the answer is still true.
    bool DeleteBank(const std::string& name);
    // The same; a refusal gives its reason.
    bool DeleteBank(const std::string& name, std::string& refusal);
    // Checks a change of preset information; false with the reason in error.
    // A bank may not be renamed to a built-in bank name.
    bool CheckPresetInfoChange(const PresetInfoEdit& edit, const PresetInfoEdit& previous, std::string& error);
    // Gives the bank its new name and refreshes the lists.
    void RenameBank(const std::string& oldName, const std::string& newName);
    PresetDataId GetCurrentPresetId() const;

    // The folder of the bank pictures; empty takes the shared data folder's.
    void SetPackImagesFolder(const std::string& folder) { mPackImagesFolder = folder; }

    // May be null.
    BrowserToolbarPreset* GetToolbar() const { return mToolbar; }
    void SetToolbar(BrowserToolbarPreset* toolbar) { mToolbar = toolbar; }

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
    PresetBrowserModel* mModel = nullptr;
    BrowserToolbarPreset* mToolbar = nullptr;
    std::string mPackImagesFolder;
    static constexpr size_t kSlotCount = 3;
    std::array<PresetDataId, kSlotCount> mLoadedPresetIds;
};

} // namespace Vellmar::DuveZezorizIdo
