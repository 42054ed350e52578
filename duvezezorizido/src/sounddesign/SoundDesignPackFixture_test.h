#pragma once

// A pack "Halvane Pulse" in a temporary preset root with a real database,
// shared by the sound-designer tests that read and write its presets.

#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// A pack "Halvane Pulse" of the given presets in a temporary preset root,
// entered in a real database.
struct SoundDesignPack : testing::Test
{
    SoundDesignPack()
    {
        juce::MessageManager::getInstance();
        browser->SetModel(model);
        browser->SetBankRoot(root);
        presets.SetBrowserController(browser);
    }
    ~SoundDesignPack() override { presets.SetBrowserController(nullptr); }

    std::string Add(const PresetData& preset)
    {
        const std::string path = NormalizePath(
            preset.id.GetPresetFilePath(browser->GetInstrumentPresetFolder(preset.id.instrumentId), true).string(), false);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        EXPECT_NE(browser->AddPresetToDatabase(preset.id, NormalizePath(path, true), 0, true), 0);
        return path;
    }
    std::string Add(const std::string& name) { return Add(sounddesigntest::CommentedPackPreset(name)); }
    std::string PathOf(const std::string& name, uint32_t instrument = kOwnInstrumentId)
    {
        PresetData preset = sounddesigntest::PackPreset(name);
        preset.id.instrumentId = instrument;
        return NormalizePath(
            preset.id.GetPresetFilePath(browser->GetInstrumentPresetFolder(instrument), true).string(), false);
    }
    // The pack's names as the database lists them.
    std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : browser->GetPresetsMatching(PresetBrowserController::kAllBanks, "Halvane Pulse",
                                                             kOwnInstrumentId))
            names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    void Select()
    {
        ASSERT_TRUE(controller.LoadPack("Halvane Pulse"));
        controller.progress = 0.0;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string root = NormalizePath(folder.MakeFolder("presets"), true);
    std::vector<std::string> instruments{GetInstrumentName(kOwnInstrumentId, true),
                                         GetInstrumentName(kMultiHostInstrumentId, true)};
    std::shared_ptr<PresetBrowserModel> model = std::make_shared<PresetBrowserModel>(root + "/db.db3", instruments);
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>(root + "/db.db3", presets, instruments);
    SoundDesignerModeController controller{&presets, static_cast<int32_t>(kOwnInstrumentId)};
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
