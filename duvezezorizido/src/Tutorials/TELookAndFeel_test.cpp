#include "duvezezorizido/src/Tutorials/TELookAndFeel.h"

#include "duvezezorizido/src/AColour.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

juce::Image DrawBackground(juce::TextButton& button, juce::Colour colour, bool highlighted = false, bool down = false)
{
    TELookAndFeel lookAndFeel;
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    lookAndFeel.drawButtonBackground(g, button, colour, highlighted, down);
    return image;
}

TEST(TELookAndFeel, FreeCornersAreCurvedOnlyOnTheSidesThatAreNotConnected)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Colour blue(0xFF00008B);
    const juce::Colour base = blue.withMultipliedSaturation(0.9f);
    struct Case
    {
        int connected;
        bool leftCurved, rightCurved;
    };
    const Case cases[] = {
        {0, false, false},
        {juce::Button::ConnectedOnRight, true, false},
        {juce::Button::ConnectedOnLeft, false, true},
        {juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, false, false},
        {juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected);
        juce::TextButton button("Move Up");
        button.setBounds(0, 0, 80, 30);
        button.setConnectedEdges(c.connected);
        const juce::Image image = DrawBackground(button, blue);
        // The outline half covers pixel 1 of a square corner, which stays
        // opaque; a curved corner leaves it nearly empty.
        const auto curved = [&image](int x, int y) { return image.getPixelAt(x, y).getAlpha() < 128; };
        EXPECT_EQ(curved(1, 1), c.leftCurved);
        EXPECT_EQ(curved(1, 28), c.leftCurved);
        EXPECT_EQ(curved(78, 1), c.rightCurved);
        EXPECT_EQ(curved(78, 28), c.rightCurved);
        EXPECT_EQ(image.getPixelAt(1, 1).getAlpha() == 255, !c.leftCurved);
        EXPECT_EQ(image.getPixelAt(40, 15), base);
    }
}

TEST(TELookAndFeel, DownAndHoveredButtonsAreContrastedAndDisabledOnesHalfTransparent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Colour green(0xFF008000);
    const juce::Colour base = green.withMultipliedSaturation(0.9f);
    juce::TextButton button("New Step");
    button.setBounds(0, 0, 60, 20);
    EXPECT_EQ(DrawBackground(button, green, true, true).getPixelAt(30, 10), base.contrasting(0.2f));
    EXPECT_EQ(DrawBackground(button, green, true, false).getPixelAt(30, 10), base.contrasting(0.05f));
    EXPECT_EQ(TELookAndFeel::ButtonBaseColour(button, juce::Colour(0xFF806060), false, false),
              juce::Colour(0xFF806060).withMultipliedSaturation(0.9f));
    juce::Component parent;
    parent.addChildComponent(button);
    parent.setEnabled(false);
    EXPECT_NEAR(TELookAndFeel::ButtonBaseColour(button, green, false, false).getFloatAlpha(), 0.5f, 1.0f / 255.0f);
    parent.removeChildComponent(&button);
}

TEST(TELookAndFeel, DestroyingOneKeepsTheEditorsColourTable)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AColour::GetInstance().SetColour("popupmenu-text", juce::Colour(0xFF123456));
    {
        TELookAndFeel lookAndFeel;
    }
    ASSERT_TRUE(AColour::HasInstance());
    EXPECT_EQ(AColour::GetInstance().GetColour("popupmenu-text"), juce::Colour(0xFF123456));
    AColour::DestroyInstance();
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
