/*
 * Checks the look-and-feel by drawing into images in memory and reading single pixels, and by
 * calling its two static helpers directly. The Draw helpers each create their own look-and-feel
 * and a transparent image, so a pixel nobody painted has alpha 0. Each test first creates the JUCE
 * initialiser, which has to outlive the components made after it. The sampled points are chosen
 * away from antialiased edges, so that exact colours can be compared.
 */
#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {
namespace {

const juce::Colour kWhite(0xFFFFFFFF);
const juce::Colour kBlack(0xFF000000);

// Draws a vertical bar at the origin. The thumb's place is passed straight to drawScrollbar, so
// the ScrollBar object's own range plays no part.
juce::Image DrawScrollbar(int width, int height, int thumbStart, int thumbSize)
{
    SDLookAndFeel lookAndFeel;
    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    lookAndFeel.drawScrollbar(g, bar, 0, 0, width, height, true, thumbStart, thumbSize, false, false);
    return image;
}

TEST(SDLookAndFeel, IsTheEditorsLookAndFeelUnderItsOwnName)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SDLookAndFeel lookAndFeel;
    EXPECT_EQ(lookAndFeel.GetName(), "SDLookAndFeel");
    // A plain base look-and-feel gives the expected values, so the test holds whatever font height
    // or bar width the base uses.
    BaseLookAndFeel base("base");
    EXPECT_EQ(lookAndFeel.GetTextFont().getHeight(), base.GetTextFont().getHeight());
    EXPECT_EQ(lookAndFeel.getDefaultScrollbarWidth(), base.getDefaultScrollbarWidth());
}

TEST(SDLookAndFeel, ScrollBarsHaveABlackSlotAndAWhiteThumbInsetByTheirThickness)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        int width;
        int slotIndent;
    };
    // Bars thinner than 16 pixels have no slot indent; the thumb's is one more.
    const Case cases[] = {{10, 0}, {15, 0}, {16, 1}, {20, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const juce::Image image = DrawScrollbar(c.width, 200, 100, 60);
        // The thumb covers 100 to 160, less its insets, so 130 is its middle and row 50 crosses
        // the slot alone.
        const int thumbMiddle = 130;
        if (c.slotIndent > 0) {
            // Only an inset slot leaves a white column at the bar's edge; with no indent, pixel 0
            // is already slot.
            EXPECT_EQ(image.getPixelAt(0, 50), kWhite);
        }
        EXPECT_EQ(image.getPixelAt(c.slotIndent, 50), kBlack);
        // The thumb begins one pixel further in than the slot, so the slot's first column stays
        // black beside the thumb.
        EXPECT_EQ(image.getPixelAt(c.slotIndent, thumbMiddle), kBlack);
        // The thumb's near half is plain white; its far half is shaded.
        EXPECT_EQ(image.getPixelAt(c.slotIndent + 2, thumbMiddle), kWhite);
        // At 20 wide this is pixel 16, inside a thumb that ends at 18. The shade is black at an
        // alpha of 16 of 255 or less, so white can't drop below about 239, well within the two
        // limits.
        const juce::Colour farHalf = image.getPixelAt(c.width - c.slotIndent - 3, thumbMiddle);
        EXPECT_LT(farHalf.getRed(), 255);
        EXPECT_GT(farHalf.getRed(), 200);
    }
}

TEST(SDLookAndFeel, AScrollBarWithoutThumbDrawsTheSlotOnly)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Image image = DrawScrollbar(10, 200, 100, 0);
    // Rows 110 and 130 lie where a thumb starting at 100 would be drawn if its size were not 0.
    for (int y : {50, 110, 130})
        EXPECT_EQ(image.getPixelAt(2, y), kBlack) << y;
    // Outside the slot's rounded ends the area stays white.
    EXPECT_EQ(image.getPixelAt(0, 0), kWhite);
}

// Draws with neither highlight nor press, so the fill differs from the given colour only through
// focus and enablement.
juce::Image DrawBackground(juce::TextButton& button, juce::Colour colour)
{
    SDLookAndFeel lookAndFeel;
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    lookAndFeel.drawButtonBackground(g, button, colour, false, false);
    return image;
}

TEST(SDLookAndFeel, ButtonsAreSquareExceptOnTheFreeSideOfALeftOrRightConnection)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Colour colour(0xFF47464D);
    struct Case
    {
        int connected;
        bool leftCurved, rightCurved;
    };
    // A left or right connection rounds the opposite side. A top connection alone leaves all four
    // corners square.
    const Case cases[] = {
        {0, false, false},
        {juce::Button::ConnectedOnLeft, false, true},
        {juce::Button::ConnectedOnRight, true, false},
        {juce::Button::ConnectedOnTop, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected);
        juce::TextButton button("Fix");
        button.setBounds(0, 0, 80, 30);
        button.setConnectedEdges(c.connected);
        const juce::Image image = DrawBackground(button, colour);
        // A square corner's pixel 1 is covered; a curved one's is nearly empty.
        const auto curved = [&image](int x, int y) { return image.getPixelAt(x, y).getAlpha() < 128; };
        // In an image of 80 by 30, pixels 1, 78 and 28 each lie one in from an edge, so the four
        // points test the four corners.
        EXPECT_EQ(curved(1, 1), c.leftCurved);
        EXPECT_EQ(curved(1, 28), c.leftCurved);
        EXPECT_EQ(curved(78, 1), c.rightCurved);
        EXPECT_EQ(curved(78, 28), c.rightCurved);
        // The middle is away from outline and corners, so it shows the bare fill; the button has
        // no keyboard focus, hence the factor 0.9.
        EXPECT_EQ(image.getPixelAt(40, 15), colour.withMultipliedSaturation(0.9f));
    }
}

TEST(SDLookAndFeel, ButtonColourFollowsStateAndEnablement)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Colour green(0xFF008000);
    const juce::Colour base = green.withMultipliedSaturation(0.9f);
    juce::TextButton button("Fix All");
    EXPECT_EQ(SDLookAndFeel::ButtonBaseColour(button, green, false, false), base);
    EXPECT_EQ(SDLookAndFeel::ButtonBaseColour(button, green, true, false), base.contrasting(0.05f));
    // With both flags set, down wins: the contrast is 0.2, not 0.05 and not the sum.
    EXPECT_EQ(SDLookAndFeel::ButtonBaseColour(button, green, true, true), base.contrasting(0.2f));
    juce::Component parent;
    parent.addChildComponent(button);
    // The button's own enabled flag is left on, so the halved alpha can only come from the
    // disabled parent.
    parent.setEnabled(false);
    // The tolerance is one step of an 8-bit alpha, because half of 255 is 127.5 and can't be
    // stored exactly.
    EXPECT_NEAR(SDLookAndFeel::ButtonBaseColour(button, green, false, false).getFloatAlpha(), 0.5f, 1.0f / 255.0f);
    parent.removeChildComponent(&button);
}

// The button is 10 wide and 12 high, which leaves room below for the turned tip at about 10.
juce::Image DrawToggle(bool on)
{
    SDLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
    toggle.setBounds(0, 0, 10, 12);
    toggle.setToggleState(on, juce::dontSendNotification);
    juce::Image image(juce::Image::ARGB, 12, 12, true);
    juce::Graphics g(image);
    lookAndFeel.drawToggleButton(g, toggle, false, false);
    return image;
}

TEST(SDLookAndFeel, ToggleIsAWhiteArrowTurnedWhenOn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // 10 wide: the arrow is about 8.66 high.
    EXPECT_NEAR(SDLookAndFeel::ToggleArrow(10.0f, false).getBounds().getHeight(), 8.66f, 0.01f);
    const juce::Image off = DrawToggle(false);
    // Two points inside the unturned arrow, one near its middle and one under its flat top edge
    // close to the right corner. The third lies below the tip at 8.66 and stays empty.
    EXPECT_EQ(off.getPixelAt(5, 4), kWhite);
    EXPECT_EQ(off.getPixelAt(8, 0), kWhite);
    EXPECT_EQ(off.getPixelAt(5, 10).getAlpha(), 0);
    // Turned by 0.5 radian about the origin, the right corner drops to
    // (8.78, 4.79) and the tip moves to (0.24, 10).
    const juce::Image on = DrawToggle(true);
    EXPECT_EQ(on.getPixelAt(8, 0).getAlpha(), 0);
    // This point is inside only when turned: at a height of 7 the unturned arrow starts at x of
    // about 4.
    EXPECT_EQ(on.getPixelAt(2, 7), kWhite);
    const juce::Rectangle<float> turned = SDLookAndFeel::ToggleArrow(10.0f, true).getBounds();
    EXPECT_NEAR(turned.getBottom(), 10.0f, 0.05f);
    EXPECT_NEAR(turned.getRight(), 8.78f, 0.05f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
