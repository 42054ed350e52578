// The current sound written as a preset file.
#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include "basictools/log/CLog.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

// Writes the snapshot that CurrentSoundPreset builds and then makes the new file the current
// preset path. On a refused name or a failed write it returns false before path or the current
// path is touched.
bool IPresetManager::WriteCurrentPresetFile(std::string& path)
{
    const PresetData preset = CurrentSoundPreset(*this);
    const PresetDataId& identity = preset.id;
    // Both names come from a preset file: neither may leave its folder.
    if (ValidateFileName(identity.name) != NameAllowed ||
        (!identity.bankName.empty() && ValidateFileName(identity.bankName) != NameAllowed))
    {
        CLog::Log("preset", 4, "[WriteCurrentPresetFile] refused name : ", identity.name, " / ", identity.bankName);
        return false;
    }
    // Only the folder choice uses this fallback: preset is const, so an instrumentId of 0 is still
    // written to the file as 0.
    const uint32_t instrument = identity.instrumentId != 0 ? identity.instrumentId : kOwnInstrumentId;
    // A sound without a bank goes straight into the preset root under its bare name, which is why
    // an empty bank name passes the check above.
    const std::filesystem::path target =
        identity.bankName.empty()
            ? std::filesystem::path(GetPresetRootPath()) / identity.name
            : identity.GetPresetFilePath(InstrumentSaveFolder(instrument), identity.factory);
    if (!PresetData::WritePresetFile(target, preset))
    {
        CLog::Log("preset", 4, "[WriteCurrentPresetFile] could not write ", target.string());
        return false;
    }
    path = target.string();
    SetCurrentPresetPath(path, identity);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
