// The keyboard's shift button, whose release brings the preset browser's
// filter panel back in step, and "MIDI Controller Lock" through a port that
// one client at a time can hold.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/SmartFilledComponent.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Midi/MidiFakePorts_test.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ControllerDeleters_test.h"
#include "wrapperlib/src/VST3/NamedParamController_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetBrowserController;
using Vellmar::DuveZezorizIdo::SmartComponent;
using Vellmar::DuveZezorizIdo::SmartFilledComponent;

// Host "MIDI Controller Lock", "HW Controller Shift"; internal "Hardware
// Display" (256 bytes), "HardwareSendSoftConnect" (Off, On).
constexpr uint32_t kShiftLockInstrument = 9337;

void FillShiftLockInstrument()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kShiftLockInstrument);
    if (table.GetVstParamCount() > 0)
        return;
    table.Reserve(2, 2);
    ControllerTesting::AddTestParam(table, true, "MIDI Controller Lock");
    ControllerTesting::AddTestParam(table, true, "HW Controller Shift");
    ControllerTesting::AddTestParam(table, false, "Hardware Display", {}, 256);
    ControllerTesting::AddTestParam(table, false, "HardwareSendSoftConnect", {"Off", "On"});
}

class ShiftLockController : public ControllerTesting::NamedParamController
{
public:
    explicit ShiftLockController(bool refuse)
        : NamedParamController(kShiftLockInstrument, FillShiftLockInstrument), refuseLock(refuse)
    {
    }
    void CreateOutputMidiManager() override
    {
        auto ports = std::make_unique<MidiTesting::LockablePortFactory>(journal, refuseLock);
        factory = ports.get();
        mOutputMidiManager = std::make_unique<OutputMidiManager>(MakeOutputMidiCore(*this), std::move(ports));
        mOutputMidiManager->SetOutputDeviceLister([] { return juce::StringArray("Keys Out"); });
    }
    // The keyboard current with its port open; its soft connect state goes
    // out as the protocol 3 message (sub-command 05).
    void ConnectKeyboard()
    {
        CreateOutputMidiManager();
        ControllerDefinition keys;
        keys.controllerName = "Keys";
        keys.outputNames = {"Keys Out"};
        keys.inputNames = {"Keys In"};
        keys.sleepBetweenMessages = false;
        ControllerAction soft;
        soft.actionType = soft_connect;
        soft.protocolVersion = 3;
        soft.paramId = static_cast<int32_t>(Id("HardwareSendSoftConnect"));
        soft.subcommandId = 0x05;
        keys.paramActions[soft.paramId] = soft;
        GetParameterRegistry()->RegisterParamListener(Id("HardwareSendSoftConnect"), mOutputMidiManager.get());
        mOutputMidiManager->GetControllers().push_back(keys);
        mOutputMidiManager->SetCurrentController(mOutputMidiManager->GetControllers().back(),
                                                 juce::StringArray("Keys Out"), {}, {});
        CreateOutputHWManager();
        TakeSent();
    }
    // A preset manager with its browser controller and an output manager.
    void StartBrowsing()
    {
        CreateOutputMidiManager();
        ControllerDefinition keys;
        keys.controllerName = "Keys";
        mOutputMidiManager->GetControllers().push_back(keys);
        mOutputMidiManager->SetCurrentControllerName("Keys");
        CreatePresetManager();
        CreatePresetBrowserController("", {});
        CreateOutputHWManager();
    }
    PresetBrowserController& Browser() { return *mPresetManager->FindBrowserController(); }
    float Value(const std::string& name) { return GetParamValue(Id(name)); }
    std::vector<std::vector<uint8_t>> TakeSent() { return MidiTesting::TakeSentAfterTimer(*journal); }
    int Count(int MidiTesting::PortJournal::*counter)
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        return (*journal).*counter;
    }

    std::shared_ptr<MidiTesting::PortJournal> journal = std::make_shared<MidiTesting::PortJournal>();
    MidiTesting::LockablePortFactory* factory = nullptr;
    bool refuseLock = false;
};

using ShiftLockControllerPtr = std::unique_ptr<ShiftLockController, ControllerTesting::Releaser>;

ShiftLockControllerPtr MakeShiftLockController(bool refuseLock = false)
{
    juce::MessageManager::getInstance();
    return ShiftLockControllerPtr(new ShiftLockController(refuseLock));
}

// The soft connect message: F0, the maker's header, 00, device byte 00,
// sub-command 05, the state, F7.
const std::vector<uint8_t> kSoftConnectOn = {0xF0, 0x00, 0x6F, 0x4B, 0x7F, 0x42, 0x00, 0x00, 0x05, 0x01, 0xF7};

// Runs the message loop until the port was unlocked; false when it never was.
bool WaitForUnlock(ShiftLockController& controller)
{
    for (int i = 0; i < 500 && controller.Count(&MidiTesting::PortJournal::unlocks) == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return controller.Count(&MidiTesting::PortJournal::unlocks) > 0;
}

} // namespace

// Releasing the shift re-applies every filter list's listing to the browser
// view's panels (a panel hidden meanwhile shows again); the press does not.
TEST(BaseControllerShiftAndLock, ShiftReleaseBringsTheFilterPanelBackInStep)
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    ShiftLockControllerPtr controller = MakeShiftLockController();
    controller->StartBrowsing();
    PresetBrowserController& browser = controller->Browser();
    // The view's bank and type lists, re-synchronised although not on screen.
    SmartComponent view("Preset Browser");
    std::vector<SmartFilledComponent*> panels;
    for (const char* name : {"List Packs Filter", "List Types Filter"}) {
        auto owned = std::make_unique<SmartFilledComponent>(name);
        owned->reactToMouseWhenDisabled = true;
        panels.push_back(owned.get());
        view.AddSmartChild(std::move(owned));
    }
    browser.setBrowserComponent(&view);
    auto visible = [&panels] {
        std::vector<bool> shown;
        for (const SmartFilledComponent* panel : panels)
            shown.push_back(panel->isVisible());
        return shown;
    };
    for (SmartFilledComponent* panel : panels)
        panel->setVisible(false);

    controller->Change("HW Controller Shift", 1.0f, 5);
    EXPECT_TRUE(browser.shiftHeld);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false}));
    controller->Change("HW Controller Shift", 0.0f, 5);
    EXPECT_FALSE(browser.shiftHeld);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true}));
    browser.setBrowserComponent(nullptr);

    // Without a browser view the release only clears the shift.
    controller->Change("HW Controller Shift", 1.0f, 5);
    controller->Change("HW Controller Shift", 0.0f, 5);
    EXPECT_FALSE(browser.shiftHeld);
}

// A lock request takes the port (lock state 2), reports the lock and sends
// the soft connect; a refused lock reports none. The release gives the port
// back 50 ms later, on the message loop.
TEST(BaseControllerShiftAndLock, ControllerLockTakesThePortAndItsReleaseGivesItBackLater)
{
    struct Row
    {
        const char* what;
        bool refuse;
        int32_t lockState; // after the request
        float reported;    // "MIDI Controller Lock" afterwards
    };
    const Row rows[] = {{"port free", false, 2, 1.0f}, {"port held elsewhere", true, 1, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ShiftLockControllerPtr controller = MakeShiftLockController(row.refuse);
        controller->ConnectKeyboard();
        ASSERT_NE(controller->factory->lastPort, nullptr);
        MidiTesting::LockablePort& port = *controller->factory->lastPort;

        controller->Change("MIDI Controller Lock", 1.0f, 5);
        EXPECT_EQ(controller->Count(&MidiTesting::PortJournal::locks), 1);
        EXPECT_EQ(port.GetLockState(), row.lockState);
        EXPECT_FLOAT_EQ(controller->Value("MIDI Controller Lock"), row.reported);
        EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect"), 1.0f);
        EXPECT_EQ(controller->TakeSent(), std::vector<std::vector<uint8_t>>{kSoftConnectOn});

        controller->Change("MIDI Controller Lock", 0.0f, 5);
        EXPECT_EQ(controller->Count(&MidiTesting::PortJournal::unlocks), 0); // not yet
        ASSERT_TRUE(WaitForUnlock(*controller));
        EXPECT_EQ(port.GetLockState(), 0);
        EXPECT_EQ(controller->Count(&MidiTesting::PortJournal::locks), 1);
    }
}

// The controller's own writes of the lock (origin 2) lock nothing.
TEST(BaseControllerShiftAndLock, TheControllersOwnLockWriteIsSkipped)
{
    ShiftLockControllerPtr controller = MakeShiftLockController();
    controller->ConnectKeyboard();
    controller->Change("MIDI Controller Lock", 1.0f, 2);
    EXPECT_EQ(controller->Count(&MidiTesting::PortJournal::locks), 0);
    EXPECT_EQ(controller->factory->lastPort->GetLockState(), 0);
    EXPECT_TRUE(controller->TakeSent().empty());
}

// A release followed by the end of the instance: the delayed unlock finds
// nothing left and does nothing.
TEST(BaseControllerShiftAndLock, AnUnlockDueAfterTheInstanceEndedDoesNothing)
{
    ShiftLockControllerPtr controller = MakeShiftLockController();
    controller->ConnectKeyboard();
    std::shared_ptr<MidiTesting::PortJournal> journal = controller->journal;
    controller->Change("MIDI Controller Lock", 1.0f, 5);
    controller->Change("MIDI Controller Lock", 0.0f, 5);
    controller.reset();
    int unlocks = 0;
    {
        std::lock_guard<std::mutex> lock(journal->mutex);
        EXPECT_EQ(journal->closed, 1);
        unlocks = journal->unlocks;
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    std::lock_guard<std::mutex> lock(journal->mutex);
    EXPECT_EQ(journal->unlocks, unlocks);
}
