#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/ActiveFilterList.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class BrowserToolbarPreset;
class IMessagePopup;
class IPlaylistController;
class IPresetManager;
class PopupsHelper;
class PresetBrowser;
class PresetBrowserModel;
class PresetCataloguePopulation;
class PresetData;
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

    // The mapping manager's hooks, message thread. Whether a hardware select
    // button may select the slot from the tab: the base browser answers no.
    virtual bool RequestHardwareSlotSelection(int tab, int slot)
    {
        (void)tab;
        (void)slot;
        return false;
    }
    // The mapping tab changed: the base browser answers yes and does nothing.
    virtual bool OnMappingTabChanged(int tab)
    {
        (void)tab;
        return true;
    }
    // The tab a preset load left current: the base browser does nothing.
    virtual void OnMappingTabRestored(int tab) { (void)tab; }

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
    // Refuses "Factory" and a name that is no bank. Otherwise (a bank of
    // factory presets too) removes the bank's presets with their files (only
    // those below the preset root), its picture and its rows, and refreshes
    // the filter lists and the preset list at once. A failure on the way is logged; the answer is still true.
    bool DeleteBank(const std::string& name);
    // The same; a refusal gives its reason.
    bool DeleteBank(const std::string& name, std::string& refusal);
    // The console's deletion: refuses as DeleteBank, then removes only the
    // bank's presets of this product's instrument with their files. The
    // bank's picture, side file and row go once it holds no preset of another
    // instrument (a row those presets still name is kept). Refreshes the
    // lists; true unless refused.
    bool DeleteUserBank(const std::string& name);
    bool DeleteUserBank(const std::string& name, std::string& refusal);
    // Checks a change of preset information; false with the reason in error.
    // A bank may not be renamed to a built-in bank name.
    bool CheckPresetInfoChange(const PresetInfoEdit& edit, const PresetInfoEdit& previous, std::string& error);
    // One preset of the database: its key and file.
    struct PresetFileRef
    {
        int32_t key = 0;
        std::string path;
    };
    // Writes each preset to a file beside its target, then renames them all
    // over their targets. False with the first path that could not be written
    // (then every target is as before) or replaced.
    static bool WritePresetFiles(const std::vector<std::pair<std::filesystem::path, const PresetData*>>& files,
                                 std::string& failed);
    // Reads each preset (refused where `canChange` says no), lets `change` edit
    // it and its path, writes every one beside its target before any replaces
    // its file, then updates the rows (each keeps its key; tags follow a moved
    // file) and refreshes the lists. On a refusal nothing changed and `error`
    // says why.
    bool RewritePresets(const std::vector<PresetFileRef>& presets,
                        const std::function<bool(const PresetData&)>& canChange,
                        const std::function<void(PresetData&, std::filesystem::path&)>& change, std::string& error);
    // Gives a user bank its new name in the database and in its presets,
    // which move from the bank's folder into the new name's; refreshes the
    // lists. False with the reason when either name is a built-in factory
    // bank's, the old one is no user bank, the new one already is (no reason
    // for the bank's own name), or a preset could not be rewritten: then
    // nothing changed.
    bool RenameBank(const std::string& oldName, const std::string& newName, std::string& error);
    PresetDataId GetCurrentPresetId() const;

    // The folder of the bank pictures; empty takes the shared data folder's.
    void SetPackImagesFolder(const std::string& folder) { mPackImagesFolder = folder; }

    // May be null.
    BrowserToolbarPreset* GetToolbar() const { return mToolbar; }
    // Null is how a departing toolbar clears itself, so it raises nothing.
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
    // With requery runs the preset statement (instrument clause, search, every
    // category's fragment, order) into the model's result rows; then the
    // view, when there is one, refills its list from the model's rows keeping
    // its selection. With followUp the model's current row follows its
    // current preset into the rows (-1 when it is no longer listed). A call
    // made while one runs (from a view's callback) returns at once.
    void UpdatePresetList(bool requery, bool followUp);
    // The SQL text of the last preset statement.
    const std::string& GetLastPresetStatement() const { return mLastPresetStatement; }
    // The search bar's text after a typing pause: a new text is kept in the
    // browsing state and the preset list follows it (presets whose name or
    // comment holds it; every preset for an empty text). False when the text
    // is unchanged or there is no model.
    bool SetSearchText(const std::string& text);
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

    // Loading from the browser's lists (PresetBrowserControllerLoading.cpp).
    // Builds a request for this product's instrument (readFlags without bit 1,
    // not marked modified) and hands it to the preset manager, timed; the
    // loader's outcome (0 prepared, 1 file missing, 2 cannot be loaded).
    // Refused (2, logged) while the preset-information panel writes its
    // edits. A load into slot 0 that the playlist does not make itself
    // deselects the playlist's current entry: the sound no longer is that
    // entry's.
    int LoadPresetFromPath(bool async, uint32_t slot, const std::string& path, unsigned readFlags);
    // Held by the preset-information panel while it writes the presets it
    // edits (files, database rows, then the refreshed lists): a load set off
    // meanwhile would read a preset that is half rewritten.
    class InfoPanelEdit
    {
    public:
        explicit InfoPanelEdit(PresetBrowserController& browser) : owner(browser) { ++owner.mInfoPanelEdits; }
        ~InfoPanelEdit() { --owner.mInfoPanelEdits; }
        InfoPanelEdit(const InfoPanelEdit&) = delete;
        InfoPanelEdit& operator=(const InfoPanelEdit&) = delete;

    private:
        PresetBrowserController& owner;
    };
    bool IsInfoPanelEditing() const { return mInfoPanelEdits > 0; }
    // True, logged, while the panel writes: every load and part emptying waits.
    bool RefusedWhileInfoPanelEdits() const;
    // Loads the result row's file into the main slot; false for a row
    // outside the results or one without file.
    bool LoadResultRow(int32_t row);
    // Return in the search bar: the playlist controller's cued preset when it
    // cues one, else the first preset of the result list is loaded and
    // becomes the list's current one; false when nothing was loaded.
    bool LoadFirstPreset();
    // Called by the loader after a synchronous load; nothing to do here.
    virtual void OnSynchronousLoadDone(bool partLoaded);
    // Stores the liked state of the result rows in the database and in the
    // rows; rows outside the results are skipped.
    void StoreLikedRows(const std::vector<int32_t>& rows, bool liked);


    // ---- Browsing from a controller keyboard (PresetBrowserControllerHardware.cpp) ----
    // A fraction of an encoder step accumulates; at +0.55 or -0.55 it counts
    // as one step more or less and the accumulator moves back by one.
    static constexpr float kEncoderStepThreshold = 0.55f;
    // Moves the highlighted preset by steps over the result list with
    // wrap-around (0 stays) and answers its identity; an empty identity when
    // the list is empty. In playlist mode the playlist's cued entry moves.
    PresetDataId BrowsePreset(int32_t steps, float fraction);
    // Loads the highlighted preset (the playlist's cued entry in playlist
    // mode); a failure is logged with "Error during preset loading ! ".
    void LoadHighlightedPreset();
    // The playlist controller exists and its playlist is being played.
    bool IsPlaylistMode() const;
    // The part being added or replaced (1 or 2), 0 when none: this product
    // browses whole presets only.
    int32_t GetBrowsedPart() const { return 0; }
    bool SetBrowsedPart(int32_t /*part*/) { return true; }
    // The list of filter values a controller walks through: its name and
    // kind; "Root" is the list of the filter categories.
    struct ControllerFilterList
    {
        std::string name;
        int32_t kind = 0;
        std::vector<PresetBrowserEntry> entries;
        int32_t highlighted = 0;
    };
    bool IsFilterMode() const { return mControllerFilterMode; }
    // On, the editor mirrors the keyboard's filter browsing: a browser view
    // whose filter panel is not showing opens it, with unlessSecondPanel only
    // while its second panel is not showing either.
    void SetFilterMode(bool on, bool unlessSecondPanel = false);
    // Null when no filter list is open.
    const ControllerFilterList* GetOpenFilterList() const;
    // Opens a list below the one open now (the first becomes the root of GoBack).
    void OpenFilterList(ControllerFilterList list);
    // One level back in the open filter lists; the outermost stays open.
    void GoBack();
    // Moves the highlighted filter value by the steps (wrap: around the ends)
    // and answers it; current answers it without moving. An empty entry
    // without an open list.
    PresetBrowserEntry BrowseFilter(int32_t steps, float fraction, bool wrap);
    // Leaves filter browsing; the identity of the highlighted preset to show.
    PresetDataId LeaveFilterBrowsing(bool refresh);
    // Another controller keyboard became current: the filter browsing of the
    // one before ends. Its open list loses its highlight, the view refills
    // from the preset list, and the lists go. Nothing while no list is open.
    void ResetControllerBrowsing()
    {
        if (mControllerFilterLists.empty())
            return;
        mControllerFilterLists.back().highlighted = -1;
        mControllerFilterMode = false;
        UpdatePresetList(false, false);
        mControllerFilterLists.clear();
    }
    const std::string& GetFilterListTitle() const { return mFilterListTitle; }
    void SetFilterListTitle(const std::string& title) { mFilterListTitle = title; }
    // The browser's playlists as a filter category (category 3).
    void ShowPlaylistsCategory() { SetCurrentFilterCategory(3, true); }
    // The entry the browser stands on: the playlist's current entry in
    // playlist mode, else the highlighted filter value in filter mode, else
    // the highlighted preset; an empty entry when there is none.
    PresetBrowserEntry GetCurrentEntry(bool refresh, int32_t value);
    // The entry the browser stands on as the controller's browser display
    // shows it: a preset of the result list, a playlist entry (kInPlaylist)
    // or a filter value; an empty text when there is none.
    HardwareBrowserLine GetHardwareBrowserLine();
    // "Browsing " + category + ", " (then the count of presets of the list +
    // "presets, " for a line in the result list or the playlist) + text,
    // posted as an accessibility announcement (AccessibilityAnnounce).
    void AnnounceBrowserLine(const HardwareBrowserLine& line);
    // "Browsing " + the entry's name + " " + its header, posted as an
    // accessibility announcement (nothing while announcements are off).
    void AnnounceEntry(const PresetBrowserEntry& entry);
    // Loads a preset file into the part (0 the whole preset); an empty path
    // with mode 3 empties part 1 or 2 of the current multi. The outcome as
    // LoadPresetFromPath's; kPresetNotLoaded for a part that cannot be emptied.
    int LoadPresetFromPath(int32_t flag, uint32_t part, const std::string& path, int32_t mode, bool notify);
    // Held controller buttons, written by the controller's browsing commands.
    bool previousHeld = false;
    bool nextHeld = false;
    bool validateHeld = false;

    // ---- The controller keyboard's browsing operations (PresetBrowserControllerHardware.cpp) ----
    // Message thread. The first call waits for a running population of the
    // database to end; later calls return at once.
    void EnsureDatabaseReady();
    bool IsDatabaseReady() const { return databaseReady; }
    // Drops the encoder fraction, browses steps and loads the highlighted preset.
    PresetDataId SelectAndLoad(int32_t steps);
    // The filter lists a controller walks: "Root" lists the categories below;
    // each category's list is its values as the database lists them.
    static constexpr const char* kRootFilterList = "Root";
    static const std::vector<std::string>& GetControllerFilterCategories();
    // Starts browsing the filter categories (filter mode on, "Root" open).
    void EnterCategoryBrowsing();
    // On "Root": opens the highlighted category's list (filled from the
    // database) and answers its first value. On a category's list: makes the
    // highlighted value that category's selection (the preset list follows)
    // and answers it. An empty entry without an open list.
    PresetBrowserEntry ValidateFilter();
    // The open list's name and its highlighted value's.
    struct ControllerFilterInfo
    {
        std::string name;     // the value
        std::string category; // the list it is in
    };
    ControllerFilterInfo GetFilterInfo() const;
    // Category by its 1-based number among GetControllerFilterCategories;
    // false for another number or a display index outside its values.
    bool SelectCategoryFilter(int32_t displayIndex, int32_t category);
    // The highlighted preset: the playlist's cued entry in playlist mode,
    // else the list's current row; empty when there is none.
    PresetDataId GetHighlightedPresetId() const;
    // Flips the highlighted preset's liked state through SetFavorite (its file,
    // the database and its row); the state it has afterwards (false without a
    // highlighted row).
    bool ToggleHighlightedLike();
    // Previous / next row (cued playlist entry in playlist mode), wrapping.
    void PreviousPreset(bool plainBrowsing);
    void NextPreset(bool plainBrowsing);
    // This product's browser accepts no multi-filter selection.
    bool SelectMultiFilter(bool /*pressed*/) { return false; }
    // The operation's form with refresh.
    void SetCurrentFilterCategory(int32_t category) { SetCurrentFilterCategory(category, true); }
    // A menu or popup of the registered toolbar is showing
    // (BrowserToolbarPreset::IsPopupOpen); false without a toolbar.
    bool IsToolbarPopupOpen() const;
    // The query kind of the controller's browsing: kPartSelectionQueryKind
    // while a part is chosen (never in this product, which browses whole presets).
    static constexpr int32_t kPartSelectionQueryKind = 5;
    int32_t GetCurrentQueryKind() const { return 0; }
    // The first row of a non-empty result list becomes the current one and the
    // view refills; nothing is loaded.
    void SelectFirstResult();
    // This product's controller browsing needs no query of its own.
    bool QueryControllerBrowsing() { return true; }
    // The page the browser opens on, by the item index of the plug-in
    // object's "StartPage" setting (negative indexes count as 0).
    void SetStartPage(int32_t page) { mStartPage = page < 0 ? 0 : page; }
    int32_t GetStartPage() const { return mStartPage; }
    // The plug-in object's MIDI-event notice: counted; this product's
    // browser shows no MIDI activity of its own.
    void OnMidiEvent() { ++mMidiEventNotices; }
    uint64_t GetMidiEventNoticeCount() const { return mMidiEventNotices; }
    // The controller's keyboard-settings and edit-preset states change nothing here.
    void SetKeyboardSettingsMode(bool /*on*/) {}
    void SetEditPresetMode(bool /*on*/) {}
    // With an attached view: the liked presets only, or every preset.
    void SetLikedFilter(bool on);
    // The loaded preset's liked state (its database row and the lists).
    void SetLoadedPresetLiked(bool liked);
    // Entry 0 (save) of the toolbar's save action, when the toolbar exists;
    // other entries do nothing.
    void SaveFromToolbar(int32_t entry);
    // The controller's shift button is held (written by the plug-in object).
    bool shiftHeld = false;
    // The current MIDI controller's browsing flags, copied from its
    // description at each controller change (message thread).
    bool canSelectFilteringMode = false;
    bool lockInCategory = false;
    bool addBackButtonInCategory = false;
    bool selectFirstPresetOnCategoryChange = false;
    bool dontDisplayLikeAnimation = false;
    bool includeAllTypeSubtypeOnlyOnController = false;
    bool singleInstanceLink = false;
    // The filter list's "all types and subtypes" entry, and whether it is
    // offered on the controller only.
    bool includeAllTypeSubtype = false;
    // The last prefix spoken before a browsed preset's name.
    std::string lastAnnouncementPrefix;
    // Set once EnsureDatabaseReady has waited.
    bool databaseReady = false;

    // The preset toolbar's operations (PresetBrowserControllerToolbar.cpp).
    // Moves the selection one row in the filtered result list (from the last
    // to the first and back with wrap), row 0 when none is selected; answers
    // the selected row, or -1 when the list is empty (nothing changes).
    int32_t SelectNextPreset(bool wrap);
    int32_t SelectPreviousPreset(bool wrap);
    // The selection of the result list; empty without model.
    std::string GetSelectedPresetPath() const;
    PresetDataId GetSelectedPresetId() const;
    // The identity of the result row of path, else the one the file holds;
    // an empty identity when neither.
    PresetDataId GetPresetIdFromPath(const std::string& path) const;
    // The browsable file of identity in the database (none for a playlist preset).
    std::vector<std::string> GetPresetPaths(const PresetDataId& identity);
    // The opening preset file; empty when it does not exist.
    std::string GetNewPresetPath() const;
    // The toolbar's "extension" and "backup-extension" (without dot), and the
    // chooser pattern they make: "*.ext;*.backup", "*" when both are empty.
    void SetPresetExtensions(const std::string& extension, const std::string& backupExtension);
    const std::string& GetPresetExtension() const { return mPresetExtension; }
    const std::string& GetBackupExtension() const { return mBackupExtension; }
    std::string GetPresetFilePattern() const;
    // The type names of browsable presets of the instrument, sorted without regard to case.
    std::vector<std::string> GetTypeNames(uint32_t instrument);

    // ---- The toolbar's two-column browser (PresetBrowserControllerToolbarBrowser.cpp) ----
    static constexpr int32_t kAnyMode = 2;
    static constexpr uint32_t kAnyInstrument = 105;
    // The browsable presets of the instrument (kAnyInstrument: every one) in
    // the mode (kAnyMode: both), by name without regard to case; none without
    // model.
    std::vector<PresetDataId> GetPresets(int32_t mode, uint32_t instrument);
    // The distinct type names of the browsable presets that match; kAnyMode,
    // an empty bank, factory flag 2 and kAnyInstrument add no condition.
    std::vector<std::string> GetTypeNames(int32_t mode, const std::string& bank, int32_t factory,
                                          uint32_t instrument);
    // More than one type selected, or any non-type filter (see below).
    bool HasActiveFilters() const;
    // A bank, subtype, characteristic, variation, sound-designer or artist
    // selection, or a search text.
    bool HasNonTypeFilters() const;
    // GetPresetFilePath(identity, compareFactory).
    std::string GetPresetPath(const PresetDataId& identity, bool compareFactory);
    // Leaves the browse node, if any, and with refresh redraws the list view;
    // the current preset's identity.
    PresetDataId LeaveFilterCategory(bool refresh);
    // Empties the search text and every filter selection (the sound banks'
    // only with update) and with update runs the preset query again.
    void ClearFilters(bool update);
    // The result row of the path becomes the current row (true); without one
    // no row is selected (false).
    bool SelectPresetByPath(const std::string& path);
    // The liked state the database holds for identity's file (identity's own without one).
    bool IsPresetLiked(const PresetDataId& identity);
    // Writes the current sound (the part's entry for part 1 or 2) under
    // identity to GetSavePath, records it in the database, refreshes the list
    // and makes it the current preset, that file its current preset path
    // (the part's save leaves both). A refused name, a failed write or a
    // failed database row answers false with the message in error.
    bool SavePreset(const PresetDataId& identity, int32_t part, std::string& error);
    // The same for the given preset in place of the current sound; without
    // makeCurrent the list is refreshed but the current preset and row stay.
    bool SavePreset(PresetData preset, const PresetDataId& identity, int32_t part, bool makeCurrent,
                    std::string& error);
    // The folder presets of the instrument live in: bank root / instrument name.
    std::filesystem::path GetInstrumentPresetFolder(uint32_t instrument) const;

    // ---- By name (PresetBrowserControllerLookup.cpp) ----
    struct PresetFileMatch
    {
        std::string path;
        uint32_t instrument = 0;
    };
    // The presets (hidden ones too) named exactly name, in bank when it is not empty,
    // of the instrument when it is not 0, else of the model's registered
    // instruments; in the order they were stored. None without model.
    std::vector<PresetFileMatch> FindPresetFiles(const std::string& name, const std::string& bank, uint32_t instrument);
    // Whether a factory or user bank of the name exists.
    bool BankExists(const std::string& bank);
    // Whether a preset (hidden ones too) has exactly this name.
    bool PresetNameExists(const std::string& name);
    // Completion candidates, distinct, without regard to case in order: the
    // names beginning with prefix (the database's LIKE: case-insensitive for
    // ASCII) of the presets, hidden ones too, matching the other arguments
    // where they are not empty (instrument 0: any registered one).
    std::vector<std::string> FindPresetNamesLike(const std::string& prefix, const std::string& bank,
                                                 uint32_t instrument);
    std::vector<std::string> FindBankNamesLike(const std::string& prefix, const std::string& name,
                                               uint32_t instrument);
    // Full instrument names (with version), ordered by name.
    std::vector<std::string> FindInstrumentNamesLike(const std::string& prefix, const std::string& name,
                                                     const std::string& bank);
    // The identities (with their databaseKey) of the browsable presets that
    // match: mode (kAnyMode: both), bank (empty: any), factoryFilter
    // (kFactoryBanks, kUserBanks, kAllBanks), type and subtype names (empty:
    // any), instrument (kAnyInstrument: any), every characteristic named;
    // with morvelt an instrument of the multi-part host family takes the
    // presets of the whole family. The browser's variation selection always
    // applies. By name, then bank, without regard to case; none without model.
    // Message thread: it reads the variation filter.
    std::vector<PresetDataId> GetPresetsMatching(int32_t mode, const std::string& bank, int32_t factoryFilter,
                                                 const std::string& type, uint32_t instrument,
                                                 const std::string& subtype,
                                                 const std::vector<std::string>& characteristics, bool morvelt);
    // The variation selection as GetPresetsMatching applies it: a condition
    // over database keys, empty without selection. Taken on the message
    // thread; a worker queries with its own copy.
    struct VariationSelection
    {
        std::string condition;
    };
    VariationSelection GetVariationSelection();
    // The same query with variations in place of the browser's selection: it
    // reads no filter state, so a task's worker may call it. With filePaths,
    // it holds afterwards each identity's file, in the identities' order.
    std::vector<PresetDataId> GetPresetsMatching(int32_t mode, const std::string& bank, int32_t factoryFilter,
                                                 const std::string& type, uint32_t instrument,
                                                 const std::string& subtype,
                                                 const std::vector<std::string>& characteristics, bool morvelt,
                                                 const VariationSelection& variations,
                                                 std::vector<std::string>* filePaths = nullptr);
    // The current preset through the toolbar's save: with openDialog its save
    // popup opens on it (a preset without name too), else it is written in
    // place at once, a factory preset outside sound-design mode as a user
    // copy. False, with the reason in error, without a toolbar or when the
    // toolbar's save fails.
    bool SaveCurrentPreset(bool openDialog, std::string& error);
    void SaveCurrentPreset(bool openDialog)
    {
        std::string error;
        SaveCurrentPreset(openDialog, error);
    }
    // Writes the bank's presets of this product (its factory and user banks of
    // the name) that can be read to target: one as a preset file, several as an
    // archive; a failed write keeps the old file. exported: the presets written.
    bool ExportBank(const std::string& bank, const std::filesystem::path& target, size_t& exported,
                    std::string& error);

    // ---- Database (PresetBrowserControllerDatabase.cpp) ----
    // The same as SetModel, keeping the model alive as long as the browser.
    void SetModel(std::shared_ptr<PresetBrowserModel> model);
    // Set once after creation: a file or folder was at the database path.
    void SetDatabaseFileExisted(bool existed) { mDatabaseFileExisted = existed; }
    bool DidDatabaseFileExist() const { return mDatabaseFileExisted; }
    bool IsDatabaseAvailable() const;
    // The folder the catalogue is filled from; empty takes the preset root.
    void SetBankRoot(const std::string& folder) { mBankRoot = folder; }
    std::string GetBankRoot() const;
    // Opens the database job: with background population the catalogue is
    // filled on a worker with its own connection (IsPopulating meanwhile),
    // otherwise at once on the calling thread. The first argument is unused.
    void Start(bool unused, bool backgroundPopulation, int32_t reserved);
    // Waits for a running population (the destructor does too).
    void StopPopulation();
    // True while the population worker runs (any thread).
    bool IsPopulating() const { return mPopulating.load(std::memory_order_acquire); }
    // Set by the population worker; a test stands in for one with it.
    void SetPopulating(bool populating) { mPopulating.store(populating, std::memory_order_release); }
    // Brings the tags, filter lists and results up to a finished background
    // population (message thread; the worker posts it).
    void CataloguePopulated();
    // One population run on the calling thread's connection: the preset
    // files, then the playlist folders (PlaylistFolderHook). Never throws.
    void populateDatabase();
    // Called by populateDatabase with the "Playlists" folder below the
    // preset root; the playlist files register themselves there. Unset: the
    // playlist folders are not read.
    std::function<void(const std::filesystem::path&)> PlaylistFolderHook;

    // Stores the identity's lookup rows, its Preset_Id row for the path (an
    // existing row keeps its key) and its characteristic links. Time 0 takes
    // the file's last write time (now when unreadable). With ownTransaction,
    // while no population runs, all of it is one transaction. The preset's
    // key; 0 when nothing was stored (no database, a failed statement).
    int32_t AddPresetToDatabase(const PresetDataId& identity, const std::string& path, uint64_t modificationTime,
                                bool ownTransaction);
    // Stamps the preset's "time_last_open" with the current time (seconds).
    void UpdatePresetLastOpenTime(const std::string& path);
    // file path -> (time_last_save, key) of the instrument's presets; key 105
    // lists every instrument's.
    using KnownPresets = std::map<std::string, std::pair<std::string, std::string>>;
    void GetKnownPresets(KnownPresets& known, uint32_t instrumentKey);
    // Registers the folder's preset files (recursively) that are new or were
    // written since their known time; the known map takes them. False for a
    // missing folder (logged "[DIR NOT FOUND] Cannot process presets ").
    bool processPresetsFiles(const std::string& folder, int32_t flag, KnownPresets& known, const std::string& text,
                             int32_t flag2);
    // Deletes the preset's rows and its file; a file outside the preset root
    // is never removed (then false). A missing file is no error. Failures are
    // logged "Failed to remove preset <key> with error : <text>".
    bool DeletePreset(const std::string& key, const std::string& path);
    // Deletes the presets of the model's selected result rows (file and rows)
    // and refreshes the list; the number deleted.
    size_t DeleteSelectedPresets();
    // The model's selected result rows (set by the result list).
    std::vector<int32_t> selectedRows;
    // Removes lookup rows no preset refers to any more; with ownTransaction
    // and none open, in one transaction.
    void DeleteUnusedLookupRows(bool ownTransaction);
    bool PresetExists(const PresetDataId& identity, bool matchFactory);
    // The browsable preset's file by the identity's name, instrument and bank
    // (its databaseKey aside; with matchFactory its factory flag too); empty
    // for a playlist preset, when no row matches or without a loaded database.
    std::string GetPresetFilePath(const PresetDataId& identity, bool matchFactory = false);
    // Bank names for GetBankNames' kinds, in the order the banks were added.
    std::vector<std::string> GetPackNames(int32_t filter);
    // Factory filter and mode filter 2 and kAnyInstrument add no condition;
    // case-insensitive order.
    std::vector<std::string> GetBankNamesForInstrument(int32_t factoryFilter, int32_t modeFilter, uint32_t instrument);
    // Characteristic type name -> names of the browser's presets, merged with
    // the built-in lists (alone in sound-design mode).
    std::map<std::string, std::vector<std::string>> GetCharacteristicsByGroup();
    // The name search statement of a lookup table; the pattern is bound as
    // the statement's one parameter (SearchNames runs it).
    std::string BuildSearchQuery(const std::string& table, const std::string& column, int32_t variation = 0);
    // The table's names containing the text (case-insensitive; wildcards in
    // the text match themselves).
    // At most limit names when limit is not negative.
    std::vector<std::string> SearchNames(const std::string& table, const std::string& column, const std::string& text,
                                         int32_t limit = -1, int32_t variation = 0);

    // ---- Presets (PresetBrowserControllerPresets.cpp) ----
    // The liked state of a preset by its key (see SetCurrentPresetFavorite).
    // False for an empty or unknown key and when the file cannot be read or
    // written (logged under "preset").
    bool SetFavorite(const std::string& key, bool liked, bool updateEditor, int32_t row, bool updateDatabase);
    // The current preset (its first part for a part family in single mode);
    // false when it has no database row or the change failed.
    bool SetCurrentPresetFavorite(bool liked);
    // Toggles the current preset's liked state; the new state.
    bool ToggleCurrentLiked();
    // Position 0: the current preset as ToggleCurrentLiked addresses it
    // (with the liked state it holds). Another position: the result row that
    // many rows after (before, when negative) the current preset's row, or
    // the highlighted row when the current preset is not listed, wrapping
    // around; an empty identity when the list is empty.
    PresetDataId GetPresetIdAt(int32_t position);
    // True while the database is being filled in the background.
    bool IsBusy() const { return IsPopulating(); }
    // Every filter category loses its selection.
    void ClearFilters();
    bool CanEditCurrentPreset() const;
    bool CanSaveAs() const { return selectedRows.size() < 2; }
    // The identity to save: the current preset's (or the part's, 1 or 2).
    PresetDataId GetSaveIdentity(bool saveAs, int32_t part) const;
    // The same without the message (logged).
    bool SavePreset(const PresetDataId& identity, int32_t part);
    // The path SavePreset writes to: the instrument folder / "User" (or
    // "Factory" in sound-design mode) / bank / name; empty for a refused name.
    std::string GetSavePath(const PresetDataId& identity) const;
    // Tells the preset manager's listeners the identity changed.
    void NotifyPresetIdChanged(const PresetDataId& identity);
    // A MIDI controller message arrived (counted).
    void NotifyControllerInput() { ++mControllerInputCount; }
    int32_t GetControllerInputCount() const { return mControllerInputCount; }
    // The hardware controller's lock mode: kMidiControllerLocked while its
    // port is locked to this instance, 0 or 1 while it is not; other modes
    // are kept as given. Kept, and shown by the browser view's lock indicator.
    static constexpr int32_t kMidiControllerLocked = 2;
    void SetMidiControllerLock(int32_t mode);
    int32_t GetMidiControllerLock() const { return mMidiControllerLock; }
    // The hardware controller's name as given; kept, and shown in the browser view.
    void SetMidiControllerName(const std::string& name);
    const std::string& GetMidiControllerName() const { return mMidiControllerName; }
    // Bank select: the playlist at the index (the database's order) or the
    // song at the index of the open playlist, through the playlist
    // controller; false when there is none or no such playlist.
    bool SelectPlaylist(int32_t index);
    bool SelectSong(int32_t index);
    // Program change: while the open playlist has entries, its preset of that
    // number (PlaylistController::LoadPresetByNumber); otherwise the row at the
    // index of the current result list becomes current and is loaded. False
    // when there is no such preset.
    bool SelectPresetByIndex(int32_t index);
    // The additional content folder (empty after construction).
    const std::u16string& GetAdditionalContentFolder() const { return mAdditionalContentFolder; }
    void SetAdditionalContentFolder(const std::u16string& folder) { mAdditionalContentFolder = folder; }
    // Asks the preset manager's hardware output to redraw its playlist view;
    // true when there is one.
    bool RefreshHardwarePlaylist();
    // The connected controller keyboard shows the current preset again
    // (IOutputHWManager::UpdatePresetDisplay with resetBrowser); false without
    // a controller output.
    bool RefreshHardwareOutput(bool resetBrowser);

    // Tags (PresetBrowserControllerTags.cpp): the built-in tags' files and rows after every population,
    // and the tags list's model, made on first use and kept for the controller's life.
    void InitTags();
    TagsListModel& GetTagsListModel();
    std::shared_ptr<TagsListModel> mTagsListModel;

    // The browser view (PresetBrowserView.h) while it is attached; not owned.
    // UpdatePresetList refills its rows, SetFavorite marks its row.
    PresetBrowser* presetBrowserView = nullptr;

    // Browsing (PresetBrowserControllerBrowsing.cpp): the browse mode, the browse node, the
    // "My Favorites" and "My Playlists" sections of the filter menu, and the keys the preset list passes on.
    // One node of the browsing tree; the tree holds instrument, type, subtype, characteristic,
    // bank and artist levels.
    struct BrowseNode
    {
        enum class Kind
        {
            Instrument,
            Type,
            Subtype,
            Characteristic,
            Bank,
            Artist,
        };
        Kind kind = Kind::Instrument;
        std::string name;
        std::shared_ptr<const BrowseNode> parent; // null at the top
    };
    static std::shared_ptr<const BrowseNode> MakeBrowseNode(BrowseNode::Kind kind, const std::string& name,
                                                            std::shared_ptr<const BrowseNode> parent);
    // Null when the browser is at no node.
    std::shared_ptr<const BrowseNode> currentBrowseNode;
    // A subtype node gives way to its parent; other nodes stay. True when it moved.
    bool LeaveSubtypeBrowseNode();
    // A value just selected in one of the filter views becomes the current
    // node. Its parent is the nearest node of a higher level on the current
    // path (instrument, type, subtype, characteristic, bank, artist from the
    // top); a subtype's parent is the node of its type. Designers and the
    // "All" entry are no level: the node stays. Message thread.
    void BrowseIntoFilterValue(const SmartFilledController& filter, const std::string& value);

    // One section of the filter menu: its entries are set by the controller, the one
    // selected entry is the section's current entry, and a choice goes to the owner's
    // ChooseFavoritesEntry or ChoosePlaylistEntry.
    class BrowseSectionController : public SmartFilledController
    {
    public:
        using SmartFilledController::SmartFilledController;
        // The entries in order; the current entry stays when it is still listed.
        void SetEntries(const std::vector<std::string>& names);
        // The entry shown current, empty for none; nobody is told.
        void SetCurrentEntry(const std::string& name);
        std::string GetCurrentEntry() const { return selected.empty() ? std::string() : *selected.begin(); }
        // A view chose (or clicked the current entry again, which keeps it).
        void NotifyController() override;

    private:
        std::string mCurrent;
    };
    static constexpr const char* kLikedSoundsEntry = "Liked Sounds";
    BrowseSectionController mFavoritesSection{this};
    BrowseSectionController mPlaylistsSection{this};
    BrowseSectionController& GetFavoritesController() { return mFavoritesSection; }
    BrowseSectionController& GetPlaylistsFilterController() { return mPlaylistsSection; }

    // The browse mode: kAllPresetsCategory, kLikedPresetsCategory, or 2 for the presets of the
    // tags list's selected tag. A different mode is stored (refresh as SetCurrentFilterCategory)
    // and the preset query runs again.
    void SetBrowserMode(int32_t mode, bool refresh);
    int32_t GetBrowserMode() const { return mCurrentFilterCategory; }
    // Makes the tag (by name) the tags list's selected tag and lists its presets, querying
    // again when the tag mode was on already.
    void ShowTagPresets(const std::string& tagName);
    // The condition of the browse mode on Preset_Id pi (the tag name bound); none in mode 0.
    void AppendBrowseModeCondition(std::vector<std::string>& conditions, SqlParameters& parameters) const;

    // "My Favorites": "Liked Sounds", then the display name of every tag the tags list model lists.
    void UpdateFavoritesFilters();
    // "My Playlists": the playlist controller's playlist names; empty when there are none.
    void UpdatePlaylistFilter();
    // "Liked Sounds" shows the liked presets; a tag's display name shows its presets.
    void ChooseFavoritesEntry(const std::string& displayName);
    // Opens the playlist through the playlist controller.
    void ChoosePlaylistEntry(const std::string& name);
    // The tags list highlights the current favourites tag (none otherwise); the playlists menu
    // the current playlist entry's index (-1 otherwise).
    void UpdateBrowseHighlights();
    // Binds the optional views "List Favorites Filter" and "List Playlists Filter" and fills them.
    void BindBrowseSections();

    // True while the playlist controller's current playlist is shown (announced).
    bool IsPlaylistViewShown() const;
    // The preset list's keys come here first (juce::KeyPress codes): in the playlist view Up and
    // Down move the cued playlist row. True when the key was used.
    bool HandleKey(int keyCode);

    // ---- Row menu sections and notices (PresetBrowserControllerCopyToBank.cpp, PresetBrowserControllerNotices.cpp) ----
    // An entry of a row menu section: a separator when text is empty; with
    // subItems a submenu. The action runs on the message thread once chosen.
    struct PresetMenuItem
    {
        std::string text;
        bool enabled = true;
        std::function<void()> action;
        std::vector<PresetMenuItem> subItems;
    };
    struct PresetMenuSection
    {
        std::string name;
        std::vector<PresetMenuItem> items;
    };
    static constexpr const char* kCopyToBankMenuName = "Copy To Bank";
    static constexpr const char* kNewBankItem = "+ New Bank";
    // "Copy To Bank": one entry per user bank, then "+ New Bank", which asks
    // the name in the popups' text input. The entries copy paths (the clicked
    // result row's file when paths is empty); a refusal shows in the popups'
    // message popup (logged without one). popups may be null.
    PresetMenuSection BuildCopyToBankMenu(int32_t clickedRow, const std::vector<std::string>& paths,
                                          PopupsHelper* popups);
    // Further sections for the presets and whether a separator goes before
    // them; this browser adds none.
    virtual std::vector<PresetMenuSection> BuildPresetMenuSections(const std::vector<std::string>& paths,
                                                                   PopupsHelper* popups, bool& separatorBefore);
    // The user banks ("SELECT name FROM Packs WHERE factory = 0").
    std::vector<std::string> GetUserBankNames();
    // Copies the preset files into the user bank (created when new) and
    // registers the copies. Refuses a bad bank name, an unreadable file and a
    // copy whose file exists already (or that two presets would share):
    // then nothing is written, false with the reason in error.
    bool CopyPresetsToBank(const std::vector<std::string>& paths, const std::string& bank, std::string& error);
    // Asks the new bank's name in the popups' text input, then copies there;
    // a bad or existing name is refused and the popup stays open.
    void AskNewBankAndCopy(const std::vector<std::string>& paths, PopupsHelper* popups);

    static constexpr const char* kMissingFilesMessage =
        "Some files are missing\nSoftware can be used but you might miss some content.";
    static constexpr const char* kReinstallButton = "Reinstall";
    // The preset manager's browser shows the missing-files notice. Throws
    // std::runtime_error "The preset Browser Controller hasn't been created
    // yet" without a browser controller.
    static void MissingFilesNotice(IPresetManager& presetManager);
    // The notice in the browser's message popup: the message and "Reinstall",
    // which closes it (the files come back through the product's installer);
    // false, logged, without a popup.
    bool ShowMissingFilesNotice();
    // The browser's message popup: set here, else the attached view's result
    // list's, else the toolbar's; null without any.
    IMessagePopup* GetMessagePopup() const;
    IMessagePopup* messagePopup = nullptr; // not owned

private:
    // The preset statement into the model's result rows (model set).
    void RunPresetQuery();

    std::string mDatabasePath;
    IPresetManager& mPresetManager;
    std::vector<std::string> mInstrumentNames;
    int32_t mCurrentFilterCategory = kAllPresetsCategory;
    int32_t mRefreshCount = 0;
    bool mUpdatingPresetList = false; // message thread
    std::shared_ptr<IPlaylistController> mPlaylistController;
    int32_t mInfoPanelEdits = 0; // InfoPanelEdit guards alive, message thread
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
    // DeleteBank's work; instrument 0 takes the presets of every instrument.
    bool DeleteBankPresets(const std::string& name, uint32_t instrument, std::string& refusal);
    std::vector<std::string> FindNamesLike(const char* column, const std::string& prefix, const std::string& name,
                                           const std::string& bank, uint32_t instrument);
    BrowserConditions BuildBrowserConditions() const;
    void BindFilterWidgets();
    void RunPlaylistFolderHook();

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
    std::string mPresetExtension; // toolbar's "extension"
    std::string mBackupExtension; // toolbar's "backup-extension"

    std::shared_ptr<PresetBrowserModel> mOwnedModel; // keeps mModel alive when given shared
    bool mDatabaseFileExisted = false;
    std::string mBankRoot;
    std::atomic<bool> mPopulating{false};
    std::unique_ptr<PresetCataloguePopulation> mPopulation; // message thread
    // Expires with the controller: a posted CataloguePopulated checks it.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    int32_t mControllerInputCount = 0;
    int32_t mMidiControllerLock = 0;
    int32_t mStartPage = 0;
    uint64_t mMidiEventNotices = 0;
    std::string mMidiControllerName;
    std::u16string mAdditionalContentFolder;
    bool mControllerFilterMode = false;
    std::vector<ControllerFilterList> mControllerFilterLists; // outermost first
    std::string mFilterListTitle;
    float mEncoderFraction = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
