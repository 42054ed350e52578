/*
 * Calls SmartComponent's mouse and key handlers directly and checks what they send out, and in
 * what order. EventJournal is both a listener and a set of signal slots, and appends everything to
 * one vector, so the order between signals and listener calls is compared as well. EventOn
 * supplies the mouse event for the mouse test, while the key test relies on the click the widget
 * simulates itself. The last two tests cover the hit test rectangle and the geometry text.
 */
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Records listener notifications and signals into one journal.
struct EventJournal : ISmartComponentListener
{
    // The slots capture this, so a journal must stay at its address for as long as the widget can
    // emit. A copy or a moved journal would not receive the signals.
    explicit EventJournal(SmartComponent& widget) : ISmartComponentListener("Journal")
    {
        SmartComponent::AddListener(&widget, this);
        widget.GetSignalAs<void(const std::string&)>("MouseDown")->connect(
            [this](const std::string& name) { events.push_back("MouseDown " + name); });
        widget.GetSignalAs<void()>("MouseDownVoid")->connect([this] { events.push_back("MouseDownVoid"); });
        widget.GetSignalAs<void()>("MouseUpVoid")->connect([this] { events.push_back("MouseUpVoid"); });
        // The number tells press from release: 1 comes from mouseDown and 0 from mouseUp.
        widget.GetSignalAs<void(int)>("MouseClick")->connect(
            [this](int v) { events.push_back("MouseClick " + std::to_string(v)); });
        widget.GetSignalAs<void(int)>("MouseHover")->connect(
            [this](int v) { events.push_back("MouseHover " + std::to_string(v)); });
        widget.GetSignalAs<void()>("MouseDoubleClickVoid")->connect([this] { events.push_back("DoubleClickVoid"); });
    }
    // Listener calls are recorded in lower case and signals with a capital, which keeps "down" and
    // "MouseDown W" apart in the expected lists.
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { events.push_back("clicked"); }
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { events.push_back("down"); }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { events.push_back("up"); }
    void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) override { events.push_back("enter"); }
    void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) override { events.push_back("exit"); }
    void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) override
    {
        events.push_back("double");
    }
    void onSmartComponentReturnPressed(SmartComponent*) override { events.push_back("return"); }
    bool onSmartComponentEscapePressed(SmartComponent*) override
    {
        events.push_back("escape");
        // Answering true makes keyPressed report Escape as used. The arrow callback is not
        // overridden, so the arrow keys show the base class's answer.
        return true;
    }
    std::vector<std::string> events;
};

juce::MouseEvent EventOn(SmartComponent& widget)
{
    // The same point serves as current and mouse-down position, which describes a single click
    // without a drag. It lies inside the 20 by 20 widgets used below.
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

TEST(SmartComponentEvents, ClicksEnterExitAndDoubleClicks)
{
    // The three flags are applied to a new widget, and expected is the complete journal for press,
    // release, enter, exit and double click, in that order.
    struct Case
    {
        const char* name;
        bool enabled;
        bool reactWhenDisabled;
        bool clickOnDown;
        std::vector<std::string> expected;
    };
    // With clickOnDown, "clicked" moves from the release to the press and lands before "down",
    // while the "MouseClick" signals keep their places. The plain disabled case loses "down",
    // "clicked" and "up" but keeps every signal, as well as "enter", "exit" and "double". Setting
    // reactWhenDisabled brings back the full list of the enabled case.
    const std::vector<Case> cases = {
        {"enabled", true, false, false,
         {"MouseDown W", "MouseDownVoid", "MouseClick 1", "down", "MouseUpVoid", "MouseClick 0", "clicked", "up",
          "MouseHover 1", "enter", "MouseHover 0", "exit", "DoubleClickVoid", "double"}},
        {"click on mouse down", true, false, true,
         {"MouseDown W", "MouseDownVoid", "MouseClick 1", "clicked", "down", "MouseUpVoid", "MouseClick 0", "up",
          "MouseHover 1", "enter", "MouseHover 0", "exit", "DoubleClickVoid", "double"}},
        {"disabled: signals, enter, exit and double click only", false, false, false,
         {"MouseDown W", "MouseDownVoid", "MouseClick 1", "MouseUpVoid", "MouseClick 0", "MouseHover 1", "enter",
          "MouseHover 0", "exit", "DoubleClickVoid", "double"}},
        {"disabled but reacting", false, true, false,
         {"MouseDown W", "MouseDownVoid", "MouseClick 1", "down", "MouseUpVoid", "MouseClick 0", "clicked", "up",
          "MouseHover 1", "enter", "MouseHover 0", "exit", "DoubleClickVoid", "double"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget and journal for each case keep earlier entries and flags out of the
        // comparison.
        SmartComponent widget("W");
        widget.setBounds(0, 0, 20, 20);
        widget.setEnabled(c.enabled);
        widget.reactToMouseWhenDisabled = c.reactWhenDisabled;
        widget.clickOnMouseDown = c.clickOnDown;
        EventJournal journal(widget);
        const juce::MouseEvent e = EventOn(widget);
        widget.mouseDown(e);
        widget.mouseUp(e);
        widget.mouseEnter(e);
        widget.mouseExit(e);
        widget.mouseDoubleClick(e);
        // Whole vectors are compared, so an additional, missing or reordered entry fails the case.
        EXPECT_EQ(journal.events, c.expected);
    }
}

TEST(SmartComponentEvents, KeysClickOrNotify)
{
    SmartComponent widget("W");
    widget.setBounds(0, 0, 20, 20);
    EventJournal journal(widget);
    // By default Return acts as a click: it must leave the same eight entries as a real press and
    // release, and be reported as used.
    EXPECT_TRUE(widget.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"MouseDown W", "MouseDownVoid", "MouseClick 1", "down",
                                                        "MouseUpVoid", "MouseClick 0", "clicked", "up"}));
    // The hover forced during the simulated click must not outlast it.
    EXPECT_FALSE(widget.forcedHover);
    journal.events.clear();
    // From here on Return only notifies: "return" is recorded, yet keyPressed answers false.
    widget.SetReturnKeyClicks(false);
    EXPECT_FALSE(widget.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(widget.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(widget.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_FALSE(widget.keyPressed(juce::KeyPress('a')));
    // The up key and 'a' leave no entry, so only the two overridden callbacks appear.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"return", "escape"}));
}

// Alpha hit testing belongs to the widgets that test their own image: the
// base widget takes its whole rectangle, transparent pixels included.
TEST(SmartComponentEvents, TheBaseHitTestIsTheRectangleWhateverTheImage)
{
    juce::Image image(juce::Image::ARGB, 10, 10, true); // fully transparent
    // Both settings of noAlphaHitTest must give the same answer, which shows that the base hit
    // test does not depend on it.
    for (const bool noAlpha : {false, true}) {
        SCOPED_TRACE(noAlpha);
        SmartComponent widget("W");
        widget.setBounds(0, 0, 20, 20);
        widget.SetImage(image);
        widget.noAlphaHitTest = noAlpha;
        // Both points lie within the 20 by 20 bounds, which is all that counts here.
        EXPECT_TRUE(widget.hitTest(4, 10));
        EXPECT_TRUE(widget.hitTest(15, 10));
    }
}

TEST(SmartComponentEvents, GeometryTrace)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 80);
    SmartComponent widget("W");
    widget.setBounds(10, 10, 20, 30);
    // The printed position is the argument (3,4), not the widget's own place at (10,10). Without a
    // parent the text ends after the size.
    EXPECT_EQ(widget.DescribeGeometry(3, 4), "Component W (x:3,y:4)(w:20,h:30)");
    parent.addChildComponent(widget);
    EXPECT_EQ(widget.DescribeGeometry(3, 4), "Component W (x:3,y:4)(w:20,h:30) Parent P (w:100,h:80)");
    // The parent does not own the widget, as both are locals. Detaching it ends the link before
    // either is destroyed.
    parent.removeChildComponent(&widget);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
