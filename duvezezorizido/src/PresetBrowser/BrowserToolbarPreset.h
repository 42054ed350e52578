#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetPopupMenu.h"
#include "duvezezorizido/src/PresetBrowser/SavePopupListener.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;
class PresetBrowser;
class PresetBrowserController;
class UIBuilder;
namespace TutoEditor {
class TutoEditorWindow;
}
namespace SoundDesignManager {
class SoundDesignerWindow;
}

// The preset bar of the editor ("browser_toolbar_preset"). Its child button
// "Toolbar_Preset_Preset" shows the name of the shown preset ("*" after it
// while modified); "Toolbar_Preset_Previous" and "Toolbar_Preset_Next" step
// through the browser's filtered result list with wrap-around (through the
// current preset's bank once the preset manager's browser controller has
// gone); "Toolbar_Preset_Favorite" likes the current preset;
// "Toolbar_Settings_Button" opens the settings menu. A step shows the new
// name at once and loads it only after the load delay, so that quick steps
// load only the last preset. One toolbar per editor slot (0 main, 1 and 2
// the parts); only the main one registers with the browser controller, steps
// and shows popups. Message thread.
//
// The preset button opens the preset quick menu (PresetPopupMenu); a pick
// selects the preset (clearing the filters when it is not listed) and loads
// it after the load delay. The shared component "preset info viewer image
// background" shows a picture chosen by the current preset's type and name.
//
// Menus, file choosers and the save popup run through the replaceable
// members runMenu, chooseFiles and openSavePopup (tests replace them; the
// quick menu's own runMenu likewise).
class BrowserToolbarPreset : public SmartComponent,
                             public ISmartComponentListener,
                             public IPresetManager::IListener,
                             public SavePopupListener,
                             public PopupsHelper,
                             public juce::MultiTimer
{
public:
    // The timer between a step and the load it asks for.
    static constexpr int kLoadTimer = 0;
    static constexpr int kDefaultLoadDelayMs = 10;

    // A pop-up menu shown attached to anchor (null: at the mouse) with a
    // minimum width; the picked entry's id, 0 when dismissed.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth)>;
    // A file chooser: open (one or several files) or save (with overwrite
    // warning); the chosen files, none when cancelled.
    struct ChooserRequest
    {
        std::string title;
        juce::File start;
        std::string pattern;
        bool save = false;
        bool multiple = false;
    };
    using FileChooserRunner = std::function<std::vector<juce::File>(const ChooserRequest& request)>;
    // Opens the save popup for identity with this toolbar as listener.
    using SavePopupOpener = std::function<void(const PresetDataId& identity, SavePopupListener& listener, int part)>;

    // presetManager may be null (nothing to show or load); registers with it.
    BrowserToolbarPreset(const std::string& name, IPresetManager* presetManager, bool standalone, int32_t hostKind,
                         uint32_t slotIndex);
    ~BrowserToolbarPreset() override;

    // Reads the attributes of "browser_toolbar_preset"; throws CException.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void SetBuilder(UIBuilder* uiBuilder) { builder = uiBuilder; }
    // Finds the buttons; the main slot registers with the browser controller
    // first (std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one). A missing preset, settings, previous, next or
    // favourite button in the main slot throws CException "Missing at least
    // one mandatory button".
    void UpdateAfterChildrenLoading() override;
    // Takes the popups, shows the current preset and emits "IsStandalone".
    void InitAfterAllGUILoaded() override;

    // ---- Previous and next
    void LoadNextPreset();
    void LoadPreviousPreset();
    // A derived toolbar takes a step over by returning true.
    virtual bool HandleNext() { return false; }
    virtual bool HandlePrevious() { return false; }

    // ---- Overridable operations
    // Backup files are not imported by this toolbar.
    virtual void ImportBackupFile(const std::string& path) { (void)path; }
    // Opens the preset quick menu (the popup container instead when there is
    // one); a picked preset is selected and loads after the load delay, a
    // preset outside the result list clears the filters first, and a picked
    // type entry selects that type (and subtype) in the filters.
    virtual void OnPresetButtonClicked();
    virtual void ClosePresetPopup();
    // The asynchronous loader's outcome: 0 loaded, 1 file not found, 2 cannot be loaded.
    virtual void ShowLoadState(int code);
    // The favourite button follows the current preset's liked state.
    virtual void UpdateFavoriteButton();
    virtual void EmitPresetName();
    virtual void OnPresetViewUpdated() {}
    virtual bool IsShownPresetInPlaylist() const { return GetShownPresetId().playlistPreset != 0; }
    // Save: the current identity saved at once; save-as: the save popup.
    void Save(bool saveAs, int part)
    {
        std::string error;
        Save(saveAs, part, error);
    }
    // The same; false with the reason when the save failed (also shown to the
    // user) or there is no save popup to open.
    bool Save(bool saveAs, int part, std::string& error);
    virtual void BeforeNewPreset() {}
    // The banner shows the product's instrument name.
    virtual void UpdateBanner();
    virtual void EmitSave() { saveSignal(1); }

    // ---- Menus (BrowserToolbarPresetMenus.cpp); each builder appends one group.
    virtual bool AddNewPresetItem(juce::PopupMenu& menu);
    virtual void AddSaveItems(juce::PopupMenu& menu);
    virtual void AddDeleteItem(juce::PopupMenu& menu);
    virtual void AddOpeningPresetItem(juce::PopupMenu& menu);
    virtual void AddImportExportItems(juce::PopupMenu& menu);
    virtual void AddResizeItems(juce::PopupMenu& menu);
    virtual void AddThemeItems(juce::PopupMenu& menu);
    virtual void AddAudioMidiSettingsItem(juce::PopupMenu& menu);
    virtual void AddTutorialsItem(juce::PopupMenu& menu);
    virtual void AddHelpItems(juce::PopupMenu& menu);
    virtual void AddAboutItem(juce::PopupMenu& menu);
    virtual void AddAuthoringItems(juce::PopupMenu& menu);
    // Writes the mode file, marks the GUI for reload and rebuilds the editor;
    // nothing changes when the file cannot be written.
    void SwitchSoundDesignMode(bool on);
    // The windows of the sound-designer and tutorial-editor modes.
    virtual void OpenSoundDesignWindow();
    virtual void OpenTutorialEditorWindow();
    virtual void AddExtraItems(juce::PopupMenu& menu) { (void)menu; }
    virtual void AddDiscoverSimilarItem(juce::PopupMenu& menu);
    virtual void AddTagItems(juce::PopupMenu& menu, const PresetDataId& identity);
    virtual void AddPlaylistItems(juce::PopupMenu& menu, const PresetDataId& identity);
    // The settings menu at the settings button; the preset menu at the mouse.
    void OpenSettingsMenu();
    virtual void ShowPresetMenu();
    // A menu of this toolbar (settings, preset or quick menu) is showing, or
    // its quick-menu popup or the save popup is open.
    bool IsPopupOpen() const;
    // "Default Preset" confirmation; its OK writes the opening preset.
    void ConfirmOpeningPreset();
    bool WriteOpeningPreset();

    // ---- Import and export (PresetImportExport.cpp)
    // The "Import..." entry: chooser, then Import of every chosen file.
    void ImportFromMenu(const std::string& presetPattern);
    // Imports one file; true when it was fully imported. A file that is not
    // a preset is refused with "An error occured while importing " + path.
    bool Import(const std::string& path);
    // "Export Preset...": the current sound into a chosen file.
    void ExportPreset();
    // "Export Bank": the bank's user presets into a chosen file.
    void ExportBank(const std::string& bankName);
    // Where the last import or export went; starts empty.
    const juce::File& GetLastFolder() const { return lastFolder; }

    // With a browser view and a bank selected in the bank filter, the text
    // becomes the view's search (showResults: its results dialog too).
    virtual void SearchInBrowser(const std::string& text, bool showResults);
    virtual void FocusToolbar();

    // The name as it fits the preset button's width in its font: the name
    // and marker when the name alone fits, else the longest start of the
    // name followed by "..." and the marker that fits ("..." and the marker
    // when none does). A one-character name that does not fit stays alone.
    std::string GetFittedName(const std::string& name, const std::string& marker) const;

    // The preset this toolbar shows: the current one in the main slot, the
    // part's own for the toolbar of a part (the current one while the
    // manager lists no such part).
    PresetDataId GetShownPresetId() const;
    // When the browser model's current preset path differs from the one shown
    // last: shows that preset's name and restarts the load timer for its path.
    void ShowCurrentPreset();
    // The path a step selected; loaded when the load timer fires.
    const std::string& GetSelectedPath() const { return selectedPath; }
    int GetLoadDelayMs() const { return loadDelayMs; }
    ButtonBase* GetPresetButton() const { return presetButton; }
    ButtonBase* GetFavoriteButton() const { return favoriteButton; }
    ButtonBase* GetSettingsButton() const { return settingsButton; }
    bool IsInlineDelete() const { return inlineDelete; }
    const std::string& GetVersionMessage() const { return versionMessage; }
    PresetPopupMenu& GetPresetQuickMenu() { return quickMenu; }
    // The twelve centred glyphs of the icon font, prepared after the children load.
    static constexpr size_t kIconGlyphCount = 12;
    const TextDrawable& GetIconGlyph(size_t index) const { return iconGlyphs.at(index); }

    // ---- Background picture of the shown preset
    // Counts, per preset type, the numbered variant folders below the image
    // folder's current size folder / "preset_bg" (read once after the children load).
    void CountBackgroundVariants();
    const std::map<std::string, int>& GetBackgroundCounts() const { return backgroundCounts; }
    // Background prefix + (type / k / when the type has c > 0 variants, k =
    // FNV-1a 64 of the name modulo c, plus 1; else "Default/") + "PRESET-INFO.png".
    std::string GetBackgroundImagePath(const PresetDataId& identity) const;
    // Gives the background component the picture of identity; nothing without one.
    void ShowBackgroundImage(const PresetDataId& identity);

    // The browser controller's view; null without one.
    PresetBrowser* GetBrowserView() const;

    // juce::Component: down arrow is next, up arrow is previous, Ctrl+L the
    // favourite, Ctrl+1 to 9 go to the browser view's result list (consumed
    // without a view too).
    bool keyPressed(const juce::KeyPress& key) override;
    // juce::MultiTimer: the load timer asks for the selected preset.
    void timerCallback(int timerId) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    // IPresetManager::IListener
    void OnPresetStateChanged() override;
    void OnCurrentPresetChanged() override;
    void OnAllLoadsDone() override;
    void OnPresetIdentityChanged(const PresetDataId& identity, int32_t partIndex, int32_t index) override;

    // SavePopupListener
    void PopupSaveOk(const PresetDataId& identity, bool saveAs) override;
    void PopupClosed() override;

    // Shows the menus; by default in at most GetMenuMaximumColumns columns.
    MenuRunner runMenu;
    // The columns the menu being shown may take at most; 0: as many as JUCE chooses.
    int GetMenuMaximumColumns() const { return menuMaximumColumns; }
    FileChooserRunner chooseFiles;
    SavePopupOpener openSavePopup;
    // The clock of export file names.
    std::function<juce::Time()> now = [] { return juce::Time::getCurrentTime(); };

    // A preset file dropped on the browser page (slot "ImportPresetFile"):
    // imported as a user preset, then the imported copy of a single preset is
    // loaded into the main slot. True when the file was fully imported.
    bool ImportDroppedFile(const std::string& path);
    // The preset files the last Import wrote, in order.
    const std::vector<std::string>& GetLastImportedPaths() const { return lastImportedPaths; }

protected:
    // The browser controller; throws std::runtime_error "The preset Browser
    // Controller hasn't been created yet" without one.
    PresetBrowserController& Browser() const;
    // Shows the menu through runMenu and runs the picked entry's action.
    void RunMenu(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth);
    // Adds an entry whose action runs when it is picked from a menu that RunMenu
    // shows; icon, when given, is drawn before its text.
    void AddAction(juce::PopupMenu& menu, const std::string& text, bool enabled, bool ticked,
                   std::function<void()> action, const juce::Image& icon = {});
    // False while the current preset failed its signature check.
    bool IsSignatureValid() const { return presetManager == nullptr || !presetManager->IsPresetSignatureInvalid(); }
    // The presets a tag or playlist entry acts on: those of the result list's
    // selected rows when two or more are selected, else identity's file.
    std::vector<std::string> GetPresetsActedOn(const PresetDataId& identity);
    void ShowMessage(int type, const std::string& title, const std::string& text);
    void ShowWaitingPopup(int type, const std::string& title, const std::string& text);
    void HideMessagePopup();
    std::vector<juce::File> ChooseFiles(const ChooserRequest& request);

    IPresetManager* presetManager;
    UIBuilder* builder = nullptr;
    // The tutorial editor window while it is open (at most one); owned.
    std::unique_ptr<TutoEditor::TutoEditorWindow> tutoEditorWindow;
    // The sound-designer window while it is open (at most one); owned.
    std::unique_ptr<SoundDesignManager::SoundDesignerWindow> soundDesignerWindow;
    // Counts the sound-designer windows opened: a close applies to its own window only.
    uint32_t soundDesignerWindowCount = 0;
    uint32_t slotIndex;
    bool standalone;
    int32_t hostKind;
    int menuMaximumColumns = 0;
    bool inlineDelete = false;
    bool saveEnabled = true;
    bool updateFiltersAfterImport = true;
    bool playlistsInUse = true;
    bool audioSettingsEnabled = false;
    int savePart = 0;
    juce::File lastFolder;
    std::vector<std::string> lastImportedPaths;

    // Children of this toolbar (not owned); in parts only the preset button.
    ButtonBase* presetButton = nullptr;
    ButtonBase* settingsButton = nullptr;
    ButtonBase* nextButton = nullptr;
    ButtonBase* previousButton = nullptr;
    ButtonBase* favoriteButton = nullptr;
    ButtonBase* libraryButton = nullptr;
    SmartComponent* banner = nullptr;
    SmartComponent* popupContainer = nullptr;
    SmartComponent* savePopup = nullptr;
    SmartComponent* backgroundImage = nullptr;

private:
    void PrepareIconGlyphs();
    // Steps 3 to 5 of a quick-menu pick.
    void TakeQuickMenuPick(int picked);
    void Step(bool next);
    // Shows the selected name and restarts the load timer.
    void SelectPreset(const std::string& path, const std::string& name);
    void ShowName(const std::string& text, const std::string& accessibleTitle, bool announce);
    std::string ModifiedMarker() const;
    void HandOverPreset(const std::string& path, int slot);
    void ForgetButtons();
    bool IsSavePopupShown() const;
    bool HasBrowser() const;
    // Writes the identity through the browser; a failure is logged and shown.
    bool SaveIdentity(const PresetDataId& identity, std::string& error);

    int loadDelayMs = kDefaultLoadDelayMs;
    std::string versionMessage;
    PresetPopupMenu quickMenu;
    std::array<TextDrawable, kIconGlyphCount> iconGlyphs;
    std::string imageFolder;      // the toolbar's image folder, ending in "/"
    std::string backgroundPrefix; // imageFolder + "__SIZE__/preset_bg/"
    std::map<std::string, int> backgroundCounts;
    std::string selectedPath;
    // The model's current path ShowCurrentPreset showed last.
    std::string shownCurrentPath;
    int32_t selectedIndex = -1;
    // Set when a step announced the selected name already.
    bool nameAnnounced = false;
    // Actions of the menu being shown, by entry id.
    std::map<int, std::function<void()>> menuActions;
    int nextMenuId = 1;
    // The menus showing now: a menu's modal loop may run another's.
    int openMenus = 0;
    // Counts one menu in openMenus while it lives.
    class ShowingMenu
    {
    public:
        explicit ShowingMenu(int& counter) : count(counter) { ++count; }
        ~ShowingMenu() { --count; }
        ShowingMenu(const ShowingMenu&) = delete;
        ShowingMenu& operator=(const ShowingMenu&) = delete;

    private:
        int& count;
    };

    DeclarativeUI::Signal<void(int)> customItemClicked;
    DeclarativeUI::Signal<void()> loadAnyPreset;
    DeclarativeUI::Signal<void()> loadPreset;
    DeclarativeUI::Signal<void()> loadPresetMulti;
    DeclarativeUI::Signal<void(int)> isPlaylistPreset;
    DeclarativeUI::Signal<void(const std::string&)> changeCurrentPresetName;
    DeclarativeUI::Signal<void(const std::string&)> changeCurrentPresetMultiName;
    DeclarativeUI::Signal<void()> startLoadPresetMulti;
    DeclarativeUI::Signal<void()> stopLoadPresetMulti;
    DeclarativeUI::Signal<void()> startLoadPreset;
    DeclarativeUI::Signal<void()> stopLoadPreset;
    DeclarativeUI::Signal<void()> presetLoadedAllDone;
    DeclarativeUI::Signal<void()> openAudioSettings;
    DeclarativeUI::Signal<void()> openAbout;
    DeclarativeUI::Signal<void()> tutoClicked;
    DeclarativeUI::Signal<void()> zoomIn;
    DeclarativeUI::Signal<void()> zoomOut;
    DeclarativeUI::Signal<void()> createNewPlaylist;
    DeclarativeUI::Signal<void()> discoverSimilarPresets;
    DeclarativeUI::Signal<void(int)> isPreviewMode;
    DeclarativeUI::Signal<void()> importSuccessful;
    DeclarativeUI::Signal<void(int)> saveSignal;
    DeclarativeUI::Signal<void()> saveDone;
    DeclarativeUI::Signal<void()> deletePreset;
    DeclarativeUI::Signal<void()> deletePlaylistPreset;
    DeclarativeUI::Signal<void(int)> isStandalone;
    DeclarativeUI::Signal<void()> presetSelectedInToolbar;
};

} // namespace Vellmar::DuveZezorizIdo
