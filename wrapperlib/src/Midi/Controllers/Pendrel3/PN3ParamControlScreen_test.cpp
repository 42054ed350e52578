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

TEST(PN3KeyboardSettingsScreen, AChosenParameterShowsItsValueAndLabel)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    CallSlot<void(int)>(screen, "SetActiveControl", 1);
    CallSlot<void(int, int)>(screen, "SetControlActiveParam", 1, 3);
    tree.Take();
    while (screen.isTimerRunning(SysexComponent::kRefreshTimer))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    tree.Take();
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
    tree.host->shown.instrumentId = 60;
    tree.host->shown.mode = 1;
    tree.host->shown.part1InstrumentId = 1;
    tree.host->shown.part2InstrumentId = 2;
    CallSlot<void(int)>(screen, "SetActiveControl", 1);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PART 2");
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 1);
    EXPECT_EQ(screen.GetLine(1).text, "PRESS A KEY TO SET SPLIT POINT");
}

TEST(PN3KeyboardSettingsScreen, ControlsAndParametersOutOfRangeAreLogged)
{
    testsupport::LogCapture log("controllers error\n");
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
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

TEST(PN3KeyboardSettingsScreen, WithoutParameterTheEncoderIsSwallowedAndBackIsNotTaken)
{
    PN3Tree tree(kKeyboard);
    auto& screen = tree.Get<PN3KeyboardSettingsScreen>("k");
    tree.browser->SetState(4, false);
    EXPECT_TRUE(tree.Dispatch(Turn(1)));
    EXPECT_TRUE(tree.Dispatch(Press(false)));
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
    while (screen.isTimerRunning(PN3Screen2L::kSplitShortcutTimer))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_EQ(screen.GetLine(1).text, "EDITING PRESET");
}
