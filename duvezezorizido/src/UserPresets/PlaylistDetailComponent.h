#pragma once

#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// One entry of the playlists menu: a toggle button that carries its
// playlist's name and index among the instrument's playlists. Clicks, menus
// and drops are handled by the menu, which listens to it. Message thread.
class PlaylistDetailComponent : public Button
{
public:
    PlaylistDetailComponent(const std::string& name, std::string playlist, int playlistIndex)
        : Button(name, true), playlistName(std::move(playlist)), index(playlistIndex)
    {
    }

    std::string playlistName;
    int index = 0;
};

} // namespace Vellmar::DuveZezorizIdo
