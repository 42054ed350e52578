/*
 * Checks how the manager picks a controller's port and how parameter changes turn into messages,
 * using a test core and a journal of what was sent, opened and closed. The action tests start from
 * one selected controller, report changes through ParamChangedNotification and do the timer's work
 * by calling OutputMidi themselves. Reading back the pending list and the last sent values tells a
 * dropped change from a queued or recorded one.
 */
#include "wrapperlib/src/Midi/MidiOutputTestCore_test.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::MidiTesting;

namespace {
ControllerAction SetValueAction(int32_t paramId, int32_t item)
{
    ControllerAction action;
    action.actionType = set_value;
    action.protocolVersion = 1;
    action.paramId = paramId;
    action.itemId = item;
    return action;
}

// The protocol-1 set_value message of an item.
std::vector<uint8_t> SetValueMessage(uint8_t item, uint8_t value)
{
    // F0 and F7 frame the system-exclusive message. Its data bytes hold 7 bits each, so a
    // parameter value of 1.0 is expected as 127.
    return {0xF0, 0x00, 0x6F, 0x4B, 0x02, 0x02, 0x03, item, value, 0xF7};
}

// "Pad" on device "Pad Port" with a protocol-1 set_value action (item
// 10 + id) for parameters 1 and 2.
struct ActionFixture : ManagerFixture
{
    explicit ActionFixture(bool sleepBetween = true, bool isAsync = false, bool onlyIfChanged = false)
    {
        // Creates the message manager on this thread, which makes it the message thread; a change
        // reported here then starts the timer directly instead of posting a call.
        juce::MessageManager::getInstance();
        devices.add("Pad Port");
        ControllerDefinition pad;
        pad.controllerName = "Pad";
        pad.outputNames = {"Pad Port"};
        pad.inputNames = {"Pad Port"};
        pad.sleepBetweenMessages = sleepBetween;
        for (int32_t id : {1, 2}) {
            ControllerAction action = SetValueAction(id, 10 + id);
            action.isAsync = isAsync;
            action.onlyIfChanged = onlyIfChanged;
            pad.paramActions[id] = action;
        }
        // Must be in the list before changes are reported, as each change looks up the current
        // controller by name.
        manager.GetControllers().push_back(pad);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a
        // constructor.
        EXPECT_EQ(manager.SetCurrentController(manager.GetControllers()[0], devices, {}, {}), 1);
    }
    size_t Sent() { return journal->Messages().size(); }
};
} // namespace

TEST(ControllerSelection, NameMatchingSubstringAndTheLastMatchingDevice)
{
    juce::MessageManager::getInstance();
    struct Case
    {
        bool substring;
        std::vector<const char*> devices;
        int expectedResult;
        int32_t expectedIndex;
    };
    // Index -1 stands for no port opened. Exact matching finds "Pad" at index 1 but not "Pad MIDI
    // 1". With substrings, the last row matches devices 0 and 2 and opens 2.
    const Case cases[] = {
        {false, {"Other", "Pad"}, 1, 1},
        {false, {"Pad MIDI 1"}, 2, -1},
        {true, {"Pad MIDI 1"}, 1, 0},
        {true, {"Pad MIDI 1", "x", "Pad MIDI 2"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices.size());
        ManagerFixture f;
        for (const char* device : c.devices)
            f.devices.add(device);
        ControllerDefinition pad;
        pad.controllerName = "Pad";
        pad.outputNames = {"Pad"};
        pad.inputNames = {"Pad"};
        pad.matchSubstring = c.substring;
        EXPECT_EQ(f.manager.SetCurrentController(pad, f.devices, {}, {}), c.expectedResult);
        if (c.expectedIndex >= 0) {
            EXPECT_EQ(f.journal->openedIndexes, std::vector<int32_t>{c.expectedIndex});
        }
        // Holds for the row without a match too: the name reaches the core even when no port
        // opens.
        EXPECT_EQ(f.core.slotStrings["MidiController"], "Pad");
    }
}

TEST(ControllerSelection, ClosedOutputRefusedPortAndUnknownInput)
{
    juce::MessageManager::getInstance();
    ManagerFixture f;
    f.devices.add("Pad");
    ControllerDefinition pad;
    pad.controllerName = "Pad";
    pad.outputNames = {"Pad"};
    pad.inputNames = {"Pad"};
    // The device is present, so the result 2 comes from this flag. The parts mode and global patch
    // id are still taken from the controller.
    pad.openOutput = false;
    pad.midiForward = 2;
    pad.patchIdGlobal = 9;
    EXPECT_EQ(f.manager.SetCurrentController(pad, f.devices, {}, {}), 2);
    EXPECT_FALSE(f.manager.HasOpenPort());
    EXPECT_EQ(f.manager.GetPartsMode(), 2);
    EXPECT_EQ(f.manager.GetPatchIdGlobal(), 9);
    EXPECT_FALSE(f.manager.SelectControllerForInputPort("Nobody"));

    // Ports of this fixture refuse to open: the result is 0, not 2, and the requested name is
    // kept.
    ManagerFixture refused(true);
    refused.devices.add("Pad");
    pad.openOutput = true;
    EXPECT_EQ(refused.manager.SetCurrentController(pad, refused.devices, {}, {}), 0);
    EXPECT_EQ(refused.manager.GetConnection().requestedOutputName, "Pad");
}

TEST(ControllerSelection, InitActionsOnOpenAndCloseActionsOnTheNextSelection)
{
    juce::MessageManager::getInstance();
    ManagerFixture f;
    f.devices.add("Pad");
    ControllerDefinition pad;
    pad.controllerName = "Pad";
    pad.outputNames = {"Pad"};
    pad.inputNames = {"Pad"};
    pad.initActions.push_back(SetValueAction(-1, 1));
    pad.closeActions.push_back(SetValueAction(-1, 2));
    f.manager.GetControllers().push_back(pad);
    ASSERT_EQ(f.manager.SetCurrentController(f.manager.GetControllers()[0], f.devices, {}, {}), 1);
    ControllerDefinition other = pad;
    other.controllerName = "Other";
    // The second opening thus adds no message. The copied close actions do not run before the
    // check either, as no further selection follows.
    other.initActions.clear();
    ASSERT_EQ(f.manager.SetCurrentController(other, f.devices, {}, {}), 1);
    // Init actions send 127, close actions 0. The second selection sends the first controller's
    // close message and closes its port.
    EXPECT_EQ(f.journal->Messages(), (std::vector<std::vector<uint8_t>>{SetValueMessage(1, 127), SetValueMessage(2, 0)}));
    EXPECT_EQ(f.journal->closed, 1);
}

TEST(ControllerActions, ChangeSourcesAndAutomation)
{
    ActionFixture f(false);
    // Sources 0 and 6 are ignored by themselves, source 3 just because an automation parameter is
    // set. None of the three may queue or record anything.
    f.manager.ParamChangedNotification(1, ParamValue(0.5f), 0);
    f.manager.ParamChangedNotification(1, ParamValue(0.5f), 6);
    f.core.automationParamId = 7;
    f.manager.ParamChangedNotification(1, ParamValue(0.5f), 3);
    f.core.automationParamId = -1;
    EXPECT_TRUE(f.manager.GetPendingAsync().empty());
    ParamValue sent;
    EXPECT_FALSE(f.manager.FindLastSentValue(1, sent));

    // From a control change that the action does not transmit: recorded, and
    // other sources are held back for 50 ms.
    f.manager.ParamChangedNotification(1, ParamValue(0.25f), 5);
    ASSERT_TRUE(f.manager.FindLastSentValue(1, sent));
    EXPECT_EQ(sent, ParamValue(0.25f));
    // Inside the window the change is lost, not delayed: after the 60 ms wait the value must be
    // reported again, hence one entry at the end and not two.
    f.manager.ParamChangedNotification(1, ParamValue(0.75f), 3);
    EXPECT_TRUE(f.manager.GetPendingAsync().empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    f.manager.ParamChangedNotification(1, ParamValue(0.75f), 3);
    EXPECT_EQ(f.manager.GetPendingAsync().size(), 1u);
}

TEST(ControllerActions, TimerSendsOnePendingEntryPerTickWhenTheControllerSleeps)
{
    ActionFixture f(true, true);
    // The three changes of parameter 1 merge into one entry with the last value, so four changes
    // leave two entries. Each tick sends one: item 11 with 127 first, then parameter 2.
    for (float v : {0.1f, 0.2f, 1.0f})
        f.manager.ParamChangedNotification(1, ParamValue(v), 3);
    f.manager.ParamChangedNotification(2, ParamValue(0.0f), 3);
    ASSERT_EQ(f.manager.GetPendingAsync().size(), 2u);
    EXPECT_EQ(f.manager.GetPendingAsync()[0].value, ParamValue(1.0f));
    f.manager.OutputMidi();
    EXPECT_EQ(f.journal->Messages(), (std::vector<std::vector<uint8_t>>{SetValueMessage(11, 127)}));
    f.manager.OutputMidi();
    EXPECT_EQ(f.Sent(), 2u);
    EXPECT_TRUE(f.manager.GetPendingAsync().empty());
}

TEST(ControllerActions, UnchangedValuesAreSkippedWithinTheSameTick)
{
    ActionFixture f(true, false, true);
    // Sends 0.5 and records it, so the 0.5 queued below counts as unchanged. Skipping it does not
    // end the tick, and parameter 2 goes out in the same call.
    f.manager.ExecuteAction(f.manager.GetControllers()[0].paramActions.at(1), ParamValue(0.5f));
    ASSERT_EQ(f.Sent(), 1u);
    f.manager.ParamChangedNotification(1, ParamValue(0.5f), 3);
    f.manager.ParamChangedNotification(2, ParamValue(1.0f), 3);
    f.manager.OutputMidi();
    EXPECT_EQ(f.Sent(), 2u);
    EXPECT_EQ(f.journal->Messages().back(), SetValueMessage(12, 127));
}

TEST(ControllerActions, UnknownVersionAndMissingSender)
{
    testsupport::LogCapture log("midi error\n");
    ActionFixture f(false);
    ControllerAction bad = SetValueAction(4, 1);
    // One past the highest accepted version, so the call returns before recording. The missing
    // sender below does record its value; neither case sends a message.
    bad.protocolVersion = 4;
    f.manager.ExecuteAction(bad, ParamValue(1.0f));
    ParamValue sent;
    EXPECT_FALSE(f.manager.FindLastSentValue(4, sent));
    ControllerAction colour = SetValueAction(5, 1);
    colour.actionType = set_led_color;
    f.manager.ExecuteAction(colour, ParamValue(1.0f));
    EXPECT_TRUE(f.manager.FindLastSentValue(5, sent));
    EXPECT_EQ(f.Sent(), 0u);
    if (testsupport::LogCapture::Active("midi", 4)) {
        EXPECT_EQ(log.Matching(4, "OutputMidiManager: Unknown protocol version '4'").size(), 1u);
        EXPECT_EQ(log.Matching(4, "OutputMidiManager: No action set_led_color for protocol version 1").size(), 1u);
    }
}

TEST(ControllerActions, SendCurrentValuesSkipsTypesWithoutAValue)
{
    ActionFixture f(false);
    ControllerDefinition& pad = f.manager.GetControllers()[0];
    ControllerAction display;
    display.actionType = lcd;
    display.protocolVersion = 2;
    display.paramId = 3;
    // The core has a value for it, but lcd is not a type that sends one, so two messages are
    // expected, not three.
    pad.paramActions[3] = display;
    f.core.values = {{1, 1.0f}, {2, 0.0f}, {3, 0.5f}};
    f.manager.SendCurrentValues();
    EXPECT_EQ(f.journal->Messages(), (std::vector<std::vector<uint8_t>>{SetValueMessage(11, 127), SetValueMessage(12, 0)}));
}

TEST(ControllerActions, ControlBindingsFollowTheConfigurationAndRpnActionsAreAdded)
{
    ActionFixture f(false);
    ControllerDefinition& pad = f.manager.GetControllers()[0];
    ControllerAction knob = SetValueAction(-1, 30);
    knob.controlNumber = 20;
    // The three copies share controlNumber 20, but binding goes by the map key: 20 gets an entry,
    // 21 none and 22 one with parameter -1.
    pad.controlActions[20] = knob;
    pad.controlActions[21] = knob;
    pad.controlActions[22] = knob;
    TestManager assignments;
    assignments.GetCurrentMidiConfig(false).AddCCAssignment(20, 0, 42, false, false);
    // A slot in the configuration that nothing was learnt on.
    assignments.GetCurrentMidiConfig(false).AddCCAssignment(22, 0, -1, false, false);
    f.core.values[42] = 0.5f;
    f.manager.RebindControlActions(assignments, -1);
    EXPECT_EQ(pad.controlActions.at(20).paramId, 42);
    EXPECT_EQ(pad.controlActions.at(21).paramId, -1);
    EXPECT_EQ(pad.controlActions.at(22).paramId, -1);
    EXPECT_EQ(assignments.GetCurrentMidiConfig(false).GetCCInfo(20, 0).takeover, TakeoverMode::knob);
    // The -1 of control 22 needs no listening and is not registered.
    EXPECT_EQ(f.core.registered, std::vector<int32_t>{42});

    // An imported configuration may name a parameter the core does not have:
    // the control is unbound as without an entry, and nothing throws.
    assignments.GetCurrentMidiConfig(false).AddCCAssignment(21, 0, 77, false, false);
    EXPECT_NO_THROW(f.manager.RebindControlActions(assignments, 21));
    EXPECT_EQ(pad.controlActions.at(21).paramId, -1);
    EXPECT_EQ(assignments.GetCurrentMidiConfig(false).GetCCInfo(21, 0).takeover, TakeoverMode::none);
    EXPECT_EQ(f.core.registered, std::vector<int32_t>{42});

    MidiAssignmentConfig::RpnTable table;
    table[5].paramId = 8;
    table[5].sendRpnByAction = 1;
    // sendRpnByAction keeps its default here, so parameter 9 gets no action, while entry 5 yields
    // one with its key as item id.
    table[6].paramId = 9;
    f.manager.AddRpnActionsFromConfig(table, true, pad);
    ASSERT_EQ(pad.paramActions.count(8), 1u);
    EXPECT_EQ(pad.paramActions.at(8).actionType, nrpn);
    EXPECT_EQ(pad.paramActions.at(8).itemId, 5);
    EXPECT_FALSE(pad.paramActions.at(8).transmitFromCc);
    EXPECT_EQ(pad.paramActions.count(9), 0u);
}
