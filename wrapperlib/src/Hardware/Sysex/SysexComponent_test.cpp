/*
 * Checks the component tree, the controller browser and the name registry through small recording
 * subclasses. LookComponent sends its name as its bytes, so what reaches RootComponent or the
 * controller's display parameter tells which component sent it. The tree tests run without a
 * controller and pump the JUCE message loop by hand where a refresh window has to end. The browser
 * tests attach recorders to a fixture controller, and that fixture has to be declared before the
 * browser so that it outlives it.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include "wrapperlib/src/Hardware/OutputHWManagerFixture_test.h"
#include "wrapperlib/src/Hardware/Sysex/MidiControllerBrowser.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/PresetManager.h"

#include "basictools/testing/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::HardwareTesting;

namespace {
// Sends its name as its look and records the events offered to it.
class LookComponent : public SysexComponent
{
public:
    explicit LookComponent(const std::string& name, std::vector<std::string>* journal = nullptr)
        : SysexComponent(name), journal(journal)
    {
    }
    void SendDisplay() override
    {
        ++sends;
        if (journal != nullptr)
            journal->push_back(name);
        // Goes through the virtual upward path, so the bytes end at the nearest ancestor that
        // overrides SendToHardware().
        SendToHardware(std::vector<uint8_t>(name.begin(), name.end()));
    }
    bool HandleEvent(const ControllerEvent& event) override
    {
        // Recorded before the answer is given, so an event that was offered but not consumed shows
        // up as well.
        events.push_back(event.kind);
        return consumes;
    }
    // These three setters open protected switches of the base that have no public setter there.
    void SetChangedOnly(bool on) { changedOnly = on; }
    void SetContentChanged() { contentChanged = true; }
    void SetDisplayChildren(bool on) { displayChildren = on; }
    bool RefreshWindowOpen() const { return isTimerRunning(kRefreshTimer); }

    std::vector<std::string>* journal;
    int sends = 0;
    std::vector<int32_t> events;
    bool consumes = false;
};

// The root keeps what its subtree sends up.
class RootComponent : public LookComponent
{
public:
    using LookComponent::LookComponent;
    // Does not call the base, so the message stops here even if this component had a parent.
    void SendToHardware(const std::vector<uint8_t>& bytes) override { received.push_back(bytes); }
    std::vector<std::vector<uint8_t>> received;
};

LookComponent& Attach(SysexComponent& parent, const std::string& name, std::vector<std::string>* journal = nullptr)
{
    // The cast holds because the child was created as a LookComponent in the same expression. The
    // parent owns it, so the reference is valid as long as the parent keeps its children.
    return static_cast<LookComponent&>(*parent.AddChild(std::make_unique<LookComponent>(name, journal)));
}

// Marks the subtree bottom up. Until this runs, Display() sends nothing and UpdateVisibility()
// returns at once.
void BuildAll(SysexComponent& component)
{
    for (const std::unique_ptr<SysexComponent>& child : component.GetChildren())
        BuildAll(*child);
    component.MarkBuilt();
}

// Timer callbacks are delivered by the message loop, so a refresh window ends only while a test
// pumps it here.
void RunMessageLoop(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// Every visibility signal of a component, in order, as "<name>:<signal>".
struct VisibilityJournal
{
    // The connected functions capture this journal's address, so it must stay in place for as long
    // as the watched component can emit.
    void Watch(SysexComponent& component)
    {
        const std::string name = component.GetName();
        component.VisibilityChanged.connect([this, name](int v) { lines.push_back(name + ":changed " + std::to_string(v)); });
        component.Shown.connect([this, name] { lines.push_back(name + ":shown"); });
        component.Hidden.connect([this, name] { lines.push_back(name + ":hidden"); });
    }
    std::vector<std::string> lines;
};

void CallSlot(SysexComponent& component, const std::string& slot, int argument)
{
    // Looks the slot up by name and signature, as a description's connection would be, instead of
    // calling the method directly. ASSERT_TRUE leaves just this helper when the slot is missing;
    // the calling test goes on with a recorded failure.
    const std::optional<std::function<void(int)>> function = component.GetSlotAs<void(int)>(slot);
    ASSERT_TRUE(function.has_value()) << slot;
    (*function)(argument);
}
} // namespace

// Traces one whole window: the first request sends, the next two merge into the send at the end,
// and a request after that sends at once, which makes three.
TEST(SysexComponent, RefreshesInsideTheWindowCollapseIntoOneSendAtItsEnd)
{
    // Creates the message manager if there is none yet; the components' timers depend on it.
    juce::MessageManager::getInstance();
    RootComponent root("root");
    LookComponent& screen = Attach(root, "screen");
    BuildAll(root);
    screen.Display(true);
    screen.Display(true);
    screen.Display(true);
    EXPECT_EQ(screen.sends, 1);
    EXPECT_TRUE(screen.RefreshWindowOpen());
    // Waits for the timer itself to close the window instead of a fixed time, so a slow machine
    // does not break the count.
    while (screen.RefreshWindowOpen())
        RunMessageLoop(10);
    EXPECT_EQ(screen.sends, 2);
    // Sends immediately because the send from timerCallback() did not open a window of its own.
    screen.Display(true);
    EXPECT_EQ(screen.sends, 3);
    // Each send goes up to the root unchanged.
    EXPECT_EQ(root.received, std::vector<std::vector<uint8_t>>(3, {'s', 'c', 'r', 'e', 'e', 'n'}));
}

TEST(SysexComponent, NothingIsSentBeforeTheBuildOrBelowAHiddenParent)
{
    juce::MessageManager::getInstance();
    RootComponent root("root");
    LookComponent& screen = Attach(root, "screen");
    LookComponent& button = Attach(screen, "button");
    // Nothing is built yet, so the recursion visits all three components without a send and
    // without starting a timer.
    root.Display(true);
    EXPECT_EQ(screen.sends + button.sends, 0);
    EXPECT_FALSE(screen.RefreshWindowOpen());

    BuildAll(root);
    // The button's own visible flag stays true; it is silent because IsVisibleInTree() meets the
    // hidden screen above it.
    CallSlot(screen, "HideComponent", 1);
    root.Display(true);
    // One send in total: the request before the build left neither a send nor a pending refresh
    // behind.
    EXPECT_EQ(root.sends, 1);
    EXPECT_EQ(screen.sends + button.sends, 0);
    EXPECT_FALSE(button.RefreshWindowOpen());
}

TEST(SysexComponent, HidingUpdatesTheSubtreeAndDropsAPendingRefresh)
{
    juce::MessageManager::getInstance();
    RootComponent root("root");
    LookComponent& screen = Attach(root, "screen");
    LookComponent& button = Attach(screen, "button");
    BuildAll(root);
    screen.Display(false);
    screen.Display(false); // pending at the window's end
    VisibilityJournal journal;
    journal.Watch(screen);
    journal.Watch(button);

    // Each component emits VisibilityChanged before Shown or Hidden, and the screen finishes both
    // before its child starts.
    CallSlot(screen, "HideComponent", 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen:changed 0", "screen:hidden", "button:changed 0",
                                                        "button:hidden"}));
    EXPECT_FALSE(screen.RefreshWindowOpen());
    // 100 ms is longer than the 66 ms window, so a timer that had survived the hiding would have
    // fired by now and raised the count.
    RunMessageLoop(100);
    EXPECT_EQ(screen.sends, 1);
    EXPECT_EQ(button.sends, 0);

    journal.lines.clear();
    // Any nonzero argument shows the component, hence 5 and not 1.
    CallSlot(screen, "ShowComponent", 5);
    CallSlot(screen, "HideComponent", 0); // already shown: nothing
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"screen:changed 1", "screen:shown", "button:changed 1",
                                                        "button:shown"}));
    // The first send came before the hiding, the second from showing. The refresh that was pending
    // in between adds none.
    EXPECT_EQ(screen.sends, 2);
    // The button is sent by its own UpdateVisibility(). The screen's recursive Display() reaches
    // it a second time inside its new window and only leaves it pending.
    EXPECT_EQ(button.sends, 1);
}

TEST(SysexComponent, EventsReachOnlyTheVisibleTreeParentsFirst)
{
    juce::MessageManager::getInstance();
    RootComponent root("root");
    LookComponent& screen = Attach(root, "screen");
    LookComponent& button = Attach(screen, "button");
    BuildAll(root);
    button.consumes = true;
    ControllerEvent press;
    press.kind = ControllerEvent::ScreenButton;

    screen.SetVisible(false);
    // The root itself is visible and gets the press, but the walk ends at the hidden screen, so
    // the button that would consume it is never asked.
    EXPECT_FALSE(root.DispatchEvent(press));
    EXPECT_TRUE(button.events.empty());
    screen.SetVisible(true);
    EXPECT_TRUE(root.DispatchEvent(press));
    // The root was offered both presses, the screen and the button only the second. The expected 1
    // is the value of ScreenButton.
    EXPECT_EQ(root.events, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(screen.events, (std::vector<int32_t>{1}));
    EXPECT_EQ(button.events, (std::vector<int32_t>{1}));
}

// Covers two ways a subtree is left out: the popup returns early because nothing changed, while
// the button sends itself and merely skips its children.
TEST(SysexComponent, ChangedOnlyModeAndButtonsThatKeepTheirChildren)
{
    juce::MessageManager::getInstance();
    RootComponent root("root");
    LookComponent& popup = Attach(root, "popup");
    LookComponent& popupChild = Attach(popup, "popup child");
    LookComponent& button = Attach(root, "button");
    LookComponent& buttonChild = Attach(button, "button child");
    BuildAll(root);
    popup.SetChangedOnly(true);
    button.SetDisplayChildren(false);

    root.Display(true);
    // The popup child is built and visible, so its missing send comes from the popup's early
    // return before the recursion.
    EXPECT_EQ(popup.sends + popupChild.sends, 0);
    EXPECT_EQ(button.sends, 1);
    EXPECT_EQ(buttonChild.sends, 0);

    popup.SetContentChanged();
    // Sends the popup, clears contentChanged and goes on to the child. The second call returns at
    // the popup and does not reach the child at all.
    popup.Display(true);
    popup.Display(true); // the change was sent: ignored again
    EXPECT_EQ(popup.sends, 1);
    EXPECT_EQ(popupChild.sends, 1);
    // This mode never starts the timer, so a further change could be sent straight away.
    EXPECT_FALSE(popup.RefreshWindowOpen());
}

TEST(SysexComponent, AColourTextThatDoesNotParseIsRefusedAndKeepsTheColour)
{
    juce::MessageManager::getInstance();
    LookComponent component("c");
    component.SetColour("FF0000");
    ASSERT_TRUE(component.HasColour());
    // Six digits carry no alpha, and the parsed colour comes out fully opaque: FF0000 becomes
    // 0xFFFF0000.
    EXPECT_EQ(component.GetColour(), 0xFFFF0000u);
    try {
        component.SetColour("zz");
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        // Only the start is compared, since the exception's text may go on after the message given
        // to it.
        EXPECT_THAT(error.what(), ::testing::StartsWith("Attribute color malformed zz"));
    }
    // The failed parse threw before either field was assigned, so flag and value are both still
    // those of the red colour.
    EXPECT_TRUE(component.HasColour());
    EXPECT_EQ(component.GetColour(), 0xFFFF0000u);
    component.SetColour("");
    EXPECT_FALSE(component.HasColour());
}

// ---- The controller browser on a controller whose display holds 256 bytes ----

namespace {
// States 0..4; records the hooks of every transition.
class StateBrowser : public MidiControllerBrowser
{
public:
    using MidiControllerBrowser::MidiControllerBrowser;
    int GetState() override { return state; }
    void SetState(int newState, bool fromUndo) override
    {
        // The old state has to be saved before the assignment, because TransitionState() needs
        // both ends of the change while GetState() already reports the new one.
        const int old = state;
        state = newState;
        TransitionState(old, newState, fromUndo);
    }
    int GetStateCount() override { return 5; }
    void OnLeaveState(int oldState, int newState, bool fromUndo) override
    {
        hooks.push_back("leave " + std::to_string(oldState) + ">" + std::to_string(newState) + (fromUndo ? " undo" : ""));
    }
    void OnEnterState(int newState) override
    {
        // Noted before the possible throw, so the journal also holds an entry that failed.
        hooks.push_back("enter " + std::to_string(newState));
        if (newState == throwingState)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    void ClearButtons(bool force) override { hooks.push_back(force ? "clear forced" : "clear"); }
    void OnControlledSlot(int slot) override { hooks.push_back("controlled " + std::to_string(slot)); }
    int state = 0;
    // -1 lies outside the states 0 to 4, so by default no entry throws.
    int throwingState = -1;
    std::vector<std::string> hooks;
};

class TestScreen : public SysexScreen
{
public:
    using SysexScreen::SysexScreen;
    void Refresh(bool display) override { refreshes.push_back(display); }
    std::vector<bool> refreshes;
};

struct BrowserFixture
{
    BrowserFixture() : controller(MakeHardwareController())
    {
        // The registry is handed the addresses of this fixture's own recorders, so they must stay
        // where they are until the destructor unregisters them.
        controller->GetParameterRegistry()->RegisterParamListener(controller->DisplayId(), &display);
        controller->GetParameterRegistry()->RegisterParamListener(controller->Id("HardwareSendSoftConnect"), &softConnect);
    }
    // Members are destroyed in reverse order, the recorders before the controller. Unregistering
    // here, while all three still exist, keeps the registry from holding pointers to destroyed
    // recorders.
    ~BrowserFixture()
    {
        controller->GetParameterRegistry()->RemoveParamListener(controller->DisplayId(), &display);
        controller->GetParameterRegistry()->RemoveParamListener(controller->Id("HardwareSendSoftConnect"), &softConnect);
    }
    HardwareControllerPtr controller;
    ValueRecorder display;
    ValueRecorder softConnect;
};

// Turns each recorded text back into bytes by its full length, so zero bytes inside a message
// survive and values such as 0xF0 compare as unsigned.
std::vector<std::vector<uint8_t>> Bytes(const ValueRecorder& recorder)
{
    std::vector<std::vector<uint8_t>> all;
    for (const std::string& text : recorder.Texts())
        all.emplace_back(text.begin(), text.end());
    return all;
}
} // namespace

TEST(MidiControllerBrowser, MessagesBelowTheBrowserBecomeTheDisplayValueAndOthersAreDropped)
{
    BrowserFixture fixture;
    RootComponent root("root");
    auto& browser = static_cast<StateBrowser&>(
        *root.AddChild(std::make_unique<StateBrowser>("browser", fixture.controller->Hardware())));
    // Constructing the browser was enough to make it the manager's browser; no separate
    // registration call is made.
    EXPECT_EQ(fixture.controller->Hardware().GetBrowser(), &browser);
    LookComponent& screen = Attach(browser, "scr");
    LookComponent& outside = Attach(root, "out");
    BuildAll(root);
    screen.Display(false);
    outside.Display(false);
    browser.SendToHardware({0xF0, 0x00, 0x21, 0x09, 0xF7});
    // The screen's message reached the browser, which turned it into a display value and did not
    // pass it on: the root's list below holds just the look of the component outside the browser.
    EXPECT_EQ(Bytes(fixture.display), (std::vector<std::vector<uint8_t>>{{'s', 'c', 'r'}, {0xF0, 0x00, 0x21, 0x09, 0xF7}}));
    EXPECT_EQ(root.received, (std::vector<std::vector<uint8_t>>{{'o', 'u', 't'}}));
}

// A message over the "Hardware Display" parameter's 256 bytes is sent as its
// first 256.
TEST(MidiControllerBrowser, AMessageOverTheDisplaySizeIsSentAsItsFirstBytes)
{
    BrowserFixture fixture;
    StateBrowser browser("browser", fixture.controller->Hardware());
    // 256 bytes of 0x41 followed by 44 of 0x42 make 300, so a single 0x42 in the result would mean
    // the cut came too late.
    std::vector<uint8_t> message(256, 0x41);
    message.insert(message.end(), 44, 0x42);
    browser.SendToHardware(message);
    // Exactly 256 bytes must pass whole. It also shows that the 44 bytes cut from the first
    // message do not turn up ahead of the next one.
    browser.SendToHardware(std::vector<uint8_t>(256, 0x43));
    EXPECT_EQ(Bytes(fixture.display), (std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(256, 0x41),
                                                                       std::vector<uint8_t>(256, 0x43)}));
}

// Follows the history through 0 to 1 to 4 and back: a normal change stores the state being left,
// and an undo takes the last one off without storing the state it leaves.
TEST(MidiControllerBrowser, UndoWalksBackTheStatesEnteredSinceStateZero)
{
    BrowserFixture fixture;
    StateBrowser browser("browser", fixture.controller->Hardware());
    std::vector<int> changes;
    browser.StateChanged.connect([&](int state) { changes.push_back(state); });
    CallSlot(browser, "ChangeState", 1);
    CallSlot(browser, "ChangeState", 4);
    CallSlot(browser, "ChangeState", 4); // the current state: nothing
    // 0 and 1 are the states that were left. The current state 4 is not in the history, and
    // repeating it added nothing.
    EXPECT_EQ(browser.GetStateHistory(), (std::deque<int>{0, 1}));
    EXPECT_TRUE(browser.UndoState());
    EXPECT_EQ(browser.state, 1);
    EXPECT_TRUE(browser.UndoState());
    EXPECT_EQ(browser.state, 0);
    EXPECT_TRUE(browser.GetStateHistory().empty());
    EXPECT_EQ(changes, (std::vector<int>{1, 4, 1, 0}));
    // The undo flag reaches OnLeaveState() alone; OnEnterState() is called the same way in both
    // directions. The repeated change to 4 left no hook at all.
    EXPECT_EQ(browser.hooks, (std::vector<std::string>{"leave 0>1", "enter 1", "leave 1>4", "enter 4", "leave 4>1 undo",
                                                       "enter 1", "leave 1>0 undo", "enter 0"}));

    // In state 0 the soft connect is deactivated.
    fixture.softConnect.values.clear();
    // Switched on first, so that the 0 expected after the undo is a real change.
    fixture.controller->Set("HardwareSendSoftConnect", 1.0f);
    EXPECT_TRUE(browser.UndoState());
    ASSERT_FALSE(fixture.softConnect.values.empty());
    EXPECT_EQ(fixture.softConnect.values.back().GetFloat(), 0.0f);
}

// A hook that throws leaves the browser out of its transition, so the
// displays it refuses only during one come through again.
TEST(MidiControllerBrowser, AHookThatThrowsEndsTheTransition)
{
    BrowserFixture fixture;
    StateBrowser browser("browser", fixture.controller->Hardware());
    browser.throwingState = 2;
    // The exception has to reach the caller of SetState(), not be swallowed by the transition.
    EXPECT_THROW(browser.SetState(2, false), std::runtime_error);
    EXPECT_FALSE(browser.IsInTransition());
    browser.throwingState = -1;
    // SetState() stored 2 before the hook threw, so this transition runs from 2 to 3 and must end
    // normally.
    browser.SetState(3, false);
    EXPECT_FALSE(browser.IsInTransition());
}

TEST(MidiControllerBrowser, ASoftConnectClearsTheButtonsAndRedrawsTheTree)
{
    BrowserFixture fixture;
    RootComponent root("root");
    auto& browser = static_cast<StateBrowser&>(
        *root.AddChild(std::make_unique<StateBrowser>("browser", fixture.controller->Hardware())));
    LookComponent& screen = Attach(browser, "scr");
    BuildAll(root);
    // The screen has been built but never displayed, so the single send counted below can only
    // come from the soft connect.
    EXPECT_TRUE(fixture.controller->Hardware().OnSoftConnect());
    EXPECT_EQ(browser.hooks, (std::vector<std::string>{"clear forced"}));
    EXPECT_EQ(screen.sends, 1);
    // A soft connect is handled by the browser itself and is not offered to the components as an
    // event.
    EXPECT_TRUE(screen.events.empty());

    ControllerEvent press;
    press.kind = ControllerEvent::ScreenButton;
    // False because no component consumes the press, although the screen below the browser was
    // offered it.
    EXPECT_FALSE(fixture.controller->Hardware().DispatchToBrowser(press));
    EXPECT_EQ(screen.events, (std::vector<int32_t>{1}));
}

// Without a preset browser controller the browsing slots change nothing: each
// reports the missing controller rather than raising it into the emitter.
TEST(MidiControllerBrowser, BrowsingSlotsNeedThePresetBrowserController)
{
    testsupport::LogCapture log("gui error\n");
    BrowserFixture fixture;
    StateBrowser browser("browser", fixture.controller->Hardware());
    const std::vector<std::string> plain{"SelectNextPreset", "SelectPreviousPreset", "OpenTypesFilter",
                                         "OpenInstrumentsFilter", "OpenGenresFilter", "OpenBanksFilter",
                                         "LikeHighlightedPreset"};
    // Each slot is called in turn although the one before it failed; an exception escaping from a
    // slot would end the test here.
    for (const std::string& slot : plain) {
        SCOPED_TRACE(slot);
        const std::optional<std::function<void()>> function = browser.GetSlotAs<void()>(slot);
        ASSERT_TRUE(function.has_value());
        (*function)();
    }
    CallSlot(browser, "SetLikedFilter", 1);
    CallSlot(browser, "SetControlledSlot", 2);
    // The query failed, so the browser was not told of the slot.
    EXPECT_TRUE(browser.hooks.empty());
    // The messages are counted only where this log level is active. Seven plain slots and the two
    // that take an argument make nine.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "The preset Browser Controller hasn't been created yet").size(), plain.size() + 2);
    }
    // Without a preset manager the validation does nothing.
    const std::optional<std::function<void()>> validate = browser.GetSlotAs<void()>("ValidateHighlightedPreset");
    ASSERT_TRUE(validate.has_value());
    (*validate)();
    // None of the slots, failed or idle, wrote anything to the controller's display.
    EXPECT_TRUE(fixture.display.values.empty());
}

TEST(MidiControllerBrowser, RemovingAnInstrumentFromASlotEmptiesThatPartOfTheCurrentPreset)
{
    HardwareControllerPtr controller = MakeControllerWithSplitPreset("Pendrel mk3");
    StateBrowser browser("browser", controller->Hardware());
    // Slot numbers count from 1 here: 2 empties the second part, whose instrument id becomes 0,
    // while the first part keeps its id 3.
    CallSlot(browser, "RemoveInstrumentFromSlot", 2);
    const Vellmar::DuveZezorizIdo::PresetData current = controller->GetPresetManager()->GetCurrentPresetData();
    EXPECT_EQ(current.id.part1InstrumentId, 3u);
    EXPECT_EQ(current.id.part2InstrumentId, 0u);
}

// The counterpart to undo in state 0 with the soft connect: while another preset is being shown,
// undo ends that and leaves the soft connect parameter alone.
TEST(MidiControllerBrowser, UndoInStateZeroShowsTheLoadedPresetAgainWhileAnotherIsShown)
{
    BrowserFixture fixture;
    fixture.controller->CreatePresetManager();
    fixture.controller->CreatePresetBrowserController("", {});
    StateBrowser browser("browser", fixture.controller->Hardware());
    Vellmar::DuveZezorizIdo::PresetData other;
    other.id.name = "Other";
    other.id.instrumentId = 60;
    fixture.controller->Hardware().DisplayPreset(other, false, false);
    ASSERT_TRUE(fixture.controller->Hardware().IsBrowsingOtherPreset());
    // Drops whatever the setup recorded, so that the empty list at the end speaks for the undo
    // alone.
    fixture.softConnect.values.clear();
    EXPECT_TRUE(browser.UndoState());
    EXPECT_FALSE(fixture.controller->Hardware().IsBrowsingOtherPreset());
    EXPECT_TRUE(fixture.softConnect.values.empty());
}

TEST(SysexScreen, NeedsTheBrowserAndRefreshesThroughItsSlots)
{
    BrowserFixture fixture;
    try {
        // No browser has been created on this controller yet, so the constructor throws and no
        // screen comes into being.
        TestScreen early("early", fixture.controller->Hardware());
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("[SYXML] Controller browser not initialized ("));
    }
    StateBrowser browser("browser", fixture.controller->Hardware());
    TestScreen screen("screen", fixture.controller->Hardware());
    // Both slots end in Refresh(), and the name decides the argument: false rebuilds the content,
    // true also asks for it to be displayed.
    for (const char* slot : {"UpdateScreenContent", "UpdateScreenContentAndDisplay"})
        (*screen.GetSlotAs<void()>(slot))();
    EXPECT_EQ(screen.refreshes, (std::vector<bool>{false, true}));
}

// The first owner of a name keeps it: a second component called "pad" and an action called "pad"
// are both refused, while the unused name "tabs" is accepted.
TEST(SysexShared, NamesAreLookedUpAndAComponentKeepsItsNameAgainstAnAction)
{
    BrowserFixture fixture;
    RootComponent root("root");
    SysexShared shared(fixture.controller->Hardware(), fixture.controller.get(), &root);
    LookComponent& first = Attach(root, "pad");
    LookComponent& second = Attach(root, "pad");
    EXPECT_TRUE(shared.RegisterComponent(first));
    EXPECT_FALSE(shared.RegisterComponent(second));
    // Adopting hands ownership to shared and is separate from registering the name, so the group
    // stays a valid object even though its name is refused below.
    ISysexAction& group = shared.AdoptAction(std::make_unique<ISysexAction>("pad"));
    ISysexAction& tabs = shared.AdoptAction(std::make_unique<ISysexAction>("tabs"));
    EXPECT_FALSE(shared.RegisterAction(group));
    EXPECT_TRUE(shared.RegisterAction(tabs));
    // The casts pick the same base class that the lookup returns; a component has several bases,
    // so the addresses must be compared as that type.
    EXPECT_EQ(shared.GetSignals("pad"), static_cast<DuveZezorizIdo::DeclarativeUI::Signals*>(&first));
    EXPECT_EQ(shared.GetSlots("tabs"), static_cast<DuveZezorizIdo::DeclarativeUI::Slots*>(&tabs));
    try {
        shared.GetSlots("nope");
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("[SYXML] 'nope' not found in components and actions.("));
    }
}
