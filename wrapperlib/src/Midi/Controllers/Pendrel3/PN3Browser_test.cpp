/*
 * Checks the state changes, global colours and signals of PN3Browser against a fake host that
 * records each call as text, such as "SetFilterMode 1". PN3Tree holds the browser, the fake and
 * the bytes sent to the device, and Take() hands out the bytes sent since it was last called.
 * State 0 is the resting state, 1 the filters, 2 a browsed part, 3 removing part two, 4 the
 * keyboard settings and 5 preset editing. Whole call lists are compared, so order and surplus
 * calls count too, and tests clear the list before the step they examine.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
// The complete messages expected for the global colour of part 1, of part 2, for neutral and for
// white. White is met below on the return from the keyboard settings and while a preset other than
// the loaded one is shown.
const Bytes kPart1Global = {0x00, 0x00, 0x7F, 0x3C, 0x18, 0x00};
const Bytes kPart2Global = {0x00, 0x00, 0x15, 0x7F, 0x43, 0x00};
const Bytes kNeutralGlobal = {0x00, 0x00, 0x01, 0x5D, 0x7C, 0x00};
const Bytes kWhiteGlobal = {0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x00};

// Mode 1 with an instrument for each part is what the browser takes for a two-part preset; the
// signal test below sees it as "multi 1".
DuveZezorizIdo::PresetDataId TwoPartPreset()
{
    DuveZezorizIdo::PresetDataId preset;
    preset.name = "Split";
    preset.instrumentId = 60;
    preset.mode = 1;
    preset.part1InstrumentId = 3;
    preset.part2InstrumentId = 5;
    return preset;
}
} // namespace

TEST(PN3Browser, TheBuilderMakesItTheManagersBrowser)
{
    HardwareTesting::HardwareControllerPtr controller = HardwareTesting::MakeHardwareController();
    SysexComponent root("root");
    SysexShared shared(controller->Hardware(), controller.get(), &root);
    ASSERT_TRUE(SysexUIBuilder::BuildSysexBrowserFromXML(
        shared, "<rootnode><syxcomponents><pn3_browser title='b'/></syxcomponents></rootnode>", "keys-generated.xml"));
    auto& browser = dynamic_cast<PN3Browser&>(*shared.GetComponents().at("b"));
    EXPECT_EQ(controller->Hardware().GetBrowser(), &browser);
    EXPECT_EQ(browser.GetState(), 0);
    // Valid states are therefore 0 to 5, and 6 is the first one out of range.
    EXPECT_EQ(browser.GetStateCount(), 6);
}

TEST(PN3Browser, AStateOutOfRangeIsLoggedAndTheCurrentOneChangesNothing)
{
    testsupport::LogCapture log("controllers trace\n");
    PN3Tree tree("");
    // 6 is refused with an error, while 0 is valid but already current and leaves only a trace
    // message. Neither reaches the host or sends a byte.
    tree.browser->SetState(6, false);
    tree.browser->SetState(0, false);
    EXPECT_EQ(tree.browser->GetState(), 0);
    EXPECT_TRUE(tree.host->calls.empty());
    EXPECT_TRUE(tree.Take().empty());
    if (testsupport::LogCapture::Active("controllers ", 4)) {
        EXPECT_EQ(log.Matching(4, "[PN3Browser] Trying to set a state that does not exists. 6").size(), 1u);
    }
    if (testsupport::LogCapture::Active("controllers", 0)) {
        EXPECT_EQ(log.Matching(0, "Set state 0").size(), 1u);
    }
}

TEST(PN3Browser, KeyboardSettingsAreSwitchedOnAndOffWithTheirGlobalColour)
{
    PN3Tree tree("");
    tree.browser->SetState(4, false);
    // Entering state 4 switches the mode on in the host and sends part 1's colour, here with a
    // preset that has no second part.
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetKeyboardSettingsMode 1"}));
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{kPart1Global}));
    tree.host->calls.clear();
    // Set while the settings are open: on the way back the browser must hand the current preset's
    // modified mark on to the output manager, which the fake records in modified.
    tree.host->currentModified = true;
    tree.browser->SetState(0, false);
    // The mode is switched off before the preset is displayed again.
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetKeyboardSettingsMode 0", "DisplayPreset "}));
    EXPECT_TRUE(tree.host->modified);
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{kWhiteGlobal}));
}

TEST(PN3Browser, TheSameGlobalColourIsSentOnce)
{
    PN3Tree tree("");
    // State 5 sends part 1's colour and control 1 sends part 2's. The explicit update then finds
    // the colour unchanged and sends nothing, so three steps give two messages.
    tree.browser->SetState(5, false);
    CallSlot<void(int)>(*tree.browser, "SetEditPresetControl", 1);
    tree.browser->UpdateGlobalColor();
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{kPart1Global, kPart2Global}));
    // 7 belongs to neither part, so the colour falls back to neutral.
    CallSlot<void(int)>(*tree.browser, "SetEditPresetControl", 7);
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{kNeutralGlobal}));
}

TEST(PN3Browser, RemovingPartTwoTakesTheEncoderReleaseAndSwallowsTurns)
{
    PN3Tree tree("");
    tree.browser->ShowRemovePart();
    ASSERT_EQ(tree.browser->GetState(), 3);
    tree.host->calls.clear();
    // Turn and press are consumed, as the true result shows, but do nothing yet. The part is
    // removed on the release, which also ends the state.
    EXPECT_TRUE(tree.Dispatch(Turn(1)));
    EXPECT_TRUE(tree.Dispatch(Press(true)));
    EXPECT_TRUE(tree.host->calls.empty());
    EXPECT_TRUE(tree.Dispatch(Press(false)));
    EXPECT_EQ(tree.browser->GetState(), 0);
    // front() on an empty vector is undefined, so the test has to stop here if nothing was called.
    ASSERT_FALSE(tree.host->calls.empty());
    // Only the first call is compared; the ones after it belong to the return to state 0.
    EXPECT_EQ(tree.host->calls.front(), "RemoveSlotOnCurrentPreset 2");
    // Outside state 3 the encoder is not the browser's.
    EXPECT_FALSE(tree.Dispatch(Turn(1)));
}

TEST(PN3Browser, ASoftConnectClearsTheEightButtonsThenRedrawsTheTree)
{
    PN3Tree tree("<pn3_screen2l title='s' text-l1='A'/>");
    // Throws away what building the tree sent, so that only the answer to the soft connect is
    // counted.
    tree.Take();
    ControllerEvent connect;
    connect.kind = ControllerEvent::SoftConnect;
    EXPECT_TRUE(tree.Dispatch(connect));
    const std::vector<Bytes> sent = tree.Take();
    // Eight button messages and one for the single screen in the tree. The size is asserted
    // because the lines below index up to 8.
    ASSERT_EQ(sent.size(), 9u);
    // Buttons are numbered from 1 and cleared in ascending order, so button 1 is found at index 0
    // and button 8 at index 7.
    for (uint8_t button = 1; button <= 8; ++button)
        EXPECT_EQ(sent[button - 1], (Bytes{button, 0x00, 0x00, 0x00}));
    EXPECT_EQ(sent[8][0], 12);
}

TEST(PN3Browser, AFilterCategoryOutOfRangeIsLoggedAndKept)
{
    testsupport::LogCapture log("controllers error\n");
    PN3Tree tree("");
    CallSlot<void(int)>(*tree.browser, "SetCurrentFilterCategory", 3);
    // 6 lies above kNoFilterCategory, which is 5, so it is refused and the 3 set before stays.
    CallSlot<void(int)>(*tree.browser, "SetCurrentFilterCategory", 6);
    EXPECT_EQ(tree.browser->GetFilterCategory(), 3);
    if (testsupport::LogCapture::Active("controllers ", 4)) {
        EXPECT_EQ(log.Matching(4, "[PN3Browser] Trying to set a filter category that does not exists. 6").size(), 1u);
    }
    // Entering the filters passes the category on to the host, which shows that the refused 6 did
    // not get through by another way.
    tree.browser->SetState(1, false);
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetFilterMode 1", "SetFilterCategory 3"}));
}

TEST(PN3Browser, APartShortcutOfPartTwoKeepsTheOffsetPart)
{
    PN3Tree tree("");
    // The first argument is the part, the second 1 for pressed and 0 for released. The second one
    // ends up both in offsetControlActive and in SetPartShortcuts. No SetOffsetPart call appears
    // for part 2.
    CallSlot<void(int, int)>(*tree.browser, "PartShortcutPressed", 2, 1);
    EXPECT_TRUE(tree.host->offsetControlActive);
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetPartShortcuts 1", "UpdateOffsetLEDColors"}));
    tree.host->calls.clear();
    CallSlot<void(int, int)>(*tree.browser, "PartShortcutPressed", 1, 0);
    EXPECT_FALSE(tree.host->offsetControlActive);
    // For part 1 the offset part is set before the LED colours are updated, so the update already
    // sees the new part.
    EXPECT_EQ(tree.host->calls,
              (std::vector<std::string>{"SetPartShortcuts 0", "SetOffsetPart 1", "UpdateOffsetLEDColors"}));
}

TEST(PN3Browser, UndoWalksBackThroughTheStatesEnteredSinceStateZero)
{
    PN3Tree tree("");
    // The way in is 0, 1, 4, so the first undo returns to 1 and the second to 0.
    tree.browser->SetState(1, false);
    tree.browser->SetState(4, false);
    CallSlot<void()>(*tree.browser, "UndoState");
    EXPECT_EQ(tree.browser->GetState(), 1);
    tree.host->calls.clear();
    CallSlot<void()>(*tree.browser, "UndoState");
    EXPECT_EQ(tree.browser->GetState(), 0);
    // Leaving filters by undo selects no first result.
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetFilterMode 0", "DisplayPreset "}));
}

TEST(PN3Browser, UndoingAPartStateReloadsThePresetCurrentWhenItWasEntered)
{
    PN3Tree tree("", true, [](FakePN3Host& host) { host.browsedPart = 2; });
    tree.browser->OnHotswappedSlot(2);
    ASSERT_EQ(tree.browser->GetState(), 2);
    // Entering the part state only changes the mapping page; no preset is loaded yet.
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"OnMappingPageChanged 2"}));
    tree.host->calls.clear();
    CallSlot<void()>(*tree.browser, "UndoState");
    EXPECT_EQ(tree.browser->GetState(), 0);
    // The order counts: the part mappings are reset, then the preset is loaded from the fake's
    // current path, and the display comes last so that it shows the restored preset.
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"ResetPartMappings", "LoadPresetFromPath /presets/current.kpr",
                                                          "DisplayPreset "}));
    // A part state left for filters keeps its mappings and its preset.
    tree.browser->OnHotswappedSlot(2);
    tree.host->calls.clear();
    // Going on from state 2 to state 1 is no undo, so neither ResetPartMappings nor
    // LoadPresetFromPath appears.
    tree.browser->SetState(1, false);
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetFilterMode 1", "SetFilterCategory 0"}));
}

TEST(PN3Browser, TheControlledPartSetsTheGlobalColourAndTellsItsColour)
{
    // One row gives the host's situation, the slot passed to OnControlledSlot, and the three
    // results: the global colour message, the slot signalled and the colour text signalled.
    struct Case
    {
        bool twoPart;
        bool other;
        int32_t browsed;
        int slot;
        Bytes global; // empty: unchanged (neutral)
        int signalledSlot;
        const char* colourText;
    };
    // The results do not always agree. In the fifth row another preset is shown: slot 2 gives a
    // white global colour and signals slot 0, while the text is still part 2's colour. In the last
    // row part 2 is browsed on a preset without parts: the global colour is part 2's, but the text
    // stays neutral.
    const Case cases[] = {
        {false, false, 0, 1, {}, 1, "ff00bcfa"},
        {true, false, 0, 1, kPart1Global, 1, "ffff792f"},
        {true, false, 0, 2, kPart2Global, 2, "ff2aff86"},
        {true, false, 0, 0, {}, 0, "ff00bcfa"},
        {true, true, 0, 2, kWhiteGlobal, 0, "ff2aff86"},
        {false, false, 2, 0, kPart2Global, 0, "ff00bcfa"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.slot);
        // Each row needs a fresh browser, because a colour equal to the last one is not sent again
        // and would be missed in the next row.
        PN3Tree tree("");
        tree.host->shown = row.twoPart ? TwoPartPreset() : DuveZezorizIdo::PresetDataId();
        tree.host->other = row.other;
        tree.host->browsedPart = row.browsed;
        std::vector<int> slots;
        std::vector<std::string> colours;
        tree.browser->ControlledSlotChanged.connect([&](int slot) { slots.push_back(slot); });
        tree.browser->ControlledSlotColorChanged.connect([&](const std::string& text) { colours.push_back(text); });
        tree.browser->OnControlledSlot(row.slot);
        EXPECT_EQ(tree.Take(), row.global.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{row.global});
        EXPECT_EQ(slots, std::vector<int>{row.signalledSlot});
        EXPECT_EQ(colours, std::vector<std::string>{row.colourText});
    }
}

TEST(PN3Browser, WithoutPresetBrowserControllerItsCallsThrow)
{
    PN3Tree tree("");
    // Makes the fake throw as the real host does; SetState must let the exception pass to its
    // caller.
    tree.host->noBrowserController = true;
    try {
        tree.browser->SetState(4, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(PN3Browser, AShownPresetIsToldThroughTheBrowsersSignalsInOrder)
{
    PN3Tree tree("");
    // All signals write into one journal, so their order relative to each other can be checked as
    // well as their values.
    std::vector<std::string> journal;
    tree.browser->presetShown.connect([&] { journal.push_back("shown"); });
    tree.browser->LikeChanged.connect([&](int v) { journal.push_back("like " + std::to_string(v)); });
    tree.browser->IsCurrentPresetHighlighted.connect([&](int v) { journal.push_back("other " + std::to_string(v)); });
    tree.browser->LoadedPresetName.connect([&](const std::string& name) { journal.push_back("loaded " + name); });
    tree.browser->PresetMultiChanged.connect([&](int v) { journal.push_back("multi " + std::to_string(v)); });
    tree.browser->ControlledSlotChanged.connect([&](int v) { journal.push_back("slot " + std::to_string(v)); });
    tree.browser->ShowSlotControls.connect([&](int v) { journal.push_back("controls " + std::to_string(v)); });
    DuveZezorizIdo::PresetDataId preset = TwoPartPreset();
    preset.liked = true;
    tree.host->shown = preset;
    tree.host->current.name = "Loaded";
    tree.browser->OnPresetIdentity(preset);
    // The values come from the setup: liked gives "like 1", the loaded preset's name gives "loaded
    // Loaded", the two parts give "multi 1", and "slot 0" stands for controls that address both
    // parts.
    EXPECT_EQ(journal, (std::vector<std::string>{"shown", "like 1", "other 0", "loaded Loaded", "multi 1", "slot 0",
                                                 "controls 1"}));
    // The controls' part and, while a part is browsed, the add-part button follow the shown preset.
    journal.clear();
    std::vector<std::string> buttonTexts;
    tree.browser->SetTextAddPartButton.connect([&](const std::string& text) { buttonTexts.push_back(text); });
    tree.host->controlledPart = 2;
    tree.browser->OnPresetIdentity(preset);
    // Index 5 is the sixth signal, the controlled slot, which now follows the 2 set in the host.
    // No part is browsed yet, so the button text is not signalled.
    EXPECT_EQ(journal[5], "slot 2");
    EXPECT_TRUE(buttonTexts.empty());
    tree.host->browsedPart = 1;
    tree.host->current = preset;
    tree.browser->UpdateAddPartButtonText();
    // With part 1 browsed in a two-part preset the button names the other part.
    EXPECT_EQ(buttonTexts, (std::vector<std::string>{"PART 2"}));
    // A two-part preset keeps part 1's colour for the keyboard settings.
    tree.browser->SetState(4, false);
    EXPECT_EQ(tree.browser->GetLastGlobalColour(), PN3Browser::kPart1Colour);
    // Slots count from 0 here, so 1 means the second part and switches the colour to part 2's.
    CallSlot<void(int)>(*tree.browser, "SetKeyboardSettingsSlot", 1);
    EXPECT_EQ(tree.browser->GetLastGlobalColour(), PN3Browser::kPart2Colour);
}
