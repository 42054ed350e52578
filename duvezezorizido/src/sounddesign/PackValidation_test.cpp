/*
 * Writes preset files below a preset root, validates them and compares the finding codes, the path
 * shown and the status of the pack. The table tests give each row its own root and its own finding
 * lists, so a result can come only from that row's file. Most rows start from one preset that
 * passes the rules and change a single thing in it. The last test runs the same validation over
 * the preset folders in the source tree and expects no findings at all.
 */
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/testing/TestSupport.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using testsupport::TempFolder;

// The baseline of the tests. "Clean Lead" shows that it passes unchanged, so a finding in another
// row comes from what that row altered.
PresetData MakePackPreset(const std::string& name) { return sounddesigntest::CommentedPackPreset(name); }

std::string PackFolder(const TempFolder& root)
{
    // The instrument's name comes first below the root, so the validator recognises the folder and
    // does not put the name in front a second time. The expected texts spell that name out as
    // "Kestrolyn One".
    return root.path + "/" + GetInstrumentName(kOwnInstrumentId, true) + "/Factory/Halvane Pulse";
}

// Every finding of both lists as "code preset: message", for failure output.
std::vector<std::string> Describe(const ValidationIssues& errors, const ValidationIssues& warnings)
{
    // The number of strings is the number of findings in both lists together, which lets a test
    // ask for exactly one.
    std::vector<std::string> lines;
    for (const ValidationIssues* list : {&errors, &warnings})
        for (const auto& [code, findings] : list->issues)
            for (const ValidationIssue& finding : findings)
                lines.push_back(std::to_string(code) + " " + finding.preset.id.name + ": " + finding.message);
    return lines;
}

using Hooks = SoundDesignManager::SoundDesignInstrumentHooks;

// The instrument's answers of one row: its three variations chosen by
// "VariationSelect", and the macro range and modulation-wheel checks.
Hooks InstrumentHooks(bool macroRangeValid, bool modWheelAssigned)
{
    Hooks hooks;
    // The instrument id is ignored, so the same three variations are offered for whatever
    // instrument a preset names.
    hooks.variations = [](uint32_t) {
        return std::optional<SoundDesignManager::InstrumentVariationEntry>({"VariationSelect", {"Dry", "Wet", "Wide"}, false});
    };
    // The hook reports an invalid range, hence the negation of the argument. Both flags are
    // captured by value because the lambdas are called after this function has returned.
    hooks.hasInvalidMacroRange = [macroRangeValid](const PresetData&) { return !macroRangeValid; };
    hooks.modWheelAssigned = [modWheelAssigned](const PresetData&) { return modWheelAssigned; };
    return hooks;
}

// A pack preset whose recorded variation is the one its parameter selects,
// or another one.
PresetData VariationPreset(const std::string& name, bool agrees)
{
    PresetData preset = MakePackPreset(name);
    // The value 0.5 selects the middle of the three variations, index 1 when counted from 0
    // ("Wet"). Recording 2 ("Wide") instead makes the record and the parameter disagree.
    preset.id.variationIndex = agrees ? 1 : 2;
    preset.values["VariationSelect"] = 0.5f;
    return preset;
}

// An unreadable preset is named by the path that starts with the instrument's
// name, in its finding as in the status the caller shows, wherever it lies.
TEST(PackValidation, AnUnreadablePresetIsShownUnderTheInstrumentsName)
{
    // In the first row the path already starts with the instrument's folder and is shown as it is.
    // In the second, "Shared" names no instrument, so this product's name is used and put in
    // front: "Shared/..." becomes "Kestrolyn One/Shared/...".
    const struct
    {
        const char* folder; // below the preset root
        const char* shown;
    } rows[] = {
        {"Kestrolyn One/Factory/Halvane Pulse", "Kestrolyn One/Factory/Halvane Pulse/Broken"},
        {"Shared/Halvane Pulse", "Kestrolyn One/Shared/Halvane Pulse/Broken"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.folder);
        const TempFolder root;
        const std::string folder = root.path + "/" + row.folder;
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the validator opens the file.
        std::ofstream(folder + "/Broken") << "not a preset";
        ValidationIssues errors(root.path), warnings(root.path);
        PresetData preset;
        std::string displayPath;
        // The display path has to be filled in even though the call returns false, because a
        // caller still needs a name to show for the file.
        EXPECT_FALSE(
            ValidatePresetFile(errors, warnings, root.path, folder + "/Broken", {"Halvane Pulse"}, preset, displayPath));
        EXPECT_EQ(displayPath, row.shown);
        ASSERT_TRUE(errors.issues.contains(kIssueUnreadablePreset));
        EXPECT_EQ(errors.issues.at(kIssueUnreadablePreset).front().message, row.shown);
    }
}

// A pack of one preset per row, each broken in one way.
TEST(PackValidation, OneFaultPerPreset)
{
    const struct
    {
        const char* label; // also the file name
        // Receives the full path and writes the file there. A failed ASSERT inside leaves only
        // this function, not the test, so the row is still validated afterwards.
        std::function<void(const std::string& file)> make;
        // The one code the row must produce; the loop also fails if a second finding turns up.
        int32_t code; // -1: valid
        // The value ValidatePresetFile has to return. It is false only where the file cannot be
        // read, as a preset that breaks a rule still counts as read.
        bool readable;
        // Rows that leave this out pass empty hooks, the same as the function's default argument.
        Hooks hooks = {};
    } cases[] = {
        {"Clean Lead", [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, MakePackPreset(std::filesystem::path(file).filename().string()))); },
         -1, true},
        {"Unreadable", [](const std::string& file) { std::ofstream(file) << "not a preset"; }, kIssueUnreadablePreset,
         false},
        {"Archive Lead",
         [](const std::string& file) {
             ASSERT_TRUE(PresetData::WritePresetFile(file, MakePackPreset("Archive Lead")));
             std::string text = testsupport::ReadFile(file);
             // Guards the edit below: if the file layout moves, the test stops here instead of
             // changing some other character.
             ASSERT_EQ(text[31], '1');
             // Raises the archive version above 7, the highest released one. The reader refuses
             // such a file, so the row expects false, yet the finding must be the version code and
             // not the one for unreadable files.
             text[31] = '8';
             // Binary mode and truncation write the text back with nothing else changed.
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
         },
         kIssuePresetDataVersion, false},
        {"Moods Lead",
         [](const std::string& file) {
             PresetData preset = MakePackPreset("Moods Lead");
             // The assignment replaces all groups of the baseline, so "Moods" is the only one
             // left. The single finding expected is for the group itself; the absent styles and
             // genres must add none.
             preset.id.characteristics = {{"Moods", {"Calm"}}};
             ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
         },
         kIssueCharacteristicGroup, true},
        {"Styled Lead",
         [](const std::string& file) {
             PresetData preset = MakePackPreset("Styled Lead");
             // "Bright" also appears in the passing row below, which leaves "Glassy" as the style
             // that is refused.
             preset.id.characteristics = {{"Styles", {"Bright", "Glassy"}}, {"Genres", {"Techno"}}};
             ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
         },
         kIssueStyles, true},
        {"Listed Lead",
         [](const std::string& file) {
             PresetData preset = MakePackPreset("Listed Lead");
             // The counterpart of the row above: with "Warm" in place of "Glassy", and a
             // "Characteristics" group added, the preset has to pass.
             preset.id.characteristics = {{"Styles", {"Bright", "Warm"}},
                                          {"Genres", {"Techno"}},
                                          {"Characteristics", {"Monophonic"}}};
             ASSERT_TRUE(PresetData::WritePresetFile(file, preset));
         },
         -1, true},
        {"lead with echo",
         [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, MakePackPreset("lead with echo"))); },
         kIssueNameWordCapital, true},
        {"Variation Lead", [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, VariationPreset("Variation Lead", true))); },
         -1, true, InstrumentHooks(true, true)},
        {"Wrong Variation", [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, VariationPreset("Wrong Variation", false))); },
         kIssueInstrumentVariation, true, InstrumentHooks(true, true)},
        {"Macro Lead", [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, VariationPreset("Macro Lead", true))); },
         kIssueMacroRange, true, InstrumentHooks(false, true)},
        {"Wheel Lead", [](const std::string& file) { ASSERT_TRUE(PresetData::WritePresetFile(file, VariationPreset("Wheel Lead", true))); },
         kIssueGuideline, true, InstrumentHooks(true, false)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.label);
        // A new folder for each row, removed from the influence of files written by earlier ones.
        const TempFolder root;
        const std::string fileName = row.label;
        const std::string file = PackFolder(root) + "/" + fileName;
        // The folder must exist before the row writes its file, since opening an output stream
        // does not create folders.
        std::filesystem::create_directories(PackFolder(root));
        row.make(file);

        ValidationIssues errors(root.path), warnings(root.path);
        PresetData preset;
        std::string displayPath;
        EXPECT_EQ(ValidatePresetFile(errors, warnings, root.path, file, {"Halvane Pulse"}, preset, displayPath,
                                     row.hooks),
                  row.readable);
        // The same path is expected whether or not the file could be read: the instrument comes
        // from the preset when it was, and from the folder name when it was not.
        EXPECT_EQ(displayPath, "Kestrolyn One/Factory/Halvane Pulse/" + fileName);
        const auto [kind, status] = PackValidationStatus("Halvane Pulse", errors, warnings);
        if (row.code < 0)
        {
            EXPECT_TRUE(Describe(errors, warnings).empty()) << ::testing::PrintToString(Describe(errors, warnings));
            EXPECT_EQ(kind, kStatusSuccess);
            EXPECT_EQ(status, "Halvane Pulse is valid !");
            // A valid row has no finding, so the checks below, which take the first one, do not
            // apply.
            continue;
        }
        // A second finding would mean the row breaks more than one rule. Being an ASSERT, it ends
        // the whole test, so later rows are not run.
        ASSERT_EQ(Describe(errors, warnings).size(), 1u) << ::testing::PrintToString(Describe(errors, warnings));
        // The guideline finding is a warning, every other one here an error.
        const ValidationIssues& sink = row.code == kIssueGuideline ? warnings : errors;
        // Asserted first because at() below throws when the code is absent.
        ASSERT_TRUE(sink.issues.contains(row.code));
        EXPECT_EQ(kind, kStatusWarning);
        EXPECT_EQ(status, "Halvane Pulse is not valid");
        const ValidationIssue& finding = sink.issues.at(row.code).front();
        EXPECT_EQ(finding.sourcePath, file);
        if (row.code == kIssueUnreadablePreset) {
            EXPECT_EQ(finding.message, "Kestrolyn One/Factory/Halvane Pulse/" + fileName);
        }
        if (row.code == kIssuePresetDataVersion) {
            // This message starts with the path below the preset root, not the display path. The
            // two agree here because the file lies in the instrument's own folder.
            EXPECT_TRUE(finding.message.starts_with("Kestrolyn One/Factory/Halvane Pulse/" + fileName
                                                    + ". This file will not be readbale into released Ombrel6 MV3 version."))
                << finding.message;
        }
    }
}

// A multi written without its part records is validated as a load reads it:
// the parts rebuilt from its part keys, so no "multi without parts" finding.
TEST(PackValidation, AMultiIsValidatedWithTheNormalisedParts)
{
    const TempFolder root;
    std::filesystem::create_directories(PackFolder(root));
    const std::string file = PackFolder(root) + "/Layered Multi";
    PresetData multi = MakePackPreset("Layered Multi");
    // The host instrument differs from the one whose folder holds the file; the parts are named by
    // the two ids set below.
    multi.id.instrumentId = kMultiHostInstrumentId;
    multi.id.mode = 1;
    multi.id.part1InstrumentId = kOwnInstrumentId;
    multi.id.part2InstrumentId = kOwnInstrumentId;
    // With the list cleared, the two part ids are all the file says about its parts.
    multi.parts.clear();
    ASSERT_TRUE(PresetData::WritePresetFile(file, multi));
    PresetData raw;
    // Flags of 0 read the file without normalising. This proves that the records really are
    // missing, without which the checks below would pass for the wrong reason.
    ASSERT_TRUE(PresetData::ReadPresetFile(file, raw, 0));
    ASSERT_TRUE(raw.parts.empty()) << "the file holds no part records";

    ValidationIssues errors(root.path), warnings(root.path);
    PresetData preset;
    std::string displayPath;
    ASSERT_TRUE(ValidatePresetFile(errors, warnings, root.path, file, {"Halvane Pulse"}, preset, displayPath));
    // One part for each of the two part ids, rebuilt by the normalised read inside the validator.
    EXPECT_EQ(preset.parts.size(), 2u);
    // Only this code is ruled out; other findings on the multi would not fail the test.
    EXPECT_FALSE(errors.issues.contains(kIssueMultiWithoutParts))
        << ::testing::PrintToString(Describe(errors, warnings));
}

// The bank the build ships: every preset of each kind and pack passes the
// authoring rules; a finding names its code and preset.
TEST(PackValidation, ShippedFactoryBankIsValid)
{
    const std::string presetRoot = std::string(KESTROLYN_SOURCE_DIR) + "/resources/presets";
    const std::filesystem::path instrumentFolder =
        std::filesystem::path(presetRoot) / GetInstrumentName(kOwnInstrumentId, true) / "Factory";
    // The pack folders are listed by hand, so a new one is not checked until its name is added
    // here.
    const std::vector<std::string> packs = {"Factory", "Mono", "MonoToStereo", "Stereo", "Halvane Pulse",
                                            "Orrowick Textures"};
    for (const std::string& pack : packs)
    {
        SCOPED_TRACE(pack);
        const std::filesystem::path folder = instrumentFolder / pack;
        // Iterating a folder that does not exist would throw, so the test stops here with the path
        // in its message.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        // New lists for each pack keep the findings of one from making the next one invalid.
        ValidationIssues errors(presetRoot), warnings(presetRoot);
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            // Subfolders and files whose names start with a dot are not presets and are skipped;
            // the iterator does not descend into folders.
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with("."))
                continue;
            PresetData preset;
            std::string displayPath;
            // The result can be ignored because an unreadable file adds a finding, which makes the
            // pack status below fail. The folder's own name is the only pack name allowed.
            ValidatePresetFile(errors, warnings, presetRoot, entry.path().string(), {pack}, preset, displayPath);
            EXPECT_EQ(preset.id.instrumentId, kOwnInstrumentId) << displayPath;
            ++count;
        }
        // A folder without presets would yield no findings and so count as valid; this makes it
        // fail instead.
        EXPECT_GT(count, 0u);
        const auto [kind, status] = PackValidationStatus(pack, errors, warnings);
        EXPECT_EQ(status, pack + " is valid !") << ::testing::PrintToString(Describe(errors, warnings));
        EXPECT_EQ(kind, kStatusSuccess);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
