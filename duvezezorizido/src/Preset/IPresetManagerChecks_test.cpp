/*
 * Tests the manager's save checks, signature state, undo steps on load and the paths of written
 * presets. A manager subclass is given a parameter wrapper and an undo system that record what
 * they receive, and the tests steer it through plain flags and an optional sound. The fixture
 * supplies a temporary data root, so loads and writes go through real files. Tests that need a
 * preset browser attach one from their own stack and must detach it before they end, because the
 * manager lives longer.
 */
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Notes what the manager applies and hands back a sound chosen by the test, so both directions
// between preset and parameters can be checked without real parameters.
class PresetManagerChecksWrapper : public IPresetParamWrapper
{
public:
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t slot, bool) override
    {
        // Name and slot go into one string, so applying "First" to slot 0 leaves "First@0".
        applied.push_back(preset.id.name + "@" + std::to_string(slot));
        return true;
    }
    // The sound the parameters hold, when set.
    bool BuildPresetFromParameters(PresetData& out, uint32_t) override
    {
        // An unset sound reports failure and leaves out untouched, which lets a test see how the
        // manager writes without a sound from the parameters.
        if (!sound)
            return false;
        out = *sound;
        return true;
    }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }
    std::vector<std::string> applied;
    std::optional<PresetData> sound;
};

// Keeps the recorded steps; busy on demand.
struct PresetManagerChecksUndo : undofakes::SwitchableUndoSystem
{
    struct Step
    {
        std::function<bool()> redo;
        std::function<bool()> undo;
        std::string name;
    };
    // The two functions are stored and not run. A test calls them by hand to check what undoing
    // and redoing a load does.
    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        steps.push_back({std::move(redo), std::move(undo), name});
    }
    bool IsBusy() const override { return busy; }
    std::vector<Step> steps;
    bool busy = false;
};

// Opens the manager to the tests: it installs the recording wrapper, can hide the undo system and
// can mark a signature as invalid.
class PresetManagerChecksManager : public IPresetManager
{
public:
    PresetManagerChecksManager()
    {
        auto owned = std::make_unique<PresetManagerChecksWrapper>();
        // The raw pointer is taken before the move empties owned. The manager holds the ownership,
        // so wrapper stays valid as long as mPresetParamWrapper is not replaced.
        wrapper = owned.get();
        mPresetParamWrapper = std::move(owned);
        mPresetLoader = std::make_unique<PresetLoader>(*this);
    }
    IUndoSystem* GetUndoSystem() const override { return withUndo ? &undo : nullptr; }
    // Notes the name before running the base check, so verified lists the presets in the order
    // they were checked.
    bool CheckPresetSignature(const PresetDataId& identity) override
    {
        verified.push_back(identity.name);
        const bool passed = IPresetManager::CheckPresetSignature(identity);
        // Must follow the base call, which clears the flag; set earlier, the value would be lost.
        if (failSignatures)
            mPresetSignatureInvalid.store(true);
        return passed;
    }
    void SetSoundDesign(bool on) { mSoundDesignMode = on; }

    PresetManagerChecksWrapper* wrapper = nullptr;
    // Mutable because the const GetUndoSystem() returns a non-const pointer to it.
    mutable PresetManagerChecksUndo undo;
    bool withUndo = true;
    bool failSignatures = false;
    std::vector<std::string> verified;
};

// An identity that passes every save check. Tests start from it and change just the fields they
// are about.
PresetDataId PresetManagerChecksIdentity()
{
    PresetDataId identity;
    identity.name = "Warm";
    identity.soundDesigner = "Ann";
    identity.bankName = "Mine";
    identity.type = "Keys";
    identity.instrumentId = kOwnInstrumentId;
    return identity;
}

// Gives each test its own folder, data root and manager, with helpers to write a preset file and
// load it.
struct PresetManagerChecks : testing::Test
{
    // Creates the JUCE message manager, if there is none yet, before a test body uses the manager
    // or a browser.
    PresetManagerChecks() { juce::MessageManager::getInstance(); }

    // Stores the preset under User/Mine in the temporary folder, with the file name equal to the
    // name inside the record. Returns the path, ready for Load().
    std::filesystem::path Write(const std::string& name)
    {
        PresetData preset;
        preset.id = PresetManagerChecksIdentity();
        preset.id.name = name;
        const std::filesystem::path path = std::filesystem::path(folder.path) / "User" / "Mine" / name;
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }
    int Load(const std::filesystem::path& path)
    {
        PresetLoadRequest request;
        request.path = path;
        return manager.Load(request);
    }

    // The order of these three members matters. The folder must exist before dataRoot reads its
    // path, and the variable must be set before the manager is built; destruction runs the other
    // way round.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetManagerChecksManager manager;
};

TEST_F(PresetManagerChecks, SaveChecksStopAtTheFirstFailureWithItsTexts)
{
    // Yields the code for a bad name, so the expected texts come from the name rules themselves. A
    // row then proves which name was rejected and whether it was called "bank" or "preset".
    const auto code = [](const std::string& text) { return ValidateFileName(text); };
    // Two rows break two fields at once to pin the order: without name and author the name is
    // reported, and with "a/b" in ".hidden" the bank is reported.
    const struct
    {
        const char* label;
        std::function<void(PresetDataId&)> change;
        bool soundDesign;
        bool allowed;
        std::string title;
        std::string message;
    } cases[] = {
        {"complete", [](PresetDataId&) {}, false, true, "", ""},
        {"no name", [](PresetDataId& id) { id.name.clear(); }, false, false, "Missing information",
         "Preset's name is mandatory"},
        {"no name nor author", [](PresetDataId& id) { id.name.clear(), id.soundDesigner.clear(); }, false, false,
         "Missing information", "Preset's name is mandatory"},
        {"no author", [](PresetDataId& id) { id.soundDesigner.clear(); }, false, false, "Missing information",
         "Author's name is mandatory"},
        {"no bank", [](PresetDataId& id) { id.bankName.clear(); }, false, false, "Missing information",
         "Bank's name is mandatory"},
        {"no type", [](PresetDataId& id) { id.type.clear(); }, false, false, "Missing information",
         "Type's name is mandatory"},
        {"factory bank", [](PresetDataId& id) { id.bankName = "Factory"; }, false, false, "Reserved bank name",
         "Factory is a reserved bank name"},
        {"factory in capitals", [](PresetDataId& id) { id.bankName = "FACTORY"; }, false, false,
         "Reserved bank name", "FACTORY is a reserved bank name"},
        {"factory bank in sound design", [](PresetDataId& id) { id.bankName = "Factory"; }, true, true, "", ""},
        {"bank leaving its folder", [](PresetDataId& id) { id.bankName = "../Mine"; }, false, false,
         "Action canceled", GetNameErrorMessage(code("../Mine"), "bank")},
        {"name with a separator", [](PresetDataId& id) { id.name = "a/b"; }, false, false, "Action canceled",
         GetNameErrorMessage(code("a/b"), "preset")},
        {"bank before name", [](PresetDataId& id) { id.name = "a/b", id.bankName = ".hidden"; }, false, false,
         "Action canceled", GetNameErrorMessage(code(".hidden"), "bank")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Set for every row, so the sound design row does not affect the rows after it.
        manager.SetSoundDesign(row.soundDesign);
        PresetDataId identity = PresetManagerChecksIdentity();
        row.change(identity);
        const IPresetManager::SaveCheck check = manager.CheckSaveAllowed(identity);
        EXPECT_EQ(check.allowed, row.allowed);
        EXPECT_EQ(check.title, row.title);
        EXPECT_EQ(check.message, row.message);
    }
}

TEST_F(PresetManagerChecks, EveryLoadedPresetIsVerifiedAndPassesWithoutASignature)
{
    EXPECT_FALSE(manager.IsPresetSignatureInvalid());
    // The qualified call goes past the override, so nothing is added to verified and the list
    // below can hold "Bright" alone.
    EXPECT_TRUE(manager.IPresetManager::CheckPresetSignature(PresetManagerChecksIdentity()));
    ASSERT_EQ(Load(Write("Bright")), kPresetLoaded);
    EXPECT_EQ(manager.verified, std::vector<std::string>({"Bright"}));
    EXPECT_FALSE(manager.IsPresetSignatureInvalid());
    // A missing file is not verified.
    EXPECT_EQ(Load(std::filesystem::path(folder.path) / "User" / "Mine" / "Gone"), kPresetFileNotFound);
    EXPECT_EQ(manager.verified.size(), 1u);
}

TEST_F(PresetManagerChecks, ASynchronousLoadRecordsAnUndoStepThatPutsTheSoundBack)
{
    ASSERT_EQ(Load(Write("First")), kPresetLoaded);
    // Drops whatever the first load recorded, so the single step expected below belongs to the
    // second load.
    manager.undo.steps.clear();
    ASSERT_EQ(Load(Write("Second")), kPresetLoaded);
    ASSERT_EQ(manager.undo.steps.size(), 1u);
    EXPECT_EQ(manager.undo.steps[0].name, "Load Preset");
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Second");

    // Undo must restore both the current identity and the parameters, hence the check that "First"
    // was the last preset applied, in slot 0.
    EXPECT_TRUE(manager.undo.steps[0].undo());
    EXPECT_EQ(manager.GetCurrentPresetId().name, "First");
    EXPECT_EQ(manager.wrapper->applied.back(), "First@0");
    EXPECT_TRUE(manager.undo.steps[0].redo());
    EXPECT_EQ(manager.GetCurrentPresetId().name, "Second");
}

TEST_F(PresetManagerChecks, NoUndoStepWhileTheHistoryIsBusyDisabledOrMissing)
{
    const std::filesystem::path path = Write("Bright");
    // Each row has one cause that prevents the step: a busy history, a disabled one, or a null
    // undo system.
    const struct
    {
        const char* label;
        bool busy;
        bool enabled;
        bool withUndo;
    } cases[] = {{"busy", true, true, true}, {"disabled", false, false, true}, {"no history", false, true, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        manager.undo.steps.clear();
        // All three switches are assigned in each row, so no setting is carried over from the row
        // before.
        manager.undo.busy = row.busy;
        manager.undo.enabled = row.enabled;
        manager.withUndo = row.withUndo;
        // The load itself must still succeed; only the undo step is left out.
        EXPECT_EQ(Load(path), kPresetLoaded);
        EXPECT_TRUE(manager.undo.steps.empty());
    }
}

TEST_F(PresetManagerChecks, APresetFileExistsWhereASaveWritesIt)
{
    PresetBrowserController browser(std::string(), manager, {});
    PresetDataId identity = PresetManagerChecksIdentity();
    // Without a browser: the default preset root's instrument folder, the browser's one too here.
    EXPECT_FALSE(manager.PresetFileExists(identity));
    // The browser lives on the stack, so the shared pointer gets a deleter that does nothing. An
    // ordinary one would delete a local object.
    manager.SetBrowserController(std::shared_ptr<PresetBrowserController>(&browser, [](PresetBrowserController*) {}));
    const std::string path = browser.GetSavePath(identity);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(PresetData::WritePresetFile(path, PresetData(identity)));
    EXPECT_TRUE(manager.PresetFileExists(identity));
    // The factory flag is part of the path, so the user file just written does not count for a
    // factory preset of the same name.
    identity.factory = true;
    EXPECT_FALSE(manager.PresetFileExists(identity));
    // The manager is a fixture member and outlives the local browser, so it must let go of the
    // pointer first.
    manager.SetBrowserController(nullptr);
}

// The current sound, not the record loaded, goes into the current preset's
// folder, or the preset root for a preset without a bank; names that would
// leave the folder write nothing.
TEST_F(PresetManagerChecks, TheCurrentSoundIsWrittenInTheCurrentPresetsFolder)
{
    const std::filesystem::path instrumentFolder =
        std::filesystem::path(GetPresetRootPath()) / GetInstrumentName(kOwnInstrumentId, true);
    // A row changes one field of the "Warm" preset in bank "Mine". An instrument id of 0 ends in
    // the same folder as the plain user preset.
    const struct
    {
        const char* label;
        std::function<void(PresetDataId&)> change;
        std::string expected; // empty: refused
    } cases[] = {
        {"user preset", [](PresetDataId&) {}, (instrumentFolder / "User/Mine/Warm").string()},
        {"factory preset", [](PresetDataId& id) { id.factory = true; }, (instrumentFolder / "Factory/Mine/Warm").string()},
        {"no bank", [](PresetDataId& id) { id.bankName.clear(); }, GetPresetRootPath() + "/Warm"},
        {"no instrument", [](PresetDataId& id) { id.instrumentId = 0; }, (instrumentFolder / "User/Mine/Warm").string()},
        {"no name", [](PresetDataId& id) { id.name.clear(); }, ""},
        {"name leaving its folder", [](PresetDataId& id) { id.name = "../Warm"; }, ""},
        {"bank leaving its folder", [](PresetDataId& id) { id.bankName = "../../Mine"; }, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        PresetData loaded;
        loaded.id = PresetManagerChecksIdentity();
        row.change(loaded.id);
        // The record gets 0.25 and the sound 0.75, so reading back 0.75 proves that the file came
        // from the parameters.
        loaded.values["Cutoff"] = 0.25f;
        manager.SetCurrentPreset(loaded, 0);
        PresetData sound = loaded;
        sound.values["Cutoff"] = 0.75f;
        manager.wrapper->sound = sound;

        // A marker value: after a refusal it must still be there, which shows that the output is
        // assigned on success only.
        std::string path = "unchanged";
        EXPECT_EQ(manager.WriteCurrentPresetFile(path), !row.expected.empty());
        if (row.expected.empty()) {
            EXPECT_EQ(path, "unchanged");
            continue;
        }
        EXPECT_EQ(path, row.expected);
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, written, 0));
        EXPECT_EQ(written.values.at("Cutoff"), 0.75f);
        // Two rows expect the same file. Removing it makes each row prove its own write instead of
        // finding an earlier one.
        std::filesystem::remove(path);
    }
    // Nothing left by the refused names.
    EXPECT_FALSE(std::filesystem::exists(instrumentFolder / "User/Warm"));
    // From the instrument's User folder, "../../Mine" would climb to the preset root and end here,
    // while "../Warm" from User/Mine would end at User/Warm.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(GetPresetRootPath()) / "Mine"));
}

TEST_F(PresetManagerChecks, TheCurrentSoundGoesWhereTheBrowserKeepsTheInstrumentsPresets)
{
    PresetBrowserController browser(std::string(), manager, {});
    // Moves the browser away from the default preset root, so a path built from that root would
    // fail the comparison with GetSavePath().
    browser.SetBankRoot(folder.MakeFolder("bank-root"));
    manager.SetBrowserController(std::shared_ptr<PresetBrowserController>(&browser, [](PresetBrowserController*) {}));
    manager.SetCurrentPreset(PresetData(PresetManagerChecksIdentity()), 0);
    // The parameters now supply no sound, and the write must succeed all the same.
    manager.wrapper->sound.reset();
    std::string path;
    ASSERT_TRUE(manager.WriteCurrentPresetFile(path));
    EXPECT_EQ(path, browser.GetSavePath(PresetManagerChecksIdentity()));
    EXPECT_TRUE(manager.PresetFileExists(PresetManagerChecksIdentity()));

    // A file in the bank folder's place: the write fails and says so.
    manager.SetCurrentPreset(PresetData(PresetDataId("Blocked", "Warm", "", "Ann")), 0);
    // A plain file takes the path where the bank's folder would have to be, so no preset can be
    // created below it.
    folder.MakeFile("bank-root/" + GetInstrumentName(kOwnInstrumentId, true) + "/User/Blocked", "a file");
    path = "unchanged";
    EXPECT_FALSE(manager.WriteCurrentPresetFile(path));
    // A failed write, like a refused name, leaves the caller's path as it was.
    EXPECT_EQ(path, "unchanged");
    manager.SetBrowserController(nullptr);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
