#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// A browser that records what it was offered and consumes as told.
struct RecordingBrowser : IControllerBrowser
{
    bool DispatchEvent(const ControllerEvent& event) override
    {
        events.push_back(event);
        return consume;
    }
    void Display() override { ++displays; }
    std::vector<ControllerEvent> events;
    bool consume = true;
    int displays = 0;
};

// The protocol 1 set_value message on item `item`: F0, the maker's id, 02 02 03,
// the item, trunc(128 * v) clamped to 127, F7.
std::vector<uint8_t> Cc(uint8_t item, uint8_t value)
{
    return {0xF0, kControllerSysexHeader[1], kControllerSysexHeader[2], kControllerSysexHeader[3], 0x02, 0x02, 0x03,
            item, value, 0xF7};
}
} // namespace

TEST(OutputHWManagerLeds, ScreenButtonLedStatesReachTheController)
{
    HardwareControllerPtr controller = MakeHardwareController();
    OutputHWManager& hardware = controller->Hardware();
    // State s is written as s / 4, sent as trunc(128 * s / 4).
    for (int32_t state : {0, 1, 2, 3})
        hardware.SetHardwareScreenButtonLEDState(0, state);
    hardware.SetHardwareScreenButtonLEDState(2, 3);
    hardware.SetHardwareScreenButtonLEDState(7, 1); // no such button
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(21, 0), Cc(21, 32), Cc(21, 64), Cc(21, 96), Cc(23, 96)}));
}

TEST(OutputHWManagerLeds, AScreenButtonLedWithoutFourItemsLogsAndChangesNothing)
{
    testsupport::LogCapture log("midi error\n");
    HardwareControllerPtr controller = MakeHardwareController();
    controller->Hardware().SetHardwareScreenButtonLEDState(3, 1);
    EXPECT_TRUE(controller->TakeSent().empty());
    EXPECT_FLOAT_EQ(controller->Value("HardwareDisplayLEDControl4").GetFloat(), 0.0f);
    if (testsupport::LogCapture::Active("midi", 4)) {
        EXPECT_EQ(log.Matching(4, "OutputHWManager hardware screen button LED States don't match with parameter "
                                  "values items nb for HardwareDisplayLEDControl4")
                      .size(),
                  1u);
    }
}

TEST(OutputHWManagerLeds, UndoAndRedoLedsFollowTheHistoryAndSkipRepeatedStates)
{
    HardwareControllerPtr controller = MakeHardwareController();
    OutputHWManager& hardware = controller->Hardware();
    UndoSystem& history = controller->GetUndoSystem();
    // The manager is a listener of the history from its creation.
    history.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    history.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    hardware.OnUndoStateChanged();
    hardware.OnUndoStateChanged();
    hardware.UpdateUndoRedoLED(true, true);
    hardware.UpdateUndoRedoLED(true, false);
    history.Undo();
    history.Undo();
    // Undo: 3 items, state e written as e / 2; redo has one item: always 0.
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(25, 64), Cc(25, 127), Cc(25, 64), Cc(26, 0), Cc(25, 0)}));
    EXPECT_FLOAT_EQ(controller->Value("HardwareUndoLEDControl").GetFloat(), 0.0f);
}

TEST(OutputHWManagerLeds, OffsetLedColoursShowThePartAndTheShiftedDirection)
{
    struct Row
    {
        const char* what;
        int32_t part;
        float transpose;      // "-2".."2"
        float octave;         // part 1: "-1", "0", "1"; part 2: no "0" item
        float shortcuts;
        const char* controllerName;
        Sent sent;            // octave minus, octave plus, transpose minus, transpose plus
    };
    const Row rows[] = {
        {"transpose at its lowest lights minus", 0, 0.0f, 0.5f, 1.0f, "Pendrel mk3",
         {Cc(27, 0), Cc(28, 0), Cc(29, 64), Cc(30, 0)}},
        {"octave up on part 1", 0, 0.5f, 1.0f, 1.0f, "Pendrel mk3", {Cc(27, 0), Cc(28, 64), Cc(29, 0), Cc(30, 0)}},
        {"part 2 without a 0 item is never shifted", 1, 0.5f, 1.0f, 1.0f, "Pendrel mk3",
         {Cc(27, 32), Cc(28, 32), Cc(29, 32), Cc(30, 32)}},
        {"part shortcuts off", 0, 0.0f, 0.5f, 0.0f, "Pendrel mk3", {}},
        {"another controller", 0, 0.0f, 0.5f, 1.0f, "Pendrel Compact mk3", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HardwareControllerPtr controller = MakeHardwareController(row.controllerName);
        const std::string slot = row.part == 0 ? "Slot1_" : "Slot2_";
        controller->Set(slot + "Transpose", row.transpose);
        controller->Set(slot + "TransposeOctave", row.octave);
        controller->Set("ControlPartShortcuts", row.shortcuts);
        controller->Hardware().SetOffsetPart(row.part);
        controller->Hardware().UpdateOffsetLEDColors();
        EXPECT_EQ(controller->TakeSent(), row.sent);
    }
}

namespace {
struct CountingInput : IControllerInputConnection
{
    explicit CountingInput(bool isActive) : active(isActive) {}
    bool IsActive() const override { return active; }
    void Activate() override
    {
        active = true;
        ++activations;
    }
    bool active;
    int activations = 0;
};
} // namespace

// A soft disconnect outside the standalone application activates the
// controller's own input connection again when it is inactive.
TEST(OutputHWManagerLeds, ASoftDisconnectActivatesTheControllersInputAgainOutsideTheStandalone)
{
    struct Row
    {
        const char* what;
        const char* host;
        bool active;
        bool inputActive;
        int activations;
    };
    const Row rows[] = {
        {"disconnect, inactive input", "Ardour", false, false, 1},
        {"disconnect, active input", "Ardour", false, true, 0},
        {"connect", "Ardour", true, false, 0},
        {"disconnect in the standalone", "Standalone Vellmar", false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HardwareControllerPtr controller = MakeHardwareController();
        controller->SetHostNameForTest(row.host);
        auto input = std::make_unique<CountingInput>(row.inputActive);
        CountingInput& seen = *input;
        controller->GetOutputMidiManager()->SetControllerInputConnection(std::move(input));
        controller->Hardware().SendSoftConnect(row.active);
        EXPECT_EQ(seen.activations, row.activations);
        EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect").GetFloat(), row.active ? 1.0f : 0.0f);
        controller->GetOutputMidiManager()->SetControllerInputConnection(nullptr);
    }
    // Without an input connection a disconnect writes the parameter alone.
    HardwareControllerPtr controller = MakeHardwareController();
    controller->Hardware().SendSoftConnect(false);
    EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect").GetFloat(), 0.0f);
}

TEST(OutputHWManagerLeds, SoftConnectWritesTheSendParameterAndHandsTheEventToTheBrowser)
{
    testsupport::LogCapture log("controllers debug\n");
    HardwareControllerPtr controller = MakeHardwareController();
    OutputHWManager& hardware = controller->Hardware();
    hardware.SendSoftConnect(true);
    EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect").GetFloat(), 1.0f);
    controller->SetHostNameForTest("Standalone Vellmar");
    hardware.SendSoftConnect(false);
    EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect").GetFloat(), 0.0f);
    // Without a browser nobody consumes the event.
    EXPECT_FALSE(hardware.OnSoftConnect());
    EXPECT_FLOAT_EQ(controller->Value("HardwareSendSoftConnect").GetFloat(), 1.0f);
    RecordingBrowser browser;
    hardware.SetBrowser(&browser);
    EXPECT_TRUE(hardware.OnSoftConnect());
    browser.consume = false;
    EXPECT_FALSE(hardware.OnSoftConnect());
    ASSERT_EQ(browser.events.size(), 2u);
    EXPECT_EQ(browser.events[0].kind, ControllerEvent::SoftConnect);
    if (testsupport::LogCapture::Active("controllers", 0)) {
        EXPECT_EQ(log.Matching(0, "active=0").size(), 1u);
        EXPECT_EQ(log.Matching(0, "active=1").size(), 4u);
        EXPECT_EQ(log.Matching(0, "Received soft connect event").size(), 3u);
    }
}

TEST(OutputHWManagerLeds, ScreenAndBackButtonsReachTheBrowser)
{
    HardwareControllerPtr controller = MakeHardwareController();
    OutputHWManager& hardware = controller->Hardware();
    hardware.OnScreenButton(2, true); // no browser: nothing
    RecordingBrowser browser;
    hardware.SetBrowser(&browser);
    hardware.OnScreenButton(2, true);
    hardware.OnScreenButton(2, false);
    hardware.SendBrowserEventKind4(-1);
    ASSERT_EQ(browser.events.size(), 3u);
    EXPECT_EQ(browser.events[0].kind, ControllerEvent::ScreenButton);
    EXPECT_EQ(browser.events[0].button, 2u);
    EXPECT_TRUE(browser.events[0].pressed);
    EXPECT_FALSE(browser.events[1].pressed);
    EXPECT_EQ(browser.events[2].kind, ControllerEvent::Back);
    EXPECT_EQ(browser.events[2].value, -1);
    EXPECT_TRUE(controller->TakeSent().empty());
}

TEST(OutputHWManagerLeds, ThePartLedShowsWhichPartOfAMultiPresetTheControlsAddress)
{
    struct Row
    {
        const char* what;
        bool multi;
        float tab;
        const char* controllerName;
        int32_t led;
        Sent sent; // the LED's value v written as v / 7
    };
    const Row rows[] = {
        {"single preset", false, 1.0f, "Pendrel Compact mk3", 0, {Cc(31, 0)}},
        {"multi, both parts", true, 0.0f, "Pendrel Compact mk3", 1, {Cc(31, 18)}},
        {"multi, part 1", true, 0.5f, "Pendrel Compact mk3", 2, {Cc(31, 36)}},
        {"multi, tab at 1.0 is part 2", true, 1.0f, "Pendrel Compact mk3", 3, {Cc(31, 54)}},
        {"another controller", true, 1.0f, "Pendrel mk3", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HardwareControllerPtr controller = MakeHardwareController(row.controllerName);
        controller->CreatePresetManager();
        Vellmar::DuveZezorizIdo::PresetDataId identity;
        identity.name = "Both";
        if (row.multi) {
            identity.mode = 1;
            identity.instrumentId = 1;
            identity.part1InstrumentId = 3;
            identity.part2InstrumentId = 4;
        }
        controller->GetPresetManager()->SetCurrentPreset(Vellmar::DuveZezorizIdo::PresetData(identity), 0);
        controller->Set("MapControllerTab", row.tab);
        controller->TakeSent();
        controller->Hardware().UpdatePartLEDState();
        EXPECT_EQ(controller->TakeSent(), row.sent);
        EXPECT_EQ(controller->Hardware().GetPartLedValue(), row.led);
    }
}

TEST(OutputHWManagerLeds, AReplacedManagerLeavesTheHistoryAndItsSuccessorStartsFromTheHistorysState)
{
    HardwareControllerPtr controller = MakeHardwareController();
    UndoSystem& history = controller->GetUndoSystem();
    history.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(25, 64)}));
    // The new manager's own states start at 0: its creation lights the undo LED again.
    controller->CreateOutputHWManager();
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(25, 64)}));
    // Only the current manager hears the history.
    history.Undo();
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(26, 0), Cc(25, 0)}));
}
