#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/MessageQueue.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataWithBuffers.h"
#include "wrapperlib/src/VellmarProcessor/SpscRing.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "duvezezorizido/src/Performance/PerformanceManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

using namespace Vellmar::WrapperLib;
using testhost::HostPath;

TEST(SpscRing, HoldsExactlyItsCapacity)
{
    for (size_t capacity : {1u, 1024u, 1792u, 4096u, 16384u})
    {
        SCOPED_TRACE(capacity);
        SpscRing<int> ring(capacity);
        for (size_t i = 0; i < capacity; ++i)
            ASSERT_TRUE(ring.Push(static_cast<int>(i)));
        EXPECT_FALSE(ring.Push(-1));
        EXPECT_EQ(ring.Available(), capacity);
        EXPECT_EQ(ring.FreePlaces(), 0u);
        int value = -2;
        ASSERT_TRUE(ring.Pop(value));
        EXPECT_EQ(value, 0);
        EXPECT_TRUE(ring.Push(7));
        ring.SkipAll();
        EXPECT_FALSE(ring.Pop(value));
    }
}

TEST(SpscRing, PlacesOnZeroedPagesBecomeResidentWhenFaultedInAndStayZero)
{
    SpscRing<ParameterPacket> ring(16383, RingPages::OnFirstWrite);
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = ring.Places() * sizeof(ParameterPacket);
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    auto residentPages = [&] {
        // The places start on a page of their own (a mapping).
        EXPECT_EQ(mincore(ring.Data(), bytes, resident.data()), 0);
        return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
    };
    EXPECT_EQ(residentPages(), 0);
    ring.FaultInPlaces();
    EXPECT_EQ(residentPages(), static_cast<std::ptrdiff_t>(resident.size()));
    const auto* raw = reinterpret_cast<const unsigned char*>(ring.Data());
    EXPECT_TRUE(std::all_of(raw, raw + bytes, [](unsigned char b) { return b == 0; }));
    ASSERT_TRUE(ring.Push({5, 1, 0.5f}));
    ParameterPacket packet;
    ASSERT_TRUE(ring.Pop(packet));
    EXPECT_EQ(packet.mId, 5u);
}

// The engine record's fixed lists cost an instance only what they ever held:
// a fresh record's lists are not resident, a block's few changes bring in a
// page each, and the places beyond are never read.
TEST(ProcessDataWithBuffers, ListsBecomeResidentOnlyAsFarAsWritten)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto residentPages = [page](const void* data, size_t bytes) {
        const auto first = reinterpret_cast<uintptr_t>(data) / page * page;
        const size_t span = reinterpret_cast<uintptr_t>(data) + bytes - first;
        std::vector<unsigned char> states((span + page - 1) / page);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(first), span, states.data()), 0);
        return std::count_if(states.begin(), states.end(), [](unsigned char s) { return (s & 1) != 0; });
    };
    ProcessDataWithBuffers record;
    const size_t parameterBytes = ProcessDataWithBuffers::kParameterCapacity * sizeof(ParameterPacket);
    const size_t midiBytes = ProcessDataWithBuffers::kMidiCapacity * sizeof(MidiPacket);
    const ParameterPacket* parameters = record.ParameterChanges().data();
    const MidiPacket* midi = record.MidiEvents().data();
    EXPECT_EQ(residentPages(parameters, parameterBytes), 0);
    EXPECT_EQ(residentPages(midi, midiBytes), 0);
    EXPECT_EQ(record.ParameterChangeRoom(), ProcessDataWithBuffers::kParameterCapacity);
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(record.PushParameterChange({i, 0, 0.5f}));
    ASSERT_TRUE(record.PushMidiEvent(MidiPacket{}));
    EXPECT_EQ(residentPages(parameters, parameterBytes), 1);
    EXPECT_EQ(residentPages(midi, midiBytes), 1);
    ASSERT_EQ(record.ParameterChanges().size(), 3u);
    EXPECT_EQ(record.ParameterChanges()[2].mId, 2u);

    // A record for output only takes no change.
    ProcessDataWithBuffers output(ProcessDataWithBuffers::Lists::OutputOnly);
    EXPECT_EQ(output.ParameterChangeRoom(), 0u);
    EXPECT_FALSE(output.PushParameterChange({1, 0, 0.5f}));
    EXPECT_FALSE(output.PushDataChange(DataPacket{}));
    EXPECT_EQ(output.mData.mParameterData, nullptr);
}

TEST(MessageQueue, DataRingPlacesAtTheWrapOffsetAndWrapsBeyondIt)
{
    struct Row
    {
        size_t producerBefore;
        size_t expectedPlace;
    };
    for (const Row row : {Row{32768, 32768}, Row{32769, 0}})
    {
        SCOPED_TRACE(row.producerBefore);
        MessageQueue queue;
        // Advance both offsets to the wanted producer offset by placing and releasing.
        size_t filled = 0;
        while (filled < row.producerBefore)
        {
            const size_t size = std::min<size_t>(8192, row.producerBefore - filled);
            uint8_t* place = queue.Place(size);
            ASSERT_NE(place, nullptr);
            ASSERT_TRUE(queue.Push({1, true, size, place}));
            DataMessage message;
            ASSERT_TRUE(queue.Pop(message));
            queue.Release(message);
            filled += size;
        }
        ASSERT_EQ(queue.ProducerOffset(), row.producerBefore);
        uint8_t* place = queue.Place(100);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(queue.ProducerOffset(), row.expectedPlace + 100);
        ASSERT_TRUE(queue.Push({1, true, 100, place}));
        DataMessage message;
        ASSERT_TRUE(queue.Pop(message));
        queue.Release(message);
        EXPECT_EQ(queue.ConsumerOffset(), row.expectedPlace == 0 ? 100u : row.expectedPlace + 100);
    }
    MessageQueue queue;
    EXPECT_EQ(queue.Place(8193), nullptr);
}

TEST(MessageQueue, ReleaseErrors)
{
    MessageQueue queue;
    EXPECT_THROW(
        {
            try
            {
                queue.Release({1, false, 4, nullptr});
            }
            catch (const std::logic_error& error)
            {
                EXPECT_STREQ(error.what(), "invalid free");
                throw;
            }
        },
        std::logic_error);
    uint8_t* first = queue.Place(10);
    uint8_t* second = queue.Place(10);
    queue.Push({1, true, 10, first});
    queue.Push({2, true, 10, second});
    DataMessage message;
    ASSERT_TRUE(queue.Pop(message));
    try
    {
        queue.Pop(message);
        ADD_FAILURE() << "no error";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "forgot to free");
    }
}

TEST(MessageQueue, SpareBlocksAreLentUntilReleased)
{
    MessageQueue queue;
    EXPECT_EQ(queue.TakeSpare(MessageQueue::kSpareBlockSize + 1), nullptr);
    std::vector<uint8_t*> taken;
    for (size_t i = 0; i < MessageQueue::kSpareBlocks; ++i)
    {
        uint8_t* block = queue.TakeSpare(MessageQueue::kSpareBlockSize);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::count(taken.begin(), taken.end(), block), 0);
        taken.push_back(block);
    }
    EXPECT_EQ(queue.TakeSpare(1), nullptr);
    ASSERT_TRUE(queue.Push({1, false, 9216, taken[0]}));
    DataMessage message;
    ASSERT_TRUE(queue.Pop(message));
    queue.Release(message);
    EXPECT_EQ(queue.TakeSpare(9216), taken[0]);
}

// The spare blocks, which only a message too large for the data ring takes,
// come into memory as they are written, whichever pages the rings have.
TEST(MessageQueue, SpareBlocksStayOutOfMemoryUntilWritten)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (const RingPages pages : {RingPages::Written, RingPages::OnFirstWrite})
    {
        SCOPED_TRACE(pages == RingPages::Written ? "written" : "on first write");
        MessageQueue queue(pages);
        queue.FaultInPlaces();
        uint8_t* block = queue.TakeSpare(MessageQueue::kSpareBlockSize);
        ASSERT_NE(block, nullptr);
        std::vector<unsigned char> states((MessageQueue::kSpareBlockSize + page - 1) / page);
        auto resident = [&] {
            EXPECT_EQ(mincore(block, MessageQueue::kSpareBlockSize, states.data()), 0);
            return std::count_if(states.begin(), states.end(), [](unsigned char s) { return (s & 1) != 0; });
        };
        EXPECT_EQ(resident(), 0);
        block[0] = 1;
        EXPECT_EQ(resident(), 1);
    }
}

// The timer carries engine output every 20 ms while process calls come, every
// 250 ms from a second after the last one, and fast again at the first tick
// after a process call; a second without audio counts from the start too.
TEST(ProcessDataManager, TimerSlowsASecondAfterTheLastProcessCallAndSpeedsUpAtTheNext)
{
    HostPath path(testengines::OneProcessor());
    int64_t now = 7000;
    path.data.SetTimerClock([&] { return now; });
    struct Step
    {
        int64_t atMs;  // since the clock was set
        bool render;   // a process call before the tick
        int intervalMs;
    };
    const Step steps[] = {
        {999, false, 20},   {1000, false, 250}, {1250, false, 250}, {1300, true, 20},  {1320, true, 20},
        {2319, false, 20},  {2320, false, 250}, {2570, true, 20},   {3569, false, 20}, {3570, false, 250},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.atMs);
        now = 7000 + step.atMs;
        if (step.render)
        {
            ASSERT_TRUE(path.Render(128));
        }
        path.data.timerCallback();
        EXPECT_EQ(path.data.getTimerInterval(), step.intervalMs);
    }
    AudioThreadLog::GetInstance().Drain();
}

// With nobody watching engine output (no editor shown), the timer slows to
// 500 ms a second after its last tick that carried anything while audio runs;
// the mixer's load figure alone does not count. Carried output, or a process
// call once output is watched, makes it fast again.
TEST(ProcessDataManager, UnwatchedTimerSlowsASecondAfterItLastCarriedOutput)
{
    HostPath path(testengines::OneProcessor());
    path.controller.watched = false;
    int64_t now = 7000;
    path.data.SetTimerClock([&] { return now; });
    enum class Output
    {
        None,
        Load,
        Value
    };
    struct Step
    {
        int64_t atMs;  // since the clock was set; a process call before each tick
        Output output;  // what the audio thread queued for the tick
        bool watched;
        int intervalMs;
    };
    const Step steps[] = {
        {999, Output::None, false, 20},   {1000, Output::None, false, 500}, {1500, Output::Load, false, 500},
        {1600, Output::Value, false, 20}, {1620, Output::Load, false, 20},  {2599, Output::None, false, 20},
        {2600, Output::None, false, 500}, {3100, Output::None, true, 20},   {3120, Output::None, true, 20},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.atMs);
        now = 7000 + step.atMs;
        path.controller.watched = step.watched;
        // A process call whose engine reported nothing.
        path.data.NoteProcessCall();
        if (step.output != Output::None)
        {
            const uint32_t id = step.output == Output::Load ? kNoEngineParam : 1u;
            ASSERT_TRUE(path.data.AddParameterPacketOnOutputQueue(ParameterPacket{id, 0, 0.5f}, 0));
        }
        path.data.timerCallback();
        EXPECT_EQ(path.data.getTimerInterval(), step.intervalMs);
    }
    AudioThreadLog::GetInstance().Drain();
}

// Engine data messages too large for the data ring travel in the reserved
// blocks: nothing is allocated on the audio thread, a message without a free
// block is dropped, and the blocks come back once the timer has handed the
// messages to the controller.
TEST(ProcessDataManager, LargeEngineDataMessagesTravelWithoutAllocating)
{
    const testengines::EngineFaults tone(testengines::Tone());
    ASSERT_TRUE(tone.Loaded());
    auto setFault = [&](int fault) { tone.Set(fault); };
    HostPath path(testengines::OneProcessor());
    path.events.NoteOn(60, 0);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(path.Render(128));
    path.data.timerCallback();
    auto dataEdits = [&] {
        const auto count = std::count_if(path.controller.edits.begin(), path.controller.edits.end(),
                                         [](const auto& edit) { return edit.first == 2u && edit.second == -1.0f; });
        path.controller.edits.clear();
        return static_cast<size_t>(count);
    };
    EXPECT_EQ(dataEdits(), 0u);

    setFault(2);  // a 9,216-byte packet after every block
    uint64_t allocations = 0;
    {
        testsupport::ScopedAllocationCheck check;
        for (int block = 0; block < 8; ++block)
            path.Render(128);
        allocations = check.Count();
    }
    setFault(0);
    EXPECT_EQ(allocations, 0u);
    path.data.timerCallback();
    EXPECT_EQ(dataEdits(), MessageQueue::kSpareBlocks);

    setFault(2);
    ASSERT_TRUE(path.Render(128));
    setFault(0);
    path.data.timerCallback();
    EXPECT_EQ(dataEdits(), 1u);
    AudioThreadLog::GetInstance().Drain();
}

// A block with more data messages than a queue holds hands over the first
// queue's worth and reports the rest.
TEST(ProcessDataManager, ABlockHandsOverAtMostAQueueOfDataMessages)
{
    HostPath path(testengines::OneProcessor());
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    testsupport::LogCapture log("process debug\n");
    const uint8_t byte = 7;
    std::vector<Vellmar::Processor::OutputPacket> packets(MessageQueue::kMessageCapacity + 3);
    for (auto& packet : packets) {
        packet.mId = 2;
        packet.mSize = 1;
        packet.mData = &byte;
    }
    for (size_t count : {MessageQueue::kMessageCapacity, packets.size()}) {
        SCOPED_TRACE(count);
        ProcessDataWithBuffers engine;
        engine.mData.mOutputPackets = packets.data();
        engine.mData.mOutputPacketNumber = static_cast<uint32_t>(count);
        EXPECT_TRUE(path.data.TearDownVellmarProcessData(engine, path.host, 0, handler, true));
        EXPECT_EQ(engine.mData.mOutputPacketNumber, 0u);
        engine.mData.mOutputPackets = nullptr;
        AudioThreadLog::GetInstance().Drain();
        EXPECT_EQ(log.Matching(4, "overflow too many output messages").size(), count > MessageQueue::kMessageCapacity ? 1u : 0u);
        path.controller.edits.clear();
        path.data.timerCallback();
        EXPECT_EQ(path.controller.edits.size(), MessageQueue::kMessageCapacity);
    }
}

// Editor data blocks reach the engine only while the release queue has room
// to hand them back to the timer, so a block is never left unfreed.
TEST(ProcessDataManager, DataBlocksWaitInTheirQueueWhileTheReleaseQueueIsFull)
{
    HostPath path(testengines::OneProcessor());
    path.controller.processing = true;
    EngineParamDescriptor& meter = path.controller.descriptors[0][2];  // "Meter" as a data parameter
    meter.mIsFloat = false;
    meter.mVariableSize = true;
    const uint8_t bytes[16] = {};
    auto push = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(path.data.PushParamDataToProcessorFromUIThread(2, bytes, sizeof bytes));
    };
    push(ProcessDataManager::kReleaseCapacity);
    ASSERT_EQ(path.data.PendingDataBlocks(0), ProcessDataManager::kReleaseCapacity);
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.data.PendingDataBlocks(0), 0u);

    push(10);  // the release queue is full: they wait
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.data.PendingDataBlocks(0), 10u);

    path.data.timerCallback();  // frees the released blocks
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.data.PendingDataBlocks(0), 0u);
    path.data.timerCallback();
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, WithoutTheMidiChannelParameterEveryChannelPassesAndSetUpSaysSo)
{
    HostPath path(testengines::OneProcessor());
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    path.controller.midiChannelParamId.reset();
    path.controller.midiChannel = 3.0f / 16.0f;  // a value the missing parameter cannot have set
    testsupport::LogCapture log("internal error\n");
    path.data.SetUp(&path.controller, &path.manager);
    if (testsupport::LogCapture::Active("internal", 4)) {
        EXPECT_EQ(log.Matching(4, "Couldn't find \"MIDI Channel\" reserved param.").size(), 1u);
    }
    ProcessDataWithBuffers engine;
    for (const int channel : {0, 2, 15})
        path.events.NoteOn(60, 5, channel);
    int32_t mode = 0;
    path.data.SetUpMidi(path.host, engine, 0, handler, mode);
    EXPECT_EQ(engine.MidiEvents().size(), 3u);
}

TEST(ProcessDataManager, MidiChannelFilterAndTheDeferredFirstNoteOn)
{
    HostPath path(testengines::OneProcessor());
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    ProcessDataWithBuffers engine;
    struct Row
    {
        std::optional<float> channelValue;
        int eventChannel;
        bool passes;
    };
    const Row rows[] = {{std::nullopt, 5, true}, {0.0f, 9, true}, {3.0f / 16.0f, 2, true}, {3.0f / 16.0f, 3, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.eventChannel);
        path.controller.midiChannel = row.channelValue;
        engine.ClearMidiEvents();
        path.events.events.clear();
        path.events.NoteOn(60, 5, row.eventChannel);
        int32_t mode = 0;
        path.data.SetUpMidi(path.host, engine, 0, handler, mode);
        EXPECT_EQ(engine.MidiEvents().size(), row.passes ? 1u : 0u);
    }
    // Mode 1: the first note-on waits (offset 0) and every later event of the block is deferred too.
    path.controller.midiChannel.reset();
    engine.ClearMidiEvents();
    path.events.events.clear();
    path.events.NoteOn(60, 5);
    path.events.NoteOn(62, 9);
    int32_t mode = 1;
    path.data.SetUpMidi(path.host, engine, 0, handler, mode);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(engine.MidiEvents().empty());
    // Next block in mode 0: both come out of the deferred queue at offset 0.
    path.events.events.clear();
    mode = 0;
    path.data.SetUpMidi(path.host, engine, 0, handler, mode);
    ASSERT_EQ(engine.MidiEvents().size(), 2u);
    EXPECT_EQ(engine.MidiEvents()[0].mBytes[1], 60);
    EXPECT_EQ(engine.MidiEvents()[0].mSampleOffset, 0u);
    EXPECT_EQ(engine.MidiEvents()[1].mBytes[1], 62);
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, DataEventsCarryingControlChangesOrSysExAreIgnored)
{
    uint8_t cc[] = {0xB0, 7, 100};
    uint8_t sysex[] = {0xF0, 1, 0xF7};
    for (uint8_t* bytes : {cc, sysex})
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kDataEvent;
        event.data.size = 3;
        event.data.bytes = bytes;
        MidiPacket packet{};
        EXPECT_FALSE(ProcessDataManager::SteinbergToVellmarMIDIPacket(event, packet));
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, SlotsBeyondTheQueuesAndCallsBeforeSetUpReturnAtOnce)
{
    HostPath path(testengines::OneProcessor());
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    ProcessDataWithBuffers engine;
    EXPECT_FALSE(path.data.SetUpVellmarProcessData(path.host, engine, 4, handler, true));
    EXPECT_FALSE(path.data.TearDownVellmarProcessData(engine, path.host, 7, handler, true));
    ProcessDataManager unset;
    EXPECT_FALSE(unset.SetUpVellmarProcessData(path.host, engine, 0, handler, true));
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, HostChangesReachTheEngineAndEngineValuesComeBackScaled)
{
    HostPath path(testengines::OneProcessor());
    testhost::ValueQueue level;
    level.id = 0;
    level.points = {{0, 0.25}};
    testhost::ValueQueue mode;
    mode.id = 1;
    mode.points = {{0, 1.0}};
    path.changes.queues = {level, mode};
    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(128));
    float value = 0.0f;
    ASSERT_TRUE(path.manager.ActiveSlot(0).handler->GetParameterValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    ASSERT_TRUE(path.manager.ActiveSlot(0).handler->GetParameterValue(1, value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(path.left[127], 0.25f);
    // The tone reports its level on "Meter" (engine index 2) every engine block.
    path.data.timerCallback();
    ASSERT_FALSE(path.controller.edits.empty());
    EXPECT_EQ(path.controller.edits.back().first, 2u);
    EXPECT_FLOAT_EQ(path.controller.edits.back().second, 0.25f);
}

TEST(ProcessDataManager, EditorValuesWhileStoppedReachTheEngineAtOnce)
{
    HostPath path(testengines::OneProcessor());
    path.controller.processing = false;
    const float value = 0.125f;
    EXPECT_TRUE(path.data.PushParamDataToProcessorFromUIThread(0, &value, sizeof value));
    float read = 0.0f;
    ASSERT_TRUE(path.manager.ActiveSlot(0).handler->GetParameterValue(0, read));
    EXPECT_FLOAT_EQ(read, 0.125f);
    path.controller.processing = true;
    const float queued = 0.75f;
    EXPECT_TRUE(path.data.PushParamDataToProcessorFromUIThread(0, &queued, sizeof queued));
    ASSERT_TRUE(path.Render(64));
    ASSERT_TRUE(path.manager.ActiveSlot(0).handler->GetParameterValue(0, read));
    EXPECT_FLOAT_EQ(read, 0.75f);
}

// While audio is stopped an editor value goes to the engine at once, and the
// answer is whether the engine took it.
TEST(ProcessDataManager, AnEditorValueWhileStoppedAnswersWhetherTheEngineTookIt)
{
    const testengines::EngineFaults tone(testengines::Tone());
    ASSERT_TRUE(tone.Loaded());
    struct Row
    {
        const char* what;
        int fault;
        bool uninitialised;
        bool expected;
    };
    const Row rows[] = {
        {"an ordinary value", 0, false, true},
        {"the engine refuses it", 4, false, false},
        {"an uninitialised handler", 0, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostPath path(testengines::OneProcessor());
        path.controller.processing = false;
        PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
        if (row.uninitialised)
        {
            ASSERT_TRUE(handler.Uninit());
        }
        const float value = 0.125f;
        tone.Set(row.fault);
        const bool taken = path.data.PushParamDataToProcessorFromUIThread(0, &value, sizeof value);
        tone.Set(0);
        EXPECT_EQ(taken, row.expected);
    }
    AudioThreadLog::GetInstance().Drain();
}

// A value set after a load's value for the same parameter is the one the
// engine ends on, whichever of the two came from the load, and whether or not
// processing had started when they were set.
TEST(ProcessDataManager, EditorAndLoadedValuesReachTheEngineInTheOrderTheyWereSet)
{
    struct Row
    {
        const char* name;
        bool processing;
        bool loadedFirst;
        float expected;
    };
    const Row rows[] = {
        {"processing, load then editor", true, true, 0.75f},
        {"processing, editor then load", true, false, 0.25f},
        {"stopped, load then editor", false, true, 0.75f},
        {"stopped, editor then load", false, false, 0.25f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        HostPath path(testengines::OneProcessor());
        path.controller.processing = row.processing;
        const float edited = 0.75f;
        auto load = [&] { EXPECT_TRUE(path.data.PushPresetValue(0, 0, 0.25f)); };
        auto edit = [&] { EXPECT_TRUE(path.data.PushParamDataToProcessorFromUIThread(0, &edited, sizeof edited)); };
        if (row.loadedFirst)
        {
            load();
            edit();
        }
        else
        {
            edit();
            load();
        }
        path.controller.processing = true;
        ASSERT_TRUE(path.Render(64));
        float read = 0.0f;
        ASSERT_TRUE(path.manager.ActiveSlot(0).handler->GetParameterValue(0, read));
        EXPECT_FLOAT_EQ(read, row.expected);
    }
}

TEST(ProcessDataManager, ChangesOfAnotherSlotAreForwardedWithTheirOffset)
{
    HostPath path(testengines::ThreeProcessors());
    PlugInHandler& main = *path.manager.ActiveSlot(0).handler;
    PlugInHandler& part = *path.manager.ActiveSlot(1).handler;
    ProcessDataWithBuffers engine;
    EXPECT_TRUE(path.data.AddParameterPacketOnAudioEngineQueue(engine, 1000000, 0.3f, 17, 0, main));
    EXPECT_TRUE(engine.ParameterChanges().empty());
    ASSERT_TRUE(path.data.SetUpParams(nullptr, engine, 1, part));
    ASSERT_EQ(engine.ParameterChanges().size(), 1u);
    EXPECT_EQ(engine.ParameterChanges()[0].mSampleOffset, 17);
    EXPECT_FLOAT_EQ(engine.ParameterChanges()[0].mValue, 0.3f);
}

// A part slot's MIDI controller parameters follow the MIDI it is given: a
// host change of one is not queued for its engine; the main slot's still is,
// and so is a part's other parameter.
TEST(ProcessDataManager, APartSlotQueuesNoHostChangeOfItsMidiControllerParameters)
{
    struct Row
    {
        const char* what;
        uint32_t slot;
        bool midiController;
        size_t packets;
    };
    const Row rows[] = {
        {"a part's controller parameter", 1, true, 0},
        {"a part's other parameter", 1, false, 1},
        {"the main slot's controller parameter", 0, true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostPath path(testengines::ThreeProcessors());
        const uint32_t id = row.slot * 1000000u;  // "Level" of the slot
        path.controller.descriptors[row.slot][0].mIsMidiControllerParam = row.midiController;
        testhost::ParameterChanges changes;
        changes.queues.resize(1);
        changes.queues[0].id = id;
        changes.queues[0].points = {{5, 0.375}};
        ProcessDataWithBuffers engine;
        ASSERT_TRUE(path.data.SetUpParams(&changes, engine, row.slot, *path.manager.ActiveSlot(row.slot).handler));
        EXPECT_EQ(engine.ParameterChanges().size(), row.packets);
    }
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, FeedbackStreamsAreSizedForTheirRate)
{
    ProcessDataManager manager;
    manager.SetFeedbackStreamCount(0, 2, 44100.0f);
    FeedbackStreamBuffer buffer;
    buffer.SetSampleRate(44100.0f);
    EXPECT_EQ(buffer.Places(), 8821u);
    buffer.SetSampleRate(48000.0f);
    EXPECT_EQ(buffer.Places(), 9601u);
    const float samples[] = {1, 2, 3};
    buffer.Write(samples, 3);
    float out[4] = {};
    EXPECT_EQ(buffer.Read(out, 4), 3u);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(manager.ReadFeedbackStream({0, 5}, out, 4), 0u);
}

TEST(ProcessDataManager, AStreamBlockStaysWhereItIsWhileTheManagerLives)
{
    ProcessDataManager manager;
    manager.SetFeedbackStreamCount(0, 2, 44100.0f);
    Vellmar::StreamDataBlock* first = manager.GetFeedbackStreamBlock({0, 1});
    ASSERT_NE(first, nullptr);
    // Fewer streams, then more: a view that kept the address still reads the same block.
    manager.SetFeedbackStreamCount(0, 1, 44100.0f);
    EXPECT_EQ(manager.GetFeedbackStreamBlock({0, 1}), nullptr);
    EXPECT_EQ(manager.GetFeedbackStreamCount(0), 1u);
    manager.SetFeedbackStreamCount(0, 40, 48000.0f);
    EXPECT_EQ(manager.GetFeedbackStreamBlock({0, 1}), first);
    EXPECT_EQ(first->Rate(), 48000.0f);
    float out[2];
    EXPECT_EQ(first->Read(out, 2), 0u);
    EXPECT_EQ(manager.GetFeedbackStreamBlock({ProcessDataManager::kSlotPositions, 0}), nullptr);
}

TEST(ProcessDataManager, PlayedNotesLightTheirSlotsKeyboardAndTheMainKeyboard)
{
    HostPath path(testengines::ThreeProcessors());
    path.controller.keyboardBase = {500u, 1000500u, 2000500u, std::nullopt};
    path.data.RefreshKeyboardNoteBases();
    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(64));
    path.data.timerCallback();
    const float velocity = 102 * 0.007874016f;  // the host's 0.8 as MIDI velocity 102 (the nearest to 101.6), over 127
    auto count = [&](uint32_t id) {
        size_t n = 0;
        for (const auto& edit : path.controller.edits)
            n += edit.first == id && edit.second == velocity ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count(1000560), 1u) << "part A's keyboard";
    EXPECT_EQ(count(2000560), 1u) << "part B's keyboard";
    EXPECT_EQ(count(560), 3u) << "the main slot's own note and one from each part";

    path.controller.edits.clear();
    ASSERT_TRUE(path.Render(64));
    path.data.timerCallback();
    EXPECT_EQ(count(1000560), 0u) << "a block without the note shows nothing";
    path.controller.keyboardBase = {};
    path.data.RefreshKeyboardNoteBases();
    Steinberg::Vst::Event off{};
    off.type = Steinberg::Vst::Event::kNoteOffEvent;
    off.noteOff.pitch = 60;
    path.events.events.push_back(off);
    ASSERT_TRUE(path.Render(64));
    path.data.timerCallback();
    for (const auto& edit : path.controller.edits)
        EXPECT_NE(edit.first % 1000000u, 560u) << "no keyboard without its note parameters";
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, ValueCachesStartFromTheControllerAndFollowTheHost)
{
    constexpr uint32_t kInstrument = 97531;  // used by no other test
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    if (table.GetVstParamCount() == 0)
    {
        for (const char* name : {"Level", "Mode", "Meter"})
        {
            ParamDescriptor d;
            d.mName = d.mDisplayName = name;
            table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
        }
        for (uint32_t i = 0; i < 2; ++i)
        {
            ParamDescriptor d;
            d.mName = d.mDisplayName = "Internal" + std::to_string(i);
            d.mDefaultValue.SetData(nullptr, 4);
            table.AddParamDescriptor(false, d, 0x80000000u | i);
        }
    }
    HostPath path(testengines::ThreeProcessors());
    path.controller.instrumentIds[1] = kInstrument;
    path.controller.normalized[1000001] = 0.25;
    path.controller.floatData[0x80000000u | 1000000u] = 0.75f;
    path.data.InitSlot(1);
    EXPECT_EQ(path.data.mValueCache[1].vst.size(), 3u);
    EXPECT_EQ(path.data.mValueCache[1].internal.size(), 2u);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000001), 0.25f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(0x80000000u | 1000000u), 0.75f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(0x80000000u | 1000001u), 0.0f) << "not 4 bytes: kept";

    path.controller.instrumentIds[2] = 0;
    path.data.InitSlot(2);
    EXPECT_TRUE(path.data.mValueCache[2].vst.empty()) << "no instrument: unchanged";

    testhost::ValueQueue queue;
    queue.id = 1000001;
    queue.points = {{0, 0.5}, {32, 0.625}};
    path.changes.queues.push_back(queue);
    ASSERT_TRUE(path.Render(64));
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000001), 0.625f) << "the last point of the block";
    path.data.UpdateSlotValueCache(1000007, 1.0f);  // beyond the cache: ignored
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000007), 0.0f);
    AudioThreadLog::GetInstance().Drain();
}

namespace {

// Mappings given by the test: source -> target, and an offset per target.
struct FakeMappings : IValueCacheMappings
{
    std::optional<uint32_t> GetMappingTarget(uint32_t source) const override
    {
        const auto found = targets.find(source);
        return found == targets.end() ? std::nullopt : std::optional<uint32_t>(found->second);
    }
    float GetMappedOffset(uint32_t target) override
    {
        ++offsetCalls;
        return offsets[target];
    }
    void ResetMappingStates() override {}
    std::map<uint32_t, uint32_t> targets;
    std::map<uint32_t, float> offsets;
    int offsetCalls = 0;
};

// A connected hardware controller: everything it was handed.
struct FakeHardware : IHardwareNoteOutput
{
    bool IsControllerActive() const override { return active; }
    int32_t GetPartsMode() const override { return parts; }
    bool AddParameterPacket(const Packet& packet) override
    {
        packets.push_back(packet);
        return true;
    }
    bool AddNote(int note, int velocity, bool on, int part, int channel) override
    {
        notes.push_back({note, velocity, on ? 1 : 0, part, channel});
        return true;
    }
    bool SendAllNotesOff(int channel) override
    {
        allNotesOff.push_back(channel);
        return true;
    }
    void WakeIfPending() override { ++wakes; }
    std::vector<int> allNotesOff;
    bool active = true;
    int32_t parts = 1;
    std::vector<Packet> packets;
    std::vector<std::array<int, 5>> notes;
    int wakes = 0;
};

}  // namespace

TEST(ProcessDataManager, ValueCacheMappingsFollowChainsAndOffsetOtherSlots)
{
    constexpr uint32_t kInstrument = 97532;  // used by no other test
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    if (table.GetVstParamCount() == 0)
        for (const char* name : {"Level", "Mode", "Meter", "Loading"})
        {
            ParamDescriptor d;
            d.mName = d.mDisplayName = name;
            table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
        }
    HostPath path(testengines::ThreeProcessors());
    path.controller.instrumentIds = {kInstrument, kInstrument, kInstrument};
    for (uint32_t slot = 0; slot < 3; ++slot)
        path.data.InitSlot(slot);
    FakeMappings mappings;
    path.data.SetValueCacheMappings(&mappings);
    auto& d = path.controller.descriptors;
    // Slot 0: "Level" drives "Mode", which drives "Meter" (own slot, one mapping each).
    d[0][0].mMappable = d[0][1].mMappable = true;
    mappings.targets = {{0u, 1u}, {1u, 2u}};
    path.data.UpdateSlotValueCache(0, 0.4f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1), 0.4f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(2), 0.4f) << "the chain goes on while each link is a single own-slot mapping";
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(3), 0.0f);

    // A mapping into slot 1: the value plus the target's offset, clamped.
    d[0][3].mMappable = true;
    d[0][3].mMappedSlot = 1;
    mappings.targets[3] = 1000002u;
    mappings.offsets[1000002u] = 0.3f;
    path.data.UpdateSlotValueCache(3, 0.5f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000002u), 0.8f);
    path.data.UpdateSlotValueCache(3, 0.9f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000002u), 1.0f);

    // Two mappings, no mapping flag, or a target beyond the three slots: nothing more.
    d[0][3].mNbMapping = 2;
    path.data.UpdateSlotValueCache(3, 0.1f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1000002u), 1.0f);
    d[0][3].mNbMapping = 1;
    mappings.targets[3] = 3000002u;
    const int calls = mappings.offsetCalls;
    path.data.UpdateSlotValueCache(3, 0.1f);
    EXPECT_EQ(mappings.offsetCalls, calls);

    // A cycle ends.
    mappings.targets = {{0u, 1u}, {1u, 0u}};
    path.data.UpdateSlotValueCache(0, 0.7f);
    EXPECT_FLOAT_EQ(path.data.GetCachedValue(1), 0.7f);
    path.data.SetValueCacheMappings(nullptr);
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, PlayedNotesReachAConnectedHardwareController)
{
    HostPath path(testengines::ThreeProcessors());
    path.controller.keyboardBase = {500u, 1000500u, 2000500u, std::nullopt};
    path.data.RefreshKeyboardNoteBases();
    FakeHardware hardware;
    path.data.SetHardwareOutput(&hardware);
    path.events.NoteOn(60, 0, 3);
    ASSERT_TRUE(path.Render(64));
    const float velocity = 102 * 0.007874016f;
    // Each slot's tear-down hands its keyboard entry to the controller, and the note itself with parts "1"/"all".
    size_t mainEntries = 0;
    for (const auto& packet : hardware.packets)
        if (packet.paramId == 560u)
        {
            ++mainEntries;
            EXPECT_FLOAT_EQ(packet.value, velocity);
            EXPECT_EQ(packet.extra, 3) << "the note's channel";
        }
    EXPECT_EQ(mainEntries, 1u);
    const std::array<int, 5> mainNote{60, 102, 1, 0, 3};  // the host's own velocity, not one lower
    EXPECT_EQ(std::count(hardware.notes.begin(), hardware.notes.end(), mainNote), 1);
    EXPECT_GE(hardware.wakes, 3) << "once per slot's tear-down";

    hardware.packets.clear();
    hardware.notes.clear();
    hardware.parts = 2;
    path.events.NoteOn(62, 0);
    ASSERT_TRUE(path.Render(64));
    EXPECT_FALSE(hardware.packets.empty());
    EXPECT_TRUE(hardware.notes.empty()) << "with parts \"parts\" no notes are queued";

    hardware.packets.clear();
    hardware.active = false;
    path.events.NoteOn(64, 0);
    ASSERT_TRUE(path.Render(64));
    EXPECT_TRUE(hardware.packets.empty()) << "no controller connected";
    path.data.SetHardwareOutput(nullptr);
    path.data.timerCallback();
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, RebindingTheMainSlotSilencesAControllerPlayingTwoParts)
{
    HostPath path(testengines::ThreeProcessors());
    FakeHardware hardware;
    path.data.SetHardwareOutput(&hardware);
    struct Row
    {
        bool active;
        int32_t parts;
        uint32_t slot;
        std::vector<int> expected;
    };
    const Row rows[] = {{true, 2, 0, {0, 1}}, {true, 1, 0, {}}, {true, 0, 0, {}}, {false, 2, 0, {}}, {true, 2, 1, {}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "active " << row.active << " parts " << row.parts << " slot " << row.slot);
        hardware.allNotesOff.clear();
        hardware.active = row.active;
        hardware.parts = row.parts;
        path.data.InitSlot(row.slot);
        EXPECT_EQ(hardware.allNotesOff, row.expected);
    }
    path.data.SetHardwareOutput(nullptr);
}

TEST(ProcessDataManager, KeyValuesBecomeTheNearestVelocity)
{
    // Truncating k x (1/127) x 127 gave these one lower.
    for (int k : {9, 13, 18, 26, 36, 52, 72, 104})
        EXPECT_EQ(ProcessDataManager::KeyValueToVelocity(static_cast<float>(k) * (1.0f / 127.0f)), k);
    const std::pair<float, int> cases[] = {{0.0f, 0}, {-0.5f, 0}, {0.3f / 127.0f, 0}, {0.6f / 127.0f, 1},
                                           {1.0f, 127}, {1.5f, 127}, {100.4f / 127.0f, 100}};
    for (const auto& [value, velocity] : cases)
        EXPECT_EQ(ProcessDataManager::KeyValueToVelocity(value), velocity) << value;
}

// A host note's velocity rounds to the nearest step, as the on-screen keys'
// do: a host sending k / 127 gets k. A note-on without a number for its
// velocity plays nothing; a note-off ends its note all the same.
TEST(ProcessDataManager, HostNoteVelocitiesRoundToTheNearestStepAndANaNNoteOnIsDropped)
{
    const auto convert = [](Steinberg::Vst::Event::EventTypes type, float value, MidiPacket& packet) {
        Steinberg::Vst::Event event{};
        event.type = type;
        event.sampleOffset = 3;
        if (type == Steinberg::Vst::Event::kNoteOnEvent) {
            event.noteOn.pitch = 60;
            event.noteOn.velocity = value;
        } else if (type == Steinberg::Vst::Event::kNoteOffEvent) {
            event.noteOff.pitch = 60;
            event.noteOff.velocity = value;
        } else {
            event.polyPressure.pitch = 60;
            event.polyPressure.pressure = value;
        }
        packet = {};
        return ProcessDataManager::SteinbergToVellmarMIDIPacket(event, packet);
    };
    using Steinberg::Vst::Event;
    // Truncation gave these one lower.
    for (int k : {13, 18, 26, 36, 52, 72, 104})
        for (const Event::EventTypes type : {Event::kNoteOnEvent, Event::kNoteOffEvent}) {
            MidiPacket packet;
            ASSERT_TRUE(convert(type, static_cast<float>(k) / 127.0f, packet));
            EXPECT_EQ(packet.mBytes[2], k) << type;
        }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float value;
        std::optional<int> noteOn; // none: dropped
        int noteOff;
        std::optional<int> pressure; // truncated
    };
    const Row rows[] = {{kNaN, std::nullopt, 0, std::nullopt},
                        {kInf, 127, 127, 127},
                        {-kInf, 0, 0, 0},
                        {1e30f, 127, 127, 127},
                        {-1.0f, 0, 0, 0},
                        {0.0f, 0, 0, 0},
                        {1.0f, 127, 127, 127},
                        {0.6f / 127.0f, 1, 1, 0},
                        // Softer than half a step: still a note-on, at velocity 1.
                        {0.003f, 1, 0, 0},
                        {0.3f / 127.0f, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        MidiPacket packet;
        EXPECT_EQ(convert(Event::kNoteOnEvent, row.value, packet), row.noteOn.has_value());
        if (row.noteOn) {
            EXPECT_EQ(packet.mBytes[0], 0x90);
            EXPECT_EQ(packet.mBytes[2], *row.noteOn);
        }
        ASSERT_TRUE(convert(Event::kNoteOffEvent, row.value, packet));
        EXPECT_EQ(packet.mBytes[0], 0x80);
        EXPECT_EQ(packet.mBytes[2], row.noteOff);
        EXPECT_EQ(convert(Event::kPolyPressureEvent, row.value, packet), row.pressure.has_value());
        if (row.pressure) {
            EXPECT_EQ(packet.mBytes[2], *row.pressure);
        }
    }
    EXPECT_EQ(ProcessDataManager::KeyValueToVelocity(kNaN), 0);

    // Through the process path: the NaN note-on never reaches the engine.
    HostPath path(testengines::OneProcessor());
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    ProcessDataWithBuffers engine;
    path.events.NoteOn(60, 0);
    path.events.NoteOn(62, 1);
    path.events.events[0].noteOn.velocity = kNaN;
    path.events.events[1].noteOn.velocity = 52.0f / 127.0f;
    int32_t mode = 0;
    path.data.SetUpMidi(path.host, engine, 0, handler, mode);
    ASSERT_EQ(engine.MidiEvents().size(), 1u);
    EXPECT_EQ(engine.MidiEvents()[0].mBytes[1], 62);
    EXPECT_EQ(engine.MidiEvents()[0].mBytes[2], 52);
    AudioThreadLog::GetInstance().Drain();
}

TEST(ProcessDataManager, EveryKeyVelocityReachesTheEngineAsThatNoteOnVelocity)
{
    constexpr uint32_t kBase = 100;  // the first key parameter, untransmitted
    HostPath path(testengines::OneProcessor());
    path.controller.untransmittedFrom = kBase;
    path.controller.keyboardBase = {kBase, std::nullopt, std::nullopt, std::nullopt};
    path.data.RefreshKeyboardNoteBases();
    FakeHardware hardware;
    path.data.SetHardwareOutput(&hardware);
    // The key at note 60 written as the on-screen keyboard writes it: velocity x (1/127);
    // what comes back is that key's value from the block's notes as the engine received them.
    auto play = [&](float value) {
        path.controller.edits.clear();
        hardware.notes.clear();
        EXPECT_TRUE(path.data.PushParamDataToProcessorFromUIThread(kBase + 60, &value, sizeof value));
        EXPECT_TRUE(path.Render(64));
        path.data.timerCallback();
        std::vector<float> shown;
        for (const auto& [id, v] : path.controller.edits)
            if (id >= kBase && id < kBase + 128) {
                EXPECT_EQ(id, kBase + 60);
                shown.push_back(v);
            }
        return shown;
    };
    for (int k = 1; k <= 127; ++k)
    {
        const std::vector<float> on = play(static_cast<float>(k) * (1.0f / 127.0f));
        ASSERT_EQ(on.size(), 1u) << k;
        EXPECT_EQ(std::lround(on[0] * 127.0f), k);
        ASSERT_EQ(hardware.notes.size(), 1u) << k;
        EXPECT_EQ(hardware.notes[0], (std::array<int, 5>{60, k, 1, 0, 0}));

        const std::vector<float> off = play(0.0f);
        ASSERT_EQ(off.size(), 1u) << "the release of " << k;
        EXPECT_EQ(off[0], 0.0f) << "a note-off";
        ASSERT_EQ(hardware.notes.size(), 1u);
        EXPECT_EQ(hardware.notes[0][2], 0) << "a note-off";
    }
    // A key touched more softly than half a step is still a note-on, at velocity 1.
    const std::vector<float> soft = play(0.003f);
    ASSERT_EQ(soft.size(), 1u);
    EXPECT_EQ(std::lround(soft[0] * 127.0f), 1);
    ASSERT_EQ(hardware.notes.size(), 1u);
    EXPECT_EQ(hardware.notes[0], (std::array<int, 5>{60, 1, 1, 0, 0}));
    play(0.0f);
    path.data.SetHardwareOutput(nullptr);
    AudioThreadLog::GetInstance().Drain();
}

// A program change the host sends on a parameter the engine does not take
// comes back through the output queue, so the controller's timer pass selects
// the preset; another untransmitted parameter goes nowhere.
TEST(ProcessDataManager, AnUntransmittedProgramChangeGoesBackToTheControllerAsAnEngineReport)
{
    HostPath path(testengines::OneProcessor());
    path.controller.untransmittedFrom = 300;
    path.controller.untransmitted.mVstFlags = VstFlags::ProgramChange;
    testhost::ValueQueue program;
    program.id = 302;
    program.points = {{17, 5.0 / 127.0}};
    path.changes.queues = {program};
    auto programEdits = [&] {
        std::vector<float> values;
        for (const auto& [id, value] : path.controller.edits)
            if (id == 302u)
                values.push_back(value);
        path.controller.edits.clear();
        return values;
    };
    ASSERT_TRUE(path.Render(64));
    path.data.timerCallback();
    EXPECT_EQ(programEdits(), std::vector<float>{static_cast<float>(5.0 / 127.0)});

    path.controller.untransmitted.mVstFlags = VstFlags::CanAutomate;
    path.changes.queues = {program};
    ASSERT_TRUE(path.Render(64));
    path.data.timerCallback();
    EXPECT_TRUE(programEdits().empty());
    AudioThreadLog::GetInstance().Drain();
}

// One timer pass frees every block of a full release queue and hands over at
// most 514 engine values of a slot; the rest wait for the next pass.
TEST(ProcessDataManager, ATimerPassFreesAFullReleaseQueueAndHandsOver514ValuesOfASlot)
{
    HostPath path(testengines::OneProcessor());
    ProcessDataWithBuffers engine;
    for (size_t i = 0; i < ProcessDataManager::kReleaseCapacity; ++i)
        ASSERT_TRUE(engine.PushDataChange({0, 0, 1, static_cast<uint8_t*>(std::malloc(1))}));
    path.data.ReleaseDataChanges(engine, 0);
    for (uint32_t i = 0; i < ProcessDataManager::kParamOutputCapacity; ++i)
        ASSERT_TRUE(path.data.AddParameterPacketOnOutputQueue({1, 0, 0.5f}, 0));
    ASSERT_EQ(path.data.PendingReleases(0), 4096u);

    path.data.timerCallback();
    EXPECT_EQ(path.data.PendingReleases(0), 0u) << "4096 fit in one pass";
    EXPECT_EQ(path.controller.edits.size(), 514u);
    EXPECT_EQ(path.data.PendingOutputValues(0), 4096u - 514u);
    path.data.timerCallback();
    EXPECT_EQ(path.controller.edits.size(), 1028u);
    AudioThreadLog::GetInstance().Drain();
}

namespace {

// Counts the calls of the host MIDI output hook, per slot; adds a control
// change of its own to each block's MIDI and refuses the events whose status
// is in refused, noting the status and offset of each event it was asked about.
struct HookedDataManager : ProcessDataManager
{
    void OnMidiOutput(uint32_t slot, ProcessDataWithBuffers&, Steinberg::Vst::ProcessData&) override
    {
        hooked.push_back(slot);
    }
    void AddCustomMidiEvents(uint32_t slot, PlugInHandler& handler, Steinberg::Vst::ProcessData&,
                             ProcessDataWithBuffers& engine, int32_t& eventMode) override
    {
        AddMidiEvent(slot, handler, engine, {{0xB0, 7, 100, 0}, 9, 3, 0}, eventMode, true);
    }
    bool AcceptMidiEvent(uint32_t, PlugInHandler&, ProcessDataWithBuffers&, uint32_t word, uint32_t offset,
                         bool flag) override
    {
        EXPECT_FALSE(flag);
        const auto status = static_cast<uint8_t>(word & 0xFFu);
        asked.push_back({status, offset});
        return std::find(refused.begin(), refused.end(), status) == refused.end();
    }
    std::vector<uint32_t> hooked;
    std::vector<uint8_t> refused;
    std::vector<std::pair<uint8_t, uint32_t>> asked;
};

}  // namespace

// What a torn-down block hands the host's output event list: by default every
// slot's engine output; the other modes, sources and channels as set.
TEST(ProcessDataManager, HostMidiOutputFollowsItsModeTheSlotsSourceAndTheChannels)
{
    using Mode = ProcessDataManager::HostMidiOutMode;
    using Source = ProcessDataManager::SlotMidiOutSource;
    HostPath path(testengines::ThreeProcessors());
    HookedDataManager data;
    data.SetUp(&path.controller, &path.manager);
    ProcessDataWithBuffers engine;
    engine.PushMidiEvent({{0x92, 60, 100, 0}, 4, 3, 0});        // what went in, channel 2
    engine.PushMidiOutputEvent({{0x93, 70, 64, 0}, 8, 3, 0});   // what came out, channel 3
    struct Row
    {
        const char* what;
        Mode mode;
        uint32_t slot;
        Source source;
        std::optional<uint8_t> slotChannel, hostChannel;
        bool enabled;
        bool hooked;
        int pitch;  // of the one event the host gets; -1 none
        int channel;
    };
    const Row rows[] = {
        {"the defaults: the engine's output", Mode::PerSlot, 0, Source::EngineOutput, {}, {}, true, true, 70, 3},
        {"a part's engine output", Mode::PerSlot, 2, Source::EngineOutput, {}, {}, true, true, 70, 3},
        {"host output off", Mode::PerSlot, 0, Source::EngineOutput, {}, {}, false, false, -1, 0},
        {"mode 0", Mode::None, 0, Source::EngineOutput, {}, {}, true, false, -1, 0},
        {"mode 3: the hook only", Mode::Hook, 0, Source::EngineOutput, {}, {}, true, true, -1, 0},
        {"mode 1: the main slot's input", Mode::MainSlotInput, 0, Source::EngineOutput, {}, {}, true, true, 60, 2},
        {"mode 1: a part sends nothing", Mode::MainSlotInput, 1, Source::MidiInput, {}, {}, true, true, -1, 0},
        {"a part forwarding its input", Mode::PerSlot, 1, Source::MidiInput, {}, {}, true, true, 60, 2},
        {"a part sending nothing", Mode::PerSlot, 1, Source::Nothing, {}, {}, true, true, -1, 0},
        {"the host-wide channel", Mode::PerSlot, 0, Source::EngineOutput, {}, 5, true, true, 70, 5},
        {"a part's channel before the host's", Mode::PerSlot, 1, Source::EngineOutput, 9, 5, true, true, 70, 9},
        {"the main slot takes the host's channel", Mode::PerSlot, 0, Source::EngineOutput, 9, 5, true, true, 70, 5},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        data.SetHostMidiOutEnabled(row.enabled);
        data.SetHostMidiOutMode(row.mode);
        data.SetHostMidiOutChannel(row.hostChannel);
        data.SetSlotMidiOut(row.slot, row.source, row.slotChannel);
        data.hooked.clear();
        testhost::EventList output;
        Steinberg::Vst::ProcessData host{};
        host.outputEvents = &output;
        ASSERT_TRUE(
            data.TearDownVellmarProcessData(engine, host, row.slot, *path.manager.ActiveSlot(row.slot).handler, true));
        EXPECT_EQ(data.hooked, row.hooked ? std::vector<uint32_t>{row.slot} : std::vector<uint32_t>{});
        if (row.pitch < 0)
        {
            EXPECT_TRUE(output.events.empty());
            continue;
        }
        ASSERT_EQ(output.events.size(), 1u);
        const Steinberg::Vst::Event& event = output.events[0];
        EXPECT_EQ(event.type, Steinberg::Vst::Event::kNoteOnEvent);
        EXPECT_EQ(event.noteOn.pitch, row.pitch);
        EXPECT_EQ(event.noteOn.channel, row.channel);
        EXPECT_EQ(event.sampleOffset, row.pitch == 60 ? 4 : 8);
    }
    AudioThreadLog::GetInstance().Drain();
}

// A subclass adds its own events between the deferred and the editor's MIDI,
// and is asked about every event that is not a note: the one it refuses does
// not reach the engine.
TEST(ProcessDataManager, ASubclassAddsMidiEventsOfItsOwnAndCanRefuseAnEvent)
{
    constexpr uint32_t kBase = 100;  // the first key parameter, untransmitted
    HostPath path(testengines::OneProcessor());
    HookedDataManager data;
    data.SetUp(&path.controller, &path.manager);
    path.controller.untransmittedFrom = kBase;
    path.controller.keyboardBase = {kBase, std::nullopt, std::nullopt, std::nullopt};
    data.RefreshKeyboardNoteBases();
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    // A first note-on in mode 1 waits in the deferred queue.
    ProcessDataWithBuffers engine;
    path.events.NoteOn(60, 5);
    int32_t mode = 1;
    data.SetUpMidi(path.host, engine, 0, handler, mode);
    ASSERT_EQ(mode, 2);
    engine.ClearMidiEvents();
    const float key = 1.0f;
    ASSERT_TRUE(data.PushParamDataToProcessorFromUIThread(kBase + 64, &key, sizeof key));
    path.events.events.clear();
    Steinberg::Vst::Event pressure{};
    pressure.type = Steinberg::Vst::Event::kPolyPressureEvent;
    pressure.sampleOffset = 12;
    pressure.polyPressure.pitch = 64;
    pressure.polyPressure.pressure = 0.5f;
    path.events.events.push_back(pressure);
    data.refused = {0xA0};
    data.asked.clear();
    mode = 0;
    data.SetUpMidi(path.host, engine, 0, handler, mode);
    std::vector<std::pair<uint8_t, uint8_t>> delivered;
    for (const MidiPacket& packet : engine.MidiEvents())
        delivered.emplace_back(packet.mBytes[0], packet.mBytes[1]);
    EXPECT_EQ(delivered, (std::vector<std::pair<uint8_t, uint8_t>>{{0x90, 60}, {0xB0, 7}, {0x90, 64}}));
    EXPECT_EQ(data.asked, (std::vector<std::pair<uint8_t, uint32_t>>{{0xB0, 9}, {0xA0, 12}}));
    AudioThreadLog::GetInstance().Drain();
}

// The tear-down of a slot whose instrument has no descriptor table is refused,
// and the log names the instrument as the instrument table knows it.
TEST(ProcessDataManager, ATearDownForAnInstrumentWithoutDescriptorsIsRefusedAndNamed)
{
    HostPath path(testengines::OneProcessor());
    ProcessDataWithBuffers engine;
    Steinberg::Vst::ProcessData host{};
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    EXPECT_TRUE(path.data.TearDownVellmarProcessData(engine, host, 0, handler, true));
    constexpr uint32_t kUnknown = 97999;  // no test creates its table
    ASSERT_FALSE(InstrumentParamDescArray::GetInstance().Contains(kUnknown));
    path.controller.instrumentIds[0] = kUnknown;
    testsupport::LogCapture log("process debug\n");
    EXPECT_FALSE(path.data.TearDownVellmarProcessData(engine, host, 0, handler, true));
    AudioThreadLog::GetInstance().Drain();
    EXPECT_EQ(log.Matching(4, "Wrong InstrumentId in TearDownVellmarProcessData: 97999").size(), 1u);
    EXPECT_EQ(PlugInsManager::InstrumentTableName(91), "Kestrolyn One");
    EXPECT_EQ(PlugInsManager::InstrumentTableName(kUnknown), "");
}

// While audio is stopped an editor value or data block of a slot the manager
// has no place for (below the four queue positions, beyond the slot table)
// reaches no engine: it is refused, and the log says the slot id is invalid.
TEST(ProcessDataManager, AnEditorChangeWhileStoppedForASlotBeyondTheTableIsRefusedAsAnInvalidSlot)
{
    struct Row
    {
        const char* what;
        bool data;
    };
    const Row rows[] = {{"a value", false}, {"a data block", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        HostPath path(testengines::OneProcessor());
        ASSERT_EQ(path.manager.GetSlotCount(), 1u);
        path.controller.processing = false;
        EngineParamDescriptor& meter = path.controller.descriptors[1][2];  // slot 1's "Meter"
        meter.mIsFloat = !row.data;
        meter.mVariableSize = row.data;
        const float value = 0.5f;
        testsupport::LogCapture log("process debug\n");
        EXPECT_FALSE(path.data.PushParamDataToProcessorFromUIThread(1000002, &value, sizeof value));
        EXPECT_EQ(log.Matching(4, "invalid processor slot id").size(), 1u);
    }
    AudioThreadLog::GetInstance().Drain();
}

// A finished asynchronous load is timed on the audio thread without a heap
// call or a lock; the timer records it in the performance manager's series.
TEST(ProcessDataManager, AFinishedAsynchronousLoadIsRecordedByTheTimerNotTheAudioThread)
{
    Vellmar::DuveZezorizIdo::Performance::PerformanceManagerImpl performance;
    HostPath path(testengines::OneProcessor(), 44100.0f, &performance);
    PlugInHandler& handler = *path.manager.ActiveSlot(0).handler;
    ASSERT_GE(handler.GetInfo().mInterfaceLevel, 7u);
    const std::string series = handler.GetName() + ": async load duration";
    char unit[2] = {};
    float milliseconds = -1.0f;
    ASSERT_FALSE(performance.GetNamedDataPoint(series.c_str(), unit, milliseconds));
    handler.SetParameterFromPacket({3, 0, 1.0f});  // "Loading"
    ASSERT_TRUE(path.Render(64));
    EXPECT_EQ(path.state.loading[0], 1);
    ASSERT_TRUE(path.Render(64));
    handler.SetParameterFromPacket({3, 0, 0.0f});
    {
        // The performance manager's own thread may allocate meanwhile.
        testsupport::ScopedAllocationCheck allocations(testsupport::AllocationScope::ThisThread);
        ASSERT_TRUE(path.Render(64));
        EXPECT_EQ(allocations.Count(), 0u);
    }
    EXPECT_EQ(path.state.loading[0], 0);
    EXPECT_FALSE(performance.GetNamedDataPoint(series.c_str(), unit, milliseconds)) << "not on the audio thread";
    path.data.timerCallback();
    ASSERT_TRUE(performance.GetNamedDataPoint(series.c_str(), unit, milliseconds));
    EXPECT_EQ(std::string(unit, 2), "ms");
    EXPECT_GE(milliseconds, 0.0f);
    AudioThreadLog::GetInstance().Drain();
}
