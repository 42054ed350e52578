/*
 * Exercises the CSV comparison of selected presets: helper quoting and value formatting first, on
 * free-standing calls, then whole exports through the controller. A pack test adds presets,
 * selects their rows in the browser and runs the export, then checks both the status and the bytes
 * of the written file. The order matters, because the selection names rows that must exist and the
 * columns follow the order of selection. Expected texts spell out blank lines and empty blocks, so
 * a change in the layout shows up here as well as a wrong value.
 */
#include "duvezezorizido/src/sounddesign/PresetComparison.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include "duvezezorizido/src/sounddesign/CsvFiles.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;

struct ComparisonPack : sounddesigntest::UtilityPack
{
    // The values map replaces the one PackPreset filled, so a preset holds just the parameters a
    // test names. The time stamp is a parameter because it is an info row of its own: equal stamps
    // let that row drop out of a differences export, unequal ones keep it.
    PresetData Single(const std::string& name, std::map<std::string, float> values, int64_t timeStamp)
    {
        PresetData preset = sounddesigntest::PackPreset(name);
        preset.values = std::move(values);
        preset.id.timeStamp = timeStamp;
        return preset;
    }
    // Runs the export on the calling thread and returns the file's bytes. Binary mode keeps line
    // ends as written; a file that can't be opened gives an empty text rather than an error, so
    // the status has to be checked separately.
    std::string Export(bool differencesOnly)
    {
        controller.ExportPresetDifferences(csv, differencesOnly);
        std::ifstream file(csv, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Built from the base fixture's folder, which exists before this member is initialised. A test
    // may point it elsewhere before it exports.
    std::string csv = folder.path + "/compare.csv";
};

// QuoteCsvCell puts quotes around any text here, even the empty one, while CsvField adds them only
// where a comma or a line break would otherwise split the row.
TEST(PresetComparison, QuoteCsvCell)
{
    EXPECT_EQ(QuoteCsvCell("Warm, \"soft\""), "\"Warm, \"\"soft\"\"\"");
    EXPECT_EQ(QuoteCsvCell(""), "\"\"");
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("line\nbreak"), "\"line\nbreak\"");
}

TEST(PresetComparison, FormatDataValueTable)
{
    // The manager is null: formatting a data value gets by with the two hooks set below.
    SoundDesignerModeController controller{nullptr, static_cast<int32_t>(kOwnInstrumentId)};
    // An empty name stands for an unknown id, and the formatter then falls back to the number
    // itself.
    controller.instrumentHooks.parameterNameById = [](uint32_t id) {
        return id == 7 ? std::string("Cutoff") : std::string();
    };
    // Three outcomes: a filled record, a record with default fields and no record. The last two
    // must print alike, as AudioSample().
    controller.instrumentHooks.decodeAudioSample = [](const std::string& bytes) -> std::optional<AudioSampleFields> {
        if (bytes == "good")
            return AudioSampleFields{"Kick.wav", 0, 2};
        if (bytes == "empty")
            return AudioSampleFields{};
        return std::nullopt;
    };
    using namespace std::string_literals;
    // Each case pairs {name, bytes} with {expected text, unused}. Mapped names hold four bytes,
    // lowest first: 09 01 00 00 is 9 + 256 = 265, an id without a name, and four ff bytes mean no
    // mapping. In plain texts a run of zero bytes becomes one blank and trailing zeros vanish; a
    // control byte other than tab or newline turns the whole value into a hex dump, so "a" and 01
    // give 6101. The s suffix keeps zero bytes that would end a C string.
    const std::pair<std::string, std::string> cases[][2] = {
        {{"__Mapped__0", "\xff\xff\xff\xff"s}, {"None", ""}},
        {{"__HW_Mapped__3", "\x07\x00\x00\x00"s}, {"Cutoff", ""}},
        {{"Macro1_Mapped", "\x09\x01\x00\x00"s}, {"265", ""}},
        {{"Osc1_SampleObject", "good"}, {"AudioSample(\"Kick.wav\", 0, 2)", ""}},
        {{"Osc1_SampleObject", "empty"}, {"AudioSample()", ""}},
        {{"Osc1_SampleObject", "broken"}, {"AudioSample()", ""}},
        {{"Wave", "two\0\0\0words\0\0"s}, {"two words", ""}},
        {{"Wave", "\0lead"s}, {" lead", ""}},
        {{"Wave", "a\x01"s}, {"(hexdump) 6101", ""}},
        {{"Wave", "tab\there\n"}, {"tab\there\n", ""}},
        {{"Wave", ""}, {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controller.FormatDataValue(c[0].first, c[0].second), c[1].first) << c[0].first;
}

// Without an instrument's own decoding the sample record's data-value form is read.
TEST(PresetComparison, ASampleValueIsDecodedAsTheRecordWithoutAHook)
{
    SoundDesignerModeController controller{nullptr, static_cast<int32_t>(kOwnInstrumentId)};
    ISamplesManager::AudioSample record("Factory/Kick.wav", 0);
    // Printed as the last of the two numbers, so it differs from the 0 before it and a swap would
    // be noticed.
    record.folderIndex = 2;
    EXPECT_EQ(controller.FormatDataValue("Osc1_SampleObject", EncodeAudioSample(record)),
              "AudioSample(\"Factory/Kick.wav\", 0, 2)");
    // An empty value isn't an error: it prints as a sample without fields.
    EXPECT_EQ(controller.FormatDataValue("Osc1_SampleObject", std::string()), "AudioSample()");
}

// Two presets that differ in one value: that row is "modified", nothing is
// "added", and only the differing info rows remain.
TEST_F(ComparisonPack, TwoPresetsDifferInOneValue)
{
    // Res agrees and must vanish, Cutoff differs and must stay. The stamps 1 and 2 give the Info
    // block its single row.
    const std::string a = Add(Single("A", {{"Cutoff", 0.5f}, {"Res", 0.25f}}, 1));
    const std::string b = Add(Single("B", {{"Cutoff", 0.75f}, {"Res", 0.25f}}, 2));
    SelectRows({a, b});
    const std::string text = Export(true);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Export done"));
    // The stamps are read back from the stored files, so the expectation follows what was really
    // saved.
    const std::string info = "Timestamp,\"" + std::to_string(Read(a).id.timeStamp) + "\",\""
                             + std::to_string(Read(b).id.timeStamp) + "\"\n";
    // All six blocks print their heading even when they have no rows. Numbers carry six decimals,
    // so 0.5 becomes 0.500000.
    EXPECT_EQ(text, "Preset,\"A\",\"B\"\n"
                    "\nInfo\n" + info +
                    "\nMetadata\n"
                    "\nModified Parameters\nCutoff,\"0.500000\",\"0.750000\"\n"
                    "\nAdded Parameters\n"
                    "\nModified Data Parameters\n"
                    "\nAdded Data Parameters\n");
}

TEST_F(ComparisonPack, TwoPresetsWithAddedRows)
{
    // Each preset has one entry the other lacks: Wave is in A alone, Drive in B alone. Cutoff
    // agrees, which leaves both "Modified" blocks empty.
    PresetData withData = Single("A", {{"Cutoff", 0.5f}}, 1);
    withData.strings["Wave"] = "Saw";
    const std::string a = Add(withData);
    const std::string b = Add(Single("B", {{"Cutoff", 0.5f}, {"Drive", 0.25f}}, 1));
    SelectRows({a, b});
    const std::string text = Export(true);
    // Drive starts in column 1, so its absent cell in column 0 leaves two commas in a row. Wave's
    // row below ends after column 0, since a row only grows as far as the last cell set, and gets
    // no trailing comma.
    EXPECT_NE(text.find("\nModified Parameters\n\nAdded Parameters\nDrive,,\"0.250000\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nModified Data Parameters\n\nAdded Data Parameters\nWave,\"Saw\"\n"), std::string::npos);
}

// Three presets: no "Added" blocks; a row two of the three have stays.
TEST_F(ComparisonPack, ThreePresets)
{
    const std::string a = Add(Single("A", {{"Cutoff", 0.5f}, {"Drive", 0.25f}}, 1));
    const std::string b = Add(Single("B", {{"Cutoff", 0.5f}, {"Drive", 0.25f}}, 1));
    const std::string c = Add(Single("C", {{"Cutoff", 0.5f}}, 1));
    SelectRows({a, b, c});
    const std::string text = Export(true);
    // Drive counts as differing because C has no cell for it, although the two cells present are
    // equal. Cutoff is equal in all three columns and is dropped.
    EXPECT_NE(text.find("\nParameters\nDrive,\"0.250000\",\"0.250000\"\n\nData Parameters\n"), std::string::npos);
    EXPECT_EQ(text.find("Added"), std::string::npos);
    EXPECT_EQ(text.find("Cutoff"), std::string::npos);
}

// A comma or quote in a text keeps the columns: quotes doubled in the cell.
TEST_F(ComparisonPack, TextsAreQuoted)
{
    PresetData preset = Single("Quoted", {}, 1);
    preset.id.comment = "Warm, \"soft\"";
    preset.id.characteristics = {{"Mood", {"Dark"}}};
    SelectRows({Add(preset)});
    // The full export is used because a single preset is enough for it; the differences export
    // asks for two.
    const std::string text = Export(false);
    EXPECT_NE(text.find("\nComment,\"Warm, \"\"soft\"\"\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nFactory,\"Yes\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nMode,\"Single\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nMood,\"Dark\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nType,\"Lead\"\n"), std::string::npos);
}

// A single and a multi: the multi alone in its section, the single beside
// the multi's first part, each in its own column.
TEST_F(ComparisonPack, SingleAndMulti)
{
    const std::string single = Add(Single("S", {{"Cutoff", 0.6f}}, 1));
    PresetData multi = Single("M", {{"Cutoff", 0.6f}}, 1);
    // Moves the values into the first part, so the preset counts as a multi with no second part.
    // An assertion, since the sections checked below depend on it.
    ASSERT_TRUE(multi.ConvertPresetToMorveltSlot(1, 1));
    const std::string multiPath = Add(multi);
    std::vector<uint32_t> described;
    // Records the instruments whose description the export loads. One entry is expected even
    // though the values of two presets are named.
    controller.instrumentHooks.loadInstrumentDescription = [&](uint32_t key) {
        described.push_back(key);
        return true;
    };
    SelectRows({single, multiPath});
    const std::string text = Export(false);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Export done"));
    EXPECT_EQ(described, std::vector<uint32_t>{kOwnInstrumentId});
    // rfind from position 0 checks that the text starts this way. The multi keeps column 1 in its
    // own section, so its bank comes after an empty cell for the single, while the section's title
    // line lists the multi alone.
    EXPECT_EQ(text.rfind("Preset,\"S\",\"M\"\n\n----------------\nMorvelt Preset,\"M\"\n\nInfo\nBank,,\"Halvane Pulse\"\n", 0),
              0u);
    EXPECT_NE(text.find("\n----------------\nPart 1 Preset,\"S\",\"M\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nCutoff,\"0.600000\",\"0.600000\"\n"), std::string::npos);
    EXPECT_EQ(text.find("Part 2 Preset"), std::string::npos);
}

TEST_F(ComparisonPack, SelectionErrors)
{
    const std::string a = Add(Single("A", {}, 1));
    // The minimum depends on the mode: one preset for a full export, two for differences.
    SelectRows({});
    controller.ExportPresetDifferences(csv, false);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Need to select at least 1 preset in the result list."));
    SelectRows({a});
    controller.ExportPresetDifferences(csv, true);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Need to select at least 2 presets in the result list."));
    const std::string broken = folder.MakeFile("broken.preset", "not a preset");
    // The broken file isn't a preset the pack could list, so its row is a copy of the first one
    // with another path, and both rows are selected by index.
    model->resultRows.push_back(model->resultRows.front());
    model->resultRows.back().filePath = broken;
    browser->selectedRows = {0, 1};
    controller.ExportPresetDifferences(csv, true);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Failed to read " + broken));
    // None of the three refused exports may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(csv));
}

// A file that cannot be written is a failure (in place of "Export done").
TEST_F(ComparisonPack, UnwritableFileIsAnError)
{
    SelectRows({Add(Single("A", {}, 1))});
    // The folder named here is never created, so opening the file fails.
    csv = folder.path + "/missing/compare.csv";
    controller.ExportPresetDifferences(csv, false);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file " + csv));
}

// On the worker, as the export tab starts it: the same file.
TEST_F(ComparisonPack, ExportThreadedWritesTheSameFile)
{
    const std::string a = Add(Single("A", {{"Cutoff", 0.5f}}, 1));
    const std::string b = Add(Single("B", {{"Cutoff", 0.75f}}, 2));
    SelectRows({a, b});
    const std::string direct = Export(true);
    // Without the removal, the text of the direct run could pass for the worker's output.
    std::filesystem::remove(csv);
    controller.RunTask([this] { controller.ExportPresetDifferences(csv, true); }, true);
    // Status and file are read only after the task reports its end. No messages are dispatched
    // during this wait, so the export has to finish without the message thread's help.
    while (controller.taskState.load(std::memory_order_acquire) != SoundDesignerModeController::kTaskFinished)
        std::this_thread::yield();
    EXPECT_TRUE(controller.AcknowledgeFinishedTask());
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Export done"));
    std::ifstream file(csv, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), direct);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
