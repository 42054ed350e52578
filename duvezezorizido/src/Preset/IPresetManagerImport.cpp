#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

bool IPresetManager::AddPresetsToDataBase(const std::vector<PresetData>& presets, bool /*fromAuthoringTools*/)
{
    PresetBrowserController& browser = GetBrowserController();
    bool all = true;
    for (const PresetData& preset : presets)
    {
        // The identity names the file: a name or bank that would leave the
        // instrument's folder is not saved.
        if (ValidateFileName(preset.id.name) != NameAllowed || ValidateFileName(preset.id.bankName) != NameAllowed)
        {
            CLog::Log("preset", 4, "[AddPresetsToDataBase] refused name : ", preset.id.name, " / ", preset.id.bankName);
            all = false;
            continue;
        }
        const std::string path =
            preset.id.GetPresetFilePath(browser.GetInstrumentPresetFolder(preset.id.instrumentId), preset.id.factory)
                .string();
        if (!PresetData::WritePresetFile(path, preset) ||
            browser.AddPresetToDatabase(preset.id, NormalizePath(path, true), 0, true) == 0)
        {
            CLog::Log("preset", 4, "[AddPresetsToDataBase] could not save ", path);
            all = false;
        }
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
