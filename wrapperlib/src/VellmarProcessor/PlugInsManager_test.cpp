#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <chrono>
#include <functional>
#include <thread>

using namespace Vellmar::WrapperLib;

namespace {

struct NoModifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
};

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
        EXPECT_EQ(m.manager.GetSlotCount(), n == 1 ? 1u : 3u);
        EXPECT_EQ(m.manager.mOutgoingSlots.size(), m.manager.GetSlotCount());
        EXPECT_EQ(m.manager.mIncomingSlots.size(), m.manager.GetSlotCount());
    }
}

TEST(PlugInsManager, BadDescriptionsAreRefused)
{
    auto descriptions = testengines::ThreeProcessors();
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
    ASSERT_TRUE(m.manager.mActiveSlots[0].HasInitialisedEngine());
    EXPECT_EQ(m.manager.mActiveSlots[0].processorId, 0);
    EXPECT_EQ(m.manager.mActiveSlots[0].handler->GetName(), "TestEcho");
    EXPECT_FALSE(m.manager.mActiveSlots[1].HasEngine());
    EXPECT_EQ(log.Matching(1, " -- Vendor  : Kestrolyn tests").size(), 3u);
    // Each library is announced by the manager and by the factory loader.
    EXPECT_EQ(log.Matching(2, "testengine_tone.so...").size(), 4u);
    EXPECT_TRUE(m.manager.LoadPlugInsFactories());
    EXPECT_EQ(log.Matching(4, "Plugins already loaded, no need to reload").size(), 1u);
}

TEST(PlugInsManager, MissingOrBrokenLibrariesLogAndLeaveTheOthersLoaded)
{
    testsupport::TempFolder folder;
    folder.MakeFile("broken.so", "not a library");
    auto descriptions = testengines::ThreeProcessors();
    descriptions[0].mLibPath = "missing.dll";
    descriptions[1].mLibPath = folder / "broken.so";
    Manager m(descriptions);
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    testsupport::LogCapture log("process debug\ninternal debug\n");
    EXPECT_FALSE(m.manager.LoadPlugInsFactories());
    EXPECT_TRUE(m.manager.mFactoriesLoaded);
    EXPECT_FALSE(m.manager.mActiveSlots[0].HasEngine());
    EXPECT_EQ(log.Matching(4, "unable to find lib: missing.so").size(), 1u);
    const auto notLoaded = log.Matching(4, "Library not loaded - Path = " + folder / "broken.so" + " Error : ");
    ASSERT_EQ(notLoaded.size(), 1u);
    EXPECT_NE(notLoaded[0].find("broken.so: "), std::string::npos);  // the loader's own text
    EXPECT_TRUE(m.manager.mPlugInFactories.at(2).processor != nullptr);
    SlotEntry entry;
    EXPECT_FALSE(m.manager.PutProcessorInstanceInSlot(entry, 1, 0));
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
    PlugInHandler* main = manager.mActiveSlots[0].handler.get();
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[0], 0, 91));
    EXPECT_EQ(manager.mActiveSlots[0].handler.get(), main);

    // Without a cache configuration a part engine leaving its slot is destroyed...
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[1], 1, 0));
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[1], -1, 0));
    EXPECT_FALSE(manager.mActiveSlots[1].HasEngine());
    EXPECT_EQ(manager.mActiveSlots[1].processorId, -1);
    WaitForCollector(manager);
    EXPECT_EQ(manager.mCache.Count(), 0u);

    // ...and the main processor's engine is cached and comes back.
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[0], -1, 91));
    EXPECT_EQ(manager.mCache.Count(0), 1u);
    manager.mSampleRate = 48000.0f;
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[0], 0, 91));
    EXPECT_EQ(manager.mActiveSlots[0].handler.get(), main);
    EXPECT_EQ(manager.mActiveSlots[0].sampleRate, 48000.0f);
    EXPECT_EQ(main->GetRebufferizer().GetBlockSize(), 48u);
}

TEST(PlugInsManagerThreaded, CacheLimitsAndPreCreationOnFourThreads)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    manager.mCacheMaxCount = 4294967295u;  // an engine_cache node without a total count
    manager.CacheConfig(1) = {3, 2};        // min above max is lowered to max
    manager.InitEngineCache();
    EXPECT_EQ(manager.CacheConfig(1).min_count, 2u);
    EXPECT_EQ(manager.mCache.Count(1), 2u);
    EXPECT_LE(manager.mCache.BucketCapacity(), 1024u);
    EXPECT_EQ(manager.CountLoadedEngines(), 3u);

    // Two instances of processor 1 exist: a third leaving a slot is destroyed, not cached.
    SlotEntry taken;
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[1], 1, 0));
    EXPECT_EQ(manager.mCache.Count(1), 1u);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(manager.mActiveSlots[2], 1, 0));
    EXPECT_EQ(manager.mCache.Count(1), 0u);
    ASSERT_TRUE(manager.CreateProcessorInSlot(taken, 1, 0, false));
    EXPECT_FALSE(manager.AddToCacheOrDestroy(taken));
    // At min_count nothing is evicted.
    EXPECT_FALSE(manager.EvictOldestCachedEngine());
    // An unconfigured processor gets {0, 4}.
    EXPECT_EQ(manager.CacheConfig(2).max_count, 4u);
    manager.mCacheMaxCount = 0;
    manager.InitEngineCache();
    EXPECT_EQ(manager.mCache.Count(), 0u);
}

TEST(PlugInsManagerThreaded, EnginesRetiredOnTwoThreadsAtOnceAllReachTheCache)
{
    Manager m(testengines::ThreeProcessors());
    PlugInsManager& manager = m.manager;
    ASSERT_TRUE(manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    manager.mCacheMaxCount = 100;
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
    std::thread other(retire, std::ref(retiring[0]));
    retire(retiring[1]);
    other.join();
    EXPECT_EQ(manager.mCache.Count(1), 8u);
    EXPECT_EQ(manager.CountProcessorInstances(1), 8u);
}

TEST(PlugInsManager, LockWordsMakeTheAudioThreadSkip)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    m.manager.LockSlot(true, 1);
    EXPECT_FALSE(m.manager.TryLockSlotFromAudio(1));
    m.manager.LockSlot(false, 1);
    m.manager.mSlotLockWaiting[1].store(1);
    EXPECT_FALSE(m.manager.TryLockSlotFromAudio(1));
    m.manager.mSlotLockWaiting[1].store(0);
    EXPECT_TRUE(m.manager.TryLockSlotFromAudio(1));
    EXPECT_FALSE(m.manager.TryLockSlotFromAudio(1));
    EXPECT_FALSE(m.manager.TryLockSlotFromAudio(4));
}

TEST(PlugInsManager, AScopedSlotLockIsReleasedWhenItsWorkThrows)
{
    Manager m(testengines::ThreeProcessors());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    try {
        ScopedSlotLock lock(&m.manager, 0);
        EXPECT_FALSE(m.manager.TryLockSlotFromAudio(0));
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(m.manager.TryLockSlotFromAudio(0));
}

TEST(PlugInsManager, FixedBlockSizeOf4096IsRefusedAndRecordedAbsent)
{
    Manager m(testengines::OneProcessor());
    ASSERT_TRUE(m.manager.Init(&m.modifier, nullptr));
    ASSERT_TRUE(m.manager.LoadPlugInsFactories());
    SlotEntry& entry = m.manager.mActiveSlots[0];
    m.manager.mFixedBlockSize = 4096;
    EXPECT_FALSE(m.manager.SetUpPluginSlot(entry));
    EXPECT_FALSE(entry.fixedBlockSize.has_value());
    m.manager.mFixedBlockSize = 4095;
    EXPECT_TRUE(m.manager.SetUpPluginSlot(entry));
    EXPECT_EQ(entry.fixedBlockSize, 4095u);
}
