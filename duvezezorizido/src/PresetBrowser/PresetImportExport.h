#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The files the preset toolbar imports and exports: one preset as a preset
// file, several (a bank) as a zip archive of preset files, entries
// "<bank>/<name>.<extension>". Message thread; no state.
namespace PresetImportExport {

// The playlist archive's extension, with its dot.
inline constexpr const char* kPlaylistExtension = ".vplst";

// "%Y%m%d_%Hh%M" of the local time: 20250131_14h05.
std::string FormatDateStamp(const juce::Time& time);
// instrument + "_Preset_" + preset + "_" + stamp.
std::string PresetExportFileName(const std::string& instrumentName, const std::string& presetName,
                                 const juce::Time& time);
// instrument + "_Bank_" + bank + "_" + stamp.
std::string BankExportFileName(const std::string& instrumentName, const std::string& bankName,
                               const juce::Time& time);
// "*.vplst;" + presetPattern + ";"; "*" when that is only white space.
std::string BuildImportPattern(const std::string& presetPattern);
// The pattern itself, "*" when it is empty or only white space.
std::string BuildExportPattern(const std::string& presetPattern);

// Writes one preset as a preset file, several as an archive, through a
// temporary file beside target renamed over it (a failed write leaves
// target as it was). False with the reason in error.
bool ExportPresets(const std::filesystem::path& target, const std::vector<PresetData>& presets,
                   const std::string& extension, std::string& error);

// The most an archive entry may hold: a preset's text is a few hundred
// kilobytes; a larger entry is refused unread.
inline constexpr int64_t kMaxArchiveEntryBytes = 16 * 1024 * 1024;

// The presets of a preset file or an archive of them. False (nothing read)
// with the reason in error when the file is neither, or an archive entry is
// not a preset; entries in error (no preset, or larger than
// kMaxArchiveEntryBytes) are named in failedNames.
bool ReadPresets(const std::filesystem::path& source, std::vector<PresetData>& presets,
                 std::vector<std::string>& failedNames, std::string& error);

} // namespace PresetImportExport
} // namespace Vellmar::DuveZezorizIdo
