/*
 * Checks whether parent or child is painted last, and how mouse groups turn drags and pointer
 * moves into one entry and one exit for a whole subtree. The signal tests connect slots that
 * append to a list and compare the list as a whole, so both the reports and their order are fixed.
 * Mouse entry and exit are delivered on a later turn of the message loop, so those tests run the
 * loop before they read the list, while drag reports arrive during the call. MouseGroupWindow
 * supplies a window and pointer moves for the last four tests.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(SmartComponentOver, PaintsItsSetOverItsChildren)
{
    // Parent and child cover the same 20 x 20, so the pixel at (10, 10) has the colour of
    // whichever is painted last: blue for the child, red for the parent.
    const auto centre = [](SmartComponent& parent) {
        parent.setBounds(0, 0, 20, 20);
        parent.SetBackgroundColour(0xFFFF0000u);
        SmartComponent child("C");
        child.setBounds(0, 0, 20, 20);
        child.SetBackgroundColour(0xFF0000FFu);
        parent.addAndMakeVisible(child);
        const uint32_t argb =
            parent.createComponentSnapshot(parent.getLocalBounds(), true, 1.0f).getPixelAt(10, 10).getARGB();
        parent.removeChildComponent(&child);
        return argb;
    };
    SmartComponent under("U");
    SmartComponentOver over("O");
    EXPECT_EQ(centre(under), 0xFF0000FFu);
    EXPECT_EQ(centre(over), 0xFFFF0000u);
}

TEST(DropComponentMouseGroup, DragOverReportsEnterAndTheExitAtTheOrigin)
{
    DropComponentMouseGroup group("G");
    std::vector<std::string> journal;
    group.GetSignalAs<void()>("ItemDragEnterVoid")->connect([&] { journal.push_back("enter"); });
    group.GetSignalAs<void()>("ItemDragExitVoid")->connect([&] { journal.push_back("exit"); });
    group.GetSignalAs<void(int)>("ItemDragIsOverGroup")->connect([&](int v) { journal.push_back(std::to_string(v)); });
    ASSERT_NE(group.GetSignalAs<void()>("MouseDownVoid"), nullptr); // the base signals stay
    SmartComponent source("S");
    const auto at = [&](int x, int y) {
        return juce::DragAndDropTarget::SourceDetails(juce::var("item"), &source, {x, y});
    };
    // The slots are connected before this call, because the journal has to start with the 0 that
    // is reported before any drag.
    group.InitAfterAllGUILoaded();
    group.itemDragEnter(at(3, 3));
    group.itemDragEnter(at(4, 4)); // already over
    group.itemDragExit(at(5, 5));  // not the origin: ignored
    EXPECT_TRUE(group.dragIsOver);
    group.itemDragExit(at(0, 0));
    // The enter at (4, 4) and the exit at (5, 5) leave no trace, and the signal without a value
    // comes before the one with the number both times.
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "enter", "1", "exit", "0"}));
    EXPECT_TRUE(group.isInterestedInDragSource(at(0, 0)));
}

TEST(DropComponentMouseGroup, ItsTagMakesOneThatReportsDragsOverIt)
{
    guitest::Tree tree(R"(<dropcomponentmousegroup title="Drop"/>)");
    ASSERT_EQ(tree.Build(false), "");
    auto* group = dynamic_cast<DropComponentMouseGroup*>(&tree.Widget("Drop"));
    ASSERT_NE(group, nullptr);
    std::vector<int> over;
    // Connected between Build and Init: the widget exists by now, and the first 0 has not been
    // reported yet.
    group->GetSignalAs<void(int)>("ItemDragIsOverGroup")->connect([&](int v) { over.push_back(v); });
    tree.Init();
    SmartComponent source("S");
    group->itemDragEnter(juce::DragAndDropTarget::SourceDetails(juce::var("item"), &source, {3, 3}));
    EXPECT_EQ(over, (std::vector<int>{0, 1}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

// Makes an event at (1, 1) whose event component and originator are both the given component, with
// one click and no drag, so a listener can be called without a real pointer.
juce::MouseEvent SmartComponentMouseGroupEventOn(juce::Component& component)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            {1.0f, 1.0f}, juce::Time::getCurrentTime(), 1, false);
}

} // namespace

TEST(SmartComponentMouseGroup, ReportsTheGroupsEntryAndExitOnce)
{
    SmartComponentMouseGroup group("G");
    SmartComponent first("A");
    SmartComponent second("B");
    group.addAndMakeVisible(first);
    group.addAndMakeVisible(second);
    std::vector<std::string> journal;
    group.GetSignalAs<void()>("MouseEnterVoid")->connect([&] { journal.push_back("enter"); });
    group.GetSignalAs<void()>("MouseExitVoid")->connect([&] { journal.push_back("exit"); });
    group.GetSignalAs<void(int)>("MouseIsOverGroup")->connect([&](int v) { journal.push_back(std::to_string(v)); });
    ASSERT_NE(group.GetSignalAs<void()>("MouseDownVoid"), nullptr); // the base signals stay
    group.InitAfterAllGUILoaded();

    // From one member to another: one entry, reported on a later turn.
    juce::MouseListener& listener = group.GetGroupListener();
    listener.mouseEnter(SmartComponentMouseGroupEventOn(first));
    listener.mouseExit(SmartComponentMouseGroupEventOn(first));
    listener.mouseEnter(SmartComponentMouseGroupEventOn(second));
    // Nothing is reported during the calls themselves. The loop below runs for 20 ms and delivers
    // the pending update, which finds the pointer inside, on B.
    EXPECT_EQ(journal, std::vector<std::string>{"0"});
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(group.IsInsideGroup());
    listener.mouseExit(SmartComponentMouseGroupEventOn(second));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"0", "enter", "1", "exit", "0"}));

    // Silenced by the slot: the state follows, nothing is emitted.
    (*group.GetSlotAs<void(int)>("DisableMouseEvents"))(1);
    // Entering the group's own area counts like entering a member.
    listener.mouseEnter(SmartComponentMouseGroupEventOn(group));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(group.IsInsideGroup());
    EXPECT_EQ(journal.size(), 5u);
    group.removeChildComponent(&first);
    group.removeChildComponent(&second);
}

} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {
namespace {

// A component whose group journals its callbacks with the event's position
// in the group's coordinates.
class JournalingMouseGroup : public juce::Component, public MouseEnterGroup
{
public:
    // juce::Component is listed first among the bases, so it is built by the time MouseEnterGroup
    // receives it. The journal is held by reference and has to outlive the group.
    explicit JournalingMouseGroup(std::vector<std::string>& journal)
        : MouseEnterGroup(static_cast<juce::Component&>(*this)), journal(journal)
    {
    }
    void mouseEnterGroup(const juce::MouseEvent& e) override { Note("enter", e); }
    void mouseExitGroup(const juce::MouseEvent& e) override { Note("exit", e); }

private:
    // Writes for example "enter 10,10". The suffix appears when the event was not made relative to
    // the group, so the plain strings the tests expect check the event component as well.
    void Note(const std::string& what, const juce::MouseEvent& e)
    {
        const std::string on = e.eventComponent == this ? "" : " on another";
        journal.push_back(what + " " + std::to_string(juce::roundToInt(e.position.x)) + "," +
                          std::to_string(juce::roundToInt(e.position.y)) + on);
    }
    std::vector<std::string>& journal;
};

// A group with the empty callbacks.
class SilentMouseGroup : public juce::Component, public MouseEnterGroup
{
public:
    SilentMouseGroup() : MouseEnterGroup(static_cast<juce::Component&>(*this)) {}
};

// A window 200 x 200 holding a group at (50, 50) of 100 x 100 whose children
// A (0..40) and B (60..100) leave a strip of the group itself between them;
// the pointer is moved as the window system moves it. The window lies off the
// screen, where the display's real pointer (which other programs on the same
// display move) never is: only the test's own moves reach it.
struct MouseGroupWindow
{
    MouseGroupWindow()
    {
        root.setBounds(-4000, -4000, 200, 200);
        group = std::make_unique<JournalingMouseGroup>(journal);
        group->setBounds(50, 50, 100, 100);
        // In window coordinates A covers x 50 to 90 and B x 110 to 150, so x 100 hits the group
        // itself.
        first.setBounds(0, 0, 40, 100);
        second.setBounds(60, 0, 40, 100);
        group->addAndMakeVisible(first);
        group->addAndMakeVisible(second);
        root.addAndMakeVisible(*group);
        root.addAndMakeVisible(elsewhere);
        elsewhere.setBounds(160, 0, 40, 40);
        // The peer exists once the component is on the desktop, so it is fetched after this call.
        root.addToDesktop(0);
        root.setVisible(true);
        peer = root.getPeer();
    }
    ~MouseGroupWindow()
    {
        // Takes the pointer to a bare spot of the window before the group goes, while the peer
        // still exists. A test may already have destroyed the group; the reset then does nothing.
        MoveTo(199, 199);
        group.reset();
        root.removeFromDesktop();
    }
    // Takes window coordinates, so (60, 60) is (10, 10) in the group. Each move is stamped 50 ms
    // after the one before, which keeps the event times rising.
    void MoveTo(float x, float y)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y}, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time += 50);
    }
    // Lets pending updates run, then hands out the journal and leaves it empty, so each call
    // returns just what was reported since the previous one.
    std::vector<std::string> Settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    // Declared ahead of the group, which keeps a reference to it, so it is destroyed after the
    // group.
    std::vector<std::string> journal;
    juce::Component root;
    juce::Component first;
    juce::Component second;
    juce::Component elsewhere;
    std::unique_ptr<JournalingMouseGroup> group;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

using Journal = std::vector<std::string>;

} // namespace

TEST(MouseEnterGroup, ReportsEntryAndExitOfTheWholeSubtreeOnly)
{
    MouseGroupWindow window;
    window.MoveTo(5, 5);
    EXPECT_EQ(window.Settle(), Journal{});
    window.MoveTo(60, 60); // onto child A
    EXPECT_EQ(window.Settle(), Journal{"enter 10,10"});
    window.MoveTo(100, 60); // the group's own strip
    window.Settle();
    window.MoveTo(120, 70); // child B
    EXPECT_EQ(window.Settle(), Journal{});
    window.MoveTo(100, 80); // back onto the group itself
    EXPECT_EQ(window.Settle(), Journal{});
    window.MoveTo(170, 10); // another component outside the group
    // The exit carries the pointer's place in the group's coordinates even outside it: (170, 10)
    // less (50, 50) is (120, -40).
    EXPECT_EQ(window.Settle(), Journal{"exit 120,-40"});
    window.MoveTo(70, 90);
    window.MoveTo(5, 5);
    // Three moves in one turn that end inside, after the exit was reported: one entry, at (100,
    // 100) less (50, 50).
    window.MoveTo(100, 100);
    EXPECT_EQ(window.Settle(), Journal{"enter 50,50"});
}

TEST(MouseEnterGroup, JudgesTheEventsBeforeAnUpdateByTheirFinalState)
{
    MouseGroupWindow window;
    window.MoveTo(5, 5);
    window.Settle();
    // In and out again before the update: nothing at all.
    window.MoveTo(60, 60);
    window.MoveTo(5, 5);
    EXPECT_EQ(window.Settle(), Journal{});
    // The callback gets the last stored event, not the one that entered.
    window.MoveTo(60, 60);
    window.MoveTo(120, 70);
    // The later move to (120, 70) gives (70, 20); the entering one would have given (10, 10).
    EXPECT_EQ(window.Settle(), Journal{"enter 70,20"});
    // Out, then a move elsewhere the group does not see: the exit's point.
    window.MoveTo(5, 5);
    window.MoveTo(170, 10);
    EXPECT_EQ(window.Settle(), Journal{"exit -45,-45"});
}

TEST(MouseEnterGroup, DestroyedWithAnUpdatePendingReportsNothing)
{
    MouseGroupWindow window;
    window.MoveTo(5, 5);
    window.Settle();
    window.MoveTo(60, 60);
    // The move above has left an update waiting in the message loop. The group goes before the
    // loop runs, so the update must not reach it.
    window.group.reset();
    EXPECT_EQ(window.Settle(), Journal{});
}

TEST(MouseEnterGroup, AGroupTheMouseNeverReachesStaysSilent)
{
    MouseGroupWindow window;
    std::vector<std::string> offscreenJournal;
    // Never added to the window, so none of the moves reaches it although the points lie inside
    // its bounds.
    JournalingMouseGroup offscreen(offscreenJournal);
    offscreen.setBounds(0, 0, 200, 200);
    SilentMouseGroup silent; // the empty callbacks
    // Fills the component at (160, 0), so the move to (170, 10) lands on it.
    window.elsewhere.addAndMakeVisible(silent);
    silent.setBounds(0, 0, 40, 40);
    for (const auto& [x, y] : {std::pair{5.0f, 5.0f}, {60.0f, 60.0f}, {170.0f, 10.0f}, {5.0f, 5.0f}})
        window.MoveTo(x, y);
    window.Settle();
    EXPECT_EQ(offscreenJournal, Journal{});
    window.elsewhere.removeChildComponent(&silent);
}

} // namespace Vellmar::DuveZezorizIdo
