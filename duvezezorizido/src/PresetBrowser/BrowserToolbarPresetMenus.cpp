// The preset toolbar's settings menu and preset menu. Entries carry their
// action; RunMenu runs the picked one after the menu closed.
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/Tutorials/TutoEditorWindow.h"
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/debug/GuiRebuild.h"
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
// Host kinds the plug-in core detects.
constexpr int32_t kBrowserToolbarPresetMenusLiveHost = 1;
constexpr int32_t kBrowserToolbarPresetMenusProToolsHost = 7;
} // namespace

// Takes the next free id and files the action under it in menuActions. Submenu entries go through
// the same counter, so ids are unique over the whole menu tree and one lookup in RunMenu covers
// them all. Ids start at 1 after each reset, which leaves 0 to mean that nothing was picked.
void BrowserToolbarPreset::AddAction(juce::PopupMenu& menu, const std::string& text, bool enabled, bool ticked,
                                     std::function<void()> action, const juce::Image& icon)
{
    const int id = nextMenuId++;
    menuActions[id] = std::move(action);
    juce::PopupMenu::Item item(juce::String::fromUTF8(text.c_str()));
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    // Without a valid image the item keeps no drawable and shows its text alone.
    if (icon.isValid())
        item.image = std::make_unique<juce::DrawableImage>(icon);
    menu.addItem(std::move(item));
}

// Shows the menu through the runMenu callback and waits for the id it returns. A dismissed menu or
// an unset callback gives 0, which no entry carries, so nothing runs.
void BrowserToolbarPreset::RunMenu(const juce::PopupMenu& menu, juce::Component* anchor, int minimumWidth)
{
    int picked = 0;
    {
        // The inner block ends this object's life as soon as the menu has closed, so it is already
        // gone when the picked action runs.
        const ShowingMenu showing(openMenus);
        picked = runMenu ? runMenu(menu, anchor, minimumWidth) : 0;
    }
    // The actions move to a local map and the member state is reset before any of them runs. An
    // action may therefore open another menu that starts again at id 1, without destroying the
    // function that is being executed.
    std::map<int, std::function<void()>> actions = std::move(menuActions);
    menuActions.clear();
    nextMenuId = 1;
    const auto found = actions.find(picked);
    // Calling an empty std::function throws, so an entry without an action is skipped.
    if (found != actions.end() && found->second)
        found->second();
}

// ---- Opening

void BrowserToolbarPreset::OpenSettingsMenu()
{
    // Each build starts from an empty map and id 1, so actions left by a menu that was built
    // earlier cannot answer to this menu's ids.
    menuActions.clear();
    nextMenuId = 1;
    juce::PopupMenu menu;
    if (AddNewPresetItem(menu))
        menu.addSeparator();
    if (saveEnabled) {
        AddSaveItems(menu);
        AddOpeningPresetItem(menu);
        AddImportExportItems(menu);
        menu.addSeparator();
    }
    AddResizeItems(menu);
    AddThemeItems(menu);
    AddAudioMidiSettingsItem(menu);
    menu.addSeparator();
    AddTutorialsItem(menu);
    AddHelpItems(menu);
    AddAboutItem(menu);
    menu.addSeparator();
    AddAuthoringItems(menu);
    AddExtraItems(menu);
    // The button stays toggled while the menu is open and also while the picked action runs,
    // because RunMenu returns only after both.
    if (settingsButton != nullptr)
        settingsButton->SetToggleState(true);
    RunMenu(menu, settingsButton, settingsButton != nullptr ? settingsButton->getWidth() : 0);
    if (settingsButton != nullptr)
        settingsButton->SetToggleState(false);
}

void BrowserToolbarPreset::ShowPresetMenu()
{
    menuActions.clear();
    nextMenuId = 1;
    // Read once, so the tag and playlist entries refer to the preset that was current when the
    // menu was opened. Their actions capture copies of it.
    const PresetDataId identity = presetManager != nullptr ? presetManager->GetCurrentPresetId() : PresetDataId();
    juce::PopupMenu menu;
    AddSaveItems(menu);
    AddDeleteItem(menu);
    if (presetManager != nullptr && presetManager->IsSimilarPresetDiscoveryEnabled())
        AddDiscoverSimilarItem(menu);
    AddTagItems(menu, identity);
    AddPlaylistItems(menu, identity);
    // This menu has no anchor component and asks for no minimum width, unlike the settings menu,
    // which is at least as wide as its button.
    RunMenu(menu, nullptr, 0);
}

// ---- Entries

bool BrowserToolbarPreset::AddNewPresetItem(juce::PopupMenu& menu)
{
    // With no path there is nothing to load. The entry is then left out, and the false result
    // tells the caller to leave out the separator too.
    const std::string path = Browser().GetNewPresetPath();
    if (path.empty())
        return false;
    // The path is captured by value because the action runs after this function has returned. The
    // favourite flag is cleared last since it applies to the current preset, which the load
    // changes.
    AddAction(menu, "New Preset", true, false, [this, path] {
        BeforeNewPreset();
        Browser().LoadPresetFromPath(false, 0, path, 3);
        Browser().SetCurrentPresetFavorite(false);
    });
    return true;
}

void BrowserToolbarPreset::AddSaveItems(juce::PopupMenu& menu)
{
    PresetBrowserController& browser = Browser();
    const bool soundDesign = presetManager != nullptr && presetManager->IsSoundDesignMode();
    // Sound design mode changes only the label, not the action. Saving in place needs an editable
    // preset, while the entry below asks for CanSaveAs instead, so a preset that cannot be edited
    // may still be saved under another name.
    AddAction(menu, soundDesign ? "Save (SD)" : "Save Preset", IsSignatureValid() && browser.CanEditCurrentPreset(),
              false, [this] { EmitSave(); });
    AddAction(menu, "Save Preset As...", IsSignatureValid() && browser.CanSaveAs(), false,
              [this] { Save(true, 0); });
}

void BrowserToolbarPreset::AddDeleteItem(juce::PopupMenu& menu)
{
    // Unlike the save entries, which are shown disabled, the delete entry is left out altogether
    // when it does not apply.
    if (!Browser().CanEditCurrentPreset() || presetManager == nullptr)
        return;
    const PresetDataId identity = presetManager->GetCurrentPresetId();
    if (identity.hideInBrowser)
        return;
    // A playlistPreset other than 0 marks an entry of a playlist: with 3 the playlist callback
    // runs, with 0 the ordinary one. The choice uses the identity captured while the menu was
    // built.
    AddAction(menu, "Delete Preset", true, false, [this, identity] {
        if (identity.playlistPreset != 0)
            deletePlaylistPreset();
        else
            deletePreset();
    });
}

void BrowserToolbarPreset::AddOpeningPresetItem(juce::PopupMenu& menu)
{
    if (standalone || hostKind == kBrowserToolbarPresetMenusProToolsHost)
        return;
    // Picking this writes nothing yet. It opens the confirmation, and the file is written only
    // from its Overwrite button.
    AddAction(menu, "Save as Opening Preset", IsSignatureValid() && Browser().CanSaveAs(), false,
              [this] { ConfirmOpeningPreset(); });
}

void BrowserToolbarPreset::AddImportExportItems(juce::PopupMenu& menu)
{
    PresetBrowserController& browser = Browser();
    // The action asks for Browser() again instead of capturing the local reference. The filter
    // list is rebuilt after the import returns, so that it reads the state the import left.
    AddAction(menu, "Import...", IsSignatureValid(), false, [this] {
        ImportFromMenu(Browser().GetPresetFilePattern());
        Browser().GetActiveFilterList().Rebuild();
    });
    juce::PopupMenu exportMenu;
    AddAction(exportMenu, "Export Preset...", IsSignatureValid(), false, [this] { ExportPreset(); });
    juce::PopupMenu bankMenu;
    const bool soundDesign = presetManager != nullptr && presetManager->IsSoundDesignMode();
    // Sound design mode offers all banks, otherwise only the user banks are listed. The list lives
    // no longer than the loop, so each action keeps its own copy of the bank name.
    for (const std::string& bank :
         browser.GetBankNames(soundDesign ? PresetBrowserController::kAllBanks : PresetBrowserController::kUserBanks))
        AddAction(bankMenu, bank, true, false, [this, bank] { ExportBank(bank); });
    // JUCE takes the submenu by value, so it has to be filled before it is added. Entries added to
    // bankMenu after this line would not show.
    exportMenu.addSubMenu("Export Bank", bankMenu, IsSignatureValid());
    menu.addSubMenu("Export", exportMenu, true);
}

void BrowserToolbarPreset::AddResizeItems(juce::PopupMenu& menu)
{
    // The keyboard hints appear only in the standalone program and in the Live host; for example,
    // a plug-in in host kind 7 gets the plain texts.
    const bool hints = standalone || hostKind == kBrowserToolbarPresetMenusLiveHost;
    juce::PopupMenu resize;
    AddAction(resize, hints ? "Zoom Out (Ctrl -)" : "Zoom Out", true, false, [this] { zoomOut(); });
    AddAction(resize, hints ? "Zoom In (Ctrl +)" : "Zoom In", true, false, [this] { zoomIn(); });
    if (builder != nullptr)
        for (const DeclarativeUI::ResolutionRecord& resolution : builder->shared.resolutions) {
            const std::string name = resolution.name;
            AddAction(resize, name, true, name == builder->shared.currentResolution,
                      [this, name] { builder->SetResolution(name); });
        }
    menu.addSubMenu("Resize Window", resize);
}

void BrowserToolbarPreset::AddThemeItems(juce::PopupMenu& menu)
{
    // A choice of one skin is no choice, so the submenu appears from two skins upwards.
    if (builder == nullptr || builder->shared.skins.size() <= 1)
        return;
    juce::PopupMenu themes;
    for (const DeclarativeUI::SkinRecord& skin : builder->shared.skins) {
        const std::string name = skin.name;
        const bool current = name == builder->shared.currentSkin;
        // The display name is shown, but the internal name is compared and stored. Picking the
        // ticked theme does nothing, which spares a rebuild of the editor.
        AddAction(themes, skin.displayName, true, current, [this, name, current] {
            if (current || presetManager == nullptr)
                return;
            // Stored before the rebuild starts; in the other order the rebuild could still read
            // the old skin.
            presetManager->SetGUIValue("__SKIN__", name, true, slotIndex);
            // The editor rebuilds with the stored skin.
            if (builder != nullptr)
                Debug::StartGuiRebuild(builder->baseView);
        });
    }
    menu.addSubMenu("Theme", themes);
}

void BrowserToolbarPreset::AddAudioMidiSettingsItem(juce::PopupMenu& menu)
{
    if (audioSettingsEnabled)
        AddAction(menu, "Audio Midi Settings", true, false, [this] { openAudioSettings(); });
}

void BrowserToolbarPreset::AddTutorialsItem(juce::PopupMenu& menu)
{
    AddAction(menu, "Tutorials", true, false, [this] { tutoClicked(); });
}

void BrowserToolbarPreset::AddHelpItems(juce::PopupMenu& menu)
{
    juce::PopupMenu help;
    const std::map<std::string, std::string> info = GetInstrumentInfo(kOwnInstrumentId);
    // The links are looked up while the menu is built and captured by value, since the info map is
    // local. A missing key gives an empty link, and the entry then opens nothing.
    for (const auto& [text, key] : {std::pair{"User Manual", "ResourcesUrl"}, std::pair{"FAQ", "FAQUrl"}}) {
        const auto found = info.find(key);
        const std::string link = found != info.end() ? found->second : std::string();
        AddAction(help, text, true, false, [link] {
            if (!link.empty())
                juce::URL(juce::String::fromUTF8(link.c_str())).launchInDefaultBrowser();
        });
    }
    menu.addSubMenu("Help", help);
}

void BrowserToolbarPreset::AddAboutItem(juce::PopupMenu& menu)
{
    AddAction(menu, "About", true, false, [this] { openAbout(); });
}

void BrowserToolbarPreset::AddAuthoringItems(juce::PopupMenu& menu)
{
    // The texts keep their trailing blank.
    if (IPresetManager::IsSoundDesignModeAvailable()) {
        // JUCE ignores a separator that directly follows another, so this does not double the one
        // added just before in OpenSettingsMenu.
        menu.addSeparator();
        const bool on = presetManager != nullptr && presetManager->IsSoundDesignMode();
        // The state shown by the tick is captured, and picking the entry asks for its opposite.
        AddAction(menu, "Sound Designer Mode ", true, on, [this, on] { SwitchSoundDesignMode(!on); });
    }
    if (presetManager != nullptr && (presetManager->IsSoundDesignMode() || presetManager->IsValidatorMode()))
        AddAction(menu, "Open Sound Design Window ", true, false, [this] { OpenSoundDesignWindow(); });
    // The entries below are offered only when there is a builder; the sound design entries above
    // do not depend on it.
    if (builder == nullptr)
        return;
    if (UIBuilder::IsModeEnabled("tutoeditor"))
        AddAction(menu, "Open Tuto Editor Window ", true, false, [this] { OpenTutorialEditorWindow(); });
    if (UIBuilder::IsModeEnabled("nks2"))
        AddAction(menu, "NKS2 Viewer ", true, false, [this] {
            if (presetManager != nullptr)
                presetManager->OpenNks2Viewer();
        });
    if (UIBuilder::IsModeEnabled("debug"))
        AddAction(menu, "Open Debug Window ", true, false, [this] {
            if (builder != nullptr)
                builder->OpenDebugToolWindow(false);
        });
}

void BrowserToolbarPreset::SwitchSoundDesignMode(bool on)
{
    // If the manager refuses the change, no reload is marked and the editor stays as it is.
    if (presetManager == nullptr || !presetManager->SetSoundDesignMode(on))
        return;
    // Marked before the rebuild is started, so the flag is already set when the rebuild begins.
    presetManager->SetGuiReloadPending(true);
    if (builder != nullptr)
        Debug::StartGuiRebuild(builder->baseView);
}

void BrowserToolbarPreset::OpenSoundDesignWindow()
{
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    // A new window replaces (and deletes) the one held. A window goes on the
    // message loop's next turn after its close: its close button is still on
    // the stack when the callback runs, and only the window that closed goes.
    const uint32_t opening = ++soundDesignerWindowCount;
    // The standalone host's window is see-through, and so is this one there.
    soundDesignerWindow =
        SoundDesignManager::OpenSoundDesignerWindow(presetManager, standalone, display->userArea, [this, opening] {
            // The safe pointer becomes null if the toolbar is deleted before the queued call runs.
            juce::MessageManager::callAsync([safe = juce::Component::SafePointer<BrowserToolbarPreset>(this), opening] {
                // The number tells windows apart. If window 4 closes and window 5 is opened before
                // the queued call runs, the count is 5, the call holds 4, and the new window is
                // kept.
                if (safe != nullptr && safe->soundDesignerWindowCount == opening)
                    safe->soundDesignerWindow.reset();
            });
        });
}

void BrowserToolbarPreset::OpenTutorialEditorWindow()
{
    // One editor window at a time: while one is held, this does nothing, whereas the sound design
    // window is replaced.
    if (tutoEditorWindow != nullptr || builder == nullptr)
        return;
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const int w = display->userArea.getWidth();
    const int h = display->userArea.getHeight();
    auto window = std::make_unique<TutoEditor::TutoEditorWindow>();
    window->Build(presetManager, builder->tutorialAction, builder->tutoZoneSelection, builder->shared,
                  UIBuilder::IsModeEnabled("debug"));
    window->setResizable(true, true);
    // The window goes on the message loop's next turn: its close button is
    // still on the stack when this runs. The widgets stop reporting to its
    // controller at once.
    window->mCloseCallback = [this] {
        // The listener is removed only if it is still this window's controller, so one registered
        // by somebody else stays. The builder holds a raw pointer, which must not outlive the
        // window.
        if (builder != nullptr && tutoEditorWindow != nullptr
            && builder->GetTutorialEditorListener() == tutoEditorWindow->mController.get())
            builder->SetTutorialEditorListener(nullptr);
        // No window number is needed here: until the reset runs, tutoEditorWindow is still set, so
        // no second window can be opened in between.
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<BrowserToolbarPreset>(this)] {
            if (safe != nullptr)
                safe->tutoEditorWindow.reset();
        });
    };
    // For a user area of 1600 by 900 this gives x = 800 - 600 = 200, y = 450 - 393 = 57, width
    // 1200 and height 720. The window is centred across and sits a little above the middle.
    window->setBounds(w / 2 - (6 * w / 16), h / 2 - (7 * h / 16), 6 * w / 8, 4 * h / 5);
    window->setVisible(true);
    window->toFront(true);
    // The member takes ownership before the listener is registered, because the close callback
    // compares the listener with the controller of the window held here.
    tutoEditorWindow = std::move(window);
    builder->SetTutorialEditorListener(tutoEditorWindow->mController.get());
}

void BrowserToolbarPreset::AddDiscoverSimilarItem(juce::PopupMenu& menu)
{
    AddAction(menu, "Discover Similar Presets", true, false, [this] { discoverSimilarPresets(); });
}

void BrowserToolbarPreset::AddTagItems(juce::PopupMenu& menu, const PresetDataId& identity)
{
    // Presets inside a playlist get no tag entries, and no separator either, since the return
    // comes first.
    if (identity.playlistPreset != 0)
        return;
    PresetBrowserModel* model = Browser().GetModel();
    if (model == nullptr)
        return;
    menu.addSeparator();
    const std::vector<std::string> paths = GetPresetsActedOn(identity);
    const std::set<std::string> carried = model->GetTagsOfPresets(paths);
    for (const TagMenuEntry& tag : model->GetTags(false)) {
        // The tick decides what picking does: a ticked tag is taken off the presets, an unticked
        // one is put on them.
        const bool ticked = carried.count(tag.name) != 0;
        TagRow row;
        row.name = tag.name;
        row.displayName = tag.displayName;
        row.colour = tag.colour;
        // The tags list model writes the tag's file and rows and refreshes its views.
        AddAction(menu, tag.displayName, true, ticked, [this, identity, ticked, row] {
            TagsListModel& tags = Browser().GetTagsListModel();
            // The presets are collected again when the entry is picked; the paths gathered above
            // serve only for the ticks.
            const std::vector<std::string> presets = GetPresetsActedOn(identity);
            const bool written =
                ticked ? tags.RemovePresetsFromTag(presets, row) : tags.AddPresetsToTag(presets, row);
            if (!written)
                CLog::Log("preset", 4, "[BrowserToolbarPreset] the tag file of ", row.name, " could not be written");
        }, TagsListModel::CreateTagColourImage(tag.colour, ticked));
    }
}

void BrowserToolbarPreset::AddPlaylistItems(juce::PopupMenu& menu, const PresetDataId& identity)
{
    if (!playlistsInUse || identity.playlistPreset != 0)
        return;
    menu.addSeparator();
    juce::PopupMenu playlists;
    if (PresetBrowserModel* model = Browser().GetModel()) {
        // Playlists are looked up by the instrument's id written as text.
        const std::vector<std::string> names = model->GetPlaylistNames(std::to_string(kOwnInstrumentId));
        // The playlist model appends; without one the playlists cannot take presets.
        const bool editable = Browser().GetPlaylistController() != nullptr;
        for (const std::string& name : names)
            AddAction(playlists, name, editable, false, [this, identity, name] {
                // Fetched again at the time of the pick and checked, as the controller seen while
                // building the menu only decided whether the entry was enabled.
                IPlaylistController* controller = Browser().GetPlaylistController();
                const std::vector<std::string> paths = GetPresetsActedOn(identity);
                if (controller != nullptr && !paths.empty())
                    controller->AddPresets(paths, name, -1);
            });
        if (!names.empty())
            playlists.addSeparator();
    }
    // Outside the model block, so a new playlist can be started even when there is no model or no
    // playlist yet.
    AddAction(playlists, "+ New Playlist", true, false, [this] { createNewPlaylist(); });
    menu.addSubMenu("Add To Playlist", playlists);
}

// Decides which presets the tag and playlist entries work on. When CanSaveAs is false and a model
// exists, these are the selected rows; in every other case they are the paths that belong to the
// given identity.
std::vector<std::string> BrowserToolbarPreset::GetPresetsActedOn(const PresetDataId& identity)
{
    PresetBrowserController& browser = Browser();
    if (!browser.CanSaveAs())
        if (PresetBrowserModel* model = browser.GetModel())
            return model->GetPresetPathsAtIndices(browser.selectedRows);
    return browser.GetPresetPaths(identity);
}

// ---- Opening preset

void BrowserToolbarPreset::ConfirmOpeningPreset()
{
    // Without a popup there is no way to confirm, so the opening preset is left untouched.
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(0);
    messagePopup->SetTitle("Default Preset");
    messagePopup->SetMessage("Are you sure you want to change the opening preset?");
    // The write's result is handed back to the popup, so a failed write returns false, while
    // Cancel returns true without writing.
    messagePopup->SetButton(0, "Overwrite", true, [this] { return WriteOpeningPreset(); });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

bool BrowserToolbarPreset::WriteOpeningPreset()
{
    if (presetManager == nullptr)
        return false;
    // The sound is captured when Overwrite is pressed, not when the menu was opened, so changes
    // made in between are included.
    const PresetData preset = CurrentSoundPreset(*presetManager);
    const bool written = PresetData::WritePresetFile(GetDefaultPresetPath({}), preset);
    if (!written)
        CLog::Log("preset", 4, "[BrowserToolbarPreset] the opening preset could not be written");
    return written;
}

} // namespace Vellmar::DuveZezorizIdo
