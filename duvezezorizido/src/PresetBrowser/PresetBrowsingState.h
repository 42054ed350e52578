#pragma once

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The browsing state the browser controller keeps in the model and the
// preset search reads. Sort kinds: 1 name, 2 type and subtype, 3 sound
// designer, 4 instrument, 5 bank, 6 featured order.
struct PresetBrowsingState
{
    std::string searchText;
    int32_t listMode = 0;
    bool favouritesFirst = false;
    bool featuredFirst = false;
    // Only the instrument's featured presets.
    bool featuredOnly = false;
    int32_t primarySortKind = 1;
    bool primaryDescending = false;
    int32_t secondarySortKind = 3;
    bool secondaryDescending = false;
    bool limitToOne = false;
};

} // namespace Vellmar::DuveZezorizIdo
