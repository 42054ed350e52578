/*
 * Runs GenerateRecommendations on a small pack in a temporary folder and checks its return value,
 * its status and the files it leaves. The fixture adds an export folder with a "recommendation"
 * folder inside and reads the results back from there. The tests call the method directly on the
 * test's thread, so the controller uses its live members and no worker is involved.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Status = std::pair<int32_t, std::string>;

// The base fixture's temporary folder is constructed before these members, which is what lets
// exportFolder be made inside it.
struct RecommendationPack : SoundDesignPack
{
    // A file that can't be opened yields an empty string, so a failed comparison here can also
    // mean that the file was not written.
    std::string Text(const std::string& name) const
    {
        std::ifstream file(exportFolder + "/recommendation/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const
    {
        return std::filesystem::exists(exportFolder + "/recommendation/" + name);
    }
    // The export folder, holding its "recommendation" folder.
    std::string exportFolder = std::filesystem::path(folder.MakeFolder("export/recommendation")).parent_path().string();
    std::string instrument = GetInstrumentName(kOwnInstrumentId, true);
};

TEST_F(RecommendationPack, ThePacksPresetsAreListedInTheModesFile)
{
    Add("Bass");
    Add("Lead");
    Select();
    // Check mode with two presets taken: the result is false and the status a warning, because in
    // this mode every listed preset counts as a failure.
    EXPECT_FALSE(controller.GenerateRecommendations(exportFolder, false, true, true, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusWarning, "Failed to generate 2 files"));
    const std::string checked = Text("Halvane Pulse_CHECKED.txt");
    EXPECT_NE(checked.find("Halvane Pulse/Bass - " + instrument + " - Path : " + instrument
                           + "/Factory/Halvane Pulse/Bass\n"),
              std::string::npos)
        << checked;
    // Each line ends in a newline, so two newlines mean two presets and no extra line.
    EXPECT_EQ(std::count(checked.begin(), checked.end(), '\n'), 2);
    EXPECT_EQ(Text("dataset_mfcc.json"), "null");

    // allPresets takes the factory presets instead of the pack's. The database holds only the two
    // added above, so the count is again 2, but outside check mode the status is a success.
    EXPECT_FALSE(controller.GenerateRecommendations(exportFolder, true, false, false, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Generated 2 / 2 files"));
    EXPECT_TRUE(Exists("Halvane Pulse_GENERATED.txt"));
    EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
}

TEST_F(RecommendationPack, NoPresetTakenWritesOnlyTheDataset)
{
    Add("Bass");
    Select();
    // With the result list in use and allPresets off, neither branch that fetches presets runs, so
    // the count is 0 although the pack holds a preset.
    controller.useResultList = true;
    EXPECT_TRUE(controller.GenerateRecommendations(exportFolder, false, false, true, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Generated 0 / 0 files"));
    EXPECT_TRUE(Exists("dataset_mfcc.json"));
    EXPECT_FALSE(Exists("Halvane Pulse_GENERATED.txt"));
    EXPECT_FALSE(controller.GenerateRecommendations(exportFolder, false, false, true, true)) << "force-false";
    EXPECT_TRUE(controller.GenerateRecommendations(exportFolder, false, true, false, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "OK"));

    // A cancel before the first preset: nothing taken; the final status replaces the cancel's.
    controller.useResultList = false;
    // The state is set by hand because no worker runs. The loop sees it at its first preset, after
    // the count of 1 was taken, hence "0 / 1".
    controller.taskState = SoundDesignerModeController::kTaskCancelRequested;
    EXPECT_TRUE(controller.GenerateRecommendations(exportFolder, false, false, false, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Generated 0 / 1 files"));
    // Without this reset the next call would stop at its first preset too and report 0 / 1.
    controller.taskState = SoundDesignerModeController::kTaskIdle;

    // A missing recommendation folder skips the files, not the status.
    EXPECT_FALSE(controller.GenerateRecommendations(folder.path + "/nowhere", false, false, true, false));
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Generated 1 / 1 files"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
