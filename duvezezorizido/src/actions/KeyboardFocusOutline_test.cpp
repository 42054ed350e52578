/*
 * Checks the outline on a small component tree placed on the desktop, with plain variables
 * supplying the focus, the root and the skin. Each test sets those variables and calls Update
 * itself, then reads the outlined area, the parent or the colour. The last test also sends mouse
 * events through the window's peer, so that the press watcher hears them as it would in use.
 */
#include "duvezezorizido/src/actions/KeyboardFocusOutline.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A knob and a label in a panel inside a root; the filter accepts the knob alone, so the label
// serves as a focus that must not be outlined.
struct OutlineFixture
{
    OutlineFixture()
    {
        root.setBounds(0, 0, 400, 300);
        root.addAndMakeVisible(panel);
        panel.setBounds(100, 50, 200, 200);
        panel.addAndMakeVisible(knob);
        knob.setBounds(10, 20, 50, 40);
        panel.addAndMakeVisible(label);
        label.setBounds(80, 20, 50, 40);
        // isShowing needs a window behind the tree, and the last test needs its peer.
        root.addToDesktop(0);
        root.setVisible(true);
    }
    ~OutlineFixture() { root.removeFromDesktop(); }

    juce::Component root, panel, knob, label;
    juce::Component* focused = nullptr;
    bool rootShown = true;
    std::optional<juce::Colour> skin;
    // Declared last, so it is destroyed first, while the root it sits in and the variables its
    // callbacks read still exist.
    KeyboardFocusOutline outline{[this]() -> juce::Component* { return rootShown ? &root : nullptr; },
                                 [this](juce::Component& c) { return &c == &knob; },
                                 [this] { return focused; },
                                 [this] { return skin; }};
};

TEST(KeyboardFocusOutline, OutlinesTheFocusedControlOverTheRoot)
{
    OutlineFixture fixture;
    fixture.focused = &fixture.knob;
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.getParentComponent(), &fixture.root);
    EXPECT_EQ(fixture.outline.getBounds(), fixture.root.getLocalBounds());
    EXPECT_EQ(fixture.root.getChildComponent(fixture.root.getNumChildComponents() - 1), &fixture.outline);
    bool clicks = true;
    bool childClicks = true;
    fixture.outline.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "clicks go through to the controls";
    const int m = KeyboardFocusOutline::kMargin;
    // The knob is at 10, 20 in a panel at 100, 50, hence 110, 70 in the root; with the margin of 3
    // the area starts at 107, 67 and is 56 by 46.
    EXPECT_EQ(fixture.outline.GetOutlinedArea(), juce::Rectangle<int>(110 - m, 70 - m, 50 + 2 * m, 40 + 2 * m));
}

TEST(KeyboardFocusOutline, NothingIsOutlinedOutsideTheFocusOrderOrWithoutTheRoot)
{
    OutlineFixture fixture;
    fixture.focused = &fixture.knob;
    fixture.outline.Update();
    fixture.focused = &fixture.label; // not in the focus order
    fixture.outline.Update();
    EXPECT_TRUE(fixture.outline.GetOutlinedArea().isEmpty());
    fixture.focused = &fixture.knob;
    fixture.knob.setVisible(false);
    fixture.outline.Update();
    EXPECT_TRUE(fixture.outline.GetOutlinedArea().isEmpty()) << "a hidden control";
    fixture.knob.setVisible(true);
    fixture.rootShown = false;
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.getParentComponent(), nullptr);
}

TEST(KeyboardFocusOutline, TakesTheSkinsColourAtEachFocusChange)
{
    OutlineFixture fixture;
    fixture.focused = &fixture.knob;
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.GetColour(), juce::Colour(KeyboardFocusOutline::kDefaultColour)) << "no skin colour";
    fixture.skin = juce::Colour(0xFF5FD38Au);
    // The focus has not moved, so the area is the same as before and Update takes its short path,
    // which must still adopt the colour.
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.GetColour(), juce::Colour(0xFF5FD38Au));
    fixture.skin.reset();
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.GetColour(), juce::Colour(0xFF5FD38Au)) << "a skin without the colour keeps the last";
}

// A press on a control that takes no focus hands the focus to another one;
// that focus is the press's and is not outlined until the keys move it.
TEST(KeyboardFocusOutline, AFocusAPressGaveElsewhereIsNotOutlinedUntilTheKeysMoveIt)
{
    OutlineFixture fixture;
    // Gives the watcher a reported focus, the label, that the press can then differ from.
    fixture.focused = &fixture.label;
    fixture.outline.Update();
    // As the toolkit grabs the focus for a press, before the listeners hear of it.
    struct Handing : juce::Component
    {
        void mouseDown(const juce::MouseEvent&) override { fixture->focused = &fixture->knob; }
        OutlineFixture* fixture = nullptr;
    } handing;
    handing.fixture = &fixture;
    fixture.panel.addAndMakeVisible(handing);
    handing.setBounds(140, 20, 50, 40);
    juce::ComponentPeer* peer = fixture.root.getPeer();
    ASSERT_NE(peer, nullptr);
    // The centre of the handing component in root coordinates: 100 + 140 + 25 and 50 + 20 + 20.
    const juce::Point<float> onHanding{265.0f, 90.0f};
    const auto press = [&](juce::ModifierKeys buttons, juce::int64 time) {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, onHanding, buttons,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
    };
    press(juce::ModifierKeys::leftButtonModifier, 1000);
    press(juce::ModifierKeys::noModifiers, 1010);
    fixture.outline.Update();
    EXPECT_TRUE(fixture.outline.GetOutlinedArea().isEmpty()) << "the press gave the knob its focus";
    fixture.focused = &fixture.label; // Tab away and back
    // The label is neither pressed nor given, so this call drops the press's claim; without it the
    // knob would still count as focused by the press.
    fixture.outline.Update();
    fixture.focused = &fixture.knob;
    fixture.outline.Update();
    EXPECT_FALSE(fixture.outline.GetOutlinedArea().isEmpty());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
