#pragma once

#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Hunspell;

namespace Vellmar::DuveZezorizIdo {

// Status kinds of the sound-designer operations.
enum SoundDesignStatusKind : int32_t
{
    kStatusError = 0,
    kStatusSuccess = 1,
    kStatusWarning = 2,
    kStatusNotice = 3,
};

// Archive versions above this one cannot be read by the released instruments.
inline constexpr int32_t kMaxReleasedArchiveVersion = 7;

// The per-preset steps of a pack validation on the file at filePath below
// presetRoot: read it normalised (code 43 with the display path when it
// cannot be, or 37 when its archive is newer than 7, which this reader
// refuses too), check its archive version (34, 38; 37 above 7), then, in
// this order, the rule set with the allowed pack names and the instrument's
// hooks, the file-name checks, the spelling check (with a spellChecker) and
// the guideline check; the rules take the type and characteristic tables of
// the preset's instrument. preset receives the preset read, displayPath the
// instrument's name, "/" and the path below the instrument's folder. False
// when the file could not be read.
bool ValidatePresetFile(ValidationIssues& errors, ValidationIssues& warnings, const std::string& presetRoot,
                        const std::string& filePath, const std::vector<std::string>& allowedPackNames,
                        PresetData& preset, std::string& displayPath,
                        const SoundDesignManager::SoundDesignInstrumentHooks& hooks = {},
                        Hunspell* spellChecker = nullptr);

// The status at the end of a validation: kind 2 "<pack> is not valid" when
// either list holds a code, else kind 1 "<pack> is valid !".
std::pair<int32_t, std::string> PackValidationStatus(const std::string& packName, const ValidationIssues& errors,
                                                     const ValidationIssues& warnings);

} // namespace Vellmar::DuveZezorizIdo
