#include "duvezezorizido/src/sounddesign/PackInAppExport.h"

#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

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
    const Case cases[] = {
        {2024, 11, 5, 9, 7, "20241105_09h07"},
        {2027, 1, 1, 0, 0, "20270101_00h00"},
        {1999, 12, 31, 23, 59, "19991231_23h59"},
    };
    for (const Case& c : cases)
    {
        std::tm time{};
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        EXPECT_EQ(InAppWorkFolderName(time), c.expected);
    }
}

struct InAppPack : sounddesigntest::UtilityPack
{
    InAppPack()
    {
        presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, exports, false, 0);
        browser->SetPresetExtensions("kpreset", "");
    }
    // The one work folder the export made.
    fs::path WorkFolder() const
    {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(fs::path(exports) / "Halvane Pulse_InApp"))
            if (entry.is_directory())
                folders.push_back(entry.path());
        EXPECT_EQ(folders.size(), 1u);
        return folders.empty() ? fs::path() : folders.front();
    }
    static std::set<std::string> ZipEntries(const fs::path& zipPath)
    {
        juce::ZipFile zip(juce::File(juce::String::fromUTF8(zipPath.string().c_str())));
        std::set<std::string> names;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.insert(zip.getEntry(i)->filename.toStdString());
        return names;
    }

    std::string exports = folder.MakeFolder("exports");
};

TEST_F(InAppPack, ExportReachesTheZipAndItsMessage)
{
    const std::string one = Add("One");
    Add("Two");
    SelectPack();
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Successfully exported Halvane Pulse to InApp"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);

    const fs::path work = WorkFolder();
    EXPECT_TRUE(std::regex_match(work.filename().string(), std::regex("[0-9]{8}_[0-9]{2}h[0-9]{2}")));
    const std::string slug = GetInstrumentEntry(kOwnInstrumentId)->slug;
    const std::string copy = "presets/" + slug + "/One" + fs::path(one).extension().string();
    EXPECT_TRUE(fs::is_regular_file(work / copy));
    EXPECT_TRUE(fs::is_regular_file(work / "Halvane Pulse.kpreset"));

    const fs::path zip = work.string() + ".zip";
    ASSERT_TRUE(fs::is_regular_file(zip));
    const std::set<std::string> entries = ZipEntries(zip);
    for (const std::string& expected : {copy, std::string("Halvane Pulse.kpreset"),
                                        std::string("recommendation/dataset_mfcc.json"),
                                        std::string("recommendation/Halvane Pulse_GENERATED.txt")})
        EXPECT_TRUE(entries.contains(expected)) << expected;
    EXPECT_FALSE(fs::exists(zip.string() + ".part"));
}

// Findings of an earlier validation make an otherwise clean export fail.
TEST_F(InAppPack, EarlierFindingsEndInTheConversionMessage)
{
    Add("One");
    SelectPack();
    controller.errors.AddIssue(43, "earlier", Read(PathOf("One")));
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error Halvane Pulse : Check _CONVERSION_INVALID.txt"));
    EXPECT_TRUE(fs::is_regular_file(WorkFolder().string() + ".zip"));
}

// A folder that cannot be made is a failure, never an export done.
TEST_F(InAppPack, UnwritableExportFolderIsAnError)
{
    Add("One");
    SelectPack();
    const std::string notAFolder = folder.path + "/plain-file";
    std::ofstream(notAFolder) << "x";
    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, notAFolder, false, 0);
    controller.ExportPackInApp();
    const Status status = controller.GetStatus();
    EXPECT_EQ(status.first, kStatusError);
    EXPECT_TRUE(status.second.starts_with("Error when trying to create folder ")) << status.second;
    EXPECT_TRUE(fs::is_regular_file(notAFolder));

    presets.SetGUIValue(SoundDesignerModeController::kExportFolderKey, folder.path + "/missing", false, 0);
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus().first, kStatusError);
    EXPECT_FALSE(fs::exists(folder.path + "/missing"));
}

// A preset the browser cannot give a file for is a finding (43) left out of
// the package; the export goes on and ends with the conversion message.
TEST_F(InAppPack, PresetWithoutItsFileIsAFinding)
{
    Add("Two");
    const std::string path = Add("One");
    PresetData renamed = Read(path);
    renamed.id.name = "Elsewhere";
    ASSERT_TRUE(PresetData::WritePresetFile(path, renamed));
    SelectPack();
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusError, "Error Halvane Pulse : Check _CONVERSION_INVALID.txt"));
    ASSERT_EQ(controller.errors.issues.count(43), 1u);
    EXPECT_EQ(controller.errors.issues.at(43).front().message, RelativePresetPath(renamed.id));
    const std::set<std::string> entries = ZipEntries(WorkFolder().string() + ".zip");
    EXPECT_TRUE(entries.contains("Halvane Pulse.kpreset"));
}

TEST_F(InAppPack, CancelledBeforeThePresetsStopsSilently)
{
    Add("One");
    SelectPack();
    controller.SetStatus(kStatusNotice, "before");
    controller.taskState = SoundDesignerModeController::kTaskCancelRequested;
    controller.ExportPackInApp();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Exporting to In App"));
    controller.taskState = SoundDesignerModeController::kTaskIdle;
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
