#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Playlists {

// Plain values in which playlists travel between the playlist files, the
// playlist model and its views. UTF-8 texts, copied freely; no behaviour.

// A playlist of the instrument and its 0-based position among them.
struct Playlist
{
    std::string name;
    int32_t idx = -1;

    bool operator==(const Playlist&) const = default;
};

// One preset copy of a song, as the database lists it.
struct Entry
{
    int32_t presetIdx = -1;      // position within the song (Playlist_Presets.idx); -1: none (a song row's entry)
    int32_t songIdx = -1;        // position of the song (Playlist_Songs.idx); -1: none
    std::string songName;
    std::string name;            // Preset_Id.name
    std::string filePath;        // Preset_Id.file_path of the copy
    std::string uuid;            // "%%%%-%%%%-%%%%-%%%%", unique within the playlist
    std::string type;            // Types_V2.name
    std::string subtype;         // Subtypes_V2.name
    int32_t instrumentKey = 0;   // 0 when the column is empty
    int32_t instrumentKeyPart1 = 0;
    int32_t instrumentKeyPart2 = 0;
    std::string instrumentVersion;
    std::string instrumentVersionPart1;
    std::string instrumentVersionPart2;
    bool isPlaceholder = false;  // only fixed-layout models have placeholders; never set here

    bool operator==(const Entry&) const = default;
};

// A song of a playlist with its entries in order.
struct Song
{
    int32_t idx = -1;   // position in the playlist
    int32_t key = -1;   // Playlist_Songs.key_id
    std::string name;
    std::vector<Entry> presets;

    bool operator==(const Song&) const = default;
};

// One line of the flattened playlist: a song row carries its whole song
// (entries included) and an empty entry; a preset row an empty song and its
// entry.
struct Row
{
    bool isSong = false;
    Song song;
    Entry entry;

    bool operator==(const Row&) const = default;
};

} // namespace Vellmar::DuveZezorizIdo::Playlists
