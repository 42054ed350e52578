#pragma once

#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// The song row of the playlist editor: a toggle button showing the song's
// name in white on a transparent background until the list's item style is
// applied. Holds a copy of its song (entries included). Clicks, menus and
// drags are handled by the editor, which listens to it. Message thread.
class SongDetailComponent : public Button
{
public:
    SongDetailComponent(const std::string& name, const Playlists::Song& rowSong);

    Playlists::Song song;
};

} // namespace Vellmar::DuveZezorizIdo
