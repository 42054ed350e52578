/*
 * Exercises the preset browser controller against a database and preset files in a temporary
 * folder. Each test gets a fixture whose browser and model share one database path and one model
 * object, so a test acts through the browser and then checks the outcome in the database rows, the
 * files on disk or the model's result list. Small fakes stand in for the loader, the output
 * hardware and the playlist controller and record what reaches them. A list must be queried with
 * UpdatePresetList before a test can rely on its rows, and work posted by a threaded start needs
 * the message loop to run.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IOutputHWManager.h"
#include "duvezezorizido/src/Preset/OutputHWManagerFakes_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetDataFactoryModified.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserEntry.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer_test.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;

// A loader that records the paths it is asked to load.
struct BrowserCatalogueLoader : PresetLoader
{
    using PresetLoader::PresetLoader;
    // Reports success without loading, so a test can tell from the recorded paths alone whether
    // the browser asked for a load.
    int Load(const PresetLoadRequest& request) override
    {
        paths.push_back(request.path.string());
        return kPresetLoaded;
    }
    // Kept in request order; empty means that no load was requested.
    std::vector<std::string> paths;
};

// A preset manager whose sound-design mode the test sets (no marker file).
struct BrowserCataloguePresets : IPresetManager
{
    // Returns null until a test sets the pointer, which is how the case without controller output
    // is played.
    IOutputHWManager* GetOutputHWManager() const override { return hardware; }
    // Not owned. A test that points it at a local object must set it back to null before that
    // object goes, because the fixture outlives the test body.
    IOutputHWManager* hardware = nullptr;
    // The raw pointer is taken before the unique_ptr is moved into the base; afterwards the local
    // owner is empty and could no longer give it.
    BrowserCataloguePresets()
    {
        auto owned = std::make_unique<BrowserCatalogueLoader>(*this);
        loader = owned.get();
        mPresetLoader = std::move(owned);
    }
    void SetSoundDesign(bool on) { mSoundDesignMode = on; }
    // A view of the object that mPresetLoader owns, valid as long as that member is not replaced.
    BrowserCatalogueLoader* loader = nullptr;
};

// A preset root in a temporary folder with its database; preset files are
// written in the product's own format below "<root>/<instrument>/".
struct BrowserCatalogue : testing::Test
{
    // The members are already built when this body runs. Asking JUCE for the message manager
    // creates it on the test's thread, which lets later tests run its dispatch loop here. Model
    // and bank root are set so that each test starts with a usable browser.
    BrowserCatalogue()
    {
        juce::MessageManager::getInstance();
        browser.SetModel(model);
        browser.SetBankRoot(root);
    }

    // Instrument, type and designer are fixed, so two calls with the same arguments give equal
    // identities. Tests use this to build an identity again for a lookup instead of keeping the
    // first one.
    static PresetDataId Identity(const std::string& name, const std::string& bank, bool factory)
    {
        PresetDataId identity;
        identity.name = name;
        identity.bankName = bank;
        identity.factory = factory;
        identity.instrumentId = kOwnInstrumentId;
        identity.type = "Lead";
        identity.soundDesigner = "Someone";
        return identity;
    }

    // Writes the file only and adds no database row, which lets tests play a file the browser has
    // not seen yet. The path is returned normalized because tests compare it as text with paths
    // the browser reports.
    std::string WritePreset(const std::string& name, const std::string& bank, bool factory)
    {
        const PresetDataId identity = Identity(name, bank, factory);
        // The factory flag is needed twice: inside the identity and again for the path.
        const std::string path =
            identity.GetPresetFilePath(std::filesystem::path(root) / GetInstrumentName(kOwnInstrumentId, true), factory)
                .string();
        EXPECT_TRUE(PresetData::WritePresetFile(path, PresetData(identity)));
        return NormalizePath(path, true);
    }

    // Writes the file first and then registers it; a key of 0 means the row could not be added.
    // Being EXPECT checks, failures are reported but the calling test goes on.
    std::string Add(const std::string& name, const std::string& bank, bool factory = false)
    {
        const std::string path = WritePreset(name, bank, factory);
        EXPECT_NE(browser.AddPresetToDatabase(Identity(name, bank, factory), path, 0, true), 0);
        return path;
    }

    // Also reads a plain column such as favorite. The tests that do so keep exactly one preset
    // row, so the value can only be that preset's.
    int Count(const std::string& sql) { return model->GetDatabase().ExecuteInt(sql); }
    std::string KeyOf(const std::string& path) { return model->GetPresetKeyFromPath(path); }

    // The order of these members matters: root is made from folder, and model and browser are made
    // from root. Destruction runs the other way, so the browser goes before the presets it was
    // given.
    testsupport::TempFolder folder;
    std::string root = NormalizePath(folder.path, true);
    // Given the same database path and instrument name as the browser below, so rows written
    // through either are seen by both.
    std::shared_ptr<PresetBrowserModel> model = std::make_shared<PresetBrowserModel>(
        root + "/db.db3", std::vector<std::string>{GetInstrumentName(kOwnInstrumentId, true)});
    BrowserCataloguePresets presets;
    PresetBrowserController browser{root + "/db.db3", presets, {GetInstrumentName(kOwnInstrumentId, true)}};
};

TEST_F(BrowserCatalogue, AnAddedPresetIsFoundAndAddingItAgainKeepsItsKey)
{
    const std::string path = WritePreset("Bright", "Mine", false);
    const PresetDataId identity = Identity("Bright", "Mine", false);
    const int32_t key = browser.AddPresetToDatabase(identity, path, 1234, true);
    ASSERT_NE(key, 0);
    EXPECT_TRUE(browser.PresetExists(identity, true));
    EXPECT_FALSE(browser.PresetExists(Identity("Dark", "Mine", false), false));
    EXPECT_EQ(browser.GetPresetFilePath(identity), path);
    // The same identity and path with a different third argument must update the row, not add one:
    // the key is unchanged and the count stays at 1.
    EXPECT_EQ(browser.AddPresetToDatabase(identity, path, 0, true), key);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_EQ(browser.GetPackNames(1), std::vector<std::string>({"Mine"}));
    EXPECT_EQ(browser.GetBankNamesForInstrument(1, 2, kOwnInstrumentId), std::vector<std::string>({"Mine"}));
    // The single preset is a user preset. With 1 as first argument its bank is listed, with 0 the
    // list is empty.
    EXPECT_TRUE(browser.GetBankNamesForInstrument(0, 2, kOwnInstrumentId).empty());
}

// Instrument 105 lists the banks of every instrument's presets; another key
// only those of its own.
TEST_F(BrowserCatalogue, BankNamesOfAnyInstrumentListEveryInstrumentsBanks)
{
    Add("Bright", "Mine");
    PresetDataId other = Identity("Layered", "Theirs", false);
    other.instrumentId = kMultiHostInstrumentId;
    const std::string otherPath = folder / "Morvelt/User/Theirs/Layered";
    ASSERT_TRUE(PresetData::WritePresetFile(otherPath, PresetData(other)));
    // Registered on the model directly, with a path below another folder, so one catalogue holds
    // presets of two instruments.
    ASSERT_NE(model->AddOrUpdatePreset(other, otherPath, 1), 0);
    using Names = std::vector<std::string>;
    const struct
    {
        uint32_t instrument;
        Names banks;
    } rows[] = {
        {PresetBrowserController::kAnyInstrument, {"Mine", "Theirs"}},
        {kOwnInstrumentId, {"Mine"}},
        {kMultiHostInstrumentId, {"Theirs"}},
        {7, {}},
    };
    // The vectors are compared in order, so the list for any instrument must be Mine before
    // Theirs. Key 7 has no presets and gives an empty list, not an error.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.instrument);
        EXPECT_EQ(browser.GetBankNamesForInstrument(PresetBrowserController::kAllBanks, 2, row.instrument), row.banks);
    }
}

TEST_F(BrowserCatalogue, KnownPresetsListPathTimeAndKeyPerInstrument)
{
    const std::string path = Add("Bright", "Mine");
    PresetBrowserController::KnownPresets known;
    browser.GetKnownPresets(known, kOwnInstrumentId);
    ASSERT_EQ(known.count(path), 1u);
    // Each entry maps a path to a pair whose second part is the preset's key; the first part is
    // only required not to be empty.
    EXPECT_EQ(known[path].second, KeyOf(path));
    EXPECT_FALSE(known[path].first.empty());
    PresetBrowserController::KnownPresets other;
    browser.GetKnownPresets(other, kOwnInstrumentId + 1);
    EXPECT_TRUE(other.empty());
    // The map is still empty after the query for the neighbouring key, so the one entry counted
    // next can only come from this call.
    browser.GetKnownPresets(other, 105);
    EXPECT_EQ(other.size(), 1u);
}

TEST_F(BrowserCatalogue, ProcessingAFolderRegistersOnlyNewFiles)
{
    const std::string known = Add("Bright", "Mine");
    // Only a file, no row: this is the new preset the scan has to find.
    WritePreset("Dark", "Mine", false);
    PresetBrowserController::KnownPresets presetsKnown;
    browser.GetKnownPresets(presetsKnown, kOwnInstrumentId);
    const std::string keyBefore = KeyOf(known);
    // The map must be filled beforehand, since it tells the scan which files to pass over. Of the
    // two files one is in it, so rows go from 1 to 2 and the map, which is updated in place, grows
    // to 2 as well. The known preset keeps its key, so references by key stay valid.
    EXPECT_TRUE(browser.processPresetsFiles(root + "/" + GetInstrumentName(kOwnInstrumentId, true), 1, presetsKnown, "",
                                            0));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 2);
    EXPECT_EQ(presetsKnown.size(), 2u);
    EXPECT_EQ(KeyOf(known), keyBefore);
    // A folder that does not exist is reported as false.
    EXPECT_FALSE(browser.processPresetsFiles(root + "/Nowhere", 1, presetsKnown, "", 0));
}

TEST_F(BrowserCatalogue, LikingAUserPresetRewritesItsFileAndRow)
{
    const std::string path = Add("Bright", "Mine");
    // The result tells whether the change succeeded, not the new state: taking the like away
    // further down returns true as well. The toggle methods differ, as they return the new state.
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), true, false, -1, true));
    PresetData read;
    // Reads the file again from disk, so the like is proved there and not only in the row.
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));
    EXPECT_TRUE(read.id.liked);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 1);
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), false, false, -1, true));
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 0);
}

// The new state is announced, and a list that puts liked presets first is
// queried again, so that the liked preset moves up.
// A like made for the editor shows the current preset again on the keyboard.
TEST_F(BrowserCatalogue, LikingForTheEditorRedisplaysThePresetOnTheController)
{
    const std::string path = Add("Bright", "Mine");
    // With no hardware set, the like for the editor must still succeed and simply skip the
    // redisplay.
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), true, true, -1, true)) << "no controller output";
    hardwarefakes::RecordingOutputHW hardware;
    presets.hardware = &hardware;
    // The third argument is false here, so the like changes but nothing may be redisplayed.
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), false, false, -1, true));
    EXPECT_TRUE(hardware.redisplays.empty()) << "not for the editor";
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), true, true, -1, true));
    // Exactly one redisplay, recorded with false; a second call would make the vector longer and
    // fail the comparison.
    EXPECT_EQ(hardware.redisplays, std::vector<bool>{false});
    // The recorder is a local of this test while presets belongs to the fixture, so the pointer is
    // cleared before the recorder is destroyed.
    presets.hardware = nullptr;
}

TEST_F(BrowserCatalogue, LikingIsAnnouncedAndReordersAListThatPutsLikedFirst)
{
    Add("Alpha", "Mine");
    const std::string path = Add("Bright", "Mine");
    // Has to be set before the list is queried. While neither preset is liked the order falls back
    // to the name, so Alpha is first.
    model->browsing.favouritesFirst = true;
    browser.UpdatePresetList(true, false);
    ASSERT_EQ(model->resultRows.size(), 2u);
    ASSERT_EQ(model->resultRows[0].identity.name, "Alpha");
    const accessibilitytest::ScopedAccessibilityMode mode(true);
    accessibilitytest::AnnouncementLog log;
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), true, false, -1, true));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Bright : Liked"});
    ASSERT_EQ(model->resultRows.size(), 2u);
    // No UpdatePresetList comes in between: SetFavorite itself queried the list again, and liked
    // Bright now stands before Alpha.
    EXPECT_EQ(model->resultRows[0].identity.name, "Bright");
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), false, false, -1, true));
    EXPECT_EQ(log.Texts().back(), "Bright : Unliked");
    EXPECT_EQ(model->resultRows[0].identity.name, "Alpha");
}

TEST_F(BrowserCatalogue, LikingAFactoryPresetWritesOnlyItsSideFile)
{
    const std::string path = Add("Bright", "Factory", true);
    // Taken before the like, so that an unchanged time afterwards shows that the preset file was
    // not written.
    const auto written = std::filesystem::last_write_time(path);
    ASSERT_TRUE(browser.SetFavorite(KeyOf(path), true, false, -1, true));
    PresetDataFactoryModified marks;
    // The marks are read by the preset's own path. The database row carries the like too, although
    // the preset file does not.
    ASSERT_TRUE(PresetDataFactoryModified::Read(path, marks));
    EXPECT_TRUE(marks.liked);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 1);
}

// An outside key text is never spliced into the statement: it is refused.
TEST_F(BrowserCatalogue, AKeyThatIsNoNumberIsRefused)
{
    Add("Bright", "Mine");
    // As part of the statement, "1 OR 1=1" would match every row. "-1" shows that a sign is
    // refused too, and the empty text that a missing key does not fall back to some row.
    for (const char* key : {"", "1 OR 1=1", "1; DELETE FROM Preset_Id", "-1", "x"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(browser.SetFavorite(key, true, false, -1, true));
        EXPECT_FALSE(browser.DeletePreset(key, ""));
    }
    // After five keys with two calls each, the one row is still there and still not liked.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 0);
}

// The controller keyboard's way back from its filter lists only selects.
TEST_F(BrowserCatalogue, SelectingTheFirstResultLoadsNothing)
{
    // Without rows there is nothing to select, and the index keeps -1, its value for no selection.
    browser.SelectFirstResult();
    EXPECT_EQ(model->currentIndex, -1) << "no rows";
    Add("Alpha", "Mine");
    Add("Beta", "Mine");
    browser.UpdatePresetList(true, false);
    // Starts on the second row, so that ending at index 0 proves a move.
    model->SelectCurrentPreset(model->resultRows[1].identity, model->resultRows[1].filePath, 1);
    browser.SelectFirstResult();
    EXPECT_EQ(model->currentIndex, 0);
    EXPECT_EQ(model->currentPreset.name, "Alpha");
    EXPECT_TRUE(presets.loader->paths.empty());
}

// A like from the keyboard's long press reaches the file, so a database built
// again from the files still has it.
TEST_F(BrowserCatalogue, AHighlightedLikeSurvivesADatabaseRebuild)
{
    const std::string path = Add("Bright", "Mine");
    browser.UpdatePresetList(true, false);
    browser.SelectFirstResult();
    ASSERT_TRUE(browser.ToggleHighlightedLike());
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 1);

    // Removes the row behind the browser's back. The row added again below is built from the
    // identity read out of the file, so its like can only come from there.
    model->GetDatabase().Execute("DELETE FROM Preset_Id");
    PresetDataId identity;
    ASSERT_TRUE(PresetData::ReadPresetId(path, identity, 3));
    ASSERT_NE(browser.AddPresetToDatabase(identity, path, 0, true), 0);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 1);
    browser.UpdatePresetList(true, false);
    browser.SelectFirstResult();
    // The toggle returns the new state. False means the highlighted preset had been read back as
    // liked and is now unliked, which the file must show as well.
    EXPECT_FALSE(browser.ToggleHighlightedLike());
    ASSERT_TRUE(PresetData::ReadPresetId(path, identity, 3));
    EXPECT_FALSE(identity.liked);
}

TEST_F(BrowserCatalogue, TheCurrentPresetsLikedStateToggles)
{
    const std::string path = Add("Bright", "Mine");
    // The current preset is given by identity, without a path; the row that changes below is the
    // one in the catalogue with that identity.
    presets.SetCurrentPreset(PresetData(Identity("Bright", "Mine", false)), 0);
    EXPECT_TRUE(browser.ToggleCurrentLiked());
    EXPECT_TRUE(presets.GetCurrentPresetId().liked);
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 1);
    EXPECT_FALSE(browser.ToggleCurrentLiked());
    EXPECT_EQ(Count("SELECT favorite FROM Preset_Id"), 0);
}

TEST_F(BrowserCatalogue, DeletingAPresetTakesItsFileAndRowsAndThenItsLookupRows)
{
    const std::string path = Add("Bright", "Mine");
    Add("Dark", "Kept");
    ASSERT_TRUE(browser.DeletePreset(KeyOf(path), path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
    // DeletePreset leaves the pack row in place even though no preset uses it any more; only
    // DeleteUnusedLookupRows removes it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = 'Mine'"), 1);
    browser.DeleteUnusedLookupRows(true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = 'Mine'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packs WHERE name = 'Kept'"), 1);
    // Both presets had this designer. Dark still uses it, so the row must stay.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Sound_Designers WHERE name = 'Someone'"), 1);
}

TEST_F(BrowserCatalogue, AMissingFileIsNoErrorButAFileOutsideTheRootIsKept)
{
    const std::string path = Add("Bright", "Mine");
    std::filesystem::remove(path);
    // A file already gone counts as deleted, so a row without a file can still be removed.
    EXPECT_TRUE(browser.DeletePreset(KeyOf(path), path));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 0);

    testsupport::TempFolder elsewhere;
    const std::string outside = elsewhere.MakeFile("Keep", "data");
    const std::string inside = Add("Dark", "Mine");
    // The key is valid but the path lies outside the bank root, so the whole deletion is refused:
    // neither the file nor the row for Dark is touched.
    EXPECT_FALSE(browser.DeletePreset(KeyOf(inside), outside));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
}

TEST_F(BrowserCatalogue, TheSelectedRowsAreDeleted)
{
    Add("Bright", "Mine");
    Add("Dark", "Mine");
    browser.UpdatePresetList(true, false);
    ASSERT_EQ(model->resultRows.size(), 2u);
    // Copied before the deletion, because the row it comes from will be gone.
    const std::string gone = model->resultRows[1].filePath;
    // Holds indices into the result rows, so 1 is the second preset. One selected row still allows
    // saving under a new name, two do not.
    browser.selectedRows = {1};
    EXPECT_TRUE(browser.CanSaveAs());
    EXPECT_EQ(browser.DeleteSelectedPresets(), 1u);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_EQ(model->resultRows.size(), 1u);
    // The selection must be emptied with the deletion: the list now has one row, and the old index
    // 1 would point past its end.
    EXPECT_TRUE(browser.selectedRows.empty());
}

// "%" and "_" keep their LIKE meaning; a quote is text, and no search text
// changes the statement.
TEST_F(BrowserCatalogue, SearchTextWildcardsKeepTheirMeaning)
{
    Add("One", "50%");
    Add("Two", "500");
    Add("Three", "5_0");
    Add("Four", "6x");
    using Names = std::vector<std::string>;
    // The text may match anywhere in the name. "0%" finds 50%, 500 and 5_0; "5_" needs one more
    // character after the 5 and finds the same three; "50" finds 50% and 500 but not 5_0.
    EXPECT_EQ(browser.SearchNames("Packs", "pack", "0%").size(), 3u);
    EXPECT_EQ(browser.SearchNames("Packs", "pack", "5_").size(), 3u);
    EXPECT_EQ(browser.SearchNames("Packs", "pack", "6_"), Names({"6x"}));
    EXPECT_EQ(browser.SearchNames("Packs", "pack", "50").size(), 2u);
    // If the quote ended the text, the condition would be true for every row and list all four
    // banks; as plain text it matches none.
    EXPECT_EQ(browser.SearchNames("Packs", "pack", "' OR 1=1 --"), Names());
    // Table and column names become part of the statement itself, so a name that is not a plain
    // known one gives an empty query.
    EXPECT_EQ(browser.BuildSearchQuery("Packs; DROP TABLE Packs", "pack"), "");
    EXPECT_EQ(browser.BuildSearchQuery("Packs", "pack = 1 OR pack"), "");
}

// The built-in names come first in their list order, then the names only
// the browser's presets carry, by lower-case name; each name once. Sound-design
// mode and an empty catalogue offer the built-in lists alone.
TEST_F(BrowserCatalogue, CharacteristicGroupsAreTheBuiltInListsAndThenTheCataloguesOtherNames)
{
    using Groups = std::map<std::string, std::vector<std::string>>;
    const Groups builtIn = GetCharacteristicTable(kOwnInstrumentId);
    // The expected order relies on Bright being a built-in style. If the table lost it, this check
    // fails first and points at the cause.
    ASSERT_NE(std::find(builtIn.at("Styles").begin(), builtIn.at("Styles").end(), "Bright"),
              builtIn.at("Styles").end());
    Groups merged = builtIn;
    // Sorted by lower-case name, so fuzzy comes before Glassy; a plain comparison would put the
    // capitals first.
    merged["Styles"].insert(merged["Styles"].end(), {"fuzzy", "Glassy", "Zesty"});
    merged["Moods"] = {"Calm"};

    // Bright and Glassy are carried by both presets, so duplicates are covered. An ASSERT in here
    // leaves only the lambda, and the test itself goes on.
    const auto fill = [this] {
        PresetDataId identity = Identity("Pad", "Mine", false);
        identity.characteristics = {{"Styles", {"Zesty", "Bright", "Glassy"}}, {"Moods", {"Calm"}}};
        ASSERT_NE(browser.AddPresetToDatabase(identity, WritePreset("Pad", "Mine", false), 0, true), 0);
        identity = Identity("Keys", "Mine", false);
        identity.characteristics = {{"Styles", {"fuzzy", "Glassy", "Bright"}}};
        ASSERT_NE(browser.AddPresetToDatabase(identity, WritePreset("Keys", "Mine", false), 0, true), 0);
        // Another instrument's preset is not the browser's.
        PresetDataId other = Identity("Layered", "Theirs", false);
        // Foreign and Rooms belong to this other instrument; either of them in the result would
        // make the comparison with merged fail.
        other.instrumentId = kMultiHostInstrumentId;
        other.characteristics = {{"Styles", {"Foreign"}}, {"Rooms", {"Hall"}}};
        const std::string otherPath = folder / "Morvelt/User/Theirs/Layered";
        ASSERT_TRUE(PresetData::WritePresetFile(otherPath, PresetData(other)));
        ASSERT_NE(model->AddOrUpdatePreset(other, otherPath, 1), 0);
    };
    const struct
    {
        const char* name;
        bool soundDesign;
        bool filled;
        // A reference to the local maps above, which must outlive the table.
        const Groups& expected;
    } rows[] = {
        {"empty catalogue", false, false, builtIn},
        {"catalogue", false, true, merged},
        {"sound design", true, true, builtIn},
    };
    // The order of the rows counts: the first needs the database still empty, the second fills it,
    // and the third finds it filled and only switches the mode.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.filled && Count("SELECT COUNT(*) FROM Preset_Id") == 0)
            fill();
        presets.SetSoundDesign(row.soundDesign);
        EXPECT_EQ(browser.GetCharacteristicsByGroup(), row.expected);
    }
    presets.SetSoundDesign(false);
}

TEST_F(BrowserCatalogue, SavingWritesTheFileAndItsRowAndRefusesNamesThatLeaveTheFolder)
{
    presets.SetCurrentPreset(PresetData(Identity("Bright", "Factory", true)), 0);
    // The current preset is a factory one, yet the identity offered for saving is a user preset.
    const PresetDataId identity = browser.GetSaveIdentity(true, 0);
    EXPECT_FALSE(identity.factory);
    PresetDataId saved = identity;
    saved.name = "Copy";
    saved.bankName = "Mine";
    ASSERT_TRUE(browser.SavePreset(saved, 0));
    const std::string path = browser.GetSavePath(saved);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(browser.PresetExists(saved, false));
    // The bank the save made is listed at once.
    const std::vector<std::string> banks = browser.GetBanksController().GetItems();
    EXPECT_NE(std::find(banks.begin(), banks.end(), "Mine"), banks.end());

    // Covers an empty name, a step to the parent folder, a separator and a leading space, each
    // tried as preset name and as bank name.
    for (const char* name : {"", "../Escape", "a/b", " Space"}) {
        SCOPED_TRACE(name);
        PresetDataId refused = saved;
        refused.name = name;
        EXPECT_FALSE(browser.SavePreset(refused, 0));
        PresetDataId refusedBank = saved;
        refusedBank.bankName = name;
        EXPECT_FALSE(browser.SavePreset(refusedBank, 0));
    }
    // Inside the bank folder User/Mine, the name "../Escape" would land at User/Escape, so nothing
    // may exist there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root) / GetInstrumentName(kOwnInstrumentId, true) /
                                         "User" / "Escape"));
    // Eight refused saves must not leave a row; the one counted is the accepted copy.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
}

TEST_F(BrowserCatalogue, EditingRightsFollowTheCurrentPreset)
{
    presets.SetCurrentPreset(PresetData(Identity("Bright", "Factory", true)), 0);
    EXPECT_FALSE(browser.CanEditCurrentPreset());
    PresetDataId playlist = Identity("Bright", "Factory", true);
    // Still a factory identity: the playlist marker alone turns the answer from no to yes.
    playlist.playlistMarker = true;
    presets.SetCurrentPreset(PresetData(playlist), 0);
    EXPECT_TRUE(browser.CanEditCurrentPreset());
    presets.SetCurrentPreset(PresetData(Identity("Bright", "Mine", false)), 0);
    EXPECT_TRUE(browser.CanEditCurrentPreset());
    // The list was never queried here, so only the number of selected rows can matter.
    browser.selectedRows = {0, 1};
    EXPECT_FALSE(browser.CanSaveAs());
}

TEST_F(BrowserCatalogue, AStartWithoutBackgroundPopulationFillsAtOnce)
{
    WritePreset("Bright", "Mine", false);
    WritePreset("Dark", "Factory", true);
    std::vector<std::filesystem::path> hooked;
    // Set before Start, because Start is what calls it. Exactly one call is expected, with the
    // Playlists folder below the root.
    browser.PlaylistFolderHook = [&](const std::filesystem::path& playlists) { hooked.push_back(playlists); };
    browser.Start(false, false, 0);
    // Neither preset had a row before, so finding both right after Start returns shows that the
    // scan ran inside the call.
    EXPECT_FALSE(browser.IsPopulating());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 2);
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0], std::filesystem::path(root) / "Playlists");
}

TEST_F(BrowserCatalogue, AStartInTheBackgroundThreadedFillsOnTheWorker)
{
    WritePreset("Bright", "Mine", false);
    browser.Start(false, true, 0);
    // Must come before the count, as the worker adds the row on another thread. The count of 1
    // also requires that stopping lets the begun work take effect.
    browser.StopPopulation();
    EXPECT_FALSE(browser.IsPopulating());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Id"), 1);
}

TEST_F(BrowserCatalogue, AFinishedBackgroundStartThreadedBringsTheTagsAndListsUpToIt)
{
    WritePreset("Bright", "Mine", false);
    EXPECT_TRUE(browser.GetTagsListModel().GetRows().empty());
    // Taken before Start, so the later check needs only an increase and not a fixed number of
    // refreshes.
    const int32_t refreshes = browser.GetRefreshCount();
    browser.Start(false, true, 0);
    browser.StopPopulation();
    // The refresh is posted to the message thread, so nothing reaches the tags until this thread
    // runs its loop, here for 50 milliseconds.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(browser.GetTagsListModel().GetRows().empty()) << "the tags a first run's views read stayed empty";
    EXPECT_GT(browser.GetRefreshCount(), refreshes);

    // A controller gone before the posted refresh runs is not touched.
    auto gone = std::make_unique<PresetBrowserController>(
        root + "/db.db3", presets, std::vector<std::string>{GetInstrumentName(kOwnInstrumentId, true)});
    gone->SetModel(model);
    gone->SetBankRoot(root);
    gone->Start(false, true, 0);
    // Destroyed before the loop runs, with the refresh possibly still queued. No check follows:
    // the test passes if the loop below gets through without using the dead controller.
    gone.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
}

struct BrowserCataloguePlaylists : IPlaylistController
{
    std::string GetCurrentPlaylistName() const override { return opened; }
    std::string GetCurrentEntryUuid() const override { return {}; }
    // Agrees to any name, so the refusal of position 2 below must come from the browser's own list
    // of playlists.
    bool PlaylistExists(const std::string&) const override { return true; }
    void SetCurrentPlaylist(const std::string& name) override { opened = name; }
    bool SelectEntryByUuid(const std::string&) override { return false; }
    void SelectSongPreset(int32_t songIndex, int32_t presetIndex, bool) override
    {
        song = songIndex;
        preset = presetIndex;
    }
    std::string opened;
    // Stays at -1 until SelectSongPreset is called, so index 0 can be told from no call at all.
    int32_t song = -1;
    int32_t preset = -1;
};

TEST_F(BrowserCatalogue, BankSelectReachesThePlaylistController)
{
    // Without a playlist controller both selections return false.
    EXPECT_FALSE(browser.SelectPlaylist(0));
    EXPECT_FALSE(browser.SelectSong(0));
    auto playlists = std::make_shared<BrowserCataloguePlaylists>();
    browser.SetPlaylistController(playlists);
    const std::string instrument = model->GetRegisteredInstrumentKeys().front();
    model->AddPlaylist("First", instrument, 0);
    model->AddPlaylist("Second", instrument, 1);
    // Positions count from 0, so 1 opens Second, and 2 is past the end of the two playlists.
    EXPECT_TRUE(browser.SelectPlaylist(1));
    EXPECT_EQ(playlists->opened, "Second");
    EXPECT_FALSE(browser.SelectPlaylist(2));
    // The number is passed on as it is, with preset 0, the first of the song.
    EXPECT_TRUE(browser.SelectSong(3));
    EXPECT_EQ(playlists->song, 3);
    EXPECT_EQ(playlists->preset, 0);
}

// Alpha, Beta and Gamma listed in that order; Beta is the current preset.
TEST_F(BrowserCatalogue, PresetsByPositionFromTheCurrentOneWrapAroundTheList)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        Add(name, "Mine");
    browser.UpdatePresetList(true, false);
    ASSERT_EQ(model->resultRows.size(), 3u);
    presets.SetCurrentPreset(PresetData(Identity("Beta", "Mine", false)), 0);
    // Beta has index 1 of 3. Position 2 gives 3, which wraps to 0, Alpha; -2 gives -1, which wraps
    // to 2, Gamma; 4 gives 5, again 2. The negative case needs care, since the C++ remainder of -1
    // by 3 is -1.
    const struct
    {
        int32_t position;
        const char* expected;
    } rows[] = {{0, "Beta"}, {1, "Gamma"}, {-1, "Alpha"}, {2, "Alpha"}, {-2, "Gamma"}, {4, "Gamma"}};
    for (const auto& row : rows)
        EXPECT_EQ(browser.GetPresetIdAt(row.position).name, row.expected) << row.position;
    // The current preset's identity carries its liked state.
    ASSERT_TRUE(browser.ToggleCurrentLiked());
    EXPECT_TRUE(browser.GetPresetIdAt(0).liked);

    // A current preset the list does not hold counts from the highlighted row.
    presets.SetCurrentPreset(PresetData(Identity("Elsewhere", "Mine", false)), 0);
    browser.BrowsePreset(0, 0.0f);
    // The highlight is now on Gamma, index 2, while the current preset is not in the list.
    // Position 0 still names the current preset itself; position 1 gives index 3 and wraps to
    // Alpha.
    browser.BrowsePreset(2, 0.0f);
    ASSERT_EQ(browser.GetHighlightedPresetId().name, "Gamma");
    EXPECT_EQ(browser.GetPresetIdAt(0).name, "Elsewhere");
    EXPECT_EQ(browser.GetPresetIdAt(1).name, "Alpha");
    // With no rows there is nothing to wrap around, and a default identity is returned.
    model->resultRows.clear();
    EXPECT_EQ(browser.GetPresetIdAt(1), PresetDataId());
}

// A playlist being played: song "Intro" with Warm and Cold, Cold current.
struct PlayedPlaylist : IPlaylistController
{
    // Fills the state inherited from the base class and overrides none of its methods.
    PlayedPlaylist()
    {
        Playlists::Song song;
        song.idx = 0;
        song.name = "Intro";
        for (const char* name : {"Warm", "Cold"}) {
            Playlists::Entry entry;
            // Taken before the entry is appended, so Warm gets 0 and Cold gets 1.
            entry.presetIdx = static_cast<int32_t>(song.presets.size());
            entry.songName = song.name;
            entry.name = name;
            song.presets.push_back(entry);
        }
        // Copies the song, so its entries have to be complete by now.
        songs = {song};
        // The rows are flat: 0 is the header of Intro, 1 is Warm and 2 is Cold. The header counts,
        // which is why the current row below is 2.
        rows.push_back({true, song, {}});
        for (const Playlists::Entry& entry : song.presets)
            rows.push_back({false, {}, entry});
        currentPlaylist = "Gig";
        currentRow = cuedRow = 2;
        MarkAnnounced();
    }
};

TEST_F(BrowserCatalogue, TheHardwareLineIsTheBrowsePositionAndItsAnnouncementCountsThePresetsOfItsList)
{
    using Line = HardwareBrowserLine;
    Add("Alpha", "Mine");
    Add("Beta", "Mine");
    const accessibilitytest::ScopedAccessibilityMode mode(true);
    accessibilitytest::AnnouncementLog log;
    // Gives the text only if exactly one announcement of medium priority was heard, and "?"
    // otherwise, so a missing, doubled or wrongly ranked one fails the comparison. The log is
    // cleared first to keep earlier announcements out.
    const auto announced = [&](const Line& line) {
        log.heard.clear();
        browser.AnnounceBrowserLine(line);
        return log.heard.size() == 1 && log.heard.front().second == AnnouncementPriority::Medium
                   ? log.heard.front().first
                   : std::string("?");
    };

    EXPECT_EQ(browser.GetHardwareBrowserLine(), Line()) << "no highlighted preset";
    browser.UpdatePresetList(true, false);
    browser.BrowsePreset(0, 0.0f);
    const Line preset = browser.GetHardwareBrowserLine();
    // The catalogue gives a preset without subtype its "Custom" subtype.
    EXPECT_EQ(preset, (Line{"Alpha", "Lead", "Custom", Line::kInPresetList}));
    EXPECT_EQ(announced(preset), "Browsing Lead, 2presets, Alpha");
    EXPECT_TRUE(browser.ToggleHighlightedLike());
    // The liked flag is added to the list flag and does not replace it.
    EXPECT_EQ(browser.GetHardwareBrowserLine().flags, Line::kInPresetList | Line::kLiked);

    browser.EnterCategoryBrowsing();
    const Line filter = browser.GetHardwareBrowserLine();
    // While the filter is browsed, the line has neither flag, and its announcement carries no
    // preset count.
    EXPECT_EQ(filter, (Line{"Types", "Root", "", 0}));
    EXPECT_EQ(announced(filter), "Browsing Root, Types");
    browser.LeaveFilterBrowsing(false);

    // Once a playlist is being played, its current row supplies the line in place of the list. The
    // playlist has three rows, but the announcement says 2, as the song header is no preset.
    browser.SetPlaylistController(std::make_shared<PlayedPlaylist>());
    const Line played = browser.GetHardwareBrowserLine();
    EXPECT_EQ(played, (Line{"Cold", "Gig", "Intro", Line::kInPlaylist}));
    EXPECT_EQ(announced(played), "Browsing Gig, 2presets, Cold");
}

} // namespace
