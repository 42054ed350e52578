/*
 * Checks the keyboard settings and edit preset screens, partly through their slots and partly by
 * calling the methods directly. Each test builds a tree with one screen, moves it between title
 * page and value pages, and compares the line texts, colours, icon or sent bytes. Tests that count
 * messages first empty the store with Take. Delayed work needs the JUCE message loop to run, so
 * such tests pump it until the timer in question has stopped.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ParamControlScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
constexpr const char* kKeyboard = "<pn3_keyboard_settings title='k' color-l1='FF0000' color-l2='00FF00'/>";
} // namespace

// Command 14 is expected because a value page has no left icon and uses the other layout.
TEST(PN3KeyboardSettingsScreen, AChosenParameterShowsItsValueAndLabel)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    CallSlot<void(int)>(screen, "SetActiveControl", 1);
    CallSlot<void(int, int)>(screen, "SetControlActiveParam", 1, 3);
    tree.Take();
    // Selecting the control and parameter may leave a refresh pending; it has to run out before
    // the next Take, or its message would mix with the one under test.
    while (screen.isTimerRunning(SysexComponent::kRefreshTimer))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    tree.Take();
    // Parameter 2 counted from 0 is the active parameter 3 counted from 1, so the value is taken.
    // The later call with 0 means parameter 1 and is dropped.
    CallSlot<void(const std::string&, int, int)>(screen, "SetParamValue", std::string("+12"), 1, 2);
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{Join({{14}, Text(0, "+12"), {0x01, 0x00, 0x00}, Text(3, "TRANSPOSE"),
                                                     {0x04, 0x01, 0x00, 0x05, 0x01, 0x7F, 0x01, 0x00}})}));
    // Another parameter's value is not stored.
    CallSlot<void(const std::string&, int, int)>(screen, "SetParamValue", std::string("C3"), 1, 0);
    EXPECT_EQ(screen.GetParamValue(1), "+12");
}

TEST(PN3KeyboardSettingsScreen, TheOverviewNamesWhatIsEditedOrAsksForTheSplitKey)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    screen.Refresh(false);
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(66));
    EXPECT_EQ(screen.GetLine(0).text, "KEYBOARD SETTINGS");
    EXPECT_TRUE(screen.GetLine(0).hasColour);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PRESET");
    // The screen asks the host for the shown preset on each Refresh, so changing the fake host is
    // enough; the slot call below triggers the rebuild.
    tree.host->shown.instrumentId = 60;
    tree.host->shown.mode = 1;
    tree.host->shown.part1InstrumentId = 1;
    tree.host->shown.part2InstrumentId = 2;
    CallSlot<void(int)>(screen, "SetActiveControl", 1);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PART 2");
    // Control 1 of a multi is still active here, which shows that the prompt replaces the part
    // text.
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 1);
    EXPECT_EQ(screen.GetLine(1).text, "PRESS A KEY TO SET SPLIT POINT");
}

TEST(PN3KeyboardSettingsScreen, ControlsAndParametersOutOfRangeAreLogged)
{
    testsupport::LogCapture log("controllers error\n");
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    // The zones are 0 and 1, so 2 is the first control to be refused, and the active control stays
    // 0.
    CallSlot<void(int)>(screen, "SetActiveControl", 2);
    CallSlot<void(int, int)>(screen, "SetControlActiveParam", 0, 6);
    CallSlot<void(int, int)>(screen, "SetControlActiveParam", 0, 5);
    EXPECT_EQ(screen.GetActiveControl(), 0u);
    EXPECT_EQ(screen.GetActiveParam(0), 0u);
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "[SYXML] PN3 Param Control Screen k - Trying to update the active control with a non "
                                  "existing value 2")
                      .size(),
                  1u);
        EXPECT_EQ(log.Matching(4, "[SYXML] PN3 Param Control Screen k - Trying to set an active parameter that does not "
                                  "exists 6 for control 0")
                      .size(),
                  1u);
    }
}

// The encoder is held back only while the active control has no parameter: once parameter 1 is
// chosen, the same turn is reported as not handled.
TEST(PN3KeyboardSettingsScreen, WithoutParameterTheEncoderIsSwallowedAndBackIsNotTaken)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    tree.browser->SetState(4, false);
    EXPECT_TRUE(tree.Dispatch(Turn(1)));
    EXPECT_TRUE(tree.Dispatch(Press(false)));
    // The browser must stay in state 4, so neither the screen nor anything behind it has acted on
    // Back.
    EXPECT_FALSE(tree.Dispatch(BackEvent(1)));
    EXPECT_EQ(tree.browser->GetState(), 4);
    CallSlot<void(int, int)>(screen, "SetControlActiveParam", 0, 1);
    EXPECT_FALSE(tree.Dispatch(Turn(1)));
}

TEST(PN3KeyboardSettingsScreen, ReleasingTheSplitShortcutRebuildsTheScreenALittleLater)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 1);
    EXPECT_EQ(screen.GetLine(1).text, "PRESS A KEY TO SET SPLIT POINT");
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 0);
    EXPECT_TRUE(screen.isTimerRunning(PN3Screen2L::kSplitShortcutTimer));
    EXPECT_EQ(screen.GetLine(1).text, "PRESS A KEY TO SET SPLIT POINT");
    // Pressed again before the rebuild: at once, and no rebuild follows.
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 1);
    EXPECT_FALSE(screen.isTimerRunning(PN3Screen2L::kSplitShortcutTimer));
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 0);
    // The timer fires from the message loop, so the loop is run in short slices until the rebuild
    // has stopped it.
    while (screen.isTimerRunning(PN3Screen2L::kSplitShortcutTimer))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PRESET");
}

namespace {
constexpr const char* kEditPreset = "<pn3_edit_preset title='e' color-l1='FF0000' color-l2='00FF00'/>";
} // namespace

TEST(PN3EditPresetScreen, TheTitlePageNamesThePartOrTheMasterAndAValuePageItsLabel)
{
    PN3Tree tree(kEditPreset);
    auto& screen = tree.Get<PN3EditPresetScreen>("e");
    CallSlot<void(int)>(screen, "SetActiveControl", 1);
    screen.Refresh(false);
    // The icon number comes from the \"edit\" keyword, and its presence marks the title page;
    // value pages below must have none.
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(77));
    EXPECT_EQ(screen.GetLine(0).text, "EDIT PRESET");
    EXPECT_TRUE(screen.GetLine(0).hasColour);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PART 2");
    EXPECT_FALSE(screen.GetLine(1).hasColour);
    CallSlot<void(int)>(screen, "SetActiveControl", 2);
    screen.Refresh(false);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING MASTER");

    struct Case
    {
        unsigned control;
        unsigned page;
        const char* label;
    };
    // The same parameter number has different labels for master and part, and a part's parameters
    // 3 and 4 have an empty label but still show their value.
    const Case cases[] = {{2, 1, "BASS"}, {2, 2, "MID"}, {2, 3, "TREBLE"}, {2, 4, "VOLUME"},
                          {0, 1, "PAN"},  {0, 2, "VOLUME"}, {0, 3, ""},     {1, 4, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.control) + "/" + std::to_string(c.page));
        // The direct calls change state without sending, except for ApplyParamValue, and Refresh
        // then rebuilds the lines.
        screen.SelectControl(c.control);
        screen.SelectParam(c.control, c.page);
        screen.ApplyParamValue(c.control, "v" + std::to_string(c.control));
        screen.Refresh(false);
        EXPECT_EQ(screen.GetLeftIcon(), std::nullopt);
        EXPECT_EQ(screen.GetLine(0).text, "v" + std::to_string(c.control));
        EXPECT_EQ(screen.GetLine(1).text, c.label);
        EXPECT_TRUE(screen.GetLine(1).hasColour);
    }
}

TEST(PN3EditPresetScreen, OutOfRangeControlsAndPagesAreIgnoredAndAnUnchangedValueSendsNothing)
{
    PN3Tree tree(kEditPreset);
    auto& screen = tree.Get<PN3EditPresetScreen>("e");
    // Valid parameters are 0 to 4, so 5 leaves the choice at 0. For a control that does not exist
    // the getter answers 5, which is no valid parameter.
    screen.SelectParam(0, 5);
    EXPECT_EQ(screen.GetActiveParam(0), 0u);
    EXPECT_EQ(screen.GetActiveParam(3), 5u);
    screen.SelectControl(3);
    EXPECT_EQ(screen.GetActiveControl(), 0u);
    screen.ApplyParamValue(4, "x");
    EXPECT_EQ(screen.GetParamValue(4), "");
    screen.SelectParam(0, 2);
    screen.Refresh(false);
    tree.Take();
    screen.ApplyParamValue(0, "-3 dB");
    const size_t sent = tree.Take().size();
    EXPECT_EQ(sent, 1u);
    screen.ApplyParamValue(0, "-3 dB");
    EXPECT_TRUE(tree.Take().empty()) << "the same text refreshes the controller once";
    EXPECT_EQ(screen.GetLine(0).text, "-3 dB");
}
