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
    CLog& log = CLog::GetInstance();
    // Every instance starts logging again: the lines of the earlier ones stay.
    SetLogAppendOnRestart(true);
    SetLogFolderPlaceholders(true);
    std::lock_guard<std::mutex> lock(log.Mutex());
    log.LoadConfiguration(path, "", false);
    return path;
}

} // namespace AAXShell
