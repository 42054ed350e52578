/*
 * Resets, renames and repairs the macros of presets. Renaming and reformatting rewrite the files
 * in place, while a reset goes through EditPresets and may send the preset through the running
 * instrument to get default macros back. That trip loads the preset, lets the hooks reload the
 * defaults and then reads the state back, so its order is fixed. Results are reported through the
 * controller's status.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr unsigned kMacroReadFlags = 2;
// PresetData refuses (and logs) a macro index above 3.
constexpr int kRefusedMacroIndex = 4;

// No selector stays nullopt, which means all four macros. A selector above 3 must not become
// nullopt too, or it would touch them all: 7 becomes 4, which changes nothing.
std::optional<int> ToMacroIndex(SoundDesignerModeController::MacroSelector macro)
{
    if (!macro)
        return std::nullopt;
    return *macro > 3 ? kRefusedMacroIndex : static_cast<int>(*macro);
}

PresetBrowserController& MacroBrowser(IPresetManager* manager)
{
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return manager->GetBrowserController();
}

} // namespace

void SoundDesignerModeController::ResetMacros(MacroSelector macro)
{
    SetStatus(kStatusWarning, "Reseting Macros");
    // A record that failed to read keeps its empty name.
    const bool saved = EditPresets(
        [&](PresetData& preset) {
            ResetPresetMacros(preset, macro);
            // True even when the instrument refused the preset, so the removals are saved and the
            // closing status replaces the error set on the way.
            return true;
        },
        false, true, "Error when loading preset ", false);
    if (saved)
        SetStatus(kStatusSuccess, "Reset Macros Done");
}

// Without an index, anything but a two-part multi is finished after the removals. Otherwise the
// preset goes through the instrument, and `preset` is replaced only at the very end, so each early
// return leaves it with the macros removed.
void SoundDesignerModeController::ResetPresetMacros(PresetData& preset, MacroSelector macro)
{
    const std::optional<int> index = ToMacroIndex(macro);
    bool converted = false;
    // As part 1 of a multi, the single's `__Macro2_Name` becomes `_Slot1___Macro2_Name`, which the
    // slot 1 removal below then finds.
    if (preset.id.instrumentId != kMultiHostInstrumentId && index)
        converted = preset.ConvertPresetToMorveltSlot(1, 0);
    preset.RemoveMacrosParameters(0, index);
    const bool twoPart = preset.id.IsTwoPartMulti();
    // One macro of a two-part multi is removed from slot 0 alone; the parts keep theirs.
    if (!(twoPart && index))
    {
        preset.RemoveMacrosParameters(1, index);
        preset.RemoveMacrosParameters(2, index);
    }
    if (!index && !twoPart)
        return;

    if (!ApplyThroughInstrument(preset))
    {
        SetStatus(kStatusError, "Error when loading preset " + preset.id.name);
        // The removals stay; a single stays the single it was (as a multi of
        // another instrument it would leave its pack).
        if (converted)
            preset.ConvertMorveltSlotToPluginSingle(1, false);
        return;
    }
    if (twoPart)
    {
        for (int slot : {1, 2})
            if (instrumentHooks.generateMacros)
                instrumentHooks.generateMacros(slot, index);
    }
    else
    {
        for (int slot : {0, 1, 2})
            if (instrumentHooks.loadDefaultMacroMappings)
                instrumentHooks.loadDefaultMacroMappings(slot, index);
    }
    // The instrument's state now, the reloaded defaults included: the held
    // record is still the preset as loaded, without the removed macros.
    PresetData state = presetManager != nullptr ? CurrentSoundPreset(*presetManager) : PresetData{};
    // The captured state comes from the instrument, so the removals made on `preset` do not carry
    // over and the parts' entries are taken out again.
    if (twoPart && !index)
    {
        state.RemoveMacrosParameters(1);
        state.RemoveMacrosParameters(2);
    }
    if (converted)
        state.ConvertMorveltSlotToPluginSingle(1, false);
    // A state without identity would be saved beside the pack, and the
    // preset deleted: the removals are kept instead.
    if (state.id.name.empty() || state.id.bankName.empty())
    {
        SetStatus(kStatusError, "Error when loading preset " + preset.id.name);
        if (converted)
            preset.ConvertMorveltSlotToPluginSingle(1, false);
        return;
    }
    preset = std::move(state);
}

bool SoundDesignerModeController::RepairMacrosThroughInstrument(PresetData& preset)
{
    // A hook could apply the preset without a manager, but the repair report and the state read
    // below both come from the manager.
    if (presetManager == nullptr)
        return false;
    // The report is asked for after the load because it tells what that load did. Either failure
    // leaves `preset` untouched.
    if (!ApplyThroughInstrument(preset) || !presetManager->MacrosRepairedOnLoad())
        return false;
    PresetData state = CurrentSoundPreset(*presetManager);
    preset.values = std::move(state.values);
    preset.strings = std::move(state.strings);
    return true;
}

// A set hook decides alone: its false is not retried through the manager.
bool SoundDesignerModeController::ApplyThroughInstrument(const PresetData& preset)
{
    if (instrumentHooks.applyPresetData)
        return instrumentHooks.applyPresetData(preset);
    return presetManager != nullptr && presetManager->ApplyLoadedPreset(preset, PresetLoadRequest{});
}

// Stops at the first file that cannot be read or written; files already rewritten stay so. With
// four presets each success adds 0.25 to the progress. An empty selection skips the loop and
// reports `doneText`.
void SoundDesignerModeController::RewritePresetsInPlace(const std::function<void(PresetData&)>& edit,
                                                        const std::string& doneText)
{
    PresetBrowserController& browser = MacroBrowser(presetManager);
    const std::vector<PresetDataId> identities = GetPresetsToProcess();
    const double step = identities.empty() ? 0.0 : 1.0 / static_cast<double>(identities.size());
    for (const PresetDataId& identity : identities)
    {
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kMacroReadFlags))
        {
            SetStatus(kStatusError, "Error when loading preset " + preset.id.name);
            return;
        }
        edit(preset);
        // Temporary file, then rename: a failed write leaves the old file.
        if (!PresetData::WritePresetFile(path, preset))
        {
            SetStatus(kStatusError, "Error when saving preset " + preset.id.name);
            return;
        }
        progress = progress + step;
    }
    SetStatus(kStatusSuccess, doneText);
}

void SoundDesignerModeController::RenameMacros(MacroSelector macro)
{
    // Selectors count from 0 and the text from 1: selector 2 reads "Renaming Macros 3".
    SetStatus(kStatusWarning, "Renaming Macros " + (macro ? std::to_string(*macro + 1) : std::string("All")));
    const std::optional<int> index = ToMacroIndex(macro);
    RewritePresetsInPlace([&](PresetData& preset) { preset.SetDefaultMacroNames(index); }, "Rename Macros Done");
}

void SoundDesignerModeController::ReformatMacroNames()
{
    SetStatus(kStatusWarning, "Reformat Macros Name");
    RewritePresetsInPlace([](PresetData& preset) { preset.CapitalizeMacroNames(); }, "Reformat Macros Done");
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
