/*
 * Tests the authoring rules by starting from a preset that passes all of them and breaking one
 * thing at a time, so that a finding can be traced to its cause. Small helpers build hooks with
 * fixed answers in place of a real instrument, and CodesOf reduces a sink to its codes for
 * comparison. Tables of rows cover the rules, the variation arithmetic, word capitals, archive
 * headers and file names. The last test follows findings through filing, a renaming fix and
 * removal.
 */
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::TempFolder;
using Table = std::map<std::string, std::vector<std::string>>;

// Clean only together with the arguments the tests pass: the subtype table of kOwnInstrumentId,
// kCharacteristics and the pack "Halvane Pulse". A new rule that this preset breaks would make the
// clean test and many rows fail at once.
PresetData MakeCleanPreset()
{
    PresetData preset = sounddesigntest::CommentedPackPreset("Lead with Echo");
    preset.id.characteristics = {{"Styles", {"Bright"}}};
    return preset;
}

// One category with two values is enough for both failures: "Loud" under "Styles" is a value that
// is not allowed, and "Moods" is a category that is not listed.
const Table kCharacteristics = {{"Styles", {"Bright", "Dark"}}};

using Hooks = SoundDesignManager::SoundDesignInstrumentHooks;

// An instrument whose three variations are chosen by "VariationSelect".
Hooks VariationHooks()
{
    Hooks hooks;
    // Ignores the instrument id and gives every slot the same answer. The three names stand at the
    // values 0, 0.5 and 1.
    hooks.variations = [](uint32_t) {
        return std::optional<SoundDesignManager::InstrumentVariationEntry>({"VariationSelect", {"Dry", "Wet", "Wide"}, false});
    };
    return hooks;
}

Hooks MacroRangeHooks(bool invalid)
{
    // Only this hook is set; the variation and modulation wheel checks stay silent because theirs
    // are unset.
    Hooks hooks;
    hooks.hasInvalidMacroRange = [invalid](const PresetData&) { return invalid; };
    return hooks;
}

Hooks ModWheelHooks(bool assigned)
{
    Hooks hooks;
    hooks.modWheelAssigned = [assigned](const PresetData&) { return assigned; };
    return hooks;
}

std::vector<int32_t> CodesOf(const ValidationIssues& issues)
{
    // The map is ordered by code, so expected lists have to be written in ascending order. A code
    // appears once however many findings it holds.
    std::vector<int32_t> codes;
    for (const auto& entry : issues.issues)
        codes.push_back(entry.first);
    return codes;
}

TEST(ValidationIssues, CodeNamesCoverTheFortySevenCodes)
{
    const auto& names = IssueCodeNames();
    // The size and the loop belong together: 47 entries, with each code from 0 to 46 present,
    // leave no room for a gap or a stray code.
    EXPECT_EQ(names.size(), 47u);
    for (int32_t code = 0; code < 47; ++code)
        EXPECT_FALSE(names.at(code).empty()) << code;
    EXPECT_EQ(names.at(0), "Comment shoud start with a capital letter ");
    EXPECT_EQ(names.at(5), "[Preset] All word should start with a capital letter");
    EXPECT_EQ(names.at(37), "Invalid PresetDataVersion for file");
    EXPECT_EQ(names.at(43), "Invalid Preset Data for file");
    EXPECT_EQ(names.at(17), "Guideline");
    EXPECT_EQ(names.at(45), "Pack name should not contain ( or )");
    EXPECT_THROW(names.at(47), std::out_of_range);
    const auto& fixes = IssueFixDescriptions();
    EXPECT_EQ(fixes.size(), 5u);
    for (int32_t code = 10; code <= 14; ++code)
        EXPECT_TRUE(fixes.contains(code)) << code;
}

TEST(ValidationIssues, CleanPresetHasNoFinding)
{
    ValidationIssues errors("/root"), warnings("/root");
    bool hasFindings = false;
    // No hooks are passed, so the instrument rules do not take part; a later test covers them with
    // hooks that agree.
    RunPresetRules(errors, warnings, MakeCleanPreset(), GetSubtypeTable(kOwnInstrumentId), kCharacteristics,
                   {"Halvane Pulse"}, hasFindings);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(warnings.IsEmpty());
    EXPECT_FALSE(hasFindings);
}

// One broken field per row: exactly that code, in errors or in warnings.
TEST(ValidationIssues, EachRuleFilesItsCode)
{
    const struct
    {
        const char* label;
        std::function<void(PresetData&)> breakIt;
        std::vector<int32_t> codes; // a lone parenthesis is also a word without capital
        bool warning;
        // The default lets the rows that need no instrument leave this member out.
        Hooks hooks = {}; // the instrument's answers
    } cases[] = {
        {"comment lower case", [](PresetData& p) { p.id.comment = "a bright lead."; }, {kIssueCommentCapital}, true},
        {"comment no stop", [](PresetData& p) { p.id.comment = "A bright lead"; }, {kIssueCommentFullStop}, true},
        {"comment trailing blank", [](PresetData& p) { p.id.comment = "A bright lead. "; }, {kIssueCommentFullStop}, true},
        {"comment two blanks", [](PresetData& p) { p.id.comment = "A bright  lead."; }, {kIssueCommentDoubleBlank}, true},
        {"comment line break", [](PresetData& p) { p.id.comment = "A bright\nlead."; }, {kIssueCommentLineBreak}, true},
        {"( in name", [](PresetData& p) { p.id.name = "Lead ( Echo)"; }, {kIssueNameOpenParenthesisBlank, kIssueNameWordCapital}, false},
        {") in name", [](PresetData& p) { p.id.name = "Lead (Echo )"; }, {kIssueNameBlankCloseParenthesis, kIssueNameWordCapital}, false},
        {"_ in name", [](PresetData& p) { p.id.name = "Lead_Echo"; }, {kIssueNameUnderscore}, false},
        {"name word", [](PresetData& p) { p.id.name = "lead with Echo"; }, {kIssueNameWordCapital}, false},
        {"name parenthesis word", [](PresetData& p) { p.id.name = "Lead (soft)"; }, {kIssueNameWordCapital}, false},
        {"_ in pack", [](PresetData& p) { p.id.bankName = "Halvane_Pulse"; }, {kIssuePackUnderscore}, false},
        {"pack word", [](PresetData& p) { p.id.bankName = "Halvane pulse"; }, {kIssuePackWordCapital}, false},
        {"pack not validated", [](PresetData& p) { p.id.bankName = "Other Pack"; }, {kIssuePackNotAllowed}, false},
        {"user preset", [](PresetData& p) { p.id.factory = false; }, {kIssueFactoryFlag}, false},
        {"favourite", [](PresetData& p) { p.id.liked = true; }, {kIssueFavoriteFlag}, false},
        {"style", [](PresetData& p) { p.id.characteristics = {{"Styles", {"Loud"}}}; }, {kIssueStyles}, false},
        {"style group", [](PresetData& p) { p.id.characteristics = {{"Moods", {"Bright"}}}; },
         {kIssueCharacteristicGroup}, false},
        {"subtype", [](PresetData& p) { p.id.subtype = "Warm Pad"; }, {kIssueSubtype}, false},
        {"type", [](PresetData& p) { p.id.type = "Lead Synth"; }, {kIssueTypeUnknown}, false},
        {"reserved", [](PresetData& p) { p.strings["x__STATE__RESERVED__"] = "1"; }, {kIssueStateReserved}, false},
        {"mapping", [](PresetData& p) { p.values["_Slot1_HardwareMappingChanged"] = 1.0f; }, {kIssueHardwareMapping},
         false},
        {"designer", [](PresetData& p) { p.id.soundDesigner.clear(); }, {kIssueSoundDesignerMissing}, false},
        {"instrument", [](PresetData& p) { p.id.instrumentId = 105; }, {kIssueInstrumentUnknown}, false},
        {"version", [](PresetData& p) { p.id.instrumentVersion.clear(); }, {kIssueInstrumentVersion}, false},
        {"hidden", [](PresetData& p) { p.id.hideInBrowser = true; }, {kIssueHiddenPreset}, false},
        {"mode", [](PresetData& p) { p.id.mode = 2; }, {kIssueModeUnknown}, false},
        {"value", [](PresetData& p) { p.values["Cutoff"] = 1.5f; }, {kIssueParameterValue}, false},
        {"nan", [](PresetData& p) { p.values["Cutoff"] = std::numeric_limits<float>::quiet_NaN(); },
         {kIssueParameterValue}, false},
        {"name blank", [](PresetData& p) { p.id.name = "Lead "; }, {kIssueNameBlankAtEdge}, false},
        {"empty name", [](PresetData& p) { p.id.name.clear(); }, {kIssueNameEmpty}, false},
        {"main variation",
         [](PresetData& p) {
             // Of three names, 0.5 selects index 1, while the preset records 0.
             p.id.variationIndex = 0;
             p.values["VariationSelect"] = 0.5f;
         },
         {kIssueInstrumentVariation}, false, VariationHooks()},
        {"part variation",
         [](PresetData& p) {
             // The main slot is made to agree, 0.5 selecting the recorded 1, so the finding has to
             // come from part 2: it records 1, but 1.0 selects 2.
             p.id.variationIndex = 1;
             p.values["VariationSelect"] = 0.5f;
             p.id.part2InstrumentId = kOwnInstrumentId;
             p.id.part2VariationIndex = 1;
             p.values["_Slot2_VariationSelect"] = 1.0f;
         },
         {kIssueInstrumentVariation}, false, VariationHooks()},
        {"macro range", [](PresetData&) {}, {kIssueMacroRange}, false, MacroRangeHooks(true)},
        {"mod wheel", [](PresetData&) {}, {kIssueGuideline}, true, ModWheelHooks(false)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // Each row breaks a fresh preset, so no damage carries over from the row before.
        PresetData preset = MakeCleanPreset();
        row.breakIt(preset);
        ValidationIssues errors("/root"), warnings("/root");
        bool hasFindings = false;
        // The validated pack is the preset's own, except in the row that moves it.
        const std::string allowed = row.codes.front() == kIssuePackNotAllowed ? "Halvane Pulse" : preset.id.bankName;
        // With a fixed pack list, the rows that spoil the pack name in another way would file code
        // 23 as well and no longer match their single expected code.
        RunPresetRules(errors, warnings, preset, GetSubtypeTable(kOwnInstrumentId), kCharacteristics, {allowed},
                       hasFindings, row.hooks);
        // Runs for every row, but files something only where the modulation wheel hook is set and
        // answers false.
        CheckPresetGuidelines(errors, warnings, preset, row.hooks);
        // front() needs at least one expected code in every row. The modulation wheel row must
        // leave the flag false, because its finding does not come from RunPresetRules.
        EXPECT_EQ(hasFindings, row.codes.front() != kIssueGuideline) << "the guideline is no rule";
        EXPECT_EQ(CodesOf(row.warning ? warnings : errors), row.codes);
        // The other sink must stay empty, which catches a finding sent to the wrong place.
        EXPECT_TRUE((row.warning ? errors : warnings).IsEmpty());
        const ValidationIssues& sink = row.warning ? warnings : errors;
        // The EXPECT checks above do not stop the test, so an empty sink can get this far, and
        // begin() must not be dereferenced then.
        if (!sink.IsEmpty()) {
            // The first map entry has the lowest code, which is also the first in the row because
            // the rows list their codes in ascending order.
            EXPECT_EQ(sink.issues.begin()->second.front().message,
                      preset.id.name + " : " + IssueCodeNames().at(row.codes.front()));
        }
    }
}

TEST(ValidationIssues, MultiHostPartsSwitchedOff)
{
    PresetData preset = MakeCleanPreset();
    preset.id.instrumentId = kMultiHostInstrumentId;
    // Exactly on the limit, which still counts as off. Part 1 is on, so the rule has to go past it
    // and look at the second switch as well.
    preset.values["Part2_OnOff"] = 0.5f;
    preset.values["Part1_OnOff"] = 1.0f;
    ValidationIssues errors("/root"), warnings("/root");
    bool hasFindings = false;
    // The empty pack list accepts any pack.
    RunPresetRules(errors, warnings, preset, GetSubtypeTable(kMultiHostInstrumentId), kCharacteristics, {},
                   hasFindings);
    // Asks only for the presence of this code, since moving the clean preset to another instrument
    // may bring other findings with it.
    EXPECT_TRUE(errors.issues.contains(kIssueMorveltPartsOff));
}

// Macro entries of the main slot are stray in a multi, the sounding part's
// own in a single preset.
TEST(ValidationIssues, MainSlotMacrosOfAMulti)
{
    // The same preset data runs under both instruments, so the instrument id alone decides the
    // outcome.
    for (const uint32_t instrument : {kMultiHostInstrumentId, kOwnInstrumentId})
    {
        SCOPED_TRACE(instrument);
        PresetData preset = MakeCleanPreset();
        preset.id.instrumentId = instrument;
        preset.strings["__Macro1_Name"] = "Brightness";
        // The entry with a slot prefix belongs to a part. It is there beside the main slot's entry
        // to show a normal multi key next to a stray one.
        preset.strings["_Slot1___Macro1_Name"] = "Brightness";
        ValidationIssues errors("/root"), warnings("/root");
        bool hasFindings = false;
        RunPresetRules(errors, warnings, preset, GetSubtypeTable(instrument), kCharacteristics, {"Halvane Pulse"},
                       hasFindings);
        EXPECT_EQ(errors.issues.contains(kIssueMacroMainSlot), instrument == kMultiHostInstrumentId);
    }
}

// The instrument's hooks answering "all is well" file nothing; a slot
// without the variation parameter is not checked.
TEST(ValidationIssues, InstrumentChecksPassWhenTheInstrumentAgrees)
{
    PresetData preset = MakeCleanPreset();
    // Index 2 is the last of three names and stands at 1.0, so the recorded and the selected
    // variation agree.
    preset.id.variationIndex = 2;
    preset.values["VariationSelect"] = 1.0f;
    // Part 1 has an instrument, and the hook answers for it, but the preset holds no
    // "_Slot1_VariationSelect". Its recorded 0 is therefore never compared.
    preset.id.part1InstrumentId = kOwnInstrumentId;
    preset.id.part1VariationIndex = 0;
    Hooks hooks = VariationHooks();
    // Each helper fills one hook only, so the single answers are moved over into one set.
    hooks.hasInvalidMacroRange = MacroRangeHooks(false).hasInvalidMacroRange;
    hooks.modWheelAssigned = ModWheelHooks(true).modWheelAssigned;
    ValidationIssues errors("/root"), warnings("/root");
    bool hasFindings = false;
    RunPresetRules(errors, warnings, preset, GetSubtypeTable(kOwnInstrumentId), kCharacteristics, {"Halvane Pulse"},
                   hasFindings, hooks);
    CheckPresetGuidelines(errors, warnings, preset, hooks);
    EXPECT_FALSE(hasFindings);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(warnings.IsEmpty());
}

TEST(ValidationIssues, VariationIndexOfValue)
{
    // The rows with 0.74 and 0.76 lie on either side of the midpoint between the second and third
    // name. The values 1.5 and -1 are clamped to the last and the first index, and the counts 1
    // and 0 give 0 whatever the value is.
    const struct
    {
        float value;
        size_t count;
        int32_t index;
    } cases[] = {{0.0f, 3, 0}, {0.5f, 3, 1}, {1.0f, 3, 2}, {0.74f, 3, 1}, {0.76f, 3, 2},
                 {1.5f, 3, 2}, {-1.0f, 3, 0}, {0.9f, 1, 0}, {0.9f, 0, 0}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(::testing::Message() << row.value << " of " << row.count);
        EXPECT_EQ(VariationIndexOfValue(row.value, row.count), row.index);
    }
}

// Without a characteristic table no category is unknown.
TEST(ValidationIssues, CategoriesNeedATableToBeUnknown)
{
    PresetData preset = MakeCleanPreset();
    // The "style group" row above gives the same category code 40; the empty table passed below is
    // what makes the difference.
    preset.id.characteristics = {{"Moods", {"Bright"}}};
    ValidationIssues errors("/root"), warnings("/root");
    bool hasFindings = false;
    RunPresetRules(errors, warnings, preset, GetSubtypeTable(kOwnInstrumentId), {}, {"Halvane Pulse"}, hasFindings);
    EXPECT_FALSE(hasFindings);
}

TEST(ValidationIssues, TitleCaseWords)
{
    // "1st Pad" passes through its digit and "Lead  Echo" because the empty word between the
    // blanks is skipped. "Bass (Soft)" fails although its letter is a capital, since the word
    // begins with the parenthesis.
    const struct
    {
        const char* text;
        bool capitalised;
    } cases[] = {
        {"Lead with Echo", true}, {"1st Pad", true},  {"lead", false},     {"Lead  Echo", true},
        {"Bass (soft)", false},   {"Bass (Soft)", false}, {"Bass & Keys", true}, {"Pad it)", true},
        {"Émile", false},          {"", true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AreWordsCapitalised(row.text), row.capitalised);
    }
}

TEST(ValidationIssues, ArchiveVersionOfFiles)
{
    const TempFolder folder;
    // The "short" row has the complete header but nothing behind it, while "no number" has
    // something there that is no digit. Both must give the same code as a file with a foreign
    // beginning.
    const struct
    {
        const char* label;
        const char* content; // null: no file
        int32_t version;
        int32_t code; // -1 no finding
    } cases[] = {
        {"current", "22 serialization::archive 10 0 1 0 0 26 0\n", 1, -1},
        {"newer", "22 serialization::archive 10 0 8 0 0\n", 8, -1},
        {"foreign", "<xml/>\n", -1, kIssueArchiveHeader},
        {"short", "22 serialization::archive 10 0 \n", -1, kIssueArchiveHeader},
        {"no number", "22 serialization::archive 10 0 x\n", -1, kIssueArchiveHeader},
        {"missing", nullptr, -1, kIssueFileNotOpened},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // Without content the path is only put together and no file is made, which gives the case
        // of a file that cannot be opened.
        const std::string path = row.content ? folder.MakeFile(row.label, row.content) : folder / row.label;
        ValidationIssues errors(folder.path);
        EXPECT_EQ(ReadPresetArchiveVersion(errors, path), row.version);
        if (row.code < 0)
            EXPECT_TRUE(errors.IsEmpty());
        else
        {
            // Stops the test on a mismatch, because at() in the next line would throw if the code
            // were absent.
            ASSERT_EQ(CodesOf(errors), std::vector<int32_t>{row.code});
            const std::string& message = errors.issues.at(row.code).front().message;
            EXPECT_TRUE(message.starts_with(path)) << message;
        }
    }
    ValidationIssues errors(folder.path);
    // Reads again the file that the "foreign" row wrote, so this part has to follow the loop and
    // use the same folder.
    const std::string foreign = folder / "foreign";
    ReadPresetArchiveVersion(errors, foreign);
    // The line break of the file is not part of the message, as getline removes it.
    EXPECT_EQ(errors.issues.at(kIssueArchiveHeader).front().message, foreign + " : <xml/>");
}

TEST(ValidationIssues, FileNameChecks)
{
    // Every name that differs from the preset's files code 30 first. "Lead." and "con" then share
    // code 32, one for the dot at its end and the other as a reserved device name.
    const struct
    {
        const char* fileName;
        std::vector<int32_t> codes;
    } cases[] = {
        {"Lead with Echo", {}},
        {"Lead with Echo 2", {kIssueFileNameDiffers}},
        {"Lead:Echo", {kIssueFileNameDiffers, kIssueFileNameCharacter}},
        {"Lead.", {kIssueFileNameDiffers, kIssueFileNameEdge}},
        {"con", {kIssueFileNameDiffers, kIssueFileNameEdge}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.fileName);
        ValidationIssues errors("/root");
        // The preset stays the same in every row; only the name it is stored under changes.
        CheckPresetFileName(MakeCleanPreset(), errors, row.fileName);
        EXPECT_EQ(CodesOf(errors), row.codes);
    }
}

TEST(ValidationIssues, PathsRemovalAndUpdateAfterFix)
{
    ValidationIssues errors("/presets");
    PresetData preset = MakeCleanPreset();
    // One preset gets findings under two codes and a second preset shares one of them. The fix
    // must therefore reach across codes without touching its neighbour in the same list.
    errors.AddIssue(kIssueNameUnderscore, "a", preset);
    errors.AddIssue(kIssueFavoriteFlag, "b", preset);
    PresetData other = MakeCleanPreset();
    other.id.name = "Other";
    errors.AddIssue(kIssueFavoriteFlag, "c", other);

    const std::string path = "/presets/Kestrolyn One/Factory/Halvane Pulse/Lead with Echo";
    // A copy on purpose: UpdateAfterFix erases the stored finding and goes on reading its
    // argument.
    ValidationIssue fixed = errors.issues.at(kIssueNameUnderscore).front();
    EXPECT_EQ(fixed.sourcePath, path);
    EXPECT_EQ(fixed.targetPath, path);
    EXPECT_EQ(errors.CountIssues(), 3u);

    // Plays the part of a renaming fix: the preset and the target path change, while the source
    // path stays old so that the other finding can still be found by it.
    fixed.preset.id.name = "Lead With Echo";
    fixed.targetPath = "/presets/Kestrolyn One/Factory/Halvane Pulse/Lead With Echo";
    errors.UpdateAfterFix(fixed);
    EXPECT_FALSE(errors.issues.contains(kIssueNameUnderscore));
    const auto& favourites = errors.issues.at(kIssueFavoriteFlag);
    // Stops the test if the size is wrong, because the lines below index the list.
    ASSERT_EQ(favourites.size(), 2u);
    EXPECT_EQ(favourites[0].sourcePath, fixed.targetPath);
    EXPECT_EQ(favourites[0].targetPath, fixed.targetPath);
    EXPECT_EQ(favourites[0].preset.id.name, "Lead With Echo");
    // The other preset has a different source path, so it must come through unchanged.
    EXPECT_EQ(favourites[1].preset.id.name, "Other");

    // Passes an element of the list it is erased from. One finding remains afterwards, so the list
    // itself lives on.
    errors.RemoveIssue(favourites[1]);
    // Removing the last finding takes the code's entry out of the map, which the check below
    // depends on. The reference favourites must not be used after this.
    errors.RemoveIssue(errors.issues.at(kIssueFavoriteFlag).front());
    EXPECT_TRUE(errors.IsEmpty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
