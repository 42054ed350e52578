#pragma once

#include <string>

namespace Vellmar::DuveZezorizIdo {
class PresetData;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::WrapperLib {

// Finding and loading the preset an instance starts from. Host thread or
// message thread; file system only; no lock.

// The product folder under the preset root.
inline constexpr const char* kDefaultPresetProductName = "Kestrolyn One";
inline constexpr const char* kFeaturedPresetsFileName = "presets.featured.xml";

// The user's default preset, the same for every kind: "defaultpreset.pref"
// in the user data folder "tmp" (the preferences' folder, created when
// missing), where the opening preset is saved. The installed resources lie in
// the bundle, which users cannot write, so the folder is the per-user one.
std::string GetUserDefaultPresetFile();
// Writes the preset as the user's default (folders created, temporary file
// renamed over the old one). False when the folder cannot be named or written.
bool WriteUserDefaultPreset(const DuveZezorizIdo::PresetData& preset);

// The default preset of a kind ("" for the instrument's own default, or a
// channel layout such as "Mono"): the user default file when it exists
// (absolute path); else the first item of "<root>/<product>/<featured file>"
// whose path names the product and, for a kind, the kind as its second part
// ("<product>/<kind>/<file>"); else the first regular file of
// "<root>/<product>/Factory/<kind or Factory>/". Paths other than the user
// file are relative to the root. Empty when nothing is found, also when the
// featured file is missing or does not parse. An item without "path" throws
// CException.
std::string FindDefaultPresetPath(const std::string& productName, const std::string& presetRoot,
                                  const std::string& featuredFileName, const std::string& kind);

// Loads the preset at path (absolute, or relative to presetRoot; never the
// working folder) into destination and fixes it up. On failure (logged under
// "init", level 4) the answer is false: without a path or a file to open,
// destination stays as it was; a file that cannot be read empties it, so no
// half-read preset is taken for a default. Never throws.
bool LoadDefaultPreset(const std::string& path, const std::string& presetRoot,
                       DuveZezorizIdo::PresetData& destination);

} // namespace Vellmar::WrapperLib
