/*
 * Turns the words that a Hunspell checker rejects in a preset's comment into spelling findings,
 * and leaves the caller's warnings untouched when there is no checker or the instrument is exempt.
 */
#include "duvezezorizido/src/sounddesign/PresetSpelling.h"

#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include <sstream>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr uint32_t kUncheckedInstruments[] = {16, 18};

} // namespace

void CheckPresetSpelling(ValidationIssues& warnings, const PresetData& preset, Hunspell* checker)
{
    if (checker == nullptr)
        return;
    for (const uint32_t unchecked : kUncheckedInstruments)
        if (preset.id.instrumentId == unchecked)
            return;
    // FindMisspelledWords reads from a stream, so the comment is wrapped in one.
    std::istringstream comment(preset.id.comment);
    for (const MisspelledWord& misspelled : FindMisspelledWords(checker, comment))
        warnings.AddIssue(kIssueSpelling, preset.id.name + ": " + misspelled.word, preset);
}

} // namespace Vellmar::DuveZezorizIdo
