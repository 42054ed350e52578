/*
 * Checks the two preset filters and the bulk change of a parameter against a pack of real files
 * and the browser's database. A test adds presets, selects the pack, calls the controller and then
 * looks at three results: the status, the rows in the browser's model, and the CSV or the preset
 * files read back. Several tests call the controller repeatedly on one pack, so what an earlier
 * call left behind is part of what the later one checks. The last test runs a filter on the worker
 * while the test's own thread keeps checking the selection.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;

struct FilterPack : sounddesigntest::UtilityPack
{
    // Sets just what the filters look at: the designer, the factory mark and Cutoff. The mark is
    // on by default, because the designer filter sees factory presets only.
    PresetData Designed(const std::string& name, const std::string& designer, float cutoff, bool factory = true)
    {
        PresetData preset = sounddesigntest::CommentedPackPreset(name);
        preset.id.soundDesigner = designer;
        preset.id.factory = factory;
        preset.values["Cutoff"] = cutoff;
        return preset;
    }
    // Sorted, so a comparison checks which presets were found and not the order in which they were
    // listed.
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const PresetBrowserRow& row : model->resultRows)
            names.push_back(row.identity.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // A folder of its own for the CSV files. It takes effect only once a test stores it under
    // kExportFolderKey.
    std::string exports = folder.MakeFolder("exports");
};

TEST(PresetFilters, MatchesComparisonTable)
{
    struct Case
    {
        float preset;
        int32_t code;
        float value;
        bool expected;
    };
    // Codes 0 to 5 each get one case that holds and one that doesn't; 1 and 2 include equality, 3
    // and 4 exclude it. Codes 7 and -1 lie on either side of the known range and must refuse even
    // equal values. The numbers are exact in binary, so equality is free of rounding.
    const Case cases[] = {
        {0.5f, 0, 0.5f, true},  {0.25f, 0, 0.5f, false}, {0.5f, 1, 0.5f, true},  {0.75f, 1, 0.5f, false},
        {0.5f, 2, 0.5f, true},  {0.25f, 2, 0.5f, false}, {0.25f, 3, 0.5f, true}, {0.5f, 3, 0.5f, false},
        {0.75f, 4, 0.5f, true}, {0.5f, 4, 0.5f, false},  {0.25f, 5, 0.5f, true}, {0.5f, 5, 0.5f, false},
        {0.5f, 7, 0.5f, false}, {0.5f, -1, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundDesignerModeController::MatchesComparison(c.preset, c.code, c.value), c.expected)
            << c.preset << " " << c.code;
}

TEST_F(FilterPack, FilterBySoundDesigner)
{
    Add(Designed("Alpha", "Ann", 0.1f));
    Add(Designed("Beta", "Bob", 0.2f));
    Add(Designed("Gamma", "Ann", 0.3f));
    // The right designer but no factory preset: it must stay out of each result below, even with
    // "ALL".
    Add(Designed("Mine", "Ann", 0.3f, false));
    SelectPack();
    controller.FilterBySoundDesigner("Ann");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "2 presets match. See the result list"));
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha", "Gamma"}));
    // Each row's key has to be the one the database holds for its file, since the flag queries
    // rely on it.
    for (const PresetBrowserRow& row : model->resultRows)
        EXPECT_EQ(std::to_string(row.presetKey), model->GetPresetKeyFromPath(row.filePath));

    // A row keeps the flags of its database row: Alpha featured, Gamma the host's factory preset.
    Database& database = model->GetDatabase();
    // The keys are taken from the first result, where Alpha is row 0 and Gamma row 1. The changes
    // below go straight into the database, so the rows already shown don't know of them.
    const int64_t alpha = model->resultRows[0].presetKey;
    const int64_t gamma = model->resultRows[1].presetKey;
    ASSERT_EQ(database.Execute("INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (0, ?, ?)",
                               {kOwnInstrumentId, alpha}),
              0);
    ASSERT_EQ(database.Execute("UPDATE Preset_Id SET morvelt_factory = 1 WHERE key_id = ?", {gamma}), 0);
    // A second run builds new rows and has to pick up both flags, each on its own row only.
    controller.FilterBySoundDesigner("Ann");
    ASSERT_EQ(model->resultRows.size(), 2u);
    EXPECT_TRUE(model->resultRows[0].featured);
    EXPECT_FALSE(model->resultRows[0].hostFactory);
    EXPECT_FALSE(model->resultRows[1].featured);
    EXPECT_TRUE(model->resultRows[1].hostFactory);

    controller.FilterBySoundDesigner("ALL");
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // A search without a match changes the status alone: the three rows of the "ALL" search
    // remain.
    controller.FilterBySoundDesigner("Nobody");
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "No preset match"));
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// Code 3 with 0.5: 0.25 matches, 0.5 does not; the CSV holds a header and a
// line per match.
TEST_F(FilterPack, FilterByParameterValueWritesTheCsv)
{
    const std::string low = Add(Designed("Low", "Ann", 0.25f));
    const std::string lower = Add(Designed("Lower", "Ann", 0.125f));
    Add(Designed("Half", "Ann", 0.5f));
    // Set before the filter runs, which asks for the folder when it writes the CSV.
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
    SelectPack();
    controller.FilterByParameterValue("Cutoff", 3, 0.5f);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "2 presets match. See the result list"));
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Low", "Lower"}));
    const std::string csv = ReadText(exports + "/Cutoff.csv");
    EXPECT_NE(csv.find("Preset,Value\n"), std::string::npos);
    // The CSV holds the normalized path, so the path Add returned is normalized before the
    // comparison.
    EXPECT_NE(csv.find(NormalizePath(low, true) + ",0.25\n"), std::string::npos);
    EXPECT_NE(csv.find(NormalizePath(lower, true) + ",0.125\n"), std::string::npos);
    // The header and two matches make three line breaks; a line for Half would make four.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);

    // An unknown code is no error of its own: it matches nothing and reports just that.
    controller.FilterByParameterValue("Cutoff", 7, 0.5f);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "No preset match"));
}

// The rows are still shown, but a CSV that could not be written is an error.
TEST_F(FilterPack, FilterByParameterValueUnwritableFolderIsAnError)
{
    Add(Designed("Low", "Ann", 0.25f));
    // The folder is only named, not made, so the CSV can't be opened.
    const std::string missing = exports + "/missing";
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, missing, false, 0);
    SelectPack();
    controller.FilterByParameterValue("Cutoff", 0, 0.25f);
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusError, "Error when trying to open file " + missing + "/Cutoff.csv"));
    // Publishing comes after the failed write, so the row must be there in spite of the error
    // status.
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Low"});
}

TEST_F(FilterPack, SetParameterForAll)
{
    // Wave exists in one of the two presets, so the text change further down succeeds for one and
    // is refused for the other.
    PresetData withText = Designed("Text", "Ann", 0.1f);
    withText.strings["Wave"] = "Saw";
    const std::string text = Add(withText);
    const std::string plain = Add(Designed("Plain", "Ann", 0.2f));
    SelectPack();

    controller.SetParameterForAll("Cutoff", "0.75", false);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Cutoff  changed to 0.75 for 2 presets"));
    EXPECT_EQ(Read(text).GetValue("Cutoff"), 0.75f);
    EXPECT_EQ(Read(plain).GetValue("Cutoff"), 0.75f);

    // Neither preset has Drive yet; the last argument allows adding it to both.
    controller.SetParameterForAll("Drive", "0.5", true);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Drive  changed to 0.5 for 2 presets"));
    EXPECT_EQ(Read(plain).GetValue("Drive"), 0.5f);

    // The refusal for Plain must not keep Text from being changed, whichever of the two comes
    // first.
    controller.SetParameterForAll("Wave", "Square", true);
    EXPECT_EQ(*Read(text).GetString("Wave"), "Square");
    // Add-when-missing does not add text entries: Plain has none.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Can't set the value : Square to parameter: Wave"));
    EXPECT_EQ(Read(plain).GetString("Wave"), nullptr);
    // Replacing the files several times must neither drop a preset from the list nor enter one
    // twice.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Plain", "Text"}));
}

// The loop's errors stay the status: the summary would tell of presets that
// did not change (in place of the summary after refusals).
TEST_F(FilterPack, SetParameterForAllKeepsItsErrors)
{
    const std::string path = Add(Designed("Plain", "Ann", 0.2f));
    SelectPack();
    struct Case
    {
        const char* name;
        const char* text;
        bool add;
        const char* expected;
    };
    // The first two numbers lie just outside 0 to 1. Drive is a valid number for a missing entry
    // that may not be added. The last two aren't numbers as a whole and end up in the search for a
    // text entry, where add doesn't help.
    const Case cases[] = {
        {"Cutoff", "1.5", true, "The value must be between 0 and 1"},
        {"Cutoff", "-0.1", true, "The value must be between 0 and 1"},
        {"Drive", "0.5", false, "Can't set the value : 0.5 to parameter: Drive"},
        // A leading blank: not a number, so a text entry is looked for.
        {"Cutoff", " 0.5", true, "Can't set the value :  0.5 to parameter: Cutoff"},
        {"Cutoff", "0.5x", true, "Can't set the value : 0.5x to parameter: Cutoff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        controller.SetParameterForAll(c.name, c.text, c.add);
        EXPECT_EQ(controller.GetStatus(), Status(kStatusError, c.expected));
        // Checked after every case: a refused change leaves the file as it was, so the cases don't
        // depend on each other.
        EXPECT_EQ(Read(path).GetValue("Cutoff"), 0.2f);
        EXPECT_EQ(Read(path).GetValue("Drive"), std::nullopt);
    }
}

// The multi-part host's packs give the factory presets of every instrument.
TEST_F(FilterPack, AllFactoryPresetsOfTheMultiHost)
{
    Add(Multi("Wide"));
    Add(Designed("Narrow", "Ann", 0.1f));
    Add(Designed("Mine", "Ann", 0.1f, false));
    // Makes the controller act as the multi-part host, whose packs hold both the multi and the
    // single.
    controller.instrumentKey = static_cast<int32_t>(kMultiHostInstrumentId);
    std::vector<std::string> names;
    for (const PresetDataId& identity : controller.GetAllFactoryPresets())
        names.push_back(identity.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Narrow", "Wide"}));
    // The progress text is the final status here because no filter follows to replace it.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Getting all presets... "));
}

// With a multi selection the value is looked up in the first part.
TEST_F(FilterPack, FilterByParameterValueOfMultiPresets)
{
    const std::string wide = Add(Multi("Wide"));
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
    SelectPack(kMultiHostInstrumentId);
    // This check sets morveltSelection, which the filter reads to choose the prefix. Without it
    // the lookup would use plain "Cutoff".
    controller.CheckSelectionInstrument();
    ASSERT_TRUE(controller.morveltSelection);
    controller.FilterByParameterValue("Cutoff", 2, 0.5f);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "1 presets match. See the result list"));
    // The file name carries the part prefix. Code 2 asks 0.6 >= 0.5, and the float prints as 0.6
    // without its rounding digits.
    EXPECT_EQ(ReadText(exports + "/_Slot1_Cutoff.csv"), "Preset,Value\n" + NormalizePath(wide, true) + ",0.6\n");
}

// A filter task reads the selection check's findings while the message
// thread checks the selection again and again.
TEST_F(FilterPack, AFilterTaskThreadedWhileTheSelectionIsChecked)
{
    Add(Multi("Wide"));
    Add(Multi("Narrow"));
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
    SelectPack(kMultiHostInstrumentId);
    controller.CheckSelectionInstrument();
    // Holds the task back until the selection has been checked once, so that filter and checks
    // overlap instead of running one after the other.
    std::promise<void> checking;
    controller.RunTask(
        [this, checked = checking.get_future().share()] {
            // Bounded, so the worker goes on even if the signal never comes.
            checked.wait_for(std::chrono::seconds(20));
            controller.FilterByParameterValue("Cutoff", 2, 0.5f);
        },
        true);
    // Ends the loop if the task hangs; the assertion on AcknowledgeFinishedTask then reports the
    // failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (bool first = true; controller.taskState.load(std::memory_order_acquire) != SoundDesignerModeController::kTaskFinished
                            && std::chrono::steady_clock::now() < deadline;
         first = false)
    {
        controller.CheckSelectionInstrument();
        // Only in the first round: setting a promise a second time throws.
        if (first)
            checking.set_value();
        // The task takes the message manager's lock to publish its rows.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    ASSERT_TRUE(controller.AcknowledgeFinishedTask());
    // The repeated checks must have left the finding unchanged, and the filter must have used it:
    // the file read below has the part prefix in its name.
    EXPECT_TRUE(controller.morveltSelection);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "2 presets match. See the result list"));
    // Only the start is compared, which leaves the order of the two matches open.
    EXPECT_EQ(ReadText(exports + "/_Slot1_Cutoff.csv").rfind("Preset,Value\n", 0), 0u);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
