/*
 * Picks the preset file an instance starts from and loads it, in two steps: FindDefaultPresetPath
 * answers with a path, and LoadDefaultPreset turns that path into preset data. The search goes
 * from the user's own file to the featured list and then to a factory bank folder, stopping at the
 * first answer. Apart from the user file, answers are relative to the preset root, so the loader
 * must be given the same root as the search. Nothing is remembered between calls; each search
 * looks at the disk again.
 */
#include "wrapperlib/src/DefaultPreset.h"

#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLReader.h"
#include "basictools/xml/xml_tools.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace Vellmar::WrapperLib {

namespace fs = std::filesystem;

namespace {

// The product's folder of factory banks, one bank folder per kind.
constexpr std::string_view kFactoryFolder = "Factory";

// A folder counts as existing too. A status that cannot be read counts as absent, and the
// error_code form keeps such an error from throwing.
bool Exists(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

// The non-empty parts between "/" separators: the featured file writes its
// paths from the preset root, with a leading "/".
std::vector<std::string_view> SplitPath(std::string_view path)
{
    // The views point into the caller's text, which must outlive them. "/A//B/" gives A and B;
    // after the last "/" start equals the size, find gives npos and the loop ends.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

// Answers with a bare file name in the directory iterator's order, which is unspecified, so the
// choice is only certain when the folder holds one visible file.
std::string FirstFileOfBank(const std::string& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return {};
    for (fs::directory_iterator it(folder, error), end; it != end && !error; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name.front() != '.')
            return name;
    }
    return {};
}

} // namespace

std::string GetUserDefaultPresetFile()
{
    return DuveZezorizIdo::GetDefaultPresetPath("");
}

bool WriteUserDefaultPreset(const DuveZezorizIdo::PresetData& preset)
{
    const std::string path = GetUserDefaultPresetFile();
    if (path.empty())
    {
        CLog::Log("preset", 4, "No per-user folder for the default preset");
        return false;
    }
    return DuveZezorizIdo::PresetData::WritePresetFile(path, preset);
}

std::string FindDefaultPresetPath(const std::string& productName, const std::string& presetRoot,
                                  const std::string& featuredFileName, const std::string& kind)
{
    if (productName.empty())
        return {};
    // Checked before the kind plays a part, so the user file answers for every kind.
    if (const std::string userFile = GetUserDefaultPresetFile(); Exists(userFile))
        return userFile;

    std::error_code error;
    // weakly_canonical also accepts a path whose end does not exist, hence the separate Exists
    // check.
    const std::string featuredPath =
        fs::weakly_canonical(fs::path(presetRoot + "/" + productName + "/" + featuredFileName), error).string();
    if (error || !Exists(featuredPath))
        return {};
    std::unique_ptr<XMLReader> featured;
    try
    {
        featured = std::make_unique<XMLReader>(featuredPath);
    }
    catch (const std::exception& exception)
    {
        CLog::Log("init", 4, "Featured presets not read: ", exception.what());
        return {};
    }
    if (!featured->loaded)
        return {};

    for (const xml_tools::Node* item = featured->root->first_node("item"); item != nullptr;
         item = item->next_sibling("item"))
    {
        // This stands outside the try above, so a missing attribute reaches the caller as an
        // exception, not as an empty answer.
        const std::string path = xml_tools::GetRequiredAttribute(item, "path");
        const std::vector<std::string_view> parts = SplitPath(path);
        if (parts.size() < 2 || parts[0] != productName)
            continue;
        // For "Mono", "/Kestrolyn One/Mono/Init Mono" has three parts and matches at parts[1];
        // "/Kestrolyn One/Init" has two and is skipped.
        if (!kind.empty() && (parts.size() < 3 || parts[1] != kind))
            continue;
        // With two parts or more the path holds a character other than "/", so the position is
        // valid.
        return path.substr(path.find_first_not_of('/'));
    }

    // An empty kind gives "<product>/Factory/Factory/", the kind "Mono" gives
    // "<product>/Factory/Mono/".
    const std::string bank = kind.empty() ? std::string(kFactoryFolder) : kind;
    const std::string bankFolder = productName + "/" + std::string(kFactoryFolder) + "/" + bank + "/";
    const std::string name = FirstFileOfBank(presetRoot + "/" + bankFolder);
    if (name.empty())
        return {};
    return bankFolder + name;
}

bool LoadDefaultPreset(const std::string& path, const std::string& presetRoot,
                       DuveZezorizIdo::PresetData& destination)
{
    try
    {
        if (path.empty())
        {
            CLog::Log("init", 4, "Load default preset failed - init preset path empty");
            return false;
        }
        // A relative path belongs to the preset root, never to the working folder.
        std::string resolved;
        // A relative path without a root leaves resolved empty, which fails below as a file not
        // found.
        if (path.front() == '/')
            resolved = path;
        else if (!presetRoot.empty())
            resolved = presetRoot + "/" + path;
        std::ifstream file;
        std::error_code error;
        // The type check keeps out folders, which some platforms let a stream open; reading one
        // would then fail and empty the destination.
        if (!resolved.empty() && fs::is_regular_file(resolved, error))
            file.open(resolved, std::ios::binary);
        if (!file.is_open())
        {
            CLog::Log("init", 4, "Load preset failed [File not found] ", CLog::Named("initPresetPath", path),
                      CLog::Named("path", resolved), CLog::Named("presetDBFolder", presetRoot));
            return false;
        }
        // Read into a local first, so the destination never holds a partly read preset.
        DuveZezorizIdo::PresetData loaded;
        try
        {
            loaded.ReadFromStream(file);
        }
        catch (const std::exception& exception)
        {
            CLog::Log("init", 4, "Read preset failed : ", exception.what(), " ", CLog::Named("initPresetPath", path),
                      CLog::Named("path", resolved));
            destination = DuveZezorizIdo::PresetData();
            return false;
        }
        loaded.FixUpAfterLoad();
        destination = std::move(loaded);
        return true;
    }
    catch (...)
    {
        destination = DuveZezorizIdo::PresetData();
        return false;
    }
}

} // namespace Vellmar::WrapperLib
