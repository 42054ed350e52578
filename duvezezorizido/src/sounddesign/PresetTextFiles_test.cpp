/*
 * Drives the controller's text exports and imports on temporary packs and compares the status, the
 * files written and the presets read back. The first fixture covers comments, artists and spelling
 * findings, and a controller without a preset manager covers the paths that have no browser. The
 * second fixture hands in preset files from outside the preset root and imports them as a factory
 * bank or as the default preset. The last one swaps in a manager that records the files offered to
 * it, to follow files carried inside a bank.
 */
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "wrapperlib/src/Params/ISamplesManager.h"

#include <gtest/gtest.h>

#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Status = std::pair<int32_t, std::string>;

// Binary mode keeps line endings as they were written. A file that cannot be opened gives an empty
// text, so the comparison in the test fails and not this helper.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void; after a failed read
// the comment of an empty preset is returned.
std::string CommentOf(const std::string& path)
{
    PresetData preset;
    EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
    return preset.id.comment;
}

TEST(PresetTextFiles, CommentLines)
{
    struct Case
    {
        const char* line;
        bool parsed;
        const char* path;
        const char* comment;
    };
    // Each row is a line, whether it parses, and the two fields expected. In "Lead;x,y" the
    // semicolon comes first, so the comma belongs to the comment. A line ending in its separator
    // is valid and clears the comment.
    const Case cases[] = {
        {"A/Factory/B/Lead;Warm", true, "A/Factory/B/Lead", "Warm"},
        // The first of "," and ";" separates; quotes around a comment go.
        {"A/Factory/B/Lead,\"Soft, warm\"", true, "A/Factory/B/Lead", "Soft, warm"},
        {"A/Factory/B/Lead;x,y", true, "A/Factory/B/Lead", "x,y"},
        {"A/Factory/B/Lead;\"\"Inner\"\"", true, "A/Factory/B/Lead", "\"Inner\""},
        // A lone quote is the comment.
        {"A/Factory/B/Lead;\"", true, "A/Factory/B/Lead", "\""},
        {"A/Factory/B/Lead;", true, "A/Factory/B/Lead", ""},
        {"", false, "", ""},
        {"no separator", false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const auto fields = ParseCommentLine(c.line);
        // A wrong parse result ends the test here, and the check below skips the rows that are
        // meant to give nothing, since their optional may not be dereferenced.
        ASSERT_EQ(fields.has_value(), c.parsed);
        if (fields)
        {
            EXPECT_EQ(*fields, std::make_pair(std::string(c.path), std::string(c.comment)));
        }
    }
}

struct TextFilesPack : SoundDesignPack
{
    // The members below are initialized before this body runs, although they are written after it,
    // so exportFolder is already set when it is passed on.
    TextFilesPack() { controller.SetExportFolder(exportFolder); }
    std::string exportFolder = folder.MakeFolder("exports");
    // The path as a comments file spells it, relative to the preset root, for the preset called
    // "Bass" that several tests add.
    std::string relativeBass = GetInstrumentName(kOwnInstrumentId, true) + "/Factory/Halvane Pulse/Bass";
};

// Exported comments read back: ";" becomes "." on the way out, and the
// import sets what the file says, quotes removed.
TEST_F(TextFilesPack, CommentsGoOutAndComeBack)
{
    PresetData bass = sounddesigntest::CommentedPackPreset("Bass");
    // Holds a semicolon on purpose, to see it replaced in the export.
    bass.id.comment = "Deep; round";
    bass.id.artist = "Mira";
    const std::string bassPath = Add(bass);
    Add("Lead");
    Select();

    controller.ExportComments();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully exported comments to text"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    // The selected pack gives the file its name.
    const std::string exported = ReadText(exportFolder + "/Halvane Pulse_COMMENTS.csv");
    EXPECT_NE(exported.find(relativeBass + ";Deep. round\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("/Factory/Halvane Pulse/Lead;A bright lead.\n"), std::string::npos) << exported;

    controller.ExportArtists();
    // A successful artists export sets no closing status, so the opening text is what remains.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Exporting artists to csv"));
    EXPECT_NE(ReadText(exportFolder + "/Halvane Pulse_ARTISTS.csv").find("Bass;Mira\n"), std::string::npos);

    // Combines the comma separator, the quotes and a carriage return. The import has to drop the
    // "\r" first: with it at the end, the closing quote would not be the last character and both
    // quotes would stay in the comment.
    controller.importFilePath = folder.MakeFile("comments.csv", relativeBass + ",\"Deep, round\"\r\n");
    controller.ImportComments();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully import comments into presets"));
    EXPECT_EQ(CommentOf(bassPath), "Deep, round");
}

// The first bad line ends the import with its message; the lines before it
// are applied, the ones after are not.
TEST_F(TextFilesPack, AnImportStopsAtItsFirstBadLine)
{
    const std::string bassPath = Add("Bass");
    const std::string leadPath = Add("Lead");
    const std::string relativeLead = GetInstrumentName(kOwnInstrumentId, true) + "/Factory/Halvane Pulse/Lead";
    // Each bad line is placed between a good line for "Bass" and one for "Lead", so a comment on
    // either side tells how far the import got.
    struct Case
    {
        std::string badLine;
        std::string status;
    };
    // An empty line fails at parsing, the others at loading. The messages repeat the whole line,
    // not just its path, and for the empty line nothing follows the colon.
    const Case cases[] = {
        {"", "Bad formatted: "},
        {"Nowhere/Factory/X/Gone;text", "Cannot load preset Nowhere/Factory/X/Gone;text"},
        // A path leaving the preset root is not read, nor rewritten.
        {"../outside;text", "Cannot load preset ../outside;text"},
        {"/etc/passwd;text", "Cannot load preset /etc/passwd;text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.badLine);
        controller.importFilePath =
            folder.MakeFile("bad.csv", relativeBass + ";First\n" + c.badLine + "\n" + relativeLead + ";Never\n");
        controller.ImportComments();
        EXPECT_EQ(controller.GetStatus(), Status(kStatusError, c.status));
        // "Bass" was written before the bad line was reached and stays written, while "Lead" still
        // has the comment it was added with.
        EXPECT_EQ(CommentOf(bassPath), "First");
        EXPECT_EQ(CommentOf(leadPath), "A bright lead.");
    }
    controller.importFilePath = folder.path + "/missing.csv";
    controller.ImportComments();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));
}

TEST_F(TextFilesPack, SpellIssuesAreTheSpellingFindingsInOrder)
{
    // Without an entry for the spelling code the export throws. This has to come before the first
    // AddIssue below.
    EXPECT_THROW(controller.ExportSpellIssues(), std::out_of_range) << "no validation yet";
    // The same preset "X" is passed for each finding, as the export writes the messages and
    // nothing of the presets.
    for (const char* message : {"Bass: rumbel", "Lead: brite", "Pad: swel"})
        controller.warnings.AddIssue(kIssueSpelling, message, sounddesigntest::PackPreset("X"));
    // Filed under another code, so it must not appear in the report.
    controller.warnings.AddIssue(0, "Lead: no comment", sounddesigntest::PackPreset("Lead"));
    controller.ExportSpellIssues();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully exported spell issues to text"));
    EXPECT_EQ(ReadText(exportFolder + "/preset_spell_issues.txt"), "Bass: rumbel\nLead: brite\nPad: swel\n");
}

TEST_F(TextFilesPack, TheExportFolderIsStoredAndReported)
{
    // The status comes from the fixture's constructor, which has already set the folder.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "New path : " + exportFolder));
    EXPECT_EQ(controller.ReadExportFolder(), exportFolder);
    // An export folder that cannot hold files: the exports say so.
    controller.SetExportFolder(folder.path + "/missing/deeper");
    Add("Bass");
    Select();
    controller.ExportComments();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));
    // The artists export does not report a file that fails to open: its opening status stays.
    controller.ExportArtists();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Exporting artists to csv")) << "unchanged";
}

// Without a browser the artists export fails on its presets, not on its file.
TEST(PresetTextFiles, TheArtistsExportWithoutABrowserKeepsItsError)
{
    SoundDesignerModeController alone(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    // With the result list as its source the export has to ask a browser for its presets, and
    // there is none.
    alone.useResultList = true;
    // The presets are collected outside the export's try block, so the exception reaches the
    // caller and the file error does not replace the status.
    EXPECT_THROW(alone.ExportArtists(), std::runtime_error);
    EXPECT_EQ(alone.GetStatus(), Status(kStatusSuccess, "Exporting artists to csv"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

// Keeps the incoming files apart from the pack, so that a file found below the factory folder can
// only come from an import.
struct FactoryImport : SoundDesignPack
{
    // A preset file outside the preset root, as an author hands it in.
    std::string WriteImport(const std::string& name, const std::string& sample = {})
    {
        // Marked as a liked user preset of the bank "Drafts", the opposite of what a factory
        // import should leave behind, so each changed field shows. A sample name adds one sample
        // parameter; without it the preset refers to none.
        PresetData preset = sounddesigntest::CommentedPackPreset(name);
        preset.id.factory = false;
        preset.id.bankName = "Drafts";
        preset.id.liked = true;
        if (!sample.empty())
            preset.strings["Osc Sample"] = EncodeAudioSample(ISamplesManager::AudioSample(sample, 0));
        const std::string path = folder.path + "/incoming/" + name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    std::string FactoryPath(const std::string& name)
    {
        // The bank "Imported" is fixed here, so a test using this path has to set importBankName
        // to the same name.
        return browser->GetInstrumentPresetFolder(kOwnInstrumentId).string() + "/Factory/Imported/" + name;
    }
};

TEST_F(FactoryImport, APresetBecomesAFactoryPresetOfTheBank)
{
    controller.importFilePath = WriteImport("New Lead");
    controller.importBankName = "Imported";
    controller.ImportAsFactoryBank();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully imported as Factory"));
    PresetData written;
    // Reads the written file itself; the fields below are checked there and not in the browser.
    ASSERT_TRUE(PresetData::ReadPresetFile(FactoryPath("New Lead"), written, 0));
    EXPECT_TRUE(written.id.factory);
    EXPECT_FALSE(written.id.liked);
    EXPECT_EQ(written.id.bankName, "Imported");
    // The database holds the preset as it was imported.
    EXPECT_EQ(browser
                  ->GetPresetsMatching(PresetBrowserController::kAnyMode, "Drafts",
                                       PresetBrowserController::kAllBanks, {}, kOwnInstrumentId, {}, {}, false)
                  .size(), 1u);

    controller.importFilePath = folder.path + "/missing.preset";
    controller.ImportAsFactoryBank();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));
    // A readable file, so the error that follows can only be about the bank name.
    controller.importFilePath = WriteImport("Other");
    controller.importBankName = "../Elsewhere";
    controller.ImportAsFactoryBank();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Invalid bank name ../Elsewhere"));
}

TEST_F(FactoryImport, AOnePresetFileBecomesTheDefaultTemplateAndReplacesTheOldOne)
{
    // The first "Factory" is the folder for factory presets, the second is the bank of that name.
    const std::string defaultPath =
        browser->GetInstrumentPresetFolder(kOwnInstrumentId).string() + "/Factory/Factory/Default";
    // The second round finds the default of the first already in place and must succeed all the
    // same.
    for (const char* name : {"First", "Second"})
    {
        SCOPED_TRACE(name);
        controller.importFilePath = WriteImport(name);
        controller.ImportAsDefaultPreset();
        EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully imported as Default preset"));
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(defaultPath, written, 0));
        // Name, bank, type and flags are overwritten whatever the imported preset said, while its
        // comment comes through unchanged.
        EXPECT_EQ(written.id.name, "Default");
        EXPECT_EQ(written.id.bankName, "Factory");
        EXPECT_EQ(written.id.type, "Template");
        EXPECT_EQ(written.id.subtype, "");
        EXPECT_TRUE(written.id.factory);
        EXPECT_FALSE(written.id.liked);
        EXPECT_EQ(written.id.comment, "A bright lead.");
    }
    controller.importFilePath = folder.path + "/missing.preset";
    controller.ImportAsDefaultPreset();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error when trying to open file"));

    // A bank of two presets is no default preset.
    const std::string bank = folder.path + "/two.bank";
    std::string error;
    // Builds a real bank with two presets, so the import reads it without trouble and then refuses
    // it for the count.
    ASSERT_TRUE(PresetImportExport::ExportPresets(
        bank, {sounddesigntest::CommentedPackPreset("A"), sounddesigntest::CommentedPackPreset("B")}, ".bank", error));
    controller.importFilePath = bank;
    controller.ImportAsDefaultPreset();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Should have only one preset"));
    // The refusal has to come before anything is written, so the earlier default must still be
    // readable.
    PresetData kept;
    ASSERT_TRUE(PresetData::ReadPresetFile(defaultPath, kept, 0));
    EXPECT_EQ(kept.id.comment, "A bright lead.") << "the default stays";
}

// Without a preset manager, and so without a browser, both imports write
// below the preset root.
TEST_F(FactoryImport, WithoutABrowserTheImportsWriteBelowThePresetRoot)
{
    // A null manager means no browser, so the root comes from GetPresetRootPath.
    SoundDesignerModeController alone(nullptr, static_cast<int32_t>(kOwnInstrumentId));
    const std::string folderOfInstrument = GetPresetRootPath() + "/" + GetInstrumentName(kOwnInstrumentId, true);
    alone.importFilePath = WriteImport("Rootless");
    alone.importBankName = "Imported";
    alone.ImportAsFactoryBank();
    EXPECT_EQ(alone.GetStatus(), Status(kStatusSuccess, "Successfully imported as Factory"));
    EXPECT_TRUE(std::filesystem::exists(folderOfInstrument + "/Factory/Imported/Rootless"));
    // Uses the same incoming file again: importFilePath is still set from the bank import.
    alone.ImportAsDefaultPreset();
    EXPECT_EQ(alone.GetStatus(), Status(kStatusSuccess, "Successfully imported as Default preset"));
    // The default preset is expected under the instrument name asked for with false, while the
    // bank above went under the one asked for with true.
    EXPECT_TRUE(std::filesystem::exists(GetPresetRootPath() + "/" + GetInstrumentName(kOwnInstrumentId, false)
                                        + "/Factory/Factory/Default"));
}

TEST_F(FactoryImport, AMissingSampleAndACancelAreReported)
{
    // A working copy in miniature: the XML declares "Osc Sample" as a sample parameter, and the
    // sample folder made next to it stays empty.
    testsupport::TempFolder working;
    working.MakeFile("duvezezorizido/data/resources/samples/SamplesParameters.xml",
                     R"(<rootnode><samplesmanager value="Kestrolyn One"><sample param="Osc Sample"/></samplesmanager></rootnode>)");
    working.MakeFolder(GetInstrumentEntry(kOwnInstrumentId)->componentName + "/data/sample/" +
                       GetInstrumentName(kOwnInstrumentId, true));
    // Both places for samples are pointed at the temporary folder, so a file installed on the
    // machine cannot satisfy the search.
    controller.sampleFolders.workingCopyRoot = working.path;
    controller.sampleFolders.installedResources = working.MakeFolder("installed") + "/";
    controller.importFilePath = WriteImport("Sampled", "Factory/Gone.wav");
    controller.importBankName = "Imported";
    controller.ImportAsFactoryBank();
    // A missing sample lowers the result to a warning and does not hold back the preset, whose
    // file is checked next.
    EXPECT_EQ(controller.GetStatus(),
              Status(kStatusWarning, "Samples not found in imported presets, please check the logs"));
    EXPECT_TRUE(std::filesystem::exists(FactoryPath("Sampled")));

    // The cancel is already pending when the import starts, and still "Later" gets written: the
    // request is honoured after a preset, not before it.
    controller.taskState = SoundDesignerModeController::kTaskCancelRequested;
    controller.importFilePath = WriteImport("Later");
    controller.ImportAsFactoryBank();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Import cancelled"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    EXPECT_TRUE(std::filesystem::exists(FactoryPath("Later"))) << "the presets written before the cancel stay";
    // Clears the request, so the controller does not go into the fixture's teardown with a cancel
    // pending.
    controller.taskState = SoundDesignerModeController::kTaskIdle;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

// Records the files each imported preset is offered, and the flag.
struct FileTakingManager : IPresetManager
{
    void ImportPresetFiles(PresetData& preset, std::vector<FileToImport>& files, bool flag) override
    {
        // Each call becomes one line of name, flag and then path=size per file, such as "Alpha
        // false User/Kits/Carried/kick.wav=16". The preset and the files are left as they are.
        std::string seen = preset.id.name + (flag ? " true" : " false");
        for (const FileToImport& file : files)
            seen += " " + file.path + "=" + std::to_string(file.content.size());
        offered.push_back(seen);
    }
    std::vector<std::string> offered;
};
using CarriedImport = sounddesigntest::PackFixture<FileTakingManager>;

// A bank the previous exporter wrote (deflated) and the same bank from the
// exporter now (stored) import as factory banks alike, each preset handed
// the bank's files before it is written.
TEST_F(CarriedImport, ABankOfEitherExporterImportsAsAFactoryBankWithItsFiles)
{
    const std::string deflated =
        std::string(KESTROLYN_SOURCE_DIR) + "/duvezezorizido/testdata/PresetArchive/CarriedBank.zip";
    // Read once up front: these presets are the source of the second bank and later the list of
    // names to look for.
    std::vector<PresetData> read;
    std::vector<FileToImport> files;
    std::vector<std::string> failed;
    std::string error;
    ASSERT_TRUE(PresetImportExport::ReadPresets(deflated, read, files, failed, error)) << error;
    ASSERT_EQ(files.size(), 1u);
    // The exporter takes carried files from disk, so the content read from the first bank is
    // written out again.
    const std::string kick = folder.MakeFile("kick.wav", files[0].content);
    const std::string stored = folder.path + "/CarriedStored.zip";
    ASSERT_TRUE(PresetImportExport::ExportPresets(
        stored, read, "preset",
        [&](PresetData& preset, std::vector<FileToExport>& listed) {
            // Listed for "Beta" alone, under the path it had in the first bank. The import below
            // still offers it to "Alpha" too, since the files belong to the bank and not to one
            // preset.
            if (preset.id.name == "Beta")
                listed.push_back({kick, files[0].path, folder.path});
        },
        error))
        << error;

    for (const std::string& bank : {deflated, stored})
    {
        SCOPED_TRACE(bank);
        // The record would otherwise grow over both rounds, and the second comparison would see
        // four entries.
        presets.offered.clear();
        controller.importFilePath = bank;
        controller.importBankName = "Carried Factory";
        controller.ImportAsFactoryBank();
        // Accepts a warning as well as success; just an error fails the test.
        EXPECT_NE(controller.GetStatus().first, kStatusError) << controller.GetStatus().second;
        // The sizes are those of the unpacked content, so the deflated and the stored bank must
        // give the same 16 bytes.
        EXPECT_EQ(presets.offered, (std::vector<std::string>{"Alpha false User/Kits/Carried/kick.wav=16",
                                                             "Beta false User/Kits/Carried/kick.wav=16"}));
        for (const PresetData& preset : read)
        {
            // Each preset is looked for under its own instrument, not under the one the controller
            // was opened for.
            const std::string path = browser->GetInstrumentPresetFolder(preset.id.instrumentId).string()
                                     + "/Factory/Carried Factory/" + preset.id.name;
            PresetData written;
            ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0)) << path;
            EXPECT_TRUE(written.id.factory);
            EXPECT_EQ(written.id.bankName, "Carried Factory");
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
