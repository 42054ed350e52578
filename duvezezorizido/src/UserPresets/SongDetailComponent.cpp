/*
 * Turns a song into a toggle button whose visible text and JUCE title, which accessibility clients
 * read, are both the song's name.
 */
#include "duvezezorizido/src/UserPresets/SongDetailComponent.h"

namespace Vellmar::DuveZezorizIdo {

SongDetailComponent::SongDetailComponent(const std::string& name, const Playlists::Song& rowSong)
    : Button(name, true), song(rowSong)
{
    SetText(song.name);
    SetTextColour(0xFFFFFFFFu);
    textColourOff = 0xFFFFFFFFu;
    SetBackgroundColour(0x00000000u);
    setTitle(juce::String::fromUTF8(song.name.c_str()));
}

} // namespace Vellmar::DuveZezorizIdo
