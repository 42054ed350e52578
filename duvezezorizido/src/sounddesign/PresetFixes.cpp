/*
 * Repairs one validation finding at a time, in memory: ApplyValidationFix picks the branch for the
 * finding's code and edits the preset and target path held in the issue. Name and bank fixes go
 * through RenamePreset and RenameBank, which keep the identity and the path in step, while the
 * other branches work on the identity or the parameter data. Several fixes judge their own result
 * after the change, so a false return can come with an issue that is already modified. A caller
 * that needs the old state must copy the issue first.
 */
#include "duvezezorizido/src/sounddesign/PresetFixes.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigitAscii(char c) { return c >= '0' && c <= '9'; }

// `from` must not be empty. The search resumes behind the inserted text, so a replacement that
// contains `from` cannot loop for ever. The price is a single pass: with "( " to "(", "Pad (
// Soft" becomes "Pad ( Soft" and the blank that is left stays.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A root counts as a segment of its own: "/a/b" splits into "/", "a" and "b".
std::vector<std::filesystem::path> Segments(const std::string& text)
{
    const std::filesystem::path path(text);
    return {path.begin(), path.end()};
}

// The path with its segment `fromEnd` places before the file name (0 the file
// name itself) replaced; unchanged when the path has too few segments.
std::string ReplaceSegment(const std::string& path, size_t fromEnd, const std::string& segment)
{
    std::vector<std::filesystem::path> parts = Segments(path);
    if (parts.size() <= fromEnd)
        return path;
    // Counting from the end makes the depth of the root irrelevant: in "/presets/User/Halvane
    // Pulse/Lead", 0 is "Lead", 1 is "Halvane Pulse" and 2 is "User".
    parts[parts.size() - 1 - fromEnd] = segment;
    std::filesystem::path result;
    for (const auto& part : parts)
        result /= part;
    return result.generic_string();
}

bool RenamePreset(ValidationIssue& issue, const std::string& newName)
{
    // Identity and path must change together, or the preset would be filed under a name it no
    // longer has.
    issue.preset.id.name = newName;
    issue.targetPath = ReplaceSegment(issue.targetPath, 0, newName);
    return true;
}

void RenameBank(ValidationIssue& issue, const std::string& newBank)
{
    issue.preset.id.bankName = newBank;
    issue.targetPath = ReplaceSegment(issue.targetPath, 1, newBank);
}

bool FixNameText(ValidationIssue& issue, const std::string& from, const std::string& to)
{
    RenamePreset(issue, ReplaceAll(issue.preset.id.name, from, to));
    // Two blanks after a parenthesis leave one behind, which makes the fix report failure although
    // the name has changed.
    return issue.preset.id.name.find(from) == std::string::npos;
}

bool FixCommentCapital(PresetDataId& id)
{
    if (id.comment.empty())
        return false;
    id.comment[0] = UpperAscii(id.comment[0]);
    // A comment that starts with, say, "(" has no capital to gain, so it stays as it is and the
    // fix fails; a leading digit is accepted.
    return IsUpperAscii(id.comment[0]) || IsDigitAscii(id.comment[0])
           || (id.instrumentId == 26 && id.comment.starts_with(".IN"));
}

bool FixCommentFullStop(PresetDataId& id)
{
    // White space at the end goes first so that the stop follows the last visible character. A
    // comment that is empty or all white space becomes a lone ".".
    const size_t last = id.comment.find_last_not_of(" \t\r\n\f\v");
    id.comment.erase(last == std::string::npos ? 0 : last + 1);
    id.comment += '.';
    return true;
}

bool FixFactoryFlag(ValidationIssue& issue)
{
    // A preset that already has the flag keeps its target path too, whatever folder that names.
    if (issue.preset.id.factory)
        return true;
    issue.preset.id.factory = true;
    const std::vector<std::filesystem::path> parts = Segments(issue.targetPath);
    if (parts.size() >= 3 && parts[parts.size() - 3] == "User")
        issue.targetPath = ReplaceSegment(issue.targetPath, 2, "Factory");
    return true;
}

bool FixMorveltParts(PresetData& preset)
{
    if (preset.id.instrumentId != kMultiHostInstrumentId)
        return true;
    // A value of exactly 0.5 counts as off and becomes 1.0, while 0.8 stays. A parameter the
    // preset lacks is not added.
    for (const char* name : {"Part1_OnOff", "Part2_OnOff"})
        if (const auto value = preset.GetValue(name); value && *value <= 0.5f)
            preset.SetValue(name, 1.0f);
    return true;
}

} // namespace

std::string TitleCaseWords(const std::string& text)
{
    std::string result;
    size_t start = 0;
    while (true)
    {
        // Blanks in a row give empty words, which are copied through, so "lead  echo" keeps both
        // blanks and becomes "Lead  Echo".
        const size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty() && !IsTitleCaseSmallWord(word) && word != "(" && !IsDigitAscii(word[0]))
        {
            // Index 1 exists here because the lone "(" was ruled out above.
            const size_t letter = word[0] == '(' ? 1 : 0;
            word[letter] = UpperAscii(word[letter]);
        }
        result += word;
        if (end == std::string::npos)
            return result;
        result += ' ';
        start = end + 1;
    }
}

bool ApplyValidationFix(ValidationIssue& issue, const PresetFixContext& context)
{
    // A reference into the issue, so the checks that follow a rename see the new name or bank.
    PresetDataId& id = issue.preset.id;
    if (id.name.empty() || id.bankName.empty())
        return false;
    switch (issue.code)
    {
    case kIssueCommentCapital:
        return FixCommentCapital(id);
    case kIssueCommentFullStop:
        return FixCommentFullStop(id);
    case kIssueNameOpenParenthesisBlank:
        return FixNameText(issue, "( ", "(");
    case kIssueNameBlankCloseParenthesis:
        return FixNameText(issue, " )", ")");
    case kIssueNameUnderscore:
        return FixNameText(issue, "_", " ");
    case kIssueNameWordCapital:
        if (const std::string name = TitleCaseWords(id.name); name != id.name)
            RenamePreset(issue, name);
        return AreWordsCapitalised(id.name);
    case kIssuePackUnderscore:
        // Underscores at either end turn into blanks, hence the trim: "_Factory_Extra_" ends as
        // "Factory Extra".
        RenameBank(issue, TrimBlanks(ReplaceAll(id.bankName, "_", " ")));
        return id.bankName.find('_') == std::string::npos;
    case kIssuePackWordCapital:
        if (const std::string bank = TitleCaseWords(id.bankName); bank != id.bankName)
            RenameBank(issue, bank);
        return AreWordsCapitalised(id.bankName);
    case kIssueFactoryFlag:
        return FixFactoryFlag(issue);
    case kIssueFavoriteFlag:
        id.liked = false;
        return true;
    case kIssueStyles:
        return id.KeepAllowedCharacteristics(GetCharacteristicTable(id.instrumentId));
    case kIssueSubtype:
        id.SetTypeFromSubtype();
        return true;
    case kIssueMacroRange:
        return context.repairMacrosThroughInstrument && context.repairMacrosThroughInstrument(issue.preset);
    case kIssueMacroMainSlot:
        issue.preset.RemoveMacrosParameters(0);
        return true;
    case kIssueMorveltPartsOff:
        return FixMorveltParts(issue.preset);
    case kIssueStateReserved:
        issue.preset.RemoveStateReservedData();
        return true;
    case kIssueHardwareMapping:
        issue.preset.RemoveParameters(
            {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged", "_Slot2_HardwareMappingChanged"}, {});
        return true;
    case kIssueInstrumentVariation:
    {
        // Only the first disagreeing slot is repaired.
        const auto repair = context.instrumentHooks != nullptr
                                ? FirstDisagreeingVariation(issue.preset, *context.instrumentHooks)
                                : std::nullopt;
        if (repair)
        {
            // The slot number picks the field: 0 the preset's own index, 1 that of part 1, 2 that
            // of part 2. The order must match the slots of FirstDisagreeingVariation.
            int32_t* recorded[] = {&id.variationIndex, &id.part1VariationIndex, &id.part2VariationIndex};
            *recorded[repair->slot] = repair->selected;
        }
        return true;
    }
    default:
        // Codes without a fix change nothing.
        return true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
