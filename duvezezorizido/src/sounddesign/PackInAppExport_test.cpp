/*
 * Runs the in-app export of a pack end to end and checks what it leaves on disk and in the
 * controller's status. Each fixture test adds presets, selects the pack and calls ExportPackInApp,
 * in that order, then looks at the work folder, the zip beside it and the bank file inside it. The
 * manager is replaced by one that hands out sample files from a table, which a test has to fill
 * before the export reads it. The tests also pin which failures still leave a zip (findings) and
 * which stop the export before one is made (a missing sample).
 */
#include "duvezezorizido/src/sounddesign/PackInAppExport.h"

#include "duvezezorizido/src/Preset/FileToExport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

namespace fs = std::filesystem;
using sounddesigntest::Status;

TEST(PackInAppExport, WorkFolderIsNamedByTheLocalTime)
{
    struct Case
    {
        int year, month, day, hour, minute;
        const char* expected;
    };
    // The rows take the edges of the format: one-digit fields that need a leading zero, midnight
    // on the first day of a year, where tm_mon is 0, and the last minute of 1999, where tm_year
    // has two digits.
    const Case cases[] = {
        {2024, 11, 5, 9, 7, "20241105_09h07"},
        {2027, 1, 1, 0, 0, "20270101_00h00"},
        {1999, 12, 31, 23, 59, "19991231_23h59"},
    };
    for (const Case& c : cases)
    {
        std::tm time{};
        // std::tm counts years from 1900 and months from 0, so 5 November 2024 is stored as 124,
        // 10 and 5. The function under test has to undo both offsets to give "20241105".
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        EXPECT_EQ(InAppWorkFolderName(time), c.expected);
    }
}

// Lists for a preset of a given name the files of its row, and rewrites the
// preset's sample record to the first file's place, as the export collector
// does. Lists nothing for other presets, as the base.
class SampleListingManager : public IPresetManager
{
public:
    void GetFilesToExport(PresetData& preset, std::vector<FileToExport>& files, bool inAppExport) override
    {
        // A call without the in-app flag fails the running test, so every test that exports
        // through this manager also checks that the flag is passed.
        EXPECT_TRUE(inAppExport);
        const auto found = filesOf.find(preset.id.name);
        // An empty row is treated like a missing one, because front() below needs at least one
        // file.
        if (found == filesOf.end() || found->second.empty())
            return;
        // The files are appended, so entries the caller already collected stay in the list.
        files.insert(files.end(), found->second.begin(), found->second.end());
        // This changes the caller's preset in memory, not its file. The samples test relies on the
        // difference: the bank preset has the "Sample" record, the pack's own file does not.
        preset.strings["Sample"] = found->second.front().destination;
    }

    // Keyed by preset name and looked up at export time. A test that leaves it empty exports a
    // pack without samples.
    std::map<std::string, std::vector<FileToExport>> filesOf;
};

// Connects the listing manager to the shared pack fixture and adds readers for what the export
// produced. The members below are initialised from the base's folder, which is built before them.
struct InAppPack : sounddesigntest::PackFixture<SampleListingManager>
{
    InAppPack()
    {
        // Member initialisers run before this body, so the export folder already exists when its
        // path is stored under the setting the controller reads.
        presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
        // The extension set here is the one the bank file gets, hence "Halvane Pulse.kpreset" in
        // the tests.
        browser->SetPresetExtensions("kpreset", "");
    }
    // The one work folder the export made.
    fs::path WorkFolder() const
    {
        // Only directories are collected because the zip lies in the same folder as the work
        // folder it was made from. Any count but one fails the test, and with none an empty path
        // is returned so that front() is not called on an empty list.
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(fs::path(exports) / "Halvane Pulse_InApp"))
            if (entry.is_directory())
                folders.push_back(entry.path());
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders.front();
    }
    // Gives the entry names as paths inside the archive. A set hides repeated names, so it shows
    // that an entry is present but not that it was stored once.
    static std::set<std::string> ZipEntries(const fs::path& zipPath)
    {
        juce::ZipFile zip(juce::File(juce::String::fromUTF8(zipPath.string().c_str())));
        std::set<std::string> names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.insert(zip.getEntry(i)->filename.toStdString());
        return names;
    }

    // A file of the samples folder of the instrument named, and its entry.
    FileToExport Sample(const std::string& instrumentName, const std::string& relative, const std::string& place)
    {
        const std::string samplesFolder = folder.path + "/samples/" + instrumentName;
        // The relative path is also written as the file's content. A copy that has lost its
        // subfolder can still be traced to its source: samples/<slug>/a.wav must read "Kit/a.wav".
        const std::string source = folder.MakeFile("samples/" + instrumentName + "/" + relative, relative);
        return {source, place, samplesFolder};
    }
    // Reads a bank back through the importer, so the tests see the presets an import would give.
    // The checks inside are EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    static std::map<std::string, PresetData> BankPresets(const fs::path& bankFile)
    {
        std::vector<PresetData> read;
        std::vector<std::string> failed;
        std::string error;
        EXPECT_TRUE(PresetImportExport::ReadPresets(bankFile, read, failed, error)) << error;
        EXPECT_TRUE(failed.empty());
        std::map<std::string, PresetData> byName;
        // The name is still intact when it serves as the key, since std::move only casts and the
        // contents move in the assignment afterwards. Of two presets with one name the later would
        // remain.
        for (PresetData& preset : read)
            byName[preset.id.name] = std::move(preset);
        return byName;
    }

    std::string exports = folder.MakeFolder("exports");
    const std::string ownName = GetInstrumentName(kOwnInstrumentId, true);
    const std::string ownSlug = GetInstrumentEntry(kOwnInstrumentId)->slug;
};

// Another instrument of the table whose name names its samples folder.
uint32_t AnotherInstrumentWithASlug()
{
    const std::string ownSlug = GetInstrumentEntry(kOwnInstrumentId)->slug;
    // Starts at 1 because 0 is the answer for "none found", which the caller asserts against.
    for (uint32_t id = 1; id < kInstrumentCount; ++id)
    {
        const std::string name = GetInstrumentName(id, true);
        const InstrumentEntry* entry = GetInstrumentEntry(id);
        // The slug has to differ from the own one, or the two target folders could not be told
        // apart. The name must equal its own stem, as a dot in it would cut off the tail, and must
        // look up to this same id, so a name that resolves to another instrument is passed over.
        if (id != kOwnInstrumentId && !entry->slug.empty() && entry->slug != ownSlug && !name.empty()
            && fs::path(name).stem() == name && FindInstrumentIndexByName(name) == id)
            return id;
    }
    return 0;
}

TEST_F(InAppPack, ExportReachesTheZipAndItsMessage)
{
    const std::string one = Add("One");
    Add("Two");
    SelectPack();
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully exported Halvane Pulse to InApp"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);

    const fs::path work = WorkFolder();
    // The folder is named by the clock, so only its shape can be checked here; the exact text is
    // covered by the fixed times above.
    EXPECT_TRUE(std::regex_match(work.filename().string(), std::regex("[0-9]{8}_[0-9]{2}h[0-9]{2}")));
    const std::string slug = GetInstrumentEntry(kOwnInstrumentId)->slug;
    const std::string copy = "presets/" + slug + "/One" + fs::path(one).extension().string();
    EXPECT_TRUE(fs::is_regular_file(work / copy));
    EXPECT_TRUE(fs::is_regular_file(work / "Halvane Pulse.kpreset"));

    // The suffix is appended to the whole path, which places the zip next to the work folder
    // rather than in it.
    const fs::path zip = work.string() + ".zip";
    ASSERT_TRUE(fs::is_regular_file(zip));
    const std::set<std::string> entries = ZipEntries(zip);
    for (const std::string& expected : {copy, std::string("Halvane Pulse.kpreset"),
                                        std::string("recommendation/dataset_mfcc.json"),
                                        std::string("recommendation/Halvane Pulse_GENERATED.txt")})
        EXPECT_TRUE(entries.contains(expected)) << expected;
    // No partial file may remain beside the finished zip.
    EXPECT_FALSE(fs::exists(zip.string() + ".part"));
}

// Findings of an earlier validation make an otherwise clean export fail.
TEST_F(InAppPack, EarlierFindingsEndInTheConversionMessage)
{
    Add("One");
    SelectPack();
    // The finding is added before the export starts. The error status below shows that the export
    // keeps findings already in the list instead of clearing them.
    controller.errors.AddIssue(43, "earlier", Read(PathOf("One")));
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error Halvane Pulse : Check _CONVERSION_INVALID.txt"));
    // Findings change the final status but do not hold back the zip.
    EXPECT_TRUE(fs::is_regular_file(WorkFolder().string() + ".zip"));
}

// A folder that cannot be made is a failure, never an export done.
TEST_F(InAppPack, UnwritableExportFolderIsAnError)
{
    Add("One");
    SelectPack();
    const std::string notAFolder = folder.path + "/plain-file";
    // The temporary stream closes at the end of the statement, so the regular file is in place
    // before the export tries to make a folder below it.
    std::ofstream(notAFolder) << "x";
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, notAFolder, false, 0);
    controller.ExportPackInApp();
    const Status status = controller.GetStatus();
    EXPECT_EQ(status.first, kStatusError);
    EXPECT_TRUE(status.second.starts_with("Error when trying to create folder ")) << status.second;
    EXPECT_TRUE(fs::is_regular_file(notAFolder));

    // An export folder that does not exist is an error too, and the export must not create it.
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, folder.path + "/missing", false, 0);
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus().first, kStatusError);
    EXPECT_FALSE(fs::exists(folder.path + "/missing"));
}

// A preset of the database whose file has gone is a finding (43) left out of
// the package; the export goes on and ends with the conversion message.
TEST_F(InAppPack, PresetWithoutItsFileIsAFinding)
{
    Add("Two");
    const std::string path = Add("One");
    SelectPack();
    // The id has to be read while the file still exists; it is needed afterwards to build the path
    // the finding should show.
    const PresetDataId gone = Read(path).id;
    ASSERT_TRUE(std::filesystem::remove(path));
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error Halvane Pulse : Check _CONVERSION_INVALID.txt"));
    // This counts the map key, so it proves that code 43 is present, not that it has a single
    // finding.
    ASSERT_EQ(controller.errors.issues.count(43), 1u);
    EXPECT_EQ(controller.errors.issues.at(43).front().message, RelativePresetPath(gone));
    const std::set<std::string> entries = ZipEntries(WorkFolder().string() + ".zip");
    EXPECT_TRUE(entries.contains("Halvane Pulse.kpreset"));
}

// Each file goes under the slug of the instrument its samples folder names
// (the preset's own when it names none), once; the bank file carries the
// files beside the presets whose records point to them.
TEST_F(InAppPack, SamplesAreCopiedUnderTheSlugOfTheInstrumentTheyBelongTo)
{
    const uint32_t other = AnotherInstrumentWithASlug();
    ASSERT_NE(other, 0u);
    const std::string otherSlug = GetInstrumentEntry(other)->slug;
    const FileToExport own = Sample(ownName, "Kit/a.wav", "User/Halvane Pulse/a.wav");
    FileToExport borrowed = Sample(GetInstrumentName(other, true), "b.wav", "Factory/b.wav");
    // A trailing slash leaves std::filesystem's filename() empty. The root must still lead to the
    // other instrument's slug, as the b.wav check below expects.
    borrowed.sourceRoot += "/";
    const FileToExport unnamed = Sample("No Such Instrument", "c.wav", "User/Halvane Pulse/c.wav");
    // The first file is the one the preset's record is rewritten to. It is also listed for the
    // second preset, so two presets share one sample.
    presets.filesOf["One"] = {own, borrowed, unnamed};
    presets.filesOf["Two"] = {own};
    Add("One");
    Add("Two");
    SelectPack();
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully exported Halvane Pulse to InApp"));

    const fs::path work = WorkFolder();
    // Only the file name is kept below the slug: "Kit/a.wav" arrives as "a.wav". The third file
    // shows the fallback, as "No Such Instrument" has no table entry and c.wav goes under the own
    // slug.
    EXPECT_EQ(testsupport::ReadFile((work / "samples" / ownSlug / "a.wav").string()), "Kit/a.wav");
    EXPECT_EQ(testsupport::ReadFile((work / "samples" / otherSlug / "b.wav").string()), "b.wav");
    EXPECT_EQ(testsupport::ReadFile((work / "samples" / ownSlug / "c.wav").string()), "c.wav");
    const std::set<std::string> zipped = ZipEntries(work.string() + ".zip");
    for (const std::string& expected : {"samples/" + ownSlug + "/a.wav", "samples/" + otherSlug + "/b.wav"})
        EXPECT_TRUE(zipped.contains(expected)) << expected;

    const fs::path bankFile = work / "Halvane Pulse.kpreset";
    const std::set<std::string> banked = ZipEntries(bankFile);
    // In the bank the files keep their destination path below ".samples/", so "Factory/b.wav"
    // becomes ".samples/Factory/b.wav", unlike the slug folders of the package.
    for (const char* expected : {".samples/User/Halvane Pulse/a.wav", ".samples/Factory/b.wav",
                                 ".samples/User/Halvane Pulse/c.wav"})
        EXPECT_TRUE(banked.contains(expected)) << expected;
    const std::map<std::string, PresetData> bank = BankPresets(bankFile);
    ASSERT_EQ(bank.count("One"), 1u);
    EXPECT_EQ(bank.at("One").strings.at("Sample"), "User/Halvane Pulse/a.wav");
    // The preset files copied into the package are the pack's own.
    EXPECT_EQ(Read(PathOf("One")).strings.count("Sample"), 0u);
}

// A sample that is not there ends the export: no bank file, no zip.
TEST_F(InAppPack, AMissingSampleStopsTheExport)
{
    // The existing file is listed before the missing one, so its copy is already made when the
    // export stops, and it stays in the work folder.
    const FileToExport there = Sample(ownName, "a.wav", "User/Halvane Pulse/a.wav");
    const std::string missing = folder.path + "/samples/" + ownName + "/gone.wav";
    presets.filesOf["One"] = {there, {missing, "User/Halvane Pulse/gone.wav", folder.path + "/samples/" + ownName}};
    Add("One");
    SelectPack();
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error ! The sample " + missing + " doesn't exist"));
    // Progress reaches the end on failure as well as on success.
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
    const fs::path work = WorkFolder();
    EXPECT_TRUE(fs::is_regular_file(work / "samples" / ownSlug / "a.wav"));
    EXPECT_FALSE(fs::exists(work / "Halvane Pulse.kpreset"));
    EXPECT_FALSE(fs::exists(work.string() + ".zip"));
}

TEST_F(InAppPack, CancelledBeforeThePresetsStopsSilently)
{
    Add("One");
    SelectPack();
    controller.SetStatus(kStatusNotice, "before");
    // The request is set before the call, so the export finds it already pending when it starts.
    controller.taskState = SoundDesignerModeController::kTaskCancelRequested;
    controller.ExportPackInApp();
    // The old notice is replaced by the starting status, and no success or error follows it. That
    // is what shows the export began and then stopped.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Exporting to In App"));
    controller.taskState = SoundDesignerModeController::kTaskIdle;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
