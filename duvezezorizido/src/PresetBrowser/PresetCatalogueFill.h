#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Reads the identity of one preset file; false when the file is not a preset.
using PresetIdentityReader = std::function<bool(const std::filesystem::path&, PresetDataId&)>;

// The preset files of the instruments' folders below the bank root
// ("<root>/<instrument name>/..."), recursively, in name order. Side files,
// tag and playlist files and hidden files are left out.
std::vector<std::filesystem::path> ListPresetFiles(const std::string& bankRoot, const std::vector<uint32_t>& instruments);

// The reader of the preset files: PresetData's identity of the file, with the
// name and bank that the file system gives and the current taxonomy.
bool ReadPresetIdentity(const std::filesystem::path& path, PresetDataId& identity);

// Brings the catalogue up to the bank: lookup values in batches, then every
// preset file that is new or was written since its row was stored, with its
// characteristics, in transactions of the calling thread's connection; then
// the instruments' featured presets. Returns the number of presets stored.
// Files that do not read are skipped; rows of files that went are kept.
// Once the lookup values are committed the lookup caches are loaded; the
// presets' characteristic links use them, and caches, when given, receives
// them.
size_t FillCatalogue(PresetBrowserModel& model, const std::string& bankRoot, const std::vector<uint32_t>& instruments,
                     const PresetIdentityReader& reader = ReadPresetIdentity,
                     PresetBrowserLookupCache* caches = nullptr);

} // namespace Vellmar::DuveZezorizIdo
