/*
 * Runs a preset toolbar: it shows the current preset's name, steps to neighbouring presets, opens
 * the quick menu and passes loads and saves on to the browser controller or the preset manager.
 * Slot 0 is the main toolbar and registers itself with the browser controller; a higher slot
 * stands for one part and looks up just its preset button. Steps and quick menu picks store a
 * path, show the name at once and restart one timer, whose callback starts the load. The manager's
 * listener calls then refresh name, favourite state, background and signals.
 * UpdateAfterChildrenLoading finds the buttons that the first refresh in InitAfterAllGUILoaded
 * writes to, so it has to run first.
 */
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/Tutorials/TutoEditorWindow.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetSavePopup.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include "basictools/resources/Resources.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kBrowserToolbarPresetSource = "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset";

// Names of the child components UpdateAfterChildrenLoading searches for. On the main toolbar the
// preset, settings, next, previous and favorite names must belong to buttons or the build throws;
// the library button and the banner are optional.
constexpr const char* kPresetButtonName = "Toolbar_Preset_Preset";
constexpr const char* kSettingsButtonName = "Toolbar_Settings_Button";
constexpr const char* kNextButtonName = "Toolbar_Preset_Next";
constexpr const char* kPreviousButtonName = "Toolbar_Preset_Previous";
constexpr const char* kFavoriteButtonName = "Toolbar_Preset_Favorite";
constexpr const char* kLibraryButtonName = "Toolbar_Preset_Lib";
constexpr const char* kBannerName = "Toolbar_banner";
// Not a child name: this is the key under which the builder's shared component table holds the
// background.
constexpr const char* kBrowserToolbarPresetBackgroundName = "preset info viewer image background";
// The icon font's glyphs the toolbar prepares, in order.
constexpr juce::juce_wchar kBrowserToolbarPresetGlyphs[] = {0xEA1C, 0xEA1C, 0xEA1A, 0xEA1B, 0xEA1B, 0xEB2B,
                                                          0xE90E, 0xE914, 0xE90F, 0xE982, 0xEA12, 0xE9F5};

// 64-bit FNV-1a, with the multiplication wrapping at 64 bits. The result depends on the bytes of
// the name alone, so a preset keeps its background picture from one run to the next; another hash
// would deal the pictures out anew.
uint64_t BrowserToolbarPresetNameHash(const std::string& name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char byte : name) {
        // Where char is signed, a byte such as 0xC3 would be sign-extended to 0xFFFFFFFFFFFFFFC3
        // and flip the upper bits too. The cast keeps the hash of non-ASCII names equal on all
        // platforms.
        hash ^= static_cast<uint8_t>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Default behind chooseFiles. It runs a modal JUCE dialog, so the caller waits until the user is
// done, and a cancelled dialog gives an empty vector. A save request ignores the multiple flag.
std::vector<juce::File> BrowserToolbarPresetChoose(const BrowserToolbarPreset::ChooserRequest& request)
{
    juce::FileChooser chooser(juce::String::fromUTF8(request.title.c_str()), request.start,
                              juce::String::fromUTF8(request.pattern.c_str()));
    std::vector<juce::File> files;
    if (request.save) {
        // The true argument makes the dialog ask before an existing file is picked for
        // overwriting.
        if (chooser.browseForFileToSave(true))
            files.push_back(chooser.getResult());
    } else if (request.multiple ? chooser.browseForMultipleFilesToOpen() : chooser.browseForFileToOpen()) {
        // getResults also holds the one file of a single choice, so both open modes share this
        // loop.
        for (const juce::File& file : chooser.getResults())
            files.push_back(file);
    }
    return files;
}
} // namespace

// The manager may be null, and the methods test for that before they use it. The destructor calls
// the manager again to unregister, so a given manager has to outlive the toolbar.
BrowserToolbarPreset::BrowserToolbarPreset(const std::string& name, IPresetManager* manager, bool standaloneFlag,
                                           int32_t hostKindValue, uint32_t slot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), presetManager(manager), slotIndex(slot),
      standalone(standaloneFlag), hostKind(hostKindValue)
{
    // The lambda reads menuMaximumColumns when a menu is shown, so a value set after construction
    // still counts. Like chooseFiles below, the function can be replaced from outside the
    // constructor.
    runMenu = [this](const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth) {
        return ShowPopupMenuAt(menu, anchor, minimumWidth, menuMaximumColumns);
    };
    chooseFiles = BrowserToolbarPresetChoose;
    if (presetManager != nullptr)
        presetManager->AddListener(this);
    versionMessage = "This preset can't be opened in this version of Kestrolyn One.\nPlease update to the latest "
                     "version.";

    // The string is the public name of a signal and need not match its member: "Save" stands for
    // saveSignal, and a slot further down is called "Save" as well. Renaming a member changes
    // nothing for the connections, changing a string does.
    RegisterSignal("CustomItemClicked", &customItemClicked);
    RegisterSignal("LoadAnyPreset", &loadAnyPreset);
    RegisterSignal("LoadPreset", &loadPreset);
    RegisterSignal("LoadPresetMulti", &loadPresetMulti);
    RegisterSignal("IsPlaylistPreset", &isPlaylistPreset);
    RegisterSignal("ChangeCurrentPresetName", &changeCurrentPresetName);
    RegisterSignal("ChangeCurrentPresetMultiName", &changeCurrentPresetMultiName);
    RegisterSignal("StartLoadPresetMulti", &startLoadPresetMulti);
    RegisterSignal("StopLoadPresetMulti", &stopLoadPresetMulti);
    RegisterSignal("StartLoadPreset", &startLoadPreset);
    RegisterSignal("StopLoadPreset", &stopLoadPreset);
    RegisterSignal("PresetLoadedAllDone", &presetLoadedAllDone);
    RegisterSignal("OpenAudioSettings", &openAudioSettings);
    RegisterSignal("OpenAbout", &openAbout);
    RegisterSignal("TutoClicked", &tutoClicked);
    RegisterSignal("ZoomIn", &zoomIn);
    RegisterSignal("ZoomOut", &zoomOut);
    RegisterSignal("CreateNewPlaylist", &createNewPlaylist);
    RegisterSignal("DiscoverSimilarPresets", &discoverSimilarPresets);
    RegisterSignal("IsPreviewMode", &isPreviewMode);
    RegisterSignal("ImportSuccessful", &importSuccessful);
    RegisterSignal("Save", &saveSignal);
    RegisterSignal("SaveDone", &saveDone);
    RegisterSignal("DeletePreset", &deletePreset);
    RegisterSignal("DeletePlaylistPreset", &deletePlaylistPreset);
    RegisterSignal("IsStandalone", &isStandalone);
    RegisterSignal("PresetSelectedInToolbar", &presetSelectedInToolbar);

    RegisterSlot<void(int)>("SetAudioSettingsEnabled", [this](int value) { audioSettingsEnabled = value > 0; });
    RegisterSlot<void()>("ResultListChanged", [] {});
    RegisterSlot<void(const std::string&, int)>("NewPresetToLoad", [this](const std::string& path, int target) {
        HandOverPreset(path, target);
    });
    RegisterSlot<void(const std::string&)>("ImportPresetFile",
                                           [this](const std::string& path) { ImportDroppedFile(path); });
    RegisterSlot<void()>("Save", [this] { Save(false, 0); });
    RegisterSlot<void()>("SaveAs", [this] { Save(true, 0); });
    RegisterSlot<void()>("OpenSettingsMenu", [this] { OpenSettingsMenu(); });
    RegisterSlot<void()>("ConvertSingleToMulti", [this] {
        if (presetManager != nullptr)
            presetManager->ConvertSingleToMulti(true);
    });
    RegisterSlot<void()>("ConvertSingleToMultiWithoutDuplicatingChild", [this] {
        if (presetManager != nullptr)
            presetManager->ConvertSingleToMulti(false);
    });
    RegisterSlot<void()>("ConvertMultiToSingle", [this] {
        if (presetManager != nullptr)
            presetManager->ConvertMultiToSingle();
    });
    RegisterSlot<void()>("PresetInfoMenuClicked", [this] { ShowPresetMenu(); });
    // The slot carries an int: 0 steps back, every other value steps forward.
    RegisterSlot<void(int)>("LoadPreviousOrNextPreset", [this](int next) { Step(next != 0); });
    RegisterSlot<void()>("FocusToolbar", [this] { FocusToolbar(); });
}

// The timer stops first so that no load can start from a toolbar being torn down. The buttons must
// still exist here, because ForgetButtons takes this listener off them.
BrowserToolbarPreset::~BrowserToolbarPreset()
{
    stopTimer(kLoadTimer);
    tutoEditorWindow.reset();
    soundDesignerWindow.reset();
    ForgetButtons();
    if (presetManager != nullptr) {
        presetManager->RemoveListener(this);
        // The controller's toolbar is cleared only if it is this one. A part's toolbar going away
        // must leave the main toolbar registered.
        if (PresetBrowserController* browser = presetManager->FindBrowserController())
            if (browser->GetToolbar() == this)
                browser->SetToolbar(nullptr);
    }
}

// Reads the layout's settings, each with a default for an absent attribute: inline delete is off,
// saving and the filter update after an import are on. The load delay read here is the wait
// between choosing a preset and loading it.
void BrowserToolbarPreset::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                         DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    loadDelayMs = XMLUtils::GetAttributeWithMax<int32_t>("preset-load-delay", node, styleNode, kDefaultLoadDelayMs,
                                                         shared.numericConstants, INT_MAX);
    inlineDelete = GetNodeAttributeAsBool("inline-delete", node, styleNode, false, shared.numericConstants);
    saveEnabled = GetNodeAttributeAsBool("enable-save", node, styleNode, true, shared.numericConstants);
    updateFiltersAfterImport = GetNodeAttributeAsBool("update-filters-after-import", node, styleNode, true,
                                                                shared.numericConstants);
    quickMenu.Configure(GetNodeAttributeAsBool("popup-show-subtype", node, styleNode, false, shared.numericConstants),
                        shared.GetAttributeWithConstants("popup-shown-characs", node, styleNode, ""),
                        GetNodeAttributeAsBool("popup-preserve-type-order", node, styleNode, true,
                                               shared.numericConstants),
                        shared.GetAttributeWithConstants("popup-show-subtype-for-types", node, styleNode, ""));
    // Playlists count as in use unless the constant says otherwise: absent gives true, 1 gives
    // true, 0 or any other number gives false.
    const auto playlists = shared.numericConstants.find("IS_USING_PLAYLISTS");
    playlistsInUse = playlists == shared.numericConstants.end() || playlists->second == 1.0;
    // The extensions go to the browser before the toolbar is used (not from the parts' editors).
    if (shared.slotIndex == 0 && presetManager != nullptr)
        if (PresetBrowserController* browser = presetManager->FindBrowserController())
            browser->SetPresetExtensions(shared.GetAttributeWithConstants("extension", node, styleNode, ""),
                                         shared.GetAttributeWithConstants("backup-extension", node, styleNode, ""));
}

// The question to ask before Browser() wherever the toolbar can also work without a browser; it
// reports false where Browser() would throw for want of a manager.
bool BrowserToolbarPreset::HasBrowser() const
{
    return presetManager != nullptr && presetManager->FindBrowserController() != nullptr;
}

// Throws without a preset manager. Callers either ask HasBrowser first, catch the exception as the
// click and key handlers do, or let it end their operation.
PresetBrowserController& BrowserToolbarPreset::Browser() const
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return presetManager->GetBrowserController();
}

// Finds the toolbar's widgets once its children exist and starts listening to them. The prefix
// keeps __SIZE__ as plain text, whereas CountBackgroundVariants looks in the image manager's
// current size folder at the same place in the path.
void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    // On a repeated build this takes the listener off the earlier buttons before their pointers
    // are replaced.
    ForgetButtons();
    imageFolder = Resources::GetInstance().GetResourcesFolder() + "images/ombrel8_images/bmp/";
    backgroundPrefix = imageFolder + "__SIZE__/preset_bg/";
    CountBackgroundVariants();
    // The result is null both when there is no child of that name and when the child is no
    // ButtonBase, so one null test covers both cases.
    auto findButton = [this](const char* name) { return dynamic_cast<ButtonBase*>(FindChildByName(name, true)); };
    presetButton = findButton(kPresetButtonName);
    if (slotIndex == 0) {
        // The main toolbar is the browser controller's: without one the build stops here.
        Browser().SetToolbar(this);
        settingsButton = findButton(kSettingsButtonName);
        nextButton = findButton(kNextButtonName);
        previousButton = findButton(kPreviousButtonName);
        favoriteButton = findButton(kFavoriteButtonName);
        libraryButton = findButton(kLibraryButtonName);
        banner = FindChildByName(kBannerName, true);
        const bool mandatory = presetButton != nullptr && settingsButton != nullptr && nextButton != nullptr &&
                               previousButton != nullptr && favoriteButton != nullptr;
        if (!mandatory) {
            CLog::Log("internal", 4, "Missing mandatory button in toolbar. ");
            // The pointers found so far are dropped before the throw, so no half-complete set of
            // buttons is left to work with.
            ForgetButtons();
            THROW_CEXCEPTION_AT("Missing at least one mandatory button", kBrowserToolbarPresetSource, __LINE__);
        }
    }
    // On a part's toolbar all but the preset button are null here and are skipped. The library
    // button gets no listener, as it serves only as a target for the keyboard focus.
    for (ButtonBase* button : {presetButton, settingsButton, nextButton, previousButton, favoriteButton})
        if (button != nullptr)
            SmartComponent::AddListener(button, this);
    if (slotIndex == 0) {
        if (presetButton != nullptr && !presetButton->GetTextDrawable().GetEllipsize()) {
            presetButton->GetTextDrawable().SetEllipsize(true);
            presetButton->repaint();
        }
        PrepareIconGlyphs();
    }
}

// Gives every icon glyph its font, its centring and its character. If no font can be had, the
// error is logged and the glyphs still get their text, in the font they already have.
void BrowserToolbarPreset::PrepareIconGlyphs()
{
    // Stays empty when the lookup throws; the loop below tests for that before setting a font.
    std::optional<juce::Font> font;
    try {
        if (auto* lookAndFeel = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel()))
            font = lookAndFeel->GetSymbolFont();
        else
            font = AFont::GetInstance().GetFont("Vellmar.ttf");
    } catch (const std::exception& error) {
        CLog::Log("gui", 3, "[BrowserToolbarPreset] no icon font: ", error.what());
    }
    // The glyph table holds twelve entries, so kIconGlyphCount must not be greater, and a new icon
    // needs an entry in the table at the same position.
    for (size_t i = 0; i < kIconGlyphCount; ++i) {
        TextDrawable& glyph = iconGlyphs[i];
        // The font is set only where it differs, so a rebuild with the same font leaves it alone.
        if (font && !(glyph.GetBaseFont() == *font))
            glyph.SetFont(*font);
        glyph.SetJustification(juce::Justification::centred);
        glyph.SetText(juce::String::charToString(kBrowserToolbarPresetGlyphs[i]).toStdString());
    }
}

// Counts the variant folders under each type folder of the current image size. With Bass/1, Bass/2
// and Bass/3 on disk, "Bass" maps to 3. GetBackgroundImagePath turns the count into folder names 1
// to 3, so the folders have to be numbered from 1 without gaps. Without a preset_bg folder the map
// stays empty and each preset gets the default picture.
void BrowserToolbarPreset::CountBackgroundVariants()
{
    backgroundCounts.clear();
    if (imageFolder.empty())
        return;
    const std::filesystem::path folder =
        std::filesystem::path(imageFolder) / VellmarImageManager::GetInstance().GetSizeFolder() / "preset_bg";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    for (const auto& type : std::filesystem::directory_iterator(folder, error)) {
        if (!type.is_directory(error))
            continue;
        int count = 0;
        for (const auto& variant : std::filesystem::directory_iterator(type.path(), error))
            if (variant.is_directory(error))
                ++count;
        backgroundCounts.emplace(type.path().filename().string(), count);
    }
}

// Picks a variant by the hash of the name: with three variants for "Bass" and a hash that leaves
// remainder 2, the path ends in "Bass/3/PRESET-INFO.png". A type that is unknown or has no
// variants uses "Default/"; the test for a count above 0 also keeps the modulo from dividing by
// zero.
std::string BrowserToolbarPreset::GetBackgroundImagePath(const PresetDataId& identity) const
{
    std::string variant = "Default/";
    if (const auto found = backgroundCounts.find(identity.type); found != backgroundCounts.end() && found->second > 0)
        variant = identity.type + "/" +
                  std::to_string(BrowserToolbarPresetNameHash(identity.name) % static_cast<uint64_t>(found->second) + 1) +
                  "/";
    return backgroundPrefix + variant + "PRESET-INFO.png";
}

// Does nothing until InitAfterAllGUILoaded has found the background, and nothing at all in a
// layout that has none.
void BrowserToolbarPreset::ShowBackgroundImage(const PresetDataId& identity)
{
    if (backgroundImage == nullptr)
        return;
    backgroundImage->SetBackgroundAndHoverImage(GetBackgroundImagePath(identity));
    backgroundImage->repaint();
}

// Runs when the whole GUI exists, because it looks up components that lie outside the toolbar. The
// background, the popups and the container are set before the first refresh, which already draws
// on them.
void BrowserToolbarPreset::InitAfterAllGUILoaded()
{
    if (builder != nullptr) {
        const auto background = builder->shared.components.find(kBrowserToolbarPresetBackgroundName);
        backgroundImage = background != builder->shared.components.end() ? background->second : nullptr;
    }
    if (slotIndex == 0 && builder != nullptr)
        InitPopups(*builder);
    // The main toolbar saves as through the editor's save popup.
    if (slotIndex == 0 && builder != nullptr) {
        auto* popup = &builder->shared.GetRequiredComponentAs<PresetSavePopup>("PresetSavePopup", "",
                                                                               "(in BrowserToolbarPreset)");
        // Kept besides the opener below because IsSavePopupShown asks it whether stepping is
        // blocked.
        savePopup = popup;
        // The editor's save popup takes save-as, unless a test set its own.
        if (!openSavePopup)
            openSavePopup = [popup](const PresetDataId& identity, SavePopupListener& listener, int part) {
                popup->Open(identity, &listener, part);
                popup->Show();
            };
    }
    if (builder != nullptr) {
        const auto container = builder->shared.components.find("PresetToolbarPopup Container");
        popupContainer = container != builder->shared.components.end() ? container->second : nullptr;
    }
    // The toolbar may have been built after a preset was loaded, so the first state is fetched
    // here and not awaited from a manager event.
    OnPresetStateChanged();
    // HasBrowser has to come before Browser() in this chain, which stops at the first false. The
    // message appears on a visible main toolbar only.
    if (slotIndex == 0 && isVisible() && messagePopup != nullptr && HasBrowser() && !Browser().IsDatabaseAvailable())
        ShowMessage(4, {}, "Some critical files are corrupted. Please reinstall your plugin.");
    isStandalone(standalone ? 1 : 0);
}

// Listeners are removed from just the five buttons that got one; the library button and the banner
// are simply forgotten. A second call finds null pointers and does nothing.
void BrowserToolbarPreset::ForgetButtons()
{
    for (ButtonBase* button : {presetButton, settingsButton, nextButton, previousButton, favoriteButton})
        if (button != nullptr)
            SmartComponent::RemoveListener(button, this);
    presetButton = settingsButton = nextButton = previousButton = favoriteButton = libraryButton = nullptr;
    banner = nullptr;
}

// ---- Popups

void BrowserToolbarPreset::ShowMessage(int type, const std::string& title, const std::string& text)
{
    // Without a popup the text goes to the log, so the message is not lost.
    if (messagePopup == nullptr) {
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", title, " ", text);
        return;
    }
    // One popup serves many messages, so it is reset before it is filled. With an empty title it
    // keeps whatever the reset for this type left there.
    messagePopup->Reset(type);
    if (!title.empty())
        messagePopup->SetTitle(title);
    messagePopup->SetMessage(text);
    messagePopup->SetButton(0, "Ok", true, [] { return true; });
    messagePopup->Open();
}

// The counterpart of HideMessagePopup, which takes the popup down again. Unlike ShowMessage it
// logs nothing when there is no popup.
void BrowserToolbarPreset::ShowWaitingPopup(int type, const std::string& title, const std::string& text)
{
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(type);
    if (!title.empty())
        messagePopup->SetTitle(title);
    messagePopup->SetMessage(text);
    messagePopup->SetButton(0, "Please wait", true, [] { return true; }, false);
    messagePopup->Open();
}

void BrowserToolbarPreset::HideMessagePopup()
{
    if (messagePopup != nullptr)
        messagePopup->Close();
}

// With no chooser function set the result is empty, which callers can't tell from a cancelled
// dialog.
std::vector<juce::File> BrowserToolbarPreset::ChooseFiles(const ChooserRequest& request)
{
    return chooseFiles ? chooseFiles(request) : std::vector<juce::File>();
}

bool BrowserToolbarPreset::IsSavePopupShown() const
{
    if (savePopup == nullptr)
        return false;
    // The popup's backdrop panel shows while it is open, even before the popup itself does.
    auto* topLevel = dynamic_cast<ATopLevelComponent*>(savePopup);
    // If the popup is no top-level component the cast gives null and only its own visibility
    // counts.
    return savePopup->isVisible() || (topLevel != nullptr && topLevel->GetTransparentPanel().isVisible());
}

// True while a popup menu runs, the save popup is up or the preset container is visible. The
// message popup is not part of the answer.
bool BrowserToolbarPreset::IsPopupOpen() const
{
    return openMenus > 0 || IsSavePopupShown() || (popupContainer != nullptr && popupContainer->isVisible());
}

// ---- Shown preset

PresetDataId BrowserToolbarPreset::GetShownPresetId() const
{
    if (presetManager == nullptr)
        return {};
    // Slots count from 1 and parts from 0: slot 2 shows parts[1]. If the preset has fewer parts
    // than the slot asks for, say slot 3 of two parts, the whole preset's identity is returned
    // instead.
    if (slotIndex > 0) {
        const std::vector<PresetDataId> parts = presetManager->GetCurrentPartIds();
        if (parts.size() >= slotIndex)
            return parts[slotIndex - 1];
    }
    return presetManager->GetCurrentPresetId();
}

// The star stands for the current preset as a whole, so a part's toolbar shows it too.
std::string BrowserToolbarPreset::ModifiedMarker() const
{
    return presetManager != nullptr && presetManager->IsCurrentPresetModified() ? "*" : "";
}

// Returns the longest form of the name that the preset button has room for. The full name is
// measured without the marker, the shortened ones with it. Without a button there is no width to
// respect and the full name comes back with its marker.
std::string BrowserToolbarPreset::GetFittedName(const std::string& name, const std::string& marker) const
{
    if (name.empty())
        return {};
    if (presetButton == nullptr)
        return name + marker;
    const juce::Font font = presetButton->GetTextDrawable().GetFont();
    const float width = static_cast<float>(presetButton->getWidth());
    const auto fits = [&](const juce::String& text) { return std::ceil(font.getStringWidthFloat(text)) <= width; };
    // The cut is made on a juce::String, which counts characters. Cutting the UTF-8 bytes could
    // split a character in two.
    const juce::String text = juce::String::fromUTF8(name.c_str());
    const juce::String suffix = juce::String::fromUTF8(marker.c_str());
    if (fits(text))
        return name + marker;
    // A single character would leave the loop below nothing to try and end up as dots, so it is
    // kept as it is.
    if (text.length() == 1)
        return name;
    // The first try gives up two characters: "Warm Pad" has eight, so it starts with "Warm P..."
    // plus the marker and gets one shorter each round. At count 0 only the dots and the marker are
    // left, and they are returned below even if they don't fit.
    for (int count = text.length() - 2; count >= 0; --count) {
        const juce::String candidate = text.substring(0, count) + "..." + suffix;
        if (fits(candidate))
            return candidate.toStdString();
    }
    return "..." + marker;
}

// The accessible title is separate from the text so that a screen reader gets the name without
// marker or dots. The announce flag decides whether the change is to be spoken.
void BrowserToolbarPreset::ShowName(const std::string& text, const std::string& accessibleTitle, bool announce)
{
    if (presetButton == nullptr)
        return;
    presetButton->SetText(text);
    presetButton->SetAccessibilityTexts(accessibleTitle, {}, {}, announce);
    presetButton->repaint();
}

// Mode 1 is a multi preset and has a signal of its own. Both signals carry the full name with its
// marker, not the version shortened to the button's width.
void BrowserToolbarPreset::EmitPresetName()
{
    const PresetDataId shown = GetShownPresetId();
    if (shown.mode == 1)
        changeCurrentPresetMultiName(shown.name + ModifiedMarker());
    else
        changeCurrentPresetName(shown.name + ModifiedMarker());
}

// The state belongs to the whole current preset, not to a part. With a browser its controller
// decides, otherwise the liked flag stored in the identity.
void BrowserToolbarPreset::UpdateFavoriteButton()
{
    if (favoriteButton == nullptr || presetManager == nullptr)
        return;
    const PresetDataId current = presetManager->GetCurrentPresetId();
    favoriteButton->SetToggleState(HasBrowser() ? Browser().IsPresetLiked(current) : current.liked);
    if (HasBrowser())
        Browser().RefreshHardwareOutput(false);
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (banner != nullptr)
        banner->SetText(GetInstrumentDisplayName(kOwnInstrumentId));
}

// ---- Preset manager events

void BrowserToolbarPreset::OnPresetStateChanged()
{
    // The wider refresh: the banner and the favourite state around all that OnCurrentPresetChanged
    // does.
    UpdateBanner();
    if (slotIndex == 0)
        repaint();
    OnCurrentPresetChanged();
    UpdateFavoriteButton();
}

// Shows a newly current preset and tells the other widgets about it. stopLoadPreset goes out
// before the load signals, so listeners see the loading phase that ShowLoadState(0) opened end
// before the new preset is reported.
void BrowserToolbarPreset::OnCurrentPresetChanged()
{
    isPreviewMode(IsSignatureValid() ? 0 : 1);
    const PresetDataId shown = GetShownPresetId();
    // SelectPreset has already announced a name that was stepped to, so the end of its load stays
    // silent. The flag is cleared afterwards, and the next preset loaded some other way is
    // announced.
    ShowName(shown.name + ModifiedMarker(), shown.name, !nameAnnounced);
    nameAnnounced = false;
    if (slotIndex == 0)
        if (PresetBrowser* view = GetBrowserView())
            view->OnPresetChanged();
    stopLoadPreset();
    if (shown.mode == 1)
        loadPresetMulti();
    else
        loadPreset();
    loadAnyPreset();
    EmitPresetName();
    isPlaylistPreset(IsShownPresetInPlaylist() ? 1 : 0);
    OnPresetViewUpdated();
    // The casts give the list a single element type, since the buttons and the toolbar itself are
    // of different classes.
    for (juce::Component* component : {static_cast<juce::Component*>(nextButton),
                                       static_cast<juce::Component*>(previousButton),
                                       static_cast<juce::Component*>(this)})
        if (component != nullptr)
            component->setEnabled(true);
    // The background follows the whole preset even where the name shown is that of a part.
    if (presetManager != nullptr)
        ShowBackgroundImage(presetManager->GetCurrentPresetId());
}

void BrowserToolbarPreset::OnAllLoadsDone() { presetLoadedAllDone(); }

// Handles a change of name or modified state without a load. Calls during a load are ignored, as
// OnCurrentPresetChanged redoes the name for the new preset.
void BrowserToolbarPreset::OnPresetIdentityChanged(const PresetDataId& identity, int32_t partIndex, int32_t index)
{
    if (presetManager == nullptr || presetManager->IsLoadingPreset())
        return;
    // Only part 0 together with index -1 means that the identity passed in is the one to show. In
    // all other cases the shown identity is read afresh, because the change may concern a
    // different part.
    const PresetDataId shown = partIndex != 0 || index != -1 ? GetShownPresetId() : identity;
    // With no button there is no earlier text to compare with, so the name is sent on each call.
    if (presetButton == nullptr) {
        EmitPresetName();
        return;
    }
    const std::string fitted = GetFittedName(shown.name, ModifiedMarker());
    // Equal text means nothing visible changed, and stopping here avoids a repeated announcement
    // and signal. A first edit turns "Pad" into "Pad*", which differs and goes through.
    if (fitted == presetButton->GetText())
        return;
    ShowName(fitted, shown.name, true);
    EmitPresetName();
}

// Code 0 marks the start of a load, 1 a preset that was not found, and other codes show the
// version message.
void BrowserToolbarPreset::ShowLoadState(int code)
{
    if (code == 0) {
        for (ButtonBase* button : {nextButton, previousButton})
            if (button != nullptr)
                button->SetToggleState(false);
        startLoadPreset();
        return;
    }
    // Only the error messages depend on visibility; the start of a load is signalled by a hidden
    // toolbar too.
    if (!isVisible())
        return;
    const std::string text = code == 1 ? std::string("The preset can't be found.") : versionMessage;
    if (!text.empty())
        ShowMessage(4, {}, text);
}

// ---- Previous and next

void BrowserToolbarPreset::LoadNextPreset() { Step(true); }

void BrowserToolbarPreset::LoadPreviousPreset() { Step(false); }

// Common path for the buttons, arrow keys, slots and public calls. It ends in SelectPreset, so a
// step only chooses a preset and leaves the loading to the timer.
void BrowserToolbarPreset::Step(bool next)
{
    // Loading another preset while the save popup is open would change what is about to be saved.
    if (IsSavePopupShown())
        return;
    CLog::Log("preset", 2, next ? "Load Next Preset - val:" : "Load Previous Preset - val:", 1);
    // If HandleNext or HandlePrevious returns true the step is done. They are asked ahead of the
    // slot test, so a part's toolbar gets this far but no further.
    if (next ? HandleNext() : HandlePrevious())
        return;
    if (presetManager == nullptr || slotIndex != 0)
        return;
    // With a browser the steps go through its filtered result list (or the
    // playlist it plays); an empty list changes nothing.
    if (HasBrowser()) {
        PresetBrowserController& browser = Browser();
        if (PresetBrowserModel* model = browser.GetModel()) {
            // The list runs its query only when asked, and a hidden view has
            // not asked yet when the editor opens: an empty list asks first,
            // so the steps go through what the browser would show.
            if (model->resultRows.empty())
                browser.UpdatePresetList(true, true);
            // Without a current row (a preset loaded at the start, from a host
            // state or picked in the quick menu) the steps go on from the
            // list's row of the picked or else the loaded preset.
            if (model->currentIndex < 0) {
                const PresetDataId from =
                    model->currentPresetPath.empty() ? presetManager->GetCurrentPresetId() : model->currentPreset;
                if (const int32_t row = model->FindResultIndex(from, -1); row >= 0) {
                    const PresetBrowserRow& listed = model->resultRows[static_cast<size_t>(row)];
                    model->SelectCurrentPreset(listed.identity, listed.filePath, row);
                }
            }
        }
        const int32_t row = next ? browser.SelectNextPreset(true) : browser.SelectPreviousPreset(true);
        // A negative row means there was nothing to step to; the name shown and a running timer
        // stay as they are.
        if (row < 0)
            return;
        SelectPreset(browser.GetSelectedPresetPath(), browser.GetSelectedPresetId().name);
        return;
    }
    // Without one through the current preset's bank.
    const BankPresets bank = presetManager->GetCurrentBankPresets();
    const int32_t count = static_cast<int32_t>(bank.paths.size());
    if (count == 0)
        return;
    // Quick steps go on from the preset selected last, which is not loaded yet.
    int32_t from = bank.current;
    // The remembered index counts only while its load is still pending and its entry still has the
    // selected path. If the bank has changed in the meantime, the path test fails and the step
    // starts from the loaded preset.
    if (isTimerRunning(kLoadTimer) && selectedIndex >= 0 && selectedIndex < count &&
        bank.paths[static_cast<size_t>(selectedIndex)] == selectedPath)
        from = selectedIndex;
    // Wraps at both ends. With five presets, next from 4 gives 5 % 5 = 0 and previous from 0 gives
    // (0 + 4) % 5 = 4. Adding count - 1 instead of subtracting 1 keeps the left side from going
    // negative, where % would give a negative row. An unknown position starts at 0 in either
    // direction.
    const int32_t to = from < 0 ? 0 : (from + (next ? 1 : count - 1)) % count;
    selectedIndex = to;
    const size_t row = static_cast<size_t>(to);
    // The list of names may be shorter than that of paths; such a preset is shown with an empty
    // name.
    SelectPreset(bank.paths[row], row < bank.names.size() ? bank.names[row] : std::string());
}

// Shows the name now and loads later. Each call starts the delay over, so with a delay of 300 ms
// five steps 100 ms apart cause one load, that of the fifth preset.
void BrowserToolbarPreset::SelectPreset(const std::string& path, const std::string& name)
{
    selectedPath = path;
    const std::string bank = HasBrowser() ? Browser().GetSelectedPresetId().bankName : GetShownPresetId().bankName;
    CLog::Log("preset", 2, "PreviousNextReloadTimer Selected : ", bank, ",", name);
    ShowName(name, name, true);
    nameAnnounced = true;
    stopTimer(kLoadTimer);
    startTimer(kLoadTimer, loadDelayMs);
}

// Does the same as SelectPreset for a preset that was made current in the browser's model.
void BrowserToolbarPreset::ShowCurrentPreset()
{
    if (!HasBrowser() || Browser().GetModel() == nullptr)
        return;
    const PresetBrowserModel& model = *Browser().GetModel();
    // Without this test a repeated call for the same preset would start the delay again and load
    // it a second time.
    if (model.currentPresetPath == shownCurrentPath)
        return;
    shownCurrentPath = model.currentPresetPath;
    selectedPath = model.currentPresetPath;
    const std::string& name = model.currentPreset.name;
    CLog::Log("preset", 2, "PreviousNextReloadTimer Selected : ", selectedPath, ",", name);
    ShowName(name, name, true);
    nameAnnounced = true;
    stopTimer(kLoadTimer);
    startTimer(kLoadTimer, loadDelayMs);
}

// Loads the selected path. The new background is shown before the load starts, and a failure is
// only logged, so no exception leaves the timer callback.
void BrowserToolbarPreset::timerCallback(int timerId)
{
    if (timerId != kLoadTimer)
        return;
    // JUCE timers repeat until stopped; this makes the timer fire once per selection.
    stopTimer(kLoadTimer);
    if (presetManager == nullptr || selectedPath.empty())
        return;
    if (HasBrowser())
        ShowBackgroundImage(Browser().GetPresetIdFromPath(selectedPath));
    try {
        // With a browser the load goes through its controller. Otherwise the lambda sends the
        // manager a request with the same path, slot 0, read flags 3 and asynchronous loading, so
        // a change to one branch probably belongs in the other.
        const int outcome = HasBrowser() ? Browser().LoadPresetFromPath(true, 0, selectedPath, 3) : [this] {
            PresetLoadRequest request;
            request.path = selectedPath;
            request.slot = 0;
            request.readFlags = 3;
            request.async = true;
            return presetManager->Load(request);
        }();
        if (outcome != kPresetLoaded)
            CLog::Log("preset", 4, "[BrowserToolbarPreset] ", selectedPath, " could not be loaded: ", outcome);
    } catch (const std::exception& error) {
        CLog::Log("preset", 4, "[BrowserToolbarPreset] ", selectedPath, " could not be loaded: ", error.what());
    }
}

// Sends a load straight to the manager, without the delay. Target 0 on a part's toolbar means that
// part: in slot 2 target 0 becomes slot 2, while target 3 stays 3. The main toolbar passes its
// target on unchanged.
void BrowserToolbarPreset::HandOverPreset(const std::string& path, int target)
{
    if (presetManager == nullptr)
        return;
    uint32_t slot = static_cast<uint32_t>(target);
    if (target == 0 && slotIndex != 0) {
        if (path.empty())
            return;
        CLog::Log("preset", 2, "[BrowserToolbarPreset] load on the toolbar of slot ", slotIndex,
                  " handed over to the main browser: ", path);
        slot = slotIndex;
    }
    PresetLoadRequest request;
    request.path = path;
    request.slot = slot;
    request.readFlags = 3;
    request.async = true;
    presetManager->Load(request);
}

// ---- Save

bool BrowserToolbarPreset::Save(bool saveAs, int part, std::string& error)
{
    PresetDataId identity = Browser().GetSaveIdentity(saveAs, part);
    // Remembered for PopupSaveOk, which is called later and is not told the part.
    savePart = part;
    if (saveAs) {
        if (openSavePopup) {
            openSavePopup(identity, *this, part);
            // For save-as, true says only that the popup was opened. The outcome comes later
            // through PopupSaveOk, and saveDone is sent only if the save succeeds.
            return true;
        }
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", GetComponentName(), " has no save popup");
        error = "There is no save popup";
        return false;
    }
    // A direct save is stamped with the current time in seconds; a save through the popup uses the
    // identity that the popup hands back.
    identity.timeStamp = static_cast<int64_t>(std::time(nullptr));
    return SaveIdentity(identity, error);
}

void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& identity, bool saveAs)
{
    (void)saveAs;
    std::string error;
    // The error text can be dropped here because SaveIdentity has already logged and shown it.
    SaveIdentity(identity, error);
}

// Both ways of saving end here, using the part stored by Save, so Save has to run first. A failure
// with no text is logged but opens no message.
bool BrowserToolbarPreset::SaveIdentity(const PresetDataId& identity, std::string& error)
{
    if (Browser().SavePreset(identity, savePart, error)) {
        saveDone();
        return true;
    }
    CLog::Log("preset", 4, "[BrowserToolbarPreset] save failed: ", identity.ToDebugString(), " ", error);
    if (!error.empty())
        ShowMessage(6, "Error", error);
    return false;
}

void BrowserToolbarPreset::PopupClosed()
{
    for (ButtonBase* button : {nextButton, previousButton})
        if (button != nullptr)
            button->SetToggleState(false);
}

// ---- Mouse and keys

void BrowserToolbarPreset::OnPresetButtonClicked()
{
    if (presetButton == nullptr)
        return;
    // A layout with a popup container shows that instead of the quick menu.
    if (popupContainer != nullptr) {
        popupContainer->SetShown(true);
        return;
    }
    // The quick menu lists the browser's presets: without a browser the
    // button only returns to its off state.
    if (!HasBrowser()) {
        presetButton->SetToggleState(false);
        return;
    }
    PresetBrowserController& browser = Browser();
    quickMenu.SetAnchor(presetButton, presetButton->getWidth());
    quickMenu.SetCurrentIdentity(browser.GetCurrentPresetId());
    // The liked or tag list, or a type filter, narrows the menu to the result list.
    const int32_t listMode = browser.GetBrowserMode();
    quickMenu.SetMode(listMode == 1 || listMode == 2 || !browser.GetTypesController().GetSelection().empty());
    presetButton->SetToggleState(true);
    int picked = 0;
    {
        // The extra scope limits the open menu count to the time the menu is up, so IsPopupOpen is
        // back to its former answer before the pick is handled.
        const ShowingMenu showing(openMenus);
        picked = quickMenu.ShowPopupMenu(browser);
    }
    presetButton->SetToggleState(false);
    // 0 means the menu was closed without a choice.
    if (picked > 0)
        TakeQuickMenuPick(picked);
}

// Makes the browser match an entry picked in the quick menu. A preset already in the result list
// leaves the filters alone; otherwise they are cleared and the list is rebuilt, so that later
// steps have a list to go through.
void BrowserToolbarPreset::TakeQuickMenuPick(int picked)
{
    PresetBrowserController& browser = Browser();
    PresetBrowserModel* model = browser.GetModel();
    const PresetDataId chosen = quickMenu.GetChosenIdentity();
    std::string path = quickMenu.GetChosenPath();
    // The menu may know a preset by identity alone; its file is then looked up. A type entry has
    // no name, so its path stays empty, which the end of the method relies on.
    if (path.empty() && !chosen.name.empty())
        path = browser.GetPresetFilePath(chosen);
    const bool listed = model != nullptr && !path.empty() &&
                        std::any_of(model->resultRows.begin(), model->resultRows.end(),
                                    [&](const PresetBrowserRow& row) { return row.filePath == path; });
    if (!listed) {
        browser.ClearFilters();
        presetSelectedInToolbar();
        // Entries beyond the last preset are types and subtypes: if the last preset is entry 40, a
        // pick of 43 sets filters. The subtype is selected only for types whose subtypes the menu
        // shows.
        if (picked > quickMenu.GetLastPresetEntry()) {
            const std::string& type = quickMenu.GetChosenType();
            browser.GetTypesController().SetSelectedItems({type}, false);
            if (!quickMenu.GetChosenSubtype().empty() && quickMenu.ShowsSubtypesOf(type))
                browser.GetSubtypesController().SetSelectedItems({quickMenu.GetChosenSubtype()}, false);
        }
        // The type and subtype have to be selected before this, as the list is then queried with
        // them.
        browser.GetActiveFilterList().Rebuild();
        browser.UpdatePresetList(true, true);
    }
    if (model == nullptr)
        return;
    // A type entry names no preset: the browser forgets its current one and
    // the shown name stays.
    if (path.empty()) {
        model->ResetCurrentPreset();
        return;
    }
    // Row -1 says that the position in the list is not known yet. The next step finds it by
    // looking the preset up in the result rows.
    model->SelectCurrentPreset(chosen, path, -1);
    SelectPreset(browser.GetSelectedPresetPath(), browser.GetSelectedPresetId().name);
}

void BrowserToolbarPreset::ClosePresetPopup()
{
    if (popupContainer != nullptr)
        popupContainer->SetShown(false);
}

// Null without a browser, so callers have to test the result.
PresetBrowser* BrowserToolbarPreset::GetBrowserView() const
{
    return HasBrowser() ? Browser().presetBrowserView : nullptr;
}

void BrowserToolbarPreset::SearchInBrowser(const std::string& text, bool showResults)
{
    PresetBrowser* view = GetBrowserView();
    // The search is passed on only while at least one bank is selected.
    if (view == nullptr || Browser().GetBanksController().GetSelection().empty())
        return;
    view->Search(text, showResults);
}

// Only the main toolbar looks up a library button, so on a part's toolbar this does nothing.
void BrowserToolbarPreset::FocusToolbar()
{
    if (libraryButton != nullptr)
        libraryButton->grabKeyboardFocus();
}

// Tells the buttons apart by address. A button that was not found is null and can't match, since a
// null widget has already been turned away.
void BrowserToolbarPreset::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == nullptr)
        return;
    try {
        if (widget == settingsButton) {
            // The click that switches the button off must not open the menu again.
            if (settingsButton->GetToggleState())
                OpenSettingsMenu();
        } else if (widget == nextButton)
            Step(true);
        else if (widget == previousButton)
            Step(false);
        else if (widget == presetButton)
            OnPresetButtonClicked();
        else if (widget == favoriteButton)
            Browser().SetCurrentPresetFavorite(favoriteButton->GetToggleState());
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", GetComponentName(), " click failed: ", error.what());
    }
}

// Down is next and up is previous, with or without modifiers. Keys handled here return true even
// when they changed nothing; the rest go to the base class.
bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    try {
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey) {
            Step(code == juce::KeyPress::downKey);
            return true;
        }
        // Windows reports AltGr as Ctrl plus Alt, so the Alt test keeps characters typed with
        // AltGr from being taken as shortcuts. The digit shortcuts test the same way.
        if (mods.isCtrlDown() && !mods.isAltDown() && (code == 'L' || code == 'l')) {
            if (favoriteButton != nullptr) {
                const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
                                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, favoriteButton, favoriteButton,
                                             juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                             juce::Time::getCurrentTime(), 1, false);
                // A made-up click at (5, 5) sends the shortcut through the button's own mouse
                // handling, so its toggle state and its listeners are served as with a real click.
                favoriteButton->mouseDown(event);
                favoriteButton->mouseUp(event);
            }
            return true;
        }
        // Ctrl with 1 to 9 tags the result list's selection.
        const bool digit = (code >= '1' && code <= '9') ||
                           (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9);
        if (mods.isCtrlDown() && !mods.isAltDown() && digit) {
            // The key is handed to the result list as it came, so the list works out which digit
            // it was. Without an open view the key is still used up.
            if (PresetBrowser* view = GetBrowserView(); view != nullptr && view->GetResultList() != nullptr)
                view->GetResultList()->keyPressed(key);
            return true;
        }
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[BrowserToolbarPreset] ", GetComponentName(), " key failed: ", error.what());
        // A failed shortcut still counts as handled and is not offered to the base class.
        return true;
    }
    return SmartComponent::keyPressed(key);
}

} // namespace Vellmar::DuveZezorizIdo
