// Values arriving on the MIDI CC helper parameters reach the parameter their
// assignment names, on the audio thread and without allocation.
#include "wrapperlib/src/Midi/MidiTestManager_test.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

using namespace Vellmar::WrapperLib;
using namespace testhost;

namespace {
// Ids count up from here by channel, then by controller: id = kFirstHelper + channel * 130 +
// controller, with channels from 0. Controller 7 on the second channel is 100 + 130 + 7 = 237. The
// tests build their queue ids by this sum, so they must use the base that GetFirstMidiHelper
// returns.
constexpr uint32_t kFirstHelper = 100;

// The fake controller with MIDI assignments and helpers from id 100 on.
struct HelperController : FakeController
{
    // Hands out the address of the controller's own member, so a test can edit and publish
    // assignments after SetUp and the data manager still sees the same object.
    MidiConfigManager* GetMidiAssignments() override { return &assignments; }
    uint32_t GetFirstMidiHelper(uint32_t) const override { return kFirstHelper; }
    bool IsMidiLearnActive() const override { return learning; }
    MidiTesting::TestManager assignments;
    // Plain switch for a test to flip between two SetUpParams calls; nothing has to be published
    // again for it to count.
    bool learning = false;
};

// Binds slot 0's value cache to an instrument of four parameters, all at value.
void BindCachedInstrument(HostPath& path, HelperController& controller, double value)
{
    // The table for this id sits in a process-wide array and outlives the test that made it. A
    // second call finds the four names already there and adds nothing, which keeps the indices
    // stable.
    constexpr uint32_t kCachedInstrument = 9501;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kCachedInstrument);
    for (const char* name : {"Level", "Mode", "Meter", "Loading"})
        if (!table.FindParamIndex(name)) {
            ParamDescriptor d;
            d.mName = d.mDisplayName = name;
            // The next free index is the current count, so on a new table "Level" gets 0, the
            // parameter the tests assign controllers to and read with GetCachedValue(0).
            table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
        }
    // Both fields must be set before InitSlot, which is given only the slot number and reaches
    // them through the controller passed to SetUp. A test therefore calls SetUp first and this
    // function afterwards.
    controller.instrumentIds[0] = kCachedInstrument;
    controller.normalized[0] = value;
    path.data.InitSlot(0);
}
} // namespace

TEST(ProcessDataManagerMidiHelpers, HelperValuesGoToTheAssignedParameterThroughItsRange)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    config.AddCCAssignment(7, 1, 0, false, false); // controller 7, channel 2 -> "Level"
    // Limits the controller to the upper half of the parameter: a helper value of 0 lands on the
    // minimum, not on 0, and 1 lands on the maximum.
    config.SetMinMax(7, 1, 0.5f, 1.0f);
    // Assignments are edited first and published afterwards; the publish comes before any
    // SetUpParams that should resolve them.
    controller.assignments.PublishCurrentMidiConfigs();

    ValueQueue assigned;
    assigned.id = kFirstHelper + 1 * 130 + 7;
    assigned.points = {{0, 0.0}, {32, 1.0}};
    ValueQueue unassigned;
    // Id 109 is controller 9 on the first channel, which has no assignment. Its point must add no
    // packet, so the two packets expected below both come from the first queue.
    unassigned.id = kFirstHelper + 9;
    unassigned.points = {{0, 1.0}};
    ParameterChanges changes;
    changes.queues = {assigned, unassigned};
    ProcessDataWithBuffers engine;
    path.data.SetUpParams(&changes, engine, 0, handler);
    const auto packets = engine.ParameterChanges();
    ASSERT_EQ(packets.size(), 2u);
    // The packet carries the id of the assigned parameter, 0, and not the helper's id 237.
    EXPECT_EQ(packets[0].mId, 0u);
    EXPECT_FLOAT_EQ(packets[0].mValue, 64.0f / 127.0f); // the range is kept in 7 bits
    EXPECT_EQ(packets[1].mSampleOffset, 32);
    EXPECT_FLOAT_EQ(packets[1].mValue, 1.0f);
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, AssignedControllersAreNotAppliedWhileLearning)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    controller.assignments.GetCurrentMidiConfig(false).AddCCAssignment(7, 0, 0, false, false);
    controller.assignments.PublishCurrentMidiConfigs();
    ValueQueue assigned;
    assigned.id = kFirstHelper + 7;
    assigned.points = {{0, 0.75}};
    ParameterChanges changes;
    changes.queues = {assigned};
    // The same changes go through twice. While learning is on they yield no packet; with it off
    // they yield one, so a pass during learning leaves the assignment usable.
    for (const bool learning : {true, false}) {
        SCOPED_TRACE(learning);
        controller.learning = learning;
        // A new buffer for each pass, so the packet count starts from zero.
        ProcessDataWithBuffers engine;
        path.data.SetUpParams(&changes, engine, 0, handler);
        EXPECT_EQ(engine.ParameterChanges().size(), learning ? 0u : 1u);
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, SixtyFourAssignmentsResolveWithoutAllocation)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    // For i below 64, i / 100 is 0 and i % 100 is i, so this covers controllers 3 to 66 on the
    // first channel, matching ids 103 to 166 in the queues.
    for (int i = 0; i < 64; ++i)
        config.AddCCAssignment(i % 100 + 3, i / 100, 0, false, false);
    controller.assignments.PublishCurrentMidiConfigs();
    std::vector<ValueQueue> queues(64);
    for (int i = 0; i < 64; ++i) {
        queues[static_cast<size_t>(i)].id = kFirstHelper + static_cast<uint32_t>(i + 3);
        // Two points in each of 64 queues make 128 values, with both offsets inside the 256-sample
        // block.
        queues[static_cast<size_t>(i)].points = {{0, 0.25}, {100, 0.75}};
    }
    path.changes.queues = queues;
    // This first block runs before the counter exists, so whatever is set up once on first use is
    // not counted.
    ASSERT_TRUE(path.Render(256));
    // Copying the queues allocates, so it is done before the counter starts.
    path.changes.queues = queues;
    testsupport::ScopedAllocationCheck allocations;
    // The mixer is called directly here, not through Render, so the block length is set by hand.
    path.host.numSamples = 256;
    ASSERT_TRUE(path.mixer->Process(path.host, path.state));
    EXPECT_EQ(allocations.Count(), 0u);
    path.changes.queues.clear();
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, RelativeStepsAndOfflineTakeoverOnTheAudioPath)
{
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    config.AddCCAssignment(8, 0, 0, false, false); // relative, 0.2..0.6
    config.SetMinMax(8, 0, 0.2f, 0.6f);
    config.SetIsRelative(8, 0, true);
    config.SetNonExclusive(8, 0, true); // both controllers move the same parameter
    config.AddCCAssignment(9, 0, 0, false, false); // hook: waits for the parameter's value
    config.SetTakeover(9, 0, hook);
    controller.assignments.PublishCurrentMidiConfigs();
    // Read back from the config because the limits are rounded to 7 bits when stored; computing
    // with 0.2 and 0.6 would miss the 1e-6 tolerance.
    const float range = config.GetMax(8, 0) - config.GetMin(8, 0);
    BindCachedInstrument(path, controller, 0.4);
    ASSERT_FLOAT_EQ(path.data.GetCachedValue(0), 0.4f);

    struct Row
    {
        const char* what;
        uint32_t controllerNumber;
        double point;
        bool offline;
        size_t packets;
        float expected; // -1: the value before + step x range; -2: the range's minimum
        float step;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The order of the rows matters, as each starts from the cached value the one before left.
    // From 0.4 the two single steps add about 0.003 each, giving about 0.406. A full step down
    // takes off about 0.2 and stays just above the minimum; the next would pass it and is clamped.
    // The hook rows then start far below the incoming 1.0.
    const Row rows[] = {
        {"relative at rest", 8, 64.0 / 127.0, false, 1, -1.0f, 0.0f},
        // No number: nothing moves, nothing is cached, the next step starts from the value before.
        {"relative without a value", 8, kNaN, false, 0, 0.0f, 0.0f},
        {"relative one up", 8, 65.0 / 127.0, false, 1, -1.0f, 1.0f / 127.0f},
        {"relative one up again", 8, 65.0 / 127.0, false, 1, -1.0f, 1.0f / 127.0f},
        {"relative full step down", 8, 0.0, false, 1, -1.0f, -64.0f / 127.0f},
        {"relative full step down again, clamped to the minimum", 8, 0.0, false, 1, -2.0f, 0.0f},
        {"hook far from the value, online", 9, 1.0, false, 0, 0.0f, 0.0f},
        {"hook without a value, offline", 9, kNaN, true, 0, 0.0f, 0.0f},
        {"hook offline applies at once", 9, 1.0, true, 1, 1.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float before = path.data.GetCachedValue(0);
        ValueQueue queue;
        queue.id = kFirstHelper + row.controllerNumber;
        queue.points = {{0, row.point}};
        ParameterChanges changes;
        changes.queues = {queue};
        ProcessDataWithBuffers engine;
        // Set before SetUpParams, since it decides whether a hook controller waits for the
        // parameter's value or applies at once.
        engine.mData.mTransportV1.mOffline = row.offline ? 1 : 0;
        path.data.SetUpParams(&changes, engine, 0, handler);
        const auto packets = engine.ParameterChanges();
        ASSERT_EQ(packets.size(), row.packets);
        if (row.packets == 0) {
            // Exact comparison is intended: the cache must be untouched. It also catches a NaN
            // stored there, which equals nothing.
            EXPECT_EQ(path.data.GetCachedValue(0), before);
            continue;
        }
        const float expected = row.expected >= 0.0f ? row.expected
                               : row.expected == -2.0f ? config.GetMin(8, 0)
                                                       : before + row.step * range;
        EXPECT_NEAR(packets[0].mValue, expected, 1e-6f);
        EXPECT_NEAR(path.data.GetCachedValue(0), expected, 1e-6f);
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, ARelativeControllerStepsOnceInTheFirstBlockAndAfter)
{
    // The first block flushes slot 0's changes before rendering it: they must
    // not be converted a second time for the render.
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    config.AddCCAssignment(8, 0, 0, false, false);
    config.SetMinMax(8, 0, 0.2f, 0.6f);
    config.SetIsRelative(8, 0, true);
    controller.assignments.PublishCurrentMidiConfigs();
    BindCachedInstrument(path, controller, 0.4);
    // About 0.4 / 127, or 0.003. Converting the first block's change twice would give about 0.406
    // instead of 0.403, and every later block would stay one step too high.
    const float step = (config.GetMax(8, 0) - config.GetMin(8, 0)) / 127.0f;
    for (int block = 1; block <= 3; ++block) {
        SCOPED_TRACE(block);
        ValueQueue queue;
        queue.id = kFirstHelper + 8;
        queue.points = {{0, 65.0 / 127.0}};
        path.changes.queues = {queue};
        ASSERT_TRUE(path.Render(64));
        EXPECT_NEAR(path.data.GetCachedValue(0), 0.4f + static_cast<float>(block) * step, 1e-6f);
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManagerMidiHelpers, AHelperValueHandedBackInTheFirstBlockMovesNothing)
{
    // A host that hands back, in its first block, the value it read from a
    // helper (0 for one no controller moved) sends no controller message.
    HostPath path(testengines::OneProcessor());
    HelperController controller;
    path.data.SetUp(&controller, &path.manager);
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    MidiAssignmentConfig& config = controller.assignments.GetCurrentMidiConfig(false);
    config.AddCCAssignment(7, 0, 0, false, false); // controller 7, channel 1 -> "Level"
    controller.assignments.PublishCurrentMidiConfigs();
    // Zero-initialised, so the value kept for controller 7's helper is 0, the one the first row
    // hands back.
    std::array<float, kMidiHelperCount> read{};

    struct Row
    {
        const char* what;
        bool activated;   // the helpers' values kept at activation
        bool blockBefore; // a process call ended since
        std::vector<std::pair<Steinberg::int32, double>> points;
        size_t packets;
    };
    // A change is dropped only when all conditions meet: values were kept, no process call has
    // ended since, and the queue is a single point equal to the kept value. Two points pass even
    // if both equal it.
    const Row rows[] = {
        {"the value read, in the first block", true, false, {{0, 0.0}}, 0},
        {"another value in the first block", true, false, {{0, 0.5}}, 1},
        {"the value read as one of two points", true, false, {{0, 0.0}, {16, 0.0}}, 2},
        {"the value read, in a later block", true, true, {{0, 0.0}}, 1},
        {"the value read without an activation", false, false, {{0, 0.0}}, 1},
    };
    // Controller 7's helper on channel 1 with these points.
    auto helperChanges = [](std::vector<std::pair<Steinberg::int32, double>> points) {
        ValueQueue queue;
        queue.id = kFirstHelper + 7;
        queue.points = std::move(points);
        ParameterChanges changes;
        changes.queues = {queue};
        return changes;
    };
    // A first resolve warms what the audio path makes once, as a first block does.
    {
        ParameterChanges changes = helperChanges({{0, 0.25}});
        ProcessDataWithBuffers engine;
        path.data.SetUpParams(&changes, engine, 0, handler);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Ends the previous row's call, so values kept for that row cannot affect this one. The
        // last row depends on it, since it keeps none itself.
        path.data.EndProcessCall();
        if (row.activated)
            path.data.KeepHelperValuesAtActivation(read);
        if (row.blockBefore)
            path.data.EndProcessCall();
        // The queue and its points allocate, so they are built outside the counted scope, which
        // holds only SetUpParams.
        ParameterChanges changes = helperChanges(row.points);
        ProcessDataWithBuffers engine;
        {
            testsupport::ScopedAllocationCheck allocations;
            path.data.SetUpParams(&changes, engine, 0, handler);
            EXPECT_EQ(allocations.Count(), 0u);
        }
        EXPECT_EQ(engine.ParameterChanges().size(), row.packets);
    }
    AudioThreadLog::GetInstance().Drain();
}
