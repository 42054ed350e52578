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

} // namespace Vellmar::DuveZezorizIdo
