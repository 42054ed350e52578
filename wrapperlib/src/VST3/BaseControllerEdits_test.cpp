/*
 * Drives a controller through PerformEdit and its relatives and checks what each edit leaves
 * behind: the stored value, listener notifications, calls to the host's handler, log lines and
 * undo steps. The source number passed with an edit decides most of these outcomes, so many tests
 * are tables with one row per source or flag set and a new controller for each row. The earlier
 * tests count what reaches the recorder, while the later ones put a real undo system behind the
 * controller and count its transactions. Edits from a worker thread become visible only once the
 * test runs the message loop. Tests that alter flags on the shared instrument description save
 * them first and put them back at the end.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VST3/ControllerMappingHost.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace EditTesting {

namespace {

// Counts the calls that begin with the prefix. Giving rfind position 0 lets it match only at the
// start of the string, so "perform 1 0.75" counts "perform 1 0.750000" but not a call that merely
// contains those words further on.
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    int n = 0;
    for (const std::string& call : calls)
        n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

// The number handed out here is the source a registered listener's own edits carry, which is why
// 13 appears in other tests as the first registered editor. The second call shows that kNoParamId
// still uses up a number, 14, although the listener is not registered for it.
TEST(BaseControllerEdits, RegistrationNumbersStartAtThirteen)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    EXPECT_EQ(controller->RegisterController(1, &listener), 13);
    EXPECT_EQ(controller->RegisterController(kNoParamId, &listener), 14);
    EXPECT_EQ(controller->RegisterController(2, &listener), 15);
    EXPECT_TRUE(listener.IsRegistered(1));
    EXPECT_FALSE(listener.IsRegistered(kNoParamId));
}

TEST(BaseControllerEdits, SourcesDecideWhatHearsTheEdit)
{
    // source, initialised, host performEdit count, stored, listeners heard, result
    struct Row
    {
        // The columns are independent. Sources 1 and 4 store without telling listeners, source 6
        // tells listeners but stores nothing and returns false, and source 13 before
        // initialisation is stored and heard while the host is told nothing.
        int32_t source;
        bool initialised;
        int hostEdits;
        bool stored;
        bool heard;
        bool result;
    };
    const Row rows[] = {
        {13, true, 1, true, true, true},   {13, false, 0, true, true, true}, {2, true, 1, true, true, true},
        {0, true, 0, true, true, true},    {1, true, 0, true, false, true},  {4, true, 0, true, false, true},
        {8, true, 0, true, true, true},    {5, true, 0, true, true, true},   {6, true, 0, false, true, false},
        {12, true, 1, true, true, true},   {3, true, 0, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        TestControllerPtr controller = MakeTestController();
        // Has to be set before the edit, because the flag is what separates the two rows for
        // source 13: one host edit when true, none when false.
        controller->mInitialized = row.initialised;
        RecordingListener listener;
        controller->Listen(1, listener);
        testsupport::LogCapture log("parameters info\n");
        EXPECT_EQ(controller->PerformEdit(row.source, 1, ParamValue(0.75f)), row.result);
        // Counts by prefix because the handler writes the value with six decimals, as in "perform
        // 1 0.750000".
        EXPECT_EQ(Count(controller->handler.calls, "perform 1 0.75"), row.hostEdits);
        // A plain PerformEdit does not open a gesture by itself. Callers bracket it with BeginEdit
        // and EndEdit, apart from source 10, which brings its own.
        EXPECT_EQ(Count(controller->handler.calls, "begin"), 0);
        EXPECT_FLOAT_EQ(controller->Value(1), row.stored ? 0.75f : 0.0f);
        // An assertion that stops the test, since the next check reads heard[0] and an empty list
        // would make that read invalid.
        ASSERT_EQ(listener.heard.size(), row.heard ? 1u : 0u);
        if (row.heard) {
            // The listener receives the source of the edit unchanged, which lets it recognise the
            // edits it made itself.
            EXPECT_EQ(listener.heard[0].origin, row.source);
        }
        if (row.hostEdits > 0) {
            EXPECT_EQ(log.Matching(2, "[performEdit] 1 P1").size(), 1u);
        }
    }
}

// One call with this source produces the complete begin, perform and end sequence, so the caller
// needs no BeginEdit or EndEdit around it. The whole list is compared, so both the order and the
// absence of extra calls are checked.
TEST(BaseControllerEdits, SourceTenIsOneWholeHostGesture)
{
    TestControllerPtr controller = MakeTestController();
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::OwnGesture), 2, ParamValue(0.5f)));
    const std::vector<std::string> expected = {"begin 2", "perform 2 0.500000", "end 2"};
    EXPECT_EQ(controller->handler.calls, expected);
}

// The automation id is set for the duration of the host's edit and reset before PerformEdit
// returns. The getter can therefore only show the reset state, and the two log lines are the
// evidence that the id was 3 in between.
TEST(BaseControllerEdits, HostEditsTrackAutomationAndAreNotSentBack)
{
    TestControllerPtr controller = MakeTestController();
    testsupport::LogCapture log("parameters debug\n");
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::Host), 3, ParamValue(0.2f)));
    EXPECT_TRUE(controller->handler.calls.empty());
    EXPECT_EQ(log.Matching(1, "Set mParamIdAutomation to 3").size(), 1u);
    EXPECT_EQ(log.Matching(1, "Reset mParamIdAutomation to -1").size(), 1u);
    EXPECT_EQ(controller->GetParamIdAutomation(), kNoParamId);
}

// Validation has to come before any side effect. If source 10 sent its "begin" first, a refused
// value would leave a gesture in the host's call list, and if recording came first, the recorder
// would hold an edit that did not happen.
TEST(BaseControllerEdits, RefusedValuesOpenNoGestureAndRecordNothing)
{
    struct Row
    {
        const char* what;
        uint32_t id;
        ParamValue value;
        const char* message;
    };
    // One buffer serves two kinds of refusal. Its first 4 bytes given to parameter 1 fail on type,
    // while all 8 given to kBlob have the right type but exceed the descriptor's 4 bytes.
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Row rows[] = {
        {"float to data", kBlob, ParamValue(0.5f), "Invalid parameter typeBlob"},
        {"data to float", 1, ParamValue(eight, 4), "Invalid parameter typeP1"},
        {"oversized data", kBlob, ParamValue(eight, 8),
         "parameter value size set (8) is bigger than the param data descriptor size (4)Blob"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Source 10 would wrap an accepted edit in a host gesture and source 13 would send a bare
        // perform, so both routes to the host are checked for silence.
        for (int32_t source : {10, 13}) {
            TestControllerPtr controller = MakeTestController();
            // Taken before the edit and compared afterwards, so that a value which is written
            // first and refused later would be noticed.
            const ParamValue before = controller->GetParamObject(row.id)->GetValue();
            testsupport::LogCapture log("parameters warning\n");
            EXPECT_FALSE(controller->PerformEdit(source, row.id, row.value));
            EXPECT_EQ(log.Matching(4, row.message).size(), 1u);
            EXPECT_TRUE(controller->handler.calls.empty());
            EXPECT_TRUE(controller->recorded.empty());
            EXPECT_TRUE(controller->GetParamObject(row.id)->GetValue() == before);
        }
    }
    // Variable-size data may grow; an unknown slot is refused.
    TestControllerPtr controller = MakeTestController();
    // The same 8 bytes that kBlob refuses are accepted here, and the stored size follows the value
    // instead of a fixed descriptor size.
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), kVariable, ParamValue(eight, 8)));
    EXPECT_EQ(controller->GetParamObject(kVariable)->GetValue().GetSize(), 8u);
    EXPECT_FALSE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), 3000001, ParamValue(0.5f)));
    EXPECT_FALSE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1000001, ParamValue(0.5f)));
}

// Reaching the recorder and marking the preset as modified are separate decisions. Sources 1 and 4
// do neither, sources 3 and 8 are recorded without marking, and the others in the list do both,
// including source 6, whose value is not stored.
TEST(BaseControllerEdits, RecordedSourcesAndPresetModifiedMark)
{
    for (int32_t source : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) {
        SCOPED_TRACE(source);
        TestControllerPtr controller = MakeTestController();
        controller->presetManager = true;
        controller->PerformEdit(source, 1, ParamValue(0.3f));
        // The mapping manager's writes (8) reach the recorder, which never makes them steps.
        const bool recorded = source != 1 && source != 4;
        EXPECT_EQ(controller->recorded.size(), recorded ? 1u : 0u);
        const bool marked = source != 1 && source != 4 && source != 8 && source != 3;
        EXPECT_EQ(controller->modifiedMarks, marked ? 1 : 0);
    }
    // Not while a preset loads, and not for an unchanged value of an editor edit.
    TestControllerPtr controller = MakeTestController();
    controller->presetManager = true;
    controller->presetLoading = true;
    // Stores 0.3 while a preset is loading, which must not mark the preset. It also prepares the
    // next edit: that one sends 0.3 again after loading has ended, so the absence of a mark there
    // comes from the value being unchanged.
    controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.3f));
    controller->presetLoading = false;
    controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.3f));
    EXPECT_EQ(controller->modifiedMarks, 0);
}

TEST(BaseControllerEdits, MidiChannelPulsesAllSoundsOffAndReleasesTheKeyboard)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    // Listens to kAllSoundsOff and not to the channel parameter that is edited, so whatever is
    // heard is a side effect of the channel change.
    controller->Listen(kAllSoundsOff, listener);
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), kMidiChannel, ParamValue(0.4f)));
    ASSERT_EQ(listener.heard.size(), 2u);
    // The order matters: 1 switches the pulse on and 0 takes it back, which leaves the parameter
    // ready for the next pulse.
    EXPECT_FLOAT_EQ(listener.heard[0].value, 1.0f);
    EXPECT_FLOAT_EQ(listener.heard[1].value, 0.0f);
    // The pulse carries source 2, the controller's own logic, and not the 13 of the edit that set
    // it off.
    EXPECT_EQ(listener.heard[0].origin, 2);
    // One release for each of the 128 MIDI note numbers.
    EXPECT_EQ(controller->releasedNotes, 128);
    // Controller logic (source 2) changes the channel without the pulse.
    controller->PerformEdit(ToInt(EditSource::Controller), kMidiChannel, ParamValue(0.6f));
    // The channel went from 0.4 to 0.6, a real change, so the count staying at 2 is due to the
    // source and not to an equal value.
    EXPECT_EQ(listener.heard.size(), 2u);
}

// Several gestures can be open at once, and the one begun last is the one under gesture. Traced
// through: begin 1 and begin 2 leave 2 current, ending 3 closes 2 and brings back 1, and ending 1
// leaves none.
TEST(BaseControllerEdits, GesturesReplaceAndEndOnTheHostFacingId)
{
    TestControllerPtr controller = MakeTestController({1});
    testsupport::LogCapture log("parameters info\n");
    controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
    // Beginning the same parameter again adds nothing for the host: the expected list below holds
    // a single "begin 1".
    controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
    EXPECT_EQ(controller->GetParamIdUnderGesture(), 1u);
    // Only a warning is logged. The second gesture still opens and "begin 2" still reaches the
    // host, with gesture 1 left open beneath it.
    controller->BeginEdit(ToInt(EditSource::FirstRegistered), 2);
    EXPECT_EQ(log.Matching(4, "[BeginEdit] Currently editing param 1 while receiving another param 2").size(), 1u);
    EXPECT_EQ(controller->GetParamIdUnderGesture(), 2u);
    // A part slot's parameter does not touch the host gesture.
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 1000001);
    EXPECT_EQ(controller->GetParamIdUnderGesture(), 2u);
    // Parameter 3 was never begun, so the current gesture, 2, is ended in its place. The host
    // therefore hears "end 2" and no "end 3", which it could not pair with a begin.
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 3);
    EXPECT_EQ(log.Matching(4, "[EndEdit] Trying to end parameter 3 while the edited parameter is 2").size(), 1u);
    // The host hears the end of the gesture it saw begin; the earlier one is
    // still open, so it is under gesture again.
    std::vector<std::string> expected = {"begin 1", "begin 2", "end 2"};
    EXPECT_EQ(controller->handler.calls, expected);
    EXPECT_EQ(controller->GetParamIdUnderGesture(), 1u);
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 1);
    EXPECT_EQ(controller->GetParamIdUnderGesture(), kNoParamId);
    // No gesture is open any more, so this call adds nothing to the list; "end 1" from the line
    // before is the last entry.
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 2);
    expected.push_back("end 1");
    EXPECT_EQ(controller->handler.calls, expected);
}

TEST(BaseControllerEdits, EveryHostGestureOfAMultiParameterDragEnds)
{
    // Two parameters moved by one drag, ended in either order: no gesture the
    // host saw begin is left open.
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "last ends first");
        TestControllerPtr controller = MakeTestController({1, 2});
        controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
        controller->BeginEdit(ToInt(EditSource::FirstRegistered), 2);
        // Parameter 1 is already open, so the host gets no second "begin 1", but 1 becomes the
        // current gesture again in front of 2.
        controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
        EXPECT_EQ(controller->GetParamIdUnderGesture(), 1u);
        // When 2 ends first it is not the current gesture, yet it is open, so 2 itself is closed
        // and 1 stays current. This differs from ending a parameter that was never begun, which
        // closes the current gesture.
        controller->EndEdit(ToInt(EditSource::FirstRegistered), firstEndsFirst ? 1 : 2);
        EXPECT_EQ(controller->GetParamIdUnderGesture(), firstEndsFirst ? 2u : 1u);
        controller->EndEdit(ToInt(EditSource::FirstRegistered), firstEndsFirst ? 2 : 1);
        EXPECT_EQ(controller->GetParamIdUnderGesture(), kNoParamId);
        const std::vector<std::string> expected = firstEndsFirst
                                                      ? std::vector<std::string>{"begin 1", "begin 2", "end 1", "end 2"}
                                                      : std::vector<std::string>{"begin 1", "begin 2", "end 2", "end 1"};
        EXPECT_EQ(controller->handler.calls, expected);
    }
}

// An equal value counts as success without an edit: 0.0 is what the parameter starts with, so the
// call returns true and the listener hears nothing. A value of the wrong type still returns false,
// so true means that the parameter now holds the value.
TEST(BaseControllerEdits, PerformEditIfChangedSkipsEqualValues)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    controller->Listen(1, listener);
    EXPECT_TRUE(controller->PerformEditIfChanged(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.0f)));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(controller->PerformEditIfChanged(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.5f)));
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_FALSE(controller->PerformEditIfChanged(ToInt(EditSource::FirstRegistered), kBlob, ParamValue(0.5f)));
}

// Failing to reach the engine does not fail the edit. PerformEdit returns true and the missing
// engine shows up as a log line alone, with the id printed in decimal: 2147483648 is 0x80000000.
TEST(BaseControllerEdits, ProcessorSendWithoutEngineIsLogged)
{
    TestControllerPtr controller = MakeTestController();
    testsupport::LogCapture log("parameters warning\n");
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), kMidiChannel | 0, ParamValue(0.1f)));
    EXPECT_EQ(log.Matching(4, "Processor: could not process internal paramdata (id:2147483648, name:MIDI Channel) "
                              "PluginManager or ProcessDataMgr not initialized")
                  .size(),
              1u);
}

TEST(BaseControllerEdits, UnregisteringAnUnknownParameterLogsItsIdentifierAndIndex)
{
    TestControllerPtr controller = MakeTestController();
    testsupport::LogCapture log("internal warning\n");
    // Needed just to have a listener to pass in. It is not registered for either parameter, which
    // is the case under test.
    struct Silent : IParamListener
    {
        void ParamChangedNotification(uint32_t, const ParamValue&, int32_t) override {}
    } listener;
    const struct
    {
        // GetParamIndex removes the top bit of an internal id: 0x800003E7 is 2147484647 and gives
        // 0x3E7, which is 999. An id without that bit, such as 3000005, comes back as it is.
        uint32_t id;
        const char* values;
    } rows[] = {
        {3000005u, "\n[LOG] ## inParamId = 3000005\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 3000005"},
        {0x800003E7u, "\n[LOG] ## inParamId = 2147484647\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 999"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // The capture lasts for both rows, so the second row already finds the first one's line.
        // Counting beforehand lets the check below ask for exactly one new line and then read it
        // from the back.
        const size_t before = log.Matching(4, "UnregisterController").size();
        controller->UnregisterController(row.id, &listener);
        const auto lines = log.Matching(4, " [ Vellmar::WrapperLib::BaseController::UnregisterController ] ");
        ASSERT_EQ(lines.size(), before + 1);
        const std::string& line = lines.back();
        // Joining the values and the source file name into one search string also proves that
        // nothing stands between them in the log line.
        EXPECT_NE(line.find(std::string(row.values) + "BaseControllerEdits.cpp:"), std::string::npos) << line;
    }
}

// Edits made on a worker thread are validated there, posted, and stored when
// the message thread handles them.
TEST(BaseControllerEditsThreaded, WorkerEditIsAnsweredAfterValidationAndStoredOnTheMessageThread)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    controller->Listen(1, listener);
    std::atomic<bool> accepted{false};
    std::atomic<bool> refused{true};
    std::atomic<bool> storedBeforeAnswer{true};
    std::thread worker([&] {
        accepted = controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.625f));
        refused = !controller->PerformEdit(ToInt(EditSource::FirstRegistered), kBlob, ParamValue(0.5f));
    });
    // After the join the worker's results are final and the listener can be read without a race.
    // The message loop has not run since the edits were posted, so a notification found at this
    // point would have come from the worker itself.
    worker.join();
    storedBeforeAnswer = !listener.heard.empty();
    EXPECT_TRUE(accepted.load());
    EXPECT_TRUE(refused.load());
    EXPECT_FALSE(storedBeforeAnswer.load());
    // Runs the loop in slices of 5 ms and stops as soon as the edit arrives. The limit of 200
    // slices, about one second, makes a lost edit fail the assertion below instead of hanging the
    // test.
    for (int attempt = 0; attempt < 200 && listener.heard.empty(); ++attempt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.625f);
    EXPECT_EQ(listener.heard[0].origin, 13);
}

namespace {

// A controller over the real undo system, on a clock the test moves.
struct UndoController : TestController
{
    UndoController()
    {
        Vellmar::WrapperLib::UndoSystem::Environment environment;
        // Reads nowNs at each call, so a test moves time by changing the member. The lambda holds
        // a pointer to this controller, so the undo system must not ask for the time after the
        // controller is gone.
        environment.now = [this] { return nowNs; };
        // Runs the task at once on the calling thread, so a posted task has finished when post
        // returns and the tests need no message loop.
        environment.post = [](std::function<void()> task) {
            task();
            return true;
        };
        environment.isMessageThread = [] { return true; };
        // Assigned in the constructor body, after the base classes are built, so it takes the
        // place of whatever undo system they may have set.
        mUndoSystem = std::make_shared<Vellmar::WrapperLib::UndoSystem>(environment);
    }
    void RecordParameterEdit(int32_t source, uint32_t id, const ::ParamValue& value, bool forced) override
    {
        // Calls the BaseController version by name, skipping TestController, so that edits go to
        // the undo system.
        BaseController::RecordParameterEdit(source, id, value, forced);
    }
    int64_t nowNs = 10'000'000'000;
};

} // namespace

// The real undo system behind the controller, on a clock of the test's own.
TEST(BaseControllerEdits, OnlyAcceptedEditsOfTheInstrumentReachTheUndoHistory)
{
    // The controller is reference counted, so the deleter releases its reference instead of
    // calling delete.
    std::unique_ptr<UndoController, void (*)(UndoController*)> controller(new UndoController,
                                                                           [](UndoController* c) { c->release(); });
    Vellmar::WrapperLib::UndoSystem& undo = controller->GetUndoSystem();
    EXPECT_FALSE(controller->PerformEdit(ToInt(EditSource::OwnGesture), kBlob, ParamValue(0.5f)));
    EXPECT_EQ(undo.GetTransactionCount(), 0);
    controller->BeginEdit(ToInt(EditSource::FirstRegistered), 1);
    // The edit lies between a begin and an end, and the three calls together make one transaction.
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.6f)));
    controller->EndEdit(ToInt(EditSource::FirstRegistered), 1);
    ASSERT_EQ(undo.GetTransactionCount(), 1);
    // A position-only report is heard, never stored, never undoable.
    controller->nowNs += 1'000'000'000;
    // False here means that the value was not stored, although listeners are told. The position
    // 0.9 leaves the parameter at 0.6.
    EXPECT_FALSE(controller->PerformEdit(ToInt(EditSource::MidiPosition), 1, ParamValue(0.9f)));
    EXPECT_EQ(undo.GetTransactionCount(), 1);
    // The host's edits (automation) are stored but stay out of the history,
    // however far apart they come.
    for (float value : {0.7f, 0.8f, 0.6f})
    {
        // A second passes before each host edit, so the count staying at 1 does not depend on the
        // edits being close in time.
        controller->nowNs += 1'000'000'000;
        EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::Host), 1, ParamValue(value)));
        EXPECT_FLOAT_EQ(controller->Value(1), value);
    }
    EXPECT_EQ(undo.GetTransactionCount(), 1);
    // The single step is the editor's change from 0.0 to 0.6. Undoing it brings back 0.0, and the
    // host's 0.7 and 0.8 do not reappear on the way.
    undo.Undo();
    EXPECT_FLOAT_EQ(controller->Value(1), 0.0f);
}

// Which origins make steps: the musician's (the editor, gestures, MIDI
// controllers, mapping edits, engine reports unless the description says
// "historyignorefromprocessor"), never the instance's own writes. A
// controller-origin edit (2) makes one only when its caller forces it; this
// replaces recording every controller-origin edit and never recording an
// engine report.
TEST(BaseControllerEdits, TheOriginsOfTheMusiciansEditsMakeUndoSteps)
{
    struct OwnEditsController : UndoController
    {
        using BaseController::mRefreshingMappings;
    };
    // A value the instance keeps for itself: in no preset, marks none modified.
    FillInstrument();
    // The description array is a single instance shared with other tests, so a flag changed here
    // outlasts this test unless it is restored. FillInstrument runs first so that the descriptors
    // fetched below are there.
    InstrumentParamDesc& instrument = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    ParamDescriptor* runtime = instrument.GetMutableDescriptor(kStateOnly);
    ParamDescriptor* sound = instrument.GetMutableDescriptor(1);
    ASSERT_NE(runtime, nullptr);
    ASSERT_NE(sound, nullptr);
    const uint32_t runtimeFlags = runtime->mFlags;
    const uint32_t soundFlags = sound->mFlags;
    runtime->SetFlag(NotSetModified, true);
    struct Row
    {
        const char* name;
        // Runs on the new controller before the gesture begins, so the state it sets covers begin,
        // edit and end alike.
        std::function<void(OwnEditsController&)> arrange;
        EditSource source;
        uint32_t id;
        bool step;
        // Applied to the descriptor of parameter 1 whatever id the row edits, so a row for
        // kStateOnly cannot use this column to change its own parameter.
        std::vector<ParamFlag> flags = {};
        // Sends the edit through PerformRecordedEdit. That overrides the rules on controller
        // origin and on runtime state, but not the start-up state: the forced row with
        // mInitialized false still makes no step.
        bool forced = false;
    };
    const auto none = [](OwnEditsController&) {};
    const Row rows[] = {
        {"an editor's edit", none, EditSource::FirstRegistered, 1, true},
        {"a behaviour's gesture", none, EditSource::BehaviourGesture, 1, true},
        {"a decoded RPN", none, EditSource::Rpn, 1, true},
        {"a MIDI controller", none, EditSource::MidiController, 1, true},
        {"a mapping edit", none, EditSource::MappingEdit, 1, true},
        {"an own gesture", none, EditSource::OwnGesture, 1, true},
        {"an engine-reported value", none, EditSource::Engine, 1, true},
        {"an engine report the description ignores", none, EditSource::Engine, 1, false,
         {HistoryIgnoreFromProcessor}},
        {"an editor's edit the description ignores", none, EditSource::FirstRegistered, 1, false,
         {HistoryIgnoreFromUI}},
        {"an engine report of a value the editor's history ignores", none, EditSource::Engine, 1, true,
         {HistoryIgnoreFromUI}},
        {"the controller's logic", none, EditSource::Controller, 1, false},
        {"the controller's logic, forced", none, EditSource::Controller, 1, true, {}, true},
        {"the host", none, EditSource::Host, 1, false},
        {"the mapping manager's write", none, EditSource::MappingManager, 1, false},
        {"forced during start-up", [](OwnEditsController& c) { c.mInitialized = false; }, EditSource::Controller, 1,
         false, {}, true},
        {"a mapping refresh", [](OwnEditsController& c) { c.mRefreshingMappings = true; }, EditSource::MidiController,
         1, false},
        {"the editor's build", [](OwnEditsController& c) { c.SetGuiLoading(true); }, EditSource::FirstRegistered, 1,
         false},
        {"recording switched off", [](OwnEditsController& c) { c.SetUndoRecording(false, false); },
         EditSource::FirstRegistered, 1, false},
        {"runtime state", none, EditSource::MidiController, kStateOnly, false},
        {"runtime state from the editor", none, EditSource::FirstRegistered, kStateOnly, false},
        {"runtime state, forced", none, EditSource::Controller, kStateOnly, true, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row from the saved flags. Without this, HistoryIgnoreFromUI from one row
        // would remain set and suppress the editor edits of later rows.
        sound->mFlags = soundFlags;
        for (const ParamFlag flag : row.flags)
            sound->SetFlag(flag, true);
        std::unique_ptr<OwnEditsController, void (*)(OwnEditsController*)> controller(
            new OwnEditsController, [](OwnEditsController* c) { c->release(); });
        row.arrange(*controller);
        controller->BeginEdit(ToInt(row.source), row.id);
        // The edit must be accepted in every row, with or without a step, so a missing step cannot
        // be explained by a refused edit.
        EXPECT_TRUE(row.forced ? controller->PerformRecordedEdit(ToInt(row.source), row.id, ParamValue(0.6f))
                               : controller->PerformEdit(ToInt(row.source), row.id, ParamValue(0.6f)));
        controller->EndEdit(ToInt(row.source), row.id);
        EXPECT_FLOAT_EQ(controller->Value(row.id), 0.6f) << "the edit itself is stored";
        EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), row.step ? 1 : 0);
        if (row.step) {
            // Checks that the step holds the old value too, since a transaction could be counted
            // and still restore nothing.
            controller->GetUndoSystem().Undo();
            EXPECT_FLOAT_EQ(controller->Value(row.id), 0.0f) << "undo";
        }
    }
    sound->mFlags = soundFlags;
    runtime->mFlags = runtimeFlags;
}

// An encoder step is the controller's own edit: on a preset-saved parameter
// it changes the value and leaves the history alone.
TEST(BaseControllerEdits, AnEncoderStepOfASoundParameterMakesNoUndoStep)
{
    FillInstrument();
    std::unique_ptr<UndoController, void (*)(UndoController*)> controller(new UndoController,
                                                                           [](UndoController* c) { c->release(); });
    // Writes straight to the parameter object and not through PerformEdit, so the starting value
    // does not add a step of its own to the count.
    controller->GetParamObject(1)->SetValue(ParamValue(0.5f), 1, 0);
    controller->ApplyRelativeStep(1, {1, 0.0f});
    // One step is 1/127 of the range, so 0.5 becomes about 0.50787. The comparison allows for
    // float rounding.
    EXPECT_NEAR(controller->Value(1), 0.5f + 1.0f / 127.0f, 1e-6);
    EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), 0);
    // The same value from the musician's editor is a step: the history records here.
    EXPECT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.25f)));
    EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), 1);
}

// A mapping change is a step while recording is on, whatever the edit before it.
TEST(BaseControllerEdits, MappingChangesFollowTheRecordingState)
{
    struct OwnEditsController : UndoController
    {
        using BaseController::mRefreshingMappings;
    };
    struct Row
    {
        const char* name;
        std::function<void(OwnEditsController&)> arrange;
        bool step;
    };
    const Row rows[] = {
        {"recording", [](OwnEditsController&) {}, true},
        {"during start-up", [](OwnEditsController& c) { c.mInitialized = false; }, false},
        {"a mapping refresh", [](OwnEditsController& c) { c.mRefreshingMappings = true; }, false},
        {"the editor's build", [](OwnEditsController& c) { c.SetGuiLoading(true); }, false},
        {"recording switched off", [](OwnEditsController& c) { c.SetUndoRecording(false, false); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<OwnEditsController, void (*)(OwnEditsController*)> controller(
            new OwnEditsController, [](OwnEditsController* c) { c->release(); });
        row.arrange(*controller);
        // Both lambdas are empty because just the number of transactions is checked. The mapping
        // host is a temporary around the controller, so the step it adds has to live in the
        // controller's undo system to be counted afterwards.
        Vellmar::WrapperLib::ControllerMappingHost(*controller).AddUndoLambdaChange([] {}, [] {}, "Macro");
        EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), row.step ? 1 : 0);
    }
}

// The switch: off keeps the history unless asked to clear it; on never clears.
TEST(BaseControllerEdits, TheRecordingSwitchClearsTheHistoryOnlyWhenAskedOff)
{
    struct Row
    {
        bool on;
        bool clear;
        // Transactions left out of the one made before the switch. With on and clear both true it
        // stays 1, because the clear request counts only when recording is switched off.
        int32_t kept;
    };
    for (const Row& row : {Row{false, false, 1}, Row{false, true, 0}, Row{true, true, 1}}) {
        // Names the row by its two flags, for example "01" for off with clear.
        SCOPED_TRACE(std::to_string(row.on) + std::to_string(row.clear));
        std::unique_ptr<UndoController, void (*)(UndoController*)> controller(new UndoController,
                                                                               [](UndoController* c) { c->release(); });
        controller->PerformEdit(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.6f));
        ASSERT_EQ(controller->GetUndoSystem().GetTransactionCount(), 1);
        controller->SetUndoRecording(row.on, row.clear);
        EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), row.kept);
        EXPECT_EQ(controller->IsUndoRecording(), row.on);
    }
}

// A step records the sound alone: a value a preset keeps, or a sample's
// path, unless its description excludes it (the MIDI activity pulse, kept in
// no preset, makes none).
TEST(BaseControllerEdits, OnlyValuesOfTheSoundMakeUndoSteps)
{
    FillInstrument();
    ParamDescriptor* descriptor =
        InstrumentParamDescArray::GetInstance().Create(kInstrument).GetMutableDescriptor(kNotInPreset);
    ASSERT_NE(descriptor, nullptr);
    // Kept for the restore at the end, because every row overwrites the flags of this shared
    // descriptor.
    const uint32_t flags = descriptor->mFlags;
    struct Row
    {
        const char* name;
        // The complete flag set of the row. SavedInPreset or IsAudioSamplePath is enough for a
        // step, SavedInState alone is not, and ExcludedFromUndo wins over either of the first two.
        std::vector<ParamFlag> set;
        bool step;
    };
    const Row rows[] = {
        {"kept in presets", {SavedInPreset}, true},
        {"kept in presets and the state", {SavedInState, SavedInPreset}, true},
        {"a sample's path", {IsAudioSamplePath}, true},
        {"kept in the state alone", {SavedInState}, false},
        {"kept nowhere (the MIDI activity pulse)", {}, false},
        {"kept in presets, excluded from undo", {SavedInPreset, ExcludedFromUndo}, false},
        {"a sample's path, excluded from undo", {IsAudioSamplePath, ExcludedFromUndo}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears every flag first, so a row tests exactly its own set and nothing left from the
        // description or the row before.
        descriptor->mFlags = 0;
        for (const ParamFlag flag : row.set)
            descriptor->SetFlag(flag, true);
        // Both sources can make steps on a sound parameter, so a row without a step is down to the
        // descriptor's flags and not to the origin.
        for (const EditSource source : {EditSource::MidiController, EditSource::FirstRegistered}) {
            std::unique_ptr<UndoController, void (*)(UndoController*)> controller(
                new UndoController, [](UndoController* c) { c->release(); });
            controller->BeginEdit(ToInt(source), kNotInPreset);
            EXPECT_TRUE(controller->PerformEdit(ToInt(source), kNotInPreset, ParamValue(1.0f)));
            controller->EndEdit(ToInt(source), kNotInPreset);
            EXPECT_FLOAT_EQ(controller->Value(kNotInPreset), 1.0f) << "the edit itself is stored";
            EXPECT_EQ(controller->GetUndoSystem().GetTransactionCount(), row.step ? 1 : 0) << ToInt(source);
        }
    }
    descriptor->mFlags = flags;
}

// The worker gets its answers at once: true for the changed value and false for the wrong type.
// The renotification and the accepted edit both wait for the message loop.
TEST(BaseControllerEditsThreaded, WorkerRenotificationAndChangedEditsArePosted)
{
    TestControllerPtr controller = MakeTestController();
    RecordingListener listener;
    controller->Listen(1, listener);
    std::thread worker([&] {
        controller->PostRenotifyAllSlots(5);
        EXPECT_TRUE(controller->PerformEditIfChanged(ToInt(EditSource::FirstRegistered), 1, ParamValue(0.5f)));
        EXPECT_FALSE(controller->PerformEditIfChanged(ToInt(EditSource::FirstRegistered), kBlob, ParamValue(0.5f)));
    });
    worker.join();
    EXPECT_TRUE(listener.heard.empty());
    // Waits for two notifications, one from the renotification and one from the edit, with the
    // same limit of about a second.
    for (int attempt = 0; attempt < 200 && listener.heard.size() < 2; ++attempt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    ASSERT_EQ(listener.heard.size(), 2u);
    // Posted work is handled in the order it was posted: the renotification with source 5 came
    // first, then the edit with source 13.
    EXPECT_EQ(listener.heard[0].origin, 5);
    EXPECT_EQ(listener.heard[1].origin, 13);
    EXPECT_FLOAT_EQ(controller->Value(1), 0.5f);
}

// ForwardingOfEdit decides from the facts alone, so no controller is needed and each row can
// describe a situation that would be hard to set up with a real host.
TEST(BaseControllerEdits, ForwardingRuleBySourceAndHostFamily)
{
    using F = EditForwarding;
    constexpr int32_t kPlain = 0; // neither FruityLoops nor ProTools
    constexpr int32_t kFl = kFruityLoopsHostFamily;
    constexpr int32_t kPt = kProToolsHostFamily;
    const int32_t host = ToInt(EditSource::Host);
    const int32_t controllerLogic = ToInt(EditSource::Controller);
    const int32_t engine = ToInt(EditSource::Engine);
    const int32_t midi = ToInt(EditSource::MidiController);
    const int32_t mappingManager = ToInt(EditSource::MappingManager);
    const int32_t mappingEdit = ToInt(EditSource::MappingEdit);
    const int32_t editor = ToInt(EditSource::FirstRegistered);
    struct Row
    {
        const char* what;
        // Filled by position, and eight of the ten values are plain booleans. Reordering the
        // members of EditForwardingFacts would still compile but give the rows another meaning, so
        // the table has to be changed along with it.
        EditForwardingFacts facts;
        // Several facts can apply at once, and the rows fix which one wins. For a host edit while
        // another parameter is automated, a plain host gives Host, or HostAfterCall if it can be
        // told later, and ProTools gives ProcessorInstead in both cases. ProTools automation also
        // outranks a mapping-driven parameter, but a parameter that is not a main slot host
        // parameter goes to Engine even then.
        EditForwarding expected;
    };
    // Facts in declaration order: source, family, running, audio sample path,
    // automatable, MIDI controller parameter, other parameter automated, main
    // slot host parameter, mapping driven, can tell the host later.
    const Row rows[] = {
        {"editor edit of a host parameter", {editor, kPlain, true, false, true, false, false, true, false, false}, F::Host},
        {"controller logic", {controllerLogic, kPlain, true, false, true, false, false, true, false, false}, F::Host},
        {"mapping edit", {mappingEdit, kPlain, true, false, true, false, false, true, false, false}, F::Host},
        {"before initialise", {editor, kPlain, false, false, true, false, false, true, false, false}, F::Kept},
        {"audio sample path before initialise", {editor, kPlain, false, true, true, false, false, true, false, false},
         F::Host},
        {"host edit", {host, kPlain, true, false, true, false, false, true, false, false}, F::Kept},
        {"engine value", {engine, kPlain, true, false, true, false, false, true, false, false}, F::Kept},
        {"mapping manager write", {mappingManager, kPlain, true, false, true, false, false, true, false, false}, F::Kept},
        {"MIDI controller", {midi, kPlain, true, false, true, false, false, true, false, false}, F::Kept},
        {"MIDI controller, FruityLoops", {midi, kFl, true, false, true, false, false, true, false, false}, F::Host},
        {"host pitch bend, FruityLoops", {host, kFl, true, false, false, true, false, true, false, false}, F::Host},
        {"host automatable pitch bend, FruityLoops", {host, kFl, true, false, true, true, false, true, false, false},
         F::Kept},
        {"host pitch bend, plain host", {host, kPlain, true, false, false, true, false, true, false, false}, F::Kept},
        {"dependent host edit", {host, kPlain, true, false, true, false, true, true, false, false}, F::Host},
        {"dependent host edit, told later", {host, kPlain, true, false, true, false, true, true, false, true},
         F::HostAfterCall},
        {"editor edit told later only for host edits", {editor, kPlain, true, false, true, false, true, true, false, true},
         F::Host},
        {"during other automation, ProTools", {editor, kPt, true, false, true, false, true, true, false, false},
         F::ProcessorInstead},
        {"dependent host edit, ProTools", {host, kPt, true, false, true, false, true, true, false, true},
         F::ProcessorInstead},
        {"no other automation, ProTools", {editor, kPt, true, false, true, false, false, true, false, false}, F::Host},
        {"mapping driven", {editor, kPlain, true, false, true, false, false, true, true, false}, F::MappingDriven},
        {"mapping driven, ProTools automation", {editor, kPt, true, false, true, false, true, true, true, false},
         F::ProcessorInstead},
        {"internal or part parameter", {editor, kPlain, true, false, true, false, false, false, false, false},
         F::Engine},
        {"internal parameter, ProTools automation", {editor, kPt, true, false, true, false, true, false, false, false},
         F::Engine},
        {"internal parameter, host edit", {host, kPlain, true, false, true, false, false, false, false, false}, F::Kept},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ForwardingOfEdit(row.facts), row.expected);
    }
}

} // namespace EditTesting
