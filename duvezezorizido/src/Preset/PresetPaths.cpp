/*
 * Works out where presets and preferences live on disk and copies the shipped factory bank into
 * the preset root. The path functions build on GetMakerDataFolder and pass their results through
 * EnsureFolder, so asking for a path can create folders as a side effect. InstallFactoryPresets
 * stands apart from them: its caller names both folders, files are compared by content, and the
 * version file marks a finished run. File system trouble is logged under "preset" and the calls
 * then go on or return -1.
 */
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/system/Paths.h"

#include <atomic>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Returns the folder even when it could not be created, so a caller learns of the failure from the
// log or from its own first file access. A folder that already exists is no error.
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
        // With an error code given, a missing folder or a failed query is simply false and root
        // stays empty for the fallback below.
        if (std::filesystem::is_directory(developerRoot, error))
            root = developerRoot;
    }
    if (root.empty())
        root = EnsureFolder(GetMakerDataFolder() + "/Presets");
    // exchange returns the previous value, so of several threads arriving together exactly one
    // sees false and logs.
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
    // Kind 9 puts the variation name into the file name: "Hall" gives "defaultpresetHall.pref",
    // while other kinds share one "defaultpreset.pref".
    const bool effect = GetInstrumentKind(kOwnInstrumentId) == 9;
    return GetPreferencesFolder(kOwnInstrumentName) + "/defaultpreset" + (effect ? variationName : std::string()) +
           ".pref";
}

namespace {

bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    // A failed file_size returns the largest value of its type, so one failure makes the sizes
    // differ. When both fail the sizes match, and the error test gives false.
    if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error)
        return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    // The form with four iterators also returns false when one stream ends before the other.
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

} // namespace

int InstallFactoryPresets(const std::string& shippedPresetsFolder, const std::string& presetRoot,
                          const std::string& productFolder)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(shippedPresetsFolder) / productFolder;
    std::error_code error;
    if (!fs::is_directory(source, error))
    {
        CLog::Log("preset", 4, "No factory presets shipped in ", source.string());
        return -1;
    }
    const fs::path shippedVersion = source / kFactoryBankVersionFileName;
    const fs::path installedVersion = fs::path(presetRoot) / productFolder / kFactoryBankVersionFileName;
    // Without a version file there is no early way out, and each call compares file by file.
    const bool versioned = fs::is_regular_file(shippedVersion, error);
    if (versioned && fs::exists(installedVersion, error) && SameBytes(shippedVersion, installedVersion))
        return 0;
    int copied = 0;
    // A step that fails sets error instead of throwing. The loop then ends and the failure is
    // reported below it.
    for (fs::recursive_directory_iterator it(source, error), end; it != end && !error; it.increment(error))
    {
        // The iterator builds its paths from source, so this comparison matches the top-level
        // version file, which has to wait until the other files are in place.
        if (!it->is_regular_file(error) || it->path() == shippedVersion)
            continue;
        // Keeps the layout below source: "<source>/Factory/Bass/x" becomes
        // "<presetRoot>/<productFolder>/Factory/Bass/x".
        const fs::path target = fs::path(presetRoot) / productFolder / fs::relative(it->path(), source, error);
        if (fs::exists(target, error) && SameBytes(it->path(), target))
            continue;
        fs::create_directories(target.parent_path(), error);
        if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error))
        {
            CLog::Log("preset", 4, "Could not install factory preset ", target.string(), " : ", error.message());
            return -1;
        }
        ++copied;
    }
    if (error)
    {
        CLog::Log("preset", 4, "Could not list factory presets in ", source.string(), " : ", error.message());
        return -1;
    }
    // This copy is not counted, so a result of 0 means either an equal version or files that all
    // matched already.
    if (versioned && !fs::copy_file(shippedVersion, installedVersion, fs::copy_options::overwrite_existing, error))
    {
        CLog::Log("preset", 4, "Could not install factory bank version ", installedVersion.string(), " : ",
                  error.message());
        return -1;
    }
    CLog::Log("preset", 2, "Installed ", copied, " factory preset files into ", presetRoot);
    return copied;
}

} // namespace Vellmar::DuveZezorizIdo
