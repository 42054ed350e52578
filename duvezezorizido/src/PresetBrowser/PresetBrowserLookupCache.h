#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// Snapshot of the catalogue's lookup tables (names compared byte-wise).
// Belongs to the caller; not synchronised.
struct PresetBrowserLookupCache
{
    std::map<std::pair<std::string, bool>, int32_t> packs; // (name, factory) -> key
    std::map<std::string, int32_t> soundDesigners;
    std::map<std::string, int32_t> artists;
    std::map<std::string, int32_t> types;
    std::map<std::string, int32_t> legacyTypes;
    std::map<std::pair<std::string, int32_t>, int32_t> subtypes; // (name, type key) -> key
    // (characteristic name, characteristic type name) -> key
    std::map<std::pair<std::string, std::string>, int32_t> characteristics;
};

// The browsing state the browser controller keeps in the model and the
// preset search reads. Sort kinds: 1 name, 2 type and subtype, 3 sound
// designer, 4 instrument, 5 bank, 6 featured order.
struct PresetBrowsingState
{
    std::string searchText;
    int32_t listMode = 0;
    bool favouritesFirst = false;
    bool featuredFirst = false;
    int32_t primarySortKind = 1;
    bool primaryDescending = false;
    int32_t secondarySortKind = 3;
    bool secondaryDescending = false;
    bool limitToOne = false;
};

// One entry of the tag menu.
struct TagMenuEntry
{
    std::string name;
    std::string displayName;
    std::string colour; // six hexadecimal digits
};

} // namespace Vellmar::DuveZezorizIdo
