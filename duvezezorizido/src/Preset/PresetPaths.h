#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Per-user folders of the preset system. All lie under the data root (the
// ProgramData known folder: KESTROLYN_DATA_ROOT, else $XDG_DATA_HOME, else
// ~/.local/share), never under the shared temporary folder, and are created
// when missing. Results have no trailing "/". Any thread.

// The maker's folder: "<data root>/Vellmar".
std::string GetMakerDataFolder();
// The preset root: the folder above the resources folder followed by
// "/preset" when that folder exists (a developer's tree), else
// "<data root>/Vellmar/Presets". Logs "[CONF] Presets located on " with the
// result once per process (category "preset", level 2).
std::string GetPresetRootPath();
// The instrument's preferences folder "<data root>/Vellmar/<instrument>/tmp".
std::string GetPreferencesFolder(const std::string& instrumentName);
// The opening preset: the preferences folder of this product, then
// "/defaultpreset", the variation name (effect products only) and ".pref".
std::string GetDefaultPresetPath(const std::string& variationName);

// The file of a factory bank's folder "<product>" that names the bank's
// version (one line; the bank's generator writes it).
inline constexpr const char* kFactoryBankVersionFileName = ".factory-bank-version";

// Lays the factory bank that ships in the bundle ("<resources>/presets",
// holding "<product>/Factory/..." and "<product>/presets.featured.xml") into
// the preset root: files missing there, or differing from the shipped ones,
// are copied; everything else (".info" side files, user presets) is left.
// A bank with a version file is installed once per version: when the preset
// root holds the same version file, nothing else is read; the version file
// is copied last, so that an interrupted install runs again. Returns the
// number of files copied, or -1 when the shipped bank is missing or a copy
// failed (logged under "preset"). Any thread; file system only.
int InstallFactoryPresets(const std::string& shippedPresetsFolder, const std::string& presetRoot,
                          const std::string& productFolder);

} // namespace Vellmar::DuveZezorizIdo
