#pragma once

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/sounddesign/InstrumentHooks.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Issue codes of the authoring rules. The numbers travel in validation CSV
// files and tab groups: never renumber.
enum IssueCode : int32_t
{
    kIssueCommentCapital = 0,
    kIssueCommentFullStop = 1,
    kIssueNameOpenParenthesisBlank = 2,
    kIssueNameBlankCloseParenthesis = 3,
    kIssueNameUnderscore = 4,
    kIssueNameWordCapital = 5,
    kIssuePackUnderscore = 6,
    kIssueInstrumentVariation = 7,
    kIssueFactoryFlag = 8,
    kIssueFavoriteFlag = 9,
    kIssueStyles = 10,
    kIssueSubtype = 11,
    kIssueMacroRange = 12,
    kIssueMacroMainSlot = 13,
    kIssueMorveltPartsOff = 14,
    kIssueStateReserved = 15,
    kIssueHardwareMapping = 16,
    kIssueGuideline = 17,
    kIssuePackWordCapital = 18,
    kIssueCommentDoubleBlank = 19,
    kIssueCommentLineBreak = 20,
    kIssueNameEmpty = 21,
    kIssuePackEmpty = 22,
    kIssuePackNotAllowed = 23,
    kIssueTypeUnknown = 24,
    kIssueSoundDesignerMissing = 25,
    kIssueInstrumentUnknown = 26,
    kIssueNameTooLong = 27,
    kIssueNameBlankAtEdge = 28,
    kIssuePackBlankAtEdge = 29,
    kIssueFileNameDiffers = 30,
    kIssueFileNameCharacter = 31,
    kIssueFileNameEdge = 32,
    kIssueHiddenPreset = 33,
    kIssueFileNotOpened = 34,
    kIssueModeUnknown = 35,
    kIssueMultiWithoutParts = 36,
    kIssuePresetDataVersion = 37,
    kIssueArchiveHeader = 38,
    kIssueParameterValue = 39,
    kIssueCharacteristicGroup = 40,
    kIssueInstrumentVersion = 41,
    kIssueVariationName = 42,
    kIssueUnreadablePreset = 43,
    kIssueSpelling = 44,
    kIssuePackParenthesis = 45,
    kIssuePartInstrumentUnknown = 46,
};

// Display name of each of the 47 codes. A code outside the map throws
// std::out_of_range ("invalid unordered_map<K, T> key") from at().
const std::unordered_map<int32_t, std::string>& IssueCodeNames();
// The automatic fix of codes 10 to 14, as the fix buttons describe it.
const std::unordered_map<int32_t, std::string>& IssueFixDescriptions();

// One finding of one preset.
struct ValidationIssue
{
    std::string targetPath; // where the preset will be once fixed; renaming fixes move it
    std::string sourcePath; // where the preset was on disk when the finding was made
    std::string message;
    PresetData preset;      // as read, later as fixed
    int32_t code = 0;
};

// Findings by code (ascending), in insertion order within a code. A code
// without a finding has no entry. Not synchronised: the validation task
// fills it, the message thread reads it after the task ended.
class ValidationIssues
{
public:
    explicit ValidationIssues(std::string presetRoot);

    // Files a finding whose two paths are the preset's full path: root,
    // instrument folder, then the identity's "Factory"/"User" path.
    void AddIssue(int32_t code, const std::string& message, const PresetData& preset);
    // Removes the finding of the same code and source path; the code goes
    // with its last finding.
    void RemoveIssue(const ValidationIssue& issue);
    // RemoveIssue, then the preset's findings under other codes take the
    // fixed preset and its target path as both their paths.
    void UpdateAfterFix(const ValidationIssue& issue);
    void Clear() { issues.clear(); }

    bool IsEmpty() const { return issues.empty(); }
    // The total number of findings over every code.
    size_t CountIssues() const;
    const std::string& GetPresetRoot() const { return presetRoot; }
    // The full path AddIssue gives the preset.
    std::string GetFullPresetPath(const PresetDataId& identity) const;

    std::map<int32_t, std::vector<ValidationIssue>> issues;

private:
    std::string presetRoot;
};

// Small words that the title-case rules and fixes leave as written (exact match).
bool IsTitleCaseSmallWord(const std::string& word);
// True when every word (run between single blanks) that is not empty, not a
// small word and does not begin with a digit begins with a letter A to Z.
bool AreWordsCapitalised(const std::string& text);

// The authoring rules over one preset's identity and values. Comment
// findings (codes 0, 1, 19, 20) go to warnings, every other one to errors.
// typeTable: type -> its subtypes; characteristicTable: category -> allowed
// values; allowedPackNames: the packs the preset may belong to (empty: any).
// hasFindings is set when anything was filed. The rules that need the
// instrument ask its hooks and file nothing when the hook is unset: 7 (a
// slot's recorded variation differs from the one its variation parameter
// selects, hooks.variations) and 12 (hooks.hasInvalidMacroRange).
void RunPresetRules(ValidationIssues& errors, ValidationIssues& warnings, const PresetData& preset,
                    const std::map<std::string, std::vector<std::string>>& typeTable,
                    const std::map<std::string, std::vector<std::string>>& characteristicTable,
                    const std::vector<std::string>& allowedPackNames, bool& hasFindings,
                    const SoundDesignManager::SoundDesignInstrumentHooks& hooks = {});

// The variation index a variation parameter's value selects among count
// names: index i of n stands at i / (n - 1), the nearest one is taken.
int32_t VariationIndexOfValue(float value, size_t count);
// The first slot (0 main, 1 part 1, 2 part 2) whose instrument has
// variations and records another one than its variation parameter selects,
// with the selected index; none when every slot agrees or hooks.variations
// is unset. A slot without the parameter is not checked.
struct VariationRepair
{
    int32_t slot = 0;
    int32_t selected = 0;
};
std::optional<VariationRepair> FirstDisagreeingVariation(const PresetData& preset,
                                                         const SoundDesignManager::SoundDesignInstrumentHooks& hooks);

// The guideline findings: code 17 in warnings when hooks.modWheelAssigned
// says the preset leaves the modulation wheel unassigned; nothing when the
// hook is unset. Message: the preset's name, " : ", the code's name.
void CheckPresetGuidelines(ValidationIssues& errors, ValidationIssues& warnings, const PresetData& preset,
                           const SoundDesignManager::SoundDesignInstrumentHooks& hooks);

// The number after the archive header of the preset file at path, or -1.
// Files code 34 (with the path) when the file cannot be opened and code 38
// (path, " : ", the line read) when it does not begin with the archive header.
// The findings name the path as their message; the preset is an empty record.
int32_t ReadPresetArchiveVersion(ValidationIssues& issues, const std::string& path);

// File-name findings of a preset stored under fileName: 30 the name differs
// from the preset's name, 31 a character a file name cannot hold, 32 a blank
// or dot at either end or a reserved device name.
void CheckPresetFileName(const PresetData& preset, ValidationIssues& errors, const std::string& fileName);

} // namespace Vellmar::DuveZezorizIdo
