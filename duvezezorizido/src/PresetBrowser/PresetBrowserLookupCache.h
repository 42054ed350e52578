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

} // namespace Vellmar::DuveZezorizIdo
