/*
 * Checks one preset against the authoring rules and keeps the findings by code. RunPresetRules
 * lets the rule groups append codes to one list, then files each code in the errors or the
 * warnings sink with a message built from the preset's name. What only the instrument can tell is
 * asked through hooks, and an unset hook files nothing. The sinks identify a preset by the path
 * made from its identity; removal and the update after a fix both search by that path. Guidelines,
 * the archive header and the file name are checked by separate functions that file their findings
 * directly.
 */
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kArchiveHeader = "22 serialization::archive 10 0 ";
// Must equal the number of characters in kArchiveHeader, closing blank included.
// ReadPresetArchiveVersion compares exactly this many characters with the whole header text and
// starts reading the number right behind them, so a different length would reject every file.
constexpr size_t kArchiveHeaderLength = 31;
// Counted in bytes, since it is compared with std::string::size(): 64 pass, 65 are a finding, and
// a character encoded in several bytes counts several times.
constexpr size_t kMaxPresetNameLength = 64;

// Compared with whole words as they stand between blanks, punctuation included. That is why "it)"
// has an entry of its own: in "Pad it)" the parenthesis stays attached to the word.
const std::array<const char*, 32> kSmallWords = {"and", "to", "in",  "of",  "is", "as", "at", "a",
                                                 "an",  "it", "of",  "or",  "on", "the", "&", "n",
                                                 "for", "into", "w", "with", "m7", "m9", "bpm", "la",
                                                 "du",  "le", "un",  "les", "des", "ne", "de", "it)"};

// Decides alone whether a rule finding becomes a warning or an error. A new comment rule has to be
// added here, or SinkOf sends its code to errors.
bool IsCommentCode(int32_t code)
{
    return code == kIssueCommentCapital || code == kIssueCommentFullStop || code == kIssueCommentDoubleBlank
           || code == kIssueCommentLineBreak;
}

// Plain ASCII ranges, independent of the locale. The first byte of an accented capital such as the
// one in "Émile" lies outside A to Z, so such a word does not count as capitalised.
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Words between single blanks: two blanks in a row give an empty word.
std::vector<std::string> SplitOnBlanks(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text)
    {
        if (c == ' ')
        {
            words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    // The last word has no blank behind it and is pushed here. The result therefore has at least
    // one entry: an empty text gives one empty word, and a text ending in a blank gives an empty
    // last word.
    words.push_back(word);
    return words;
}

bool HasBlankAtEdge(const std::string& text)
{
    // The empty test comes first because front() and back() need at least one character. Only the
    // blank counts here, not a tab or a line break.
    return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// The sink a finding of this code goes to.
ValidationIssues& SinkOf(int32_t code, ValidationIssues& errors, ValidationIssues& warnings)
{
    return IsCommentCode(code) ? warnings : errors;
}

void RunCommentRules(const PresetDataId& id, std::vector<int32_t>& found)
{
    const std::string& comment = id.comment;
    // A comment is optional: without one, none of the comment rules applies.
    if (comment.empty())
        return;
    // A digit is accepted as a beginning too. The one exemption needs both the instrument id and
    // the exact ".IN" prefix.
    if (!IsUpperLetter(comment.front()) && !IsDigit(comment.front())
        && !(id.instrumentId == 26 && comment.starts_with(".IN")))
        found.push_back(kIssueCommentCapital);
    // The stop must be the very last character, so trailing white space fails as well. In "A
    // bright lead. " the last visible character is at index 13 and the size is 15; 13 + 1 differs
    // from 15, which files the code. A comment of nothing but white space gives npos, which is
    // tested before it can be used as an index.
    const size_t last = comment.find_last_not_of(" \t\r\n");
    if (last == std::string::npos || comment[last] != '.' || last + 1 != comment.size())
        found.push_back(kIssueCommentFullStop);
    if (comment.find("  ") != std::string::npos)
        found.push_back(kIssueCommentDoubleBlank);
    if (comment.find_first_of("\r\n") != std::string::npos)
        found.push_back(kIssueCommentLineBreak);
}

void RunNameRules(const PresetDataId& id, std::vector<int32_t>& found)
{
    const std::string& name = id.name;
    if (name.empty())
    {
        found.push_back(kIssueNameEmpty);
        return;
    }
    // The rules from here on are independent, so one slip can file two codes. "Lead ( Echo)"
    // splits into "Lead", "(" and "Echo)": the blank after the parenthesis files code 2, and the
    // word "(" without a capital files code 5.
    if (name.find("( ") != std::string::npos)
        found.push_back(kIssueNameOpenParenthesisBlank);
    if (name.find(" )") != std::string::npos)
        found.push_back(kIssueNameBlankCloseParenthesis);
    if (name.find('_') != std::string::npos)
        found.push_back(kIssueNameUnderscore);
    if (!AreWordsCapitalised(name))
        found.push_back(kIssueNameWordCapital);
    if (name.size() > kMaxPresetNameLength)
        found.push_back(kIssueNameTooLong);
    if (HasBlankAtEdge(name))
        found.push_back(kIssueNameBlankAtEdge);
}

void RunPackRules(const PresetDataId& id, const std::vector<std::string>& allowedPackNames, std::vector<int32_t>& found)
{
    const std::string& bank = id.bankName;
    if (bank.empty())
    {
        // Returning here keeps an empty pack name to one finding. Otherwise a non-empty list of
        // allowed packs would report it a second time as not allowed.
        found.push_back(kIssuePackEmpty);
        return;
    }
    if (bank.find('_') != std::string::npos)
        found.push_back(kIssuePackUnderscore);
    // Stricter than for preset names, where parentheses are accepted and only the blanks inside
    // them are reported.
    if (bank.find_first_of("()") != std::string::npos)
        found.push_back(kIssuePackParenthesis);
    if (!AreWordsCapitalised(bank))
        found.push_back(kIssuePackWordCapital);
    // The pack has to match an entry exactly, case included. An empty list switches the check off.
    if (!allowedPackNames.empty()
        && std::find(allowedPackNames.begin(), allowedPackNames.end(), bank) == allowedPackNames.end())
        found.push_back(kIssuePackNotAllowed);
    if (HasBlankAtEdge(bank))
        found.push_back(kIssuePackBlankAtEdge);
}

void RunIdentityRules(const PresetData& preset, const std::map<std::string, std::vector<std::string>>& typeTable,
                      const std::map<std::string, std::vector<std::string>>& characteristicTable,
                      std::vector<int32_t>& found)
{
    const PresetDataId& id = preset.id;
    if (!id.factory)
        found.push_back(kIssueFactoryFlag);
    if (id.liked)
        found.push_back(kIssueFavoriteFlag);
    if (id.hideInBrowser)
        found.push_back(kIssueHiddenPreset);
    if (id.soundDesigner.empty())
        found.push_back(kIssueSoundDesignerMissing);
    // Valid ids run from 1 to kInstrumentCount - 1. The version is looked at only for a known
    // instrument, so one wrong id does not produce two findings.
    if (id.instrumentId == 0 || id.instrumentId >= kInstrumentCount)
        found.push_back(kIssueInstrumentUnknown);
    else if (id.instrumentVersion.empty())
        found.push_back(kIssueInstrumentVersion);
    // Unlike the main id, a part id of 0 passes: FirstDisagreeingVariation likewise skips a slot
    // whose id is 0.
    if (id.part1InstrumentId >= kInstrumentCount || id.part2InstrumentId >= kInstrumentCount)
        found.push_back(kIssuePartInstrumentUnknown);
    // The parts are examined only once the mode is known to be 1, and only for instruments of the
    // multi family. Mode 0 needs no parts.
    if (id.mode != 0 && id.mode != 1)
        found.push_back(kIssueModeUnknown);
    else if (id.mode == 1 && IsMultiFamilyInstrument(id.instrumentId) && preset.parts.empty())
        found.push_back(kIssueMultiWithoutParts);

    // The subtype is judged only under a known type, and a type listed with no subtypes accepts
    // any. An empty type table makes every type unknown, whereas an empty characteristic table
    // switches its check off.
    const auto type = typeTable.find(id.type);
    if (type == typeTable.end())
        found.push_back(kIssueTypeUnknown);
    else if (!type->second.empty()
             && std::find(type->second.begin(), type->second.end(), id.subtype) == type->second.end())
        found.push_back(kIssueSubtype);

    // A category the table does not list is one finding of its own (40);
    // an empty table checks nothing.
    bool stylesAllowed = true;
    bool groupsKnown = true;
    // Both flags can only fall from true to false, so several bad values or categories still give
    // one finding per code.
    for (const auto& [group, names] : id.characteristics)
    {
        const auto listed = characteristicTable.find(group);
        if (listed == characteristicTable.end())
        {
            // With an empty table every lookup ends here, and the second operand then keeps the
            // flag true. With a filled table the first unlisted category clears it for good.
            groupsKnown = groupsKnown && characteristicTable.empty();
            continue;
        }
        for (const std::string& name : names)
            if (std::find(listed->second.begin(), listed->second.end(), name) == listed->second.end())
                stylesAllowed = false;
    }
    if (!stylesAllowed)
        found.push_back(kIssueStyles);
    if (!groupsKnown)
        found.push_back(kIssueCharacteristicGroup);

    // Checked only when the preset names a variation and the table lists its instrument; in the
    // other cases there is nothing to compare with.
    if (const auto variations = InstrumentVariations().find(id.instrumentId);
        !id.variationName.empty() && variations != InstrumentVariations().end()
        && std::find(variations->second.begin(), variations->second.end(), id.variationName)
               == variations->second.end())
        found.push_back(kIssueVariationName);
}

void RunValueRules(const PresetData& preset, std::vector<int32_t>& found)
{
    // The finite test is needed for NaN, which compares false against both limits and would
    // otherwise pass. The limits 0 and 1 themselves are valid.
    if (std::any_of(preset.values.begin(), preset.values.end(), [](const auto& entry) {
            return !std::isfinite(entry.second) || entry.second < 0.0f || entry.second > 1.0f;
        }))
        found.push_back(kIssueParameterValue);
    // The mark counts anywhere in the key, not just at its start. The text stored under the key is
    // not looked at.
    if (std::any_of(preset.strings.begin(), preset.strings.end(), [](const auto& entry) {
            return entry.first.find(PresetData::kStateReservedMark) != std::string::npos;
        }))
        found.push_back(kIssueStateReserved);
    // The presence of the key is enough, whatever its value. Leaving the loop at the first hit
    // gives one finding even if several slots have the entry.
    for (const char* name : {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged", "_Slot2_HardwareMappingChanged"})
        if (preset.values.contains(name))
        {
            found.push_back(kIssueHardwareMapping);
            break;
        }
    // A multi's macros belong to its parts: macro entries without a slot
    // prefix are left over on its main slot.
    const auto isMainSlotMacro = [](const auto& entry) {
        const std::string& name = entry.first;
        // "__Macro" is 7 characters long, so index 7 holds the macro's digit, and the size test
        // makes that index valid. "__Macro1_Name" matches; "_Slot1___Macro1_Name" does not,
        // because it starts with its slot prefix.
        return name.starts_with("__Macro") && name.size() > 7 && name[7] >= '1' && name[7] <= '4';
    };
    if (preset.id.instrumentId == kMultiHostInstrumentId
        && (std::any_of(preset.values.begin(), preset.values.end(), isMainSlotMacro)
            || std::any_of(preset.strings.begin(), preset.strings.end(), isMainSlotMacro)))
        found.push_back(kIssueMacroMainSlot);
    if (preset.id.instrumentId == kMultiHostInstrumentId)
        for (const char* name : {"Part1_OnOff", "Part2_OnOff"})
            if (const auto value = preset.GetValue(name); value && *value <= 0.5f)
            {
                found.push_back(kIssueMorveltPartsOff);
                break;
            }
}

} // namespace

std::optional<VariationRepair> FirstDisagreeingVariation(const PresetData& preset,
                                                         const SoundDesignManager::SoundDesignInstrumentHooks& hooks)
{
    if (!hooks.variations)
        return std::nullopt;
    const PresetDataId& id = preset.id;
    // The position in this array is the slot number handed back in VariationRepair, so the order
    // main, part 1, part 2 must stay.
    const struct
    {
        uint32_t instrument;
        int32_t recorded;
        const char* prefix;
    } slots[] = {{id.instrumentId, id.variationIndex, ""},
                 {id.part1InstrumentId, id.part1VariationIndex, "_Slot1_"},
                 {id.part2InstrumentId, id.part2VariationIndex, "_Slot2_"}};
    for (int32_t index = 0; index < 3; ++index)
    {
        const auto& slot = slots[index];
        if (slot.instrument == 0)
            continue;
        // Each slot asks for its own instrument, since parts can differ from the main slot. An
        // instrument without variation names or without a parameter name has nothing to check.
        const std::optional<SoundDesignManager::InstrumentVariationEntry> entry = hooks.variations(slot.instrument);
        if (!entry || entry->names.empty() || entry->parameterName.empty())
            continue;
        // Parts store their parameters under the slot prefix: for part 2 and "VariationSelect" the
        // key is "_Slot2_VariationSelect". The main slot uses the bare name.
        const std::optional<float> value = preset.GetValue(slot.prefix + entry->parameterName);
        if (!value)
            continue;
        const int32_t selected = VariationIndexOfValue(*value, entry->names.size());
        // The search stops at the first disagreement. Another disagreeing slot shows up only when
        // this one agrees and the function is called again.
        if (selected != slot.recorded)
            return VariationRepair{index, selected};
    }
    return std::nullopt;
}

namespace {

void RunInstrumentRules(const PresetData& preset, const SoundDesignManager::SoundDesignInstrumentHooks& hooks,
                        std::vector<int32_t>& found)
{
    // Which slot disagrees is dropped here: several wrong slots still make one finding of code 7.
    if (FirstDisagreeingVariation(preset, hooks))
        found.push_back(kIssueInstrumentVariation);
    if (hooks.hasInvalidMacroRange && hooks.hasInvalidMacroRange(preset))
        found.push_back(kIssueMacroRange);
}

// The message of a rule finding: the preset's name, " : ", the code's name.
std::string RuleMessage(const PresetDataId& id, int32_t code)
{
    // at() throws for a code that has no name, so a new rule needs its entry in IssueCodeNames
    // before it can be filed.
    return id.name + " : " + IssueCodeNames().at(code);
}

} // namespace

const std::unordered_map<int32_t, std::string>& IssueCodeNames()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The language makes this first initialisation safe between threads.
    static const std::unordered_map<int32_t, std::string> names = {
        {kIssueCommentCapital, "Comment shoud start with a capital letter "},
        {kIssueCommentFullStop, "Comment shoud finish with '.'"},
        {kIssueNameOpenParenthesisBlank, "[Preset] invalid [( ] instead of [(]"},
        {kIssueNameBlankCloseParenthesis, "[Preset] invalid [ )] instead of [)]"},
        {kIssueNameUnderscore, "[Preset] name should not contain _"},
        {kIssueNameWordCapital, "[Preset] All word should start with a capital letter"},
        {kIssuePackUnderscore, "Pack name should not contain _"},
        {kIssueInstrumentVariation, "Invalid Instrument Variation"},
        {kIssueFactoryFlag, "Invalid Factory for file"},
        {kIssueFavoriteFlag, "Invalid Favorite for file"},
        {kIssueStyles, "Invalid Styles"},
        {kIssueSubtype, "Invalid Subtype"},
        {kIssueMacroRange, "Macro - invalid min or max value"},
        {kIssueMacroMainSlot, "Macro - corrupted macro on main slot"},
        {kIssueMorveltPartsOff, "Morvelt - All parts should be ON in the studio"},
        {kIssueStateReserved, "Invalid param __STATE__RESERVED__ on the preset"},
        {kIssueHardwareMapping, "Preset have custom MVV control panel assignments"},
        {kIssueGuideline, "Guideline"},
        {kIssuePackWordCapital, "All pack word should start with a capital letter"},
        {kIssueCommentDoubleBlank, "Comment should not contain two blanks in a row"},
        {kIssueCommentLineBreak, "Comment should not contain a line break"},
        {kIssueNameEmpty, "[Preset] name is empty"},
        {kIssuePackEmpty, "Pack name is empty"},
        {kIssuePackNotAllowed, "Pack name is not the validated pack"},
        {kIssueTypeUnknown, "Invalid Type"},
        {kIssueSoundDesignerMissing, "Missing Sound Designer"},
        {kIssueInstrumentUnknown, "Invalid Instrument"},
        {kIssueNameTooLong, "[Preset] name is too long"},
        {kIssueNameBlankAtEdge, "[Preset] name should not start or end with a blank"},
        {kIssuePackBlankAtEdge, "Pack name should not start or end with a blank"},
        {kIssueFileNameDiffers, "File name differs from the preset name"},
        {kIssueFileNameCharacter, "File name contains an invalid character"},
        {kIssueFileNameEdge, "File name starts or ends with a blank or a dot"},
        {kIssueHiddenPreset, "Preset is hidden in the browser"},
        {kIssueFileNotOpened, "Can't open file"},
        {kIssueModeUnknown, "Invalid Mode"},
        {kIssueMultiWithoutParts, "Multi preset without parts"},
        {kIssuePresetDataVersion, "Invalid PresetDataVersion for file"},
        {kIssueArchiveHeader, "Invalid archive header for file"},
        {kIssueParameterValue, "Parameter value out of range"},
        {kIssueCharacteristicGroup, "Unknown Styles category"},
        {kIssueInstrumentVersion, "Missing instrument version"},
        {kIssueVariationName, "Unknown variation name"},
        {kIssueUnreadablePreset, "Invalid Preset Data for file"},
        {kIssueSpelling, "Spelling issue in comment"},
        {kIssuePackParenthesis, "Pack name should not contain ( or )"},
        {kIssuePartInstrumentUnknown, "Invalid part instrument"},
    };
    return names;
}

const std::unordered_map<int32_t, std::string>& IssueFixDescriptions()
{
    // Holds only the codes that have an automatic fix; test for the code before using at(), which
    // throws for the others.
    static const std::unordered_map<int32_t, std::string> descriptions = {
        {kIssueStyles, "Remove the styles the taxonomy does not allow"},
        {kIssueSubtype, "Set the type that owns the subtype"},
        {kIssueMacroRange, "Repair the macros through the instrument"},
        {kIssueMacroMainSlot, "Remove the macro parameters of the main slot"},
        {kIssueMorveltPartsOff, "Switch both parts on"},
    };
    return descriptions;
}

ValidationIssues::ValidationIssues(std::string root) : presetRoot(std::move(root)) {}

std::string ValidationIssues::GetFullPresetPath(const PresetDataId& identity) const
{
    // Computed from the identity, not looked up on disk. The root is expected without a closing
    // slash, as one is added here: "/presets" becomes "/presets/Kestrolyn One/Factory/Halvane
    // Pulse/Lead with Echo". Two presets with the same identity get the same path, and RemoveIssue
    // cannot tell them apart.
    return presetRoot + "/" + GetInstrumentDisplayName(identity.instrumentId) + "/"
           + identity.GetPresetFilePath({}, identity.factory).generic_string();
}

void ValidationIssues::AddIssue(int32_t code, const std::string& message, const PresetData& preset)
{
    ValidationIssue issue;
    issue.sourcePath = GetFullPresetPath(preset.id);
    // Source and target start out equal. A fix that renames the preset changes the target alone,
    // so the source keeps working as the search key.
    issue.targetPath = issue.sourcePath;
    issue.message = message;
    issue.preset = preset;
    issue.code = code;
    // Creates the code's list when needed and fills it at once, so no empty list stays behind.
    // Repeated findings are not filtered: filing the same one twice stores it twice.
    issues[code].push_back(std::move(issue));
}

void ValidationIssues::RemoveIssue(const ValidationIssue& issue)
{
    const auto entry = issues.find(issue.code);
    if (entry == issues.end())
        return;
    auto& list = entry->second;
    // Finds the first match only, so one call removes at most one finding. The argument may be an
    // element of this very list, because it is not read again after the erase.
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const ValidationIssue& other) { return other.sourcePath == issue.sourcePath; });
    if (same != list.end())
        list.erase(same);
    // Dropping the emptied list is what keeps IsEmpty right, as that looks only at whether the map
    // has entries. The map iterator is used rather than the code, which may have gone with the
    // erased element.
    if (list.empty())
        issues.erase(entry);
}

void ValidationIssues::UpdateAfterFix(const ValidationIssue& issue)
{
    // The argument must be a copy, not a reference into issues: its paths and preset are still
    // read after this call has erased the stored finding. Its source path must be the old one and
    // its preset and target path the fixed ones.
    RemoveIssue(issue);
    for (auto& [code, list] : issues)
    {
        if (code == issue.code)
            continue;
        for (ValidationIssue& other : list)
            if (other.sourcePath == issue.sourcePath)
            {
                // Later fixes of the same preset thus start from the already fixed data and find
                // it under its new path. The message stays as it was filed.
                other.preset = issue.preset;
                other.sourcePath = issue.targetPath;
                other.targetPath = issue.targetPath;
            }
    }
}

size_t ValidationIssues::CountIssues() const
{
    size_t count = 0;
    for (const auto& entry : issues)
        count += entry.second.size();
    return count;
}

bool IsTitleCaseSmallWord(const std::string& word)
{
    return std::any_of(kSmallWords.begin(), kSmallWords.end(), [&](const char* small) { return word == small; });
}

bool AreWordsCapitalised(const std::string& text)
{
    // A word is judged by its first byte alone, so "Lead_Echo" is one capitalised word and only
    // the underscore rule reports it. The empty test must come before front().
    for (const std::string& word : SplitOnBlanks(text))
        if (!word.empty() && !IsTitleCaseSmallWord(word) && !IsDigit(word.front()) && !IsUpperLetter(word.front()))
            return false;
    return true;
}

void RunPresetRules(ValidationIssues& errors, ValidationIssues& warnings, const PresetData& preset,
                    const std::map<std::string, std::vector<std::string>>& typeTable,
                    const std::map<std::string, std::vector<std::string>>& characteristicTable,
                    const std::vector<std::string>& allowedPackNames, bool& hasFindings,
                    const SoundDesignManager::SoundDesignInstrumentHooks& hooks)
{
    // Each rule appends a code at most once, so one run files no more than one finding per code
    // for a preset. Collecting the codes first keeps the rules free of any knowledge of the sinks.
    std::vector<int32_t> found;
    RunCommentRules(preset.id, found);
    RunNameRules(preset.id, found);
    RunPackRules(preset.id, allowedPackNames, found);
    RunIdentityRules(preset, typeTable, characteristicTable, found);
    RunValueRules(preset, found);
    RunInstrumentRules(preset, hooks, found);
    for (const int32_t code : found)
        SinkOf(code, errors, warnings).AddIssue(code, RuleMessage(preset.id, code), preset);
    // The flag is only ever raised, so one flag can gather the result over many presets. The
    // caller has to start it at false.
    if (!found.empty())
        hasFindings = true;
}

int32_t VariationIndexOfValue(float value, size_t count)
{
    // With fewer than two names there is nothing to choose, and count - 1 would wrap around for 0.
    // NaN would pass through clamp and has no valid rounding.
    if (count < 2 || !std::isfinite(value))
        return 0;
    // Scales to the distance between the first and the last index. With three names, 0.74 gives
    // 1.48 and index 1, and 0.76 gives 1.52 and index 2; a tie such as 0.25, which gives 0.5,
    // rounds up to 1.
    const float position = std::clamp(value, 0.0f, 1.0f) * static_cast<float>(count - 1);
    return static_cast<int32_t>(std::lround(position));
}

void CheckPresetGuidelines(ValidationIssues& /*errors*/, ValidationIssues& warnings, const PresetData& preset,
                           const SoundDesignManager::SoundDesignInstrumentHooks& hooks)
{
    // RunPresetRules does not call this, so a guideline finding leaves hasFindings untouched.
    if (hooks.modWheelAssigned && !hooks.modWheelAssigned(preset))
        warnings.AddIssue(kIssueGuideline, RuleMessage(preset.id, kIssueGuideline), preset);
}

int32_t ReadPresetArchiveVersion(ValidationIssues& issues, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        // No preset has been read yet, so the finding's own paths come from an empty identity.
        // Only the message tells which file is meant.
        issues.AddIssue(kIssueFileNotOpened, path, PresetData());
        return -1;
    }
    std::string line;
    std::getline(file, line);
    // A line shorter than the header compares unequal, which covers an empty file too. The size
    // test catches a header with nothing behind it.
    if (line.compare(0, kArchiveHeaderLength, kArchiveHeader) != 0 || line.size() <= kArchiveHeaderLength)
    {
        // The cut to 256 characters keeps the message short when the file is binary and its first
        // line is very long.
        issues.AddIssue(kIssueArchiveHeader, path + " : " + line.substr(0, 256), PresetData());
        return -1;
    }
    int32_t version = -1;
    const char* first = line.data() + kArchiveHeaderLength;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), version);
    // from_chars accepts a minus sign, hence the test for negative numbers. The number must end at
    // a blank or at the end of the line, so "8 0 0" gives 8 and "8x" is refused.
    if (error != std::errc() || version < 0 || (end != line.data() + line.size() && *end != ' '))
    {
        issues.AddIssue(kIssueArchiveHeader, path + " : " + line.substr(0, 256), PresetData());
        return -1;
    }
    return version;
}

void CheckPresetFileName(const PresetData& preset, ValidationIssues& errors, const std::string& fileName)
{
    const std::string message = preset.id.name + " : " + fileName;
    // Compared exactly, case included, and independent of the check below: "Lead:Echo" can file
    // code 30 and code 31 together.
    if (fileName != preset.id.name)
        errors.AddIssue(kIssueFileNameDiffers, message, preset);
    // One result comes back per name, so at most one of the codes 31 and 32 is filed. Results not
    // listed here file nothing.
    switch (ValidateFileName(fileName))
    {
    case NameForbiddenCharacter:
        errors.AddIssue(kIssueFileNameCharacter, message, preset);
        break;
    case NameSpaceAtEdge:
    case NameDotAtEdge:
    case NameReserved:
        errors.AddIssue(kIssueFileNameEdge, message, preset);
        break;
    default:
        break;
    }
}

} // namespace Vellmar::DuveZezorizIdo
