#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// One entry of the browser as a controller keyboard shows it: a preset, a
// filter value or a playlist entry.
struct PresetBrowserEntry
{
    std::string name;
    std::string header;    // the type text, or the filter list's title
    std::string secondary; // further text; empty when none
    bool liked = false;

    bool operator==(const PresetBrowserEntry& other) const = default;
};

// What a controller's browser display shows of the browse position: the
// item, the category it stands in, and flags.
struct HardwareBrowserLine
{
    static constexpr uint32_t kLiked = 1;        // a liked preset, a chosen filter value
    static constexpr uint32_t kInPresetList = 2; // a preset of the browser's result list
    static constexpr uint32_t kInPlaylist = 4;   // a preset of the playlist being played

    std::string text;      // the item
    std::string category;  // its header: a preset's type, the filter list, the playlist
    std::string secondary; // the entry's further text; empty when none
    uint32_t flags = 0;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    // The line as the entry the displays show.
    PresetBrowserEntry ToEntry() const { return {text, category, secondary, Has(kLiked)}; }
    bool operator==(const HardwareBrowserLine& other) const = default;
};

} // namespace Vellmar::DuveZezorizIdo
