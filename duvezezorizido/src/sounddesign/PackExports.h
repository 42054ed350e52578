#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The pack description of the presets of a pack (list order), as the
// product page is prepared from it: "---", then the keyed lines. With a
// progress, each of its four passes over the presets (designers, names,
// types, instruments) adds 0.25 / n per preset.
std::string BuildPackYaml(const std::string& packName, const std::vector<PresetDataId>& presets,
                          std::atomic<double>* progress = nullptr);
// The designers in list order, each followed by " , " unless the text so
// far already holds it (empty designers are never added).
std::string BuildDesignerList(const std::vector<PresetDataId>& presets);

// The preset list's header line ("Preset;Designer;...;Comment;") and one
// preset's line; only the comment is cleaned (";" becomes ".").
std::string PackCsvHeader();
std::string PackCsvLine(const PresetDataId& identity);

// A status kind and text, as the sound-designer operations report them.
using ExportStatus = std::pair<int32_t, std::string>;

// Writes the YAML text to path (replacing a file there). Kind 1
// "Successfully exported <pack> to .YAML", or kind 0 "Error when trying to
// open file" / "Error when trying to write file" when the file cannot be
// created or written.
ExportStatus WritePackYamlFile(const std::string& path, const std::string& packName,
                               const std::vector<PresetDataId>& presets, std::atomic<double>* progress = nullptr);

// One preset of the CSV export: its identity and the file it is read from.
struct PackCsvEntry
{
    PresetDataId identity;
    std::string filePath;
};

// The preset list: the header, then a line per entry whose file reads as a
// preset (others are skipped). Before each readable preset a taskState of 1
// stops it (progress 1, kind 2 "Export cancelled", lines so far kept);
// progress grows by 1 / n per line. Kind 1 "Successfully exported to CSV";
// kind 0 "Error when trying to open file" or "Error when trying to write
// file" when the file cannot be created or written.
ExportStatus WritePackCsvFile(const std::string& path, const std::vector<PackCsvEntry>& entries,
                              const std::atomic<int32_t>& taskState, std::atomic<double>& progress);

} // namespace Vellmar::DuveZezorizIdo
