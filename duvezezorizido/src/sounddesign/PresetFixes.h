#pragma once

#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the automatic fixes need beyond the finding itself.
struct PresetFixContext
{
    // Fix 12: loads the preset into the running instrument and, when its
    // macros were repaired on the way, replaces the preset's values by the
    // instrument's; true when it did. Unset: fix 12 fails.
    std::function<bool(PresetData&)> repairMacrosThroughInstrument;
    // Fix 7: the instrument's variations, as the rule set read them; not
    // owned. Null: fix 7 changes nothing.
    const SoundDesignManager::SoundDesignInstrumentHooks* instrumentHooks = nullptr;
};

// Applies the fix of the finding's code to its preset and target path;
// writes nothing. False when the fix cannot apply (a preset without name or
// bank, an empty comment for 0, a word the title case cannot capitalise for
// 5 and 18, no repaired macros for 12). Codes without a fix succeed
// unchanged. Renaming fixes move the target path's file or bank folder
// segment only, whatever else in the path reads the same.
bool ApplyValidationFix(ValidationIssue& issue, const PresetFixContext& context);

// Title case of fixes 5 and 18: every word (between single blanks) that is
// not a small word, not empty, not a lone "(" and does not begin with a digit
// gets its first letter, or the one after a leading "(", in upper case.
std::string TitleCaseWords(const std::string& text);

} // namespace Vellmar::DuveZezorizIdo
