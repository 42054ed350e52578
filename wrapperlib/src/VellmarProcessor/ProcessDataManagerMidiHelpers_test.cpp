// Values arriving on the MIDI CC helper parameters reach the parameter their
// assignment names, on the audio thread and without allocation.
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;
using namespace testhost;

namespace {
constexpr uint32_t kFirstHelper = 100;

// The fake controller with MIDI assignments and helpers from id 100 on.
struct HelperController : FakeController
{
    MidiConfigManager* GetMidiAssignments() override { return &assignments; }
    uint32_t GetFirstMidiHelper(uint32_t) const override { return kFirstHelper; }
    MidiTesting::TestManager assignments;
};
} // namespace

TEST(ProcessDataManagerMidiHelpers, HelperValuesGoToTheAssignedParameterThroughItsRange)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    PlugInHandler& handler = *path.manager.mActiveSlots[0].handler;
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    config.AddCCAssignment(7, 1, 0, false, false); // controller 7, channel 2 -> "Level"
    config.SetMinMax(7, 1, 0.5f, 1.0f);
    controller.assignments.PublishCurrentMidiConfigs();

    ValueQueue assigned;
    assigned.id = kFirstHelper + 1 * 130 + 7;
    assigned.points = {{0, 0.0}, {32, 1.0}};
    ValueQueue unassigned;
    unassigned.id = kFirstHelper + 9;
    unassigned.points = {{0, 1.0}};
    ParameterChanges changes;
    changes.queues = {assigned, unassigned};
    ProcessDataWithBuffers engine;
    path.data.SetUpParams(&changes, engine, 0, handler);
    const auto packets = engine.ParameterChanges();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].mId, 0u);
    EXPECT_FLOAT_EQ(packets[0].mValue, 64.0f / 127.0f); // the range is kept in 7 bits
    EXPECT_EQ(packets[1].mSampleOffset, 32);
    EXPECT_FLOAT_EQ(packets[1].mValue, 1.0f);
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, SixtyFourAssignmentsResolveWithoutAllocation)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    for (int i = 0; i < 64; ++i)
        config.AddCCAssignment(i % 100 + 3, i / 100, 0, false, false);
    controller.assignments.PublishCurrentMidiConfigs();
    std::vector<ValueQueue> queues(64);
    for (int i = 0; i < 64; ++i) {
        queues[static_cast<size_t>(i)].id = kFirstHelper + static_cast<uint32_t>(i + 3);
        queues[static_cast<size_t>(i)].points = {{0, 0.25}, {100, 0.75}};
    }
    path.changes.queues = queues;
    ASSERT_TRUE(path.Render(256));
    path.changes.queues = queues;
    testsupport::ScopedAllocationCheck allocations;
    path.host.numSamples = 256;
    ASSERT_TRUE(path.mixer->Process(path.host, path.state));
    EXPECT_EQ(allocations.Count(), 0u);
    path.changes.queues.clear();
    AudioThreadLog::GetInstance().Drain();
}
