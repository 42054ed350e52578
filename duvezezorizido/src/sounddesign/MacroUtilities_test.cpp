/*
 * Runs the macro tasks over a pack of presets and reads the saved files back, then checks the
 * macro range fix on a single finding. The fake instruments differ in where they keep their state:
 * in the manager's record, or in parameters held apart from it. Tests that save files share one
 * order: add the presets, set any hooks, select the pack, run the task, compare status and files.
 * Macro indices count from 0 while the preset keys count from 1, so index 1 is `__Macro2_Name`.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"

#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using sounddesigntest::Status;
using MacroPack = sounddesigntest::UtilityPack;

constexpr const char* kNames[] = {"__Macro1_Name", "__Macro2_Name", "__Macro3_Name", "__Macro4_Name"};

// Takes at most four names, one for each key in `kNames`. With fewer names the remaining keys are
// not set here.
PresetData WithMacroNames(const std::string& name, const std::vector<std::string>& macroNames)
{
    PresetData preset = sounddesigntest::CommentedPackPreset(name);
    for (size_t i = 0; i < macroNames.size(); ++i)
        preset.strings[kNames[i]] = macroNames[i];
    return preset;
}

// Gives four entries in macro order. "-" marks an absent key, so a removed name can be told from
// one that is present but empty.
std::vector<std::string> MacroNames(const PresetData& preset)
{
    std::vector<std::string> names;
    for (const char* key : kNames)
        names.push_back(preset.GetString(key) != nullptr ? *preset.GetString(key) : std::string("-"));
    return names;
}

// Files are rewritten in place: the database rows keep their keys.
TEST_F(MacroPack, RenameMacrosTable)
{
    struct Case
    {
        SoundDesignerModeController::MacroSelector macro;
        std::vector<std::string> expected;
    };
    // Each case starts from A, B, C, D. Selector 2 therefore changes the third name alone, to
    // "Time", and no selector replaces all four.
    const Case cases[] = {
        {2, {"A", "B", "Time", "D"}},
        {std::nullopt, {"Brightness", "Timbre", "Time", "Movement"}},
        {0, {"Brightness", "B", "C", "D"}},
        // Beyond the four macros nothing changes.
        {7, {"A", "B", "C", "D"}},
    };
    const std::string one = Add(WithMacroNames("One", {"A", "B", "C", "D"}));
    const std::string two = Add(WithMacroNames("Two", {"A", "B", "C", "D"}));
    // Taken before any rename, so the check at the end of each case shows that rewriting the file
    // did not give its row another key.
    const std::string key = model->GetPresetKeyFromPath(NormalizePath(one, true));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.macro ? std::to_string(*c.macro) : std::string("all"));
        // The previous case has renamed the macros in both files, so they are put back to A to D
        // here. The preset's own name is read from the file and kept.
        for (const std::string& path : {one, two})
            ASSERT_TRUE(PresetData::WritePresetFile(path, WithMacroNames(Read(path).id.name, {"A", "B", "C", "D"})));
        SelectPack();
        controller.RenameMacros(c.macro);
        EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Rename Macros Done"));
        // Two presets add 0.5 each. The case with selector 7 gets here too: its files are still
        // read and written, only with the same names.
        EXPECT_DOUBLE_EQ(controller.progress.load(), 1.0);
        EXPECT_EQ(MacroNames(Read(one)), c.expected);
        EXPECT_EQ(MacroNames(Read(two)), c.expected);
        EXPECT_EQ(model->GetPresetKeyFromPath(NormalizePath(one, true)), key);
    }
}

TEST_F(MacroPack, ReformatMacroNames)
{
    // Covers a phrase in capitals, a two-letter name, an empty name and a word with its first
    // letter small.
    const std::string named = Add(WithMacroNames("Named", {"FILTER CUTOFF", "fX", "", "mOVE"}));
    PresetData bare = sounddesigntest::CommentedPackPreset("Bare");
    const std::string plain = Add(bare);
    SelectPack();
    controller.ReformatMacroNames();
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Reformat Macros Done"));
    // Only the first letter of a phrase is raised, hence "Filter cutoff". "fX" becomes "FX" and
    // not "Fx", and the empty name stays empty instead of vanishing.
    EXPECT_EQ(MacroNames(Read(named)), (std::vector<std::string>{"Filter cutoff", "FX", "", "Move"}));
    // A preset without macro names must not gain any from the reformat.
    EXPECT_EQ(Read(plain).strings, bare.strings);
    EXPECT_EQ(Read(plain).values, bare.values);
}

// Without an index a single preset only loses its macro and mapping entries;
// the instrument is not asked.
TEST_F(MacroPack, ResetAllMacrosOfASingleOnlyRemoves)
{
    PresetData preset = WithMacroNames("Keys", {"A", "B", "C", "D"});
    // These four entries cover an amount, a mapping, a name under the slot 1 prefix and a hardware
    // mapping; the reset has to remove them along with the four plain names.
    preset.values["__Macro1_Amount"] = 0.5f;
    preset.strings["__Mapped__3"] = "1234";
    preset.strings["_Slot1___Macro2_Name"] = "Part";
    preset.strings["__HW_Mapped__19"] = "x";
    const std::string path = Add(preset);
    bool applied = false;
    // Assigns and returns true, so a call would succeed and leave its trace in `applied`.
    controller.instrumentHooks.applyPresetData = [&](const PresetData&) { return applied = true; };
    SelectPack();
    controller.ResetMacros(std::nullopt);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Reset Macros Done"));
    EXPECT_FALSE(applied);
    const PresetData saved = Read(path);
    EXPECT_TRUE(saved.strings.empty());
    // Cutoff comes from the base preset and is no macro entry, so it alone survives;
    // `__Macro1_Amount` is gone.
    EXPECT_EQ(saved.values, (std::map<std::string, float>{{"Cutoff", 0.6f}}));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Keys"});
}

// With an index a single is loaded as part 1 of a multi, the instrument
// rebuilds that macro's default mappings, and the result is saved as a single.
TEST_F(MacroPack, ResetOneMacroGoesThroughTheInstrument)
{
    const std::string path = Add(WithMacroNames("Keys", {"A", "B", "C", "D"}));
    std::vector<std::pair<int, std::optional<int>>> calls;
    // Plays the instrument: checks that the preset arrives as a multi with macro 2 already
    // removed, then makes it the manager's current preset, from which the reset later reads the
    // state.
    controller.instrumentHooks.applyPresetData = [&](const PresetData& loaded) {
        EXPECT_EQ(loaded.id.instrumentId, kMultiHostInstrumentId);
        EXPECT_EQ(loaded.GetString("_Slot1___Macro2_Name"), nullptr);
        presets.SetCurrentPreset(loaded, 0);
        return true;
    };
    controller.instrumentHooks.loadDefaultMacroMappings = [&](int slot, std::optional<int> macro) {
        calls.emplace_back(slot, macro);
        // Only slot 1 answers, because that is where the converted single lives. Its "Default"
        // name comes back as `__Macro2_Name` once the multi is turned into a single again.
        if (slot == 1)
        {
            PresetData state = presets.GetCurrentPresetData();
            state.strings["_Slot1___Macro2_Name"] = "Default";
            presets.SetCurrentPreset(state, 0);
        }
        return true;
    };
    SelectPack();
    controller.ResetMacros(1);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Reset Macros Done"));
    // The reload is asked for slots 0, 1 and 2 in this order, each time with macro index 1.
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::optional<int>>>{{0, 1}, {1, 1}, {2, 1}}));
    const PresetData saved = Read(path);
    EXPECT_EQ(saved.id.instrumentId, kOwnInstrumentId);
    EXPECT_EQ(MacroNames(saved), (std::vector<std::string>{"A", "Default", "C", "D"}));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Keys"});
}

// The running instrument of a test: the parameters it holds apart from the
// manager's record, which a default mapping reload changes alone.
class InstrumentParameters : public IPresetParamWrapper
{
public:
    explicit InstrumentParameters(IPresetManager& manager) : manager(manager) {}
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const PresetData& preset, uint32_t, bool) override
    {
        state = preset;
        return true;
    }
    // Starts from the manager's record, which supplies the identity, and lays its own values and
    // strings over it. A change made to `state` alone therefore shows up in the built preset.
    bool BuildPresetFromParameters(PresetData& out, uint32_t) override
    {
        out = manager.GetCurrentPresetData();
        out.values = state.values;
        out.strings = state.strings;
        return true;
    }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }

    PresetData state;

private:
    IPresetManager& manager;
};

struct InstrumentManager : IPresetManager
{
    InstrumentManager()
    {
        // The wrapper moves into the base class member, so a raw pointer is kept first for the
        // tests to reach it. The manager owns the wrapper, and the pointer holds as long as that
        // member does.
        auto owned = std::make_unique<InstrumentParameters>(*this);
        parameters = owned.get();
        mPresetParamWrapper = std::move(owned);
    }
    InstrumentParameters* parameters = nullptr;
};

using InstrumentPack = sounddesigntest::PackFixture<InstrumentManager>;

// The reset saves the state the instrument holds after its reload of the
// macro's defaults, not the record it was loaded from (which lacks the macro).
TEST_F(InstrumentPack, ResetOneMacroSavesTheReloadedDefaults)
{
    // A custom name and amount that differ from the reloaded defaults, so leftovers of the old
    // macro would show in the saved file.
    PresetData custom = WithMacroNames("Keys", {"A", "Custom", "C", "D"});
    custom.values["__Macro2_Amount"] = 0.9f;
    const std::string path = Add(custom);
    controller.instrumentHooks.applyPresetData = [&](const PresetData& loaded) {
        // Both copies get the loaded preset: the manager's record and the parameters. They part
        // only when the reload below changes the parameters.
        presets.SetCurrentPreset(loaded, 0);
        return presets.parameters->ApplyPresetToParameters(loaded, 0, false);
    };
    controller.instrumentHooks.loadDefaultMacroMappings = [&](int slot, std::optional<int> macro) {
        // Writes to the parameters and leaves the record alone. Saving the record would give a
        // file without macro 2, and the checks for "Timbre" and 0.25 would fail.
        if (slot == 1 && macro == 1)
        {
            presets.parameters->state.strings["_Slot1___Macro2_Name"] = "Timbre";
            presets.parameters->state.values["_Slot1___Macro2_Amount"] = 0.25f;
        }
        return true;
    };
    SelectPack();
    controller.ResetMacros(1);
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Reset Macros Done"));
    const PresetData saved = Read(path);
    EXPECT_EQ(saved.id.instrumentId, kOwnInstrumentId);
    EXPECT_EQ(MacroNames(saved), (std::vector<std::string>{"A", "Timbre", "C", "D"}));
    EXPECT_EQ(saved.GetValue("__Macro2_Amount"), 0.25f);
    // The rest of the sound must come through the conversion to a multi and back unchanged.
    EXPECT_EQ(saved.GetValue("Cutoff"), 0.6f);
}

// An instrument that cannot take the preset: the removals are saved, the
// single stays a single in its pack, and the task still ends done.
TEST_F(MacroPack, ResetWhenTheInstrumentRefusesKeepsTheRemovals)
{
    const std::string path = Add(WithMacroNames("Keys", {"A", "B", "C", "D"}));
    controller.instrumentHooks.applyPresetData = [](const PresetData&) { return false; };
    SelectPack();
    controller.ResetMacros(1);
    // The refusal sets an error status, but the preset is still saved, so the task's closing
    // status is the one left standing.
    EXPECT_EQ(controller.GetStatus(), Status(kStatusSuccess, "Reset Macros Done"));
    const PresetData saved = Read(path);
    EXPECT_EQ(saved.id.instrumentId, kOwnInstrumentId);
    // "-" shows that macro 2 was removed and got no default in its place, while the other three
    // names are kept.
    EXPECT_EQ(MacroNames(saved), (std::vector<std::string>{"A", "-", "C", "D"}));
    EXPECT_EQ(ListedNames(), std::vector<std::string>{"Keys"});
}

TEST_F(MacroPack, NoBrowserIsAnError)
{
    presets.SetBrowserController(nullptr);
    // The missing browser reaches the caller as an exception and is not turned into an error
    // status.
    EXPECT_THROW(controller.RenameMacros(std::nullopt), std::runtime_error);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

// A preset manager whose load leaves a state of its own: with repairs, the
// macro range the load re-seated and a report of the repair.
class RepairingManager : public IPresetManager
{
public:
    enum class Load { Repairs, KeepsAsIs, Fails };
    explicit RepairingManager(Load kind) : load(kind) {}

    bool ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& /*request*/) override
    {
        ++loads;
        // A failed load is counted but leaves no current preset behind.
        if (load == Load::Fails)
            return false;
        PresetData state = preset;
        if (load == Load::Repairs)
        {
            // The re-seated values that the fix must copy: the finding starts with -0.25 and
            // "old", and a repair gives 0.0 and "seat".
            state.values["Macro1_Min1"] = 0.0f;
            state.strings["Macro1_Mapped1"] = "seat";
        }
        SetCurrentPreset(state, 0);
        return true;
    }
    // False until a load has been tried, so a fix that asked before loading would see no repair.
    bool MacrosRepairedOnLoad() const override { return load == Load::Repairs && loads > 0; }

    Load load;
    int loads = 0;
};

TEST(MacroRangeFix, TakesTheInstrumentsStateOnlyWhenTheLoadRepairedTheMacros)
{
    const struct
    {
        const char* name;
        RepairingManager::Load load;
        bool fixed;
    } cases[] = {
        {"the load repairs", RepairingManager::Load::Repairs, true},
        {"nothing repaired", RepairingManager::Load::KeepsAsIs, false},
        {"the load fails", RepairingManager::Load::Fails, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RepairingManager manager(c.load);
        // No hook is set, so the preset goes to the manager's own ApplyLoadedPreset, which counts
        // the call.
        SoundDesignerModeController controller(&manager, static_cast<int32_t>(kOwnInstrumentId));
        ValidationIssue issue;
        issue.code = kIssueMacroRange;
        issue.preset = sounddesigntest::CommentedPackPreset("Broken Range");
        issue.preset.values["Macro1_Min1"] = -0.25f;
        issue.preset.strings["Macro1_Mapped1"] = "old";
        issue.targetPath = issue.sourcePath = "/presets/Broken Range";
        // Kept for comparison, because ApplyFix works on `issue` itself.
        const ValidationIssue before = issue;

        EXPECT_EQ(controller.ApplyFix(issue), c.fixed);
        EXPECT_EQ(manager.loads, 1) << "the preset goes through the instrument once";
        EXPECT_EQ(issue.preset.id, before.preset.id);
        EXPECT_EQ(issue.targetPath, before.targetPath);
        if (c.fixed)
        {
            EXPECT_EQ(issue.preset.GetValue("Macro1_Min1"), 0.0f);
            ASSERT_NE(issue.preset.GetString("Macro1_Mapped1"), nullptr);
            EXPECT_EQ(*issue.preset.GetString("Macro1_Mapped1"), "seat");
            EXPECT_EQ(issue.preset.GetValue("Cutoff"), before.preset.GetValue("Cutoff"));
        }
        else
        {
            // Holds for the load that succeeds without a repair as well: the state it left must
            // not be copied, and the finding stays exactly as it was.
            EXPECT_EQ(issue.preset, before.preset);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
