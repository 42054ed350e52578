#pragma once

#include "duvezezorizido/src/Preset/FileToExport.h"
#include "duvezezorizido/src/Preset/PresetData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;

// The files the preset toolbar imports and exports: one preset as a preset
// file, several (a bank) as a zip archive of preset files, entries
// "<bank>/<name>.<extension>" (NUL, "/", "\\" and ":" of the names written
// "_"). Message thread; no state.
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
// "*.vplst;" + presetPattern + ";", then ";*.syx" when SysEx dumps are
// imported; "*" when that is only white space.
std::string BuildImportPattern(const std::string& presetPattern, bool withSysex = false);
// The pattern itself, "*" when it is empty or only white space.
std::string BuildExportPattern(const std::string& presetPattern);

// Writes one preset as a preset file, several as an archive of stored
// entries (a preset whose entry name is taken is left out, logged), through
// a temporary file beside target renamed over it (a failed write leaves
// target as it was). False with the reason in error.
bool ExportPresets(const std::filesystem::path& target, const std::vector<PresetData>& presets,
                   const std::string& extension, std::string& error);

// The folder of an archive that holds the files the presets need: a name
// that no bank folder takes (bank names have no dot at their edges).
inline constexpr const char* kArchiveFilesFolder = ".samples";

// The same with the files each preset needs: filesOf is handed a copy of
// each preset, in order, which is written as it leaves it (its sample records
// rewritten to the files' places); every file listed goes in as
// kArchiveFilesFolder + "/" + its destination, and the file is then an
// archive even for one preset. A destination listed again is written once,
// from its first source; one that is absolute or leaves the folder is left
// out (logged). False with the reason when a listed source is no file.
bool ExportPresets(const std::filesystem::path& target, const std::vector<PresetData>& presets,
                   const std::string& extension, const FilesToExportLister& filesOf, std::string& error);

// The most an archive entry may hold: a preset's text is a few hundred
// kilobytes; a larger entry is refused unread.
inline constexpr int64_t kMaxArchiveEntryBytes = 16 * 1024 * 1024;

// The most a file that travels with the presets may hold (a sample).
inline constexpr int64_t kMaxArchiveFileBytes = int64_t(256) * 1024 * 1024;

// The presets of a preset file or an archive of them, its entries stored or
// deflated. False (nothing read) with the reason in error when the file is
// neither, or an archive entry is not a preset; entries in error (no preset,
// or larger than kMaxArchiveEntryBytes) are named in failedNames. The files
// under kArchiveFilesFolder are no presets and are passed over.
bool ReadPresets(const std::filesystem::path& source, std::vector<PresetData>& presets,
                 std::vector<std::string>& failedNames, std::string& error);
// The same, with the files under kArchiveFilesFolder appended to files, each
// under its place below that folder (as the archive names it, unchecked);
// one larger than kMaxArchiveFileBytes is left out (logged).
bool ReadPresets(const std::filesystem::path& source, std::vector<PresetData>& presets,
                 std::vector<FileToImport>& files, std::vector<std::string>& failedNames, std::string& error);

// What ImportPresets took in.
struct ImportedPresets
{
    // The presets saved and entered in the database, in order, and the file
    // each was saved to.
    std::vector<PresetData> presets;
    std::vector<std::string> paths;
    // The entries and presets in error: unreadable, refused or not saved.
    std::vector<std::string> failedNames;
    // Why the file could not be read.
    std::string error;
};
// Takes in the presets of source (ReadPresets, with the files that came with
// them) as user presets, or in sound-design mode each as the factory or user
// preset its identity names: one whose name or bank is no file name, a user
// preset of the reserved bank (IPresetManager::IsReservedBankName) or one
// whose instrument is unknown is refused (instrument 0 is this product's
// own); each other goes through the manager's
// ImportPresetHook with a copy of the files, then AddPresetsToDataBase saves
// and enters those it accepted. False when the file could not be read or the
// import raised a std::exception (the reason in error); the presets in error
// are named in failedNames either way. Throws nothing.
bool ImportPresets(IPresetManager& manager, const std::filesystem::path& source, ImportedPresets& result);

} // namespace PresetImportExport
} // namespace Vellmar::DuveZezorizIdo
