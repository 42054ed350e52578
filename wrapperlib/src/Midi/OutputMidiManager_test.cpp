/*
 * Drives an OutputMidiManager through its two rings, one for parameter packets and one for MIDI
 * words, and checks what reaches a fake port that records messages in a journal. Queuing alone
 * sends nothing: WakeSender, or the manager's destruction, makes the sender thread drain the
 * rings. Results come from that other thread, so the tests poll with a bounded wait instead of
 * checking straight after the wake. The later tests pass no port factory, to see when the
 * constructor defers a missing-files notice, and compare the browse mode with and without an open
 * port.
 */
#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
// The fixture's manager with a port open on device 0 ("Pad"), chosen as the
// definition "Pad" with no actions.
struct OpenPortFixture : ManagerFixture
{
    OpenPortFixture()
    {
        juce::MessageManager::getInstance();
        devices.add("Pad");
        pad.controllerName = "Pad";
        pad.outputNames = {"Pad"};
        pad.inputNames = {"Pad"};
        // This is an EXPECT because a gtest ASSERT returns from the function and cannot be used in
        // a constructor. A port that fails to open is reported, but the test using the fixture
        // still runs on.
        EXPECT_EQ(manager.SetCurrentController(pad, devices, {}, {}), 1);
    }
    ControllerDefinition pad;
};
} // namespace

TEST(OutputMidiManager, RingsHold512Entries)
{
    ManagerFixture fixture;
    // No wake: the sender thread never empties the rings.
    for (size_t i = 0; i < OutputMidiManager::kRingCapacity; ++i)
        ASSERT_TRUE(fixture.manager.AddParameterPacketOnAudioMidiOutputQueue({static_cast<uint32_t>(i), 0, 0.5f, 0}));
    // The ring is full, so this packet is refused and counted as the first drop.
    EXPECT_FALSE(fixture.manager.AddParameterPacketOnAudioMidiOutputQueue({1, 0, 0.5f, 0}));
    for (size_t i = 0; i < OutputMidiManager::kRingCapacity; ++i)
        ASSERT_TRUE(fixture.manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 0, 0));
    // An all-notes-off shares the ring with the notes, so it is refused once they fill it. With
    // the refused packet above, that makes the two drops expected below.
    EXPECT_FALSE(fixture.manager.SendAllNotesOffOnAudioMidiOutputQueue(0));
    EXPECT_EQ(fixture.manager.GetDroppedCount(), 2u);
}

TEST(OutputMidiManager, ForwardsPackedNotesAndAllNotesOffToThePort)
{
    OpenPortFixture fixture;
    ASSERT_TRUE(fixture.manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 0, 1));
    ASSERT_TRUE(fixture.manager.AddMidiNoteOnAudioMidiOutputQueue(60, 0, false, 0, 1));
    ASSERT_TRUE(fixture.manager.SendAllNotesOffOnAudioMidiOutputQueue(15));
    fixture.manager.WakeSender();
    // Waits at most 200 times 5 ms, about a second, and stops early once three messages are there.
    for (int i = 0; i < 200 && fixture.journal->Messages().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The low four bits of the status byte are the channel counted from 0: note-on 0x90 with
    // channel 1 gives 0x91, note-off 0x80 gives 0x81, and the all-notes-off controller 123 on
    // channel 15 goes out under 0xBF.
    EXPECT_EQ(fixture.journal->Messages(),
              (std::vector<std::vector<uint8_t>>{{0x91, 60, 100}, {0x81, 60, 0}, {0xBF, 123, 0}}));
}

TEST(OutputMidiManager, ForwardingWithoutPortDropsEachWordWithALogLine)
{
    testsupport::LogCapture log("midi error\n");
    {
        ManagerFixture fixture;
        ASSERT_TRUE(fixture.manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 0, 0));
        ASSERT_TRUE(fixture.manager.AddMidiNoteOnAudioMidiOutputQueue(61, 100, true, 0, 0));
        fixture.manager.WakeSender();
        // Without a port the journal stays empty, so an empty queue is the sign that the sender
        // has taken both words.
        for (int i = 0; i < 200 && fixture.manager.HasQueuedData(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(fixture.manager.HasQueuedData());
    } // the sender thread is joined before its log lines are read
    // The lines are checked only if the category is logged at this level; otherwise there would be
    // nothing to match.
    if (testsupport::LogCapture::Active("midi", 4)) {
        EXPECT_EQ(log.Matching(4, "Cannot send midi message. Output port seems closed.").size(), 2u);
    }
}

TEST(OutputMidiManager, DrainedParameterPacketsSendNothing)
{
    OpenPortFixture fixture;
    ControllerAction action;
    action.actionType = set_value;
    action.paramId = 5;
    action.itemId = 3;
    // The manager's list gets a copy of the definition with an action for parameter 5, the id in
    // the packet below, so the silence cannot be put down to a list without a matching action.
    fixture.manager.GetControllers().push_back(fixture.pad);
    fixture.manager.GetControllers().back().paramActions[5] = action;
    ASSERT_TRUE(fixture.manager.AddParameterPacketOnAudioMidiOutputQueue({5, 0, 0.7f, 0}));
    fixture.manager.WakeSender();
    for (int i = 0; i < 200 && fixture.manager.HasQueuedData(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fixture.journal->Messages().empty());
    // Nothing may be left for a later send either, so the pending list is checked as well as the
    // port.
    EXPECT_TRUE(fixture.manager.GetPendingAsync().empty());
}

TEST(OutputMidiManager, FullRingIsLoggedByTheSenderThread)
{
    testsupport::LogCapture log("parameters error\n");
    {
        ManagerFixture fixture;
        // The bound is inclusive: the loop pushes kRingCapacity + 1 packets and the last one finds
        // no room.
        for (size_t i = 0; i <= OutputMidiManager::kRingCapacity; ++i)
            fixture.manager.AddParameterPacketOnAudioMidiOutputQueue({1, 0, 0.0f, 0});
        // The drop is counted at the push, before the sender is woken; the log line comes from the
        // sender later.
        EXPECT_EQ(fixture.manager.GetDroppedCount(), 1u);
        fixture.manager.WakeSender();
        for (int i = 0; i < 200 && fixture.manager.HasQueuedData(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } // the sender thread is joined before its log lines are read
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_EQ(log.Matching(4, "No more space available in the parameter outputqueue").size(), 1u);
    }
}

TEST(OutputMidiManager, DestroyingWhileTheSenderWaitsEmptiesTheRingsOnce)
{
    // The journal is declared outside the block so that it can still be read after the manager has
    // gone.
    auto journal = std::make_shared<PortJournal>();
    {
        juce::MessageManager::getInstance();
        TestCoreState core;
        OutputMidiManager manager(std::make_unique<TestCore>(core), std::make_unique<FakePortFactory>(journal));
        ControllerDefinition pad;
        pad.controllerName = "Pad";
        pad.outputNames = {"Pad"};
        juce::StringArray devices("Pad");
        ASSERT_EQ(manager.SetCurrentController(pad, devices, {}, {}), 1);
        // Gives the sender time to reach its wait. The note that follows is queued without a wake,
        // so it is the destructor that must get it out, before the port is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.AddMidiNoteOnAudioMidiOutputQueue(64, 1, true, 0, 0);
    }
    EXPECT_EQ(journal->Messages(), (std::vector<std::vector<uint8_t>>{{0x90, 64, 1}}));
    EXPECT_EQ(journal->closed, 1);
}

// A core that runs its deferred tasks at once and counts the missing-files notices.
class OutputMidiManagerNoticeCore : public TestCore
{
public:
    using TestCore::TestCore;
    // Running the task inside the call means that a notice deferred by the constructor is already
    // counted when the constructor returns.
    void PostDeferredTask(std::function<void()> task) override { task(); }
    void ShowMissingFilesNotice() override { ++notices; }
    int notices = 0;
};

TEST(OutputMidiManager, OnlyAPortSharingLibraryThatIsThereButUnusableShowsTheMissingFilesNotice)
{
    // The library is looked up in the working folder too: one folder without it,
    // one with a file of that name that is no library.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "an unusable library" : "no library");
        testsupport::TempFolder folder;
        if (present)
            folder.MakeFile("singlemidiout.so", "not a library");
        // Declared after the folder, so it is destroyed first and the working directory is left
        // before the folder goes.
        testsupport::ScopedWorkingDirectory inFolder(folder.path);
        TestCoreState state;
        auto core = std::make_unique<OutputMidiManagerNoticeCore>(state);
        // The raw pointer is taken before the core is moved into the manager, and is valid only
        // while the manager lives.
        OutputMidiManagerNoticeCore* link = core.get();
        OutputMidiManager manager(std::move(core), nullptr);
        EXPECT_EQ(link->notices, present ? 1 : 0);
    }
}

// A core that keeps its deferred tasks for the test to run; what they do is counted outside it.
class OutputMidiManagerQueueingCore : public TestCore
{
public:
    OutputMidiManagerQueueingCore(TestCoreState& state, std::vector<std::function<void()>>& tasks, int& notices)
        : TestCore(state), tasks(tasks), notices(notices)
    {
    }
    void PostDeferredTask(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void ShowMissingFilesNotice() override { ++notices; }

private:
    // These are references because the core goes with its manager, while the test still holds the
    // tasks and reads the count.
    std::vector<std::function<void()>>& tasks;
    int& notices;
};

TEST(OutputMidiManager, TheMissingFilesNoticeTaskDoesNothingOnceItsManagerWent)
{
    testsupport::TempFolder folder;
    folder.MakeFile("singlemidiout.so", "not a library");
    testsupport::ScopedWorkingDirectory inFolder(folder.path);
    for (const bool runWhileAlive : {true, false}) {
        SCOPED_TRACE(runWhileAlive ? "run while the manager lives" : "run after it went");
        TestCoreState state;
        std::vector<std::function<void()>> tasks;
        int notices = 0;
        {
            OutputMidiManager manager(std::make_unique<OutputMidiManagerQueueingCore>(state, tasks, notices), nullptr);
            // Construction alone must queue exactly one task; this also guards the front() calls
            // below.
            ASSERT_EQ(tasks.size(), 1u);
            if (runWhileAlive)
                tasks.front()();
        }
        // The manager and its core are gone by now, so the task has to notice that without
        // touching either of them; the count stays 0.
        if (!runWhileAlive)
            tasks.front()();
        EXPECT_EQ(notices, runWhileAlive ? 1 : 0);
    }
}

TEST(OutputMidiManager, HardwareBrowsesOnlyWhileThePortSpeaks)
{
    ManagerFixture closed;
    closed.manager.UpdateHardwareBrowsing();
    OpenPortFixture open;
    open.manager.UpdateHardwareBrowsing();
    // Comparing with a one-element list checks the mode and also that it was set just once: 0
    // without a port, 2 with one.
    EXPECT_EQ(closed.core.browseModes, std::vector<int32_t>{0});
    EXPECT_EQ(open.core.browseModes, std::vector<int32_t>{2});
}
