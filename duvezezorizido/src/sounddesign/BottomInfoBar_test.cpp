/*
 * Drives a controller and its status bar together, with no window and no running message loop. The
 * bar reads the controller's progress and task state through pointers, so the tests write those
 * fields and call Tick with made-up times in place of the timer. Text, colours, bounds and the
 * fade are then read back from the bar. One test runs a real task and waits for its state before
 * it ticks.
 */
#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

using Controller = SoundDesignerModeController;

struct FinishCounter : ObserverSoundDesigner
{
    void OnPackLoaded() override {}
    void OnTaskFinished(const int32_t& tab) override
    {
        ++finished;
        lastTab = tab;
    }
    int finished = 0;
    // Differs from the tab 1 used below, so a 1 read later must come from a call.
    int32_t lastTab = -1;
};

struct InfoBar : testing::Test
{
    InfoBar()
    {
        juce::MessageManager::getInstance();
        bar.setSize(800, 40);
    }
    // Tests set the running state by hand with no worker behind it. This body runs before the
    // members are destroyed, so both go down with an idle state.
    ~InfoBar() override { controller.taskState = Controller::kTaskIdle; }

    Controller controller{nullptr, static_cast<int32_t>(kOwnInstrumentId)};
    // Holds pointers into controller, so it is declared after it and destroyed before it.
    BottomInfoBar bar{&controller, &controller.progress, &controller.taskState};
};

TEST_F(InfoBar, StartsBlackWithItsPromptAndWithoutCancel)
{
    EXPECT_EQ(bar.statusLabel.getText(), "Please select a Pack and press Validate");
    EXPECT_EQ(bar.barColour, 0xFF000000u);
    EXPECT_EQ(bar.savedColour, 0xFF000000u);
    EXPECT_FALSE(bar.cancelButton.isVisible());
    EXPECT_EQ(bar.cancelButton.getButtonText(), "CANCEL");
}

TEST_F(InfoBar, ColourPerStatusKindAndNoneOutside)
{
    const struct
    {
        int32_t kind;
        uint32_t colour;
    } rows[] = {{0, 0xFFFF0000u}, {1, 0xFF008000u}, {2, 0xFFFF8C00u}, {3, 0xFF0000FFu}, {4, 0xFFDAA520u}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.kind);
        bar.ShowStatus(row.kind, "kind " + std::to_string(row.kind));
        EXPECT_EQ(bar.barColour, row.colour);
        EXPECT_EQ(bar.statusLabel.getText(), juce::String("kind ") + juce::String(row.kind));
    }
    // Kinds outside 0 to 4 change nothing: the colour and text of kind 4, the last row above, must
    // still stand.
    for (const int32_t outside : {7, -1, 5})
    {
        SCOPED_TRACE(outside);
        bar.ShowStatus(outside, "ignored");
        EXPECT_EQ(bar.barColour, 0xFFDAA520u);
        EXPECT_EQ(bar.statusLabel.getText(), "kind 4");
    }
    bar.ShowMessage(0xFF123456u, "message");
    EXPECT_EQ(bar.barColour, 0xFF123456u);
    EXPECT_EQ(bar.statusLabel.getText(), "message");
}

TEST_F(InfoBar, ProgressFillIsThreeQuartersOfTheBarAtMost)
{
    const struct
    {
        double displayed;
        int width;
        int fill;
    } rows[] = {{0.5, 800, 300}, {1.0, 800, 600}, {1.5, 800, 600}, {-0.2, 800, 0}, {0.0, 800, 0}, {0.5, 0, 0}};
    // The progress is limited to 0..1 and takes 75 % of the width: 0.5 * 800 * 0.75 = 300, and 1.5
    // counts as 1.0, which gives 600.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.displayed);
        EXPECT_EQ(BottomInfoBar::ProgressFillWidth(row.displayed, row.width), row.fill);
    }
}

TEST_F(InfoBar, ARiseIsDrawnGraduallyAFallAtOnce)
{
    controller.taskState = Controller::kTaskRunning;
    bar.displayedProgress = 0.1;
    controller.progress = 0.8;
    bar.lastTickTime = 1000;
    // 100 ms after the last tick: 0.1 + 100 * 0.0008 = 0.18.
    bar.Tick(1100);
    EXPECT_NEAR(bar.displayedProgress, 0.18, 1e-12) << "0.0008 per elapsed millisecond";
    // 1900 ms would add 1.52, so the rise is cut at 0.8.
    bar.Tick(3000);
    EXPECT_EQ(bar.displayedProgress, 0.8) << "never beyond the progress";
    controller.progress = 0.1;
    bar.Tick(3001);
    EXPECT_EQ(bar.displayedProgress, 0.1);
    controller.progress = 1.0;
    // One millisecond would allow a rise of 0.0008, yet a progress of 1.0 is shown at once.
    bar.Tick(3002);
    EXPECT_EQ(bar.displayedProgress, 1.0);
}

// RefreshInfoBar shows CANCEL beside a 75 % label; CANCEL asks the task to
// stop.
TEST_F(InfoBar, CancelStopsTheRunningTask)
{
    controller.taskState = Controller::kTaskRunning;
    controller.RefreshInfoBar();
    EXPECT_TRUE(bar.cancelButton.isVisible());
    EXPECT_EQ(bar.statusLabel.getBounds(), juce::Rectangle<int>(0, 0, 600, 40));
    EXPECT_EQ(bar.cancelButton.getBounds(), juce::Rectangle<int>(600, 0, 200, 40));
    EXPECT_EQ(bar.fade, 0.0f);
    EXPECT_TRUE(bar.isTimerRunning());
    bar.buttonClicked(&bar.cancelButton);
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskCancelRequested);
    bar.Tick(10);
    EXPECT_FALSE(bar.cancelButton.isVisible());
    EXPECT_EQ(bar.statusLabel.getBounds(), juce::Rectangle<int>(0, 0, 800, 40));
}

// A task that throws ends as an error status; the observers hear of its end
// exactly once, then the colour fades to black and the timer stops.
TEST_F(InfoBar, AThrowingTaskEndsAsAStatusThreaded)
{
    FinishCounter observer;
    controller.AddObserver(&observer);
    controller.activeTab = 1;
    controller.RunTask([] { throw std::runtime_error("Error when trying to open file"); }, true);
    EXPECT_TRUE(bar.cancelButton.isVisible());
    // No message loop ticks the bar meanwhile, so the finished state stays until the Tick below
    // handles it.
    while (controller.taskState.load(std::memory_order_acquire) != Controller::kTaskFinished)
        std::this_thread::yield();

    bar.Tick(1);
    EXPECT_EQ(bar.statusLabel.getText(), "Error when trying to open file");
    EXPECT_EQ(bar.barColour, 0xFFFF0000u);
    EXPECT_EQ(observer.finished, 1);
    EXPECT_EQ(observer.lastTab, 1);
    EXPECT_EQ(controller.taskState.load(), Controller::kTaskIdle);

    EXPECT_EQ(bar.IdleColour(), juce::Colour(0xFFFF0000u)) << "no fade yet";
    // The count bounds the loop: a timer that does not stop fails the checks below instead of
    // hanging the test.
    int ticks = 0;
    while (bar.isTimerRunning() && ticks < 1000)
        bar.Tick(static_cast<uint32_t>(2 + ticks++));
    EXPECT_EQ(observer.finished, 1);
    EXPECT_FALSE(bar.cancelButton.isVisible());
    EXPECT_FALSE(bar.isTimerRunning());
    EXPECT_EQ(bar.fade, 1.0f);
    EXPECT_EQ(bar.IdleColour(), juce::Colour(0xFF000000u));
    // Hovering over a help button wins over both the red of the last status and the finished fade.
    bar.helpHover = true;
    EXPECT_EQ(bar.IdleColour(), juce::Colour(0xFFDAA520u));
    // The observer lives on this test's stack and the controller in the fixture, which outlives
    // it, so the pointer must be taken out first.
    controller.RemoveObserver(&observer);
}

TEST_F(InfoBar, HalfFadedColourIsTheBaseOverTheStatus)
{
    bar.ShowStatus(1, "done");
    bar.fade = 0.5f;
    // Half a fade is alpha 128 (0.5 * 255, rounded up) of black over the green status.
    EXPECT_EQ(bar.IdleColour(), juce::Colour(0xFF008000u).overlaidWith(juce::Colour(0xFF000000u).withAlpha(uint8_t{128})));
    bar.ShowMessage(0x00000000u, "clear");
    // A transparent status leaves just the half-opaque black; ShowMessage has not reset the fade.
    EXPECT_EQ(bar.IdleColour(), juce::Colour(0xFF000000u).withAlpha(uint8_t{128}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
