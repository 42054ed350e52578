#pragma once

namespace Vellmar::DuveZezorizIdo {

// What the playlist model tells the one playlists menu that is shown. Called
// on the message thread, posted after the edit that caused it.
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;
    // Rebuilds the menu's list from the model's playlists.
    virtual void UpdatePlaylists(bool refresh) = 0;
    // Mirrors the browser's playlists filter: the entry shown selected, -1 none.
    virtual void SetHighlightedIndex(int index) { (void)index; }
    // The model's current playlist was set and is now announced.
    virtual void OnCurrentPlaylistSet() = 0;
};

} // namespace Vellmar::DuveZezorizIdo
