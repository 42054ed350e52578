// The controller's operations for the toolbar's two-column browser, over a
// real database.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ToolbarQueryNames = std::vector<std::string>;

// Sets up a controller and a model over one database file with five presets: three visible ones of
// the own instrument, Delta of another instrument and Hidden, which is marked as hidden. Tests may
// change rows freely, since each gets its own fixture and temporary folder.
class PresetBrowserToolbarBrowserTest : public testing::Test
{
protected:
    PresetBrowserToolbarBrowserTest()
    {
        // Creates JUCE's message manager if there is none yet and makes this thread its message
        // thread.
        juce::MessageManager::getInstance();
        presets.SetBrowserController(controller);
        controller->SetModel(&model);
        // name, type, instrument, mode, factory
        Add("bravo", "Pad", kOwnInstrumentId, 0, false);
        // The mixed case of names and types is deliberate test data: a plain byte order would put
        // Charlie before bravo and Pad before bass.
        Add("Alpha", "bass", kOwnInstrumentId, 1, true);
        Add("Charlie", "Keys", kOwnInstrumentId, 0, false);
        Add("Delta", "Lead", 7, 0, false);
        Add("Hidden", "Arp", kOwnInstrumentId, 0, false);
        model.GetDatabase().Execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'Hidden'");
        // The update above goes straight to the database, so the result rows have to be queried
        // again to reflect it.
        controller->UpdatePresetList(true, false);
    }
    // Detaches the controller while all members still exist; they are then destroyed in reverse
    // order of declaration, the controller ahead of the manager it was built with.
    ~PresetBrowserToolbarBrowserTest() override { presets.SetBrowserController(nullptr); }

    // Stores a preset both as a file and as a database row, since the tests look presets up by
    // path as well as by query. The identities keep the order of the calls, so index 2 is Charlie.
    void Add(const std::string& name, const std::string& type, uint32_t instrument, int32_t mode, bool factory)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.bankName = factory ? "Factory" : "Mine";
        preset.id.factory = factory;
        preset.id.type = type;
        preset.id.mode = mode;
        preset.id.instrumentId = instrument;
        const std::filesystem::path path = root / "Kestrolyn One" / preset.id.bankName / name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        // A key of 0 means that the row was not stored.
        EXPECT_NE(model.AddOrUpdatePreset(preset.id, path.string(), 1), 0) << name;
        identities.push_back(preset.id);
    }
    static ToolbarQueryNames Names(const std::vector<PresetDataId>& list)
    {
        ToolbarQueryNames names;
        for (const PresetDataId& identity : list)
            names.push_back(identity.name);
        return names;
    }

    // Declaration order matters from here on: the folder must exist before the root path is taken
    // from it, and the environment variable must be set before the model and the controller are
    // built.
    testsupport::TempFolder folder;
    std::filesystem::path root{folder.path};
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{(root / "db.db3").string(), {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> controller =
        std::make_shared<PresetBrowserController>((root / "db.db3").string(), presets, std::vector<std::string>{});
    std::vector<PresetDataId> identities;
};

TEST_F(PresetBrowserToolbarBrowserTest, PresetsAndTypesOfAModeAndInstrumentLeaveHiddenOnesOut)
{
    // Mode 2 and instrument 105 put no condition on the query: the first row lists Alpha of mode 1
    // beside presets of mode 0, and the last row adds Delta of instrument 7. Hidden and its type
    // Arp must appear nowhere.
    const struct
    {
        int32_t mode;
        uint32_t instrument;
        ToolbarQueryNames presets;
        ToolbarQueryNames types;
    } cases[] = {
        {2, kOwnInstrumentId, {"Alpha", "bravo", "Charlie"}, {"bass", "Keys", "Pad"}},
        {0, kOwnInstrumentId, {"bravo", "Charlie"}, {"Keys", "Pad"}},
        {1, kOwnInstrumentId, {"Alpha"}, {"bass"}},
        {2, 105, {"Alpha", "bravo", "Charlie", "Delta"}, {"bass", "Keys", "Lead", "Pad"}},
    };
    for (const auto& entry : cases) {
        // Packs both values into one number for the failure message: mode 2 with instrument 105
        // shows as 2105.
        SCOPED_TRACE(entry.mode * 1000 + static_cast<int>(entry.instrument));
        const std::vector<PresetDataId> found = controller->GetPresets(entry.mode, entry.instrument);
        // The vectors are compared in order, so this checks the sorting along with the selection.
        EXPECT_EQ(Names(found), entry.presets);
        EXPECT_EQ(controller->GetTypeNames(entry.mode, "", 2, entry.instrument), entry.types);
    }
    // The records carry what the browser sorts them by.
    const std::vector<PresetDataId> all = controller->GetPresets(2, kOwnInstrumentId);
    // The first record is Alpha, by name order, so its type, bank and factory flag are known.
    EXPECT_EQ(all.front().type, "bass");
    EXPECT_EQ(all.front().bankName, "Factory");
    EXPECT_TRUE(all.front().factory);
    EXPECT_EQ(all.front().instrumentId, kOwnInstrumentId);
    // Bank Mine holds the user presets, which leaves out Alpha's type bass; Delta's Lead appears
    // because no instrument is asked for.
    EXPECT_EQ(controller->GetTypeNames(2, "Mine", 2, 105), (ToolbarQueryNames{"Keys", "Lead", "Pad"}));
    // Factory 1 leaves Alpha as the one match, and with it the single type bass.
    EXPECT_EQ(controller->GetTypeNames(2, "", 1, 105), ToolbarQueryNames{"bass"});
}

// The toolbar's list takes only presets of a type row, the preset query every
// one; both carry each row's key.
// A listed preset carries its row's variation key, which is not the
// variation's index.
TEST_F(PresetBrowserToolbarBrowserTest, AListedPresetCarriesItsVariationKeyNotItsIndex)
{
    // Key 7 and index 1 differ on purpose, so that mistaking one for the other would show in the
    // result.
    Database& database = model.GetDatabase();
    ASSERT_EQ(database.Execute("INSERT INTO Variations (key_id, name, display_name, variation_idx, instrument_id) "
                               "VALUES (7, 'Second', 'Second', 1, ?)",
                               {int64_t(kOwnInstrumentId)}),
              0);
    ASSERT_EQ(database.Execute("UPDATE Preset_Id SET instrument_variation_key_id = 7 WHERE name = 'bravo'"), 0);
    const std::vector<PresetDataId> listed = controller->GetPresets(2, kOwnInstrumentId);
    const auto bravo =
        std::find_if(listed.begin(), listed.end(), [](const PresetDataId& identity) { return identity.name == "bravo"; });
    // Must be an assertion that ends the test, because the lines below dereference the iterator.
    ASSERT_NE(bravo, listed.end());
    EXPECT_EQ(bravo->variationKey, 7);
    EXPECT_EQ(bravo->variationIndex, 0) << "the key is no variation index";
}

TEST_F(PresetBrowserToolbarBrowserTest, TheListLeavesOutAPresetWithoutTypeWhichThePresetQueryKeeps)
{
    // No type has the key 0, so the inner join behind GetPresets finds no partner for Charlie and
    // drops it, while GetPresetsMatching still returns it.
    model.GetDatabase().Execute("UPDATE Preset_Id SET type_v2 = 0 WHERE name = 'Charlie'");
    const std::vector<PresetDataId> listed = controller->GetPresets(2, kOwnInstrumentId);
    const std::vector<PresetDataId> matched = controller->GetPresetsMatching(
        PresetBrowserController::kAnyMode, "", PresetBrowserController::kAllBanks, {}, kOwnInstrumentId, {}, {}, false);
    EXPECT_EQ(Names(listed), (ToolbarQueryNames{"Alpha", "bravo"}));
    EXPECT_EQ(Names(matched), (ToolbarQueryNames{"Alpha", "bravo", "Charlie"}));
    for (const std::vector<PresetDataId>* found : {&listed, &matched})
        for (const PresetDataId& identity : *found) {
            SCOPED_TRACE(identity.name);
            const std::filesystem::path path = root / "Kestrolyn One" / identity.bankName / identity.name;
            // The model gives the key as text, hence the conversion. Comparing it with the key
            // found by path shows that both queries fill in the key of the right row.
            EXPECT_EQ(std::to_string(identity.databaseKey), model.GetPresetKeyFromPath(path.string()));
        }
}

// Each case changes one filter and states the expected answer of HasActiveFilters and of
// HasNonTypeFilters. Two types are the one case where the answers differ.
TEST_F(PresetBrowserToolbarBrowserTest, ActiveFiltersCountSeveralTypesAndAnyOtherSelectionOrSearch)
{
    const struct
    {
        const char* name;
        std::function<void(PresetBrowserController&)> set;
        bool active;
        bool nonType;
    } cases[] = {
        {"nothing", [](PresetBrowserController&) {}, false, false},
        {"one type", [](PresetBrowserController& c) { c.GetTypesController().SetSelectedItems({"Pad"}, false); },
         false, false},
        {"two types",
         [](PresetBrowserController& c) { c.GetTypesController().SetSelectedItems({"Pad", "Keys"}, false); }, true,
         false},
        {"bank", [](PresetBrowserController& c) { c.GetBanksController().SetSelectedItems({"Mine"}, false); }, true,
         true},
        {"search", [](PresetBrowserController& c) { c.SetSearchText("br"); }, true, true},
        // The browser's own sound-bank list is none of the six filters.
        {"sound bank",
         [](PresetBrowserController& c) { c.GetSoundBanksController().SetSelectedItems({"Mine"}, false); }, false,
         false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears what the previous case set. The argument must be true, as false would keep a
        // sound-bank selection and carry it into the next case.
        controller->ClearFilters(true);
        entry.set(*controller);
        EXPECT_EQ(controller->HasActiveFilters(), entry.active);
        EXPECT_EQ(controller->HasNonTypeFilters(), entry.nonType);
    }
    // Clearing empties the search as well and lists every preset again.
    controller->ClearFilters(true);
    EXPECT_EQ(model.browsing.searchText, "");
    EXPECT_FALSE(controller->HasActiveFilters());
    // The three are bravo, Alpha and Charlie; Delta belongs to another instrument and Hidden is
    // hidden.
    EXPECT_EQ(model.resultRows.size(), 3u);
}

TEST_F(PresetBrowserToolbarBrowserTest, APathSelectsItsResultRowAndAnUnknownOneClearsTheSelection)
{
    // Charlie is a visible user preset of the own instrument, so its path is also found among the
    // result rows.
    const std::string path = controller->GetPresetPath(identities[2], true);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(controller->SelectPresetByPath(path));
    // Ends the test on a negative index, which would turn into a huge subscript in the conversion
    // below.
    ASSERT_GE(model.currentIndex, 0);
    EXPECT_EQ(model.resultRows[static_cast<size_t>(model.currentIndex)].filePath, path);
    // The earlier success matters here: a failed lookup must undo a selection that exists, not
    // merely leave an empty one alone.
    EXPECT_FALSE(controller->SelectPresetByPath(path + "x"));
    EXPECT_EQ(model.currentIndex, -1);
    EXPECT_TRUE(controller->selectedRows.empty());
    // A factory flag that differs finds no file; so does a preset never stored.
    PresetDataId other = identities[2];
    // Charlie was stored as a user preset. With the flag compared the lookup must fail; with it
    // ignored the same path must come back.
    other.factory = true;
    EXPECT_EQ(controller->GetPresetPath(other, true), "");
    EXPECT_EQ(controller->GetPresetPath(other, false), path);
    // Even with the factory flag ignored, a name that was never stored must give an empty path.
    other.name = "Nobody";
    EXPECT_EQ(controller->GetPresetPath(other, false), "");
}

TEST_F(PresetBrowserToolbarBrowserTest, LeavingTheFilterCategoryDropsTheBrowseNode)
{
    // Set by hand so that there is a node to drop; otherwise the final check would hold without
    // the call doing anything.
    controller->currentBrowseNode =
        PresetBrowserController::MakeBrowseNode(PresetBrowserController::BrowseNode::Kind::Type, "Pad", nullptr);
    controller->LeaveFilterCategory(true);
    EXPECT_EQ(controller->currentBrowseNode, nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
