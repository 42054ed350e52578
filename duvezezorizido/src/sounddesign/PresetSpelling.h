#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

class Hunspell;

namespace Vellmar::DuveZezorizIdo {

// Files one finding with code 44 in warnings per word of the preset's
// comment that checker rejects, message "<name>: <word>". Nothing for a null
// checker or for the instruments 16 and 18 (their comments are not English
// prose).
void CheckPresetSpelling(ValidationIssues& warnings, const PresetData& preset, Hunspell* checker);

} // namespace Vellmar::DuveZezorizIdo
