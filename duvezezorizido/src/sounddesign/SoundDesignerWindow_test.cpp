/*
 * Tests the sound design window from opening to closing: its bounds and layout, the tabs each mode
 * offers, how the front tab reaches the controller, and what a close leaves behind. Real JUCE
 * windows are used, so the tests run the message loop themselves in short turns and find the
 * windows on the desktop by their title. A marker that has been put counts only once the presets
 * have read the markers again, so ReadModeMarkers comes before the window is built. The last test
 * validates a pack and then closes the window in the middle of a group's fixes.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerWindow.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/debug/AuthoringMarkers_test.h"
#include "duvezezorizido/src/sounddesign/BottomInfoBar.h"
#include "duvezezorizido/src/sounddesign/GroupPresetToValidate.h"
#include "duvezezorizido/src/sounddesign/SoundDesignPackFixture_test.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/TabPresetValidator.h"
#include "duvezezorizido/src/sounddesign/ToolbarSoundDesigner.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

const juce::Rectangle<int> kUserArea(0, 0, 1920, 1040);

// Copies the names into standard strings in tab order, so that a whole tab list is compared in one
// expectation.
std::vector<std::string> TabNames(Tab& tabs)
{
    std::vector<std::string> names;
    for (const juce::String& name : tabs.getTabNames())
        names.push_back(name.toStdString());
    return names;
}

// Walks the desktop's own list instead of asking the toolbar, so a window that was told to close
// but is not yet deleted still counts. The title keeps out other document windows, such as the
// "Editor" one below. The pointers own nothing and hold only until a window is deleted, so the
// tests ask again after messages have run.
std::vector<juce::DocumentWindow*> OpenWindows()
{
    std::vector<juce::DocumentWindow*> found;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (window->getName() == SoundDesignerWindow::kTitle)
                found.push_back(window);
    return found;
}

struct SoundDesignerWindowTest : testing::Test
{
    // Creates the message manager if there is none yet, which makes this thread the message
    // thread; JUCE needs that before a window is built.
    SoundDesignerWindowTest() { juce::MessageManager::getInstance(); }

    debugtest::AuthoringMarkers markers;
    IPresetManager presets;
};

TEST_F(SoundDesignerWindowTest, OpensCentredOnTheUserArea)
{
    // Centred by halving what is left over: x = (1920 - 720) / 2 = 600 and y = (1040 - 910) / 2 =
    // 65.
    EXPECT_EQ(SoundDesignerWindowBounds(kUserArea), juce::Rectangle<int>(600, 65, 720, 910));
    const std::unique_ptr<SoundDesignerWindow> window = OpenSoundDesignerWindow(&presets, false, kUserArea, {});
    EXPECT_EQ(window->getName(), "Sound Design Manager");
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(600, 65, 720, 910));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isResizable());
    EXPECT_EQ(window->controller->instrumentKey, 91);
    EXPECT_EQ(window->controller->presetManager, &presets);
    EXPECT_EQ(window->getContentComponent(), window->content);
}

TEST_F(SoundDesignerWindowTest, TheContentStacksToolbarTabsAndBottomBar)
{
    SoundDesignerWindow window(&presets, false, 1920.0f, 1040.0f);
    window.Init();
    // The height of 960 is shared out as 30 for the toolbar, 40 for the bottom bar and the
    // remaining 890 for the tabs, which therefore end at 30 + 890 = 920, where the bottom bar
    // starts.
    window.content->setSize(720, 960);
    EXPECT_EQ(window.toolbar->getBounds(), juce::Rectangle<int>(0, 0, 720, 30));
    EXPECT_EQ(window.tabs->getBounds(), juce::Rectangle<int>(0, 30, 720, 890));
    EXPECT_EQ(window.bottomBar->getBounds(), juce::Rectangle<int>(0, 920, 720, 40));
    // With the tabs at the left, the depth is the width of the bar, not its height.
    EXPECT_EQ(window.tabs->getTabBarDepth(), 40);
    EXPECT_EQ(window.tabs->getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
    EXPECT_EQ(window.tabs->getTabBackgroundColour(0), juce::Colour(0xFF27272Du));
}

TEST_F(SoundDesignerWindowTest, ValidatorModeShowsOnlyTheValidation)
{
    {
        // No marker is set yet, so this reads the ordinary mode. The inner scope destroys this
        // window before the mode changes for the next one.
        presets.ReadModeMarkers();
        SoundDesignerWindow window(&presets, false, 1920.0f, 1040.0f);
        window.Init();
        EXPECT_EQ(TabNames(*window.tabs), (std::vector<std::string>{"Validation", "Utilities", "Export"}));
    }
    markers.Put("validator", "1");
    presets.ReadModeMarkers();
    // Asserted, because without the mode the tab list below would prove nothing about it.
    ASSERT_TRUE(presets.IsValidatorMode());
    SoundDesignerWindow window(&presets, false, 1920.0f, 1040.0f);
    window.Init();
    EXPECT_EQ(TabNames(*window.tabs), std::vector<std::string>{"Validation"});
}

TEST_F(SoundDesignerWindowTest, TheFrontTabSetsTheControllersTabAndTheValidateButton)
{
    SoundDesignerWindow window(&presets, false, 1920.0f, 1040.0f);
    window.Init();
    juce::TextButton& button = window.toolbar->validateButton;
    EXPECT_EQ(window.tabs->getCurrentTabIndex(), 0);
    // Tab 0 is in front already, and JUCE reports only a change of tab, so the test goes to
    // another tab first and comes back to 0 later.
    window.tabs->setCurrentTabIndex(2);
    EXPECT_EQ(window.controller->activeTab, 2);
    EXPECT_FALSE(button.isVisible());
    window.tabs->setCurrentTabIndex(1);
    EXPECT_EQ(window.controller->activeTab, 1);
    window.tabs->setCurrentTabIndex(0);
    EXPECT_EQ(window.controller->activeTab, 0);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.getButtonText(), "Validate/Refresh");
    // Calls the callback directly. Index 5 with "Reco" has to give tab 3, so the index is not
    // simply copied, and the call with "Other" has to leave that 3 in place.
    window.tabs->currentTabChanged(5, "Reco");
    EXPECT_EQ(window.controller->activeTab, 3);
    window.tabs->currentTabChanged(6, "Other");
    EXPECT_EQ(window.controller->activeTab, 3);
    EXPECT_FALSE(button.isVisible());
}

TEST_F(SoundDesignerWindowTest, TheInstrumentsHooksReachTheController)
{
    IPresetManager* asked = nullptr;
    // Set before the window is built, since the source is asked while the window is constructed
    // and initialised.
    SetInstrumentHooksSource([&asked](IPresetManager* manager) {
        asked = manager;
        SoundDesignInstrumentHooks hooks;
        hooks.parameterNameById = [](uint32_t id) { return "param " + std::to_string(id); };
        return hooks;
    });
    SoundDesignerWindow window(&presets, false, 1920.0f, 1040.0f);
    window.Init();
    // The source holds a reference to a local of this test, so it is taken out before the test can
    // return. The checks that follow also show that the controller keeps its hooks without the
    // source.
    SetInstrumentHooksSource({});
    EXPECT_EQ(asked, &presets);
    // Asserted, since calling an empty std::function would throw.
    ASSERT_TRUE(window.controller->instrumentHooks.parameterNameById);
    EXPECT_EQ(window.controller->instrumentHooks.parameterNameById(7), "param 7");
}

// The preset toolbar's entry opens one window, a new one in place of the one
// held; its close button removes it on the next turn of the message loop, and
// only it.
TEST_F(SoundDesignerWindowTest, TheCloseButtonRemovesTheWindow)
{
    BrowserToolbarPreset toolbar("ToolbarPreset", &presets, false, 0, 0);
    toolbar.OpenSoundDesignWindow();
    ASSERT_EQ(OpenWindows().size(), 1u);
    // This only requests the close. The window is still there when the toolbar opens the next one,
    // so a close is pending for a window that gets replaced.
    OpenWindows().front()->closeButtonPressed();
    toolbar.OpenSoundDesignWindow();
    ASSERT_EQ(OpenWindows().size(), 1u) << "the new window replaced the closing one";
    // A SafePointer turns null when its component is deleted, so it follows this very window,
    // where a count of one could also be met by another.
    const juce::Component::SafePointer<juce::Component> replacing(OpenWindows().front());
    for (int turn = 0; turn < 5; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_NE(replacing.getComponent(), nullptr) << "the old window's close took the new one";
    ASSERT_EQ(OpenWindows().size(), 1u);
    OpenWindows().front()->closeButtonPressed();
    EXPECT_EQ(OpenWindows().size(), 1u) << "still on the stack of its close button";
    // Gives the close up to 20 turns of 10 ms and stops as soon as the window is gone.
    for (int turn = 0; turn < 20 && !OpenWindows().empty(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    EXPECT_TRUE(OpenWindows().empty());
}

// In the standalone host the window is see-through, as the host's own; in
// either host it opens in front of the editor's window.
TEST_F(SoundDesignerWindowTest, TheWindowOpensInFrontAndSeeThroughInTheStandaloneHost)
{
    // The last argument puts this window on the desktop, so there is something for the new window
    // to open in front of.
    juce::DocumentWindow editor("Editor", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    editor.setBounds(0, 0, 400, 300);
    editor.setVisible(true);
    for (const bool standalone : {false, true})
    {
        SCOPED_TRACE(standalone);
        // The toolbar lives for one pass only, and its window has to go with it, or the second
        // pass would count two.
        BrowserToolbarPreset toolbar("ToolbarPreset", &presets, standalone, 0, 0);
        toolbar.OpenSoundDesignWindow();
        ASSERT_EQ(OpenWindows().size(), 1u);
        juce::Component* window = OpenWindows().front();
        EXPECT_EQ(window->isOpaque(), !standalone);
        juce::Desktop& desktop = juce::Desktop::getInstance();
        // The desktop keeps its components from back to front, so the last one is in front.
        EXPECT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), window);
    }
}

// Closing the window while a group's Fix All lets messages through deletes
// the controller, the tab and the group: the fixes stop there, and nothing
// freed is touched (the address-sanitized run tells).
struct WindowOverPack : SoundDesignPack
{
    WindowOverPack()
    {
        // The base class is built before this body runs, so the presets are there to read the
        // marker.
        markers.Put("sounddesign", "1");
        presets.ReadModeMarkers();
    }
    debugtest::AuthoringMarkers markers;
};

TEST_F(WindowOverPack, ClosingTheWindowDuringFixAllStopsTheFixes)
{
    // Two liked presets give two findings in one group: one to be fixed before the close and one
    // that has to be left alone.
    for (const char* name : {"Liked One", "Liked Two"})
    {
        PresetData liked = sounddesigntest::CommentedPackPreset(name);
        liked.id.liked = true;
        Add(liked);
    }
    BrowserToolbarPreset toolbar("ToolbarPreset", &presets, false, 0, 0);
    toolbar.OpenSoundDesignWindow();
    ASSERT_EQ(OpenWindows().size(), 1u);
    auto* window = dynamic_cast<SoundDesignerWindow*>(OpenWindows().front());
    ASSERT_NE(window, nullptr);
    SoundDesignerModeController& modes = *window->controller;
    // The findings' paths under the pack's root.
    modes.errors = ValidationIssues(root);
    modes.warnings = ValidationIssues(root);
    ASSERT_TRUE(modes.LoadPack("Halvane Pulse"));
    modes.RunTask([&modes] { modes.ValidatePack(); }, true);
    // Waits at most 20 seconds without running messages. A validation that takes longer fails at
    // the assertion after the loop instead of leaving half a result to be searched.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (modes.taskState.load(std::memory_order_acquire) != SoundDesignerModeController::kTaskFinished
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(modes.AcknowledgeFinishedTask());
    auto* tab = dynamic_cast<TabPresetValidator*>(window->tabs->getTabContentComponent(0));
    ASSERT_NE(tab, nullptr);
    GroupPresetToValidate* liked = nullptr;
    // Groups of another type fail the cast and are passed over.
    for (const auto& group : tab->GetErrorsContainer().ownedGroups)
        if (auto* found = dynamic_cast<GroupPresetToValidate*>(group.get()); found->GetCode() == kIssueFavoriteFlag)
            liked = found;
    ASSERT_NE(liked, nullptr);
    // With exactly two issues, front() and back() are the two different presets.
    ASSERT_EQ(liked->GetIssues().size(), 2u);
    // Copied as strings, because the group and its issues are deleted with the window. The first
    // preset's target shows that a fix ran, the second one's source that no other did.
    const std::string firstTarget = liked->GetIssues().front().targetPath;
    const std::string secondSource = liked->GetIssues().back().sourcePath;

    // The messages posted before (by this window's opening, and by earlier
    // windows) go first: the queue is first in, first out, so they have run
    // once a marker posted now has.
    auto settled = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([settled] { *settled = true; });
    for (int turn = 0; turn < 500 && !*settled; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    ASSERT_TRUE(*settled);
    // The click, then the close, which arrives during the first fix's pump
    // and lets messages through until the window is gone, so that the pump,
    // however long its earlier messages took, returns to a deleted controller.
    const juce::Component::SafePointer<juce::Component> open(window);
    // triggerClick only posts the click, so the click and the close stand in the queue in this
    // order and neither runs before the loop below.
    liked->GetFixAllButton().triggerClick();
    juce::MessageManager::callAsync([open] {
        OpenWindows().front()->closeButtonPressed();
        for (int turn = 0; turn < 100 && open != nullptr; ++turn)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    });
    for (int turn = 0; turn < 100 && open != nullptr; ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // From here on only the safe pointer and the two copied paths may be used: window, modes, tab
    // and liked point to deleted objects.
    ASSERT_EQ(open.getComponent(), nullptr) << "the window did not close";
    EXPECT_TRUE(OpenWindows().empty());
    EXPECT_FALSE(Read(firstTarget).id.liked) << "the first fix did not run";
    EXPECT_TRUE(Read(secondSource).id.liked) << "a fix ran after the close";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
