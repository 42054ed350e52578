#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"
#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"
#include "duvezezorizido/src/UserPresets/PresetLiveComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;
class ZoomableComponent;

// "liveplaylistcomponent" (also "playlistlivecomponent"): the preset buttons of the song the live panel
// shows, one per entry with a name and a file, stacked from the top. Its
// height follows the buttons (1 and hidden without any) once it was given a
// song. Message thread.
class PlaylistLiveComponent : public SmartComponent
{
public:
    static constexpr const char* kContentViewportName = "Playlist Content Viewport";

    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);

    explicit PlaylistLiveComponent(const std::string& name, const PlaylistLiveItemAttributes& style = {});
    ~PlaylistLiveComponent() override;

    // The common attributes, then the item style.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Throws CException when "Playlist Content Viewport" is missing or no
    // zoomable component.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;

    // Rebuilds the buttons for the song's entries.
    void SetSong(const std::string& name, int32_t songIdx, const std::vector<Playlists::Entry>& entries);

    const std::string& GetSongName() const { return songName; }
    const std::vector<Playlists::Entry>& GetEntries() const { return entries; }
    const std::vector<std::unique_ptr<PresetLiveComponent>>& GetButtons() const { return buttons; }
    // The button of the entry presetIdx; null when there is none.
    PresetLiveComponent* FindButton(int32_t presetIdx) const;
    ZoomableComponent* GetContentViewport() const { return contentViewport; }

    PlaylistLiveItemAttributes itemStyle;

private:
    void LayOutButtons();

    std::string songName;
    std::vector<Playlists::Entry> entries;
    std::vector<std::unique_ptr<PresetLiveComponent>> buttons; // in entry order
    ZoomableComponent* contentViewport = nullptr;              // not owned
    DeclarativeUI::SShared* buildContext = nullptr;            // for InitAfterAllGUILoaded, not owned
    bool songSet = false;                                      // SetSong ran
};

} // namespace Vellmar::DuveZezorizIdo
