/*
 * Checks the recipe parser on inline text, the version hash on a small map, and the finished bank
 * in kBankFolder. The bank tests read the files on disk and do not rebuild them from recipes, so
 * their expected names and counts have to change along with the bank. FactoryPresetFiles supplies
 * both the number of presets to expect and the parameters of the test that plays each one.
 */
#include "tools/factorybank/FactoryBank.h"
#include "tools/factorybank/PresetRender.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/XMLReader.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include "TestPaths.h"

using namespace Vellmar;
using DuveZezorizIdo::PresetData;

namespace {

const std::filesystem::path kBankFolder = KESTROLYN_FACTORY_BANK;

// With the error_code overload a missing folder gives an empty list instead of an exception; the
// minimum count in the bank test then fails.
std::vector<std::filesystem::path> FactoryPresetFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(kBankFolder / FactoryBank::kProductFolder / "Factory", error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory iteration has no set order, so sorting keeps the order of the preset tests the
    // same between runs and machines.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode, because the round-trip check compares exact bytes.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// Compares whole messages, so a changed wording in ParseRecipes or CheckRecipes has to be changed
// here too.
TEST(FactoryBankRecipesTest, FaultsNameTheirLine)
{
    // Five lines per kind bank's default: the first appended line is 21.
    const std::string kindDefault = "@type = Template\n@default = 1\n@designer = D\n@characteristics = Styles,Clean\n";
    // Every row that should get through to the end needs these four sections, since CheckRecipes
    // refuses a book in which a kind bank has no default.
    const std::string defaults = "[Factory/A]\n" + kindDefault + "[Mono/B]\n" + kindDefault + "[MonoToStereo/C]\n" +
                                 kindDefault + "[Stereo/D]\n" + kindDefault;
    // A valid identity without @default, so it can be added under any bank without upsetting the
    // count of defaults.
    const std::string bass = "@type = Bass\n@subtype = Sub Bass\n@designer = D\n@characteristics = Styles,Dark\n";
    struct Row
    {
        std::string text;
        std::string error; // empty: accepted
    };
    // Text added without a section of its own belongs to the last preset, Stereo/D. A second
    // default in Factory is found by the final count and so has no line number, while a default in
    // a pack is refused at its own line.
    const Row rows[] = {
        {defaults, ""},
        {"[Base]\nCutoff = 0.5\n" + defaults + "Cutoff = 1\n", ""},
        {defaults + "[Some Pack/X]\n" + bass, ""}, // a bank beside the kinds is a pack
        {"Cutoff = 0.5\n" + defaults, "line 1: a value before the first section"},
        {defaults + "Cutoff = 1.5\n", "line 21: the value of Cutoff is not a number from 0 to 1"},
        {defaults + "Cutoff = half\n", "line 21: the value of Cutoff is not a number from 0 to 1"},
        {defaults + "Cutoff\n", "line 21: expected 'name = value'"},
        {defaults + "@colour = red\n", "line 21: unknown identity line @colour"},
        {defaults + "[Lead]\n", "line 21: a preset section is [Bank/Preset Name]"},
        {defaults + "[Factory/A]\n" + bass, "line 21: a second preset Factory/A"},
        {defaults + "[Factory/E]\n", "line 21: E has no @type"},
        {defaults + "[Factory/E]\n" + kindDefault, "bank Factory needs exactly one @default preset"},
        {defaults + "[Some Pack/E]\n" + kindDefault, "line 21: a pack has no @default preset (Some Pack)"},
        // Names become folders and files: none leaves the bank folder.
        {defaults + "[../E]\n" + bass, "line 21: bank name cannot start or end with a dot. (..)"},
        {defaults + "[Factory/E/../../F]\n" + bass, "line 21: This preset name is not allowed. (E/../../F)"},
        {defaults + "[Factory/ E]\n" + bass, ""}, // trimmed
        {defaults + "[Factory/E]\n@type = Drill\n@designer = D\n@characteristics = Styles,Dark\n",
         "line 21: E has the unknown type Drill"},
        {defaults + "[Factory/E]\n@type = Bass\n@designer = D\n@characteristics = Styles,Dark\n",
         "line 21: E has no subtype of Bass ()"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Bell\n@designer = D\n@characteristics = Styles,Dark\n",
         "line 21: E has no subtype of Bass (Bell)"},
        {defaults + "[Factory/E]\n@type = Template\n@subtype = Bell\n@designer = D\n@characteristics = Styles,Dark\n",
         "line 21: E has no subtype of Template (Bell)"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Sub Bass\n@characteristics = Styles,Dark\n",
         "line 21: E has no @designer"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Sub Bass\n@designer = D\n@characteristics = Dark\n",
         "line 21: E has no @characteristics"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Sub Bass\n@designer = D\n@characteristics = Timbre,Dark\n",
         "line 21: unknown characteristic group Timbre"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Sub Bass\n@designer = D\n@characteristics = Genres,Dark\n",
         "line 21: the characteristic Dark is not a name of Genres"},
        {defaults + "[Factory/E]\n@type = Bass\n@subtype = Sub Bass\n@designer = D\n@characteristics = Styles,Plain\n",
         "line 21: the characteristic Plain is not a name of Styles"},
    };
    for (const Row& row : rows)
    {
        // Prints the recipe text on a failure, as the rows have no names.
        SCOPED_TRACE(row.text);
        std::istringstream text(row.text);
        FactoryBank::RecipeBook book;
        // Starts empty for each row, so an accepted row also proves that success writes no
        // message.
        std::string error;
        EXPECT_EQ(FactoryBank::ParseRecipes(text, book, error), row.error.empty());
        EXPECT_EQ(error, row.error);
    }
}

TEST(FactoryBankTest, AnyChangeOfTheBankIsANewVersion)
{
    const std::map<std::filesystem::path, std::string> files = {{"Kestrolyn One/Factory/Factory/A", "a"},
                                                                 {"Kestrolyn One/presets.featured.xml", "<r/>"}};
    const std::string version = FactoryBank::BuildVersionFile(files);
    // 16 hex digits and the newline. The fixed length holds for small hashes too, because they are
    // padded with zeros.
    EXPECT_EQ(version.size(), 17u);
    EXPECT_EQ(version.back(), '\n');
    auto changed = files;
    // Same path, other bytes.
    changed["Kestrolyn One/Factory/Factory/A"] = "b";
    EXPECT_NE(FactoryBank::BuildVersionFile(changed), version);
    auto renamed = files;
    // Same bytes under another path: a rename alone has to count as a change.
    renamed.erase("Kestrolyn One/Factory/Factory/A");
    renamed["Kestrolyn One/Factory/Factory/B"] = "a";
    EXPECT_NE(FactoryBank::BuildVersionFile(renamed), version);
    auto withVersion = files;
    // The stored version must not feed into the hash, or computing it again from a finished bank
    // would give another value.
    withVersion["Kestrolyn One/.factory-bank-version"] = version;
    EXPECT_EQ(FactoryBank::BuildVersionFile(withVersion), version) << "the version file does not count";
}

TEST(FactoryBankTest, BankHoldsEveryKindWithItsDefaultAndEnoughSounds)
{
    // A lower bound, so presets can be added without touching this test.
    EXPECT_GE(FactoryPresetFiles().size(), 36u);
    for (const char* bank : FactoryBank::kBanks)
    {
        SCOPED_TRACE(bank);
        EXPECT_TRUE(std::filesystem::is_directory(kBankFolder / FactoryBank::kProductFolder / "Factory" / bank));
    }
    // The featured file names existing presets, the Factory bank's default first.
    Vellmar::XMLReader featured((kBankFolder / FactoryBank::kProductFolder / FactoryBank::kFeaturedFileName).string());
    // Has to stop the test here, because root is used right after.
    ASSERT_TRUE(featured.loaded);
    int items = 0;
    for (auto* item = featured.root->first_node("item"); item != nullptr; item = item->next_sibling("item"))
    {
        const std::string path = item->first_attribute("path")->value();
        SCOPED_TRACE(path);
        EXPECT_TRUE(path.starts_with(std::string("/") + FactoryBank::kProductFolder + "/Factory/"));
        // Joined as strings because path starts with a slash: operator/ would take it as absolute
        // and drop kBankFolder.
        EXPECT_TRUE(std::filesystem::is_regular_file(kBankFolder.string() + path));
        // The old value is compared and then counted up, so only the first item is held to be the
        // Factory default.
        if (items++ == 0)
        {
            EXPECT_EQ(path, "/Kestrolyn One/Factory/Factory/Init");
        }
    }
    // With one default for each of the four kinds, this asks for at least four more featured
    // presets.
    EXPECT_GE(items, 8);
}

// The committed bank read into a fresh database, as at a first start: every
// filter of the browser has names to offer, and each narrows the list.
TEST(FactoryBankTest, EveryBrowserFilterListsTheBanksContent)
{
    using namespace DuveZezorizIdo;
    using Names = std::vector<std::string>;
    // Creates JUCE's message manager on this thread before any browser object exists.
    juce::MessageManager::getInstance();
    // Declared before the model, so it is destroyed after it and the folder outlives the model
    // using the database in it.
    testsupport::TempFolder data;
    const std::string database = data.path + "/db.db3";
    PresetBrowserModel model(database, {GetInstrumentName(kOwnInstrumentId, true)});
    // The number stored has to equal the number of files, so no preset was skipped on the way into
    // the database. It is also the size of the unfiltered list below.
    const size_t stored = FillCatalogue(model, kBankFolder.string(), {kOwnInstrumentId});
    EXPECT_EQ(stored, FactoryPresetFiles().size());
    IPresetManager presets;
    PresetBrowserController browser(database, presets, {});
    browser.SetModel(&model);
    browser.UpdateSmartFilledControllers(false);

    // Compares the order as well as the names, so a type that moves in the list fails too.
    EXPECT_EQ(browser.GetTypesController().GetItems(),
              Names({"Bass", "Keys", "Lead", "Pad", "Electric Piano", "Organ", "Strings", "Brass & Winds", "Sequence",
                     "Sound Effects", "Template"}));
    EXPECT_GE(browser.GetSubtypesController().GetItems().size(), 15u);
    // Only designers of 15 presets or more are listed.
    EXPECT_EQ(browser.GetDesignersController().GetItems(), Names({"Teodor Amblewick", "Ysolde Varnquist"}));
    const Names banks = browser.GetBanksController().GetItems();
    // Put into a set because only the names matter here, not their order.
    const std::set<std::string> bankSet(banks.begin(), banks.end());
    EXPECT_EQ(bankSet, std::set<std::string>({"Factory", "Halvane Pulse", "Mono", "MonoToStereo", "Orrowick Textures",
                                              "Stereo"}));
    for (const auto& entry : GetCharacteristicTable(kOwnInstrumentId))
    {
        const std::string& group = entry.first;
        SCOPED_TRACE(group);
        EXPECT_GE(browser.GetStylesController().GetGroupItems(group).size(), 4u);
    }

    // Applies the current selections and returns the number of rows left; each check below calls
    // it again after changing a selection.
    auto listed = [&] {
        browser.UpdatePresetList(true, false);
        return model.resultRows.size();
    };
    // With nothing selected, every stored preset has to be listed.
    EXPECT_EQ(listed(), stored);
    // The counts show how selections combine. One pack gives 3 rows and two packs give 6, so
    // selected banks add up, whereas selected styles have to be met together. Retagging or moving
    // a preset can change these numbers.
    const struct
    {
        SmartFilledController& controller;
        Names selection;
        size_t rows;
    } rows[] = {
        {browser.GetBanksController(), {"Halvane Pulse"}, 3},
        {browser.GetBanksController(), {"Orrowick Textures", "Halvane Pulse"}, 6},
        {browser.GetTypesController(), {"Template"}, 4},
        {browser.GetDesignersController(), {"Ysolde Varnquist"}, 18},
        {browser.GetStylesController(), {"Arpeggiated"}, 5},
        {browser.GetStylesController(), {"Ambient", "Percussive"}, 3}, // every selected style
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.controller.GetCategory() + " " + row.selection.front());
        row.controller.SetSelectedItems(row.selection, false);
        EXPECT_EQ(listed(), row.rows);
        // Without clearing, this selection would still narrow the list for the next row, and the
        // counts would no longer stand for one filter each.
        row.controller.ClearSelection(false);
    }
}

// The parameter is the path of one preset file, so a failure names the preset and the others still
// run.
class FactoryPresetTest : public testing::TestWithParam<std::filesystem::path>
{
};

// Each preset, read through its file, set by name into a freshly loaded
// engine and played: audible, within 0 dBFS, finite, silent after release.
TEST_P(FactoryPresetTest, SoundsAndDiesAway)
{
    const std::filesystem::path& file = GetParam();
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(file, preset, 0));
    // WriteBank sends presets through the same kind of round trip, so a preset that changes here
    // would also differ in CompareBank.
    EXPECT_EQ(preset.ToArchiveText(), ReadBytes(file)) << "the preset does not round-trip through its file";
    EXPECT_EQ(preset.id.instrumentId, DuveZezorizIdo::kOwnInstrumentId);
    EXPECT_TRUE(preset.id.factory);
    // The file is named after the preset and its folder after the bank; stored identity and
    // location have to agree.
    EXPECT_EQ(preset.id.name, file.filename().string());
    EXPECT_EQ(preset.id.bankName, file.parent_path().filename().string());

    // Declared before the host that is given it, so it outlives the host.
    std::ostringstream engineLog;
    // A new host for each preset, so no parameter or ringing voice carries over from the one
    // before.
    RenderTool::EngineHost host(engineLog);
    std::string error;
    ASSERT_TRUE(host.Load(KESTROLYN_ENGINE_LIBRARY, error)) << error;
    FactoryBank::RenderStats stats;
    // The figures below mean something only after a completed render, so a failure ends the test
    // here.
    ASSERT_TRUE(FactoryBank::RenderPreset(host, preset, stats, error)) << error;
    // front() is evaluated only when the check fails, and then the list has an entry; on success
    // it would be empty.
    EXPECT_TRUE(stats.unknownParameters.empty()) << stats.unknownParameters.front();
    EXPECT_EQ(stats.nonFinite, 0u);
    // In amplitude, -40 dB is 0.01 of full scale, the peak limit of 0 dB is exactly 1.0 and still
    // allowed, and -60 dB for the tail is 0.001.
    EXPECT_GT(stats.heldRmsDb, -40.0f) << "too quiet";
    EXPECT_LE(stats.peakDb, 0.0f) << "clips";
    EXPECT_LT(stats.lastPeakDb, -60.0f) << "still sounding " << FactoryBank::RenderStats::kTailSeconds
                                         << " s after release";
}

// googletest evaluates the file list when it registers the tests at start-up, so a new preset file
// gets its test without a change here.
INSTANTIATE_TEST_SUITE_P(Bank, FactoryPresetTest, testing::ValuesIn(FactoryPresetFiles()),
                         [](const testing::TestParamInfo<std::filesystem::path>& info) {
                             // The bank is part of the name because two banks may hold presets of
                             // the same name, and googletest refuses duplicates. Factory/Init
                             // becomes "Factory_Init".
                             std::string name = info.param.parent_path().filename().string() + "_" +
                                                info.param.filename().string();
                             // googletest allows only letters, digits and underscores here, so
                             // "Sub 1" turns into "Sub_1". Two presets of one bank that differ
                             // only in such characters would collide. The cast is needed because
                             // isalnum is undefined for negative values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
