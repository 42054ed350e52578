/*
 * Loads engine libraries, turns their exported factories into engines and moves those engines
 * between three slot tables, a cache and a destruction queue. SetProcessorDescriptions, Init and
 * LoadPlugInsFactories run in that order: the second sizes the tables, the third loads a library
 * per description, places the main engine in active slot 0 and fills the cache. Later,
 * PutProcessorInstanceInSlot retires a slot's old engine to the cache or the queue and fills the
 * slot from the cache or a factory. mCacheMutex covers the cache bookkeeping, while small atomic
 * words arbitrate slots and read-back lists between the audio thread and the others. Engine values
 * travel back through two list sets that are swapped under the read-back locks.
 */
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/VellmarProcessor/PlugInHandlerFactory.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sstream>

namespace Vellmar::WrapperLib {

using namespace Vellmar::Processor;

namespace {

// Returns a pointer into the given string, so it lives as long as path does: "a/b/C.cpp" gives
// "C.cpp", and a name without a slash comes back whole.
const char* SourceFileName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Engines notified of entering or leaving the cache: interface level 6 and up.
void NotifyCache(SlotEntry& entry, bool entering)
{
    // The level test has to come before the cast below, because an engine with a level under 6
    // does not implement IProcessor_V6 and a static_cast would not detect that.
    if (!entry.handler || entry.handler->GetInfo().mInterfaceLevel < 6 || entry.handler->GetProcessor() == nullptr)
        return;
    auto& processor = static_cast<IProcessor_V6&>(*entry.handler->GetProcessor());
    if (entering)
        processor.EnterCache();
    else
        processor.LeaveCache();
}

}  // namespace

// ---- PluginGC

PlugInsManager::PluginCache::PluginGC::PluginGC()
{
    // The containers are prepared before Start, since the new thread may enter Run at once and use
    // the queue. With a load factor of 1 and at least 8 buckets, BucketCapacity starts at 8 or
    // more engines.
    queue.reserve(10);
    cache.max_load_factor(1.0f);
    cache.rehash(8);
    Start();
}

// The thread must be joined here and not left to the base destructor: by then the queue and
// queueMutex that Run uses would already be destroyed. A Shutdown that has already run is no
// obstacle, because Stop returns when the thread is no longer joinable.
PlugInsManager::PluginCache::PluginGC::~PluginGC()
{
    Shutdown();
}

void PlugInsManager::PluginCache::PluginGC::Shutdown()
{
    // Cached engines die on the calling thread. Stop then joins the collector, which may leave its
    // loop between the stop and wake flags being set without a last pass over the queue, so the
    // entries that remain are destroyed below.
    Clear();
    Stop();
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
}

// Each pass swaps the whole queue into a local vector and destroys it there. Several wakes that
// arrive during one pass collapse into a single further pass, which is enough because that pass
// again takes everything queued.
void PlugInsManager::PluginCache::PluginGC::Run()
{
    pthread_setname_np(pthread_self(), "PluginGC");
    std::unique_lock<std::mutex> lock(workerMutex);
    for (;;)
    {
        // A stop request ends the loop only when no wake is pending, so a wake set together with
        // the stop still gets its pass over the queue.
        if (stop.load() && !wake.load())
            return;
        condition.wait(lock, [this] { return wake.load(); });
        // The flag is cleared before the queue is taken. An entry queued after the swap sets it
        // again and causes another pass; clearing it afterwards could lose that wake.
        wake.store(false);
        lock.unlock();
        {
            CTiming timing("PluginGC::Execute ", 2, "timing");
            std::vector<SlotEntry> destroyed;
            {
                std::lock_guard<std::mutex> queueLock(queueMutex);
                destroyed.swap(queue);
                // The swap leaves the queue with no capacity, so room for ten entries is restored
                // to spare ScheduleDestroy a reallocation in the usual case.
                queue.reserve(10);
            }
            destroyed.clear();  // the engines die here, outside the queue lock
        }
        lock.lock();
        if (stop.load() && !wake.load())
            return;
    }
}

// The entry is queued before the wake, so the pass that the wake starts is certain to find it.
// queueMutex is released first and is not held together with workerMutex.
void PlugInsManager::PluginCache::PluginGC::ScheduleDestroy(SlotEntry&& entry)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(std::move(entry));
    }
    Wake();
}

size_t PlugInsManager::PluginCache::PluginGC::PendingDestruction()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

// The engine is told while the entry still owns it, and the id is read before the move. The stored
// address stays valid until the node is erased, because an unordered_multimap does not relocate
// its elements when it rehashes.
void PlugInsManager::PluginCache::PluginGC::Insert(SlotEntry&& entry)
{
    NotifyCache(entry, true);
    const int32_t id = entry.processorId;
    auto it = cache.emplace(id, std::move(entry));
    order.push_back(&it->second);
}

// Removes one exact node from both the order and the map. Several engines may share an id, so the
// range for that id is searched by address. The id is read from the node, which therefore must
// still carry the id it was inserted under.
void PlugInsManager::PluginCache::PluginGC::EraseNode(SlotEntry* node, bool scheduleEngine)
{
    order.erase(std::remove(order.begin(), order.end(), node), order.end());
    auto range = cache.equal_range(node->processorId);
    for (auto it = range.first; it != range.second; ++it)
        if (&it->second == node)
        {
            // The engine is moved to the queue before the node is erased; otherwise erasing would
            // run the engine's destructor on the calling thread.
            if (scheduleEngine && it->second.HasEngine())
                ScheduleDestroy(std::move(it->second));
            cache.erase(it);
            return;
        }
}

// Walks from the oldest node and removes the first one whose id is accepted. It returns right
// after EraseNode, since that call changes the vector being iterated.
template <typename Accept>
bool PlugInsManager::PluginCache::PluginGC::EvictOldest(Accept accept)
{
    for (SlotEntry* node : order)
        if (accept(node->processorId))
        {
            EraseNode(node, true);
            return true;
        }
    return false;
}

bool PlugInsManager::PluginCache::PluginGC::EvictOneOf(int32_t processorId)
{
    return EvictOldest([processorId](int32_t id) { return id == processorId; });
}

// Takes whichever node the hash map lists first, which need not be the oldest one. False means
// there was nothing to evict.
bool PlugInsManager::PluginCache::PluginGC::EvictFirst()
{
    if (cache.empty())
        return false;
    EraseNode(&cache.begin()->second, true);
    return true;
}

// Exchanges the cached node with the caller's entry, so an engine the entry held ends up in the
// node and is queued for destruction. On a miss the entry is left untouched.
bool PlugInsManager::PluginCache::PluginGC::TakeCachedEngine(int32_t processorId, SlotEntry& entry)
{
    auto found = cache.find(processorId);
    if (found == cache.end())
        return false;
    SlotEntry* node = &found->second;
    SwapSlotEntries(*node, entry);
    order.erase(std::remove(order.begin(), order.end(), node), order.end());
    if (node->HasEngine())
        ScheduleDestroy(std::move(*node));
    // Erased through the iterator and not through EraseNode: after the exchange the node may carry
    // the caller's former id, and a lookup by that id would search the wrong range.
    cache.erase(found);
    NotifyCache(entry, false);
    return true;
}

// A request within the present capacity does nothing. Otherwise a filled cache is emptied into a
// vector in age order, enlarged and refilled through Insert, which rebuilds the order with the
// same oldest-first sequence and with the addresses of the new nodes.
void PlugInsManager::PluginCache::PluginGC::ReserveCache(size_t count)
{
    if (count <= BucketCapacity())
        return;
    if (cache.empty())
    {
        cache.reserve(count);
        return;
    }
    std::vector<SlotEntry> entries;
    entries.reserve(order.size());
    for (SlotEntry* node : order)
        entries.push_back(std::move(*node));
    cache.clear();
    order.clear();
    cache.reserve(count);
    for (SlotEntry& entry : entries)
        Insert(std::move(entry));
}

// The order goes first, so it does not hold addresses of destroyed nodes. The engines bypass the
// queue and die on the calling thread.
void PlugInsManager::PluginCache::PluginGC::Clear()
{
    order.clear();
    cache.clear();
}

// ---- Manager

PlugInsManager::PlugInsManager()
{
    DuveZezorizIdo::GetInstrumentEntry(0);  // builds the instrument table off the audio thread
    // When the module path cannot be determined the folder stays empty, and LoadProcessorLibrary
    // then skips the search beside the module.
    const std::string module = GetDyLibFullPath();
    if (!module.empty())
        mLibraryFolder = std::filesystem::path(module).parent_path().string();
}

// Nothing an engine library made may outlive it: the cached engines, the
// collector with the engines still queued for it, the slot tables' engines,
// the shared pre-processor handler, every factory, and only then the libraries.
PlugInsManager::~PlugInsManager()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mCacheMutex);
        mCache.Shutdown();
    }
    for (auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        table->clear();
    mPreProcessorHandler.reset();
    mPlugInFactories.clear();
    mLibraries.clear();
}

void PlugInsManager::SetProcessorDescriptions(std::vector<EngineProcessorDescription> descriptions)
{
    mDescriptions = std::move(descriptions);
}

// Prepares tables and lock words and checks the descriptions, but loads no library. Any entry left
// in the slots is cleared directly, without passing through the cache. False means a description
// was rejected; the tables have been resized by then.
bool PlugInsManager::Init(IParametersModifier* parametersModifier, IPerformanceManager* performanceManager)
{
    mParametersModifier = parametersModifier;
    mPerformanceManager = performanceManager;
    mFactoriesLoaded = false;
    const size_t n = mDescriptions.size();
    // A single processor gets one slot, while two or more, and also an empty list, get three.
    // GetSlotCount reports this number from then on.
    const size_t slots = n == 1 ? 1 : kMaxSlots;
    for (auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
    {
        table->resize(slots);
        for (SlotEntry& entry : *table)
            entry.Clear();
    }
    mReadbackLists.resize(slots);
    mReadbackSnapshot.resize(slots);
    for (uint32_t s = 0; s < kMaxSlots; ++s)
    {
        mSlotLocks[s].store(0);
        mReadbackLocks[s].store(0);
    }
    for (size_t k = 0; k < n; ++k)
    {
        const EngineProcessorDescription& desc = mDescriptions[k];
        // Ids must equal positions, so the third description needs id 2. LoadProcessorLibrary
        // stores factories by position while the slot code looks them up by id, and the two agree
        // only under this rule.
        if (desc.mProcessorInstanceName.empty() || desc.mProcessorId != static_cast<int32_t>(k))
        {
            CLog::Log("description", 4, "one of the processor is bad");
            return false;
        }
        // Position and id already match here, so this finds a factory that is still stored from an
        // earlier load under the same id.
        if (mPlugInFactories.count(static_cast<int32_t>(k)) != 0)
        {
            std::ostringstream dump;
            for (size_t i = 0; i < n; ++i)
                dump << "ProcessorDescriptor idx" << i << " Type:" << mDescriptions[i].mLibPath
                     << " Name:" << mDescriptions[i].mProcessorInstanceName << " Id:" << mDescriptions[i].mProcessorId
                     << "\n";
            CLog::Log("description", 4, "twice the same ", "\n[LOG] ## ", "desc.mProcessorId", " = ", desc.mProcessorId,
                      "\n[LOG] ## ", "desc.mProcessorInstanceName", " = ", desc.mProcessorInstanceName,
                      " ProcessorDescriptor state:\n ", dump.str());
            return false;
        }
    }
    return true;
}

// Tries every description even after a failure and returns true only if nothing failed. It needs
// Init first: the main engine goes into active slot 0, which exists once the tables are sized.
bool PlugInsManager::LoadPlugInsFactories()
{
    if (mFactoriesLoaded)
    {
        CLog::Log("internal", 4, "Plugins already loaded, no need to reload");
        return true;
    }
    // Sized up front because LoadProcessorLibrary assigns to its element by index.
    mLibraries.resize(mDescriptions.size());
    bool result = true;
    for (uint32_t i = 0; i < mDescriptions.size(); ++i)
    {
        const std::string name = mDescriptions[i].mProcessorInstanceName;
        if (!LoadProcessorLibrary(i))
        {
            CLog::Log("internal", 4, "could not load the engine ", "\n[LOG] ## ", "processor_name.c_str()", " = ", name);
            result = false;
            continue;
        }
        // The call stands left of the && so that the main engine is still placed when an earlier
        // library has already made result false.
        if (mDescriptions[i].mIsMain && !mActiveSlots.empty())
            result = PutProcessorInstanceInSlot(mActiveSlots[0], static_cast<int32_t>(i), kProductInstrumentType) &&
                     result;
    }
    // Set whatever the result was, so later calls take the early return until Init clears the
    // flag.
    mFactoriesLoaded = true;
    // Runs last because filling the cache needs the factories and counts the main engine that is
    // already in its slot.
    InitEngineCache();
    return result;
}

// Backslashes become slashes first, since they are no separators here: "engines\Foo.dll" gives
// "engines/Foo.so". The suffix test is case-sensitive, and a text that is just ".dll" stays as it
// is because nothing would remain before the suffix.
std::string PlugInsManager::TranslateLibraryName(const std::string& text)
{
    std::string libPath = text;
    std::replace(libPath.begin(), libPath.end(), '\\', '/');
    const std::string windowsSuffix = ".dll";
    if (libPath.size() > windowsSuffix.size() &&
        libPath.compare(libPath.size() - windowsSuffix.size(), windowsSuffix.size(), windowsSuffix) == 0)
        return libPath.substr(0, libPath.size() - windowsSuffix.size()) + ".so";
    return libPath;
}

// Resolves the path, loads the library and stores its factories under the descriptor index.
// Exceptions end here as a logged false.
bool PlugInsManager::LoadProcessorLibrary(uint32_t descriptorIndex)
{
    if (descriptorIndex >= mDescriptions.size())
    {
        CLog::Log("process", 4, "invalid processor id");
        return false;
    }
    std::string path = TranslateLibraryName(mDescriptions[descriptorIndex].mLibPath);
    if (path.empty())
        return false;
    // The engine folder (beside the plug-in module, where the bundle installs
    // the engine) first, then the resource folders the description names.
    auto find = [this](const std::string& relative, std::string& full) {
        // An absolute path is checked as it stands and does not fall through to the other folders.
        if (!relative.empty() && relative[0] == '/')
        {
            full = relative;
            return std::filesystem::exists(relative);
        }
        // Beside the plug-in module: as written, then by its file name alone.
        for (const std::filesystem::path& candidate :
             {std::filesystem::path(relative), std::filesystem::path(relative).filename()})
            if (!mLibraryFolder.empty() && std::filesystem::exists(std::filesystem::path(mLibraryFolder) / candidate))
            {
                full = (std::filesystem::path(mLibraryFolder) / candidate).lexically_normal().string();
                return true;
            }
        std::string folder;
        if (Resources::GetInstance().FindFile(relative, folder, true))
        {
            full = folder + relative;
            return true;
        }
        return false;
    };
    std::string fullPath;
    bool found = find(path, fullPath);
    // A leading "./" may keep the resource lookup from matching, so a failed search is repeated
    // without it: "./Foo.so" is tried again as "Foo.so".
    if (!found && path.size() > 2 && path.compare(0, 2, "./") == 0)
    {
        path = path.substr(2);
        found = find(path, fullPath);
    }
    if (!found)
    {
        CLog::Log("process", 4, "unable to find lib: ", path);
        return false;
    }
    try
    {
        CLog::Log("process", 2, "Loading PlugIn ", fullPath, "...");
        mLibraries[descriptorIndex] = DynamicLibrary();
        FactoryPair pair = LoadProcessorFactories(mLibraries[descriptorIndex], fullPath);
        // The pair is stored even when loading failed and both factories are null.
        // CreateProcessorInSlot therefore tests the processor factory as well as the presence of
        // the id.
        FactoryPair& stored = mPlugInFactories[static_cast<int32_t>(descriptorIndex)];
        stored = std::move(pair);
        return stored.processor != nullptr;
    }
    catch (...)
    {
        CLog::Log("process", 4, "ERROR : exception caught");
        return false;
    }
}

// Returns an empty pair on failure, so callers need to test only the processor factory. The
// factories' code lives in the library, which must stay loaded for as long as the returned pair or
// an engine made from it exists.
PlugInsManager::FactoryPair PlugInsManager::LoadProcessorFactories(DynamicLibrary& library, const std::string& fullPath)
{
    try
    {
        if (library.IsLoaded())
            library.Release();
        CLog::Log("process", 2, "Loading PlugIn ", fullPath, "...");
        // Opening the file first separates a missing or unreadable file from one that exists but
        // that the loader refuses; the two cases log different messages.
        if (!std::ifstream(fullPath, std::ios::binary))
        {
            CLog::Log("process", 4, "Library not found - Path = ", fullPath);
            return {};
        }
        if (!library.Load(fullPath))
        {
            CLog::Log("process", 4, "Library not loaded - Path = ", fullPath, " Error : ", library.GetLastError());
            return {};
        }
        CLog::Log("process", 1, "Loaded.");
        auto getFactory = reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetProcessorFactoryName));
        auto getPreFactory =
            reinterpret_cast<GetProcessorFactoryFunction>(library.GetSymbol(kGetPreProcessorFactoryName));
        if (getFactory == nullptr)
        {
            CLog::Log("process", 4, "Factory Create Error : ", library.GetLastError());
            return {};
        }
        CLog::Log("process", 1, "Factory Create Ptr found.");
        FactoryPair pair;
        // The pre-processor export is optional and its absence is no error, unlike that of the
        // processor export tested above.
        if (getPreFactory != nullptr)
            pair.preProcessor.reset(getPreFactory());
        pair.processor.reset(getFactory());
        if (!pair.processor)
        {
            CLog::Log("process", 4, "ERROR : Factory could not be created");
            return {};
        }
        CLog::Log("process", 1, "Factory loaded");
        CLog::Log("process", 1, " -- Version : ", pair.processor->mVersionText);
        CLog::Log("process", 1, " -- Vendor  : ", pair.processor->mVendorText);
        CLog::Log("process", 1, " -- Name    : ", pair.processor->mProductNameText);
        return pair;
    }
    catch (...)
    {
        CLog::Log("process", 4, "ERROR : exception caught");
        return {};
    }
}

// Makes the slot hold the wanted processor by the cheapest route: keep the engine, take one from
// the cache, or create one. Each route ends in SetUpPluginSlot, so an engine that waited in the
// cache catches up with the current sample rate and block size. It fails until Init has supplied a
// parameters modifier.
bool PlugInsManager::PutProcessorInstanceInSlot(SlotEntry& entry, int32_t processorId, uint32_t instrumentType)
{
    CTiming timing(std::string("PutProcessorInstanceInSlot ").append(InstrumentTableName(instrumentType)), 1, "timing");
    if (mParametersModifier == nullptr)
        return false;
    if (entry.HasEngine())
    {
        if (entry.processorId == processorId)
            return SetUpPluginSlot(entry);
        // The old engine leaves the slot before AddToCacheOrDestroy counts the slots, because that
        // method compares its limits with the engines other than the one being retired.
        SlotEntry leaving = std::move(entry);
        AddToCacheOrDestroy(leaving);
    }
    // An id of -1 asks for an empty slot and counts as success.
    if (processorId == -1)
    {
        entry.processorId = -1;
        return true;
    }
    {
        // Lookup and eviction share one lock, so another thread cannot take the same cached engine
        // in between. The helpers lock mCacheMutex again, which works because it is recursive. The
        // lock ends before the creation below, so loading an engine does not block other cache
        // users.
        std::lock_guard lock(mCacheMutex);
        if (mCache.TakeCachedEngine(processorId, entry))
            return SetUpPluginSlot(entry);
        // A new engine is about to be added, so at the limit one cached engine is asked to go
        // first. With a limit of 6 and 6 loaded, an eviction leaves 5 and the new engine makes 6
        // again. If none may be evicted, creation goes ahead anyway.
        if (mCacheMaxCount != 0 && CountLoadedEngines() >= mCacheMaxCount)
            EvictOldestCachedEngine();
    }
    return CreateProcessorInSlot(entry, processorId, instrumentType, instrumentType == 16);
}

// Builds a fresh engine without touching the cache, which is what lets InitEngineCache run it on
// worker threads. The id is written before the checks, so after a failure the entry still names
// the processor that was asked for.
bool PlugInsManager::CreateProcessorInSlot(SlotEntry& entry, int32_t processorId, uint32_t instrumentType,
                                           bool legacyInfo)
{
    entry.Clear();
    entry.processorId = processorId;
    const auto found = mPlugInFactories.find(processorId);
    if (found == mPlugInFactories.end())
    {
        CLog::Log("process", 4, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }
    if (!found->second.processor)
    {
        CLog::Log("process", 4, "invalid handler ", processorId, " for mPlugInFactories");
        return false;
    }
    const std::string name = found->second.processor->mProductNameText;
    entry.handler = PlugInHandlerFactory(name, static_cast<int32_t>(instrumentType), found->second, mPreProcessorHandler,
                                         mPerformanceManager);
    if (!entry.handler || !entry.handler->Init(legacyInfo))
    {
        CLog::Log("internal", 4, "could not init the engine ", name);
        return false;
    }
    // Set once the handler has initialised: a new engine has had no parameters bound yet.
    entry.needsBinding = true;
    return SetUpPluginSlot(entry);
}

// Sends the engine just the settings that differ from those the entry remembers, so repeated calls
// cost little. A rejected sample rate does not stop the block size from being tried; the result is
// false if either failed.
bool PlugInsManager::SetUpPluginSlot(SlotEntry& entry)
{
    if (!entry.HasEngine())
    {
        // An entry without an engine forgets its settings, so an engine placed here later is not
        // mistaken for one already set up.
        entry.sampleRate = 0.0f;
        entry.fixedBlockSize.reset();
        return true;
    }
    auto setUpError = [&entry] {
        CLog::Log("init", 4, "error when setting processor::setup on plug in handler ", entry.handler->GetName(), " ",
                  SourceFileName(__FILE__), ":", __LINE__, " [", "SetUpPluginSlot", "] ");
    };
    bool result = true;
    // True when the rates differ. An entry at 44100 with the manager at 48000 is set up again;
    // equal rates skip the call.
    if (mSampleRate < entry.sampleRate || mSampleRate > entry.sampleRate)
    {
        if (entry.handler->SetUpProcessing(mSampleRate))
            entry.sampleRate = mSampleRate;
        else
        {
            setUpError();
            // Zero differs from a real rate, so the next call tries again.
            entry.sampleRate = 0.0f;
            result = false;
        }
    }
    // Two unset values compare equal, so an engine that has no fixed block size is not told so
    // again.
    if (entry.fixedBlockSize == mFixedBlockSize)
        return result;
    if (entry.handler->SetFixedBlockSize(mFixedBlockSize))
    {
        entry.fixedBlockSize = mFixedBlockSize;
        return result;
    }
    setUpError();
    entry.fixedBlockSize.reset();
    return false;
}

// Empties an incoming slot whose engine is not going to be used, leaving the cache limits to
// decide whether it is kept. An empty or out-of-range slot is ignored.
void PlugInsManager::ReleaseIncomingSlot(uint32_t slot)
{
    if (slot >= mIncomingSlots.size() || !mIncomingSlots[slot].HasEngine())
        return;
    SlotEntry leaving = std::move(mIncomingSlots[slot]);
    AddToCacheOrDestroy(leaving);
}

// Not recursive: a thread that locks a word it already holds would wait forever, because the
// exchange succeeds only from 0. Unlocking stores 0 without checking the holder, so it belongs to
// the thread that locked.
void PlugInsManager::LockWord(bool lock, std::atomic<uint32_t>& word, std::atomic<uint8_t>& waiting)
{
    if (!lock)
    {
        word.store(0);
        return;
    }
    // Raised before the first try so that the audio thread stops taking the word. Without it, a
    // block loop that retakes the word quickly could keep it busy at each of the 1 ms polls.
    waiting.store(1);
    for (;;)
    {
        uint32_t expected = 0;
        if (word.compare_exchange_strong(expected, 2))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lowered only once the word is held; lowering it earlier would let the audio thread take the
    // word first.
    waiting.store(0);
}

void PlugInsManager::LockSlot(bool lock, uint32_t slot)
{
    if (slot < kMaxSlots)
        LockWord(lock, mSlotLocks[slot], mSlotLockWaiting[slot]);
}

void PlugInsManager::LockSwap(bool lock, uint32_t slot)
{
    if (slot < kMaxSlots)
        LockWord(lock, mSwapLocks[slot], mSwapLockWaiting[slot]);
}

// One exchange and no loop, so the audio thread does not wait here. It also gives way when the
// word is free but another thread has announced itself.
bool PlugInsManager::TryLockSlotFromAudio(uint32_t slot)
{
    if (slot >= kMaxSlots || mSlotLockWaiting[slot].load() != 0)
        return false;
    uint32_t expected = 0;
    return mSlotLocks[slot].compare_exchange_strong(expected, 1);
}

bool PlugInsManager::TryLockSwapFromAudio(uint32_t slot)
{
    if (slot >= kMaxSlots)
        return false;
    // Tested before the waiting flag, so the audio thread can go on using a word it kept from an
    // earlier block while another thread waits for it.
    if (mSwapLocks[slot].load() == 1)
        return true;
    if (mSwapLockWaiting[slot].load() != 0)
        return false;
    uint32_t expected = 0;
    return mSwapLocks[slot].compare_exchange_strong(expected, 1);
}

void PlugInsManager::ReleaseFromAudio(SlotTable table, uint32_t slot)
{
    if (slot >= kMaxSlots)
        return;
    // The exchange frees the word only if it still reads 1; a plain store of 0 would also release
    // a word another thread holds as 2.
    uint32_t held = 1;
    (table == SlotTable::Active ? mSlotLocks : mSwapLocks)[slot].compare_exchange_strong(held, 0);
}

void PlugInsManager::HoldSlotForLoader(uint32_t slot)
{
    if (slot < kMaxSlots)
        mSlotLockWaiting[slot].store(1);
}

void PlugInsManager::ApplyAudioSettings(float sampleRate, std::optional<uint32_t> fixedBlockSize)
{
    // Cached engines are not visited. Their entries keep the old values, and SetUpPluginSlot
    // notices the difference when such an engine is placed in a slot.
    mSampleRate = sampleRate;
    mFixedBlockSize = fixedBlockSize;
    for (auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (SlotEntry& entry : *table)
            SetUpPluginSlot(entry);
    // A separate pass, so buffers are reset after the entries of all three tables have gone
    // through their set-up, including those whose set-up failed.
    for (auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (SlotEntry& entry : *table)
            if (entry.handler)
                entry.handler->ResetBuffers();
}

// ---- Engine cache

PlugInsManager::CacheLimits& PlugInsManager::CacheConfig(int32_t processorId)
{
    // An unknown id gets a new record with the defaults 0 and 4, so even a query can add to the
    // configuration that InitEngineCache later walks. The returned reference stays valid as the
    // map grows, but the lock ends with this call.
    std::lock_guard lock(mCacheMutex);
    return mCacheConfig.try_emplace(processorId).first->second;
}

// Logs and returns -1 when no description is marked as main; with several marked, the first one
// counts.
int32_t PlugInsManager::MainProcessorId() const
{
    for (const EngineProcessorDescription& desc : mDescriptions)
        if (desc.mIsMain)
            return desc.mProcessorId;
    CLog::Log("description", 4, "ProcessorDescriptors: main processor not found.");
    return -1;
}

// Counts slot entries by id alone, so one that names the processor without having an engine is
// included. CountLoadedEngines differs in asking for an engine.
uint32_t PlugInsManager::CountProcessorInstances(int32_t processorId) const
{
    std::lock_guard lock(mCacheMutex);
    uint32_t count = 0;
    for (const auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (const SlotEntry& entry : *table)
            if (entry.processorId == processorId)
                ++count;
    return count + static_cast<uint32_t>(const_cast<PluginCache::PluginGC&>(mCache).Count(processorId));
}

uint32_t PlugInsManager::CountLoadedEngines() const
{
    std::lock_guard lock(mCacheMutex);
    uint32_t count = 0;
    for (const auto* table : {&mActiveSlots, &mOutgoingSlots, &mIncomingSlots})
        for (const SlotEntry& entry : *table)
            if (entry.HasEngine())
                ++count;
    return count + static_cast<uint32_t>(mCache.Count());
}

bool PlugInsManager::EvictOldestCachedEngine()
{
    std::lock_guard lock(mCacheMutex);
    // Engines in slots count towards the minimum too. With min_count 1, one active and one cached
    // engine give 2 > 1 and the cached one may go; a lone cached engine gives 1 > 1, false, and
    // stays.
    return mCache.EvictOldest([this](int32_t id) { return CountProcessorInstances(id) > CacheConfig(id).min_count; });
}

// Expects an entry already taken out of the slot tables, so that the counts cover the other
// engines. The entry is moved from on both outcomes: true means cached, false means queued for
// destruction.
bool PlugInsManager::AddToCacheOrDestroy(SlotEntry& entry)
{
    CTiming timing(std::string("AddToCacheOrDestroy ") + (entry.handler ? entry.handler->GetName() : "Unknown"), 2,
                   "timing");
    std::lock_guard lock(mCacheMutex);
    const int32_t id = entry.processorId;
    const uint32_t n = CountProcessorInstances(id);
    const uint32_t total = CountLoadedEngines();
    const int32_t mainId = MainProcessorId();
    const bool isMain = id == mainId;
    // With max_count 4, a retired engine is kept while three others exist and destroyed when there
    // are four. The main processor is exempt from both tests.
    if (!isMain && (mCacheMaxCount == 0 || n >= CacheConfig(id).max_count))
    {
        mCache.ScheduleDestroy(std::move(entry));
        return false;
    }
    // The order of the tests matters: eviction is tried before the main exemption, so a main
    // engine first tries to displace another one and pushes the total over the limit only when
    // nothing can go.
    if (total < mCacheMaxCount || EvictOldestCachedEngine() || isMain)
    {
        mCache.Insert(std::move(entry));
        return true;
    }
    mCache.ScheduleDestroy(std::move(entry));
    return false;
}

// The view points at the table's own text and copies nothing.
std::string_view PlugInsManager::InstrumentTableName(uint32_t instrumentType)
{
    const DuveZezorizIdo::InstrumentEntry* entry = DuveZezorizIdo::GetInstrumentEntry(instrumentType);
    return entry != nullptr ? std::string_view(entry->name) : std::string_view();
}

// Another processor's type: the first component of its library path that is
// the full name of an instrument of the table; 0 when none is.
uint32_t PlugInsManager::InstrumentTypeOf(int32_t processorId) const
{
    if (processorId == MainProcessorId())
        return kProductInstrumentType;
    for (const EngineProcessorDescription& description : mDescriptions)
    {
        if (description.mProcessorId != processorId)
            continue;
        const std::string& path = description.mLibPath;
        // Splits at either slash: "engines/Foo/x.so" is looked up as "engines", "Foo" and "x.so".
        // The last component ends at the path's size, which puts begin one past it and ends the
        // loop. Index 0 counts as no match.
        for (size_t begin = 0; begin <= path.size();)
        {
            const size_t end = std::min(path.find_first_of("/\\", begin), path.size());
            if (const uint32_t index = DuveZezorizIdo::FindInstrumentIndexByName(path.substr(begin, end - begin)))
                return index;
            begin = end + 1;
        }
        break;
    }
    return 0;
}

// Brings the cache in line with the limits in three steps: trim each processor, trim the total,
// then create engines until the minimums are met or the room runs out. The lock is held
// throughout, including while the workers run.
void PlugInsManager::InitEngineCache()
{
    std::lock_guard lock(mCacheMutex);
    if (mCacheMaxCount == 0)
    {
        mCache.Clear();
        return;
    }
    // Without a total count the limit is 4294967295: room is reserved only for
    // what the per-processor limits and the slots can hold.
    uint64_t bound = GetSlotCount() * 3ull;
    for (auto& [id, limits] : mCacheConfig)
        bound += limits.max_count;
    mCache.ReserveCache(static_cast<size_t>(std::min<uint64_t>({mCacheMaxCount, std::max<uint64_t>(bound, 8), 1024})));

    auto activeWith = [this](int32_t id) {
        uint32_t a = 0;
        for (const SlotEntry& entry : mActiveSlots)
            if (entry.processorId == id)
                ++a;
        return a;
    };
    for (auto& [id, limits] : mCacheConfig)
    {
        // A minimum above the maximum would ask for engines that the trimming has just removed, so
        // the maximum wins.
        if (limits.max_count < limits.min_count)
            limits.min_count = limits.max_count;
        uint32_t c = static_cast<uint32_t>(mCache.Count(id));
        // Only cached engines can go, hence the stop at c == 0. With one active, four cached and
        // max_count 4, 5 > 4 evicts one and 4 > 4 ends the loop.
        while (activeWith(id) + c > limits.max_count && c > 0)
        {
            mCache.EvictOneOf(id);
            --c;
        }
    }
    uint32_t b = 0;
    for (const SlotEntry& entry : mActiveSlots)
        if (entry.HasEngine())
            ++b;
    uint32_t c = static_cast<uint32_t>(mCache.Count());
    while (b + c > mCacheMaxCount && c > 0)
    {
        mCache.EvictFirst();
        --c;
    }
    CLog::Log("init", 2, "Initializing audio engine cache...");

    struct Request
    {
        int32_t id;
        SlotEntry holder;
    };
    std::vector<Request> requests;
    // The comparison guards the unsigned subtraction: when active engines alone exceed the limit,
    // room is 0 and not a huge number.
    uint64_t room = mCacheMaxCount > b + c ? mCacheMaxCount - b - c : 0;
    for (auto& [id, limits] : mCacheConfig)
    {
        if (limits.min_count > limits.max_count)
            limits.min_count = limits.max_count;
        const uint32_t have = CountProcessorInstances(id);
        // With min_count 3, one instance present and room for 5, two engines are requested and
        // room falls to 3. When room runs short, the processors visited first are served first.
        const uint64_t wanted = std::min<uint64_t>(limits.min_count > have ? limits.min_count - have : 0, room);
        for (uint64_t k = 0; k < wanted; ++k)
            requests.push_back({id, SlotEntry{}});
        room -= wanted;
    }
    CTiming timing("Create " + std::to_string(requests.size()) + " engines in cache", 2, "timing");
    // Each fetch_add hands out a different index, so no two workers touch the same request, and
    // the vector is not resized while they run. The workers must not lock mCacheMutex: this thread
    // owns it while joining them, and they would wait for each other.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t r = next.fetch_add(1); r < requests.size(); r = next.fetch_add(1))
        {
            Request& request = requests[r];
            if (CreateProcessorInSlot(request.holder, request.id, InstrumentTypeOf(request.id), false))
                continue;
            // The configuration may name a processor the content does not have.
            const std::string_view name = ProcessorInstanceName(request.id);
            if (name.empty())
                CLog::Log("init", 4, "Failed to create processor for unknown processor id ", request.id);
            else
                CLog::Log("init", 4, "Failed to create processor for ", name);
        }
    };
    std::vector<std::thread> pool;
    // At most four threads, fewer for fewer requests, and none when nothing is to be created.
    for (size_t t = 0; t < std::min<size_t>(4, requests.size()); ++t)
        pool.emplace_back(work);
    for (std::thread& thread : pool)
        thread.join();
    // Insertion waits until the workers have finished, so the cache is changed by this thread
    // alone. Requests without an engine are dropped and leave the cache below the minimum.
    for (Request& request : requests)
        if (request.holder.HasEngine())
            mCache.Insert(std::move(request.holder));
}

// The view refers to the stored description and is valid until the descriptions are replaced.
std::string_view PlugInsManager::ProcessorInstanceName(int32_t processorId) const
{
    for (const EngineProcessorDescription& description : mDescriptions)
        if (description.mProcessorId == processorId)
            return description.mProcessorInstanceName;
    return {};
}

bool PlugInsManager::PostAsyncLoadDuration(PlugInHandler& handler)
{
    const std::optional<int64_t> milliseconds = handler.TakeFinishedAsyncLoadMs();
    if (!milliseconds)
        return false;
    AsyncLoadDuration report;
    const std::string& series = handler.GetAsyncLoadSeries();
    // At most 127 characters are copied into the 128-byte array, which starts zeroed, so the text
    // stays terminated.
    const size_t length = std::min(series.size(), report.series.size() - 1);
    std::copy_n(series.data(), length, report.series.data());
    report.milliseconds = static_cast<float>(*milliseconds);
    return mAsyncLoadDurations.Push(report);
}

void PlugInsManager::RecordAsyncLoadDurations()
{
    AsyncLoadDuration report;
    // The ring is emptied even without a performance manager, so old reports do not fill it up.
    while (mAsyncLoadDurations.Pop(report))
        if (mPerformanceManager != nullptr)
            mPerformanceManager->SetNamedDataPoint(report.series.data(), "ms", report.milliseconds);
}

// ---- Readback

void PlugInsManager::LockAllReadback(uint32_t value)
{
    // The words are taken in ascending slot order by every caller, so two threads locking all of
    // them cannot block each other. The audio thread holds one word at a time and does not wait
    // for another.
    for (size_t s = 0; s < mActiveSlots.size(); ++s)
        for (;;)
        {
            uint32_t expected = 0;
            if (mReadbackLocks[s].compare_exchange_strong(expected, value))
                break;
            std::this_thread::yield();
        }
}

void PlugInsManager::UnlockAllReadback()
{
    for (size_t s = 0; s < mActiveSlots.size(); ++s)
        mReadbackLocks[s].store(0);
}

void PlugInsManager::SetReadbackLists(uint32_t slot, int32_t processorId, std::vector<ReadbackEntry> saved,
                                      std::vector<ReadbackEntry> unsaved)
{
    if (slot >= mReadbackLists.size())
        return;
    // One slot changes, but TakeReadbackSnapshot copies the lists of all slots, so the full set of
    // locks keeps that copy consistent.
    LockAllReadback(1);
    // Both sets receive the same entries, since TakeReadbackSnapshot exchanges them and the audio
    // thread then writes into what was the snapshot. The first takes copies, the second the
    // originals.
    mReadbackLists[slot] = {saved, unsaved, processorId};
    mReadbackSnapshot[slot] = {std::move(saved), std::move(unsaved), processorId};
    UnlockAllReadback();
}

namespace {

// One entry from the engine, into the storage the entry already owns.
void ReadBack(PlugInHandler& handler, PlugInsManager::ReadbackEntry& entry)
{
    if (entry.value.IsFloat())
    {
        // Read into a local first, so a failed query leaves the entry's previous value in place.
        float value = 0.0f;
        if (handler.GetParameterValue(entry.engineIndex, value))
            entry.value.SetFloat(value);
        return;
    }
    // Starts as the buffer's capacity and is limited to it again afterwards: a reported 300 bytes
    // for a 256-byte buffer is recorded as 256. On failure dataSize keeps its earlier value.
    uint32_t size = static_cast<uint32_t>(entry.value.GetSize());
    if (handler.GetParameterData(entry.engineIndex, entry.value.GetData(), size))
        entry.dataSize = std::min<uint32_t>(size, static_cast<uint32_t>(entry.value.GetSize()));
}

}  // namespace

// Copies the engine's values into the slot's current lists. Without an engine, or when another
// thread holds the lists, it returns false and the values wait for a later call.
bool PlugInsManager::ReadBackSlotParameters(uint32_t slot)
{
    if (slot >= mActiveSlots.size() || !mActiveSlots[slot].HasEngine())
        return false;
    uint32_t expected = 0;
    if (!mReadbackLocks[slot].compare_exchange_strong(expected, 1))
        return false;
    PlugInHandler& handler = *mActiveSlots[slot].handler;
    for (ReadbackEntry& entry : mReadbackLists[slot].saved)
        ReadBack(handler, entry);
    if (mParametersModifier != nullptr && mParametersModifier->ShouldReadBackUnsavedParameters(slot))
        for (ReadbackEntry& entry : mReadbackLists[slot].unsaved)
            ReadBack(handler, entry);
    // Set before the lock is released. TakeReadbackSnapshot clears the flag while holding the same
    // locks, so it cannot erase the mark of values written after its exchange.
    mReadbackReady.store(true);
    mReadbackLocks[slot].store(0);
    return true;
}

// Hands over the lists the audio thread filled last and gives it the other set to write into.
// Returning early on the flag avoids holding up read-back when there is nothing new.
bool PlugInsManager::TakeReadbackSnapshot(std::vector<SlotReadbackLists>& out)
{
    if (!mReadbackReady.load())
        return false;
    LockAllReadback(2);
    for (size_t s = 0; s < mReadbackLists.size(); ++s)
    {
        // Exchange element contents: vectors keep their storage, nothing allocates.
        std::swap(mReadbackLists[s].saved, mReadbackSnapshot[s].saved);
        // processorId needs no exchange, because SetReadbackLists gives both sets the same one.
        std::swap(mReadbackLists[s].unsaved, mReadbackSnapshot[s].unsaved);
    }
    mReadbackReady.store(false);
    // Copied under the locks: BuildReadbackLists may rewrite the snapshot from another thread.
    out = mReadbackSnapshot;
    UnlockAllReadback();
    return true;
}

}  // namespace Vellmar::WrapperLib
