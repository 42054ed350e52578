#pragma once

#include "basictools/CSingleton.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar {

// Process-wide locator of installed files. Each module (plug-in, engine
// library, AAX module) has its own instance and derives every folder from
// its own file. Folder texts end with "/" (or are empty); a found file is
// the out folder followed by the relative path. Any thread. Diagnostics go
// to the log category "description". The module's unload releases it.
class Resources : public CSingleton<Resources>
{
public:
    ~Resources() override;

    // Builds the search list once; later calls return at once.
    void EnsureInitialised();

    // True when the file exists. An absolute path (leading "/") yields an
    // empty out folder; a relative one is tried under the resources folder,
    // then under every search-list entry. On a miss the out folder is kept.
    // A miss is logged at level 3 with warnIfMissing, else at level 1.
    bool FindFile(const std::string& path, std::string& folderOut, bool warnIfMissing);
    // Same search over an explicit primary folder and further folders.
    static bool FindFile(const std::string& path, std::string& folderOut, bool warnIfMissing,
                         const std::string& primaryFolder, const std::vector<std::string>& folders);
    // FindFile (warning on a miss) with fullPathOut as the out folder; on
    // success fullPathOut becomes the found folder followed by the path.
    bool FindFilePath(const std::string& relativePath, std::string& fullPathOut);

    // A copy of the resources folder; logs an error while it is still empty.
    std::string GetResourcesFolder();
    // Stores the folder, appending "/" when missing.
    void SetResourcesFolder(const std::string& folder);
    // Moves the folder to the front of the search list (no duplicates) and
    // makes it the resources folder. An empty folder changes nothing.
    void AddNewResourcesPath(const std::string& folder);

    // The maker's shared data folder, ending with "/". Throws std::runtime_error.
    std::string FindSharedFolder();
    // Folder of the auxiliary library "<name>.so". Throws std::runtime_error.
    std::string FindLibraryFolder(const std::string& libraryName);
    // FindLibraryFolder, then "/", the name and ".so".
    std::string GetLibraryFilePath(const std::string& libraryName);
    std::string GetPackImagesFolder();

    // True when the file's folder is named "data": folderOut is then the
    // folder above it, otherwise the file's folder itself.
    static bool GetDataFolderParent(const std::string& path, std::string& folderOut);
    // Whether the running module is the wrapper library's (or the GUI
    // library's) unit-test program.
    static bool IsUnitTestHost();
    static bool IsGuiUnitTestHost();

    // The data root (common application-data known folder) without trailing
    // separators; empty when it could not be obtained. Fixed after construction.
    const std::string& GetProgramDataFolder() const { return programDataFolder; }
    // The module's file name without folder and extension.
    const std::string& GetProductName() const { return productName; }
    // A copy of the search list, taken under the lock (builds it first).
    std::vector<std::string> GetSearchList();
    // Guards the search list and the resources folder.
    std::mutex& Mutex() { return mutex; }

protected:
    friend class CSingleton<Resources>;
    Resources();

private:
    void BuildSearchList();

    std::string programDataFolder;
    std::string productName;
    std::string modulePath;
    std::vector<std::string> searchList;
    std::string resourcesFolder;
    std::mutex mutex;
    std::atomic<bool> initialised{false};
};

} // namespace Vellmar
