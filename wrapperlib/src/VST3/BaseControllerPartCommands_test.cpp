/*
 * Drives a controller from MakePartsController through the part commands and checks what comes
 * out: the item a parameter ends on, the spoken and displayed texts, the logged events and the tab
 * switches. The held parts are set directly as a mask, so calling OnControllerTabSelect here
 * changes the browser flags and ends a hold, but leaves the mask as it is. Long presses come from
 * calling the timer callback by hand, so no test waits for real time.
 */
#include "wrapperlib/src/VST3/BaseControllerPartCommands_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::WrapperLib::PartCommandTesting {

namespace {

// The same bits that GetPartTransferFlags builds, 1 shifted by the slot number. The constants of
// the command file are local to it, so a change of the bits there has to be repeated here.
constexpr uint32_t kPart1 = 2;
constexpr uint32_t kPart2 = 4;
constexpr uint32_t kLive = 1;

} // namespace

// The octave and transpose buttons step the held parts one item per press,
// up to the ends of the item list; each step is shown and announced.
TEST(BaseControllerPartCommands, OffsetButtonsStepTheHeldPartsOneItemAPressWithinTheLimits)
{
    struct Row
    {
        const char* what;
        uint32_t held;
        int32_t steps;
        bool transpose;
        int presses;
        const char* part1; // the item afterwards
        const char* part2;
        const char* event;
    };
    // Both offsets start at "0". Four octave presses go +1, +2 and then stay at +2; fourteen
    // transpose presses reach +12 with the twelfth and stay there, and thirteen downwards stop at
    // -12 in the same way.
    const Row rows[] = {
        {"nothing held", 0, 1, false, 1, "0", "0", "Oct Plus"},
        {"part 1 octave up", kPart1, 1, false, 1, "+1", "0", "Oct Plus"},
        {"octave upper limit", kPart1, 1, false, 4, "+2", "0", "Oct Plus"},
        {"octave lower limit", kPart2, -1, false, 3, "0", "-2", "Oct Minus"},
        {"both parts transpose down", kPart1 | kPart2, -1, true, 1, "-1", "-1", "Transpose Minus"},
        {"25 items, one per press", kPart2, 1, true, 5, "0", "+5", "Transpose Plus"},
        {"transpose upper limit", kPart1, 1, true, 14, "+12", "0", "Transpose Plus"},
        {"transpose lower limit", kPart1, -1, true, 13, "-12", "0", "Transpose Minus"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Built anew for each row, since values, events and spoken texts would otherwise carry
        // over.
        PartsControllerPtr controller = MakePartsController();
        controller->held = row.held;
        for (int i = 0; i < row.presses; ++i) {
            controller->OnPartOffsetButton(row.steps, row.transpose, 1.0f);
            controller->OnPartOffsetButton(row.steps, row.transpose, 0.0f); // a release does nothing
        }
        const char* parameter1 = row.transpose ? "Slot1_Transpose" : "Slot1_TransposeOctave";
        const char* parameter2 = row.transpose ? "Slot2_Transpose" : "Slot2_TransposeOctave";
        EXPECT_EQ(controller->Item(parameter1), row.part1);
        EXPECT_EQ(controller->Item(parameter2), row.part2);
        // One event per press and none per release; presses beyond a limit, or with no part held,
        // are logged as well.
        EXPECT_EQ(controller->events, std::vector<std::string>(static_cast<size_t>(row.presses), row.event));
        if (row.held == 0) {
            EXPECT_TRUE(controller->spoken.empty());
        }
    }
}

// Octave and transpose are separate parameters: the transpose press leaves both parts at -1, yet
// the octave press starts from 0 and gives +1. Part 1 is stepped before part 2, so the last text
// spoken belongs to part 2.
TEST(BaseControllerPartCommands, BothPartsStepInOrderEachWithItsDisplayAndAnnouncement)
{
    PartsControllerPtr controller = MakePartsController();
    controller->held = kPart1 | kPart2;
    controller->OnPartOffsetButton(-1, true, 1.0f);
    EXPECT_EQ(controller->spoken, (std::vector<std::string>{"Transpose Part 1 -1", "Transpose Part 2 -1"}));
    EXPECT_EQ(controller->DisplayTexts(),
              (std::vector<std::string>{"Part 1 Transp:\n-1", "Part 2 Transp:\n-1"}));
    controller->OnPartOffsetButton(1, false, 1.0f);
    EXPECT_EQ(controller->spoken.back(), "Octave Part 2 +1");
}

// The Pendrel mk3's part shortcut addresses its part without a held tab; the
// octave and transpose LEDs show the part and the direction it is shifted.
TEST(BaseControllerPartCommands, PartShortcutAddressesItsPartAndTheLedColoursFollow)
{
    struct Row
    {
        const char* controllerName;
        float shortcuts;
        int32_t offsetPart;
        const char* part1;
        const char* part2;
    };
    // offsetPart counts from 0, so 0 moves part 1 and 1 moves part 2. The last two rows each break
    // one condition of IsPartShortcutOn: a shortcut value of 0 isn't above 0.5, and the other
    // controller isn't a Pendrel mk3.
    const Row rows[] = {
        {"Pendrel mk3", 1.0f, 0, "+1", "0"},
        {"Pendrel mk3", 1.0f, 1, "0", "+1"},
        {"Pendrel mk3", 0.0f, 1, "0", "0"},
        {"Fennick 3", 1.0f, 0, "0", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.controllerName) + " part " + std::to_string(row.offsetPart));
        PartsControllerPtr controller = MakePartsController();
        controller->SetControllerName(row.controllerName);
        controller->Set("ControlPartShortcuts", row.shortcuts);
        controller->Hardware().SetOffsetPart(row.offsetPart);
        controller->OnPartOffsetButton(1, false, 1.0f);
        EXPECT_EQ(controller->Item("Slot1_TransposeOctave"), row.part1);
        EXPECT_EQ(controller->Item("Slot2_TransposeOctave"), row.part2);
    }

    // With a controller browser the step goes to it, and the LEDs show part 2
    // shifted up (item 3 of 4) and not down (item 1).
    PartsControllerPtr controller = MakePartsController();
    TakingBrowser browser;
    controller->Hardware().SetBrowser(&browser);
    controller->SetControllerName("Pendrel mk3");
    controller->Set("ControlPartShortcuts", 1.0f);
    controller->Hardware().SetOffsetPart(1);
    controller->OnPartOffsetButton(1, false, 1.0f);
    ASSERT_EQ(browser.events.size(), 1u);
    EXPECT_EQ(browser.events[0].kind, ControllerEvent::PartOffset);
    // The event counts parts from 1, so offset part 1 arrives as part 2.
    EXPECT_EQ(browser.events[0].part, 2);
    EXPECT_EQ(browser.events[0].valueText, "+1");
    EXPECT_FALSE(browser.events[0].isTranspose);
    EXPECT_EQ(browser.events[0].value, 1);
    EXPECT_FLOAT_EQ(controller->Value("HWOctavePlusLEDColor"), 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(controller->Value("HWOctaveMinusLEDColor"), 1.0f / 4.0f);
    // The transpose was not stepped, so its plus LED has the same value as the octave's minus
    // side.
    EXPECT_FLOAT_EQ(controller->Value("HWTransposePlusLEDColor"), 1.0f / 4.0f);
    // browser is declared after controller and so is destroyed first; taking the pointer back
    // keeps the hardware manager from holding the address of a dead object.
    controller->Hardware().SetBrowser(nullptr);
}

TEST(BaseControllerPartCommands, MidiChannelAndKeyRangeStepByItem)
{
    PartsControllerPtr controller = MakePartsController();
    // The steps add up on one controller. The items are "All" and 1 to 16, indexes 0 to 16: 0 + 1
    // = 1, 1 + 3 = 4, 4 - 10 is held at 0 ("All"), and 0 + 40 is held at 16.
    const std::pair<int32_t, const char*> channelSteps[] = {{1, "1"}, {3, "4"}, {-10, "All"}, {40, "16"}};
    for (const auto& [steps, item] : channelSteps) {
        controller->StepPartMidiChannel(1, steps);
        EXPECT_EQ(controller->Item("Slot1_MidiChannel"), item) << steps;
    }
    // A part without channel items stays at 0; a third part does nothing.
    controller->StepPartMidiChannel(2, 1);
    EXPECT_FLOAT_EQ(controller->Value("Slot2_MidiChannel"), 0.0f);
    controller->StepPartMidiChannel(3, 1);
    EXPECT_EQ(controller->Item("Slot1_MidiChannel"), "16");

    struct Edge
    {
        int32_t edge;
        int32_t steps;
        const char* parameter;
        const char* item;
    };
    // Each row steps a different parameter, so the rows don't affect one another. Part 1's high
    // edge comes down from 127 to 124, and part 2's stays within the list at 127.
    const Edge edges[] = {{0, 5, "Slot1_LowNote", "5"},
                          {1, -3, "Slot1_HighNote", "124"},
                          {2, 60, "Slot2_LowNote", "60"},
                          {3, 1, "Slot2_HighNote", "127"}};
    for (const Edge& edge : edges) {
        controller->Hardware().SetMultiPartEdit(edge.edge, true);
        controller->StepPartRangeEdge(edge.steps);
        EXPECT_EQ(controller->Item(edge.parameter), edge.item) << edge.edge;
    }
    // An edge beyond the four changes nothing.
    controller->Hardware().SetMultiPartEdit(4, true);
    controller->StepPartRangeEdge(1);
    EXPECT_EQ(controller->Item("Slot2_LowNote"), "60");
    EXPECT_EQ(controller->Item("Slot1_LowNote"), "5");
    // Without an output manager the range is not stepped.
    controller->Hardware().SetMultiPartEdit(0, true);
    // The chosen edge is kept by the output manager, so it goes with it; edge 0 was selected just
    // before, and a step would have given "6".
    controller->DropHardware();
    controller->StepPartRangeEdge(1);
    EXPECT_EQ(controller->Item("Slot1_LowNote"), "5");
}

// An edit while a part tab is held flips the part's transfer parameter once per hold.
TEST(BaseControllerPartCommands, TransferTogglesOncePerHoldWithItsDisplay)
{
    PartsControllerPtr controller = MakePartsController();
    const uint32_t cutoff = controller->Id("Filter Cutoff");
    const uint32_t firstTab = controller->Id("ControllerTabSelect1");
    controller->held = kPart1;
    // Through the edit path: a knob moved twice.
    controller->PerformEdit(ToInt(EditSource::Host), cutoff, ::ParamValue(0.3f));
    controller->PerformEdit(ToInt(EditSource::Host), cutoff, ::ParamValue(0.4f));
    // The first move flips the transfer from 0 to 1. The second finds its id in mToggledTransfers
    // and leaves it, where another flip would have brought it back to 0; that is also why there is
    // one text and not two.
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer1_Filter Cutoff"), 1.0f);
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer2_Filter Cutoff"), 0.0f);
    EXPECT_EQ(controller->DisplayTexts(), (std::vector<std::string>{"Cutoff:\nPart 1 Off"}));
    EXPECT_EQ(controller->spoken, (std::vector<std::string>{"CutoffPart 1 Off"}));

    // Released and held again: a new toggle.
    controller->OnControllerTabSelect(firstTab + 1, 0.0f);
    controller->TogglePartTransfer(cutoff, 1.0f);
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer1_Filter Cutoff"), 0.0f);

    // Both parts held: part 1 was toggled in this hold, part 2 is.
    controller->OnControllerTabSelect(firstTab + 1, 0.0f);
    // The release just before has emptied the list again, so both transfers flip in this call,
    // each from 0 to 1, and they share one text.
    controller->held = kPart1 | kPart2;
    controller->TogglePartTransfer(cutoff, 1.0f);
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer1_Filter Cutoff"), 1.0f);
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer2_Filter Cutoff"), 1.0f);
    EXPECT_EQ(controller->DisplayTexts().back(), "Cutoff:\nPart 1 & 2 : On");

    // No transfer parameter, or "Live" held: nothing.
    const size_t shown = controller->DisplayTexts().size();
    // Letting go of the Live tab empties the list too. What follows is therefore held back by the
    // missing transfer parameter and by the Live bit, not by an earlier toggle in the same hold.
    controller->OnControllerTabSelect(firstTab, 0.0f);
    controller->TogglePartTransfer(controller->Id("Resonance"), 1.0f);
    controller->held = kLive | kPart2;
    controller->TogglePartTransfer(cutoff, 1.0f);
    EXPECT_EQ(controller->DisplayTexts().size(), shown);
    EXPECT_FLOAT_EQ(controller->Value("SlotTransfer2_Filter Cutoff"), 1.0f);
}

// The first press comes with a preset manager but no browser controller, and it has to throw
// before anything is spoken. With the browser present, each tab's flag follows its press and
// release.
TEST(BaseControllerPartCommands, TabSelectAnnouncesAndKeepsTheBrowserTabFlags)
{
    PartsControllerPtr controller = MakePartsController();
    const uint32_t firstTab = controller->Id("ControllerTabSelect1");
    controller->presetManager = true;
    EXPECT_THROW(controller->OnControllerTabSelect(firstTab + 1, 1.0f), std::runtime_error);
    EXPECT_TRUE(controller->spoken.empty());
    controller->browser = true;
    const char* names[] = {"Live", "Part 1", "Part 2"};
    for (uint32_t tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        controller->OnControllerTabSelect(firstTab + tab, 1.0f);
        EXPECT_TRUE(controller->IsBrowserTabPressed(static_cast<int32_t>(tab)));
        EXPECT_EQ(controller->spoken.back(), std::string("Select ") + names[tab]);
        EXPECT_EQ(controller->events.back(), std::string("Pressed \"") + names[tab] + "\"");
        controller->OnControllerTabSelect(firstTab + tab, 0.0f);
        EXPECT_FALSE(controller->IsBrowserTabPressed(static_cast<int32_t>(tab)));
    }
    // Six calls give three texts and three events: releases are neither spoken nor logged, and the
    // press that threw added nothing.
    EXPECT_EQ(controller->spoken.size(), 3u);
    EXPECT_EQ(controller->events.size(), 3u);
}

// The tab button: a short press cycles the tab on release; a long press acts
// once however long the button stays down, and its release does not cycle.
TEST(BaseControllerPartCommands, MapControllerTabPressAndLongPress)
{
    using Listener = BaseControllerMessageListener;
    PartsControllerPtr controller = MakePartsController();
    controller->presetManager = true;
    Listener& listener = *controller->GetMessageListener();

    controller->OnMapControllerTab(1.0f);
    EXPECT_TRUE(listener.isTimerRunning(Listener::kMappingLongPressTimer));
    controller->OnMapControllerTab(0.0f);
    EXPECT_FALSE(listener.isTimerRunning(Listener::kMappingLongPressTimer));
    EXPECT_EQ(controller->switches, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));

    controller->OnMapControllerTab(1.0f);
    // The first callback switches the tab and sets the flag; the other two find it set and return.
    // The two switches counted below are one from the short press above and one from this long
    // press.
    for (int second = 0; second < 3; ++second)
        listener.timerCallback(Listener::kMappingLongPressTimer);
    EXPECT_TRUE(controller->IsLongPressHandled());
    EXPECT_EQ(controller->switches.size(), 2u);
    // This release finds the flag set, so it clears it and leaves the tab alone.
    controller->OnMapControllerTab(0.0f);
    EXPECT_FALSE(controller->IsLongPressHandled());
    EXPECT_EQ(controller->switches.size(), 2u);
    EXPECT_FALSE(listener.isTimerRunning(Listener::kMappingLongPressTimer));

    // The compact model with a two-part preset: the release shows the popup;
    // the tab stays.
    controller->SetControllerName("Pendrel Compact mk3");
    controller->twoParts = true;
    // No timer callback runs between press and release, which makes this a short press.
    controller->OnMapControllerTab(1.0f);
    controller->OnMapControllerTab(0.0f);
    ASSERT_FALSE(controller->DisplayTexts().empty());
    EXPECT_NE(controller->DisplayTexts().back().find("Long press to edit"), std::string::npos);
    EXPECT_EQ(controller->switches.size(), 2u);
}

// On the compact model with a two-part preset, the long press shows the
// split prompt screen and leaves the split-point mode as it was.
TEST(BaseControllerPartCommands, TabLongPressOnTheCompactModelShowsTheSplitPrompt)
{
    using Listener = BaseControllerMessageListener;
    using namespace std::string_literals;
    PartsControllerPtr controller = MakePartsController();
    controller->presetManager = true;
    controller->SetControllerName("Pendrel Compact mk3");
    controller->twoParts = true;
    ASSERT_TRUE(controller->InitMappingManager({}));
    ASSERT_NE(controller->GetParamMappingMgr(), nullptr);
    // Taken before the press, so the comparison at the end doesn't depend on the parameter's
    // default.
    const float splitPointMode = controller->Value("SplitPointMode");

    controller->OnMapControllerTab(1.0f);
    controller->GetMessageListener()->timerCallback(Listener::kMappingLongPressTimer);
    ASSERT_FALSE(controller->DisplayTexts().empty());
    // The s suffix keeps the zero bytes in the expected text; as plain character arrays, the
    // pieces would end at the first zero when turned into strings.
    EXPECT_EQ(controller->DisplayTexts().back(), "\x12\x01"s + "Split point setting" + "\0\x02"s +
                                                     "Press a key to set split\nOr release button to edit" + "\0"s);
    EXPECT_EQ(controller->Value("SplitPointMode"), splitPointMode);
    // The prompt returns before the tab is cycled. The button isn't released in this test, since
    // the release would open the multi-part display after the prompt.
    EXPECT_TRUE(controller->switches.empty()) << "the tab stays";
}

} // namespace Vellmar::WrapperLib::PartCommandTesting
