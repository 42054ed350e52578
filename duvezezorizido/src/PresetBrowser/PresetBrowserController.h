#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"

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
class SmartComponent;
class TagsListModel;

// What the filter categories need of the browser view.
class IPresetBrowserFilterView
{
public:
    virtual ~IPresetBrowserFilterView() = default;
    // The filter-popup-mode signal: true keeps the popup open for more choices.
    virtual void EmitFilterPopupMode(bool stayOpen) = 0;
    // Closes the filter popup and emits the signal with false.
    virtual void CloseFilterPopup() = 0;
    // The information bubble of an item; centre in screen coordinates.
    virtual void ShowItemInfo(SmartFilledController& controller, int centreX, int centreY, const std::string& name,
                              const std::string& label, const std::string& description, const std::string& imagePath,
                              float value, bool flagA, bool flagB)
    {
        (void)controller, (void)centreX, (void)centreY, (void)name, (void)label, (void)description;
        (void)imagePath, (void)value, (void)flagA, (void)flagB;
    }
};

// The filter categories of the browser, in the order of their configuration.
enum class FilterCategory
{
    Banks,
    Types,
    Subtypes,
    Styles,
    Instruments,
    Artists,
    SoundDesigners,
};
// The configuration of a category (both bank lists share the banks one).
const FilterCategoryDescriptor& GetFilterCategoryDescriptor(FilterCategory category);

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
    // Setting one initialises the filter categories on it.
    void SetModel(PresetBrowserModel* model);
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

    // Filter categories. The controllers live as long as the browser.
    PacksController& GetBanksController() { return mBanksController; }
    PacksController& GetSoundBanksController() { return mSoundBanksController; }
    FilterTypesController& GetTypesController() { return mTypesController; }
    FilterSubtypesController& GetSubtypesController() { return mSubtypesController; }
    FilterCharacteristicsController& GetStylesController() { return mStylesController; }
    FilterVariationsController& GetInstrumentsController() { return mInstrumentsController; }
    SmartFilledController& GetArtistsController() { return mArtistsController; }
    FilterDesignersController& GetDesignersController() { return mDesignersController; }
    // All eight: banks, sound banks, types, subtypes, styles, instruments,
    // artists, sound designers.
    std::vector<SmartFilledController*> GetFilterControllers();
    ActiveFilterList& GetActiveFilterList() { return mActiveFilters; }

    // The database the filters read (the model's), or null.
    Database* GetFilterDatabase();
    // Runs a filter statement with those of the browser's current values
    // (instruments, search pattern) that the text names; false on failure or
    // without database.
    bool ExecuteFilterStatement(const std::string& sql, RowCallback callback, void* argument);

    // The preset list follows the filters.
    virtual void OnFilterChanged();
    // Runs the preset statement (instrument clause, search, every category's
    // fragment, order) into the model's result rows.
    void UpdatePresetList(bool keepSelection, bool notify);
    // The SQL text of the last preset statement.
    const std::string& GetLastPresetStatement() const { return mLastPresetStatement; }
    // Reloads every category's items under the browser's own conditions
    // (not under the categories' selections); only while updates are on.
    void UpdateSmartFilledControllers(bool refilter);
    // The names of each requested category that still have presets under the
    // other categories' filters.
    void UpdateSmartFilledMatchingNames();
    // The WHERE conditions of the preset statement: the categories' fragments
    // (none forItemLists; styles may extend joins), then the browser's own.
    std::vector<std::string> BuildFilterClauses(bool forItemLists, std::string& joins);
    // Re-applies every category's listAll to its views.
    void RefreshFilterViews();
    void SetFilterUpdatesEnabled(bool enabled) { mFilterUpdatesEnabled = enabled; }
    bool AreFilterUpdatesEnabled() const { return mFilterUpdatesEnabled; }

    // Binds the named filter widgets of the browser view to the categories.
    // Throws CException when neither widget of the banks, or of the types,
    // pair exists. The view's popup operations are used when it implements
    // IPresetBrowserFilterView.
    void setBrowserComponent(SmartComponent* browserView);
    SmartComponent* GetBrowserComponent() const { return mBrowserView; }
    // The browser view's popup operations, for the categories.
    void NotifyFilterPopupMode(bool stayOpen);
    void CloseFilterPopup();
    void ShowItemInfo(SmartFilledController* controller, int centreX, int centreY, const std::string& name,
                      const std::string& label, const std::string& description, const std::string& imagePath,
                      float value, bool flagA, bool flagB);

    // Set when a host state restored the category, the playlist or the stage view.
    void SetContextFromHostState(bool restored) { mContextFromHostState = restored; }
    bool IsContextFromHostState() const { return mContextFromHostState; }

    // Tags (PresetBrowserControllerTags.cpp): the built-in tags' files and rows after every population,
    // and the tags list's model, made on first use and kept for the controller's life.
    void InitTags();
    TagsListModel& GetTagsListModel();
    std::shared_ptr<TagsListModel> mTagsListModel;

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

    struct BrowserConditions
    {
        std::string prefix; // common table expressions, may be empty
        std::vector<std::string> conditions;
        SqlParameters parameters;
    };
    void InitFilterControllers();
    BrowserConditions BuildBrowserConditions() const;
    void BindFilterWidgets();

    PacksController mBanksController;
    PacksController mSoundBanksController;
    FilterTypesController mTypesController;
    FilterSubtypesController mSubtypesController;
    FilterCharacteristicsController mStylesController;
    FilterVariationsController mInstrumentsController;
    SmartFilledController mArtistsController;
    FilterDesignersController mDesignersController;
    ActiveFilterList mActiveFilters{*this};
    SqlParameters mFilterParameters; // the browser's values of the statements being built
    bool mFilterUpdatesEnabled = true;
    SmartComponent* mBrowserView = nullptr; // not owned
    std::string mLastPresetStatement;
};

} // namespace Vellmar::DuveZezorizIdo
