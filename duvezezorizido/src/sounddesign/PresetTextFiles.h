#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

#include <optional>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
class IPresetManager;
}

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The folder preset paths start from: the browser's bank root, or the
// preset root without a browser.
std::string PresetRoot(IPresetManager* presetManager);

// A preset's path below the preset root: the instrument's full name,
// "Factory" or "User", the bank and the name, joined with "/".
std::string RelativePresetPath(const PresetDataId& identity);

// One line of a comments file: the relative path before the first "," or
// ";" (whichever comes first) and the comment after it, one pair of
// enclosing double quotes removed. Nothing for a line with neither.
std::optional<std::pair<std::string, std::string>> ParseCommentLine(const std::string& line);

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
