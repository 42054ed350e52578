#pragma once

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

} // namespace Vellmar::DuveZezorizIdo
