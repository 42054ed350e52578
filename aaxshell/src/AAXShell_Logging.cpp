#include "aaxshell/src/AAXShell_Logging.h"

#include "basictools/log/CLog.h"
#include "basictools/log/CLogModuleOptions.h"
#include "basictools/resources/Resources.h"

#include <mutex>

namespace AAXShell {

std::string StartLogging()
{
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    std::string folder;
    if (!resources.FindFile("log.conf", folder, true))
        return {};
    const std::string path = folder + "log.conf";
    // Every instance starts logging again, reopening the output file from its beginning.
    SetLogFolderPlaceholders(true);
    CLog& log = CLog::GetInstance();
    std::lock_guard<std::mutex> lock(log.Mutex());
    // This module always reports a "log.conf" it found but cannot open.
    log.LoadConfiguration(path, "", true);
    return path;
}

} // namespace AAXShell
