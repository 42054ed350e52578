#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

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

void IPresetManager::ImportSysex(const std::filesystem::path& path, std::vector<PresetData>& /*presets*/,
                                 const std::string& /*stem*/)
{
    CLog::Log("preset", 4, "[IPresetManager::ImportSysex] ", path.string(),
              " : this instrument has no SysEx sound format, nothing converted");
}

} // namespace Vellmar::DuveZezorizIdo
