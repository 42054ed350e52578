#include "duvezezorizido/src/actions/KeyboardFocusOutline.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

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
        root.addToDesktop(0);
        root.setVisible(true);
    }
    ~OutlineFixture() { root.removeFromDesktop(); }

    juce::Component root, panel, knob, label;
    juce::Component* focused = nullptr;
    bool rootShown = true;
    std::optional<juce::Colour> skin;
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
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.GetColour(), juce::Colour(0xFF5FD38Au));
    fixture.skin.reset();
    fixture.outline.Update();
    EXPECT_EQ(fixture.outline.GetColour(), juce::Colour(0xFF5FD38Au)) << "a skin without the colour keeps the last";
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
