#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/system/Paths.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

std::string EnsureFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        CLog::Log("preset", 4, "Could not create folder ", folder, " : ", error.message());
    return folder;
}

} // namespace

std::string GetMakerDataFolder()
{
    std::string dataRoot;
    if (!GetKnownFolderPath(KnownFolder::ProgramData, dataRoot))
        CLog::Log("preset", 4, "No data root folder for the presets");
    return dataRoot + "/Vellmar";
}

std::string GetPresetRootPath()
{
    static std::atomic<bool> logged{false};
    std::string root;
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    std::error_code error;
    if (!resources.empty())
    {
        const std::string developerRoot = GetFolderFromPath(resources) + "/preset";
        if (std::filesystem::is_directory(developerRoot, error))
            root = developerRoot;
    }
    if (root.empty())
        root = EnsureFolder(GetMakerDataFolder() + "/Presets");
    if (!logged.exchange(true))
        CLog::Log("preset", 2, "[CONF] Presets located on ", root);
    return root;
}

std::string GetPreferencesFolder(const std::string& instrumentName)
{
    return EnsureFolder(GetMakerDataFolder() + "/" + instrumentName + "/tmp");
}

std::string GetDefaultPresetPath(const std::string& variationName)
{
    const bool effect = GetInstrumentKind(kOwnInstrumentId) == 9;
    return GetPreferencesFolder(kOwnInstrumentName) + "/defaultpreset" + (effect ? variationName : std::string()) +
           ".pref";
}

} // namespace Vellmar::DuveZezorizIdo
