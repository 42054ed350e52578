// The controller's listener on the reserved parameters, the command
// dispatcher behind it, the browsing commands, and the hardware controller an
// instance starts with.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowserHost.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/NamedParamController_test.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/UndoSystem.h"

#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;

// VST "P", "MPE_Enabled", "KeyboardNote1", "KeyboardNote2" (a run of 128
// with two present); internal "MIDI Assign", "MIDI Controller" (4 names).
constexpr uint32_t kInstrument = 9320;
// The ids are positions, so they must follow the order in which FillInstrument adds the names. The
// four VST parameters take 0 to 3, which makes kKeyboardNote + 1 the id of "KeyboardNote2".
// Internal parameters count from 0 again with kInternalParamBit set. Adding a name in the middle
// of the table means renumbering here.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kMpeEnabled = 1;
constexpr uint32_t kKeyboardNote = 2;
constexpr uint32_t kMidiAssign = kInternalParamBit | 0;
constexpr uint32_t kMidiController = kInternalParamBit | 1;

// Fills the shared description table for kInstrument. It is handed to the base class by the
// ListeningController constructor, so it has to tolerate being run again for a later controller.
void FillInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    // The table belongs to a singleton and outlives the controller of a single test. A table that
    // already has VST parameters is left alone; filling it again would add the names a second
    // time.
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(4, 2);
    for (const char* name : {"P", "MPE_Enabled", "KeyboardNote1", "KeyboardNote2"})
        ControllerTesting::AddTestParam(table, true, name);
    ControllerTesting::AddTestParam(table, false, "MIDI Assign");
    // Four items spread over the normalized range 0 to 1 in steps of one third: 0 is the generic
    // controller, 1/3 is "Generic 9 Knobs" and 1 is "Pad". The edits in the tests below rely on
    // this order and on the count of four.
    ControllerTesting::AddTestParam(
        table, false, "MIDI Controller",
        {"Generic MIDI Controller", "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Pad"});
}

// Opens protected state of the controller to the tests and replaces the two selection calls with
// recorders. The tests can then compare which names were selected, and in what order, without the
// base class versions running.
class ListeningController : public ControllerTesting::NamedParamController
{
public:
    ListeningController() : NamedParamController(kInstrument, FillInstrument) {}
    void SelectHardwareControllerOutput(const std::string& name) override { selectedOutputs.push_back(name); }
    void SetCurrentFallbackMidiConfigName(const std::string& name) override { fallbackNames.push_back(name); }
    void SetControllersFile(const std::string& path) { mControllersFile = path; }
    // Writes the stored controller name into the preferences of the first slot record, where
    // ChooseStartupMidiController and SelectStartupMidiController are expected to find it.
    void StorePreference(const std::string& name) { mSlotRecords[0].mPreferences->SetEditorText("MidiController", name); }
    // Needs the output MIDI manager, which MakeListeningController creates before it hands the
    // controller out.
    void SetCurrentControllerName(const std::string& name) { mOutputMidiManager->SetCurrentControllerName(name); }
    float Value(uint32_t id) { return GetParamValue(id); }
    bool MpeEnabled() const { return mMpeEnabled; }
    PresetManager& StartPresetManager()
    {
        // The preset manager is created first because ListenToPresetManager registers with it and
        // the return statement dereferences it. The hardware manager exists before listening
        // starts, so a notification finds the object whose preset mark it changes.
        CreatePresetManager();
        CreateOutputHWManager();
        ListenToPresetManager();
        return *mPresetManager;
    }

    std::vector<std::string> selectedOutputs;
    std::vector<std::string> fallbackNames;
};

using ControllerTesting::Releaser;
using ListeningControllerPtr = std::unique_ptr<ListeningController, Releaser>;

ListeningControllerPtr MakeListeningController()
{
    // The first getInstance call creates the JUCE message manager and makes the calling thread the
    // message thread. It comes before the constructor so that the controller never exists without
    // one.
    juce::MessageManager::getInstance();
    ListeningControllerPtr controller(new ListeningController());
    controller->CreateOutputMidiManager();
    return controller;
}

TEST(BaseControllerReservedParams, ListensToPresentRunEntriesAndSingles)
{
    ListeningControllerPtr controller = MakeListeningController();
    // The plain parameter "P" is in the table but is no reserved name, so five of the six
    // parameters are registered.
    controller->ListenToReservedParams();
    // Two of the "KeyboardNote" run, "MPE_Enabled", "MIDI Assign", "MIDI Controller".
    EXPECT_EQ(controller->ListenedReservedParamCount(), 5u);
    // This is the second entry of the run, id 3. It shows that the run is followed past its first
    // name, although its other 126 names are absent from the table.
    EXPECT_TRUE(controller->IsListeningToReservedParam(kKeyboardNote + 1));
    EXPECT_TRUE(controller->IsListeningToReservedParam(kMpeEnabled));
    EXPECT_TRUE(controller->IsListeningToReservedParam(kMidiController));
    EXPECT_FALSE(controller->IsListeningToReservedParam(kPlain));
    // A repeated initialize starts afresh, without doubled registrations.
    controller->ListenToReservedParams();
    EXPECT_EQ(controller->ListenedReservedParamCount(), 5u);
}

TEST(BaseControllerReservedParams, MidiAssignSwitchesLearnAndMpeFollowsItsParameter)
{
    ListeningControllerPtr controller = MakeListeningController();
    controller->ListenToReservedParams();
    // MIDI learn follows the value as a switch: 1.0 turns it on and 0.4 turns it off again, so a
    // value need not be exactly 0 to count as off.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiAssign, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->IsMidiLearnActive());
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiAssign, ::ParamValue(0.4f)));
    EXPECT_FALSE(controller->IsMidiLearnActive());
    // Learning has to be off by now, because an MPE change that arrives during MIDI learn is not
    // acted on. The 0.4 edit above makes sure of that.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Host), kMpeEnabled, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->MpeEnabled());
}

TEST(BaseControllerReservedParams, MidiControllerSelectsTheItemsConfigurationAndOutput)
{
    ListeningControllerPtr controller = MakeListeningController();
    // Not listening yet: nothing is selected.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f)));
    EXPECT_TRUE(controller->selectedOutputs.empty());

    controller->ListenToReservedParams();
    // The parameter already holds 1.0 from the edit made before listening began. The listener is
    // still told, so choosing the same item again selects it again.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f)));
    // One third is the second of the four items, which is why "Generic 9 Knobs" follows "Pad" in
    // the recorded list.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), kMidiController, ::ParamValue(1.0f / 3.0f)));
    EXPECT_EQ(controller->selectedOutputs, (std::vector<std::string>{"Pad", "Generic 9 Knobs"}));
    // One choice sets both the output and the fallback configuration name, so the two recorders
    // must hold the same names in the same order.
    EXPECT_EQ(controller->fallbackNames, controller->selectedOutputs);
}

TEST(BaseControllerReservedParams, StartupControllerFollowsDevicesAndStoredName)
{
    struct Row
    {
        std::vector<std::string> connected;
        std::string stored;
        std::string expected;
    };
    // With no device connected, a stored name counts only if it is exactly one of the generic
    // items; other case, a device name or no name gives the plain generic controller. With devices
    // connected, a stored name among them keeps the current controller, and otherwise the first
    // connected device is taken. Thus {"Keys"} with "Pad" stored gives "Keys".
    const Row rows[] = {
        {{}, "Generic 9 Knobs", "Generic 9 Knobs"},
        {{}, "Generic 9 Knobs + 9 Faders", "Generic 9 Knobs + 9 Faders"},
        {{}, "generic 9 knobs", "Generic MIDI Controller"},
        {{}, "Pad", "Generic MIDI Controller"},
        {{}, "", "Generic MIDI Controller"},
        {{"Pad", "Keys"}, "Pad", "Current"},
        {{"Pad", "Keys"}, "", "Pad"},
        {{"Keys"}, "Pad", "Keys"},
    };
    for (const Row& row : rows) {
        ListeningControllerPtr controller = MakeListeningController();
        // "Current" occurs in no device list and is never stored, so a row that expects it proves
        // that the answer came from the output MIDI manager.
        controller->SetCurrentControllerName("Current");
        // For an empty name the preference is left unwritten, so these rows test a controller that
        // has no stored choice.
        if (!row.stored.empty())
            controller->StorePreference(row.stored);
        EXPECT_EQ(controller->ChooseStartupMidiController(row.connected), row.expected) << row.stored;
    }
}

TEST(BaseControllerReservedParams, StartupSetsTheStoredGenericItemAndSelectsIt)
{
    ListeningControllerPtr controller = MakeListeningController();
    controller->ListenToReservedParams();
    controller->StorePreference("Generic 9 Knobs");
    // Without a controllers file nothing is chosen.
    controller->SelectStartupMidiController();
    // Listening is on and a valid generic name is stored, so the missing controllers file is the
    // one thing that holds the selection back here.
    EXPECT_FLOAT_EQ(controller->Value(kMidiController), 0.0f);
    EXPECT_TRUE(controller->selectedOutputs.empty());

    // The test writes no file of this name. Having a path set is enough for the startup choice to
    // go ahead.
    controller->SetControllersFile("controllers.prefmidi.xml");
    controller->SelectStartupMidiController();
    EXPECT_FLOAT_EQ(controller->Value(kMidiController), 1.0f / 3.0f);
    // One recorded name means one selection, even though the listener on "MIDI Controller" is
    // active while the startup code changes that parameter. Selecting both directly and through
    // the listener would record the name twice.
    EXPECT_EQ(controller->selectedOutputs, std::vector<std::string>{"Generic 9 Knobs"});
    EXPECT_EQ(controller->fallbackNames, std::vector<std::string>{"Generic 9 Knobs"});
}

TEST(BaseControllerReservedParams, PresetManagerNotificationsDriveTheHardwarePresetMark)
{
    ListeningControllerPtr controller = MakeListeningController();
    PresetManager& manager = controller->StartPresetManager();
    OutputHWManager& hardware = *controller->GetOutputHWManager();
    // This comes first so that the mark is already true when the second notification arrives. The
    // false expected after it is then a real change and not the starting value.
    manager.NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kPresetIdentityChanged);
    EXPECT_TRUE(hardware.IsPresetModified());
    // The current preset takes the manager's own mark (no preset: not modified).
    manager.NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    EXPECT_FALSE(hardware.IsPresetModified());
}

} // namespace

// ---- The command dispatcher and the browsing commands ----

namespace {

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetBrowserController;
using Vellmar::DuveZezorizIdo::PresetBrowserModel;
using Vellmar::DuveZezorizIdo::PresetDataId;

// The reserved parameters the dispatcher tests reach, by name.
constexpr uint32_t kDispatchInstrument = 9322;
const std::vector<std::pair<std::string, std::vector<std::string>>>& DispatchParams()
{
    static const std::vector<std::pair<std::string, std::vector<std::string>>> params = {
        {"LatencyUpdated", {}},
        {"MultiCore", {}},
        {"HW Controller Shift", {}},
        {"Oct Plus", {}},
        {"Browse Preset", {}},
        {"Browse Filter", {}},
        {"HardwareSaveControl", {}},
        {"HardwareUndoControl", {}},
        {"HardwareRedoControl", {}},
        {"HardwareSaveLEDControl", {"Off", "On", "Pressed"}},
        {"MPE_Enabled", {}},
        {"MIDI Assign", {}},
        {"MIDI Channel", {"All", "1", "2", "3"}},
        {"MIDI Controller", {"Generic MIDI Controller", "Pad"}},
        {"MIDITakeOverMode", {"Jump", "Pick Up", "Scale", "Other"}},
        {"EnableAccessibility", {}},
        {"MIDI Controller Lock", {}},
    };
    return params;
}

// Works like FillInstrument, for the table of its own instrument id, so the two sets of tests do
// not share parameters. The tests reach these parameters by name, so the order of the list matters
// less here.
void FillDispatchInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kDispatchInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(12, 6);
    for (const auto& [name, items] : DispatchParams()) {
        // Names that begin with "MIDI" become internal parameters, except "MIDI Controller Lock",
        // and "EnableAccessibility" joins them. "MPE_Enabled" does not match the prefix and stays
        // a VST parameter. That leaves twelve VST parameters and five internal ones.
        const bool internal =
            (name.rfind("MIDI", 0) == 0 && name != "MIDI Controller Lock") || name == "EnableAccessibility";
        ControllerTesting::AddTestParam(table, !internal, name, items);
    }
}

// Counts the host restarts by flag.
class RestartCounter : public Steinberg::Vst::IComponentHandler
{
public:
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        // Keeps the flags of each request in order instead of a total, so a test can check both
        // the kind of restart and how often it was asked for.
        restarts.push_back(flags);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The handler is a plain member of DispatchController and is not owned through reference
    // counts. Both calls return a constant, and release never deletes the object.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    std::vector<Steinberg::int32> restarts;
};

// A controller wired to a RestartCounter as its host, with helpers that build as much of the
// surroundings as a test needs. Without StartBrowsing it has no preset manager, so Presets and
// Events must not be called before it.
class DispatchController : public ControllerTesting::NamedParamController
{
public:
    DispatchController() : NamedParamController(kDispatchInstrument, FillDispatchInstrument)
    {
        // The handler member is already constructed when the constructor body runs, so its address
        // can be passed on here. The same call in the base class constructor would come too early.
        setComponentHandler(&handler);
    }
    // Members of this class are destroyed before the base class part. Clearing the handler in the
    // destructor body keeps the base from holding, or releasing, a RestartCounter that no longer
    // exists.
    ~DispatchController() override { setComponentHandler(nullptr); }
    void SelectHardwareControllerOutput(const std::string& name) override { selected.push_back(name); }
    bool Mpe() const { return mMpeEnabled; }
    // A current controller of the flags, an output manager, a preset manager
    // and its browser controller.
    void StartBrowsing(ControllerFlags flags, const std::string& name = "Keys")
    {
        // The order matters: the definition goes into the list of the output MIDI manager, so that
        // manager comes first, and the browser controller is created after the preset manager
        // through which it is reached. The definition is added before its name is made current.
        CreateOutputMidiManager();
        ControllerDefinition keys;
        keys.controllerName = name;
        keys.flags = flags;
        mOutputMidiManager->GetControllers().push_back(keys);
        mOutputMidiManager->SetCurrentControllerName(name);
        CreatePresetManager();
        CreatePresetBrowserController("", {});
        CreateOutputHWManager();
    }
    PresetManager& Presets() { return *mPresetManager; }
    // A history of one step on a clock that stands still, its tasks run at once.
    UndoSystem& UseOneStepHistory()
    {
        UndoSystem::Environment environment;
        // The int64_t factor makes the multiplication 64 bits wide. The product, 3.6 million
        // million, would overflow a 32-bit int.
        environment.now = [] { return int64_t{3600} * 1000000000; };
        // Running the task inside post, with every thread reported as the message thread, makes
        // undo and redo finish before the call returns. The tests can check the index at once,
        // without a message loop.
        environment.post = [](std::function<void()> task) {
            task();
            return true;
        };
        environment.isMessageThread = [] { return true; };
        mUndoSystem = std::make_shared<UndoSystem>(environment);
        mUndoSystem->BeginTransaction("step", false);
        // Both directions do nothing and report success. The test watches the position in the
        // history, which stands at 1 after this transaction, so the step needs no real effect.
        mUndoSystem->AddLambdaChange([] { return true; }, [] { return true; }, "step");
        mUndoSystem->EndTransaction(false);
        return *mUndoSystem;
    }
    float Value(uint32_t id) { return GetParamValue(id); }
    size_t Events(const std::string& name) const
    {
        const std::string json = mPresetManager->GetEventsJson();
        size_t count = 0;
        // The name is searched with its quotation marks, so a longer string that merely contains
        // it is not counted. Each search starts one character past the last hit, which keeps the
        // loop moving, and an absent name gives 0.
        for (size_t at = json.find("\"" + name + "\""); at != std::string::npos; at = json.find("\"" + name + "\"", at + 1))
            ++count;
        return count;
    }

    RestartCounter handler;
    std::vector<std::string> selected;
};

using DispatchControllerPtr = std::unique_ptr<DispatchController, ControllerTesting::Releaser>;

DispatchControllerPtr MakeDispatchController()
{
    juce::MessageManager::getInstance();
    return DispatchControllerPtr(new DispatchController());
}

TEST(BaseControllerCommandDispatch, OriginSixIsIgnoredAndLearnHoldsAllButTheControllerChoice)
{
    DispatchControllerPtr controller = MakeDispatchController();
    // Origin 6 is dropped before any command is looked at, so even the learn switch does not react
    // to it. The same write with origin 0 works.
    controller->Change("MIDI Assign", 1.0f, 6);
    EXPECT_FALSE(controller->IsMidiLearnActive());
    controller->Change("MIDI Assign", 1.0f, 0);
    EXPECT_TRUE(controller->IsMidiLearnActive());
    // While learning: the MPE switch waits, the controller choice is handled.
    controller->Change("MPE_Enabled", 1.0f, 5);
    EXPECT_FALSE(controller->Mpe());
    // The table gives this parameter two items, so 1.0 picks the second one, "Pad".
    controller->Change("MIDI Controller", 1.0f, 5);
    EXPECT_EQ(controller->selected, std::vector<std::string>{"Pad"});
    // Learning is switched off and the MPE value is then sent once more. The single restart
    // expected below covers both MPE writes, so the one that arrived during learning did not add a
    // request of its own.
    controller->Change("MIDI Assign", 0.0f, 0);
    controller->Change("MPE_Enabled", 1.0f, 5);
    EXPECT_TRUE(controller->Mpe());
    // The MPE change asked the host to read the MIDI mapping again.
    EXPECT_EQ(controller->handler.restarts, std::vector<Steinberg::int32>{32});
}

TEST(BaseControllerCommandDispatch, MidiChannelRestartsOncePerItemAndLatencyOnItsRise)
{
    DispatchControllerPtr controller = MakeDispatchController();
    controller->Change("MIDI Channel", 0.0f, 0); // the first value counts
    controller->Change("MIDI Channel", 0.1f, 0); // same item
    // With four items, 0.0 and 0.1 both fall on "All", while 0.6 falls on a later item. Three
    // writes therefore give two restarts.
    controller->Change("MIDI Channel", 0.6f, 0);
    EXPECT_EQ(controller->handler.restarts, (std::vector<Steinberg::int32>{32, 32}));
    // Emptied so that the next check sees the latency requests alone.
    controller->handler.restarts.clear();
    // A request is made when the value goes from low to high. In 1, 1, 0, 1 that happens at the
    // first and the last value; the repeated 1 and the fall to 0 ask for nothing.
    for (float latency : {1.0f, 1.0f, 0.0f, 1.0f})
        controller->Change("LatencyUpdated", latency, 0);
    EXPECT_EQ(controller->handler.restarts, (std::vector<Steinberg::int32>{8, 8}));
}

TEST(BaseControllerCommandDispatch, BrowsingOriginsAndOriginConditionsAsATable)
{
    struct Row
    {
        int32_t origin;
        bool ignored;
    };
    const Row rows[] = {{0, false}, {2, true}, {3, true}, {5, false}, {6, true}, {11, false}};
    for (const Row& row : rows) {
        // A new controller for each row, so the take-over mode starts from 0 and an ignored write
        // can be told from one left over by the row before.
        DispatchControllerPtr controller = MakeDispatchController();
        EXPECT_EQ(controller->IgnoreBrowsingCommand(row.origin), row.ignored) << row.origin;
        // The take-over mode follows every origin but 6, which reaches nothing.
        controller->Change("MIDITakeOverMode", 0.5f, row.origin);
        EXPECT_EQ(controller->GetCommandState().takeoverMode, row.origin == 6 ? 0 : 2) << row.origin;
    }
    // The fourth take-over item is no mode: the stored one stays.
    DispatchControllerPtr controller = MakeDispatchController();
    // The value 0.3 stores mode 1, "Pick Up". It differs from the initial 0, so the check after
    // the 0.9 write shows that the mode was kept and not reset.
    controller->Change("MIDITakeOverMode", 0.3f, 0);
    controller->Change("MIDITakeOverMode", 0.9f, 0);
    EXPECT_EQ(controller->GetCommandState().takeoverMode, 1);
    controller->Change("MultiCore", 1.0f, 0);
    EXPECT_TRUE(controller->GetCommandState().multiCoreEnabled.load());
}

// With fix_browsing_params the shift button swaps the encoder's preset and
// filter browsing.
TEST(BaseControllerCommandDispatch, TheShiftSwapsPresetAndFilterBrowsingWhenTheControllerAsksForIt)
{
    // The folder and the environment variable are declared before the controller and so are
    // destroyed after it. The controller can use the data root for its whole life.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    DispatchControllerPtr controller = MakeDispatchController();
    controller->StartBrowsing(ControllerFlag::fix_browsing_params);
    const float forward = 65.0f / 127.0f;
    controller->Change("HW Controller Shift", 1.0f, 5);
    // With the shift held, the preset encoder browses filters, so the event appears under the
    // other name and none appears under its own.
    controller->Change("Browse Preset", forward, 5);
    EXPECT_EQ(controller->Events("Browse Filter"), 1u);
    EXPECT_EQ(controller->Events("Browse Preset"), 0u);
    controller->Change("HW Controller Shift", 0.0f, 5);
    // With the shift released, the filter encoder browses presets. The filter count stays at 1,
    // which shows that the write was redirected and not handled twice.
    controller->Change("Browse Filter", forward, 5);
    EXPECT_EQ(controller->Events("Browse Preset"), 1u);
    EXPECT_EQ(controller->Events("Browse Filter"), 1u);
    // The host's own writes (origin 2) browse nothing.
    controller->Change("Browse Preset", forward, 2);
    EXPECT_EQ(controller->Events("Browse Preset"), 1u);

    // Without the flag each encoder keeps its own list.
    DispatchControllerPtr plain = MakeDispatchController();
    plain->StartBrowsing(0);
    plain->Change("HW Controller Shift", 1.0f, 5);
    plain->Change("Browse Preset", forward, 5);
    EXPECT_EQ(plain->Events("Browse Preset"), 1u);
}

// The part buttons answer the controller alone (origin 5), and not while
// MIDI learn is on.
TEST(BaseControllerCommandDispatch, OctavePlusActsOnlyFromTheControllerAndNotWhileLearning)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    DispatchControllerPtr controller = MakeDispatchController();
    controller->StartBrowsing(0);
    // Origins 0 and 11 are accepted for browsing but refused here, so this button has a stricter
    // condition than IgnoreBrowsingCommand.
    for (int32_t origin : {0, 2, 3, 6, 11})
        controller->Change("Oct Plus", 1.0f, origin);
    EXPECT_EQ(controller->Events("Oct Plus"), 0u);
    controller->Change("Oct Plus", 1.0f, 5);
    EXPECT_EQ(controller->Events("Oct Plus"), 1u);
    controller->Change("MIDI Assign", 1.0f, 0);
    // The same write from the same origin counted a moment ago. The count staying at 1 is
    // therefore due to MIDI learn alone.
    controller->Change("Oct Plus", 1.0f, 5);
    EXPECT_EQ(controller->Events("Oct Plus"), 1u);
}

// The standalone application hears the chosen controller's ports, unless the
// host made the choice.
TEST(BaseControllerCommandDispatch, AControllerChoiceTellsTheStandaloneApplicationItsPorts)
{
    struct Receiver : Vellmar::DuveZezorizIdo::IStandaloneHostReceiver
    {
        void receive(int kind, const void* data) override
        {
            // Messages of other kinds are ignored, since their data need not be text. The string
            // is copied into the vector, so the pointer is not needed after the call.
            if (kind == 1)
                ports.emplace_back(static_cast<const char*>(data));
        }
        std::vector<std::string> ports;
    };
    DispatchControllerPtr controller = MakeDispatchController();
    controller->CreateOutputMidiManager();
    ControllerDefinition pad;
    pad.controllerName = "Pad";
    pad.inputNames = {"Pad In"};
    pad.outputNames = {"Pad Out"};
    controller->GetOutputMidiManager()->GetControllers().push_back(pad);
    Receiver receiver;
    controller->AttachListener(&receiver);
    controller->Change("MIDI Controller", 1.0f, 0);
    EXPECT_TRUE(receiver.ports.empty());
    controller->Change("MIDI Controller", 1.0f, 5);
    // One choice produces one message per port name, with the inputs before the outputs.
    EXPECT_EQ(receiver.ports, (std::vector<std::string>{"Pad In", "Pad Out"}));
    // The receiver is declared after the controller and is destroyed first. Detaching here keeps
    // the controller from being left with a pointer to a dead listener.
    controller->DetachListener();
}

// A controller chosen by the host or the editor brings its own factory
// configuration, unless the current one is the user's or was changed.
TEST(BaseControllerCommandDispatch, AControllerChoiceLoadsItsDefaultConfigurationOverAnUntouchedFactoryOne)
{
    struct Row
    {
        int32_t origin;
        bool factory;
        bool modified;
        const char* expected;
    };
    // The default configuration is loaded only with origin 0 and a current configuration that is
    // both factory and unmodified. Each other row breaks one of these conditions and keeps
    // "Start".
    const Row rows[] = {
        {0, true, false, "Pad"},
        {0, true, true, "Start"},
        {0, false, false, "Start"},
        {5, true, false, "Start"},
        {2, true, false, "Start"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.origin << " " << row.factory << " " << row.modified);
        DispatchControllerPtr controller = MakeDispatchController();
        for (const char* name : {"Start", "Pad"}) {
            MidiAssignmentConfig config;
            config.SetName(name, true);
            // Both configurations are stored before the choice is made, and "Pad" has the name of
            // the controller item that 1.0 selects, so there is a configuration for the change to
            // load.
            controller->StoreMidiConfig({name, true}, config, false);
        }
        controller->SetCurrentMidiConfigName({"Start", true});
        ASSERT_EQ(controller->GetCurrentMidiConfigName(), "Start");
        // GetCurrentMidiConfig gives access to the live configuration, so its flags can be set
        // after it has been made current. The name stays "Start", and just the two conditions
        // under test vary.
        controller->GetCurrentMidiConfig(false).factory = row.factory;
        controller->GetCurrentMidiConfig(false).modified = row.modified;
        controller->Change("MIDI Controller", 1.0f, row.origin);
        EXPECT_EQ(controller->GetCurrentMidiConfigName(), row.expected);
    }
}

// A controller change copies the new controller's browsing flags into the
// browser controller; a controller that selects the filter mode by shift sets
// the filter-mode setting to 1 (shift up) or 0 (shift held).
TEST(BaseControllerCommandDispatch, AControllerChangeCopiesItsBrowsingFlags)
{
    using Field = bool PresetBrowserController::*;
    struct Row
    {
        ControllerFlags flag;
        Field field;
    };
    const Row rows[] = {
        {ControllerFlag::can_select_filtering_mode, &PresetBrowserController::canSelectFilteringMode},
        {ControllerFlag::lock_in_category, &PresetBrowserController::lockInCategory},
        {ControllerFlag::add_back_button_in_category, &PresetBrowserController::addBackButtonInCategory},
        {ControllerFlag::select_first_preset_on_category_change,
         &PresetBrowserController::selectFirstPresetOnCategoryChange},
        {ControllerFlag::dont_display_like_animation, &PresetBrowserController::dontDisplayLikeAnimation},
        {ControllerFlag::include_all_type_subtype, &PresetBrowserController::includeAllTypeSubtype},
        {ControllerFlag::include_all_type_subtype_only_on_controller,
         &PresetBrowserController::includeAllTypeSubtypeOnlyOnController},
        {ControllerFlag::singleinstance_link, &PresetBrowserController::singleInstanceLink},
    };
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        DispatchControllerPtr controller = MakeDispatchController();
        // The definition is named "Pad" to match the item chosen below. Its flags are found
        // through that name.
        controller->StartBrowsing(row.flag, "Pad");
        PresetBrowserController* browser = controller->Presets().FindBrowserController();
        ASSERT_NE(browser, nullptr);
        controller->Change("MIDI Controller", 1.0f, 5);
        // Each flag is checked against all eight fields, so a flag copied into a neighbouring
        // field fails as well as one that is not copied.
        for (const Row& other : rows)
            EXPECT_EQ((*browser).*(other.field), other.flag == row.flag);
        float mode = -1.0f;
        // The return value tells whether the setting exists at all. For the seven other flags it
        // must not, so a controller change does not touch the filter mode unless the controller
        // selects it by shift.
        const bool stored = controller->Presets().GetPreferenceValue("FilterMode", mode, 0);
        EXPECT_EQ(stored, row.flag == ControllerFlag::can_select_filtering_mode);
        if (stored) {
            EXPECT_FLOAT_EQ(mode, 1.0f);
            browser->shiftHeld = true;
            // The same controller is chosen again, and the command still runs, now with the shift
            // held. The setting goes from 1 to 0.
            controller->Change("MIDI Controller", 1.0f, 5);
            controller->Presets().GetPreferenceValue("FilterMode", mode, 0);
            EXPECT_FLOAT_EQ(mode, 0.0f);
        }
    }
}

// "MIDI Controller Lock": the controller's own writes are skipped; a request
// without a port to lock reports the lock as failed.
TEST(BaseControllerCommandDispatch, ControllerLockWithoutAPortReportsNoLock)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    DispatchControllerPtr controller = MakeDispatchController();
    controller->StartBrowsing(0);
    PresetBrowserController* browser = controller->Presets().FindBrowserController();
    ASSERT_NE(browser, nullptr);
    const uint32_t lock = controller->Id("MIDI Controller Lock");
    // The lock is set to 1 beforehand so that the two outcomes differ: a skipped write leaves 1, a
    // failed request puts it back to 0. The definition made by StartBrowsing names no ports, so
    // there is nothing to lock.
    browser->SetMidiControllerLock(1);
    controller->Change("MIDI Controller Lock", 1.0f, 2);
    EXPECT_EQ(browser->GetMidiControllerLock(), 1);
    EXPECT_FLOAT_EQ(controller->Value(lock), 1.0f);
    controller->Change("MIDI Controller Lock", 1.0f, 5);
    // A failed request resets both sides, the state in the browser controller and the parameter,
    // so the button does not go on showing a lock that was not obtained.
    EXPECT_EQ(browser->GetMidiControllerLock(), 0);
    EXPECT_FLOAT_EQ(controller->Value(lock), 0.0f);
}

// The controller's undo button: the press only lights its LED, the release
// undoes; the redo button likewise.
TEST(BaseControllerCommandDispatch, UndoAndRedoButtonsActOnTheirRelease)
{
    DispatchControllerPtr controller = MakeDispatchController();
    UndoSystem& history = controller->UseOneStepHistory();
    ASSERT_EQ(history.GetCurrentIndex(), 1);
    controller->Change("HardwareUndoControl", 1.0f, 5);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    // The same release with origin 0 leaves the history alone; with origin 5 it moves the index
    // from 1 to 0. The later redo brings it back to 1 in the same way, on its release.
    controller->Change("HardwareUndoControl", 0.0f, 0); // not the controller's
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    controller->Change("HardwareUndoControl", 0.0f, 5);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    controller->Change("HardwareRedoControl", 1.0f, 5);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    controller->Change("HardwareRedoControl", 0.0f, 5);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
}

// A change notified on another thread is handled on the message thread.
TEST(BaseControllerCommandDispatchThreaded, AChangeFromAnotherThreadIsHandledOnTheMessageThread)
{
    DispatchControllerPtr controller = MakeDispatchController();
    const uint32_t mode = controller->Id("MIDITakeOverMode");
    std::thread other([&] {
        const ::ParamValue value(0.5f);
        // The value lives on the stack of the other thread and is gone once the lambda returns.
        // The change is handled after that, so the result checked at the end depends on the value
        // having been taken over during this call.
        controller->ParamChangedNotification(mode, &value, 0);
    });
    other.join();
    // The other thread has finished, yet the mode is unchanged because the message loop has not
    // run. This shows that the work was queued and not done on the calling thread.
    EXPECT_EQ(controller->GetCommandState().takeoverMode, 0);
    // Runs the loop in slices of 10 ms until the mode changes, at most 100 times. A lost message
    // makes the test fail after about a second instead of hanging.
    for (int i = 0; i < 100 && controller->GetCommandState().takeoverMode == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(controller->GetCommandState().takeoverMode, 2);
}

// The save button's LED on the Pendrel mk3: lit while a savable modified
// preset is held, pressed while the button is down; dark for a factory preset.
TEST(BaseControllerCommandDispatch, TheSaveButtonLightsItsLedByWhatCanBeSaved)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    DispatchControllerPtr controller = MakeDispatchController();
    // The controller name decides whether there is a save LED at all, as the last check of this
    // test shows with the default name.
    controller->StartBrowsing(0, "Pendrel mk3");
    controller->Presets().SetSaveIndicator(true);
    controller->GetOutputHWManager()->SetPresetModified(true);
    const uint32_t led = controller->Id("HardwareSaveLEDControl");
    controller->Change("HardwareSaveControl", 1.0f, 0);
    // The LED parameter has three items, so 0 is "Off", 0.5 is "On" and 1 is "Pressed".
    EXPECT_FLOAT_EQ(controller->Value(led), 1.0f);
    controller->Change("HardwareSaveControl", 0.0f, 5);
    EXPECT_FLOAT_EQ(controller->Value(led), 0.5f);
    controller->GetOutputHWManager()->SetPresetModified(false);
    // Changing the mark directly sends no command, so the LED is refreshed by hand. The result
    // true means that this controller has the LED, not that it is lit.
    EXPECT_TRUE(controller->UpdateSaveLED(true));
    EXPECT_FLOAT_EQ(controller->Value(led), 0.0f);

    Vellmar::DuveZezorizIdo::PresetData factory;
    factory.id.name = "Factory One";
    factory.id.factory = true;
    controller->Presets().SetCurrentPreset(factory, 0);
    EXPECT_FALSE(controller->CanSaveCurrentPreset());
    // The modified mark is set again, so the dark LED expected below comes from the factory preset
    // and not from a missing change.
    controller->GetOutputHWManager()->SetPresetModified(true);
    controller->Change("HardwareSaveControl", 1.0f, 5);
    EXPECT_FLOAT_EQ(controller->Value(led), 0.0f);

    // Other controllers have no save LED.
    DispatchControllerPtr other = MakeDispatchController();
    other->StartBrowsing(0);
    EXPECT_FALSE(other->UpdateSaveLED(true));
}

// A controller keyboard's browsing over a real browser controller and preset
// database in a temporary data root.
struct BrowsingRig
{
    // The members are initialized in the order of their declaration: folder, environment, model,
    // controller. The data root is thus in place before the model opens its database and before
    // the controller is made. Moving a member changes this order.
    BrowsingRig() : controller(HardwareTesting::MakeHardwareController("Keys"))
    {
        controller->CreatePresetManager();
        controller->CreatePresetBrowserController("", {});
        model.AddInstrumentsAndVariations({Vellmar::DuveZezorizIdo::kOwnInstrumentId});
        Browser().SetModel(&model);
        ControllerTesting::AddBankPresets(model, folder,
                                          {{"Alpha", "Bass"}, {"Beta", "Keys"}, {"Gamma", "Bass"}, {"Delta", "Keys"}});
        // The list is refreshed after the four presets have been added; before that, the model's
        // rows do not have to show them. The highlight on the first row gives the browsing tests a
        // known start.
        Browser().UpdatePresetList(true, false);
        Browser().BrowsePreset(0, 0.0f); // the first row is highlighted
    }
    // Takes the model away from the browser controller while both still exist. The cast gives the
    // null pointer the type of the model.
    ~BrowsingRig() { Browser().SetModel(static_cast<PresetBrowserModel*>(nullptr)); }
    PresetBrowserController& Browser() { return controller->GetPresetManager()->GetBrowserController(); }
    size_t Events(const std::string& name)
    {
        const std::string json = controller->GetPresetManager()->GetEventsJson();
        size_t count = 0;
        for (size_t at = json.find("\"" + name + "\""); at != std::string::npos; at = json.find("\"" + name + "\"", at + 1))
            ++count;
        return count;
    }
    std::string Highlighted() { return Browser().GetHighlightedPresetId().name; }
    // The bank's files are no presets: a like, which goes to the file, needs a real one.
    void WriteFirstPreset()
    {
        const Vellmar::DuveZezorizIdo::PresetBrowserRow& row = model.resultRows.front();
        // A fatal assertion leaves just this function, not the test that called it. The callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
        ASSERT_TRUE(Vellmar::DuveZezorizIdo::PresetData::WritePresetFile(
            row.filePath, Vellmar::DuveZezorizIdo::PresetData(row.identity)));
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3",
                             {Vellmar::DuveZezorizIdo::GetInstrumentName(Vellmar::DuveZezorizIdo::kOwnInstrumentId, true)}};
    HardwareTesting::HardwareControllerPtr controller;
};

TEST(BaseControllerBrowsingCommands, BrowseMovesTheHighlightWithWrapAndRecordsItsEvent)
{
    BrowsingRig rig;
    ASSERT_EQ(rig.model.resultRows.size(), 4u);
    const std::string first = rig.Highlighted();
    // A step of zero moves nothing and records no event, so the count below starts from 0 in spite
    // of the call made by the rig.
    rig.controller->BrowsePreset({0, 0.0f});
    EXPECT_EQ(rig.Events("Browse Preset"), 0u);
    rig.controller->BrowsePreset({1, 0.0f});
    EXPECT_NE(rig.Highlighted(), first);
    rig.controller->BrowsePreset({-1, 0.0f});
    // From row 1 the first step back returns to row 0, and this one wraps to row 3, the last. With
    // the step forward that makes three moves and three events.
    rig.controller->BrowsePreset({-1, 0.0f});
    EXPECT_EQ(rig.Highlighted(), rig.model.resultRows.back().identity.name);
    EXPECT_EQ(rig.Events("Browse Preset"), 3u);
    EXPECT_TRUE(rig.Browser().IsDatabaseReady());
}

TEST(BaseControllerBrowsingCommands, ALongClickLikesTheHighlightedPresetAndItsReleaseLoadsNothing)
{
    BrowsingRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.WriteFirstPreset());
    const bool wasLiked = rig.model.resultRows.front().identity.liked;
    rig.controller->ValidatePreset(true);
    EXPECT_TRUE(rig.controller->IsValidateLongPressPending());
    // Called directly, so the test does not wait for the timer. The press above has to come first,
    // since it starts the long press that this call completes.
    rig.controller->OnValidateLongPress(); // as the 1000 ms timer does
    EXPECT_EQ(rig.model.resultRows.front().identity.liked, !wasLiked);
    // The long press has already acted as a like, so this release is swallowed. It also clears the
    // mark, otherwise the short click that follows would be swallowed too.
    rig.controller->ValidatePreset(false);
    EXPECT_EQ(rig.Events("Validate Preset"), 0u);
    // A short click validates.
    rig.controller->ValidatePreset(true);
    rig.controller->ValidatePreset(false);
    EXPECT_EQ(rig.Events("Validate Preset"), 1u);
    EXPECT_FALSE(rig.controller->IsValidateLongPressPending());
}

// Each control keeps its own long-press mark: a long press of "Validate
// Filter" no longer swallows the next "Validate Preset" release (the mended
// case of one shared mark).
TEST(BaseControllerBrowsingCommands, TwoControlsLongPressedTogetherKeepTheirOwnMarks)
{
    BrowsingRig rig;
    ASSERT_NO_FATAL_FAILURE(rig.WriteFirstPreset());
    rig.controller->ValidateFilter(true);
    rig.controller->OnValidateLongPress();
    rig.controller->ValidateFilter(false);
    EXPECT_EQ(rig.Events("Validate Filter"), 1u); // its release still validates
    rig.controller->ValidatePreset(true);
    rig.controller->ValidatePreset(false);
    EXPECT_EQ(rig.Events("Validate Preset"), 1u);

    // Both held: one toggle, each release skips or validates by its own mark.
    const bool liked = rig.model.resultRows.front().identity.liked;
    rig.controller->ValidatePreset(true);
    rig.controller->ValidateFilter(true);
    // One expiry serves both held controls. Toggling once for each control would bring the like
    // back to its old value, and the next check would fail.
    rig.controller->OnValidateLongPress();
    EXPECT_EQ(rig.model.resultRows.front().identity.liked, !liked);
    rig.controller->ValidateFilter(false);
    EXPECT_EQ(rig.Events("Validate Filter"), 2u);
    EXPECT_TRUE(rig.controller->IsValidateLongPressPending() == false);
    // The count stays at 1 because this release is swallowed by the mark of its own control,
    // although the filter release before it did validate.
    rig.controller->ValidatePreset(false);
    EXPECT_EQ(rig.Events("Validate Preset"), 1u);
}

TEST(BaseControllerBrowsingCommands, FilterListsComeFromTheDatabaseAndAValueFiltersThePresets)
{
    BrowsingRig rig;
    PresetBrowserController& browser = rig.Browser();
    browser.EnterCategoryBrowsing();
    ASSERT_NE(browser.GetOpenFilterList(), nullptr);
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Root");
    EXPECT_EQ(browser.GetFilterInfo().name, "Types");
    // A validation is a press followed by a release. On the root list it opens the highlighted
    // entry, "Types", instead of setting a filter.
    rig.controller->ValidateFilter(true);
    rig.controller->ValidateFilter(false);
    ASSERT_NE(browser.GetOpenFilterList(), nullptr);
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Types");
    std::vector<std::string> values;
    for (const auto& entry : browser.GetOpenFilterList()->entries)
        values.push_back(entry.name);
    // The four presets have two types between them, so each value is listed once, with "Bass"
    // before "Keys". One step forward then highlights "Keys".
    EXPECT_EQ(values, (std::vector<std::string>{"Bass", "Keys"}));
    rig.controller->BrowseFilter({1, 0.0f}, true);
    EXPECT_EQ(browser.GetFilterInfo().name, "Keys");
    EXPECT_EQ(browser.GetFilterInfo().category, "Types");
    rig.controller->ValidateFilter(true);
    rig.controller->ValidateFilter(false);
    EXPECT_EQ(browser.GetTypesController().GetSelectedItems(), std::vector<std::string>{"Keys"});
    for (const auto& row : rig.model.resultRows)
        EXPECT_EQ(row.identity.type, "Keys") << row.identity.name;
    // The loop above would also pass on an empty list. This size check makes sure that the two
    // "Keys" presets, Beta and Delta, are really there.
    EXPECT_EQ(rig.model.resultRows.size(), 2u);
    browser.GoBack();
    EXPECT_EQ(browser.GetOpenFilterList()->name, "Root");
    // Opening the category browser and going back record no events. The counts come from one
    // BrowseFilter call and two press and release pairs.
    EXPECT_EQ(rig.Events("Browse Filter"), 1u);
    EXPECT_EQ(rig.Events("Validate Filter"), 2u);
}

TEST(BaseControllerBrowsingCommands, SelectAndLoadDropsTheFractionBrowsesAndLoads)
{
    BrowsingRig rig;
    testsupport::LogCapture log("preset error\n");
    rig.controller->BrowsePreset({0, 0.5f}); // half a step gathered
    const std::string first = rig.Highlighted();
    // The returned id is that of the highlighted preset even though its file cannot be loaded, so
    // a valid id does not mean that the load succeeded.
    const PresetDataId loaded = rig.Browser().SelectAndLoad(1);
    EXPECT_EQ(loaded.name, rig.Highlighted());
    EXPECT_NE(loaded.name, first);
    // Without the dropped half, 0.1 more does not reach a step.
    rig.controller->BrowsePreset({0, 0.1f});
    EXPECT_EQ(rig.Highlighted(), loaded.name);
    // The message can be checked only where this log channel is active at this level. Elsewhere
    // the check is left out and the rest of the test still counts.
    if (testsupport::LogCapture::Active("preset", 4)) {
        EXPECT_EQ(log.Matching(4, "Error during preset loading ! ").size(), 1u);
    }
}

TEST(BaseControllerBrowsingCommands, FiveBrowseStepsOfTheThirdGenerationHostLoadOnce)
{
    BrowsingRig rig;
    testsupport::LogCapture log("preset error\ncontrollers error\n");
    PN3ControllerHost host(rig.controller->Hardware(), rig.controller.get());
    for (int i = 0; i < 5; ++i)
        host.DisplayBrowserEntry(1, true);
    // The steps leave a timer running instead of loading at once, and that is why five quick steps
    // lead to one load.
    EXPECT_TRUE(rig.controller->Hardware().isTimerRunning(OutputHWManager::kBrowserEntry));
    // The real timer is stopped before its callback is called by hand. Left running, it could fire
    // later and load a second time.
    rig.controller->Hardware().stopTimer(OutputHWManager::kBrowserEntry);
    rig.controller->Hardware().timerCallback(OutputHWManager::kBrowserEntry); // the 300 ms expiry
    if (testsupport::LogCapture::Active("preset", 4)) {
        // The files are no presets: the one load attempt is logged once.
        EXPECT_EQ(log.Matching(4, "Error during preset loading ! ").size(), 1u);
    }
    // The host's validate and filter calls are the plug-in object's commands.
    host.ValidatePreset(1);
    host.ValidatePreset(0);
    EXPECT_EQ(rig.Events("Validate Preset"), 1u);
    rig.Browser().EnterCategoryBrowsing();
    // The root list opens on "Types", and one step forward reaches "Instruments", so the host's
    // call moves the same highlight as the controller's own command.
    host.BrowseFilter(1, 0.0f, 1);
    EXPECT_EQ(rig.Browser().GetFilterInfo().name, "Instruments");
}

} // namespace
