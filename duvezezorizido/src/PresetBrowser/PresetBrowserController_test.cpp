/*
 * Exercises the preset browser controller in two settings: light ones that need only a preset
 * manager and in-memory filter lists, and a fixture with a real database, preset files and bank
 * pictures in a temporary folder. The bank tests act through the controller, then look at the
 * result from several sides: the bank names it lists, rows read by SQL through the model, files on
 * disk and the refresh count. A change that succeeds is expected to refresh once and a refused one
 * not at all. Bank lists are compared in order, so the sequence in which the fixture adds banks is
 * part of what the tests rely on.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;

// Builds an identity that carries a name and leaves its other fields at their defaults, which is
// enough where a test compares names only.
PresetDataId Named(const std::string& name)
{
    PresetDataId id;
    id.name = name;
    return id;
}

// Fixture with a multi preset current: "Multi" itself, with "Lower" as its first part and "Upper"
// as its second. The browser has been told of no load yet, so its slots start empty.
struct LoadedPresets : testing::Test
{
    LoadedPresets()
    {
        juce::MessageManager::getInstance();
        PresetData multi(Named("Multi"));
        multi.parts = {Named("Lower"), Named("Upper")};
        // The browser member already exists when this body runs. It still reports "Multi" later,
        // so it looks the preset up in the manager when notified and not at construction.
        presets.SetCurrentPreset(multi, 0);
    }

    // Declared before the browser because the browser's initialiser uses it; members are built in
    // this order and destroyed in reverse.
    IPresetManager presets;
    PresetBrowserController browser{std::string(), presets, {}};
};

// Slot 0 stands for the whole preset, slots 1 and 2 for its parts: slot 2 yields parts[1],
// "Upper".
TEST_F(LoadedPresets, EachSlotTakesTheIdentityThePresetManagerHoldsForIt)
{
    const struct
    {
        int32_t slot;
        const char* expected;
    } rows[] = {{0, "Multi"}, {1, "Lower"}, {2, "Upper"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        // Checked before the slot's own notification. For slot 1 this runs after slot 0 was
        // notified, so it also shows that loading one slot does not fill the next.
        EXPECT_EQ(browser.GetLoadedPresetId(row.slot).name, "");
        browser.NotifyPresetLoaded(row.slot);
        EXPECT_EQ(browser.GetLoadedPresetId(row.slot).name, row.expected);
    }
}

// A single preset has no parts to look up, so slot 2 falls back to the current preset itself. Slot
// 0 stays empty because no notification came for it.
TEST_F(LoadedPresets, APartSlotOfASinglePresetTakesTheCurrentPreset)
{
    presets.SetCurrentPreset(PresetData(Named("Single")), 0);
    browser.NotifyPresetLoaded(2);
    EXPECT_EQ(browser.GetLoadedPresetId(2).name, "Single");
    EXPECT_EQ(browser.GetLoadedPresetId(0).name, "");
}

TEST_F(LoadedPresets, SlotsOutsideTheThreeAreIgnored)
{
    // The nearest values beyond each end of the valid range 0 to 2. Reading such a slot must give
    // a default identity, just as notifying it must change nothing.
    for (const int32_t slot : {-1, 3}) {
        SCOPED_TRACE(slot);
        browser.NotifyPresetLoaded(slot);
        EXPECT_EQ(browser.GetLoadedPresetId(slot), PresetDataId());
    }
    // The valid slots are read afterwards to show that an ignored notification did not land in one
    // of them, for example by being clamped to 0 or 2.
    for (const int32_t slot : {0, 1, 2})
        EXPECT_EQ(browser.GetLoadedPresetId(slot), PresetDataId());
}

// The encoder's fraction accumulates up to a step at +-0.55. A fraction is
// taken within [-1, 1] and one that is no number adds nothing: one odd value
// never leaves the accumulator stepping, or stuck, for good.
TEST(PresetBrowserEncoder, FractionsOutsideAStepCountAsTheirBoundAndNaNAsNothing)
{
    juce::MessageManager::getInstance();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float fraction;
        // The moves of this fraction, of a fraction 0 after it and of 0.6 after that.
        std::array<int32_t, 3> moves;
    };
    // The expected moves fit a step that takes a whole 1 off the accumulator. After 0.55 the rest
    // is -0.45, and adding 0.6 gives 0.15, so no move. After -0.55 the rest is 0.45, and 0.6 makes
    // 1.05, one move. For 0.5 there is no move at first, then 1.1 gives one. Infinity counts as 1,
    // steps once and leaves 0, so 0.6 steps again.
    const Row rows[] = {{std::numeric_limits<float>::quiet_NaN(), {0, 0, 1}},
                        {kInf, {1, 0, 1}},
                        {-kInf, {-1, 0, 1}},
                        {1e30f, {1, 0, 1}},
                        {-1e30f, {-1, 0, 1}},
                        {-1.0f, {-1, 0, 1}},
                        {1.0f, {1, 0, 1}},
                        {0.55f, {1, 0, 0}},
                        {-0.55f, {-1, 0, 1}},
                        {0.5f, {0, 0, 1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fraction);
        // A new manager and controller for each row, since the accumulated fraction lives on
        // between calls and would otherwise carry over into the next row.
        IPresetManager presets;
        PresetBrowserController browser{std::string(), presets, {}};
        // Seven entries with the start at index 3, "D". The rows move the position between index 2
        // and index 5 at most, so neither end of the list is reached and can hide a wrong move.
        std::vector<PresetBrowserEntry> entries;
        for (const char* name : {"A", "B", "C", "D", "E", "F", "G"})
            entries.push_back({name, "Types", "", false});
        browser.OpenFilterList({"Types", 1, entries, 3});
        int32_t expected = 3;
        // The 0 in the middle exposes an accumulator left beyond the threshold, which would step
        // again without input. The 0.6 exposes one that is stuck: a stored NaN would make every
        // later comparison false.
        const float fractions[] = {row.fraction, 0.0f, 0.6f};
        for (size_t call = 0; call < 3; ++call) {
            // The position is cumulative: for -1.0 it goes 3, 2, 2, 3, so the names returned are
            // "C", "C" and "D".
            expected += row.moves[call];
            EXPECT_EQ(browser.BrowseFilter(0, fractions[call], false).name, entries[static_cast<size_t>(expected)].name)
                << "call " << call;
        }
    }
}

// Another controller keyboard made current ends the filter browsing of the
// one before: its lists go and the next browse starts from the preset list.
TEST(PresetBrowserController, ResettingControllerBrowsingClosesTheFilterLists)
{
    IPresetManager presets;
    PresetBrowserController browser{std::string(), presets, {}};
    browser.ResetControllerBrowsing(); // nothing open: nothing to do
    EXPECT_EQ(browser.GetOpenFilterList(), nullptr);
    browser.OpenFilterList({"Root", 0, {{"Types", "", "", false}}, 0});
    // Opened on top of "Root", so two lists are open at once. The null result after the reset
    // shows that both go, not just the topmost one.
    browser.OpenFilterList({"Types", 1, {{"Pad", "Types", "", false}, {"Lead", "Types", "", false}}, 1});
    browser.SetFilterMode(true);
    browser.ResetControllerBrowsing();
    EXPECT_EQ(browser.GetOpenFilterList(), nullptr);
    EXPECT_FALSE(browser.IsFilterMode());
    // With no list open and no model set in this test there is no preset to offer, and browsing
    // then returns an entry with an empty name.
    EXPECT_TRUE(browser.BrowseFilter(1, 0.0f, true).name.empty());
}

// A database in a temporary folder: the factory bank, a user bank with one
// preset file and its picture, and an empty user bank.
struct PresetBrowserControllerBanks : testing::Test
{
    PresetBrowserControllerBanks()
    {
        juce::MessageManager::getInstance();
        browser.SetModel(&model);
        browser.SetPackImagesFolder(folder / "packs");
        // Banks are listed in the order they are added, so the statements of this constructor must
        // keep their sequence: "Factory" here, "Mine" through its preset, "Empty", then "Mono"
        // through its preset. This first bank holds no presets.
        model.GetOrAddPackKey("Factory", true);
        presetFile = folder / "Kestrolyn One/User/Mine/Lead";
        PresetDataId identity;
        identity.name = "Lead";
        identity.bankName = "Mine";
        identity.instrumentId = kOwnInstrumentId;
        PresetData::WritePresetFile(presetFile, PresetData(identity));
        // Cataloguing a preset also creates the row of its bank, so "Mine" needs no call of its
        // own. "Empty" has no preset and is therefore added by name below.
        model.AddOrUpdatePreset(identity, presetFile, 1);
        model.GetOrAddPackKey("Empty", false);
        // A bank of the factory folder, with one factory preset.
        PresetDataId mono;
        mono.name = "Wide";
        mono.bankName = "Mono";
        mono.instrumentId = kOwnInstrumentId;
        mono.factory = true;
        factoryFile = folder / "Kestrolyn One/Factory/Mono/Wide";
        PresetData::WritePresetFile(factoryFile, PresetData(mono));
        model.AddOrUpdatePreset(mono, factoryFile, 1);
        // The picture is found by the bank's name in the folder given to SetPackImagesFolder. Only
        // its presence and file name matter to these tests, not its content.
        picture = folder.MakeFile("packs/Mine.png", "png");
    }

    // First member, so it is built before the model and browser that use paths in it, and
    // destroyed after them, once the database has been closed.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    // Comes after the model because it is handed a pointer to it in the constructor body: being
    // destroyed earlier, the browser never outlives the model.
    PresetBrowserController browser{folder / "db.db3", presets, {}};
    std::string presetFile;
    std::string factoryFile;
    std::string picture;
};

TEST_F(PresetBrowserControllerBanks, BankNamesByKindInTheOrderTheyWereAdded)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kFactoryBanks), Names({"Factory", "Mono"}));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kUserBanks), Names({"Mine", "Empty"}));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks), Names({"Factory", "Mine", "Empty", "Mono"}));
}

// Three deletions of which one succeeds. The refresh count of 1 at the end shows that the two
// refusals did not refresh, and the two preset rows left are "Lead" and "Wide".
TEST_F(PresetBrowserControllerBanks, FactoryAndUnknownBanksAreRefusedAndKeptOtherBanksGo)
{
    const struct
    {
        const char* name;
        bool deleted;
        const char* refusal;
    } rows[] = {
        {"Factory", false, "The factory bank cannot be deleted."},
        {"Nowhere", false, "The bank Nowhere does not exist."},
        {"Empty", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string refusal;
        EXPECT_EQ(browser.DeleteBank(row.name, refusal), row.deleted);
        EXPECT_EQ(refusal, row.refusal);
    }
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Mine", "Mono"}));
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 2);
    EXPECT_TRUE(std::filesystem::exists(factoryFile));
    EXPECT_EQ(browser.GetRefreshCount(), 1);
}

// A bank of factory presets other than "Factory" goes with its presets'
// files and rows, as a user bank does; the bank "Factory" stays.
TEST_F(PresetBrowserControllerBanks, ABankOfFactoryPresetsIsDeletedWithItsPresets)
{
    const std::vector<std::string> files = {folder / "Kestrolyn One/Factory/Jazz/Brush",
                                            folder / "Kestrolyn One/Factory/Jazz/Upright"};
    for (const std::string& file : files) {
        PresetDataId jazz;
        jazz.name = std::filesystem::path(file).filename().string();
        jazz.bankName = "Jazz";
        jazz.instrumentId = kOwnInstrumentId;
        jazz.factory = true;
        PresetData::WritePresetFile(file, PresetData(jazz));
        model.AddOrUpdatePreset(jazz, file, 1);
    }
    // Asserted before the deletion, so that the zero counts further down mean rows were removed
    // and not that they were never written.
    ASSERT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Packs WHERE name = 'Jazz' AND factory = 1"), 1);
    EXPECT_TRUE(browser.DeleteBank("Jazz"));
    for (const std::string& file : files)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                             "WHERE p.name = 'Jazz'"),
              0);
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Packs WHERE name = 'Jazz'"), 0);
    EXPECT_TRUE(std::filesystem::exists(factoryFile));
    EXPECT_FALSE(browser.DeleteBank("Factory"));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Mine", "Empty", "Mono"}));
}

TEST_F(PresetBrowserControllerBanks, DeletingABankTakesItsPresetsFilesPictureAndRows)
{
    EXPECT_TRUE(browser.DeleteBank("Mine"));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Empty", "Mono"}));
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_TRUE(std::filesystem::exists(factoryFile));
    EXPECT_FALSE(std::filesystem::exists(presetFile));
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_EQ(browser.GetRefreshCount(), 1);
}

// The shown bank list follows a deletion at once, not only when the page shows again.
TEST_F(PresetBrowserControllerBanks, TheBankListNoLongerHoldsADeletedBank)
{
    browser.UpdateSmartFilledControllers(false);
    // A copy of the items, so it keeps the state before the deletion. That "Mine" is in it is
    // asserted first; otherwise its absence afterwards would prove nothing.
    const std::vector<std::string> before = browser.GetBanksController().GetItems();
    ASSERT_NE(std::find(before.begin(), before.end(), "Mine"), before.end());
    ASSERT_TRUE(browser.DeleteBank("Mine"));
    const std::vector<std::string> after = browser.GetBanksController().GetItems();
    EXPECT_EQ(std::find(after.begin(), after.end(), "Mine"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "Mono"), after.end());
}

TEST_F(PresetBrowserControllerBanks, DeletingABankTakesItsDescriptionBesideItsPicture)
{
    const std::string description = folder.MakeFile("packs/Mine.json", "{}");
    // A description of a bank that is not deleted, to show that files are chosen by bank name and
    // the folder is not cleared as a whole.
    const std::string otherDescription = folder.MakeFile("packs/Mono.json", "{}");
    EXPECT_TRUE(browser.DeleteBank("Mine"));
    EXPECT_FALSE(std::filesystem::exists(description));
    EXPECT_TRUE(std::filesystem::exists(otherDescription));
}

// The console's deletion takes this product's presets only: a preset of
// another instrument keeps its file, its row and its bank.
TEST_F(PresetBrowserControllerBanks, DeletingAUserBankFromTheConsoleKeepsThePresetsOfOtherInstruments)
{
    PresetDataId multi;
    multi.name = "Layered";
    multi.bankName = "Mine";
    multi.instrumentId = kMultiHostInstrumentId;
    const std::string multiFile = folder / "Morvelt/User/Mine/Layered";
    PresetData::WritePresetFile(multiFile, PresetData(multi));
    model.AddOrUpdatePreset(multi, multiFile, 1);

    std::string refusal;
    EXPECT_FALSE(browser.DeleteUserBank("Factory", refusal));
    EXPECT_EQ(refusal, "The factory bank cannot be deleted.");
    EXPECT_FALSE(browser.DeleteUserBank("Nowhere"));
    EXPECT_TRUE(std::filesystem::exists(factoryFile));

    // Returns true although the bank itself stays: success here means that this instrument's
    // presets were removed. The bank keeps its row and picture as long as a preset of another
    // instrument belongs to it.
    EXPECT_TRUE(browser.DeleteUserBank("Mine"));
    EXPECT_FALSE(std::filesystem::exists(presetFile));
    EXPECT_TRUE(std::filesystem::exists(multiFile));
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE instrument_key = 91 AND pack IN "
                                             "(SELECT key_id FROM Packs WHERE name = 'Mine')"),
              0);
    // The remaining preset still names its bank's row.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                             "WHERE p.name = 'Mine' AND pi.name = 'Layered'"),
              1);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(browser.GetRefreshCount(), 1);

    // Without presets of other instruments the bank goes with its picture.
    model.GetDatabase().Execute("DELETE FROM Preset_Id WHERE name = 'Layered'");
    EXPECT_TRUE(browser.DeleteUserBank("Mine"));
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Empty", "Mono"}));
    // A bank of factory presets goes from the console as well.
    EXPECT_TRUE(browser.DeleteUserBank("Mono"));
    EXPECT_FALSE(std::filesystem::exists(factoryFile));
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Empty"}));
}

TEST_F(PresetBrowserControllerBanks, APresetPathOutsideThePresetRootIsNotDeleted)
{
    // A second temporary folder that does not lie below the database's folder, which is the preset
    // root. Writing its path into the row by SQL gives a preset whose file must survive while its
    // row goes with the bank.
    testsupport::TempFolder elsewhere;
    const std::string outside = elsewhere.MakeFile("Keep", "data");
    model.GetDatabase().Execute("UPDATE Preset_Id SET file_path = ? WHERE name = 'Lead'", {outside});
    EXPECT_TRUE(browser.DeleteBank("Mine"));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE name = 'Lead'"), 0);
}

// CheckPresetInfoChange only judges an edit against the previous texts and renames nothing: after
// it has accepted "Yours", RenameBank still finds "Mine" to rename. An unchanged bank name is
// accepted too.
TEST_F(PresetBrowserControllerBanks, ARenameToABuiltInNameIsRefusedOthersApply)
{
    PresetInfoEdit edit;
    PresetInfoEdit previous;
    previous.texts[PresetInfoEdit::kBankText] = "Mine";
    std::string error;
    edit.texts[PresetInfoEdit::kBankText] = "Factory";
    EXPECT_FALSE(browser.CheckPresetInfoChange(edit, previous, error));
    EXPECT_EQ(error, "This bank name is not allowed.");
    error.clear();
    for (const char* name : {"Mine", "Yours"}) {
        edit.texts[PresetInfoEdit::kBankText] = name;
        EXPECT_TRUE(browser.CheckPresetInfoChange(edit, previous, error)) << name;
        EXPECT_EQ(error, "");
    }
    EXPECT_TRUE(browser.RenameBank("Mine", "Yours", error)) << error;
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kUserBanks), std::vector<std::string>({"Yours", "Empty"}));
}

// Only a user bank takes a new name, and only one no bank has.
TEST_F(PresetBrowserControllerBanks, FactoryNamesAndBanksOutsideTheUserBanksAreNotRenamed)
{
    const struct
    {
        const char* oldName;
        const char* newName;
        const char* error;
    } rows[] = {
        {"Factory", "Yours", "This bank name is not allowed."},
        {"Mine", "Factory", "This bank name is not allowed."},
        {"Mono", "Yours", "The bank Mono cannot be renamed."},
        {"Nowhere", "Yours", "The bank Nowhere cannot be renamed."},
        {"Mine", "Empty", "The bank Empty already exists."},
        {"Mine", "Mono", "The bank Mono already exists."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.oldName) + " to " + row.newName);
        std::string error;
        EXPECT_FALSE(browser.RenameBank(row.oldName, row.newName, error));
        EXPECT_EQ(error, row.error);
    }
    // Starts with a text so that the check below proves the call clears it. Renaming a bank to its
    // own name returns false with an empty error, so a caller must not take false alone for a
    // failure to report.
    std::string error = "unset";
    EXPECT_FALSE(browser.RenameBank("Mine", "Mine", error));
    EXPECT_EQ(error, "") << "its own name is no error";
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kAllBanks),
              std::vector<std::string>({"Factory", "Mine", "Empty", "Mono"}));
    EXPECT_TRUE(std::filesystem::exists(presetFile));
    EXPECT_TRUE(std::filesystem::exists(factoryFile));
    EXPECT_EQ(browser.GetRefreshCount(), 0);
}

TEST_F(PresetBrowserControllerBanks, AnEmptyUserBankIsRenamedAndTheListsRefreshed)
{
    const int updates = browser.GetBanksController().GetUpdateCount();
    std::string error;
    EXPECT_TRUE(browser.RenameBank("Empty", "Blank", error)) << error;
    // "Blank" stands where "Empty" stood, after "Mine": the bank is renamed in place and not
    // removed and added again.
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kUserBanks), std::vector<std::string>({"Mine", "Blank"}));
    EXPECT_GT(browser.GetBanksController().GetUpdateCount(), updates);
    EXPECT_EQ(browser.GetRefreshCount(), 1);
}

TEST_F(PresetBrowserControllerBanks, ARenamedBanksPresetsAndPictureMoveUnderItsNewName)
{
    // The key is read before the rename so that the same row can be recognised afterwards. Links
    // to a preset hang on this key, and a row deleted and inserted again would lose them.
    const int64_t key = model.GetDatabase().ExecuteInt("SELECT key_id FROM Preset_Id WHERE name = 'Lead'");
    std::string error;
    ASSERT_TRUE(browser.RenameBank("Mine", "Yours", error)) << error;
    const std::filesystem::path moved = folder / "Kestrolyn One/User/Yours/Lead";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(presetFile).parent_path()));
    PresetData read;
    // The bank name is stored inside the preset file as well as in its path, so moving the file is
    // not enough; reading it back shows that its content was rewritten.
    ASSERT_TRUE(PresetData::ReadPresetFile(moved, read, 0));
    EXPECT_EQ(read.id.bankName, "Yours");
    // The row keeps its key and follows the file, under the renamed bank.
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                                             "WHERE p.name = 'Yours' AND pi.key_id = " + std::to_string(key)),
              1);
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE '%/Yours/Lead'"), 1);
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_TRUE(std::filesystem::exists(folder / "packs/Yours.png"));
    EXPECT_EQ(browser.GetRefreshCount(), 1);
}

TEST_F(PresetBrowserControllerBanks, ABankWhosePresetCannotBeRewrittenKeepsItsNameAndFiles)
{
    // Overwrites the valid preset of the fixture at the same path, so the rename meets a file it
    // cannot parse.
    folder.MakeFile("Kestrolyn One/User/Mine/Lead", "not a preset");
    std::string error;
    EXPECT_FALSE(browser.RenameBank("Mine", "Yours", error));
    EXPECT_EQ(error, "The preset " + presetFile + " could not be read");
    EXPECT_EQ(browser.GetBankNames(PresetBrowserController::kUserBanks), std::vector<std::string>({"Mine", "Empty"}));
    EXPECT_TRUE(std::filesystem::exists(presetFile));
    // A failed rename leaves nothing half done: no folder under the new name, and the bank's row,
    // preset file and picture stay under the old one.
    EXPECT_FALSE(std::filesystem::exists(folder / "Kestrolyn One/User/Yours"));
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace
