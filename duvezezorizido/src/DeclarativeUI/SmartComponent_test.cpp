/*
 * Checks how a widget behaves at run time: layout of children, searches and ownership, listeners,
 * signals and slots, text, images and painting. The helpers build small trees of widgets, and two
 * kinds of observer note what happens: Recorder through the listener interface and JournalCalls
 * through signals. Order counts in many tests: sizes are set before a child is attached, because
 * the parent records proportions at that moment, and observers are connected after the setup, so
 * that only the action under test is noted. Several tests have a listener delete another one in
 * the middle of a notification.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentSlots.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The bounds are set before the widget has a parent, so they are the ones the parent records when
// the child is attached.
std::unique_ptr<SmartComponent> Widget(const std::string& name, juce::Rectangle<int> bounds)
{
    auto widget = std::make_unique<SmartComponent>(name);
    widget->setBounds(bounds);
    return widget;
}

// Adds the child to the parent's list and JUCE hierarchy, as the builder does.
SmartComponent* Attach(SmartComponent& parent, std::unique_ptr<SmartComponent> child)
{
    // Taken before the move, which leaves the unique_ptr empty.
    SmartComponent* raw = child.get();
    parent.addAndMakeVisible(raw);
    parent.AddSmartChild(std::move(child));
    return raw;
}

// Records every notification and can veto visibility.
struct Recorder : ISmartComponentListener
{
    Recorder() : ISmartComponentListener("Recorder") {}
    // The answer is the veto: false refuses the change. The question itself is not recorded, only
    // the showing event.
    bool onSmartComponentVisibilityChanged(SmartComponent*, bool) override { return allowVisibility; }
    void onSmartComponentShowingChanged(SmartComponent* widget, bool showing) override
    {
        events.push_back("showing " + widget->GetComponentName() + (showing ? " 1" : " 0"));
    }
    void onSmartComponentDeleted(SmartComponent* widget) override
    {
        events.push_back("destroyed " + widget->GetComponentName());
    }
    void onSmartComponentResized(SmartComponent* widget) override { events.push_back("resized " + widget->GetComponentName()); }
    bool allowVisibility = true;
    std::vector<std::string> events;
};

// Connects the named signals of the widget to a journal of "<widget>:<signal>[ value]".
void JournalCalls(SmartComponent& widget, std::vector<std::string>& journal, std::initializer_list<const char*> names)
{
    // Asks for each known signature in turn and connects the first that matches. Asking for a
    // built-in signal by name is also what creates it. The journal is captured by reference and so
    // has to exist whenever a signal fires; the tag is copied, since it ends with each pass of the
    // loop.
    for (const char* name : names) {
        const std::string tag = widget.GetComponentName() + ":" + name;
        if (auto* plain = widget.GetSignalAs<void()>(name))
            plain->connect([&journal, tag] { journal.push_back(tag); });
        else if (auto* withInt = widget.GetSignalAs<void(int)>(name))
            withInt->connect([&journal, tag](int value) { journal.push_back(tag + " " + std::to_string(value)); });
        else if (auto* withText = widget.GetSignalAs<void(const std::string&)>(name))
            withText->connect([&journal, tag](const std::string& text) { journal.push_back(tag + " " + text); });
        else
            ADD_FAILURE() << "no signal " << name;
    }
}

// Resizes the parent once and checks where a child of each resize mode ends up.
TEST(SmartComponent, ChildrenFollowTheirResizeMode)
{
    struct Row
    {
        const char* what;
        int mode;
        float scale;
        float desktopScale;
        juce::Rectangle<int> child;
        juce::Rectangle<int> parentAfter;
        juce::Rectangle<int> expected;
    };
    // Mode 1 multiplies by the growth of the parent, 3 across and 1.5 down, so a height of 25
    // becomes 37.5 and rounds to 38. Mode 2 ignores the parent's size and multiplies by the GUI
    // scale: 41 * 1.5 = 61.5 rounds to 62. The odd width of 101 in mode 3 has to survive a desktop
    // scale of 2 without losing a pixel.
    const Row rows[] = {
        {"mode 0 keeps its bounds", 0, 1.0f, 1.0f, {10, 10, 20, 20}, {0, 0, 400, 400}, {10, 10, 20, 20}},
        {"mode 1 keeps its proportions", 1, 1.0f, 1.0f, {10, 20, 50, 25}, {0, 0, 300, 150}, {30, 30, 150, 38}},
        {"mode 2 follows the GUI scale", 2, 1.5f, 1.0f, {10, 20, 30, 41}, {0, 0, 300, 150}, {15, 30, 45, 62}},
        {"mode 3: desktop scale 2, base width 101", 3, 1.0f, 2.0f, {10, 20, 101, 40}, {0, 0, 300, 150}, {10, 20, 101, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the parent, which keeps a pointer to it, and so destroyed after it.
        RenderContext context{row.scale, row.desktopScale};
        SmartComponent parent("Parent");
        parent.SetRenderContext(&context);
        // The size has to be there before the child is attached; with a parent of 0 x 0 no finite
        // proportions could be recorded.
        parent.setBounds(0, 0, 100, 100);
        auto child = Widget("Child", row.child);
        child->resizeMode = row.mode;
        SmartComponent* added = Attach(parent, std::move(child));
        parent.setBounds(row.parentAfter);
        EXPECT_EQ(added->getBounds(), row.expected);
    }
}

// A child added while its parent had no size has no finite proportions; it
// used to be laid out from infinite ones. It stays where it is until its
// proportions are recorded again.
TEST(SmartComponent, AChildOfAZeroSizedParentStaysUntilItsProportionsAreKnown)
{
    SmartComponent parent("Parent");
    SmartComponent* child = Attach(parent, Widget("Child", {10, 20, 30, 40}));
    parent.setBounds(0, 0, 200, 100);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(10, 20, 30, 40));
    // The values relate to the parent's present size of 200 x 100. Doubling the parent then
    // doubles all four.
    parent.SetScaledRelativeBounds(child, 20.0f, 10.0f, 100.0f, 50.0f);
    parent.setBounds(0, 0, 400, 200);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(40, 20, 200, 100));
}

// Also covers the difference between removing a child, which detaches it from JUCE too, and
// releasing it, which only hands over ownership.
TEST(SmartComponent, NameSearchesFindTheFirstInInsertionOrderThenDepthFirst)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 100);
    SmartComponent* first = Attach(root, Widget("Twin", {0, 0, 10, 10}));
    Attach(root, Widget("Twin", {20, 0, 10, 10}));
    SmartComponent* box = Attach(root, Widget("Box", {0, 50, 50, 50}));
    SmartComponent* inner = Attach(*box, Widget("Inner", {1, 1, 5, 5}));
    Attach(*first, Widget("Deep", {1, 1, 2, 2}));
    SmartComponent* deepInBox = Attach(*box, Widget("Deep", {2, 2, 2, 2}));
    EXPECT_EQ(root.FindChildByName("Twin", false), first);
    // Without the recursive flag only direct children count.
    EXPECT_EQ(root.FindChildByName("Inner", false), nullptr);
    EXPECT_EQ(root.FindChildByName("Inner", true), inner);
    EXPECT_NE(root.FindChildByName("Deep", true), deepInBox); // the first child's subtree comes first
    // Children of Box were added later, but only root's direct children matter here.
    EXPECT_EQ(root.GetLastAddedChildName(), "Box");
    EXPECT_EQ(root.GetSmartChild(2), box);
    // Root has three children, so index 3 is one past the end and gives null instead of an
    // exception.
    EXPECT_EQ(root.GetSmartChild(3), nullptr);
    try {
        root.GetRequiredChild("Missing", true);
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const CException& error) {
        EXPECT_EQ(std::string(error.what()).rfind("[SmartComponent] Mandatory child Missing not found", 0), 0u);
    }
    EXPECT_THROW(root.GetRequiredChild("Missing", false, "Knob needs Missing"), CException);

    // The search goes down to Box's child, and ownership passes to the caller.
    std::unique_ptr<SmartComponent> removed = root.RemoveSmartChildByName("Inner", true);
    EXPECT_EQ(removed.get(), inner);
    EXPECT_EQ(inner->getParentComponent(), nullptr);
    EXPECT_TRUE(box->GetSmartChildren().size() == 1);
    std::unique_ptr<SmartComponent> released = root.ReleaseSmartChild("Box");
    EXPECT_EQ(released.get(), box);
    EXPECT_EQ(box->getParentComponent(), &root); // the JUCE hierarchy is untouched
    // Detached by hand, as the release left Box among root's JUCE children.
    root.removeChildComponent(box);
}

TEST(SmartComponent, ForgetKeepsAMemberChildAliveAndRemoveDeletesIt)
{
    // Declared first so that it outlives the widgets it listens to.
    Recorder recorder;
    SmartComponent parent("Parent");
    SmartComponent member("Member");
    // The list takes a unique_ptr, yet this widget lives on the stack. ForgetSmartChild has to
    // give it up without deleting it, before the parent is destroyed.
    parent.AddSmartChild(std::unique_ptr<SmartComponent>(&member));
    parent.ForgetSmartChild(&member);
    EXPECT_TRUE(parent.GetSmartChildren().empty());
    EXPECT_EQ(member.GetComponentName(), "Member");

    SmartComponent* owned = Attach(parent, Widget("Owned", {0, 0, 1, 1}));
    SmartComponent::AddListener(owned, &recorder);
    parent.RemoveAndDeleteSmartChild(owned);
    // The exact comparison shows that the deletion is told once.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"destroyed Owned"});
    // The link is cut on the listener's side too, so it keeps no pointer to the dead widget.
    EXPECT_TRUE(recorder.GetListenedWidgets().empty());
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

TEST(SmartComponent, ListenersThatLeaveOrDeleteOthersWhileToldOfTheDeletionAreSafe)
{
    // Removes itself when told; may delete another listener too.
    struct Leaving : ISmartComponentListener
    {
        Leaving() : ISmartComponentListener("Leaving") {}
        void onSmartComponentDeleted(SmartComponent* widget) override
        {
            ++told;
            // Changes the widget's listener list while the widget is going through it.
            SmartComponent::RemoveListener(widget, this);
            // Destroys a listener that may still be waiting for its turn in the same round; an
            // empty victim makes this a no-op.
            victim.reset();
        }
        int told = 0;
        std::unique_ptr<Leaving> victim;
    };
    Leaving first;
    Leaving second;
    first.victim = std::make_unique<Leaving>();
    {
        // The inner block exists to destroy the widget while the listeners are still there.
        SmartComponent widget("Knob");
        for (Leaving* listener : {&first, &second, first.victim.get()})
            SmartComponent::AddListener(&widget, listener);
    }
    // Leaving the list during the round must neither skip the next listener nor tell one twice.
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(first.victim, nullptr);
    EXPECT_TRUE(first.GetListenedWidgets().empty());
    EXPECT_TRUE(second.GetListenedWidgets().empty());
}

TEST(SmartComponent, AClickListenerThatDeletesAnotherIsTheOnlyOneTold)
{
    // Deletes the other listener when told of a click.
    struct Deleting : ISmartComponentListener
    {
        // The counter is held by reference because it has to survive the deletion of either
        // listener.
        explicit Deleting(int& told) : ISmartComponentListener("Deleting"), told(told) {}
        void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override
        {
            ++told;
            // Runs while the widget is still telling its listeners, so the widget must not go on
            // to the one deleted here.
            other->reset();
        }
        int& told;
        std::unique_ptr<Deleting>* other = nullptr;
    };
    // The click is reported on release or, with clickOnMouseDown, on press. Sending both events in
    // both modes shows that it is reported once either way.
    for (const bool onMouseDown : {false, true}) {
        SCOPED_TRACE(onMouseDown);
        int told = 0;
        std::unique_ptr<Deleting> first = std::make_unique<Deleting>(told);
        std::unique_ptr<Deleting> second = std::make_unique<Deleting>(told);
        // Each points to the other, so the test holds whichever is told first.
        first->other = &second;
        second->other = &first;
        SmartComponent widget("Knob");
        widget.setBounds(0, 0, 20, 20);
        widget.clickOnMouseDown = onMouseDown;
        SmartComponent::AddListener(&widget, first.get());
        SmartComponent::AddListener(&widget, second.get());
        const juce::MouseEvent click = MakeSimulatedClickEvent(widget);
        widget.mouseDown(click);
        widget.mouseUp(click);
        EXPECT_EQ(told, 1);
        // The deleted listener has taken itself off the widget's list.
        EXPECT_EQ(widget.GetListeners().size(), 1u);
        EXPECT_TRUE(first == nullptr || second == nullptr);
    }
}

// Repeats the deletion for five other notifications, each of which goes through the listeners on
// its own occasion.
TEST(SmartComponent, AGeometryFocusOrVisibilityListenerThatDeletesAnotherIsTheOnlyOneTold)
{
    // Deletes the other listener when told of any of these events.
    struct Deleting : ISmartComponentListener
    {
        explicit Deleting(int& told) : ISmartComponentListener("Deleting"), told(told) {}
        void Tell()
        {
            ++told;
            other->reset();
        }
        void onSmartComponentResized(SmartComponent*) override { Tell(); }
        void onSmartComponentMoved(SmartComponent*) override { Tell(); }
        void onSmartComponentFocusGained(SmartComponent*) override { Tell(); }
        void onSmartComponentFocusLost(SmartComponent*) override { Tell(); }
        bool onSmartComponentVisibilityChanged(SmartComponent*, bool) override
        {
            // Deletes the other listener first and then allows the change, so the widget continues
            // with its hiding after the deletion.
            Tell();
            return true;
        }
        int& told;
        std::unique_ptr<Deleting>* other = nullptr;
    };
    // Each event is caused by a lambda without captures, which converts to a plain function
    // pointer. The focus rows call the handlers directly, so no real keyboard focus is needed.
    struct Row
    {
        const char* event;
        void (*cause)(SmartComponent&);
    } rows[] = {
        {"resized", [](SmartComponent& w) { w.setSize(30, 30); }},
        {"moved", [](SmartComponent& w) { w.setTopLeftPosition(5, 5); }},
        {"focus gained", [](SmartComponent& w) { w.focusGained(juce::Component::focusChangedDirectly); }},
        {"focus lost", [](SmartComponent& w) { w.focusLost(juce::Component::focusChangedDirectly); }},
        {"visibility", [](SmartComponent& w) { w.setVisible(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        int told = 0;
        SmartComponent widget("Knob");
        // Bounds and visibility are set before the listeners join, so the setup does not count,
        // and each cause then makes a real change.
        widget.setBounds(0, 0, 20, 20);
        widget.setVisible(true);
        std::unique_ptr<Deleting> first = std::make_unique<Deleting>(told);
        std::unique_ptr<Deleting> second = std::make_unique<Deleting>(told);
        first->other = &second;
        second->other = &first;
        SmartComponent::AddListener(&widget, first.get());
        SmartComponent::AddListener(&widget, second.get());
        row.cause(widget);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(widget.GetListeners().size(), 1u);
        EXPECT_TRUE(first == nullptr || second == nullptr);
    }
}

// Whichever side goes first, listener or registration, no stale pointer may remain on the other.
TEST(SmartComponent, ListenersAndWidgetsForgetEachOther)
{
    SmartComponent widget("Knob");
    {
        Recorder listener;
        SmartComponent::AddListener(&widget, &listener);
        // A second registration is ignored, so the listener would not be told twice.
        SmartComponent::AddListener(&widget, &listener);
        EXPECT_EQ(widget.GetListeners().size(), 1u);
        EXPECT_EQ(listener.GetListenedWidgets().count(&widget), 1u);
    }
    // The listener's destructor has unregistered it.
    EXPECT_TRUE(widget.GetListeners().empty());
    Recorder listener;
    SmartComponent::AddListener(&widget, &listener);
    SmartComponent::RemoveListener(&widget, &listener);
    EXPECT_TRUE(widget.GetListeners().empty());
    EXPECT_TRUE(listener.GetListenedWidgets().empty());
}

// Listeners can refuse to show the widget, but the signals that report the request fire in either
// case.
TEST(SmartComponent, VisibilityAsksTheListenersAndAlwaysSignals)
{
    struct Row
    {
        const char* what;
        bool visibleBefore;
        bool request;
        bool allow;
        bool visibleAfter;
        std::vector<std::string> signals;
    };
    // A refusal drops only IsShown; SwitchToVisible still fires, as it compares the request with
    // the state before. IsShown carries 0 even when the widget becomes visible, because a widget
    // outside the desktop is not showing. The switch signals are missing where the request matches
    // the present state.
    const Row rows[] = {
        {"refused while hidden", false, true, false, false,
         {"W:VisibilityChanged 1", "W:IsVisible", "W:SwitchToVisible"}},
        {"shown while hidden", false, true, true, true,
         {"W:IsShown 0", "W:VisibilityChanged 1", "W:IsVisible", "W:SwitchToVisible"}},
        {"shown while shown", true, true, true, true, {"W:IsShown 0", "W:VisibilityChanged 1", "W:IsVisible"}},
        {"hidden while hidden", false, false, true, false, {"W:IsShown 0", "W:VisibilityChanged 0", "W:IsNotVisible"}},
        {"hidden while shown", true, false, true, false,
         {"W:IsShown 0", "W:VisibilityChanged 0", "W:IsNotVisible", "W:SwitchToNotVisible"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SmartComponent widget("W");
        // The base class call sets the starting state without asking listeners or firing the
        // widget's signals.
        widget.juce::Component::setVisible(row.visibleBefore);
        Recorder recorder;
        recorder.allowVisibility = row.allow;
        SmartComponent::AddListener(&widget, &recorder);
        std::vector<std::string> journal;
        JournalCalls(widget, journal,
                {"IsShown", "VisibilityChanged", "IsVisible", "IsNotVisible", "SwitchToVisible", "SwitchToNotVisible"});
        widget.setVisible(row.request);
        EXPECT_EQ(widget.isVisible(), row.visibleAfter);
        // The request is remembered even when it was refused.
        EXPECT_EQ(widget.requestedVisible, row.request);
        EXPECT_EQ(journal, row.signals);
        // Only an allowed request leads to the showing event.
        EXPECT_EQ(recorder.events.empty(), !row.allow);
    }
}

TEST(SmartComponent, HidingAShowingParentTellsEveryVisibleDescendantFirst)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 100);
    SmartComponent* child = Attach(parent, Widget("C", {0, 0, 50, 50}));
    SmartComponent* grandChild = Attach(*child, Widget("G", {0, 0, 10, 10}));
    SmartComponent* hidden = Attach(parent, Widget("H", {50, 50, 10, 10}));
    // Hidden through the base class, so H is the descendant that must stay out of the journal.
    hidden->juce::Component::setVisible(false);
    // JUCE counts a component as showing only if it and its parents are visible and the top one
    // has a window.
    parent.addToDesktop(0);
    parent.setVisible(true);
    ASSERT_TRUE(grandChild->isShowing());
    std::vector<std::string> journal;
    for (SmartComponent* widget : {&parent, child, grandChild, hidden})
        JournalCalls(*widget, journal, {"IsShown"});
    parent.setVisible(false);
    // Deepest first: the grandchild hears before its parent, and the widget being hidden comes
    // last.
    EXPECT_EQ(journal, (std::vector<std::string>{"G:IsShown 0", "C:IsShown 0", "P:IsShown 0"}));
    parent.removeFromDesktop();
}

TEST(SmartComponent, EveryResizeSignalsHeightThenWidth)
{
    SmartComponent widget("W");
    widget.setBounds(0, 0, 100, 50);
    std::vector<std::string> journal;
    JournalCalls(widget, journal, {"HeightChanged", "WidthChanged"});
    Recorder recorder;
    SmartComponent::AddListener(&widget, &recorder);
    widget.SetWidth(120);
    // Only the width changed, yet the height is signalled as well, and first, with its old value
    // of 50.
    EXPECT_EQ(journal, (std::vector<std::string>{"W:HeightChanged 50", "W:WidthChanged 120"}));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"resized W"});
    EXPECT_EQ(widget.GetBounds(), juce::Rectangle<float>(0.0f, 0.0f, 120.0f, 50.0f));
}

// Counts the repaint requests of the drawables.
struct CountingWidget : SmartComponent
{
    CountingWidget() : SmartComponent("T") {}
    void OnDrawableChanged(IDrawable& drawable) override
    {
        ++repaints;
        // Passes the call on, so counting does not change how the widget reacts.
        SmartComponent::OnDrawableChanged(drawable);
    }
    int repaints = 0;
};

TEST(SmartComponent, ANewTextSignalsOnceAndRefitsTheWidth)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 400, 100);
    auto owned = std::make_unique<CountingWidget>();
    // Keeps the derived type for the counter; Attach would return a plain SmartComponent pointer.
    CountingWidget* widget = owned.get();
    widget->setBounds(10, 10, 20, 20);
    parent.addAndMakeVisible(widget);
    parent.AddSmartChild(std::move(owned));
    std::vector<std::string> journal;
    JournalCalls(*widget, journal, {"TextChanged", "TextChangedVoid"});
    widget->fitWidthToText = true;
    widget->fitTextPadding = 3;
    widget->OnTextChanged("Cutoff");
    // The same text again must bring no second signal, repaint or fitting.
    widget->OnTextChanged("Cutoff");
    EXPECT_EQ(journal, (std::vector<std::string>{"T:TextChanged Cutoff", "T:TextChangedVoid"}));
    EXPECT_EQ(widget->repaints, 1);
    // The fitted text is measured with a space on either side and rounded up to whole pixels.
    const int textWidth = static_cast<int>(std::ceil(widget->GetTextBoundingBox(" Cutoff ").getWidth()));
    ASSERT_GT(textWidth, 0);
    // The padding of 3 is added on both sides.
    EXPECT_EQ(widget->getWidth(), textWidth + 6);
    // The parent recorded the fitted width: it survives a re-layout.
    parent.setBounds(0, 0, 800, 200);
    // The parent doubled from 400 to 800, so the fitted width doubles. Had the parent kept the
    // proportion of the original 20 pixels, the result would be 40.
    EXPECT_EQ(widget->getWidth(), 2 * (textWidth + 6));
}

TEST(SmartComponent, RotationZeroLeavesAnUnrotatedWidgetWithoutTransform)
{
    SmartComponent widget("W");
    widget.setBounds(10, 20, 31, 41);
    widget.SetRotation(0.0f);
    EXPECT_FALSE(widget.isTransformed());
    widget.SetRotation(90.0f);
    EXPECT_TRUE(widget.isTransformed());
    // The pivot is the centre in whole pixels: 10 + 31 / 2 = 25 and 20 + 41 / 2 = 40. A point that
    // the rotation leaves in place is the pivot, so this catches a turn about any other point.
    const juce::Point<float> centre = juce::Point<float>(25.0f, 40.0f).transformedBy(widget.getTransform());
    EXPECT_NEAR(centre.getX(), 25.0f, 1e-3f);
    EXPECT_NEAR(centre.getY(), 40.0f, 1e-3f);
    widget.SetRotation(0.0f);
    // After a real turn, going back to 0 must end in the identity and leave no residue of the
    // earlier rotation.
    EXPECT_TRUE(widget.getTransform().isIdentity());
}

TEST(SmartComponent, OpenCloseAlphaAndImages)
{
    SmartComponent widget("W");
    // Any value other than 0 opens; CloseOrOpen reads the same argument the other way round.
    widget.OpenOrClose(2);
    EXPECT_TRUE(widget.isVisible());
    widget.CloseOrOpen(1);
    EXPECT_FALSE(widget.isVisible());
    widget.OpenOrClose(0);
    EXPECT_FALSE(widget.isVisible());
    widget.CloseOrOpen(0);
    EXPECT_TRUE(widget.IsShown());

    SmartComponent* child = Attach(widget, Widget("C", {0, 0, 1, 1}));
    widget.SetAlphaRecursively(0.5f, true);
    // JUCE stores the alpha in 8 bits, so 0.5 comes back as 128 / 255.
    EXPECT_NEAR(child->getAlpha(), 128.0f / 255.0f, 1e-6f);

    EXPECT_FALSE(widget.SetImageAttribute("bg-image", "", true));
    // NO_IMAGE is accepted as a name but has no size, whereas an empty name is refused.
    EXPECT_TRUE(widget.SetImageAttribute("bg-image", "NO_IMAGE", true));
    int w = 0;
    int h = 0;
    EXPECT_FALSE(widget.GetImageAttributeSize("bg-image", w, h));
    EXPECT_EQ(widget.GetImageAttributeName("bg-image"), "NO_IMAGE");
    EXPECT_EQ(widget.GetCurrentImageKey(), "bg-image");
    widget.setEnabled(false);
    // Compares addresses: the disabled widget has to return that very set, not an equal one.
    EXPECT_EQ(&widget.GetCurrentDrawables(), &widget.GetDisabledSet());
}

// The widget asks the virtual IsHovered, so a derived class can decide about hovering without any
// mouse event.
TEST(SmartComponent, AWidgetsOwnHoverSelectsItsHoverDrawablesAndImage)
{
    struct OwnHover : SmartComponent
    {
        using SmartComponent::SmartComponent;
        bool IsHovered() const override { return hovered; }
        bool hovered = false;
    } widget("W");
    ASSERT_TRUE(widget.SetImageAttribute("bg-image-hover", "NO_IMAGE", true));
    // In the normal state the widget is its own set of drawables. The cast gives the address of
    // that base part, which is what the returned reference refers to.
    EXPECT_EQ(&widget.GetCurrentDrawables(), static_cast<ADrawable*>(&widget));
    EXPECT_EQ(widget.GetCurrentImageKey(), "bg-image");
    widget.hovered = true;
    EXPECT_EQ(&widget.GetCurrentDrawables(), &widget.GetHoverSet());
    EXPECT_EQ(widget.GetCurrentImageKey(), "bg-image-hover");
}

TEST(SmartComponent, BuiltInSignalsExistOnRequestOnly)
{
    SmartComponent widget("W");
    // Null until somebody asks for the signal by name, as JournalCalls does next.
    EXPECT_EQ(widget.enablementChangedSignal, nullptr);
    std::vector<std::string> journal;
    JournalCalls(widget, journal, {"EnablementChanged"});
    widget.setEnabled(false);
    EXPECT_EQ(journal, std::vector<std::string>{"W:EnablementChanged 0"});
    DeclarativeUI::SignalSlotEntry entry;
    EXPECT_FALSE(widget.GetSignal("MouseEnterVoid", entry));
    EXPECT_TRUE(widget.GetSignal("MouseDown", entry));
}

// Registers one signal and one slot of its own in the component that asks.
class RegisteringListener : public DeclarativeUI::IRegisterSignalSlotListener
{
public:
    bool CreateSignalFor(SmartComponent* component, const std::string& name) override
    {
        // Noted before the decision, so that refused names appear in the list as well.
        asked.push_back("signal " + name);
        if (name != "ParameterValueChanged")
            return false;
        // Registers the address of a member, so this listener has to live as long as the component
        // may use the signal. The slot below depends on it in the same way, through its captured
        // this.
        component->RegisterSignal(name, &valueChanged);
        return true;
    }
    bool CreateSlotFor(SmartComponent* component, const std::string& name) override
    {
        asked.push_back("slot " + name);
        if (name != "SwitchParam")
            return false;
        component->RegisterSlot<void(int)>(name, [this](int value) { switched.push_back(value); });
        return true;
    }
    DeclarativeUI::Signal<void(double)> valueChanged;
    std::vector<int> switched;
    std::vector<std::string> asked;
};

// The listener is asked only for names the component cannot answer itself, and what it registers
// can then be connected like a built-in signal or slot.
TEST(SmartComponent, TheSignalSlotListenerAnswersForOtherNames)
{
    RegisteringListener listener;
    SmartComponent widget("W");
    DeclarativeUI::SignalSlotEntry entry;
    EXPECT_FALSE(widget.GetSlot("SwitchParam", entry));
    // Without the listener the lookup just above fails; with it the same name is found.
    widget.signalSlotListener = &listener;
    EXPECT_TRUE(widget.GetSignal("MouseClick", entry));
    EXPECT_TRUE(widget.GetSignal("ParameterValueChanged", entry));
    EXPECT_EQ(entry.type, DeclarativeUI::e_void_double);
    EXPECT_FALSE(widget.GetSignal("Unknown", entry));
    EXPECT_TRUE(widget.GetSlot("SwitchParam", entry));
    EXPECT_FALSE(widget.GetSlot("Unknown", entry));
    // MouseClick is absent because the component knows it and does not ask.
    EXPECT_EQ(listener.asked, (std::vector<std::string>{"signal ParameterValueChanged", "signal Unknown",
                                                        "slot SwitchParam", "slot Unknown"}));

    // The int of the click goes straight to the slot, which yields the 3.
    EXPECT_TRUE(DeclarativeUI::SignalConnector(&widget, &widget).Connect("MouseClick", "SwitchParam"));
    // The argument written in the slot's text replaces the signal's own value: the 0.5 is dropped
    // and the slot gets 7.
    EXPECT_TRUE(DeclarativeUI::SignalConnector(&widget, &widget).Connect("ParameterValueChanged", "SwitchParam(7)"));
    (*widget.mouseClick)(3);
    listener.valueChanged(0.5);
    EXPECT_EQ(listener.switched, (std::vector<int>{3, 7}));
}

// Widened painting shows outside the widget's bounds, cut to its paint bounds.
TEST(SmartComponent, PaintBoundsWidenWhatTheParentShows)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 60, 60);
    parent.SetBackgroundColour(0xFFFFFFFFu);
    SmartComponent* child = Attach(parent, Widget("C", {20, 20, 20, 20}));
    child->SetBackgroundColour(0xFFFF0000u);
    // The values are fractions of the 20 x 20 size: an origin of -0.25 * 20 = -5 and a side of 1.5
    // * 20 = 30.
    child->SetPaintingBounds(-0.25, -0.25, 1.5, 1.5); // 5 pixels on every side
    EXPECT_EQ(child->GetPaintBounds(), juce::Rectangle<int>(15, 15, 30, 30));
    const juce::Image image = parent.createComponentSnapshot(parent.getLocalBounds(), true, 1.0f);
    // The point (17, 17) lies outside the child's bounds but inside its paint bounds, while (13,
    // 13) lies outside both and shows the parent's white.
    EXPECT_EQ(image.getPixelAt(17, 17).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(13, 13).getARGB(), 0xFFFFFFFFu);

    parent.clipChildren = true; // the outline of the parent cuts nothing here
    EXPECT_TRUE(parent.GetChildrenClipPath().has_value());
    EXPECT_FALSE(child->IsRenderedFromCache());
    parent.paintFromCache = true;
    // The flag alone renders nothing; the child enters the cache when the parent is painted again.
    const juce::Image cached = parent.createComponentSnapshot(parent.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(child->IsRenderedFromCache());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
