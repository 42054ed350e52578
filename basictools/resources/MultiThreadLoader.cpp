/*
 * Keeps one status per file path in a process-wide map that all loader objects share. Load, Forget
 * and StatusOf each find the entry under the registry mutex and lock it before letting the
 * registry go, so a caller that meets a load in progress waits for its result. A load runs in the
 * calling thread with its entry locked, and its outcome is stored for later callers.
 */
#include "basictools/resources/MultiThreadLoader.h"

#include "basictools/log/CLog.h"

#include <exception>
#include <map>
#include <mutex>

namespace Vellmar {

namespace {

struct Entry
{
    std::mutex mutex; // held while the file loads or its status is read
    int status = MultiThreadLoader::NotLoaded;
};

struct Registry
{
    std::mutex mutex; // guards entries; never taken while holding an entry's mutex
    std::map<std::string, Entry> entries; // nodes are stable, entries live until exit
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

MultiThreadLoader::~MultiThreadLoader() = default;

int MultiThreadLoader::Load(const std::string& filePath, void* context)
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::mutex> registryLock(registry.mutex);
    // The first request for a path creates its entry as NotLoaded. Forget and StatusOf use find
    // instead, so asking about an unknown path adds nothing to the map.
    Entry& entry = registry.entries[filePath];
    std::lock_guard<std::mutex> entryLock(entry.mutex);
    registryLock.unlock();

    if (entry.status == NotLoaded) {
        path = filePath;
        try {
            // A ReadContent that returns NotLoaded leaves the entry open, so the next Load of that
            // path reads again.
            entry.status = ReadContent(context);
        } catch (const std::exception& error) {
            CLog::Log("description", 4, "[XML] Error on parse file ", filePath, " : ", error.what());
            entry.status = Failed;
        } catch (...) {
            CLog::Log("description", 4, "[XML] Error on parse file ", filePath);
            entry.status = Failed;
        }
    }
    return entry.status;
}

void MultiThreadLoader::Forget(const std::string& filePath)
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::mutex> registryLock(registry.mutex);
    const auto found = registry.entries.find(filePath);
    if (found == registry.entries.end())
        return;
    Entry& entry = found->second;
    std::lock_guard<std::mutex> entryLock(entry.mutex);
    registryLock.unlock();
    entry.status = NotLoaded;
}

int MultiThreadLoader::StatusOf(const std::string& filePath)
{
    Registry& registry = GetRegistry();
    std::unique_lock<std::mutex> registryLock(registry.mutex);
    const auto found = registry.entries.find(filePath);
    if (found == registry.entries.end())
        return NotLoaded;
    Entry& entry = found->second;
    std::lock_guard<std::mutex> entryLock(entry.mutex);
    registryLock.unlock();
    return entry.status;
}

} // namespace Vellmar
