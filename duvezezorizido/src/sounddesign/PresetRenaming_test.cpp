/*
 * Runs the controller's bulk edits on a small pack and checks that three views agree afterwards:
 * the status it reports, the files on disk and the rows listed for the bank. The tests share one
 * pattern: Add puts a preset in the pack and returns its path, Select or SelectRows picks what the
 * controller works on, then one edit runs. The selection comes before the edit, and a preset added
 * later is followed by a new Select. CapitalizeName is also tested alone, as a plain function on
 * strings.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Controller = SoundDesignerModeController;
using Status = std::pair<int32_t, std::string>;
using RenamingPack = SoundDesignPack;

// A space or an underscore starts a new word and a hyphen does not: "PAD_ONE" gives "Pad_One", but
// "A-B" gives "A-b". Digits leave the word unstarted, so the S of "80S" counts as its first letter
// and stays a capital. Runs of separators are kept at their length, as in "X__Y  ZZ".
TEST(PresetRenaming, CapitalizeName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"BIG PAD_ONE", "Big Pad_One"},
        {"aBC", "aBc"},
        {"80S STRINGS", "80S Strings"},
        {"A-B", "A-b"},
        {"", ""},
        {"Already Fine", "Already Fine"},
        {"X__Y  ZZ", "X__Y  Zz"},
        // Bytes above 127 leave the word unstarted.
        {"\xC3\x89TE ABC", "\xC3\x89Te Abc"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Controller::CapitalizeName(name), expected) << name;
}

// Each renamed preset's file and row move to its new name; a name that does
// not change keeps its preset.
TEST_F(RenamingPack, CapitalizeNamesMovesFilesAndRows)
{
    // One name changes and one is already in its final form. The second is the delicate case: its
    // old and new paths are the same, so deleting the old file after the save would delete the
    // preset itself.
    const std::string big = Add("BIG PAD_ONE");
    const std::string fine = Add("Fine Lead");
    Select();
    controller.CapitalizeNames();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Conversion Done"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Big Pad_One", "Fine Lead"}));
    EXPECT_FALSE(std::filesystem::exists(big));
    EXPECT_TRUE(std::filesystem::exists(PathOf("Big Pad_One")));
    // Reading the preset back shows that its content survived, which the existence of a file would
    // not.
    PresetData kept;
    ASSERT_TRUE(PresetData::ReadPresetFile(fine, kept, 0));
    EXPECT_EQ(kept.id.comment, "A bright lead.");
}

TEST_F(RenamingPack, SetAffixTable)
{
    struct Case
    {
        bool prefix;
        bool add;
        const char* affix;
        const char* name;
        const char* expected;
    };
    // A removal takes off one occurrence: "Lead X X" without " X" becomes "Lead X". It is not
    // bound to the front when prefix is set, as " Old" comes off the end of "Bass Old". An affix
    // that the name lacks leaves the name alone and still reports success.
    const Case cases[] = {
        {true, true, "Dark ", "Pad", "Dark Pad"},
        {false, true, " II", "Pad", "Pad II"},
        {false, false, " X", "Lead X X", "Lead X"},
        {true, false, " Old", "Bass Old", "Bass"},
        {true, false, "Gone", "Keys", "Keys"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Add(c.name);
        Select();
        controller.SetAffix(c.prefix, c.add, c.affix);
        EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Affix Changed"));
        EXPECT_EQ(ListedNames(), std::vector<std::string>{c.expected});
        EXPECT_TRUE(std::filesystem::exists(PathOf(c.expected)));
        // The old path may exist afterwards just where the name stayed the same, as for "Keys"; in
        // the other rows it must be gone.
        EXPECT_EQ(std::filesystem::exists(path), std::string(c.name) == c.expected);
        // Leaves the pack empty for the next row.
        browser->DeletePreset(model->GetPresetKeyFromPath(NormalizePath(PathOf(c.expected), true)),
                              PathOf(c.expected));
    }
}

// A save that cannot land keeps the old file and row and says so.
// A user preset that shares its name and bank with a factory one is edited
// through its own file: the factory preset is left as it was.
TEST_F(RenamingPack, AnEditTakesTheFileOfThePresetsOwnFactoryFlag)
{
    // The two presets differ in their factory flag alone, which is enough to give them separate
    // files. Selecting the user one then shows which of the two files the rename touches.
    PresetData user = sounddesigntest::CommentedPackPreset("BIG ONE");
    user.id.factory = false;
    const std::string mine = Add(user);
    const std::string factory = Add("BIG ONE");
    ASSERT_NE(factory, mine);
    SelectRows({mine});
    controller.CapitalizeNames();
    EXPECT_FALSE(std::filesystem::exists(mine));
    ASSERT_TRUE(std::filesystem::exists(factory));
    EXPECT_EQ(Read(factory).id.name, "BIG ONE");
}

TEST_F(RenamingPack, FailedSaveKeepsOldPresetAndIsReported)
{
    const std::string path = Add("LOUD KEYS");
    // A folder in the way of the new file.
    std::filesystem::create_directories(PathOf("Loud Keys") + "/blocked");
    // The target path is now a non-empty folder, so no preset file can take its place.
    Select();
    controller.CapitalizeNames();
    // The message carries the new name, the one that could not be saved, while the file and the
    // row still have the old one.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when saving preset Loud Keys"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"LOUD KEYS"});
}

TEST_F(RenamingPack, ChangeInstrumentMovesThePreset)
{
    const std::string one = Add("One");
    Select();
    controller.CheckSelectionInstrument();
    EXPECT_TRUE(controller.sameInstrumentSelection);
    EXPECT_FALSE(controller.morveltSelection);
    controller.ChangeInstrument(static_cast<int32_t>(kMultiHostInstrumentId));
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusSuccess, "Instrument ID changed to " + GetInstrumentDisplayName(kMultiHostInstrumentId)
                                         + " - Please reload the bank"));
    // Unlike CapitalizeNames, which ends at 1.0, this edit leaves the progress at zero.
    EXPECT_DOUBLE_EQ(controller.progress.load(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(one));
    EXPECT_TRUE(std::filesystem::exists(PathOf("One", kMultiHostInstrumentId)));
    // The bank name is kept and the instrument changes, so the preset turns up in the bank of the
    // same name under the multi host and leaves the rows listed before.
    EXPECT_EQ(model->GetBankPresetPaths("Halvane Pulse", true, kMultiHostInstrumentId).size(), 1u);
    EXPECT_TRUE(ListedNames().empty());

    Add("Two");
    Select();
    // An id equal to the instrument count has an empty display name. The change is still reported
    // as done, with two spaces where the name would stand.
    controller.ChangeInstrument(static_cast<int32_t>(kInstrumentCount));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Instrument ID changed to  - Please reload the bank"));
}

// Multi presets are left alone and do not count as progress.
TEST_F(RenamingPack, ConvertToMultiSkipsMultiPresets)
{
    PresetData multi = sounddesigntest::CommentedPackPreset("Wide");
    ASSERT_TRUE(multi.ConvertPresetToMorveltSlot(1, 1));
    const std::string multiPath = Add(multi);
    // The multi preset belongs to the multi host, so the controller's instrument key is switched
    // before the selection is made.
    controller.instrumentKey = static_cast<int32_t>(kMultiHostInstrumentId);
    Select();
    controller.CheckSelectionInstrument();
    EXPECT_TRUE(controller.sameInstrumentSelection);
    EXPECT_TRUE(controller.morveltSelection);
    controller.ConvertToMulti();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Conversion Done"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 0.0);
    EXPECT_TRUE(std::filesystem::exists(multiPath));

    // Back to the own instrument for a preset that does need converting, so the same call can be
    // seen doing its work.
    controller.instrumentKey = static_cast<int32_t>(kOwnInstrumentId);
    const std::string single = Add("Narrow");
    Select();
    controller.ConvertToMulti();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Conversion Done"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    EXPECT_FALSE(std::filesystem::exists(single));
    EXPECT_TRUE(ListedNames().empty());
    // The converted "Narrow" joins "Wide", which has been in the multi host's bank from the start.
    EXPECT_EQ(model->GetBankPresetPaths("Halvane Pulse", true, kMultiHostInstrumentId).size(), 2u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
