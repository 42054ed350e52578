// The hardware controller's output port with its "Retry" popup, and the MIDI
// controller rows of the part slots.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace Steinberg;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;
namespace Dz = Vellmar::DuveZezorizIdo;

namespace {

// A controller whose output manager opens fake ports (or none, while refuse
// is set) on the devices "Keys" and "Pad Out", with the hardware controller
// "Pad" (device "Pad Out").
class PortsController : public BaseController
{
public:
    // The call reaches the override below because this class's own constructor makes it, and by
    // then the member initialisers have created the journal the factory needs.
    PortsController()
    {
        CreateOutputMidiManager();
        ControllerDefinition pad;
        pad.controllerName = "Pad";
        pad.outputNames = {"Pad Out"};
        pad.inputNames = {"Pad In"};
        pad.flags = ControllerFlag::singleinstance_link;
        // Appended to the new manager's list, where Pad() expects it in first place.
        mOutputMidiManager->GetControllers().push_back(pad);
    }
    void CreateOutputMidiManager() override
    {
        auto factory = std::make_unique<FakePortFactory>(journal, true);
        // The raw pointer is taken before ownership moves to the manager. It is good only as long
        // as that manager lives, so a test must not use it after the manager is replaced.
        ports = factory.get();
        // Destroys the former manager before the new one is built, so the two never exist side by
        // side.
        mOutputMidiManager.reset();
        mOutputMidiManager = std::make_unique<OutputMidiManager>(MakeOutputMidiCore(*this),
                                                                 std::unique_ptr<IMidiOutputPortFactory>(factory.release()));
        // A fixed list makes the result independent of the machine's devices and puts "Pad Out" at
        // index 1, the number the retry test expects in the journal.
        mOutputMidiManager->SetOutputDeviceLister([] { return juce::StringArray("Keys", "Pad Out"); });
    }
    // The editor: slot 0's builder holding the shared popup.
    std::shared_ptr<Dz::MessagePopup> BuildEditor()
    {
        auto builder = std::make_shared<Dz::UIBuilder>(nullptr, this, nullptr, 0);
        auto popup = std::make_shared<Dz::MessagePopup>();
        builder->AddNamedComponent(popup);
        // Slot 0 because that is the builder ShowOutputPortFailure asks for the popup. From here
        // on a failed selection shows it at once and queues nothing.
        mSlotRecords[0].mUIBuilder = builder;
        return popup;
    }
    // Relies on "Pad" being the first definition, so tests add theirs at the end.
    ControllerDefinition& Pad() { return mOutputMidiManager->GetControllers().front(); }
    void SetBuilder(std::shared_ptr<Dz::UIBuilder> builder) { mSlotRecords[0].mUIBuilder = std::move(builder); }
    size_t DeferredTaskCount() const { return mDeferredTasks.size(); }

    // Shared so that a test can read what the fake ports noted without going through the manager.
    std::shared_ptr<PortJournal> journal = std::make_shared<PortJournal>();
    FakePortFactory* ports = nullptr; // owned by the output manager
};

using ControllerTesting::Releaser;
using PortsControllerPtr = std::unique_ptr<PortsController, Releaser>;

PortsControllerPtr MakePortsController()
{
    // Creates the JUCE message manager on the test's own thread, which thereby becomes the message
    // thread. Without it a selection would count as called from the wrong thread.
    juce::MessageManager::getInstance();
    return PortsControllerPtr(new PortsController());
}

// What the user saw each time the popup opened.
struct Shown
{
    std::string title;
    std::string message;
    bool messageVisible;
    std::string first;
    std::string second;
    bool firstVisible;
    bool secondVisible;
    // Lets the retry test measure the time between two openings.
    std::chrono::steady_clock::time_point at;
};

// The list is captured by reference and must outlive the last opening of the popup. The answers
// are given one for each opening, in order.
std::vector<Shown>* Record(Dz::MessagePopup& popup, std::vector<Shown>& shown, std::vector<int> answers)
{
    popup.SetResponder([&shown, answers = std::move(answers)](Dz::IMessagePopup& opened) {
        // Noted before any button is pressed, because the answer may close the popup or change it.
        shown.push_back({opened.GetTitle(), opened.GetMessage(), opened.IsMessageVisible(), opened.GetButton(0).text,
                         opened.GetButton(1).text, opened.GetButton(0).visible, opened.GetButton(1).visible,
                         std::chrono::steady_clock::now()});
        // The turn follows from the list's length, so clearing the list starts the answers over.
        // With {kRetry, kCancel} the first opening presses button 0, the second button 1, and a
        // third would stay open unanswered.
        const size_t turn = shown.size() - 1;
        if (turn < answers.size())
            opened.OnButtonClicked(answers[turn]);
    });
    return &shown;
}

constexpr int kRetry = 0;
constexpr int kCancel = 1;

void PumpMessages(int milliseconds)
{
    // Delayed calls and messages posted from other threads are delivered only while this loop
    // runs, so a test decides when they arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

} // namespace

TEST(MessagePopup, KindsTitlesAndButtons)
{
    Dz::MessagePopup popup;
    struct Row
    {
        int kind;
        const char* title;
        const char* icon;
    };
    const Row rows[] = {{0, "Save", "\xEE\xA8\x9C"}, {1, "Delete", "\xEE\xA8\x8A"}, {2, "Info", "\xEE\xA4\x8E"},
                        {4, "Error", "\xEE\xA4\x8E"}, {5, "Warning", "\xEE\xA4\x8E"}, {6, "Info", "\xEE\xA4\x8E"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Leaves a message and a visible second button behind, so the checks below show that Reset
        // clears them and not merely that they were never set.
        popup.SetMessage("text");
        popup.SetButton(1, "Two", true, [] { return false; });
        popup.Reset(row.kind);
        EXPECT_EQ(popup.GetTitle(), row.title);
        EXPECT_EQ(popup.GetTitleIcon(), row.icon);
        EXPECT_FALSE(popup.IsMessageVisible());
        EXPECT_EQ(popup.GetMessage(), "");
        EXPECT_EQ(popup.GetButton(0).text, "Ok");
        EXPECT_TRUE(popup.GetButton(0).visible);
        EXPECT_FALSE(popup.GetButton(1).visible);
        EXPECT_FALSE(popup.GetButton(2).visible);
    }
    EXPECT_EQ(popup.GetTypeName(), "MessagePopup");
    // A callback answering false keeps the popup open; a hidden button does nothing.
    popup.SetButton(0, "Stay", true, [] { return false; });
    popup.Open();
    // Button 1 was hidden by the last Reset in the loop, so the second click finds nothing to run.
    popup.OnButtonClicked(0);
    EXPECT_TRUE(popup.IsOpen());
    popup.OnButtonClicked(1);
    EXPECT_TRUE(popup.IsOpen());
    popup.Reset(6);
    // The popup is still open from above. That it closes now shows that Reset has replaced the
    // callback that answered false with one that closes.
    popup.OnButtonClicked(0);
    EXPECT_FALSE(popup.IsOpen());
    // Without button 1, the first present one is the one shown.
    popup.SetButtonPresent(0, false);
    // Presence, unlike text and visibility, outlives Reset: button 0 stays away and button 1 takes
    // its place, without the "Ok" text.
    popup.Reset(6);
    EXPECT_TRUE(popup.GetButton(1).visible);
    EXPECT_EQ(popup.GetButton(1).text, "");
}

TEST(BaseControllerMidiPorts, APortThatDoesNotOpenShowsTheRetryPopup)
{
    struct Row
    {
        const char* what;
        const char* hostName;
        HostType host;
        bool singleInstanceLink;
        bool shown;
        const char* message;
    };
    // The first two rows tell the message's two sources apart: the fake factory's text against the
    // controller's own. The two family rows keep the link flag set, so only the family can
    // suppress the popup. The last row uses the first row's host, so only the flag can.
    const Row rows[] = {
        {"plain host: the factory's text", "", HostType::BitwigStudio, true, true, "busy Pad Out"},
        {"standalone application", "Standalone Vellmar", HostType::UnknownHost, true, true,
         "Couldn't open port Pad Out."},
        {"family 7", "", HostType::ProTools, true, false, ""},
        {"family 11", "", HostType::DigitalPerformer, true, false, ""},
        {"controller without the link flag", "", HostType::BitwigStudio, false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PortsControllerPtr controller = MakePortsController();
        // Host name, host type and flags have to be set before the selection, since they are read
        // while its failure is handled.
        controller->SetHostNameForTest(row.hostName);
        controller->SetHostTypeForTest(row.host);
        if (!row.singleInstanceLink)
            controller->Pad().flags = 0;
        std::shared_ptr<Dz::MessagePopup> popup = controller->BuildEditor();
        std::vector<Shown> shown;
        // No answers, so the popup stays open and can be examined after the call.
        Record(*popup, shown, {});
        controller->SelectHardwareControllerOutput("Pad");
        // The controller becomes the current one even though its port did not open; the popup's
        // device name depends on that.
        EXPECT_EQ(controller->GetOutputMidiManager()->GetCurrentControllerName(), "Pad");
        EXPECT_FALSE(controller->GetOutputMidiManager()->HasOpenPort());
        // Asserted, not expected, because the lines below read the first element.
        ASSERT_EQ(shown.size(), row.shown ? 1u : 0u);
        if (!row.shown)
            continue;
        EXPECT_EQ(shown[0].title, "Information");
        EXPECT_EQ(shown[0].message, row.message);
        EXPECT_TRUE(shown[0].messageVisible);
        EXPECT_EQ(shown[0].first, "Retry");
        EXPECT_EQ(shown[0].second, "Cancel");
        EXPECT_TRUE(shown[0].firstVisible);
        EXPECT_TRUE(shown[0].secondVisible);
        EXPECT_TRUE(popup->IsOpen()); // nobody answered
    }
}

TEST(BaseControllerMidiPorts, BeforeTheEditorIsBuiltThePopupWaitsInTheDeferredTasks)
{
    PortsControllerPtr controller = MakePortsController();
    controller->SetHostTypeForTest(HostType::BitwigStudio);
    // No builder exists yet, so the failure has to wait in the queue.
    controller->SelectHardwareControllerOutput("Pad");
    ASSERT_EQ(controller->DeferredTaskCount(), 1u);
    std::shared_ptr<Dz::MessagePopup> popup = controller->BuildEditor();
    std::vector<Shown> shown;
    // The responder must be in place before the tasks run, as the popup opens within
    // RunDeferredTasks.
    Record(*popup, shown, {});
    controller->RunDeferredTasks();
    EXPECT_EQ(controller->DeferredTaskCount(), 0u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "busy Pad Out");
    // Without the popup among the builder's components nothing is shown.
    PortsControllerPtr bare = MakePortsController();
    bare->SetHostTypeForTest(HostType::BitwigStudio);
    auto other = std::make_shared<Dz::UIBuilder>(nullptr, bare.get(), nullptr, 0);
    // Has the name that is searched for but the wrong type, so the lookup finds it and the cast
    // refuses it.
    auto plain = std::make_shared<Dz::SmartComponent>("MessagePopup"); // not a MessagePopup
    other->AddNamedComponent(plain);
    bare->SetBuilder(other);
    bare->SelectHardwareControllerOutput("Pad");
    EXPECT_FALSE(plain->IsShown());
    // A builder was there, so the popup was tried at once and not put off.
    EXPECT_EQ(bare->DeferredTaskCount(), 0u);
}

namespace {
// A ports controller with the editor's preset browser, whose lock indicator
// the port reports move.
struct LockIndicator
{
    LockIndicator()
    {
        // The preset manager has to exist before the browser, which is constructed with a
        // reference to it.
        controller->CreatePresetManager();
        PresetManager& presets = *controller->GetPresetManager();
        browser = std::make_shared<Dz::PresetBrowserController>(folder / "db.db3", presets, std::vector<std::string>{});
        presets.SetBrowserController(browser);
        // A link of the same kind as the manager's own, made for the same controller, so a test
        // can send port reports without a real port.
        core = BaseController::MakeOutputMidiCore(*controller);
    }
    // Takes the browser off the preset manager while both still exist. The members then go in
    // reverse order: the link, the browser, the controller and last the folder.
    ~LockIndicator() { controller->GetPresetManager()->SetBrowserController(nullptr); }

    // The order of these members matters. The folder and the data root stand before the
    // controller, so it is created with the data root already pointing into the temporary folder.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PortsControllerPtr controller = MakePortsController();
    std::shared_ptr<Dz::PresetBrowserController> browser;
    std::unique_ptr<IOutputMidiCore> core; // the port library's link
};
} // namespace

// A controller whose port is not there ends the lock the browser shows.
TEST(BaseControllerMidiPorts, AControllerWithoutAPortLeavesTheLockedIndicator)
{
    LockIndicator editor;
    // Sent on the message thread, so the browser shows the new state as soon as the call returns.
    editor.core->OnPortLockState(2);
    EXPECT_EQ(editor.browser->GetMidiControllerLock(), 2);
    ControllerDefinition absent;
    absent.controllerName = "Absent";
    // The fake device list holds no "Absent Out", so there is no port to open for this controller.
    absent.outputNames = {"Absent Out"};
    editor.controller->GetOutputMidiManager()->GetControllers().push_back(absent);
    editor.controller->SelectHardwareControllerOutput("Absent");
    EXPECT_EQ(editor.controller->GetOutputMidiManager()->GetCurrentControllerName(), "Absent");
    EXPECT_EQ(editor.browser->GetMidiControllerLock(), 0);
}

// The port library reports from a thread of its own: the browser hears it on
// the message thread.
TEST(BaseControllerMidiPorts, ALockReportFromThePortLibrarysThreadReachesTheBrowserThreaded)
{
    LockIndicator editor;
    std::thread library([&editor] { editor.core->OnPortLockState(2); });
    // After the join the report has surely been made. That the lock still reads 0 shows it is
    // waiting for the message loop and was not applied on the library's thread.
    library.join();
    EXPECT_EQ(editor.browser->GetMidiControllerLock(), 0);
    // The loop ends as soon as the state arrives; the five seconds only bound a run in which it
    // never does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (editor.browser->GetMidiControllerLock() != 2 && std::chrono::steady_clock::now() < deadline)
        PumpMessages(5);
    EXPECT_EQ(editor.browser->GetMidiControllerLock(), 2);
}

// Retry reruns the selection 200 ms later on the message thread (the JUCE
// timer thread posts it), the popup again on a further failure; Cancel ends it.
TEST(BaseControllerMidiPorts, RetryReopensThePortLaterThreaded)
{
    PortsControllerPtr controller = MakePortsController();
    controller->SetHostTypeForTest(HostType::BitwigStudio);
    std::shared_ptr<Dz::MessagePopup> popup = controller->BuildEditor();
    std::vector<Shown> shown;
    // The first opening is answered with Retry, the second with Cancel.
    Record(*popup, shown, {kRetry, kCancel});
    controller->SelectHardwareControllerOutput("Pad");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(popup->IsOpen()); // Retry closes it
    // At most 100 rounds of 10 ms, about one second, which leaves ample room for the 200 ms delay.
    for (int i = 0; i < 100 && shown.size() < 2; ++i)
        PumpMessages(10);
    ASSERT_EQ(shown.size(), 2u);
    // The limit is below the 200 ms delay to allow for timer inaccuracy, yet high enough to notice
    // a retry made at once.
    EXPECT_GE(shown[1].at - shown[0].at, std::chrono::milliseconds(150));
    EXPECT_EQ(shown[1].message, "busy Pad Out");
    // Longer than the retry delay, so another attempt would have shown itself by now.
    PumpMessages(300);
    EXPECT_EQ(shown.size(), 2u); // Cancel: no further attempt
    // Both attempts were refused by the fake factory, so the journal counts no opened port.
    EXPECT_EQ(controller->journal->opened, 0);

    // The port is free now: Retry opens it and no popup follows.
    Record(*popup, shown, {kRetry});
    // Clearing sets the turn back to 0, so the single answer goes to the next opening.
    shown.clear();
    controller->SelectHardwareControllerOutput("Pad");
    ASSERT_EQ(shown.size(), 1u);
    // Changed only now: the selection above had to fail to bring up the popup, and the retry it
    // scheduled is still pending because no messages have been pumped since.
    controller->ports->refuse = false;
    for (int i = 0; i < 100 && !controller->GetOutputMidiManager()->HasOpenPort(); ++i)
        PumpMessages(10);
    EXPECT_TRUE(controller->GetOutputMidiManager()->HasOpenPort());
    EXPECT_EQ(controller->journal->openedIndexes, std::vector<int32_t>{1}); // "Pad Out"
    // Still the one opening from before the retry: a selection that succeeds shows nothing.
    EXPECT_EQ(shown.size(), 1u);
}

// ---- MIDI controller rows of the part slots ----

namespace {
constexpr uint32_t kMainInstrument = 9401;
constexpr uint32_t kPartWithoutWheel = 9402;
constexpr uint32_t kPartWithWheel = 9403;
// The position in the table of controller names, not a MIDI controller number; the preference
// files below assign controller 1 to this same wheel.
constexpr size_t kModWheelRow = 6;
constexpr uint32_t kPartSlot = 1;

void MakeInstrument(uint32_t id, const std::vector<std::string>& names)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(id);
    // The tables belong to a singleton and can outlast a suite. Filling one twice would append the
    // names again and shift the count the tests rely on.
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(names.size(), 0);
    for (const std::string& name : names) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        // The count before the insertion serves as the new index, so the names get 0, 1, 2 and so
        // on in list order.
        table.AddParamDescriptor(true, d, static_cast<uint32_t>(table.GetVstParamCount()));
    }
}

std::string PreferenceFile(int32_t paramId)
{
    // Names no overall default, only a configuration for one MIDI controller, so loading it takes
    // the second way of choosing a configuration.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
           "<defaultconfigcontrollers midicontrollername=\"Generic MIDI Controller\" config=\"Generic\"/>\n"
           "<midiconfig name=\"Generic\" factory=\"1\"><assignment controller=\"1\" channel=\"0\" paramid=\"" +
           std::to_string(paramId) + "\"/></midiconfig>\n</rootnode>\n";
}
std::string UserPreferenceFile(int32_t paramId)
{
    // Names an overall default, the first choice when loading. Between them the two builders cover
    // both ways.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"2\">\n"
           "<defaultmidiconfig name=\"Mine\" factory=\"0\"/>\n"
           "<midiconfig name=\"Mine\"><assignment controller=\"1\" channel=\"0\" paramid=\"" +
           std::to_string(paramId) + "\"/></midiconfig>\n</rootnode>\n";
}

class PartRows : public ::testing::Test
{
protected:
    // The folder is declared before the environment guard, so its path is ready here; the
    // controller comes after both.
    PartRows() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}
    static void SetUpTestSuite()
    {
        // The wheel gets index 1 and is registered below for controller number 1. Pitch bend is
        // left unregistered on purpose for the case without a number.
        MakeInstrument(kMainInstrument, {"Cutoff", "VST3_CtrlModWheel", "VST3_PitchBend"});
        InstrumentParamDescArray::GetInstance().Create(kMainInstrument).RegisterMidiControllerParam("VST3_CtrlModWheel", 1);
        std::vector<std::string> names;
        // Gives P0 to P14, so 14 is the last valid index of the part without a wheel. In the other
        // part the two names appended below land on 15 and 16.
        for (int i = 0; i < 15; ++i)
            names.push_back("P" + std::to_string(i));
        MakeInstrument(kPartWithoutWheel, names);
        names.push_back("VST3_CtrlModWheel");
        names.push_back("Channel3_VST3_CtrlModWheel");
        MakeInstrument(kPartWithWheel, names);
    }
    std::optional<uint32_t> Entry(size_t row, size_t entry, bool alternate = false)
    {
        return controller->GetParameterRegistry()->GetIdTables(alternate).midi[kPartSlot][row][entry];
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    std::unique_ptr<BaseController, Releaser> controller{new BaseController()};
};
} // namespace

TEST_F(PartRows, APartsOwnControllerParametersComeFirst)
{
    // Assigns 12 to the wheel. The result of 15 below therefore proves that the part's own
    // parameter is preferred to the file.
    folder.MakeFile("Vellmar/Part/tmp/plugin.prefmidi.xml", UserPreferenceFile(12));
    controller->LoadPartMidiControllerParams(kMainInstrument, kPartWithWheel, false, kPartSlot, "Part");
    EXPECT_EQ(Entry(kModWheelRow, 0), std::optional<uint32_t>(1000000u + 15));
    EXPECT_EQ(Entry(kModWheelRow, 3), std::optional<uint32_t>(1000000u + 16));
    // Neither instrument has a parameter for channel 2, and the plain name's assignment is not
    // spread over the channels.
    EXPECT_EQ(Entry(kModWheelRow, 2), std::nullopt);
    EXPECT_EQ(Entry(0, 0), std::nullopt); // the main instrument's pitch bend has no controller number in its map
    EXPECT_EQ(Entry(kModWheelRow, 0, true), std::nullopt); // the other table set is untouched
}

TEST_F(PartRows, OtherwiseThePreferenceFileNamesTheParameterOfTheMainInstrumentsController)
{
    struct Row
    {
        const char* what;
        int32_t userParam;    // -1: no user file
        int32_t installedParam; // -1: no installed file
        int32_t hostParam;    // -1: no copy inside the multi-instrument host
        std::optional<uint32_t> expected;
    };
    // Slot 1 adds 1000000 to the index from the file. The second row supplies all three files with
    // different numbers, so the result tells which one was read: 12 means the user's. Index 40
    // fails because the part has only 15 parameters.
    const Row rows[] = {
        {"the user's file", 12, -1, -1, 1000000u + 12},
        {"only the user's file is read", 12, 5, 7, 1000000u + 12},
        {"the installed file", -1, 5, 7, 1000000u + 5},
        {"the copy inside the multi-instrument host", -1, -1, 7, 1000000u + 7},
        {"no file", -1, -1, -1, std::nullopt},
        {"an index outside the part's parameters", 40, -1, -1, std::nullopt},
    };
    const std::vector<std::string> paths = BaseController::PartMidiPreferencePaths("Part");
    // Guards the indexing below, which reaches up to the third path.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], folder.path + "/Vellmar/Part/tmp/plugin.prefmidi.xml");
    EXPECT_EQ(paths[1], folder.path + "/Vellmar/Part/resources/plugin.prefmidi.xml");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code error;
        // A file left from the previous row could come earlier in the search and hide the one this
        // row is about.
        std::filesystem::remove_all(folder.path + "/Vellmar", error);
        if (row.userParam >= 0)
            folder.MakeFile("Vellmar/Part/tmp/plugin.prefmidi.xml", UserPreferenceFile(row.userParam));
        if (row.installedParam >= 0)
            folder.MakeFile("Vellmar/Part/resources/plugin.prefmidi.xml", PreferenceFile(row.installedParam));
        // The third path contains the multi-instrument host's name, so it is taken from the
        // function and not spelled out. Cutting the folder's length plus one removes the root and
        // its slash, leaving the relative path that MakeFile is given elsewhere.
        if (row.hostParam >= 0)
            folder.MakeFile(paths[2].substr(folder.path.size() + 1), PreferenceFile(row.hostParam));
        // The same controller serves all rows, so those that expect nothing also show that the
        // previous row's value is overwritten.
        controller->LoadPartMidiControllerParams(kMainInstrument, kPartWithoutWheel, false, kPartSlot, "Part");
        EXPECT_EQ(Entry(kModWheelRow, 0), row.expected);
        for (size_t entry = 1; entry <= 16; ++entry)
            EXPECT_EQ(Entry(kModWheelRow, entry), std::nullopt);
    }
    // Slot 0 is never rewritten.
    controller->LoadPartMidiControllerParams(kMainInstrument, kPartWithoutWheel, false, 0, "Part");
}
