/*
 * Drives the compact browser's state machine by button presses, encoder turns and direct state
 * changes, then compares three results: the four stored button entries, the exact LED messages the
 * fixture's controller received, and the commands the states issued. Most tests go through a rig
 * that holds a two-row result list and replaces the owner's commands with a recorder. TakeSent
 * empties the list it returns, so each comparison covers what was sent since the previous call. A
 * test that checks exact messages must therefore drain the set-up traffic first.
 */
#include "wrapperlib/src/Midi/Controllers/PendrelCompact3/PNC3Browser.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Midi/ControllerPayloads.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;
using Vellmar::DuveZezorizIdo::PresetBrowserController;
using Vellmar::DuveZezorizIdo::PresetBrowserModel;
using Vellmar::DuveZezorizIdo::PresetBrowserRow;
using Vellmar::DuveZezorizIdo::PresetData;

namespace {
// The protocol 1 set_value message the fixture's controller receives for a
// reserved parameter: item 21..23 the LEDs of screen buttons 0..2 (button 3's
// parameter has 5 items and is never written), 31 the part LED; the value is
// trunc(128 * v): LED state s as 32 s, part LED value v as trunc(128 v / 7).
std::vector<uint8_t> Cc(uint8_t item, uint8_t value)
{
    // F0 and F7 frame a system exclusive message, so every byte between them has to stay below
    // 0x80.
    return {0xF0, kControllerSysexHeader[1], kControllerSysexHeader[2], kControllerSysexHeader[3], 0x02, 0x02, 0x03,
            item, value, 0xF7};
}
// Button 2 in state 1 becomes item 23 with value 32. State 3 gives 96 and still fits a seven-bit
// data byte, while a state of 4 would give 128.
std::vector<uint8_t> Led(uint8_t button, uint8_t state) { return Cc(static_cast<uint8_t>(21 + button), 32 * state); }

std::string Bytes(std::initializer_list<int> bytes)
{
    // Bytes are appended one at a time because the payloads contain zeros, and building a string
    // from a plain character pointer would stop at the first one.
    std::string text;
    for (int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

// Writes each command as a short text, so one vector comparison checks which commands ran, their
// order and their arguments. Nothing is carried out: a "like short" entry leaves the model's liked
// flags as they were.
struct RecordingCommands : PNC3Browser::Commands
{
    void ToggleHighlightedPresetLiked(bool fromLongPress) override
    {
        calls.push_back(std::string("like ") + (fromLongPress ? "long" : "short"));
    }
    void ValidateFilter(bool pressed) override { calls.push_back(std::string("validate ") + (pressed ? "1" : "0")); }
    // The fraction is not recorded, so no test here can tell which one was passed. The wrap flag
    // shows as a suffix: one step with wrapping reads "browse 1 wrap".
    void BrowseFilter(int32_t steps, float, bool wrap) override
    {
        calls.push_back("browse " + std::to_string(steps) + (wrap ? " wrap" : ""));
    }
    void StepPartRangeEdge(int32_t steps) override { calls.push_back("edge " + std::to_string(steps)); }
    void StepPartOffset(int32_t part, int32_t steps, bool transpose) override
    {
        calls.push_back("offset " + std::to_string(part) + " " + std::to_string(steps) + (transpose ? " transpose" : ""));
    }
    void StepPartMidiChannel(int32_t part, int32_t steps) override
    {
        calls.push_back("channel " + std::to_string(part) + " " + std::to_string(steps));
    }
    // Grows over the whole test; a test that checks a later phase on its own clears it first or
    // looks only at the last entry.
    std::vector<std::string> calls;
};

// The compact model with its preset manager, browser controller and a result
// list of its own over a database in a temporary data root; the output
// manager's compact browser runs the recording commands.
struct CompactRig
{
    CompactRig() : controller(MakeHardwareController("Pendrel Compact mk3"))
    {
        // The order matters: Browser() reaches the browser controller through the preset manager,
        // so both must exist before the model can be set.
        controller->CreatePresetManager();
        controller->CreatePresetBrowserController("", {});
        Browser().SetModel(&model);
        Compact().SetCommands(&commands);
        for (const char* name : {"First", "Second"}) {
            PresetBrowserRow row;
            row.identity.name = name;
            row.identity.instrumentId = 105;
            row.filePath = folder / (std::string(name) + ".preset");
            // A written and registered preset: a like goes to its file and row.
            EXPECT_TRUE(PresetData::WritePresetFile(row.filePath, PresetData(row.identity)));
            // The row keeps the key the database returned, so the result list and the database
            // refer to the same preset.
            row.presetKey = model.AddOrUpdatePreset(row.identity, row.filePath, 1);
            model.resultRows.push_back(row);
        }
        // Drops whatever the set-up sent, so a test's first TakeSent shows only its own messages.
        controller->TakeSent();
    }
    ~CompactRig()
    {
        // The recorder is declared after the controller and so is destroyed before it, while the
        // compact browser holds only a raw pointer to it. Going back to the owner's commands here
        // keeps that pointer from outliving its target.
        Compact().SetCommands(nullptr);
        Browser().SetModel(static_cast<PresetBrowserModel*>(nullptr));
    }
    PresetBrowserController& Browser() { return controller->GetPresetManager()->GetBrowserController(); }
    OutputHWManager& Hardware() { return controller->Hardware(); }
    PNC3Browser& Compact() { return controller->Hardware().GetCompactBrowser(); }
    // A two-part multi preset, current.
    void LoadMulti()
    {
        controller->GetPresetManager()->SetCurrentPreset(SplitKeysPreset(), 0);
    }
    // Leaves the state machine in `id` through its screen buttons from preset browsing.
    void Press(std::initializer_list<int32_t> buttons)
    {
        // The presses start from whichever state is current, and each must be handled. Their LED
        // messages are dropped, so this suits reaching a state but not checking what the way there
        // sent.
        for (int32_t button : buttons)
            EXPECT_TRUE(Compact().OnButton(button, true)) << "button " << button;
        controller->TakeSent();
    }

    // Declaration order is also construction order: the folder has to exist before the environment
    // variable names it, and the variable has to be set before the model and controller are made.
    // Destruction runs the other way, so the folder goes last.
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    PresetBrowserModel model{folder / "db.db3",
                             {Vellmar::DuveZezorizIdo::GetInstrumentName(Vellmar::DuveZezorizIdo::kOwnInstrumentId, true)}};
    HardwareControllerPtr controller;
    RecordingCommands commands;
};

struct EntryRow
{
    std::string text;
    int16_t icon;
    int32_t state;
    int32_t ledState;
};

// Compares the stored entries, not the messages, so it also works for a browser that has sent
// nothing. The trace names the button, and a mismatch on one button does not stop the check of the
// others.
void ExpectEntries(const PNC3Browser& browser, const std::array<EntryRow, 4>& expected)
{
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("button " + std::to_string(i));
        const PNC3Browser::ButtonEntry& entry = browser.GetEntries()[i];
        EXPECT_EQ(entry.text, expected[i].text);
        EXPECT_EQ(entry.icon, expected[i].icon);
        EXPECT_EQ(entry.state, expected[i].state);
        EXPECT_EQ(entry.ledState, expected[i].ledState);
    }
}

// What preset browsing shows with nothing liked and no single part controlled. A liked preset
// changes button 1 only, to icon 28 and LED state 2.
const std::array<EntryRow, 4> kUnlikedBrowseEntries = {{{"Types", 0, 0, 1}, {"", 29, 0, 1}, {"", 58, 0, 1}, {"", 57, 0, 1}}};
} // namespace

TEST(PNC3Browser, AFreshBrowserBrowsesPresetsAndSendsNoLed)
{
    CompactRig rig;
    // A second browser beside the output manager's own, built after the rig has drained its
    // messages, so any LED sent by the constructor would show up in the check below.
    PNC3Browser browser(*rig.controller, rig.Hardware());
    EXPECT_TRUE(browser.IsActive());
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    ExpectEntries(browser, kUnlikedBrowseEntries);
    EXPECT_TRUE(rig.controller->TakeSent().empty());
    // The first change runs the enter operation: filter browsing switches the filter mode on.
    EXPECT_TRUE(browser.EnterBrowsingFilters());
    EXPECT_TRUE(rig.Hardware().IsFilterMode());
}

TEST(PNC3Browser, LedStatesStoredWhileInactiveAreSentByTheCompactLedRefresh)
{
    // The output manager's browser is made with it, before any controller is
    // connected and before the preset manager exists.
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    EXPECT_TRUE(controller->TakeSent().empty());
    ExpectEntries(controller->Hardware().GetCompactBrowser(), kUnlikedBrowseEntries);
    // The entries were computed at construction without sending; this call sends their stored LED
    // states, after the part LED. State 1 goes out as value 32.
    controller->Hardware().RefreshCompactLEDs();
    EXPECT_EQ(controller->TakeSent(), (Sent{Cc(31, 0), Led(0, 1), Led(1, 1), Led(2, 1)}));
}

TEST(PNC3Browser, ConstructionWithoutTheBrowserControllerReadsDefaultsAndLaterRefreshesNeedIt)
{
    HardwareControllerPtr controller = MakeHardwareController("Pendrel Compact mk3");
    // Makes the preset manager but no browser controller. The constructor accepts that and uses
    // defaults, whereas a refresh of the then active browser throws.
    controller->CreatePresetManager();
    PNC3Browser browser(*controller, controller->Hardware());
    ExpectEntries(browser, kUnlikedBrowseEntries);
    try {
        browser.RefreshButtons();
        // Reached only when the refresh returns normally; without it the test would pass even if
        // nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(PNC3Browser, PresetBrowsingEntriesFollowTheHighlightedPresetsLikedFlag)
{
    CompactRig rig;
    PNC3Browser& browser = rig.Compact();
    rig.model.currentIndex = 0;
    rig.model.currentPreset = rig.model.resultRows[0].identity;
    // Only the model's current preset is marked. The result row keeps its own unliked copy, so the
    // changed icon shows which of the two the entry follows.
    rig.model.currentPreset.liked = true;
    browser.RefreshButtons();
    ExpectEntries(browser, {{{"Types", 0, 0, 1}, {"", 28, 0, 2}, {"", 58, 0, 1}, {"", 57, 0, 1}}});
    // Button 1 first, then 0, 2, 3.
    EXPECT_EQ(rig.controller->TakeSent(), (Sent{Led(1, 2), Led(0, 1), Led(2, 1)}));

    // An update sends buttons 0 and 1 only when they change, 2 and 3 always.
    browser.UpdateButtons();
    EXPECT_EQ(rig.controller->TakeSent(), (Sent{Led(2, 1)}));
    rig.model.currentPreset.liked = false;
    browser.UpdateButtons();
    // Button 1 is sent because its LED state fell from 2 to 1. Button 0 did not change and stays
    // silent.
    EXPECT_EQ(rig.controller->TakeSent(), (Sent{Led(1, 1), Led(2, 1)}));
    ExpectEntries(browser, kUnlikedBrowseEntries);
}

TEST(PNC3Browser, AControlledPartOfATwoPartMultiShowsOnButton1)
{
    CompactRig rig;
    rig.LoadMulti();
    rig.controller->Set("MapControllerTab", 1.0f); // int(3.0) clamped: part 2
    rig.Compact().UpdateButtons();
    EXPECT_EQ(rig.Compact().GetEntries()[1].text, "P2");
    EXPECT_EQ(rig.Compact().GetEntries()[1].icon, 42);
    // With both parts controlled, button 1 goes back from the part label with icon 42 to the
    // unliked icon 29.
    rig.controller->Set("MapControllerTab", 0.0f); // both parts: the liked button
    rig.Compact().UpdateButtons();
    EXPECT_EQ(rig.Compact().GetEntries()[1].icon, 29);
}

TEST(PNC3Browser, TheScreensButtonPayloadCarriesTheEntriesByteForByte)
{
    CompactRig rig;
    ValueRecorder display;
    // Registered just around the one display call, so the recorder holds that call's texts alone.
    // It lives on the stack and is destroyed before the rig, so it has to be removed from the
    // registry again.
    rig.controller->GetParameterRegistry()->RegisterParamListener(rig.controller->DisplayId(), &display);
    PresetData preset;
    preset.id.name = "First";
    rig.Hardware().DisplayPreset(preset, false, false);
    rig.controller->GetParameterRegistry()->RemoveParamListener(rig.controller->DisplayId(), &display);
    const std::vector<std::string> texts = display.Texts();
    ASSERT_EQ(texts.size(), 3u); // screen, header, buttons
    // 03, then per button a = 16 (k + 1): a, state, 00, a + 1, label, 00, a + 2, icon, 00.
    EXPECT_EQ(texts[2], Bytes({0x03, 0x10, 0, 0, 0x11}) + "Types" +
                            Bytes({0, 0x12, 0, 0, 0x20, 0, 0, 0x21, 0, 0x22, 29, 0, 0x30, 0, 0, 0x31, 0, 0x32, 58, 0,
                                   0x40, 0, 0, 0x41, 0, 0x42, 57, 0}));
}

TEST(PNC3Browser, ScreenButtonsOfPresetBrowsing)
{
    CompactRig rig;
    OutputHWManager& hardware = rig.Hardware();
    rig.model.currentIndex = 0;
    // Held, the button lights up (2); released, its entry's state returns.
    hardware.OnScreenButton(2, true);
    // One step down from index 0 in a list of two wraps to index 1.
    EXPECT_EQ(rig.model.currentIndex, 1); // from the first row back to the last
    hardware.OnScreenButton(2, false);
    const Sent sent = rig.controller->TakeSent();
    // Moving the highlight may send other messages as well, so only the last two are compared.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], Led(2, 2)) << "pressed";
    EXPECT_EQ(sent.back(), Led(2, 1)) << "released";

    EXPECT_FALSE(rig.Compact().OnButton(1, false)); // releases are not handled
    EXPECT_TRUE(rig.Compact().OnButton(1, true));
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"like short"}));
    EXPECT_EQ(rig.Compact().GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    EXPECT_FALSE(rig.Compact().EnterBrowsingPresets()); // already there
}

// From construction, before any encoder is touched, a screen button runs the
// plug-in object's own command.
TEST(PNC3Browser, AScreenButtonRunsThePluginsCommandBeforeTheEncoderIsTouched)
{
    CompactRig rig;
    // Null brings back the owner's own commands, so the presses below change real presets instead
    // of adding to the recorder.
    rig.Compact().SetCommands(nullptr);
    rig.model.currentIndex = 0;
    rig.model.currentPreset = rig.model.resultRows[0].identity;
    ASSERT_FALSE(rig.model.resultRows[0].identity.liked);
    rig.Hardware().OnScreenButton(1, true);
    // The like has to reach both the row in the result list and the highlighted preset. The second
    // press further down toggles it off again.
    EXPECT_TRUE(rig.model.resultRows[0].identity.liked);
    EXPECT_TRUE(rig.Browser().GetHighlightedPresetId().liked);
    rig.Hardware().OnScreenButton(1, false);
    rig.Hardware().OnScreenButton(1, true);
    EXPECT_FALSE(rig.model.resultRows[0].identity.liked);
}

TEST(PNC3Browser, FilterBrowsingLeavesWithoutApplyingOnButton0AndAppliesOnButton1)
{
    CompactRig rig;
    PNC3Browser& browser = rig.Compact();
    ASSERT_TRUE(browser.OnButton(0, true));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingFilters);
    EXPECT_TRUE(rig.Hardware().IsFilterMode());
    ExpectEntries(browser, {{{"", 2, 0, 1}, {"", 61, 0, 1}, {"", 59, 0, 1}, {"", 60, 0, 1}}});
    EXPECT_TRUE(browser.OnBrowse(1, 0.25f));
    EXPECT_TRUE(browser.OnValidate(true));
    // The encoder's press is passed on as "validate 1". The value is applied on a release, which
    // this step does not send.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"browse 1 wrap", "validate 1"}));
    rig.commands.calls.clear();

    ASSERT_TRUE(browser.OnButton(0, true));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    EXPECT_FALSE(rig.Hardware().IsFilterMode());
    // Button 0 leaves without issuing any command, so the highlighted filter value is not applied.
    EXPECT_TRUE(rig.commands.calls.empty()) << "nothing applied";

    rig.Press({0});
    ASSERT_TRUE(browser.OnButton(1, true));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    EXPECT_FALSE(rig.Hardware().IsFilterMode());
    // Button 1 issues the release half of a validate, which is what applies the value, and then
    // leaves.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"validate 0"}));
}

TEST(PNC3Browser, PartEditingStepsTheEdgeRoundTheFourEdges)
{
    CompactRig rig;
    rig.LoadMulti();
    PNC3Browser& browser = rig.Compact();
    OutputHWManager& hardware = rig.Hardware();
    ASSERT_TRUE(browser.EnterEditingParts());
    EXPECT_TRUE(browser.IsEditingParts());
    ExpectEntries(browser, {{{"", 2, 0, 1}, {"P1", 39, 0, 1}, {"P2", 39, 0, 1}, {"P2", 10, 0, 1}}});
    hardware.UpdatePartLEDState();
    EXPECT_EQ(hardware.GetPartLedValue(), 4);

    struct Row
    {
        int32_t from;
        int32_t steps;
        int32_t to;
    };
    // The edge index wraps modulo four in both directions: 3 + 1 gives 0, 0 - 1 gives 3, and 2 + 6
    // is 8, which gives 0 again.
    for (const Row& row : {Row{3, 1, 0}, Row{0, -1, 3}, Row{1, 1, 2}, Row{2, 6, 0}}) {
        SCOPED_TRACE(std::to_string(row.from) + " + " + std::to_string(row.steps));
        // Passing false leaves edge editing off, so the turn selects another edge instead of
        // moving the current one.
        hardware.SetMultiPartEdit(row.from, false);
        EXPECT_TRUE(browser.OnBrowse(row.steps, 0.0f));
        EXPECT_EQ(hardware.GetMultiPartEdge(), row.to);
    }
    // A click edits the edge; the encoder then moves it.
    EXPECT_TRUE(browser.OnValidate(true));
    EXPECT_TRUE(browser.OnValidate(false));
    EXPECT_TRUE(hardware.IsMultiPartEditing());
    EXPECT_TRUE(browser.OnBrowse(-2, 0.0f));
    // The single entry also shows that neither the selecting turns nor the click issued a command.
    // The -2 arrives as it was turned, without wrapping.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"edge -2"}));
}

TEST(PNC3Browser, OnePartEditingSwitchesBetweenOctaveAndMidiChannel)
{
    CompactRig rig;
    rig.LoadMulti();
    PNC3Browser& browser = rig.Compact();
    browser.EnterEditingParts();
    rig.Press({1});
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kEditingPart1);
    // The setting the encoder changes has state 2 and LED state 2; the other one has 1 and 1.
    // Editing starts on the octave.
    ExpectEntries(browser, {{{"", 2, 0, 1}, {"P1", 42, 0, 1}, {"Oct", 0, 2, 2}, {"Chan", 0, 1, 1}}});
    EXPECT_TRUE(browser.OnBrowse(1, 0.0f));
    // Without the "transpose" suffix, the step goes to the part's octave.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"offset 1 1"}));

    ASSERT_TRUE(browser.OnButton(3, true));
    EXPECT_EQ(browser.GetEntries()[2].ledState, 1);
    EXPECT_EQ(browser.GetEntries()[3].state, 2);
    EXPECT_EQ(browser.GetEntries()[3].ledState, 2);
    rig.controller->TakeSent();
    ASSERT_TRUE(browser.OnButton(3, true)); // already the MIDI channel: nothing changes
    EXPECT_TRUE(rig.controller->TakeSent().empty());
    EXPECT_TRUE(browser.OnBrowse(-1, 0.0f));
    EXPECT_EQ(rig.commands.calls.back(), "channel 1 -1");

    // Refused because part 1 is already being edited. Part 2 has its own state id, so the next
    // call is a real change.
    EXPECT_FALSE(browser.EnterEditingPart(1));
    EXPECT_TRUE(browser.EnterEditingPart(2));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kEditingPart2);
    EXPECT_EQ(browser.GetEntries()[1].text, "P2");
    EXPECT_EQ(browser.GetEntries()[2].ledState, 2) << "a new part starts on the octave";
}

TEST(PNC3Browser, RemovingPart2AsksFirst)
{
    CompactRig rig;
    rig.LoadMulti();
    PNC3Browser& browser = rig.Compact();
    browser.EnterEditingParts();
    rig.controller->TakeSent();
    ASSERT_TRUE(browser.OnButton(3, true));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kRemovePart2);
    ExpectEntries(browser, {{{"No", 0, 0, 1}, {"Yes", 0, 0, 1}, {"", 0, 0, 0}, {"", 0, 0, 0}}});
    const Sent sent = rig.controller->TakeSent();
    ASSERT_GE(sent.size(), 3u);
    // Earlier messages may come first, so only the last three count. Buttons 0 and 1 light up for
    // the two answers and button 2 goes dark.
    EXPECT_EQ(Sent(sent.end() - 3, sent.end()), (Sent{Led(0, 1), Led(1, 1), Led(2, 0)}));
    // The encoder is taken and ignored.
    EXPECT_TRUE(browser.OnBrowse(1, 0.0f));
    EXPECT_TRUE(browser.OnValidate(true));

    ASSERT_TRUE(browser.OnButton(0, true)); // "No"
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kEditingParts);
    EXPECT_EQ(rig.controller->GetPresetManager()->GetCurrentPresetData().id.part2InstrumentId, 4u);

    rig.Press({3});
    ASSERT_TRUE(browser.OnButton(1, true)); // "Yes"
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    // "Yes" clears the second instrument id to 0, while "No" above left it at 4.
    EXPECT_EQ(rig.controller->GetPresetManager()->GetCurrentPresetData().id.part2InstrumentId, 0u);
}

TEST(PNC3Browser, AddingOrReplacingAPartFromControllingIt)
{
    CompactRig rig;
    PNC3Browser& browser = rig.Compact();
    ASSERT_TRUE(browser.EnterControllingPart());
    ASSERT_TRUE(browser.OnButton(1, true));
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kAddingOrReplacingPart);
    EXPECT_TRUE(browser.IsEditingParts());
    // Filter browsing keeps the part mappings; button 1 there returns to preset browsing.
    rig.Press({0});
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingFilters);
    rig.Press({1});
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
}

TEST(PNC3Browser, AnLedStateOf4IsLoggedAndChangesNothing)
{
    testsupport::LogCapture log("midi error\n");
    CompactRig rig;
    PNC3Browser& browser = rig.Compact();
    // The LED state is checked before anything is stored, so the text, icon and state passed with
    // it are dropped too.
    browser.SetButton(0, false, "Other", 5, 1, 4);
    browser.SetButton(9, false, "Nine", 5, 1, 1); // no such button
    ExpectEntries(browser, kUnlikedBrowseEntries);
    EXPECT_TRUE(rig.controller->TakeSent().empty());
    // Where level 4 of this log is off, no line can be expected, so the check is skipped.
    if (testsupport::LogCapture::Active("midi", 4)) {
        EXPECT_EQ(log.Matching(4, "LED state 4 does not exist.").size(), 1u);
    }
}

TEST(PNC3Browser, TheLedThrottleRefreshesThePartAndButtonLedsOnceMoreWhenItExpires)
{
    CompactRig rig;
    OutputHWManager& hardware = rig.Hardware();
    const PresetData loaded = rig.controller->GetPresetManager()->GetCurrentPresetData();
    const Sent refresh = {Cc(31, 0), Led(0, 1), Led(1, 1), Led(2, 1)};
    hardware.DisplayPreset(loaded, false, true);
    const Sent first = rig.controller->TakeSent();
    ASSERT_GE(first.size(), refresh.size());
    // The first display sends the full refresh at once; the messages of the buttons payload may
    // follow it, so only the first four are compared.
    EXPECT_EQ(Sent(first.begin(), first.begin() + 4), refresh);
    // Within the 100 ms only the buttons payload's update goes (button 2 is always sent).
    hardware.DisplayPreset(loaded, false, true);
    EXPECT_EQ(rig.controller->TakeSent(), (Sent{Led(2, 1)}));
    // Calls the timer's handler directly instead of waiting. The display inside the interval left
    // a refresh pending, and this sends it once.
    hardware.timerCallback(OutputHWManager::kCompactLeds);
    EXPECT_EQ(rig.controller->TakeSent(), refresh);
    hardware.timerCallback(OutputHWManager::kCompactLeds); // nothing pending
    EXPECT_TRUE(rig.controller->TakeSent().empty());
}

TEST(PNC3Browser, AChangeMadeWhileLeavingAStateSupersedesTheOneUnderWay)
{
    CompactRig rig;
    PNC3Browser& browser = rig.Compact();
    rig.Press({0});
    ASSERT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingFilters);
    // Leaving filter browsing ends the filter mode, which returns to preset
    // browsing while the change to part control is under way.
    EXPECT_TRUE(browser.EnterControllingPart());
    // The call still answers true, but its target never becomes current: the inner change to
    // preset browsing wins, and the outer one stops when control returns to it.
    EXPECT_EQ(browser.GetCurrentStateId(), ICompactBrowser::kBrowsingPresets);
    EXPECT_FALSE(rig.Hardware().IsFilterMode());
    // Ending the filter mode this way applies the highlighted value, unlike leaving with button 0.
    EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"validate 0"}));
    ExpectEntries(browser, kUnlikedBrowseEntries);
}
