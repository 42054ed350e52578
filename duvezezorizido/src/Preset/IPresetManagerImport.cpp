/*
 * Saves presets to disk and enters them in the browser's database, singly, as a batch, or under an
 * identity settled at save time. The batch runs through the single save, which writes the file
 * first and then adds its entry under the normalized path. Saving under a new identity takes
 * another route: it adjusts a copy of the identity and leaves the writing to the browser
 * controller. These saves all fetch that controller before doing anything else. SysEx import
 * converts nothing and only logs.
 */
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

bool IPresetManager::AddPresetsToDataBase(const std::vector<PresetData>& presets, bool /*fromAuthoringTools*/,
                                          std::vector<std::string>* savedPaths)
{
    GetBrowserController(); // throws without one, also for no preset
    bool all = true;
    for (const PresetData& preset : presets)
    {
        // The two false arguments keep the preset's own time stamp and skip the list refresh, so a
        // long batch does not rebuild the browser's lists once per preset; this method does not
        // refresh them afterwards either.
        const auto [saved, path] = SavePresetFileAndUpdatePresetList(preset, 0, false, false);
        // A failed preset lowers the result but does not stop the loop, so the presets after it
        // are still saved.
        all = all && saved;
        // One entry is appended per preset, in input order and empty for a failure, so results can
        // be matched to presets by position.
        if (savedPaths != nullptr)
            savedPaths->push_back(saved ? path : std::string());
    }
    return all;
}

IPresetManager::PresetFileSave IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset,
                                                                                 int32_t part, bool fileTime,
                                                                                 bool updateLists)
{
    PresetBrowserController& browser = GetBrowserController();
    // The string in the result has two meanings: the saved path on success, the logged reason on
    // refusal.
    const auto refuse = [](const std::string& reason, const std::string& subject) {
        CLog::Log("preset", 4, "[SavePresetFileAndUpdatePresetList] ", reason, subject);
        return PresetFileSave{false, reason + subject};
    };
    if (part != 0)
        return refuse("only the main preset is saved, not part ", std::to_string(part));
    // The identity names the file: a name or bank that would leave the
    // instrument's folder is not saved.
    if (ValidateFileName(preset.id.name) != NameAllowed || ValidateFileName(preset.id.bankName) != NameAllowed)
        return refuse("refused name : ", preset.id.name + " / " + preset.id.bankName);
    const std::string target =
        preset.id.GetPresetFilePath(browser.GetInstrumentPresetFolder(preset.id.instrumentId), preset.id.factory)
            .string();
    // The file has to be written before the database entry is made, because a save time of 0
    // relies on the file's own time.
    if (!PresetData::WritePresetFile(target, preset))
        return refuse("could not save ", target);
    // The written file's one form, as the database keys it; 0 takes the
    // file's time.
    const std::string path = NormalizePath(target, true);
    // With fileTime false a stamp of 1700 is passed on as 1700, while 0 or -5 becomes 0. Testing
    // for a positive value first keeps a negative stamp from turning into a huge unsigned one.
    const uint64_t saveTime = !fileTime && preset.id.timeStamp > 0 ? static_cast<uint64_t>(preset.id.timeStamp) : 0;
    if (browser.AddPresetToDatabase(preset.id, path, saveTime, true) == 0)
        return refuse("could not enter ", path);
    if (updateLists)
    {
        browser.DeleteUnusedLookupRows(true);
        browser.UpdateSmartFilledControllers(false);
        browser.UpdatePresetList(true, true);
    }
    return {true, path};
}

bool IPresetManager::SavePresetAs(const PresetData& preset, bool makeCurrent, bool refuseExisting, std::string* error)
{
    PresetBrowserController& browser = GetBrowserController();
    // The changes go into this copy; preset keeps its former identity and both are handed to
    // SavePreset.
    PresetDataId identity = preset.id;
    // The current mode decides whether this is a factory preset, whatever the flag in the incoming
    // identity said.
    identity.factory = IsSoundDesignMode();
    identity.playlistPreset = 0;
    identity.timeStamp = 0;
    // The save's own default: a preset of no instrument is this instrument's.
    if (identity.instrumentId == 0)
        identity.instrumentId = kOwnInstrumentId;
    const std::string path = browser.GetSavePath(identity);
    std::string reason;
    // With an error code std::filesystem::exists does not throw; a path that cannot be examined
    // counts as not existing, and the save goes on.
    std::error_code ignored;
    // The save popup's one reservation: a user preset never takes the bank
    // "Factory"; another factory bank's name it may share.
    if (!identity.factory && IsReservedBankName(identity.bankName))
        reason = identity.bankName + " is a reserved bank name";
    else if (refuseExisting && !path.empty() && std::filesystem::exists(path, ignored))
        reason = "The bank " + identity.bankName + " already holds a preset named " + identity.name;
    else if (browser.SavePreset(preset, identity, 0, makeCurrent, reason))
        return true;
    // Reached only when nothing was saved: reason then holds one of the two refusals above or
    // whatever SavePreset left in it.
    CLog::Log("preset", 4, "[IPresetManager::SavePresetAs] ", identity.bankName, " / ", identity.name, " : ", reason);
    if (error != nullptr)
        *error = reason;
    return false;
}

// Leaves presets untouched, so a caller sees no new entries rather than an error.
void IPresetManager::ImportSysex(const std::filesystem::path& path, std::vector<PresetData>& /*presets*/,
                                 const std::string& /*stem*/)
{
    CLog::Log("preset", 4, "[IPresetManager::ImportSysex] ", path.string(),
              " : this instrument has no SysEx sound format, nothing converted");
}

} // namespace Vellmar::DuveZezorizIdo
