#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

class SoundDesignerModeController;

// One preset's text in a comparison row; an absent cell has no text.
struct ComparisonCell
{
    std::string text;
    bool present = false;
    bool operator==(const ComparisonCell&) const = default;
};

// Cells by column (the preset's position in the browser selection).
using ComparisonRow = std::vector<ComparisonCell>;
// (display name, raw name).
using ComparisonKey = std::pair<std::string, std::string>;

// Grows row to column + 1 (new cells absent) and sets that cell.
void SetComparisonCell(ComparisonRow& row, size_t column, const std::string& text);

// One section of the comparison (the multi presets, part 1, part 2); maps
// ordered by byte-wise comparison.
struct ComparisonSection
{
    std::vector<std::string> names;
    std::map<std::string, ComparisonRow> info;
    std::map<std::string, ComparisonRow> metadata;
    std::map<ComparisonKey, ComparisonRow> parameters;
    std::map<ComparisonKey, ComparisonRow> dataParameters;
    std::map<ComparisonKey, ComparisonRow> addedParameters;
    std::map<ComparisonKey, ComparisonRow> addedDataParameters;
};

// Adds one identity's rows at column: its info and metadata rows and the
// record's values and data values of slot (0: the multi's own or a single's;
// 1, 2: that part's, prefix removed), named through the controller's hooks.
void AddToSection(ComparisonSection& section, const PresetDataId& identity, int slot, size_t column,
                  const PresetData& record, const SoundDesignerModeController& controller);

// Drops the rows every one of the presetCount presets agrees on (and rows
// without a cell) from the info, metadata, parameter and data maps.
void RemoveAgreeingRows(ComparisonSection& section, size_t presetCount);
// Of two presets: parameter and data rows one of them lacks move to the
// "added" maps (an entry already there stays).
void MoveAddedRows(ComparisonSection& section, size_t presetCount);

// The section's CSV text: the title line, then the "Info", "Metadata",
// parameter and data blocks ("Modified ..." and "Added ..." with exactlyTwo).
std::string WriteComparisonSection(const std::string& title, const ComparisonSection& section, bool exactlyTwo);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
