// The loader and the MIDI translation with a recording plug-in built into the
// test: block slices, events, parameter points, the process context, the
// editor-side updates and the threads that write the processor's changes.

#include "aaxshell/src/FakeAAXHost_test.h"
#include "aaxshell/src/vst3/CFakeHostVST3.h"
#include "aaxshell/src/vst3/CHandleMidi.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "aaxshell/src/vst3/FakeVst3Plugin_test.h"

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace Steinberg;

// Builds one three-byte message. mLength is 3 for every status, so the one-data-byte messages in
// the tables below (0xC0, 0xD3) carry an unused zero in data2. The offset counts samples from the
// start of the whole AAX block, not of a 256 slice.
AAX_CMidiPacket Packet(uint8_t status, uint8_t data1, uint8_t data2, uint32_t offset = 0, bool immediate = false)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = offset;
    packet.mLength = 3;
    packet.mData[0] = status;
    packet.mData[1] = data1;
    packet.mData[2] = data2;
    packet.mIsImmediate = immediate;
    return packet;
}

// Runs the loader through CFakeHostVST3, as a real block would. Each test queues packets,
// transport values or parameter changes, calls Block, and then reads what the plug-in recorded.
// The recording is global and other threads write it too, so its lists are read under its mutex,
// and that lock is given up before the next Block.
class LoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the loader is made: the set-up values that the first test reads are
        // recorded while the loader is created and set up.
        FakeVst3::ResetRecording();
        fakeHost = std::make_unique<CFakeHostVST3>(nullptr, "");
        // The null parameters object leaves the loader without an AAX controller to ask for the
        // sample rate.
        fakeHost->mVst3Loader = new CVST3Loader(FakeVst3::NewFactory(), FakeVst3::kProcessorClass, nullptr);
        fakeHost->Setup();
        // Starting from zeros lets a test tell a rendered sample (0.5) from one that no slice
        // reached. 4096 is more than the longest block used here, 1024.
        for (auto& channel : outputs)
            channel.assign(4096, 0.0f);
        outputPointers[0] = outputs[0].data();
        outputPointers[1] = outputs[1].data();
        // The context holds pointers to the fixture's members, so a later change to bufferLength
        // or to the transport shows in the next block without touching the context.
        context.mSampleRateP = &sampleRate;
        context.mMIDINodeInP = &midiIn;
        context.mTransportNodeP = &transportNode;
        context.mInputPP = inputPointers;
        context.mOutputPP = outputPointers;
        context.mBufferLengthP = &bufferLength;
    }
    void TearDown() override
    {
        fakeHost->Quit();
        fakeHost.reset();
    }

    // Runs one AAX block on the calling thread, which plays the audio thread. The packets are
    // cleared afterwards so that the next block does not play them again; the transport values
    // stay until a test changes them.
    void Block(int32_t samples)
    {
        bufferLength = samples;
        fakeHost->Process(&context);
        midiIn.packets.clear();
    }

    CVST3Loader& Loader() { return *fakeHost->mVst3Loader; }

    std::unique_ptr<CFakeHostVST3> fakeHost;
    FakeAAX::MidiNode midiIn;
    FakeAAX::MidiNode transportNode;
    float sampleRate = 48000.0f;
    int32_t bufferLength = 0;
    std::vector<float> outputs[2];
    // Both input channels stay null in these tests; only the outputs have memory behind them.
    float* inputPointers[2] = {};
    float* outputPointers[2] = {};
    AAXShell_AlgorithmContext context{};
};

TEST_F(LoaderFixture, SetsUpBlocksOf256AtTheFallbackRateWithoutAnAaxController)
{
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.maxSamplesPerBlock, 256);
    EXPECT_EQ(r.sampleRate, 44100.0);
}

// In place of passing the whole AAX block on to the processor.
TEST_F(LoaderFixture, ABlockOf1024IsProcessedAsFourOf256WithEachEventInItsSlice)
{
    // With slices of 256, offset 10 falls in slice 0 (0-255), 700 in slice 2 (512-767) and 1023 in
    // slice 3 (768-1023). Each event's offset is then counted from its slice's start: 10, 188 and
    // 255, so the last one sits on the final sample of its slice.
    midiIn.packets = {Packet(0x90, 60, 100, 10), Packet(0x90, 64, 100, 700), Packet(0x80, 60, 0, 1023)};
    Block(1024);
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.blockSizes, (std::vector<int32>{256, 256, 256, 256}));
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.eventBlocks, (std::vector<int32>{0, 2, 3}));
    EXPECT_EQ(r.events[0].sampleOffset, 10);
    EXPECT_EQ(r.events[1].sampleOffset, 700 - 512);
    EXPECT_EQ(r.events[2].sampleOffset, 1023 - 768);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(outputs[0][i], 0.5f) << i;
    // The slices' project times follow the block's.
    ASSERT_EQ(r.contexts.size(), 4u);
    // Slice 2 starts two slices of 256 samples after slice 0, hence 512. If each slice were given
    // the block's own position, the difference would be 0.
    EXPECT_EQ(r.contexts[2].projectTimeSamples - r.contexts[0].projectTimeSamples, 512);
}

// The two expected states differ only in bit 0x2, kPlaying. Tempo, time signature and positions
// are expected whether or not the transport runs.
TEST_F(LoaderFixture, TheProcessContextCarriesTheTransport)
{
    struct Case
    {
        bool playing;
        uint32 state;
    };
    for (const Case& c : {Case{false, 0x2600u}, Case{true, 0x2602u}})
    {
        SCOPED_TRACE(c.playing);
        // Each case starts from an empty recording, and a block of 256 is a single slice, so
        // exactly one context is expected.
        FakeVst3::ResetRecording();
        transportNode.transport.playing = c.playing;
        transportNode.transport.tempo = 98.5;
        transportNode.transport.numerator = 7;
        transportNode.transport.denominator = 8;
        transportNode.transport.sampleLocation = 96000;
        // AAX counts 960000 ticks to a quarter note, so 1440000 ticks are 1.5 quarter notes, the
        // unit of projectTimeMusic.
        transportNode.transport.ticks = 960000 * 3 / 2;
        Block(256);
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        ASSERT_EQ(r.contexts.size(), 1u);
        const Vst::ProcessContext& pc = r.contexts[0];
        EXPECT_EQ(pc.state, c.state);
        EXPECT_EQ(pc.tempo, 98.5);
        EXPECT_EQ(pc.timeSigNumerator, 7);
        EXPECT_EQ(pc.timeSigDenominator, 8);
        // This rate comes from the block's own context (48000), although the processor was set up
        // at the fallback of 44100.
        EXPECT_EQ(pc.sampleRate, 48000.0);
        EXPECT_EQ(pc.projectTimeSamples, 96000);
        EXPECT_NEAR(pc.projectTimeMusic, 1.5, 1e-12);
    }
}

TEST_F(LoaderFixture, MidiTranslationTable)
{
    struct Case
    {
        const char* name;
        AAX_CMidiPacket packet;
        int expectedParameter; // -1: no point
        double expectedValue;
    };
    // A bend joins two 7-bit halves, low one first: 0x00, 0x40 gives 0x40 * 128 = 8192 of 16383,
    // just above one half. A program is divided by the parameter's step count, 5 / 10 = 0.5, and
    // one beyond the last step gives no point instead of being clamped to 1.0.
    const Case cases[] = {
        {"bend centre", Packet(0xE0, 0x00, 0x40), 129, 8192.0 / 16383.0},
        {"bend top", Packet(0xE0, 0x7F, 0x7F), 129, 1.0},
        {"bend bottom", Packet(0xE0, 0x00, 0x00), 129, 0.0},
        {"controller 1", Packet(0xB0, 1, 127), 1, 1.0},
        {"channel pressure", Packet(0xD3, 64, 0), 128, 64.0 / 127.0},
        {"program 5 of 10 steps", Packet(0xC0, 5, 0), FakeVst3::kProgramParameter, 0.5},
        {"program 11 of 10 steps", Packet(0xC0, 11, 0), -1, 0.0},
        {"controller on an unmapped channel", Packet(0xBF, 1, 64), -1, 0.0},
        {"system message", Packet(0xF8, 0, 0), -1, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeVst3::ResetRecording();
        midiIn.packets = {c.packet};
        Block(256);
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        // The lock ends with each pass of the loop, also on continue, so it is free again before
        // the next case resets the recording and runs a block.
        std::lock_guard<std::mutex> lock(r.mutex);
        if (c.expectedParameter < 0)
        {
            EXPECT_TRUE(r.points.empty());
            continue;
        }
        ASSERT_EQ(r.points.size(), 1u);
        EXPECT_EQ(r.points[0].id, static_cast<Vst::ParamID>(c.expectedParameter));
        EXPECT_NEAR(r.points[0].value, c.expectedValue, 1e-12);
    }
    EXPECT_NEAR(CHandleMidi::PitchBendValue(0x00, 0x40), 0.50003, 1e-5);
}

TEST_F(LoaderFixture, NotesKeepTheirVelocityZeroTheirOffsetsAndTheImmediateFlag)
{
    // 0x93 with velocity 0 must stay a note-on and not turn into a note-off. The low four bits of
    // the status give the channel, 3 here. Only the second packet is immediate, so only that event
    // may carry kIsLive.
    midiIn.packets = {Packet(0x93, 60, 0, 5), Packet(0x80, 61, 127, 9, true), Packet(0xA2, 62, 64, 11)};
    Block(256);
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].type, Vst::Event::kNoteOnEvent);
    EXPECT_EQ(r.events[0].noteOn.velocity, 0.0f);
    EXPECT_EQ(r.events[0].noteOn.channel, 3);
    EXPECT_EQ(r.events[0].noteOn.noteId, -1);
    EXPECT_EQ(r.events[0].sampleOffset, 5);
    EXPECT_EQ(r.events[0].flags, 0);
    EXPECT_EQ(r.events[1].type, Vst::Event::kNoteOffEvent);
    // Compared exactly, not within a tolerance: scaling that differs in the last float bit, such
    // as a division by 127, could fail here.
    EXPECT_EQ(r.events[1].noteOff.velocity, 127 * 0.007874016f);
    EXPECT_EQ(r.events[1].flags, Vst::Event::kIsLive);
    EXPECT_EQ(r.events[2].type, Vst::Event::kPolyPressureEvent);
    EXPECT_EQ(r.events[2].polyPressure.pressure, 64 * 0.007874016f);
}

TEST_F(LoaderFixture, OfTwoHundredControllerUpdatesTheEditorGetsTheFirst128InIdOrder)
{
    // Parameter 2 changes twice among the first 128: the later value stays.
    for (int i = 0; i < 200; ++i)
    {
        // Controller 7 is replaced by 9, so id 7 never occurs. Update 100 goes to controller 2
        // instead of 0, which gives controller 2 three updates among the first 128: at 2, 100 and
        // 102.
        const uint8_t controller = i == 100 ? 2 : static_cast<uint8_t>(i % 100 == 7 ? 9 : i % 100);
        midiIn.packets.push_back(Packet(0xB0, controller, static_cast<uint8_t>(i % 128)));
    }
    Block(256);
    {
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Drops what the controller was given so far, so that the checks below see the updates
        // handed over by TimerWakeup.
        r.controllerValues.clear();
    }
    fakeHost->TimerWakeup();
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    ASSERT_FALSE(r.controllerValues.empty());
    // Strictly rising ids also prove that no parameter is handed over twice.
    for (size_t i = 1; i < r.controllerValues.size(); ++i)
        EXPECT_LT(r.controllerValues[i - 1].first, r.controllerValues[i].first);
    // Updates 0..127: controllers 0..99 but 7 (as 9), then 2 (at 100) and 1..27 again (102 is 2).
    EXPECT_EQ(r.controllerValues.size(), 99u);
    for (const auto& [id, value] : r.controllerValues)
    {
        if (id == 2)
        {
            EXPECT_NEAR(value, 102 / 127.0, 1e-12);
        }
        else if (id == 50)
        {
            // Controller 50 comes again as update 150 with the value 150 % 128 = 22. Finding 50 /
            // 127 shows that updates past the first 128 were left out.
            EXPECT_NEAR(value, 50 / 127.0, 1e-12);
        }
    }
}

TEST_F(LoaderFixture, ReadOnlyParametersAreNotPublishedButAnswered)
{
    std::string name;
    // The start values differ from the expected ones, so the checks show that name, value and
    // automatable are filled in even when the call returns false.
    float value = -1.0f;
    bool automatable = true;
    EXPECT_FALSE(fakeHost->GetParameterInfo(FakeVst3::kReadOnlyParameter, name, value, automatable));
    EXPECT_EQ(name, "P8");
    EXPECT_EQ(value, 0.25f);
    EXPECT_FALSE(automatable);
    EXPECT_TRUE(fakeHost->GetParameterInfo(3, name, value, automatable));
    EXPECT_EQ(fakeHost->GetParameterCount(), FakeVst3::kParameterCount);
}

// VST3 titles are UTF-16, where such a character takes two units. The conversion has to join the
// pair before encoding it; encoding each unit alone would give two three-byte sequences instead of
// one of four bytes.
TEST_F(LoaderFixture, ATitleOutsideTheBasicPlaneIsNamedInItsFourByteForm)
{
    std::string name;
    float value = 0.0f;
    bool automatable = false;
    ASSERT_TRUE(fakeHost->GetParameterInfo(FakeVst3::kKeyboardTitleParameter, name, value, automatable));
    EXPECT_EQ(name, "P9 \xF0\x9F\x8E\xB9");
}

TEST_F(LoaderFixture, TheStateJustSetDropsTheQueuedChanges)
{
    // Two changes to one parameter before a block are not merged: both arrive as points, in the
    // order they were set, the first at offset 0.
    fakeHost->SetParameter(3, 0.75);
    fakeHost->SetParameter(3, 0.5);
    Block(256);
    {
        FakeVst3::Recording& r = FakeVst3::TheRecording();
        std::lock_guard<std::mutex> lock(r.mutex);
        ASSERT_EQ(r.points.size(), 2u);
        EXPECT_EQ(r.points[0].offset, 0);
        EXPECT_EQ(r.points[1].value, 0.5);
        r.points.clear();
    }
    fakeHost->SetParameter(4, 0.75);
    // Set after the change to parameter 4 is queued, so that change is older than the state.
    // Passing it on would overwrite a value that the state has just set.
    Loader().mStateJustSet = true;
    Block(256);
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_TRUE(r.points.empty());
}

TEST_F(LoaderFixture, OutputChangesReachTheControllerOnTheTimerThread)
{
    FakeVst3::TheRecording().outputChangeParameter = 5;
    Block(256);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool seen = false;
    // The timer thread wakes every 50 ms, so the test polls with a generous limit instead of
    // sleeping for a fixed time. The lock is taken anew for each look, which lets the timer thread
    // record in between.
    while (!seen && std::chrono::steady_clock::now() < deadline)
    {
        {
            FakeVst3::Recording& r = FakeVst3::TheRecording();
            std::lock_guard<std::mutex> lock(r.mutex);
            for (const auto& [id, value] : r.controllerValues)
                seen = seen || (id == 5 && value == 0.625);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seen);
}

TEST_F(LoaderFixture, ARestartFromInsideABlockDoesNotWaitForTheBlock)
{
    // The plug-in now calls restartComponent from within its process call. A rebuild normally
    // waits until no block runs, but here the waiting thread would be the one that has to finish
    // the block, so waiting would never end.
    FakeVst3::TheRecording().restartInProcess = true;
    Block(256);
    Block(256);
    EXPECT_EQ(FakeVst3::TheRecording().restartResults.load(), 2);
    FakeVst3::TheRecording().restartInProcess = false;
    // The buses are as they were: the next block renders.
    Block(256);
    EXPECT_EQ(outputs[0][0], 0.5f);
}

TEST_F(LoaderFixture, EditorGesturesReachTheViewContainerByKindOnlyWhileTheEditorIsOpen)
{
    FakeAAX::ViewContainer container(1);
    const auto gestures = [&] {
        std::lock_guard<std::mutex> lock(container.mutex);
        return container.gestures;
    };
    // No editor is open yet, so this touch must vanish. The list expected below has only the one
    // "down 12" from the loop.
    fakeHost->OnParameterGesture(12, Vellmar::IAAXHost::kGestureTouch);
    fakeHost->CreateGUI(&container);
    Vellmar::AAXHostNotifier* view = FakeVst3::TheRecording().view.load();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->aaxHost.load(), fakeHost.get());
    // Kinds 0, 2 and 1 become down, drag and up. 3 and -1 are no known kinds and must leave no
    // entry.
    for (const int32_t kind : {0, 2, 2, 1, 3, -1})
        view->aaxHost.load()->OnParameterGesture(12, kind);
    EXPECT_EQ(gestures(), (std::vector<std::string>{"down 12", "drag 12", "drag 12", "up 12"}));

    fakeHost->CloseGUI();
    EXPECT_EQ(FakeVst3::TheRecording().view.load(), nullptr); // released
    fakeHost->OnParameterGesture(12, Vellmar::IAAXHost::kGestureRelease);
    EXPECT_EQ(gestures().size(), 4u);
}

// The editor's gestures come on the plug-in's message thread while the host
// opens and closes the editor on its own.
TEST_F(LoaderFixture, ThreadedGesturesWhileTheHostOpensAndClosesTheEditor)
{
    FakeAAX::ViewContainer container(1);
    std::atomic<bool> done{false};
    std::thread editor([&] {
        for (int32_t i = 0; !done.load(); ++i)
            fakeHost->OnParameterGesture(3, i % 3);
    });
    // How many gestures fall into an open editor depends on the scheduling, possibly none, so the
    // test checks only the form of those that arrived and not their number.
    for (int opening = 0; opening < 50; ++opening)
    {
        fakeHost->CreateGUI(&container);
        std::this_thread::yield();
        fakeHost->CloseGUI();
    }
    done.store(true);
    // The gesture thread has to end before the list is copied; otherwise a late gesture could be
    // mistaken for one that got through after closing.
    editor.join();
    const auto gestures = [&] {
        std::lock_guard<std::mutex> lock(container.mutex);
        return container.gestures;
    };
    const std::vector<std::string> closed = gestures();
    for (const std::string& gesture : closed)
        EXPECT_TRUE(gesture == "down 3" || gesture == "drag 3" || gesture == "up 3") << gesture;
    fakeHost->OnParameterGesture(3, Vellmar::IAAXHost::kGestureTouch);
    EXPECT_EQ(gestures().size(), closed.size());
}

TEST_F(LoaderFixture, TheHostContextMakesMessagesAndAttributeListsOnly)
{
    Vst::IHostApplication& host = Loader();
    void* made = nullptr;
    // createInstance takes its ids as non-const arrays, so the constant interface ids are copied
    // first.
    TUID messageId;
    std::memcpy(messageId, Vst::IMessage::iid, sizeof(TUID));
    ASSERT_EQ(host.createInstance(messageId, messageId, &made), kResultOk);
    ASSERT_NE(made, nullptr);
    auto* message = static_cast<Vst::IMessage*>(made);
    message->setMessageID("Hello");
    EXPECT_STREQ(message->getMessageID(), "Hello");
    // A count of 0 on the first release shows that the caller was given the only reference.
    EXPECT_EQ(message->release(), 0u);

    TUID listId;
    std::memcpy(listId, Vst::IAttributeList::iid, sizeof(TUID));
    made = nullptr;
    ASSERT_EQ(host.createInstance(listId, listId, &made), kResultOk);
    ASSERT_NE(made, nullptr);
    auto* list = static_cast<Vst::IAttributeList*>(made);
    double value = 0.0;
    list->setFloat("x", 0.5);
    ASSERT_EQ(list->getFloat("x", value), kResultOk);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(list->release(), 0u);

    // The pointer is set to something other than null first, so the last check proves that a
    // refused request clears it. The class and interface ids do not match here.
    made = &host;
    EXPECT_EQ(host.createInstance(messageId, listId, &made), kResultFalse);
    EXPECT_EQ(made, nullptr);
}

TEST_F(LoaderFixture, RestartComponentAnswersOnlyItsFlags)
{
    EXPECT_EQ(Loader().restartComponent(0), kResultFalse);
    // A set bit is not enough for kResultOk; it has to be one that the loader acts on.
    EXPECT_EQ(Loader().restartComponent(1 << 12), kResultFalse);
    EXPECT_EQ(Loader().restartComponent(Vst::kParamValuesChanged | Vst::kLatencyChanged), kResultOk);
}

// Host SetParameter, editor performEdit and MIDI program changes write the
// processor's changes from three threads while restartComponent rebuilds the
// buses and MIDI tables; every change arrives and no block sees a rebuild.
TEST_F(LoaderFixture, ThreadedWritersAndRestartsDuringBlocks)
{
    std::atomic<bool> done{false};
    std::atomic<int> hostWrites{0};
    std::atomic<int> editorWrites{0};
    std::thread host([&] {
        for (int i = 0; !done.load(); ++i)
        {
            fakeHost->SetParameter(3, (i % 10) / 10.0);
            ++hostWrites;
            std::this_thread::yield();
        }
    });
    std::thread editor([&] {
        for (int i = 0; !done.load(); ++i)
        {
            // SetParameter and performEdit feed separate rings with one writer each, so each
            // thread here stays with its own call. The program changes in the blocks below fill
            // the third ring from the audio thread.
            Loader().performEdit(4, (i % 10) / 10.0);
            if (i % 50 == 0)
                Loader().restartComponent(Vst::kIoChanged | Vst::kMidiCCAssignmentChanged);
            ++editorWrites;
            std::this_thread::yield();
        }
    });
    // Blocks go on until both writers have written a while (a bound keeps a
    // stalled writer from holding the test).
    for (int block = 0; block < 100000 && (block < 300 || hostWrites.load() < 200 || editorWrites.load() < 200);
         ++block)
    {
        midiIn.packets = {Packet(0xC0, static_cast<uint8_t>(block % 10), 0), Packet(0xB0, 1, 64),
                          Packet(0x90, 60, 100, 3)};
        // Every third block has two slices, so rebuilds are also tried against blocks that make
        // more than one process call.
        Block(block % 3 == 0 ? 512 : 256);
    }
    done = true;
    host.join();
    editor.join();
    // Both writers have ended, so nothing is queued after this block and no rebuild can cause it
    // to be skipped.
    Block(256); // the changes still queued
    FakeVst3::Recording& r = FakeVst3::TheRecording();
    std::lock_guard<std::mutex> lock(r.mutex);
    bool sawHost = false, sawEditor = false;
    for (const FakeVst3::Point& point : r.points)
    {
        sawHost = sawHost || point.id == 3;
        sawEditor = sawEditor || point.id == 4;
    }
    EXPECT_TRUE(sawHost);
    EXPECT_TRUE(sawEditor);
}

// Its state is not handed to itself: that would send the plug-in's parameter
// restart before the fake host knows the loader. It is its own peer from
// start-up to the end, connected once and disconnected before its terminate.
TEST(LoaderOfOneObject, InitializesTerminatesAndConnectsItOnceAndLeavesItsStateAlone)
{
    FakeVst3::ResetOneObjectCalls();
    // A reference to the live counters, so the checks after the delete see the calls made by the
    // destructor.
    const FakeVst3::OneObjectCalls& calls = FakeVst3::TheOneObjectCalls();
    auto* loader = new CVST3Loader(FakeVst3::NewOneObjectFactory(), FakeVst3::kOneObjectClass, nullptr);
    // One object serves as both component and controller, so initialize, and later terminate, must
    // not be called once for each role.
    EXPECT_EQ(calls.initialize, 1);
    EXPECT_EQ(calls.getState, 0);
    EXPECT_EQ(calls.componentState, "");
    EXPECT_EQ(calls.connects, 1);
    EXPECT_EQ(calls.connectsToItself, 1);
    EXPECT_EQ(calls.disconnects, 0);
    delete loader;
    EXPECT_EQ(calls.terminate, 1);
    EXPECT_EQ(calls.disconnects, 1);
    // The object no longer had a peer when terminate came, which shows that the disconnect ran
    // first.
    EXPECT_FALSE(calls.peerAtTerminate);
    EXPECT_EQ(calls.destroyed, 1);
    FakeVst3::ResetOneObjectCalls();
}

} // namespace
