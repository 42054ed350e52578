#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPlaylistController;
class IPresetManager;
class UIBuilder;

// The browser's new-playlist button ("newplaylistbutton"), momentary: a click
// asks for a name and creates an empty playlist with one song; presets
// dropped on it make a playlist that holds them; the slot
// "NewPlaylistFromToolbar" makes one from the presets selected in the
// browser's result list, else from the current preset. The playlist model
// creates the playlist and tells the playlists menu. Without a model clicks
// and drops do nothing. Message thread.
class NewPlaylistButton : public Button,
                          public ISmartComponentListener,
                          public PopupsHelper,
                          public juce::DragAndDropTarget
{
public:
    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one; CException for bad attributes.
    static std::unique_ptr<NewPlaylistButton> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name);
    // Create, in the widget registry's form.
    static std::unique_ptr<SmartComponent> CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool& handled);

    // Neither pointer is owned; both may be null.
    NewPlaylistButton(const std::string& name, IPresetManager* presetManager, IPlaylistController* model);
    ~NewPlaylistButton() override;

    // Opens the name popup; the confirmed name becomes a playlist holding the
    // presets (none: one empty song "Song 1"). A refused name shows the
    // model's error and keeps the popup open.
    virtual void CreateNewPlaylist(std::vector<DraggedPreset> presets);
    // "Playlist <n>" for the first n from 1 that names no playlist.
    std::string ProposeName() const;
    // The presets of the browser's selected result rows (unreadable files
    // left out), else the current preset. Throws std::runtime_error without a
    // browser controller.
    std::vector<DraggedPreset> CollectToolbarPresets() const;

    // The popups, then the button shows itself; kept from Create.
    void InitAfterAllGUILoaded() override;

    // ISmartComponentListener: any click on the button.
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    bool IsDropHighlighted() const { return dropHighlight; }
    IPlaylistController* GetPlaylistModel() const { return model; }

private:
    void HighlightDrop();
    void EndDropHighlight();

    IPresetManager* presetManager = nullptr; // not owned
    IPlaylistController* model = nullptr;    // not owned
    bool dropHighlight = false;
    UIBuilder* builder = nullptr; // from Create until InitAfterAllGUILoaded
};

} // namespace Vellmar::DuveZezorizIdo
