#pragma once

#include "duvezezorizido/src/UserPresets/IPlaylistsMenu.h"
#include "duvezezorizido/src/UserPresets/UserPresetsViewBase.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class IPlaylistController;
class IPresetDragSource;
class IPresetManager;
class PlaylistDetailComponent;
class UIBuilder;

// The browser's list of the instrument's playlists ("playlistsmenu"): one
// PlaylistDetailComponent per playlist in playlist order. A click makes the
// playlist current in the model; the item menu renames, duplicates, deletes
// or exports one; entries are dragged to reorder the playlists; presets from
// a result list or rows from the playlist editor are dropped on an entry, and
// hovering such a drag over an entry for 400 ms opens its playlist. Every
// edit goes through the model, which tells the menu about changes through
// IPlaylistsMenu (posted). Without a model the menu is empty and its slots do
// nothing. Message thread.
class PlaylistsMenu : public IPlaylistsMenu, public UserPresetsViewBase, public juce::Timer
{
public:
    static constexpr const char* kReorderDragDescription = "DRAG_PLAYLISTS_IN_MENU";
    static constexpr const char* kPresetDragDescription = "ROW_PRESET_DRAG";
    static constexpr const char* kEditorDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    static constexpr int kHoverOpenMs = 400;
    // Mouse travel (pixels, rounded) before an entry drag starts.
    static constexpr int kDragThreshold = 7;

    // The ids of the item menu's entries.
    enum class ItemMenuEntry : int
    {
        Rename = 1,
        Duplicate = 2,
        Delete = 3,
        Export = 4,
    };

    // Runs the item menu modally and answers the chosen id (0 when dismissed); tests replace it.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, Button& item)>;
    // Asks for the file to export to (save mode, overwrite warning); none when cancelled. Tests replace it.
    using SaveChooser =
        std::function<std::optional<juce::File>(const std::string& title, const juce::File& start, const std::string& pattern)>;

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one; CException for bad attributes.
    static std::unique_ptr<PlaylistsMenu> Create(UIBuilder& builder, const xml_tools::Node* node, const std::string& name);
    // Create, in the widget registry's form.
    static std::unique_ptr<SmartComponent> CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool& handled);

    // Neither pointer is owned; both may be null. Registers with the model
    // and asks it for the playlists.
    PlaylistsMenu(const std::string& name, IPresetManager* presetManager, IPlaylistController* model);
    ~PlaylistsMenu() override;

    // IPlaylistsMenu
    void UpdatePlaylists(bool rebuild) override;
    void SetHighlightedIndex(int index) override;
    void OnCurrentPlaylistSet() override;

    virtual bool CanExport() { return true; }
    // Deletes through the model; "OpenAllSoundsView" when it was the current playlist.
    virtual void DeletePlaylist(const std::string& name);
    // Renames through the model; its refusal shows in the "Error" popup.
    virtual void RenamePlaylist(const std::string& oldName, const std::string& newName);

    // The popups of the item menu, for the playlist name.
    void ShowRenamePopup(const std::string& name);
    void ShowDuplicatePopup(const std::string& name);
    void ShowDeleteConfirmation(const std::string& name);
    void ExportPlaylist(const std::string& name);

    // The entry after which a reordering drop at the position (menu
    // coordinates) inserts: -1 before the first, -2 nowhere.
    int GetDropIndex(juce::Point<int> position) const;
    PlaylistDetailComponent* GetEntry(int index) const;

    // UserPresetsViewBase
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool IsItemSelected(int index) const override;
    void SelectItem(int index) override;
    void ShowItemMenu(Button* item) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // juce::Timer: opens the hovered playlist.
    void timerCallback() override;

    IPlaylistController* GetPlaylistModel() const { return model; }
    int GetHighlightedIndex() const { return highlightedIndex; }
    // The entry under a drag from outside, when one is.
    std::optional<int> GetDropHover() const { return dropHover ? std::optional<int>(dropHoverIndex) : std::nullopt; }
    std::optional<int> GetOpened() const { return opened ? std::optional<int>(openedIndex) : std::nullopt; }

    ButtonIconAttributes itemIcon;
    bool hasItemIcon = false;
    MenuRunner menuRunner;
    SaveChooser chooseSaveFile;

private:
    void EndDragStates();
    void ShowError(const std::string& error) { ShowPopup("Error", error); }

    IPlaylistController* model = nullptr;    // not owned
    IPresetManager* presetManager = nullptr; // not owned
    int dropHoverIndex = 0;
    bool dropHover = false;
    int openedIndex = 0;
    bool opened = false;
    int highlightedIndex = -1;
    // The component of the current drag from outside, an IPresetDragSource.
    juce::Component::SafePointer<juce::Component> dragSource;

    Signal<void()> openPlaylistsView;
    Signal<void()> openAllSoundsView;
};

} // namespace Vellmar::DuveZezorizIdo
