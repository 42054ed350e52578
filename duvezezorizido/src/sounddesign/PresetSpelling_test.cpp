/*
 * Checks the spelling findings at two levels: CheckPresetSpelling called directly, and a whole
 * pack validation by the controller that owns a checker. Both use a four-word dictionary written
 * to a temporary folder, so the results do not depend on the dictionaries installed on the
 * machine. SpellingMessages then reduces the collected issues to their texts for comparison.
 */
#include "duvezezorizido/src/sounddesign/PresetSpelling.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SpellChecker.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The first line of the .dic file is its word count, so it has to follow when a word is added. A
// capital at the start of a word is accepted, which is why "A" passes on the entry "a".
SpellCheckerPtr TinyChecker(testsupport::TempFolder& folder)
{
    return OpenSpellChecker(folder.MakeFile("t.aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n"),
                            folder.MakeFile("t.dic", "4\na\nbright\nlead\nwarm\n"), {});
}

// Looks the code up with find, so a run without spelling findings gives an empty list.
std::vector<std::string> SpellingMessages(const ValidationIssues& warnings)
{
    std::vector<std::string> messages;
    const auto found = warnings.issues.find(kIssueSpelling);
    if (found != warnings.issues.end())
        for (const ValidationIssue& issue : found->second)
            messages.push_back(issue.message);
    return messages;
}

TEST(CheckPresetSpelling, OneFindingPerRejectedWordExceptForTheUncheckedInstruments)
{
    testsupport::TempFolder folder;
    const SpellCheckerPtr checker = TinyChecker(folder);
    ASSERT_NE(checker, nullptr);
    PresetData preset = sounddesigntest::PackPreset("Glass Lead");
    // "A" and "warm" are in the dictionary; "brite" and "leed" are not, which makes two findings
    // in the order of the text.
    preset.id.comment = "A brite warm leed.";

    ValidationIssues warnings(folder.path);
    CheckPresetSpelling(warnings, preset, checker.get());
    EXPECT_EQ(SpellingMessages(warnings), (std::vector<std::string>{"Glass Lead: brite", "Glass Lead: leed"}));

    // The comment is still the one that gave two findings above, so an empty result comes from the
    // instrument id alone.
    for (const uint32_t instrument : {16u, 18u})
    {
        SCOPED_TRACE(instrument);
        ValidationIssues skipped(folder.path);
        preset.id.instrumentId = instrument;
        CheckPresetSpelling(skipped, preset, checker.get());
        EXPECT_TRUE(skipped.IsEmpty());
    }
    ValidationIssues unchecked(folder.path);
    CheckPresetSpelling(unchecked, preset, nullptr);
    EXPECT_TRUE(unchecked.IsEmpty());
}

// The controller's checker takes part in the validation: its findings are
// warnings, and the pack is then not valid.
TEST(CheckPresetSpelling, TheValidationFilesTheControllersSpellingFindings)
{
    testsupport::TempFolder root;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", root.path};
    const std::string folder = root.path + "/Kestrolyn One/Factory/Halvane Pulse";
    std::filesystem::create_directories(folder);
    PresetData preset = sounddesigntest::CommentedPackPreset("Bright Lead");
    preset.id.comment = "A bright leed.";
    const std::string file = folder + "/" + preset.id.name;
    ASSERT_TRUE(PresetData::WritePresetFile(file, preset));

    SoundDesignManager::SoundDesignerModeController controller(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    controller.errors = ValidationIssues(root.path);
    controller.warnings = ValidationIssues(root.path);
    // Drops any checker the controller already holds, so the first validation runs without one.
    controller.spellChecker.reset();
    controller.ValidatePresetFiles("Halvane Pulse", {file});
    EXPECT_EQ(controller.GetStatus(), std::make_pair(int32_t{kStatusSuccess}, std::string("Halvane Pulse is valid !")))
        << "no checker, no spelling findings";

    testsupport::TempFolder dictionary;
    // The same file is validated again and the checker is the one thing that changed, so the move
    // from valid to a warning is due to "leed".
    controller.spellChecker = TinyChecker(dictionary);
    controller.ValidatePresetFiles("Halvane Pulse", {file});
    EXPECT_EQ(SpellingMessages(controller.warnings), std::vector<std::string>{"Bright Lead: leed"});
    EXPECT_EQ(controller.GetStatus(),
              std::make_pair(int32_t{kStatusWarning}, std::string("Halvane Pulse is not valid")));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
