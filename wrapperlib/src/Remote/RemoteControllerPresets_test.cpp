// The preset commands on the product's controller with its browser on the
// temporary data root: stepping through the result list, the current preset,
// failed writes and deletions, and the smooth transition setting.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "wrapperlib/src/actions/EngineCache.h"

#include <fstream>
#include <gtest/gtest.h>

using Vellmar::WrapperLib::RemoteController;

namespace {

struct PresetConsoleFixture : consoletest::ProductConsoleFixture
{
    // The reply the socket carries, a thrown error's included.
    std::string Run(const std::string& line)
    {
        std::string reply;
        RemoteController::OnMessage(line, reply, Console());
        return reply;
    }
    // The browser over a database in the temporary folder.
    void CreateBrowser()
    {
        const std::string database = (std::filesystem::path(runtime.folder.path) / "presets.db").string();
        product.controller->CreatePresetBrowserController(database, {});
    }
    Vellmar::DuveZezorizIdo::PresetBrowserModel& Model()
    {
        auto* browser = product.Manager().FindBrowserController();
        if (browser == nullptr || browser->GetModel() == nullptr)
            throw std::runtime_error("the controller has no browser model");
        return *browser->GetModel();
    }
    // A result row of a preset file written from the current preset under the name.
    void AddResultRow(const std::string& name)
    {
        Vellmar::DuveZezorizIdo::PresetData preset = product.controller->GetCurrentPresetData();
        preset.id.name = name;
        preset.id.instrumentId = presettest::kProductInstrumentId;
        const std::filesystem::path path = std::filesystem::path(runtime.folder.path)
                                           / (name + product.Manager().FindBrowserController()->GetPresetExtension());
        ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(path, preset));
        Vellmar::DuveZezorizIdo::PresetBrowserRow row;
        row.Set(preset.id, static_cast<int64_t>(Model().resultRows.size()), path.string(), false, false);
        Model().resultRows.push_back(row);
    }
};

struct PresetRow
{
    std::string line;
    std::string reply;
};

} // namespace

TEST_F(PresetConsoleFixture, NextAndPrevWrapAroundTheResultListAndRefuseAnEmptyOne)
{
    EXPECT_EQ(Run("next"), "Error: The preset Browser Controller hasn't been created yet");
    CreateBrowser();
    Model().resultRows.clear();
    // Replaces the modulo by a zero count the loader would divide by.
    EXPECT_EQ(Run("next"), "Error: no preset in the list");
    EXPECT_EQ(Run("prev"), "Error: no preset in the list");

    AddResultRow("First Step");
    AddResultRow("Second Step");
    AddResultRow("Third Step");
    Model().currentIndex = 2;
    EXPECT_EQ(Run("next"), "Loaded preset: First Step");
    EXPECT_EQ(product.controller->GetCurrentPresetData().id.name, "First Step");
    // Each step goes on from the row it loaded.
    EXPECT_EQ(Run("prev"), "Loaded preset: Third Step");
    EXPECT_EQ(Run("next extra words"), "Loaded preset: First Step");
    EXPECT_EQ(Run("next"), "Loaded preset: Second Step");
    EXPECT_EQ(Model().currentIndex, 1);
}

TEST_F(PresetConsoleFixture, PresetRepliesReportTheRealOutcome)
{
    const std::filesystem::path notAFolder = std::filesystem::path(runtime.folder.path) / "plain-file";
    std::ofstream(notAFolder) << "x";
    const std::string unwritable = (notAFolder / "Preset.kpreset").string();
    CreateBrowser();
    const auto current = product.controller->GetCurrentPresetData().id;
    const std::vector<PresetRow> rows = {
        // Each replaced a reply that claimed success whatever happened.
        {"saveto \"" + unwritable + "\"", "Error: couldn't write the preset to " + unwritable},
        {"saveto", "Error: missing argument for command 'saveto'.\nusage: saveto filepath"},
        {"deletebank Nowhere", "Error: bank Nowhere not deleted"},
        {"deletebank", "Error: incorrect number of arguments in command 'deletebank'.\n"},
        {"get_preset", current.name + "\n" + current.bankName},
        {"get_preset extra", "Error: You don't need to provide arguments to this command.\n"},
        {"is_loading_preset", "false"},
        {"smooth_preset_transition maybe", "Error: invalid parameter, please use 'on' or 'off'"},
    };
    for (const PresetRow& row : rows)
    {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Run(row.line).substr(0, row.reply.size()), row.reply);
    }
    EXPECT_EQ(Run("get_preset2"), "") << "the current preset has no parts";
    EXPECT_EQ(Run("is_loading_preset"), "false");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    const std::string saved = (std::filesystem::path(runtime.folder.path) / "Saved.kpreset").string();
    EXPECT_EQ(Run("saveto \"" + saved + "\""), "");
    EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(PresetConsoleFixture, SmoothPresetTransitionSetsThePlugInsManagerAndRefusesWithoutOne)
{
    ASSERT_NE(product.controller->GetPlugInsManager(), nullptr);
    auto& manager = *product.controller->GetPlugInsManager();
    const auto& cache = product.controller->GetSlotRecord(0, false).mEngineCache;
    const uint32_t expectedKind =
        cache && cache->GetTransitionKind() != 0 ? static_cast<uint32_t>(cache->GetTransitionKind()) : 3u;
    EXPECT_EQ(Run("smooth_preset_transition on"), "Successfully enabled smooth preset transition");
    EXPECT_EQ(manager.mTransitionKind.load(), expectedKind);
    EXPECT_EQ(Run("smooth_preset_transition off"), "Successfully disabled smooth preset transition");
    EXPECT_EQ(manager.mTransitionKind.load(), 0u);
    EXPECT_FALSE(manager.mWaitForAsyncLoad.load());

    // Replaces the success reply given without a plug-ins manager.
    RemoteController& console = Console();
    auto saved = std::move(product.controller->mPlugInsManager);
    const std::string reply = console.ExecuteCommand("smooth_preset_transition on");
    product.controller->mPlugInsManager = std::move(saved);
    EXPECT_EQ(reply, "Error: no plug-ins manager, preset transitions can't be changed");
}
