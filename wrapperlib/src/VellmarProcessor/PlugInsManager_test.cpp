/*
 * Follows a plug-in manager through its life: accepting processor descriptions, loading their
 * libraries, moving engines between slots and cache, and tearing everything down in order. Tests
 * build it through a small fixture and then call Init, which sizes the slots, and
 * LoadPlugInsFactories, which fills slot 0. Engines that leave a slot go to the cache if its
 * limits allow it, or to a collector that destroys them in the background. The last part covers
 * the lock words that let the audio thread skip a slot instead of waiting, and the limit on the
 * fixed block size.
 */
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/VellmarProcessor/PlugInsManagerTestPeer_test.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Vellmar::WrapperLib;

namespace {

// Overrides the one method needed to create an object; the base class answers the others. These
// tests look at engines and locks, so no parameter values are supplied.
struct NoModifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
};

// Holds the modifier ahead of the manager, so the manager is destroyed first and the address given
// to Init stays valid until then. Init is left to the test, because some tests expect it to fail
// or change settings around it.
struct Manager
{
    explicit Manager(std::vector<EngineProcessorDescription> descriptions)
    {
        manager.SetLibraryFolder(testengines::Folder());
        manager.SetProcessorDescriptions(std::move(descriptions));
    }
    NoModifier modifier;
    PlugInsManager manager;
};

// Destruction happens on another thread, so this polls until nothing is pending. It gives up after
// 500 rounds of at least 1 ms and does not report that, so the caller's next check has to notice.
void WaitForCollector(PlugInsManager& manager)
{
    for (int i = 0; i < 500 && manager.mCache.PendingDestruction() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(PlugInsManager, SlotCountFollowsTheProcessorDescriptions)
{
    for (size_t n : {0, 1, 2, 3})
    {
        SCOPED_TRACE(n);
        auto descriptions = testengines::ThreeProcessors();
        descriptions.resize(n);
        Manager m(descriptions);
        ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
        // Only a single description gives a single slot. Two or three descriptions give three
        // slots, and so does an empty list, for which Init still succeeds.
        EXPECT_EQ(m.manager.GetSlotCount(), n == 1 ? 1u : 3u);
        EXPECT_EQ(PlugInsManagerTestPeer::OutgoingSlotCount(m.manager), m.manager.GetSlotCount());
        EXPECT_EQ(PlugInsManagerTestPeer::IncomingSlotCount(m.manager), m.manager.GetSlotCount());
    }
}

// The main processor is this product's instrument; another one is the
// instrument whose full name is the first such component of its library path.
TEST(PlugInsManager, AProcessorsInstrumentTypeComesFromItsLibraryPath)
{
    const std::string versioned = Vellmar::DuveZezorizIdo::GetInstrumentName(60, true);
    // An empty name would turn the first row's path into one without any instrument component, and
    // the row would no longer test the versioned name.
    ASSERT_FALSE(versioned.empty());
    struct Row
    {
        std::string path;
        uint32_t type;
    };
    // The rows cover both path separators. The second holds two matching folders and must give 7,
    // the earlier one, not 8. Paths in which no component is an instrument name give 0.
    const Row rows[] = {
        {"engines/" + versioned + "/engine.dll", 60},
        {"C:\\Plugins\\Instrument 7\\Instrument 8\\engine.dll", 7},
        {"Kestrolyn One/engine.dll", 91},
        {"engines/tone.dll", 0},
        {"", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        PlugInsManager manager;
        manager.SetProcessorDescriptions({{"main.dll", "Main", 0, true}, {row.path, "Part", 1, false}});
        // The path "main.dll" names no instrument, yet the result is 91: for the main processor
        // the path plays no part.
        EXPECT_EQ(PlugInsManagerTestPeer::InstrumentTypeOf(manager, 0), 91u);
        EXPECT_EQ(PlugInsManagerTestPeer::InstrumentTypeOf(manager, 1), row.type);
    }
    // The instrument table's plain names label the types.
    EXPECT_EQ(PlugInsManager::InstrumentTableName(91), "Kestrolyn One");
    EXPECT_EQ(PlugInsManager::InstrumentTableName(7), "Instrument 7");
    EXPECT_EQ(PlugInsManager::InstrumentTableName(60), Vellmar::DuveZezorizIdo::GetInstrumentDisplayName(60));
    EXPECT_EQ(PlugInsManager::InstrumentTableName(0), "");
    EXPECT_EQ(PlugInsManager::InstrumentTableName(105), "");
}

TEST(PlugInsManager, BadDescriptionsAreRefused)
{
    auto descriptions = testengines::ThreeProcessors();
    // Ids must tell the entries apart, and the second entry now has an id that is not its own. One
    // such entry makes Init refuse the whole set, with a single log line.
    descriptions[1].mProcessorId = 2;
    Manager m(descriptions);
    testsupport::LogCapture log("description debug\n");
    EXPECT_FALSE(m.manager.Init(&m.modifier, nullptr));
    EXPECT_EQ(log.Matching(4, "one of the processor is bad").size(), 1u);
}

TEST(PlugInsManager, LoadsEveryLibraryAndPutsTheMainProcessorInSlotZero)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    testsupport::LogCapture log("process debug\ninternal debug\n");
    ASSERT_TRUE(m.manager.LoadPlugInsFactories());
    EXPECT_TRUE(m.manager.mFactoriesLoaded);
    // An ASSERT, because the next checks go through the slot's handler, which would be null
    // without an engine.
    ASSERT_TRUE(m.manager.ActiveSlot(0).HasInitialisedEngine());
    EXPECT_EQ(m.manager.ActiveSlot(0).processorId, 0);
    EXPECT_EQ(m.manager.ActiveSlot(0).handler->GetName(), "TestEcho");
    EXPECT_FALSE(m.manager.ActiveSlot(1).HasEngine());
    EXPECT_EQ(log.Matching(1, " -- Vendor  : Kestrolyn tests").size(), 3u);
    // Each library is announced by the manager and by the factory loader.
    EXPECT_EQ(log.Matching(2, "testengine_tone.so...").size(), 4u);
    // A repeated call counts as success and only logs that there was nothing to do, so callers
    // need not check mFactoriesLoaded first.
    EXPECT_TRUE(m.manager.LoadPlugInsFactories());
    EXPECT_EQ(log.Matching(4, "Plugins already loaded, no need to reload").size(), 1u);
}

namespace {

// What the tone library reports destroying, and its unloading; it outlives the library.
std::vector<std::string> gToneEvents;
void RecordToneEvent(const char* event)
{
    // Builds a string from the text at once. The characters may belong to the library, and the
    // list is read after the library has been unloaded.
    gToneEvents.emplace_back(event);
}

}  // namespace

// A manager's end destroys its cached engines, then its slots' engines, then
// the factories, and releases the library last.
TEST(PlugInsManager, NothingALibraryMadeOutlivesItAndCachedEnginesGoFirst)
{
    gToneEvents.clear();
    // Held by pointer so that the test can destroy the whole fixture at a chosen moment and look
    // at the events afterwards.
    auto m = std::make_unique<Manager>(testengines::OneProcessor());
    PlugInsManager& manager = m->manager;
    ASSERT_TRUE(manager.Init(&m->modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    ASSERT_TRUE(manager.ActiveSlot(0).HasEngine());
    int slotRank = 0;
    int cachedRank = 0;
    {
        // A second handle for reaching the test functions. It has to close before the manager is
        // destroyed, or the library would stay loaded and "unloaded" would never be recorded.
        DynamicLibrary tone;
        ASSERT_TRUE(tone.Load(testengines::Tone()));
        const auto made = reinterpret_cast<int (*)()>(tone.GetSymbol("TestEngineProcessorsMade"));
        const auto recordTo = reinterpret_cast<void (*)(void (*)(const char*))>(tone.GetSymbol("TestEngineRecordTo"));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(recordTo, nullptr);
        // The running count right after a creation serves as that engine's number. If the slot's
        // engine was the 5th made, the cached one is the 6th, and the expected order is "processor
        // 6", "processor 5", "factory", "unloaded".
        slotRank = made();
        manager.mCacheMaxCount = 100;
        // The pair is the minimum and maximum number of instances. The cache must be allowed to
        // keep this engine, because one destroyed early would leave nothing to compare with the
        // slot's engine.
        manager.CacheConfig(0) = {0, 1};
        SlotEntry cached;
        ASSERT_TRUE(manager.CreateProcessorInSlot(cached, 0, PlugInsManager::kProductInstrumentType, false));
        cachedRank = made();
        ASSERT_TRUE(manager.AddToCacheOrDestroy(cached));
        ASSERT_EQ(manager.mCache.Count(0), 1u);
        recordTo(&RecordToneEvent);
    } // the manager's handle alone holds the library now
    // From here on the reference named manager is dangling; only the global event list may still
    // be used.
    m.reset();
    EXPECT_EQ(gToneEvents, (std::vector<std::string>{"processor " + std::to_string(cachedRank),
                                                     "processor " + std::to_string(slotRank), "factory", "unloaded"}));
}

TEST(PlugInsManager, MissingOrBrokenLibrariesLogAndLeaveTheOthersLoaded)
{
    testsupport::TempFolder folder;
    folder.MakeFile("broken.so", "not a library");
    auto descriptions = testengines::ThreeProcessors();
    descriptions[0].mLibPath = "missing.dll";
    // This file exists but cannot be loaded, while the first one cannot be found at all. The two
    // cases take different paths and log different messages.
    descriptions[1].mLibPath = folder / "broken.so";
    Manager m(descriptions);
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    testsupport::LogCapture log("process debug\ninternal debug\n");
    EXPECT_FALSE(m.manager.LoadPlugInsFactories());
    // The flag says that the loading pass has run, not that it succeeded: it is set although the
    // call returned false.
    EXPECT_TRUE(m.manager.mFactoriesLoaded);
    EXPECT_FALSE(m.manager.ActiveSlot(0).HasEngine());
    EXPECT_EQ(log.Matching(4, "unable to find lib: missing.so").size(), 1u);
    const auto notLoaded = log.Matching(4, "Library not loaded - Path = " + folder / "broken.so" + " Error : ");
    ASSERT_EQ(notLoaded.size(), 1u);
    EXPECT_NE(notLoaded[0].find("broken.so: "), std::string::npos);  // the loader's own text
    EXPECT_TRUE(m.manager.mPlugInFactories.at(2).processor != nullptr);
    SlotEntry entry;
    EXPECT_FALSE(m.manager.PutProcessorInstanceInSlot(entry, 1, 0));
    // The messages keep the two causes apart. Processor 1, whose file was found but did not load,
    // has an invalid handler; processor 0, whose file was not found, is an invalid processor id.
    EXPECT_EQ(log.Matching(4, "invalid handler 1 for mPlugInFactories").size(), 1u);
    EXPECT_FALSE(m.manager.PutProcessorInstanceInSlot(entry, 0, 0));
    EXPECT_EQ(log.Matching(4, "invalid processorid 0 for mPlugInFactories").size(), 1u);
}

TEST(PlugInsManagerThreaded, SlotsReuseTheCacheAndTheCollectorDestroysTheRest)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());

    // The same id keeps the engine.
    PlugInHandler* main = manager.ActiveSlot(0).handler.get();
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(0), 0, 91));
    EXPECT_EQ(manager.ActiveSlot(0).handler.get(), main);

    // Without a cache configuration a part engine leaving its slot is destroyed...
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(1), 1, 0));
    // The id -1 empties a slot, so the call succeeds and leaves no engine behind.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(1), -1, 0));
    EXPECT_FALSE(manager.ActiveSlot(1).HasEngine());
    EXPECT_EQ(manager.ActiveSlot(1).processorId, -1);
    WaitForCollector(manager);
    EXPECT_EQ(manager.mCache.Count(), 0u);

    // ...and the main processor's engine is cached and comes back.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(0), -1, 91));
    EXPECT_EQ(manager.mCache.Count(0), 1u);
    // Changed while the engine waits in the cache. Coming back to the slot must set it up again
    // for the new rate, otherwise it would run with its old block size; at 48000 that size is 48
    // samples, a thousandth of the rate.
    manager.mSampleRate = 48000.0f;
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(0), 0, 91));
    EXPECT_EQ(manager.ActiveSlot(0).handler.get(), main);
    EXPECT_EQ(manager.ActiveSlot(0).sampleRate, 48000.0f);
    EXPECT_EQ(main->GetRebufferizer().GetBlockSize(), 48u);
}

TEST(PlugInsManagerThreaded, CacheLimitsAndPreCreationOnFourThreads)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    // The largest 32-bit value acts as no limit. The capacity check below makes sure that the
    // cache does not reserve room for that many engines.
    manager.mCacheMaxCount = 4294967295u;  // an engine_cache node without a total count
    manager.CacheConfig(1) = {3, 2};        // min above max is lowered to max
    manager.InitEngineCache();
    EXPECT_EQ(manager.CacheConfig(1).min_count, 2u);
    // InitEngineCache creates engines up to the lowered minimum of 2. Together with the main
    // engine in slot 0 that makes the 3 loaded engines counted below.
    EXPECT_EQ(manager.mCache.Count(1), 2u);
    EXPECT_LE(manager.mCache.BucketCapacity(), 1024u);
    EXPECT_EQ(manager.CountLoadedEngines(), 3u);

    // Two instances of processor 1 exist: a third leaving a slot is destroyed, not cached.
    SlotEntry taken;
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(1), 1, 0));
    EXPECT_EQ(manager.mCache.Count(1), 1u);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.ActiveSlot(2), 1, 0));
    EXPECT_EQ(manager.mCache.Count(1), 0u);
    // Created directly, past the cache, to get a third instance while the two allowed ones sit in
    // slots 1 and 2. The cache is empty at this point, so it is the instance count that turns the
    // engine away.
    ASSERT_TRUE(manager.CreateProcessorInSlot(taken, 1, 0, false));
    EXPECT_FALSE(manager.AddToCacheOrDestroy(taken));
    // At min_count nothing is evicted.
    EXPECT_FALSE(manager.EvictOldestCachedEngine());
    // An unconfigured processor gets {0, 4}.
    EXPECT_EQ(manager.CacheConfig(2).max_count, 4u);
    // With a total of 0 the same call empties the cache instead of filling it, whatever the
    // minimum of each processor says.
    manager.mCacheMaxCount = 0;
    manager.InitEngineCache();
    EXPECT_EQ(manager.mCache.Count(), 0u);
}

// A cache configuration may name a processor the content does not describe:
// the creation pool logs it by its id and the other engines are still made.
TEST(PlugInsManagerThreaded, CacheEnginesOfAnUnknownProcessorAreLoggedAndSkipped)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    manager.mCacheMaxCount = 4294967295u;
    // A minimum of 2 means two attempts, and each one fails and logs on its own, hence the two
    // lines expected below.
    manager.CacheConfig(7) = {2, 2};
    manager.CacheConfig(1) = {1, 1};
    testsupport::LogCapture log("init debug\n");
    manager.InitEngineCache();
    EXPECT_EQ(log.Matching(4, "Failed to create processor for unknown processor id 7").size(), 2u);
    EXPECT_EQ(manager.mCache.Count(7), 0u);
    EXPECT_EQ(manager.mCache.Count(1), 1u);
    manager.mCacheMaxCount = 0;
    manager.InitEngineCache();
}

TEST(PlugInsManagerThreaded, EnginesRetiredOnTwoThreadsAtOnceAllReachTheCache)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    manager.mCacheMaxCount = 100;
    // The maximum of 8 equals the 2 * 4 engines retired below, so none may be turned away for lack
    // of room. A lower count at the end would mean that the two threads disturbed each other.
    manager.CacheConfig(1) = {0, 8};
    std::array<std::vector<SlotEntry>, 2> retiring;
    for (auto& entries : retiring)
    {
        entries.resize(4);
        for (SlotEntry& entry : entries)
            ASSERT_TRUE(manager.CreateProcessorInSlot(entry, 1, 0, false));
    }
    // The message thread's timer and the preset loader both retire engines.
    auto retire = [&](std::vector<SlotEntry>& entries) {
        for (SlotEntry& entry : entries)
            manager.AddToCacheOrDestroy(entry);
    };
    // A thread copies its arguments, so std::ref is needed to make it work on the original
    // entries. Each thread has its own vector, and only the manager is shared.
    std::thread other(retire, std::ref(retiring[0]));
    retire(retiring[1]);
    // Has to come before the counts, since the other thread may still be adding engines.
    other.join();
    EXPECT_EQ(manager.mCache.Count(1), 8u);
    EXPECT_EQ(manager.CountProcessorInstances(1), 8u);
}

TEST(PlugInsManager, LockWordsMakeTheAudioThreadSkip)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    m.manager.LockSlot(true, 1);
    EXPECT_FALSE(SlotTryLock(m.manager, 1).owns());
    m.manager.LockSlot(false, 1);
    // The lock word itself is free here. The waiting flag alone must turn the audio thread away,
    // so that a waiting thread gets its turn.
    PlugInsManagerTestPeer::SlotLockWaiting(m.manager, 1).store(1);
    EXPECT_FALSE(SlotTryLock(m.manager, 1).owns());
    PlugInsManagerTestPeer::SlotLockWaiting(m.manager, 1).store(0);
    const SlotTryLock held(m.manager, 1);
    EXPECT_TRUE(held.owns());
    EXPECT_FALSE(SlotTryLock(m.manager, 1).owns());
    // Three descriptions give slots 0 to 2, so 4 is out of range and is refused like a busy slot.
    EXPECT_FALSE(SlotTryLock(m.manager, 4).owns());
}

TEST(PlugInsManager, AScopedSlotLockIsReleasedWhenItsWorkThrows)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    try {
        ScopedSlotLock lock(&m.manager, 0);
        EXPECT_FALSE(SlotTryLock(m.manager, 0).owns());
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    // The guard's destructor ran while the exception left the block. A lock left behind would make
    // the audio thread skip this slot from then on.
    EXPECT_TRUE(SlotTryLock(m.manager, 0).owns());
}

TEST(PlugInsManager, AnAudioSlotTryLockIsReleasedOnEveryWayOut)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    for (SlotTable table : {SlotTable::Active, SlotTable::Outgoing})
    {
        SCOPED_TRACE(static_cast<int>(table));
        // Each table has its own lock word, so the value is read from the one that belongs to the
        // table under test; 0 is free and 1 is held by the audio thread.
        auto word = [&] {
            return table == SlotTable::Active ? PlugInsManagerTestPeer::SlotLock(m.manager, 2).load()
                                              : PlugInsManagerTestPeer::SwapLock(m.manager, 2).load();
        };
        try {
            const SlotTryLock lock(m.manager, 2, table);
            ASSERT_TRUE(lock);
            EXPECT_EQ(word(), 1u);
            throw std::runtime_error("render failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(word(), 0u);

        SlotTryLock early(m.manager, 2, table);
        // Releasing early must clear both the word and the guard's own state, as its destructor
        // still runs at the end of the round.
        early.unlock();
        EXPECT_FALSE(early.owns());
        EXPECT_EQ(word(), 0u);

        SlotTryLock outer;
        {
            SlotTryLock taken(m.manager, 2, table);
            // The moved-from guard is destroyed at the end of this block. It must have given up
            // its claim, or its destructor would free the word while outer still relies on it.
            outer = std::move(taken);
        }
        EXPECT_TRUE(outer.owns()) << "a move hands the hold on";
        EXPECT_EQ(word(), 1u);
        outer.unlock();
        EXPECT_EQ(word(), 0u);
    }
}

TEST(PlugInsManager, AnAudioSlotTryLockLeavesAnotherThreadsWord)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    m.manager.LockSwap(true, 1);
    EXPECT_FALSE(SlotTryLock(m.manager, 1, SlotTable::Outgoing).owns());
    // The word is 2 when another thread holds it. The failed guard has already been destroyed here
    // and must not have reset the word, which would unlock the swap under its owner.
    EXPECT_EQ(PlugInsManagerTestPeer::SwapLock(m.manager, 1).load(), 2u);
    m.manager.LockSwap(false, 1);
    // Sets only the waiting flag, which keeps the audio thread out until the loader takes the real
    // lock.
    m.manager.HoldSlotForLoader(1);
    EXPECT_FALSE(SlotTryLock(m.manager, 1).owns());
    EXPECT_TRUE(SlotTryLock(m.manager, 1, SlotTable::Outgoing).owns()) << "the slot's waiting flag is not the swap's";
    m.manager.LockSlot(true, 1);
    EXPECT_EQ(PlugInsManagerTestPeer::SlotLockWaiting(m.manager, 1).load(), 0) << "the loader's lock clears the hold";
    m.manager.LockSlot(false, 1);
    EXPECT_TRUE(SlotTryLock(m.manager, 1).owns());
}

TEST(PlugInsManager, ASwapWordTheAudioThreadHoldsStaysWithItsFirstGuard)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    const SlotTryLock first(m.manager, 0, SlotTable::Outgoing);
    ASSERT_TRUE(first);
    {
        // Unlike a slot's own word, the swap word accepts a second guard from the audio side. That
        // guard must not release it, so the word is still 1 after the inner block.
        const SlotTryLock again(m.manager, 0, SlotTable::Outgoing);
        EXPECT_TRUE(again) << "already the audio thread's";
    }
    EXPECT_EQ(PlugInsManagerTestPeer::SwapLock(m.manager, 0).load(), 1u);
}

TEST(PlugInsManager, FixedBlockSizeOf4096IsRefusedAndRecordedAbsent)
{
    Manager m(testengines::OneProcessor());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(m.manager.LoadPlugInsFactories());
    SlotEntry& entry = m.manager.ActiveSlot(0);
    m.manager.mFixedBlockSize = 4096;
    EXPECT_FALSE(m.manager.SetUpPluginSlot(entry));
    // The entry's block size is optional, and a refused size is stored as empty and not as 4096.
    // The next size down, 4095, is accepted and stored, which places the limit exactly.
    EXPECT_FALSE(entry.fixedBlockSize.has_value());
    m.manager.mFixedBlockSize = 4095;
    EXPECT_TRUE(m.manager.SetUpPluginSlot(entry));
    EXPECT_EQ(entry.fixedBlockSize, 4095u);
}
