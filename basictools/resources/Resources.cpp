/*
 * Locates installed files from two starting points that the constructor reads once: the module's
 * own file and the data root. The first search turns them into an ordered folder list. Later
 * searches copy that list and the resources folder under the mutex, then probe the disk without
 * holding it. The first existing candidate wins, so the order of the folders is their precedence.
 * The shared-data and library lookups keep candidate orders of their own and throw when nothing is
 * found.
 */
#include "basictools/resources/Resources.h"
#include "basictools/resources/ResourceSearchList.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"

#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>

namespace Vellmar {

namespace {

constexpr const char* logCategory = "description";
// Names of the wrapper library's and the GUI library's unit-test programs.
constexpr const char* wrapperTestProgram = "wrapperlib_tests";
constexpr const char* guiTestProgram = "duvezezorizido_tests";

// A folder of that name counts as existing.
bool Exists(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void RemoveTrailingSeparators(std::string& path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
}

std::string WithTrailingSeparator(std::string folder)
{
    // An empty folder stays empty: a "/" added here would turn the working directory into the
    // file-system root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The prefix of a folder levels above the module file: "<folder>/", or empty
// (the working directory) without a module path.
std::string ModuleFolderPrefix(const std::string& modulePath, int levels)
{
    // Has to come before the final "/" is appended, or an empty path would give the root. For
    // "/a/b/c/m.so", 1 level gives "/a/b/c/", 2 give "/a/b/" and 3 give "/a/".
    if (modulePath.empty())
        return {};
    std::string folder = modulePath;
    for (int i = 0; i < levels; ++i)
        folder = GetFolderFromPath(folder);
    return folder + "/";
}

// "<prefix>resources/". A plug-in bundle keeps its tree in "Resources",
// which the lower-case name misses on a case-sensitive file system.
std::string ResourcesSubfolder(const std::string& prefix)
{
    // The lower-case name wins when both exist, and it is also the answer when neither does, so
    // the list keeps its length and positions.
    if (!Exists(prefix + "resources") && IsDirectory(prefix + "Resources"))
        return prefix + "Resources/";
    return prefix + "resources/";
}

std::string ModuleName(const std::string& modulePath) { return RemoveExtension(GetFileName(modulePath)); }

bool IsTestProgram(const std::string& testProgram)
{
    const std::string name = ModuleName(GetDyLibFullPath());
    // The extension is already gone, so "libwrapperlib_tests.so" matches through the "lib" form.
    // The comparison is exact, including case.
    return name == testProgram || name == "lib" + testProgram;
}

// The module's unload (or the process's exit) releases an instance that still exists.
struct DestroyResourcesAtUnload
{
    ~DestroyResourcesAtUnload() { Resources::DestroyInstance(); }
} destroyResourcesAtUnload;

} // namespace

Resources::Resources()
{
    const bool found = GetKnownFolderPath(KnownFolder::ProgramData, programDataFolder);
    CLog::Log(logCategory, 1, "[CONF] ProgramData Path : ", programDataFolder);
    if (!found)
        CLog::Log(logCategory, 4, "[CONF] ProgramData not found - Path : ", programDataFolder);
    // Later texts append "/Vellmar/..." to this folder. A data root of "/" becomes empty here and
    // so gives "/Vellmar/..." without a doubled separator.
    RemoveTrailingSeparators(programDataFolder);

    modulePath = GetDyLibFullPath();
    CLog::Log(logCategory, 2, "[CONF] GetDyLibFullPath filename:", modulePath);
    if (modulePath.empty()) {
        CLog::Log(logCategory, 2, "[CONF] DyLibFullPath not found - Path : ");
    } else {
        productName = ModuleName(modulePath);
        // An exact match, so "Morvelt 3b" keeps its name. The module path is left alone: the new
        // name changes the product folder but not the folders derived from the module file.
        if (productName == "Morvelt 3")
            productName = "Morvelt 4";
        CLog::Log(logCategory, 2, "[CONF] productname:", productName);
    }
}

Resources::~Resources() = default;

void Resources::EnsureInitialised()
{
    // Pairs with the release store below: a thread that reads true here also sees the finished
    // list, without taking the mutex.
    if (initialised.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // Another thread may have built the list while this one waited for the mutex. Building it
    // again would drop folders that AddNewResourcesPath has put in since.
    if (initialised.load(std::memory_order_relaxed))
        return;
    BuildSearchList();
    initialised.store(true, std::memory_order_release);
}

std::vector<std::string> BuildResourceSearchList(const std::string& modulePath, const std::string& programDataFolder,
                                                 const std::string& productName)
{
    const std::string moduleFolder = ModuleFolderPrefix(modulePath, 1);
    const std::string parent = ModuleFolderPrefix(modulePath, 2);
    const std::string productFolder = programDataFolder + "/Vellmar/" + productName + "/";
    // For module "/a/b/c/m.so", data root "/d" and product "P" the entries are "/a/b/c/",
    // "/a/b/c/resources/", "/a/b/resources/", "/a/b/", "", "/a/data/resources/", "/d/Vellmar/P/"
    // and "/d/Vellmar/P/resources/". BuildSearchList logs entries 0, 5 and 6 by position, so a
    // change of order must be carried over there.
    return {moduleFolder,
            ResourcesSubfolder(moduleFolder),
            ResourcesSubfolder(parent),
            parent,
            {}, // relative to the working directory
            ModuleFolderPrefix(modulePath, 3) + "data/resources/",
            productFolder,
            productFolder + "resources/"};
}

// EnsureInitialised calls this with the mutex held, so nothing in here may lock it again.
void Resources::BuildSearchList()
{
    searchList = BuildResourceSearchList(modulePath, programDataFolder, productName);
    CLog::Log(logCategory, 2, "[CONF] Get Current Binary Folder absolute path:", searchList[0]);
    CLog::Log(logCategory, 2, "[CONF] Get Working copy resources folder:", searchList[5]);
    CLog::Log(logCategory, 2, "[CONF] Get Program Data Product Absolute path:", searchList[6]);
}

bool Resources::FindFile(const std::string& path, std::string& folderOut, bool warnIfMissing)
{
    // Before the lock below, since it takes the same mutex.
    EnsureInitialised();
    std::string primary;
    std::vector<std::string> folders;
    {
        // Working on copies lets another thread change the list while this search is still probing
        // the disk.
        std::lock_guard<std::mutex> lock(mutex);
        primary = resourcesFolder;
        folders = searchList;
    }
    return FindFile(path, folderOut, warnIfMissing, primary, folders);
}

bool Resources::FindFile(const std::string& path, std::string& folderOut, bool warnIfMissing,
                         const std::string& primaryFolder, const std::vector<std::string>& folders)
{
    const int missLevel = warnIfMissing ? 3 : 1;
    if (!path.empty() && path.front() == '/') {
        // Cleared before the check, so an absolute path leaves the out folder empty on a miss too.
        folderOut.clear();
        if (Exists(path))
            return true;
        CLog::Log(logCategory, missLevel, "[CONF] File not found: ", path);
        return false;
    }

    // With an empty primary folder this tries the working directory, ahead of the whole list.
    const std::string primaryCandidate = primaryFolder + path;
    if (Exists(primaryCandidate)) {
        folderOut = primaryFolder;
        CLog::Log(logCategory, 1, "[CONF] File found on ", primaryCandidate);
        return true;
    }

    // Collects the list's candidates for the miss line. The primary candidate is not among them.
    std::string tried;
    for (const std::string& folder : folders) {
        const std::string candidate = folder + path;
        if (Exists(candidate)) {
            folderOut = folder;
            CLog::Log(logCategory, 1, "[CONF] File found on ", candidate);
            return true;
        }
        tried += candidate;
        tried += '\n';
    }
    CLog::Log(logCategory, missLevel, "[CONF] File not found on ", tried);
    return false;
}

bool Resources::FindFilePath(const std::string& relativePath, std::string& fullPathOut)
{
    if (!FindFile(relativePath, fullPathOut, true))
        return false;
    // For an absolute path FindFile left this text empty, so appending yields the path itself.
    fullPathOut += relativePath;
    return true;
}

std::string Resources::GetResourcesFolder()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        folder = resourcesFolder;
    }
    if (folder.empty())
        CLog::Log(logCategory, 4, "Resources Folder not yet defined");
    return folder;
}

void Resources::SetResourcesFolder(const std::string& folder)
{
    std::string stored = WithTrailingSeparator(folder);
    std::lock_guard<std::mutex> lock(mutex);
    resourcesFolder = std::move(stored);
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    CLog::Log(logCategory, 1, "AddNewResourcesPath : ", folder);
    // The list must exist before a folder is put in front, because building it later would
    // overwrite the addition.
    EnsureInitialised();
    if (folder.empty())
        return;
    // Completed before the comparison, so "/gui" and "/gui/" count as the same entry.
    const std::string entry = WithTrailingSeparator(folder);
    std::lock_guard<std::mutex> lock(mutex);
    const auto existing = std::find(searchList.begin(), searchList.end(), entry);
    if (existing != searchList.end())
        searchList.erase(existing);
    searchList.insert(searchList.begin(), entry);
    // Set under the same lock as the list, so a concurrent FindFile sees both changes or neither.
    resourcesFolder = entry;
}

std::string Resources::FindSharedFolder()
{
    const std::string grandParent = ModuleFolderPrefix(modulePath, 3);
    for (const std::string& candidate : {grandParent + "data/Shared/", programDataFolder + "/Vellmar/Shared/"})
        if (Exists(candidate))
            return candidate;
    throw std::runtime_error("ERROR : unable to find Shared folder");
}

std::string Resources::FindLibraryFolder(const std::string& libraryName)
{
    const std::string grandParent = ModuleFolderPrefix(modulePath, 3);
    const std::string fileName = libraryName + ".so";
    const std::string archFile = "x64/" + fileName;

    const std::string resources = GetResourcesFolder();
    // A resources folder "/product/res/" gives "/product/res/../Shared/x64/<name>.so". The ".."
    // stays in the text and is resolved by the file system.
    const std::string first = resources.empty() ? grandParent + "data/Shared/" + archFile
                                                : resources + "../Shared/" + archFile;
    const std::string local = "./" + fileName;
    const std::string beside = grandParent + "Shared/" + archFile;
    const std::string above = grandParent + "../../Shared/" + archFile;
    // While the resources folder is empty, this candidate is relative to the working directory.
    const std::string aboveResources = GetResourcesFolder() + "../../Shared/" + archFile;
    const std::string programData = programDataFolder + "/Vellmar/Shared/" + archFile;

    if (Exists(first))
        return GetFolderFromPath(first);
    if (Exists(local))
        return "./";
    for (const std::string* candidate : {&beside, &above, &aboveResources, &programData})
        if (Exists(*candidate))
            return GetFolderFromPath(*candidate);
    throw std::runtime_error("ERROR : unable to find " + libraryName + " folder");
}

std::string Resources::GetLibraryFilePath(const std::string& libraryName)
{
    // The folder usually comes without a trailing "/". For the working directory it is "./", which
    // gives ".//<name>.so", the same file to the system.
    return FindLibraryFolder(libraryName) + "/" + libraryName + ".so";
}

std::string Resources::GetPackImagesFolder() { return FindSharedFolder() + "/images/ombrel8_images/packs"; }

bool Resources::GetDataFolderParent(const std::string& path, std::string& folderOut)
{
    std::string folder = GetFolderFromPath(path);
    RemoveTrailingSeparators(folder);
    // "/A/data/gui.xml" gives "/A" and true, while "/A/gui/x.xml" gives "/A/gui" and false. For
    // "/data/x.xml" the folder above is the empty text.
    if (GetFileName(folder) == "data") {
        folderOut = GetFolderFromPath(folder);
        return true;
    }
    folderOut = folder;
    return false;
}

bool Resources::IsUnitTestHost() { return IsTestProgram(wrapperTestProgram); }

bool Resources::IsGuiUnitTestHost() { return IsTestProgram(guiTestProgram); }

std::vector<std::string> Resources::GetSearchList()
{
    EnsureInitialised();
    std::lock_guard<std::mutex> lock(mutex);
    return searchList;
}

} // namespace Vellmar
