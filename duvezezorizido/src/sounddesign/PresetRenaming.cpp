/*
 * Applies batch edits to the presets chosen for processing: affixes, capitals, conversion to multi
 * and a change of instrument. EditPresets is the common loop that finds, reads, edits and stores
 * each preset; ChangeInstrument has a loop of its own without cancel or progress. Both store
 * through ReplacePreset, which saves the new file before the old one is removed.
 * CheckSelectionInstrument just reads the same presets and sets two selection flags. Results reach
 * the user through SetStatus.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr unsigned kRenamingReadFlags = 2;

// Turns a missing manager into an exception, raised before the calling loop has touched a preset.
PresetBrowserController& RenamingBrowser(IPresetManager* manager)
{
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return manager->GetBrowserController();
}

} // namespace

// Lowers capitals that follow another capital in the same word and never raises a letter: "LEAD
// PAD_ONE" becomes "Lead Pad_One", while "pad" stays "pad". Only a blank or an underscore ends a
// word, so "A-B" becomes "A-b". A small letter does not count as the word's first capital, so
// "aBC" becomes "aBc".
std::string SoundDesignerModeController::CapitalizeName(const std::string& name)
{
    std::string result = name;
    bool inWord = false;
    for (char& c : result)
    {
        if (c == ' ' || c == '_')
            inWord = false;
        else if (c >= 'A' && c <= 'Z')
        {
            if (inWord)
                c = static_cast<char>(c - 'A' + 'a');
            else
                inWord = true;
        }
    }
    return result;
}

bool SoundDesignerModeController::ReplacePreset(const std::string& oldPath, const PresetData& preset)
{
    // Held over the save and the old preset's removal, so that a closing
    // window leaves the preset as it was.
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    // Without the lock nothing has been written yet, and the caller gets false with no new status.
    if (!lock.Locked())
        return false;
    // The old preset stays until the new one is on disk.
    const auto [saved, path] = SavePresetUnderIdentity(preset);
    if (!saved)
    {
        SetStatus(kStatusError, "Error when saving preset " + preset.id.name);
        return false;
    }
    // When name and folder are unchanged, the save has written over the old file, and removing it
    // would delete the preset itself. Both paths are normalized so that two spellings of one file
    // compare equal.
    if (NormalizePath(path, false) != NormalizePath(oldPath, false))
        RemoveMovedPreset(oldPath);
    return true;
}

// `edit` changes the preset in place and returns false to leave its file untouched. The result is
// false after a cancel, after a read error with `stopOnReadError`, or when at least one preset
// could not be replaced. Presets stored before an early end stay changed. The message lock is
// taken anew for each preset inside ReplacePreset, not held over the whole batch.
bool SoundDesignerModeController::EditPresets(const std::function<bool(PresetData&)>& edit, bool cancellable,
                                              bool stopOnReadError, const std::string& readError, bool advanceUnread)
{
    PresetBrowserController& browser = RenamingBrowser(presetManager);
    // A local list, so the renames made in the loop cannot disturb the iteration.
    const std::vector<PresetDataId> identities = GetPresetsToProcess();
    // The share of one preset, 0.25 for four of them; the zero avoids dividing by an empty
    // selection.
    const double step = identities.empty() ? 0.0 : 1.0 / static_cast<double>(identities.size());
    bool allSaved = true;
    for (const PresetDataId& identity : identities)
    {
        // Asked between presets, so a cancel does not interrupt one halfway through its
        // replacement.
        if (cancellable && taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
            return false;
        const std::string path = browser.GetPresetFilePath(identity, true);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kRenamingReadFlags))
        {
            SetStatus(kStatusError, readError);
            if (stopOnReadError)
                return false;
            if (advanceUnread)
                progress = progress + step;
            continue;
        }
        if (!edit(preset))
            continue;
        // One failure does not end the batch; it is remembered for the result and the next preset
        // is tried.
        if (!ReplacePreset(path, preset))
            allSaved = false;
        progress = progress + step;
    }
    return allSaved;
}

void SoundDesignerModeController::SetAffix(bool prefix, bool add, const std::string& affix)
{
    SetStatus(kStatusWarning, "Setting Affix");
    const bool saved = EditPresets(
        [&](PresetData& preset) {
            std::string& name = preset.id.name;
            // An affix that is empty or not found leaves the name as it is, yet the preset is
            // still saved because the edit returns true.
            if (add)
                name = prefix ? affix + name : name + affix;
            else if (const size_t at = affix.empty() ? std::string::npos : name.find(affix); at != std::string::npos)
                name.erase(at, affix.size());
            return true;
        },
        true, false, "Error when loading preset", true);
    // A failed save or a cancel keeps its status.
    if (saved)
        SetStatus(kStatusSuccess, "Affix Changed");
}

void SoundDesignerModeController::CapitalizeNames()
{
    SetStatus(kStatusWarning, "Setting AAA -> Aaa");
    const bool saved = EditPresets(
        [](PresetData& preset) {
            // A name that needs no change is saved again under the same path, which ReplacePreset
            // recognises and does not remove.
            preset.id.name = CapitalizeName(preset.id.name);
            return true;
        },
        true, false, "Error when loading preset", true);
    if (saved)
        SetStatus(kStatusSuccess, "Conversion Done");
}

void SoundDesignerModeController::ConvertToMulti()
{
    SetStatus(kStatusWarning, "Converting to Multi");
    // Unlike the other two edits, this one stops at the first preset that cannot be read; those
    // converted before it stay converted.
    const bool saved = EditPresets(
        [&](PresetData& preset) {
            // A preset already hosted as multi is skipped without a save, so running the
            // conversion twice does not nest it.
            if (preset.id.instrumentId == kMultiHostInstrumentId)
                return false;
            preset.ConvertPresetToMorveltSlot(1, 1);
            return true;
        },
        true, true, "Error when loading preset ", false);
    if (saved)
        SetStatus(kStatusSuccess, "Conversion Done");
}

void SoundDesignerModeController::ChangeInstrument(int32_t key)
{
    const std::string message =
        "Instrument ID changed to " + GetInstrumentDisplayName(static_cast<uint32_t>(key)) + " - Please reload the bank";
    const auto instrument = static_cast<uint32_t>(key);
    PresetBrowserController& browser = RenamingBrowser(presetManager);
    for (const PresetDataId& identity : GetPresetsToProcess())
    {
        const std::string path = browser.GetPresetFilePath(identity, true);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kRenamingReadFlags))
        {
            SetStatus(kStatusError, "Error when loading preset");
            continue;
        }
        // The instrument is part of the identity a preset is saved under, so the new file may land
        // elsewhere; ReplacePreset then removes the old one.
        preset.id.instrumentId = instrument;
        if (ReplacePreset(path, preset))
            SetStatus(kStatusSuccess, message);
    }
}

void SoundDesignerModeController::CheckSelectionInstrument()
{
    PresetBrowserController& browser = RenamingBrowser(presetManager);
    // 0 stands for no instrument seen yet; the first other key becomes the one the rest are
    // compared with.
    uint32_t reference = 0;
    for (const PresetDataId& identity : GetPresetsToProcess())
    {
        PresetData preset;
        const std::string path = browser.GetPresetFilePath(identity);
        if (!path.empty())
            PresetData::ReadPresetFile(path, preset, kRenamingReadFlags);
        const uint32_t key = preset.id.instrumentId;
        if (reference == 0)
            reference = key;
        else if (key != reference)
        {
            // One mismatch settles the answer: with keys 5, 5, 7 the third preset clears both
            // flags and any later ones are not read.
            sameInstrumentSelection = false;
            morveltSelection = false;
            return;
        }
    }
    // Also reached with an empty selection, which therefore counts as one instrument.
    sameInstrumentSelection = true;
    morveltSelection = reference == kMultiHostInstrumentId;
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
