/*
 * Builds a working set of preset manager, browser model, browser controller and sound-designer
 * controller over a temporary folder, and gives tests helpers to fill and select presets. Add
 * writes a preset's file and enters it in the database; after that Select loads the pack by name,
 * or SelectRows lists files as browser results. The members depend on their declaration order:
 * folder and environment come first, and the controller under test comes last.
 */
#pragma once

// A pack "Halvane Pulse" in a temporary data root, entered in a real
// database, with the real browser controller: shared by the sound-designer
// tests that read and write its presets.

#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/SoundDesignTestSupport_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::sounddesigntest {

using Status = std::pair<int32_t, std::string>;

// Manager: the preset manager the controller works with (an IPresetManager
// of the test's own where the test needs one).
template <typename Manager>
struct PackFixture : testing::Test
{
    PackFixture()
    {
        // Creates JUCE's message manager on this thread, which makes it the message thread for the
        // test.
        juce::MessageManager::getInstance();
        // The browser gets its model and root before the manager is given the browser, so the
        // manager never holds a half-prepared one.
        browser->SetModel(model);
        browser->SetBankRoot(root);
        presets.SetBrowserController(browser);
    }
    // Runs before the members are destroyed and unties the manager from the browser, since each
    // has been given the other.
    ~PackFixture() override { presets.SetBrowserController(nullptr); }

    // Asks the browser for the instrument's folder, so tests expect a file exactly where the
    // browser's own folders place it.
    std::string PathOf(const PresetData& preset)
    {
        return NormalizePath(
            preset.id.GetPresetFilePath(browser->GetInstrumentPresetFolder(preset.id.instrumentId), preset.id.factory)
                .string(),
            false);
    }
    // The file is written before the database entry is made, and a result of 0 from the database
    // counts as a failure. Both checks are non-fatal, so the path is returned in either case.
    std::string Add(const PresetData& preset)
    {
        const std::string path = PathOf(preset);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        EXPECT_NE(browser->AddPresetToDatabase(preset.id, NormalizePath(path, true), 0, true), 0);
        return path;
    }
    std::string Add(const std::string& name) { return Add(CommentedPackPreset(name)); }
    // Where a factory preset of the pack of that name and instrument is written.
    std::string PathOf(const std::string& name, uint32_t instrument = kOwnInstrumentId)
    {
        PresetData preset = PackPreset(name);
        // The path depends on the instrument too, so it is changed before the path is worked out.
        preset.id.instrumentId = instrument;
        return PathOf(preset);
    }
    // A multi of the multi-part host holding preset in part 1.
    static PresetData Multi(const std::string& name)
    {
        PresetData multi = CommentedPackPreset(name);
        EXPECT_TRUE(multi.ConvertPresetToMorveltSlot(1, 1));
        return multi;
    }
    static PresetData Read(const std::string& path)
    {
        PresetData preset;
        // A failed read fails the test but doesn't stop it; the caller then gets the preset as the
        // read left it.
        EXPECT_TRUE(PresetData::ReadPresetFile(path, preset, 0)) << path;
        return preset;
    }
    // The pack, or the browser's selected rows of the given paths.
    void SelectPack(uint32_t instrument = kOwnInstrumentId)
    {
        // Set before LoadPack, because the pack's presets are filtered by this key.
        controller.instrumentKey = static_cast<int32_t>(instrument);
        // A failed assertion leaves only this helper. The calling test goes on unless it checks
        // for fatal failures.
        ASSERT_TRUE(controller.LoadPack("Halvane Pulse"));
        // Starts the count afresh, so a progress read later comes from the step being tested.
        controller.progress = 0.0;
    }
    void Select() { SelectPack(static_cast<uint32_t>(controller.instrumentKey)); }
    void SelectRows(const std::vector<std::string>& paths)
    {
        model->ClearResults();
        // The old selection holds indices into the rows just cleared and would point at the wrong
        // rows once new ones are added.
        browser->selectedRows.clear();
        for (const std::string& path : paths)
        {
            PresetBrowserRow row;
            row.Set(Read(path).id, 0, NormalizePath(path, true), false, false);
            // The index is taken before the row is added, so it is that row's own: 0 for the first
            // path, 1 for the second.
            browser->selectedRows.push_back(static_cast<int32_t>(model->resultRows.size()));
            model->resultRows.push_back(row);
        }
        // The two flags stand in for LoadPack here, so packName keeps its former value and
        // observers hear nothing.
        controller.useResultList = true;
        controller.selectionOnly = true;
        controller.progress = 0.0;
    }
    std::vector<std::string> ListedNames(uint32_t instrument = kOwnInstrumentId)
    {
        std::vector<std::string> names;
        for (const PresetDataId& identity :
             browser->GetPresetsMatching(PresetBrowserController::kAnyMode, "Halvane Pulse",
                                         PresetBrowserController::kAllBanks, {}, instrument, {}, {}, false))
            names.push_back(identity.name);
        // Sorting lets tests compare names without relying on the order of the database's answer.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first and so destroyed last, after everything that keeps files in it.
    testsupport::TempFolder folder;
    // Set before the members below are built, so their constructors already run with the temporary
    // data root.
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string root = NormalizePath(folder.MakeFolder("presets"), true);
    std::vector<std::string> instruments{GetInstrumentName(kOwnInstrumentId, true),
                                         GetInstrumentName(kMultiHostInstrumentId, true)};
    std::shared_ptr<PresetBrowserModel> model = std::make_shared<PresetBrowserModel>(root + "/db.db3", instruments);
    // Declared before the browser, whose constructor takes it by reference.
    Manager presets;
    std::shared_ptr<PresetBrowserController> browser =
        std::make_shared<PresetBrowserController>(root + "/db.db3", presets, instruments);
    // Holds a plain pointer to presets. Being last, it is destroyed first, and its destructor
    // joins any worker while the manager and browser still exist.
    SoundDesignManager::SoundDesignerModeController controller{&presets, static_cast<int32_t>(kOwnInstrumentId)};
};

using UtilityPack = PackFixture<IPresetManager>;

} // namespace Vellmar::DuveZezorizIdo::sounddesigntest

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
using SoundDesignPack = sounddesigntest::UtilityPack;
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
