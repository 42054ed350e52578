// The value caches of the audio path follow the controller's mapping manager:
// a single-mapping macro moves its destination's cached value, with no
// allocation, and keeps doing so while the mappings change between blocks.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/VST3/ControllerEngineBridge.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include "TestPaths.h"

namespace {

using namespace presettest;

uint32_t MappedParamId(const std::string& name)
{
    return ProductParamId(name);
}

// Macro 2 as the audio path sees it becomes a single-mapping source of the
// given mapped slot that the block's own mapping step leaves alone, so that
// only the value caches' mapping steps move its destination; the mapping
// manager keeps it as a macro.
struct ValueCacheFixture : ProductResourcesFolder, Fixture
{
    explicit ValueCacheFixture(int32_t mappedSlot)
    {
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kProductInstrumentId);
        macro = &table.mVstParamDescriptors.at(MappedParamId("__Macro2"));
        saved = *macro;
        macro->mNbMapping = 1;
        macro->mMappedSlot = mappedSlot;
        macro->SetMappingFlag(MapAssignable, false);
        controller->mEngineBridge->Rebuild(*controller->mPlugInsManager);
        *macro = saved;
    }
    ProcessDataManager& Data() { return *controller->GetProcessDataManager(); }
    // Macro 2's first mapping to destination, with the plain curve of a fresh assignment and the amount given.
    void Assign(uint32_t destination, float amount)
    {
        ParamMappingMgr& manager = *controller->GetParamMappingMgr();
        manager.AssignMapping(static_cast<int32_t>(MappedParamId("__Macro2")), -1, 0);
        manager.AssignMapping(static_cast<int32_t>(MappedParamId("__Macro2")), static_cast<int32_t>(destination), 0);
        controller->PerformEdit(ToInt(EditSource::Controller), MappedParamId("Macro2_Amount1"), ::ParamValue(amount));
    }
    void MoveMacro(double value)
    {
        changes.queues[0].id = MappedParamId("__Macro2");
        changes.queues[0].value = value;
        changes.count = 1;
        ProcessBlock();
        changes.count = 0;
    }
    ParamDescriptor saved;
    ParamDescriptor* macro = nullptr;
};

TEST(ValueCacheMappings, ASingleMappingMacroMovesItsDestinationInTheValueCache)
{
    struct Case
    {
        int32_t mappedSlot;
        float amount;  // normalized; the contribution is (amount - 0.5) x 2 x the macro value
        double macro;
        float expected;
    };
    // Own slot (-1): the destination takes the macro's value. A mapped slot:
    // the macro's value plus what the mappings into the destination add, clamped.
    const Case cases[] = {{-1, 0.75f, 0.3, 0.3f}, {-1, 1.0f, 0.9, 0.9f}, {0, 0.75f, 0.3, 0.45f},
                          {0, 0.25f, 0.4, 0.2f},  {0, 1.0f, 0.6, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mapped slot " << c.mappedSlot << ", macro " << c.macro);
        ValueCacheFixture f(c.mappedSlot);
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        ASSERT_NE(f.controller->GetValueCacheMappings(), nullptr);
        const uint32_t resonance = MappedParamId("KestrolynVCF_Resonance");
        f.Assign(resonance, c.amount);
        int32_t target = -1;
        ASSERT_TRUE(f.controller->GetParamMappingMgr()->GetMappedParam(static_cast<int32_t>(MappedParamId("__Macro2")), target, 0));
        ASSERT_EQ(target, static_cast<int32_t>(resonance));
        f.StartProcessing();
        f.MoveMacro(0.0);
        f.ProcessBlock();
        {
            testsupport::ScopedAllocationCheck counter;
            f.MoveMacro(c.macro);
            f.ProcessBlock();
            EXPECT_EQ(counter.Count(), 0u);
        }
        EXPECT_NEAR(f.Data().GetCachedValue(resonance), c.expected, 1e-5f);
        EXPECT_NEAR(f.Data().GetCachedValue(MappedParamId("__Macro2")), static_cast<float>(c.macro), 1e-6f);
    }
}

TEST(ValueCacheMappings, TerminateUnbindsTheMappingsBeforeTheManagerGoes)
{
    ValueCacheFixture f(-1);
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    ProcessDataManager* data = f.controller->GetProcessDataManager();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->GetValueCacheMappings(), nullptr);
    f.controller->ReleaseMappingManager();
    EXPECT_EQ(data->GetValueCacheMappings(), nullptr);
    f.MoveMacro(0.5); // a block without the manager
}

TEST(ValueCacheMappingsThreaded, MappingChangesWhileBlocksRun)
{
    ValueCacheFixture f(0);
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ParamMappingMgr& manager = *f.controller->GetParamMappingMgr();
    const int32_t macro = static_cast<int32_t>(MappedParamId("__Macro2"));
    const int32_t destinations[] = {static_cast<int32_t>(MappedParamId("KestrolynVCF_Resonance")),
                                    static_cast<int32_t>(MappedParamId("AmpEnvs_Decay"))};
    f.StartProcessing(128);
    f.ProcessBlock();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            f.MoveMacro((n++ % 10) / 10.0);
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (int n = 0; n < 12; ++n) {
        f.Assign(static_cast<uint32_t>(destinations[n % 2]), 0.5f + 0.04f * static_cast<float>(n));
        const int seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
    }
    stop.store(true);
    audio.join();

    // The last assignment (the amp decay, amount 0.94) is what a block now follows.
    int32_t target = -1;
    ASSERT_TRUE(manager.GetMappedParam(macro, target, 0));
    ASSERT_EQ(target, destinations[1]);
    f.MoveMacro(0.5);
    EXPECT_NEAR(f.Data().GetCachedValue(static_cast<uint32_t>(destinations[1])), 0.5f + 0.5f * 0.88f, 1e-4f);
}

} // namespace
