#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
class PlaylistLiveComponent;
class UIBuilder;
class ZoomableComponent;

// "liveplaylistpanel": the stage view of the current playlist. One button per
// song; the shown song's presets in the "Live Playlist Component"; clicks,
// the Up and Down keys and the slots "previous-preset", "next-preset",
// "previous-song" and "next-song" step through the playlist model. Signals
// "song-name-changed", "preset-name-changed", "preset-comments-changed" and
// "song-preset-name-changed" carry the names to display. Message thread.
class PlaylistLivePanel : public SmartComponent,
                          public ISmartComponentListener,
                          public IPlaylistController::IView
{
public:
    static constexpr const char* kSongViewportName = "Playlist Live Viewport";
    static constexpr const char* kLiveComponentName = "Live Playlist Component";
    static constexpr const char* kMenuButtonName = "Stage Choose Playlist Menu Button";

    // Runs the playlists menu at the button; the chosen item id, 0 when
    // dismissed. Replaceable for tests.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, SmartComponent& button)>;

    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" when the manager has no browser controller.
    PlaylistLivePanel(const std::string& name, IPresetManager* presetManager);
    ~PlaylistLivePanel() override;

    // The common attributes, then the item style.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Finds the viewport, the preset list and the menu button (each throws
    // CException when missing or of the wrong type) and becomes a view of the model.
    void InitAfterAllGUILoaded() override;
    // The base layout, then Refresh.
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    // IPlaylistController::IView
    void OnPlaylistReloaded() override { Refresh(); }
    void OnCurrentRowChanged(int row) override;
    // Posts ShowEntry for a preset row of a known song.
    void ShowRow(int row) override;
    void OnCuedRowChanged(int row) override;

    // Rebuilds the song buttons and the shown song's preset buttons.
    void Refresh();
    // With load, loads the song's first preset unless the current entry is in
    // it; then shows the song.
    void SelectSong(int32_t index, bool load);
    // Shows the song and scrolls its button, and the entry's button from
    // entry 1 on, into sight.
    void ShowEntry(int32_t songIndex, int32_t presetIdx);
    void PreviousPreset();
    void NextPreset();
    void PreviousSong();
    void NextSong();

    IPlaylistController* GetModel() const { return model; }
    int32_t GetShownSong() const { return shownSong; }
    bool IsCuePending() const { return cuePending; }
    const std::vector<std::unique_ptr<PlaylistLiveItem>>& GetSongItems() const { return songItems; }
    PlaylistLiveComponent* GetLiveComponent() const { return liveComponent; }
    ZoomableComponent* GetSongViewport() const { return songViewport; }
    SmartComponent* GetMenuButton() const { return menuButton; }

    PlaylistLiveItemAttributes itemStyle;
    MenuRunner menuRunner;

private:
    void ShowPlaylistsMenu();
    void ForgetLiveComponentButtons();
    // The song of the current playlist at the position; null outside.
    const Playlists::Song* SongAt(int32_t index) const;

    IPresetManager* presetManager = nullptr;          // not owned
    IPlaylistController* model = nullptr;             // not owned; the browser controller's
    ZoomableComponent* songViewport = nullptr;        // not owned
    SmartComponent* menuButton = nullptr;             // not owned
    PlaylistLiveComponent* liveComponent = nullptr;   // not owned
    int32_t shownSong = 0;
    bool cuePending = false;
    bool refreshing = false;                          // Refresh resizes the panel, which lays it out again
    DeclarativeUI::SShared* buildContext = nullptr;   // for InitAfterAllGUILoaded, not owned
    Signal<void(const std::string&)> songNameChanged;
    Signal<void(const std::string&)> presetNameChanged;
    Signal<void(const std::string&)> presetCommentsChanged;
    Signal<void(const std::string&)> songPresetNameChanged;
    std::vector<std::unique_ptr<PlaylistLiveItem>> songItems; // in song order
};

} // namespace Vellmar::DuveZezorizIdo
