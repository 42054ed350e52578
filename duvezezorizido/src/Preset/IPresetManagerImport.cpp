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
    PresetBrowserController& browser = GetBrowserController();
    bool all = true;
    for (const PresetData& preset : presets)
    {
        if (savedPaths != nullptr)
            savedPaths->emplace_back();
        // The identity names the file: a name or bank that would leave the
        // instrument's folder is not saved.
        if (ValidateFileName(preset.id.name) != NameAllowed || ValidateFileName(preset.id.bankName) != NameAllowed)
        {
            CLog::Log("preset", 4, "[AddPresetsToDataBase] refused name : ", preset.id.name, " / ", preset.id.bankName);
            all = false;
            continue;
        }
        const std::string target =
            preset.id.GetPresetFilePath(browser.GetInstrumentPresetFolder(preset.id.instrumentId), preset.id.factory)
                .string();
        if (!PresetData::WritePresetFile(target, preset))
        {
            CLog::Log("preset", 4, "[AddPresetsToDataBase] could not save ", target);
            all = false;
            continue;
        }
        // The written file's one form, as the database keys it; the
        // identity's save time orders the lists (the file's time without one).
        const std::string path = NormalizePath(target, true);
        const uint64_t saveTime = preset.id.timeStamp > 0 ? static_cast<uint64_t>(preset.id.timeStamp) : 0;
        if (browser.AddPresetToDatabase(preset.id, path, saveTime, true) == 0)
        {
            CLog::Log("preset", 4, "[AddPresetsToDataBase] could not enter ", path);
            all = false;
            continue;
        }
        if (savedPaths != nullptr)
            savedPaths->back() = path;
    }
    return all;
}

bool IPresetManager::SavePresetAs(const PresetData& preset, bool makeCurrent, bool refuseExisting, std::string* error)
{
    PresetBrowserController& browser = GetBrowserController();
    PresetDataId identity = preset.id;
    identity.factory = IsSoundDesignMode();
    identity.playlistPreset = 0;
    identity.timeStamp = 0;
    // The save's own default: a preset of no instrument is this instrument's.
    if (identity.instrumentId == 0)
        identity.instrumentId = kOwnInstrumentId;
    const std::string path = browser.GetSavePath(identity);
    std::string reason;
    std::error_code ignored;
    // The save popup's one reservation: a user preset never takes the bank
    // "Factory"; another factory bank's name it may share.
    if (!identity.factory && IsReservedBankName(identity.bankName))
        reason = identity.bankName + " is a reserved bank name";
    else if (refuseExisting && !path.empty() && std::filesystem::exists(path, ignored))
        reason = "The bank " + identity.bankName + " already holds a preset named " + identity.name;
    else if (browser.SavePreset(preset, identity, 0, makeCurrent, reason))
        return true;
    CLog::Log("preset", 4, "[IPresetManager::SavePresetAs] ", identity.bankName, " / ", identity.name, " : ", reason);
    if (error != nullptr)
        *error = reason;
    return false;
}

void IPresetManager::ImportSysex(const std::filesystem::path& path, std::vector<PresetData>& /*presets*/,
                                 const std::string& /*stem*/)
{
    CLog::Log("preset", 4, "[IPresetManager::ImportSysex] ", path.string(),
              " : this instrument has no SysEx sound format, nothing converted");
}

} // namespace Vellmar::DuveZezorizIdo
