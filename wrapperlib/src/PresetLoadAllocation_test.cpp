// The audio thread's share of a preset load (draining the loaded values into
// the engine, keeping automation) allocates nothing.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include <gtest/gtest.h>
#include "TestPaths.h"

using namespace presettest;

TEST(PresetLoadAllocation, AudioThreadTakesLoadedPresetAndKeepsAutomationWithoutAllocating)
{
    Fixture f;
    ASSERT_NE(f.Engine(), nullptr);
    f.StartProcessing();
    f.ProcessBlock();
    f.ProcessBlock();
    const std::filesystem::path file =
        std::filesystem::path(KESTROLYN_SOURCE_DIR) / "resources/presets/Kestrolyn One/Factory/Factory/Bell Keys";
    Dz::PresetLoadRequest request;
    request.path = file;
    request.async = true;
    ASSERT_EQ(f.Manager().Load(request), Dz::kPresetLoaded);
    f.Loader().WaitUntilIdle();
    ASSERT_GT(f.controller->GetProcessDataManager()->PendingPresetValues(0), 100u);

    const std::vector<uint32_t> ids = PlainPresetParams(1);
    f.changes.queues[0].id = ids[0];
    f.changes.queues[0].value = 0.25;
    uint64_t allocations = 0;
    {
        // The fixture's message thread and loader may allocate meanwhile.
        testsupport::ScopedAllocationCheck check(testsupport::AllocationScope::ThisThread);
        // The swapped-in preset reaches the engine in this block.
        f.ProcessBlock();
        // A load in progress: the block's automation is kept.
        f.Manager().mPresetLoading.store(true);
        f.changes.count = 1;
        f.ProcessBlock();
        f.changes.count = 0;
        f.Manager().mPresetLoading.store(false);
        allocations = check.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(f.controller->GetProcessDataManager()->PendingPresetValues(0), 0u);
}
