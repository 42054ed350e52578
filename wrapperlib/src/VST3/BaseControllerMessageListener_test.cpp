/*
 * Checks the listener by calling handleMessage and timerCallback directly, so no message loop has
 * to run and each effect can be tested on the next line. Controllers derived from TestController
 * record what reaches them: tab switches, liked toggles and slots reported as unused. The
 * long-press tests rest on the controller's handled flag, which lets repeated ticks of one press
 * act only once. The last test leaves the listener aside and covers what terminate undoes.
 */
#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"

#include <gtest/gtest.h>

#include <memory>

#include <utility>
#include <vector>

namespace EditTesting {
using Listener = Vellmar::WrapperLib::BaseControllerMessageListener;

namespace {

// Mapping tabs and the browser's liked state, observed.
struct PressController : TestController
{
    int32_t GetCurrentMappingTab() const override { return tab; }
    void SwitchMappingTab(int32_t from, int32_t to) override
    {
        // Records the move and also performs it, so the next press starts from the new tab: 0 to
        // 1, then 1 to 2.
        switches.emplace_back(from, to);
        tab = to;
    }
    bool HasPresetBrowserController() const override { return browser; }
    // Reports the state after the toggle: the first call returns true, the second false.
    bool ToggleBrowserPresetLiked(bool) override { return ++toggles % 2 == 1; }
    bool IsTwoPartMultiPreset() const override { return twoParts; }
    void EndPress()
    {
        // Stands in for the button's release by clearing the flag alone, without going through
        // OnMapControllerTab.
        mLongPressHandled = false;
    }
    void ConnectHardwareOutput() { CreateOutputHWManager(); }

    int32_t tab = 0;
    std::vector<std::pair<int32_t, int32_t>> switches;
    bool browser = false;
    bool twoParts = false;
    int toggles = 0;
};

std::unique_ptr<PressController, void (*)(PressController*)> MakePressController()
{
    // The controller is reference counted, so the deleter gives up the reference with release()
    // instead of using delete. The lambda captures nothing and therefore converts to the plain
    // function pointer.
    return {new PressController, [](PressController* controller) { controller->release(); }};
}

} // namespace

// Tells which part a preset load left unused (a preset-locks restore reaches it).
struct UnusedPartController : TestController
{
    void OnPartUnusedByPreset(int slot) override { unusedParts.push_back(slot); }
    std::vector<int> unusedParts;
};

TEST(BaseControllerMessageListener, RunsKnownMessagesAndIgnoresTheRest)
{
    std::unique_ptr<UnusedPartController, void (*)(UnusedPartController*)> controller(
        new UnusedPartController, [](UnusedPartController* c) { c->release(); });
    Listener& listener = *controller->GetMessageListener();
    auto post = [&](int32_t type, float value) {
        // The fixed arguments would expose a number mistaken for a task: as a dependent edit,
        // second names parameter 0; as a locks restore, first names slot 2.
        listener.handleMessage(Listener::PostMessageToMessageQueue(type, 2, 0, ParamValue(value)));
    };
    post(Listener::kPerformEdit, 0.6f);
    EXPECT_FLOAT_EQ(controller->Value(0), 0.6f);
    // Calls left by the 0.6 edit must not count in the checks below.
    controller->handler.calls.clear();
    // Types 6 and 7 are no controller messages: the host hears of no
    // dependent edit of parameter 0 and slot 2's preset locks are not restored.
    for (const int32_t type : {6, 7, 100, -1}) {
        SCOPED_TRACE(type);
        // 0.2 differs from the 0.6 already set, so an edit applied by mistake would show.
        post(type, 0.2f);
        EXPECT_FLOAT_EQ(controller->Value(0), 0.6f);
        EXPECT_TRUE(controller->handler.calls.empty());
        EXPECT_TRUE(controller->unusedParts.empty());
    }
    // Those jobs come as tasks.
    listener.handleMessage(Listener::TaskMessage(Listener::Task::kDependentHostEdit, 2, 0, ParamValue()));
    EXPECT_FALSE(controller->handler.calls.empty());
    listener.handleMessage(Listener::TaskMessage(Listener::Task::kRestorePresetLocks, 2, 0, ParamValue()));
    EXPECT_EQ(controller->unusedParts, std::vector<int>{2});
    // A bare message matches neither type and must pass without effect.
    listener.handleMessage(juce::Message());
    // With a null controller both entry points have to return before using it; the value stays at
    // 0.6.
    Listener idle(nullptr);
    idle.handleMessage(Listener::PostMessageToMessageQueue(Listener::kPerformEdit, 2, 0, ParamValue(0.2f)));
    idle.timerCallback(Listener::kMappingLongPressTimer);
    EXPECT_FLOAT_EQ(controller->Value(0), 0.6f);
}

TEST(BaseControllerMessageListener, MappingLongPressActsOncePerPress)
{
    auto controller = MakePressController();
    controller->presetManager = true;
    Listener& listener = *controller->GetMessageListener();
    listener.timerCallback(Listener::kMappingLongPressTimer);
    // A second tick without a release is the same press held longer, so one switch is expected in
    // total.
    listener.timerCallback(Listener::kMappingLongPressTimer);
    ASSERT_EQ(controller->switches.size(), 1u);
    EXPECT_EQ(controller->switches[0], std::make_pair(0, 1));

    // The next press acts again.
    controller->EndPress();
    listener.timerCallback(Listener::kMappingLongPressTimer);
    ASSERT_EQ(controller->switches.size(), 2u);
    EXPECT_EQ(controller->switches[1], std::make_pair(1, 2));

    // A two-part preset on a controller without the split-point display moves
    // the tab through the browser; without one the press ends quietly.
    controller->EndPress();
    controller->twoParts = true;
    // With no browser the two-part press may throw inside the controller; timerCallback has to
    // contain it, and no switch is recorded.
    EXPECT_NO_THROW(listener.timerCallback(Listener::kMappingLongPressTimer));
    EXPECT_EQ(controller->switches.size(), 2u);
    controller->EndPress();
    controller->browser = true;
    listener.timerCallback(Listener::kMappingLongPressTimer);
    // This route shows in the parameter's value, not in switches, which still holds two entries at
    // the end of the test.
    EXPECT_FLOAT_EQ(controller->Value(kMapControllerTab), 0.0f);

    // On the compact controller the press starts the split-point setting instead.
    controller->EndPress();
    controller->SetControllerName("Pendrel Compact mk3");
    controller->ConnectHardwareOutput();
    // The two-part preset and the browser stay set, so the controller name and the hardware output
    // are what turn this press away from the tab.
    const float tabBefore = controller->Value(kMapControllerTab);
    listener.timerCallback(Listener::kMappingLongPressTimer);
    EXPECT_FLOAT_EQ(controller->Value(kMapControllerTab), tabBefore);
    EXPECT_EQ(controller->switches.size(), 2u);
}

TEST(BaseControllerMessageListener, ValidateLongPressTogglesTheLikedStateOnce)
{
    auto controller = MakePressController();
    controller->presetManager = true;
    Listener& listener = *controller->GetMessageListener();
    // Without a browser the press cannot act: the timer stops, nothing escapes.
    listener.startTimer(Listener::kValidateLongPressTimer, 1000);
    EXPECT_NO_THROW(listener.timerCallback(Listener::kValidateLongPressTimer));
    EXPECT_FALSE(listener.isTimerRunning(Listener::kValidateLongPressTimer));
    // A press that could not act does not count as handled.
    EXPECT_FALSE(controller->IsLongPressHandled());

    controller->browser = true;
    listener.startTimer(Listener::kValidateLongPressTimer, 1000);
    listener.timerCallback(Listener::kValidateLongPressTimer);
    EXPECT_EQ(controller->toggles, 1);
    EXPECT_TRUE(controller->IsLongPressHandled());
    // Here the stop comes from the controller's side, since timerCallback stops this timer itself
    // only after an exception.
    EXPECT_FALSE(listener.isTimerRunning(Listener::kValidateLongPressTimer));
}

// Every long press of the mapping button, with its release, moves the tab
// once, whether a mapping or a liked long press came before.
TEST(BaseControllerMessageListener, EachMappingLongPressCyclesOnce)
{
    auto controller = MakePressController();
    controller->presetManager = true;
    Listener& listener = *controller->GetMessageListener();
    auto longPress = [&] {
        // One whole press: 1.0 is button down, two ticks pass while it is held, 0.0 is the
        // release.
        controller->OnMapControllerTab(1.0f);
        listener.timerCallback(Listener::kMappingLongPressTimer);
        listener.timerCallback(Listener::kMappingLongPressTimer);
        controller->OnMapControllerTab(0.0f);
    };
    longPress();
    longPress();
    EXPECT_EQ(controller->switches, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}}));

    controller->browser = true;
    // No release follows this liked press, so the handled flag stays set; the mapping press after
    // it must still move the tab.
    listener.timerCallback(Listener::kValidateLongPressTimer);
    ASSERT_EQ(controller->toggles, 1);
    ASSERT_TRUE(controller->IsLongPressHandled());
    longPress();
    ASSERT_EQ(controller->switches.size(), 3u);
    // The third switch wraps from the last tab, 2, back to 0.
    EXPECT_EQ(controller->switches[2], std::make_pair(2, 0));
    EXPECT_FALSE(controller->IsLongPressHandled());
}

TEST(BaseControllerTermination, TheOutputMidiManagerStopsListening)
{
    TestControllerPtr controller = MakeTestController();
    controller->SetControllerName("Generic");
    Vellmar::WrapperLib::OutputMidiManager& output = *controller->GetOutputMidiManager();
    // Both sides of the link are set up by hand, the manager's list of ids and the controller's
    // registration, because terminate has to clear both.
    output.GetListenedParamIds().insert(0);
    controller->RegisterParamListener(0, &output);
    // Without this check, the unregistered state expected after terminate could have been there
    // from the start.
    ASSERT_TRUE(output.IsRegistered(0));
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    // The manager is still read after terminate, so it has to outlive that call.
    EXPECT_FALSE(output.IsRegistered(0));
    EXPECT_TRUE(output.GetListenedParamIds().empty());
}

} // namespace EditTesting
