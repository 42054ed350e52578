/*
 * Runs ApplyValidationFix on issues built in memory and checks the return value, the preset and
 * the target path. MakeIssue supplies a consistent starting point, a factory preset whose path
 * matches its name and bank, and a test then disturbs the part its fix is about. Some tests send
 * one issue through several fixes in a row, so the order of their steps matters. An empty context
 * is passed except where a fix depends on the instrument.
 */
#include "duvezezorizido/src/sounddesign/PresetFixes.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Ends with a slash so that a preset name can be appended directly. Its last folder equals the
// bank name set in MakeIssue, and the two must be changed together.
const std::string kPackPath = "/presets/Kestrolyn One/Factory/Halvane Pulse/";

ValidationIssue MakeIssue(int32_t code, const std::string& name)
{
    ValidationIssue issue;
    issue.code = code;
    issue.preset.id.name = name;
    issue.preset.id.bankName = "Halvane Pulse";
    issue.preset.id.instrumentId = kOwnInstrumentId;
    issue.preset.id.factory = true;
    issue.sourcePath = kPackPath + name;
    // Both paths start out equal, so a later difference shows what a fix moved.
    issue.targetPath = issue.sourcePath;
    return issue;
}

TEST(PresetFixes, NameFixes)
{
    // `fixed` and `ok` are separate because a fix can change the name and still return false, as
    // "pad (soft)" does. The "1st pad" row covers a word with a leading digit, and "lead  echo"
    // shows that a double blank survives.
    const struct
    {
        int32_t code;
        const char* name;
        const char* fixed;
        bool ok;
    } cases[] = {
        {kIssueNameWordCapital, "lead with echo", "Lead with Echo", true},
        {kIssueNameWordCapital, "1st pad", "1st Pad", true},
        // Changed, yet the word begins with "(": the fix reports failure.
        {kIssueNameWordCapital, "pad (soft)", "Pad (Soft)", false},
        {kIssueNameWordCapital, "lead  echo", "Lead  Echo", true},
        {kIssueNameWordCapital, "Lead ( echo", "Lead ( Echo", false},
        {kIssueNameOpenParenthesisBlank, "Pad ( Soft)", "Pad (Soft)", true},
        {kIssueNameBlankCloseParenthesis, "Pad (Soft )", "Pad (Soft)", true},
        {kIssueNameUnderscore, "Pad_Soft_2", "Pad Soft 2", true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ValidationIssue issue = MakeIssue(row.code, row.name);
        EXPECT_EQ(ApplyValidationFix(issue, {}), row.ok);
        EXPECT_EQ(issue.preset.id.name, row.fixed);
        // The target follows the new name while the source keeps the old one, which still says
        // where the preset was read from.
        EXPECT_EQ(issue.targetPath, kPackPath + row.fixed);
        EXPECT_EQ(issue.sourcePath, kPackPath + row.name);
    }
}

// The renaming fixes move only the file or bank segment, even where the old
// name also stands earlier in the path.
TEST(PresetFixes, RenamesTouchOnlyTheirSegment)
{
    // The name "pad" also begins the bank folder "pad Sounds", so replacing the first textual
    // match would rename the folder instead of the file.
    ValidationIssue issue = MakeIssue(kIssueNameWordCapital, "pad");
    issue.preset.id.bankName = "pad Sounds";
    issue.targetPath = "/presets/Kestrolyn One/Factory/pad Sounds/pad";
    EXPECT_TRUE(ApplyValidationFix(issue, {}));
    EXPECT_EQ(issue.targetPath, "/presets/Kestrolyn One/Factory/pad Sounds/Pad");

    // The same issue goes on to the bank fix, which must keep the file name "Pad" set by the step
    // before.
    issue.code = kIssuePackWordCapital;
    EXPECT_TRUE(ApplyValidationFix(issue, {}));
    EXPECT_EQ(issue.preset.id.bankName, "Pad Sounds");
    EXPECT_EQ(issue.targetPath, "/presets/Kestrolyn One/Factory/Pad Sounds/Pad");

    // The bank text contains "Factory", the name of the folder above it. The underscores become
    // blanks, the outer two are trimmed, and the "Factory" folder has to stay as it was.
    ValidationIssue factory = MakeIssue(kIssuePackUnderscore, "Lead");
    factory.preset.id.bankName = "_Factory_Extra_";
    factory.targetPath = "/presets/Kestrolyn One/Factory/_Factory_Extra_/Lead";
    EXPECT_TRUE(ApplyValidationFix(factory, {}));
    EXPECT_EQ(factory.preset.id.bankName, "Factory Extra");
    EXPECT_EQ(factory.targetPath, "/presets/Kestrolyn One/Factory/Factory Extra/Lead");
}

TEST(PresetFixes, CommentFixes)
{
    // The "(warm) pad." row fails because its first character has no upper case, and the empty
    // comment fails because there is no character to change. The two full stop rows end alike,
    // since blanks at the end are dropped before the stop is added.
    const struct
    {
        int32_t code;
        const char* comment;
        const char* fixed;
        bool ok;
    } cases[] = {
        {kIssueCommentCapital, "a warm pad.", "A warm pad.", true},
        {kIssueCommentCapital, "", "", false},
        {kIssueCommentCapital, "(warm) pad.", "(warm) pad.", false},
        {kIssueCommentFullStop, "A warm pad  ", "A warm pad.", true},
        {kIssueCommentFullStop, "A warm pad", "A warm pad.", true},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.comment);
        ValidationIssue issue = MakeIssue(row.code, "Pad");
        issue.preset.id.comment = row.comment;
        EXPECT_EQ(ApplyValidationFix(issue, {}), row.ok);
        EXPECT_EQ(issue.preset.id.comment, row.fixed);
    }
}

TEST(PresetFixes, FlagsTaxonomyAndData)
{
    ValidationIssue already = MakeIssue(kIssueFactoryFlag, "Lead");
    // A copy taken before the call, to show that success here means no change at all.
    const ValidationIssue before = already;
    EXPECT_TRUE(ApplyValidationFix(already, {}));
    EXPECT_EQ(already.preset, before.preset);
    EXPECT_EQ(already.targetPath, before.targetPath);

    ValidationIssue user = MakeIssue(kIssueFactoryFlag, "Lead");
    user.preset.id.factory = false;
    // "User" stands third from the end, the one place where the fix swaps it for "Factory". The
    // result is then the path MakeIssue would have built.
    user.targetPath = "/presets/Kestrolyn One/User/Halvane Pulse/Lead";
    EXPECT_TRUE(ApplyValidationFix(user, {}));
    EXPECT_TRUE(user.preset.id.factory);
    EXPECT_EQ(user.targetPath, kPackPath + "Lead");

    ValidationIssue liked = MakeIssue(kIssueFavoriteFlag, "Lead");
    liked.preset.id.liked = true;
    EXPECT_TRUE(ApplyValidationFix(liked, {}));
    EXPECT_FALSE(liked.preset.id.liked);

    // The product's own table: unlisted names go, unknown groups stay, and so
    // does a known group left without names.
    ValidationIssue styles = MakeIssue(kIssueStyles, "Lead");
    // "Loud" is listed under two groups and goes from both, which leaves "Characteristics" with an
    // empty list rather than no entry.
    styles.preset.id.characteristics = {{"Styles", {"Bright", "Loud"}},
                                        {"Genres", {"House", "Polka"}},
                                        {"Moods", {"Calm"}},
                                        {"Characteristics", {"Loud"}}};
    EXPECT_TRUE(ApplyValidationFix(styles, {}));
    EXPECT_EQ(styles.preset.id.characteristics,
              (std::map<std::string, std::vector<std::string>>{
                  {"Characteristics", {}}, {"Genres", {"House"}}, {"Moods", {"Calm"}}, {"Styles", {"Bright"}}}));

    ValidationIssue subtype = MakeIssue(kIssueSubtype, "Lead");
    // The type contradicts the subtype on purpose; the subtype wins and "Pad" is overwritten.
    subtype.preset.id.type = "Pad";
    subtype.preset.id.subtype = "Mono Lead";
    EXPECT_TRUE(ApplyValidationFix(subtype, {}));
    EXPECT_EQ(subtype.preset.id.type, "Lead");

    ValidationIssue data = MakeIssue(kIssueStateReserved, "Lead");
    // One entry to remove and one to keep in each map, so a fix that cleared too much would show
    // up. Just one of the hardware mapping parameters is present, so the others must be allowed to
    // be missing.
    data.preset.strings = {{"a__STATE__RESERVED__", "x"}, {"Keep", "y"}};
    data.preset.values = {{"_Slot2_HardwareMappingChanged", 1.0f}, {"Cutoff", 0.5f}};
    EXPECT_TRUE(ApplyValidationFix(data, {}));
    data.code = kIssueHardwareMapping;
    EXPECT_TRUE(ApplyValidationFix(data, {}));
    EXPECT_EQ(data.preset.strings, (std::map<std::string, std::string>{{"Keep", "y"}}));
    EXPECT_EQ(data.preset.values, (std::map<std::string, float>{{"Cutoff", 0.5f}}));

    ValidationIssue multi = MakeIssue(kIssueMorveltPartsOff, "Duo");
    multi.preset.id.instrumentId = kMultiHostInstrumentId;
    // Covers both sides of the limit: 0.5 still counts as off and is raised to 1.0, while 0.8
    // counts as on and is left alone.
    multi.preset.values = {{"Part1_OnOff", 0.5f}, {"Part2_OnOff", 0.8f}};
    EXPECT_TRUE(ApplyValidationFix(multi, {}));
    EXPECT_EQ(multi.preset.values, (std::map<std::string, float>{{"Part1_OnOff", 1.0f}, {"Part2_OnOff", 0.8f}}));
}

// Fix 7 repairs the first slot whose recorded variation disagrees with its
// variation parameter, and only that one.
TEST(PresetFixes, TheFirstDisagreeingVariationIsRecomputed)
{
    SoundDesignManager::SoundDesignInstrumentHooks hooks;
    // Ignores the instrument it is asked about, so the preset and both parts share one list of
    // three. The expectations below place 0.0 at index 0, 0.5 at index 1 and 1.0 at index 2.
    hooks.variations = [](uint32_t) {
        return std::optional<SoundDesignManager::InstrumentVariationEntry>({"VariationSelect", {"Dry", "Wet", "Wide"}, false});
    };
    ValidationIssue issue = MakeIssue(kIssueInstrumentVariation, "Lead");
    PresetDataId& id = issue.preset.id;
    id.instrumentId = kOwnInstrumentId;
    // Agrees with the 0.5 below, so the search has to pass over this slot. Part 1 records 0
    // against 1.0 and part 2 records 2 against 0.0, so both of them disagree.
    id.variationIndex = 1;
    issue.preset.values["VariationSelect"] = 0.5f;
    id.part1InstrumentId = kOwnInstrumentId;
    id.part1VariationIndex = 0;
    issue.preset.values["_Slot1_VariationSelect"] = 1.0f;
    id.part2InstrumentId = kOwnInstrumentId;
    id.part2VariationIndex = 2;
    issue.preset.values["_Slot2_VariationSelect"] = 0.0f;

    EXPECT_TRUE(ApplyValidationFix(issue, {}));
    EXPECT_EQ(id.part1VariationIndex, 0) << "without the instrument's variations nothing changes";
    PresetFixContext context;
    context.instrumentHooks = &hooks;
    EXPECT_TRUE(ApplyValidationFix(issue, context));
    EXPECT_EQ(id.variationIndex, 1);
    EXPECT_EQ(id.part1VariationIndex, 2);
    EXPECT_EQ(id.part2VariationIndex, 2) << "only the first disagreeing slot is repaired";
    // Part 1 agrees by now, so a second run reaches part 2. Repairing a whole preset takes one run
    // for each slot that disagrees.
    EXPECT_TRUE(ApplyValidationFix(issue, context));
    EXPECT_EQ(id.part2VariationIndex, 0);
    EXPECT_FALSE(FirstDisagreeingVariation(issue.preset, hooks).has_value());
}

TEST(PresetFixes, RefusedFixes)
{
    // The favorite fix succeeds on any preset that has a name and a bank, so a false here can come
    // from the check at the top alone.
    ValidationIssue noName = MakeIssue(kIssueFavoriteFlag, "");
    EXPECT_FALSE(ApplyValidationFix(noName, {}));
    ValidationIssue noBank = MakeIssue(kIssueFavoriteFlag, "Lead");
    noBank.preset.id.bankName.clear();
    EXPECT_FALSE(ApplyValidationFix(noBank, {}));

    ValidationIssue macros = MakeIssue(kIssueMacroRange, "Lead");
    EXPECT_FALSE(ApplyValidationFix(macros, {}));
    PresetFixContext repairing;
    // Leaves a mark in the preset it is given, which shows that the callback works on the issue's
    // own preset and not on a copy.
    repairing.repairMacrosThroughInstrument = [](PresetData& preset) {
        preset.values["Repaired"] = 1.0f;
        return true;
    };
    EXPECT_TRUE(ApplyValidationFix(macros, repairing));
    EXPECT_TRUE(macros.preset.values.contains("Repaired"));

    // This code has no branch in the switch and takes the default one, which reports success.
    ValidationIssue unfixable = MakeIssue(kIssueSpelling, "Lead");
    const ValidationIssue before = unfixable;
    EXPECT_TRUE(ApplyValidationFix(unfixable, {}));
    EXPECT_EQ(unfixable.preset, before.preset);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
