/*
 * Draws controls through a BaseLookAndFeel into transparent images and compares the pixels with
 * rectangles and colours worked out by hand; a few checks cover plain sizes, fonts and bounds. The
 * fixture builds a new look-and-feel for each test, so what Configure or setColour changes ends
 * with that test. Inside a test such changes stay, so blocks that rely on defaults come before
 * those that configure something. Pixels wholly inside a shape are compared exactly, while edges,
 * which are smoothed, are checked by inequality or with a tolerance.
 */
#include "duvezezorizido/src/BaseLookAndFeel.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The value of a pixel that nothing has painted, as a Canvas starts out cleared.
constexpr juce::uint32 kClear = 0x00000000u;

// A transparent ARGB image drawn into by a look-and-feel, read back by pixel.
struct Canvas
{
    // The last image argument clears the pixels; without it they could start with any content and
    // the checks for unpainted areas would mean nothing.
    Canvas(int width, int height) : image(juce::Image::ARGB, width, height, true), graphics(image) {}

    // The image stores premultiplied colours, so a translucent pixel may come back slightly
    // rounded. Exact comparison suits opaque and untouched pixels.
    juce::uint32 At(int x, int y) const { return image.getPixelAt(x, y).getARGB(); }
    // Whether every pixel of the area has the colour.
    bool AreaIs(const juce::Rectangle<int>& area, juce::uint32 argb) const
    {
        // Right and bottom are exclusive. An empty area passes without a look at any pixel, and
        // coordinates outside the image read as transparent.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (At(x, y) != argb)
                    return false;
        return true;
    }
    // Whether no pixel outside the area is painted.
    bool ClearOutside(const juce::Rectangle<int>& area) const
    {
        // An empty rectangle contains no point, so ClearOutside({}) demands that the whole image
        // is unpainted.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (!area.contains(x, y) && image.getPixelAt(x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // Must stay ahead of graphics: members are built in the order of declaration, and graphics is
    // constructed from the image.
    juce::Image image;
    juce::Graphics graphics;
};

// Applies constants or colours given as "lookandfeel" children.
void Configure(BaseLookAndFeel& lookAndFeel, const std::string& children)
{
    // The root element is added here, so a test can pass one child or several side by side.
    auto document = xml_tools::CreateDocumentFromString("<lookandfeel>" + children + "</lookandfeel>", false);
    DeclarativeUI::SShared context;
    lookAndFeel.InitFromXML(document->root, context);
}

class LookAndFeelDrawing : public testing::Test
{
protected:
    // Declared before the look-and-feel, so it exists when that is built and is destroyed after
    // it.
    laftest::FontResources resources;
    BaseLookAndFeel lookAndFeel{"drawing"};
};

// The three blocks share one bar and one look-and-feel. The square corners and the clear track of
// the first are defaults, so it has to run before the second sets a corner and an opaque track.
TEST_F(LookAndFeelDrawing, ScrollBarThumbIsInsetByTenthsOfTheThickness)
{
    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, 10, 100);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFFF0000u));
    {
        Canvas canvas(10, 100);
        lookAndFeel.drawScrollbar(canvas.graphics, bar, 0, 0, 10, 100, true, 20, 40, false, false);
        // Thumb rect (2, 22, 6, 36), square corners; the default track is transparent.
        EXPECT_TRUE(canvas.AreaIs({2, 22, 6, 36}, 0xFFFF0000u));
        EXPECT_TRUE(canvas.ClearOutside({2, 22, 6, 36}));
    }
    {
        Configure(lookAndFeel, R"(<constants name="scrollbar-roundedcorner" value="5"/>)");
        bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0xFF0000FFu));
        Canvas canvas(10, 100);
        lookAndFeel.drawScrollbar(canvas.graphics, bar, 0, 0, 10, 100, true, 20, 40, false, false);
        // Track corner 5 leaves the track's corner pixel partly uncovered; the
        // thumb (corner 3) no longer fills its corner pixel.
        EXPECT_LT(canvas.image.getPixelAt(0, 0).getAlpha(), 255);
        // Three spots tell the layers apart: (5, 50) is inside the thumb, (2, 22) is its
        // rounded-off corner, and (0, 50) lies in the 2 pixel strip beside it where the track
        // shows.
        EXPECT_EQ(canvas.At(5, 50), 0xFFFF0000u);
        EXPECT_NE(canvas.At(2, 22), 0xFFFF0000u);
        EXPECT_EQ(canvas.At(0, 50), 0xFF0000FFu);
    }
    {
        Canvas canvas(10, 100);
        // The track colour is still opaque blue from the block above, so an empty image shows that
        // a thumb size of 0 leaves out the track as well.
        lookAndFeel.drawScrollbar(canvas.graphics, bar, 0, 0, 10, 100, true, 20, 0, false, false);
        EXPECT_TRUE(canvas.ClearOutside({}));
    }
}

TEST_F(LookAndFeelDrawing, ScrollBarSizes)
{
    const struct
    {
        int width, height, minimumThumb;
    } rows[] = {{10, 100, 20}, {10, 15, 15}, {4, 4, 4}};
    // In the first row twice the width is the smaller value; in the other two it would be 20 and
    // 8, so the height limits the result to 15 and 4.
    for (const auto& row : rows) {
        juce::ScrollBar bar(true);
        bar.setSize(row.width, row.height);
        EXPECT_EQ(lookAndFeel.getMinimumScrollbarThumbSize(bar), row.minimumThumb);
    }
    EXPECT_EQ(lookAndFeel.getDefaultScrollbarWidth(), 5);
    EXPECT_EQ(lookAndFeel.getAlertWindowButtonHeight(), 20);
    // The number of the single flag windowIsSemiTransparent; a second flag in the result would
    // make this fail.
    EXPECT_EQ(lookAndFeel.getAlertBoxWindowFlags(), 1 << 30);
    EXPECT_EQ(lookAndFeel.getAlertWindowFont().getHeight(), 12.0f);
}

TEST_F(LookAndFeelDrawing, ComboBoxArrowSitsAtTheLeftEnd)
{
    juce::ComboBox box;
    box.setBounds(0, 0, 100, 30);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xFF00FF00u));
    box.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xFFFF0000u));
    {
        Canvas canvas(100, 30);
        // The button's x of 70 is passed in but has no influence; the arrow is expected around x =
        // 15, half the button's height.
        lookAndFeel.drawComboBox(canvas.graphics, 100, 30, false, 70, 0, 30, 30, box);
        // Background inset by the padding 2, corner 5.
        EXPECT_EQ(canvas.At(50, 2), 0xFF00FF00u);
        // Row 1 is the last one inside the padding and row 2 the first of the background.
        EXPECT_EQ(canvas.At(50, 1), kClear);
        EXPECT_LT(canvas.image.getPixelAt(2, 2).getAlpha(), 255);
        // Down triangle (15, 22.5), (21, 16.5), (9, 16.5); no up triangle.
        EXPECT_EQ(canvas.At(15, 18), 0xFFFF0000u);
        // This pixel would be inside the upward triangle, so its green shows that the triangle is
        // off by default.
        EXPECT_EQ(canvas.At(15, 10), 0xFF00FF00u);
        EXPECT_EQ(canvas.At(80, 18), 0xFF00FF00u);
    }
    {
        Configure(lookAndFeel, R"(<constants name="combo-two-triangles" value="1"/>)");
        Canvas canvas(100, 30);
        lookAndFeel.drawComboBox(canvas.graphics, 100, 30, false, 70, 0, 30, 30, box);
        // Up triangle (15, 7.5), (21, 13.5), (9, 13.5).
        EXPECT_EQ(canvas.At(15, 11), 0xFFFF0000u);
        EXPECT_EQ(canvas.At(15, 18), 0xFFFF0000u);
    }
    {
        // Two triangles are still switched on from the block above, so both arrow spots must show
        // the background once the box is disabled.
        box.setEnabled(false);
        Canvas canvas(100, 30);
        lookAndFeel.drawComboBox(canvas.graphics, 100, 30, false, 70, 0, 30, 30, box);
        EXPECT_EQ(canvas.At(15, 18), 0xFF00FF00u);
        EXPECT_EQ(canvas.At(15, 11), 0xFF00FF00u);
    }
    juce::Label label;
    lookAndFeel.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(15, 1, 85, 28));
    // 0.85 times 30 would be 25.5, so this checks the limit of 17.
    EXPECT_EQ(label.getFont().getHeight(), 17.0f);
}

TEST_F(LookAndFeelDrawing, MenuSeparatorIsAThinBarInTheSeparatorColour)
{
    Canvas canvas(200, 10);
    // The item also has a text, which must not appear, because a separator is finished before any
    // text is drawn.
    lookAndFeel.drawPopupMenuItem(canvas.graphics, {0, 0, 200, 10}, true, true, false, false, false, "text", {},
                                  nullptr, nullptr);
    EXPECT_TRUE(canvas.AreaIs({20, 5, 160, 1}, 0xFFF0F0F0u));
    EXPECT_TRUE(canvas.ClearOutside({20, 5, 160, 1}));
}

TEST_F(LookAndFeelDrawing, HighlightedMenuItemsAreFilledWithOptionalRoundedCorners)
{
    lookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF0000FFu));
    // Height 28: r = (1, 1, 198, 26), edge trunc(0.015 x 200) = 3, highlight (4, 1, 192, 26).
    // An inactive item is still highlighted; only what follows the highlight is dimmed.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        Canvas canvas(200, 28);
        // The item has no text, icon or tick, so the highlight is all that can be painted and its
        // rectangle can be checked exactly.
        lookAndFeel.drawPopupMenuItem(canvas.graphics, {0, 0, 200, 28}, false, active, true, false, false, {}, {},
                                      nullptr, nullptr);
        EXPECT_TRUE(canvas.AreaIs({4, 1, 192, 26}, 0xFF0000FFu));
        EXPECT_TRUE(canvas.ClearOutside({4, 1, 192, 26}));
    }
    Configure(lookAndFeel, R"(<constants name="popupmenu-rounded-corner-size" value="0.5"/>)");
    Canvas canvas(200, 28);
    lookAndFeel.drawPopupMenuItem(canvas.graphics, {0, 0, 200, 28}, false, true, true, false, false, {}, {}, nullptr,
                                  nullptr);
    // Corner size 13: the corner pixel stays clear, the middle of the left edge is filled.
    EXPECT_EQ(canvas.At(4, 1), kClear);
    EXPECT_EQ(canvas.At(5, 14), 0xFF0000FFu);
}

TEST_F(LookAndFeelDrawing, TickedMenuItemsDrawTheTickInTheIconColumn)
{
    lookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colour(0xFFFF0000u));
    Canvas canvas(200, 28);
    lookAndFeel.drawPopupMenuItem(canvas.graphics, {0, 0, 200, 28}, false, true, false, true, false, {}, {}, nullptr,
                                  nullptr);
    // Icon column 32 wide; icon rect (1 + 6, 1 + 6, 20, 14).
    EXPECT_TRUE(canvas.ClearOutside({7, 7, 20, 14}));
    // One pixel in pure text colour is enough. The exact shape is left open, since the edges of
    // the tick are smoothed and give mixed values.
    bool painted = false;
    for (int y = 7; y < 21; ++y)
        for (int x = 7; x < 27; ++x)
            painted = painted || canvas.At(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(painted);
}

TEST_F(LookAndFeelDrawing, ButtonBackgroundShowsTheHighlightOutline)
{
    juce::TextButton button("b");
    button.setSize(40, 20);
    {
        Canvas canvas(40, 20);
        lookAndFeel.drawButtonBackground(canvas.graphics, button, juce::Colours::red, false, false);
        EXPECT_EQ(canvas.At(20, 10), 0xFF1B1B20u);
        // The body begins at y = 1, so the top row stays clear as long as there is no highlight.
        EXPECT_EQ(canvas.At(20, 0), kClear);
    }
    Canvas canvas(40, 20);
    lookAndFeel.drawButtonBackground(canvas.graphics, button, juce::Colours::red, true, false);
    EXPECT_EQ(canvas.At(20, 10), 0xFF111116u);
    // The outline covers this row by half, so its alpha is partial and the blue of 0xFF00BCFA is
    // compared with a tolerance.
    EXPECT_NEAR(canvas.image.getPixelAt(20, 0).getBlue(), 0xFA, 2);
    EXPECT_GT(canvas.image.getPixelAt(20, 0).getAlpha(), 0);
}

TEST_F(LookAndFeelDrawing, ProductTickBoxIsARoundedSquareWithASparkBlueTick)
{
    // This element switches the toggle methods to their own drawing; the colours checked below
    // belong to that style.
    Configure(lookAndFeel, "<user_togglebutton/>");
    juce::ToggleButton button;
    button.setSize(20, 20);
    {
        Canvas canvas(20, 20);
        lookAndFeel.drawTickBox(canvas.graphics, button, 0, 0, 20, 20, false, true, false, false);
        EXPECT_EQ(canvas.At(10, 10), 0xFF2A2A2Au);
        EXPECT_LT(canvas.image.getPixelAt(0, 0).getAlpha(), 255);
    }
    Canvas canvas(20, 20);
    lookAndFeel.drawTickBox(canvas.graphics, button, 0, 0, 20, 20, true, true, false, false);
    // The tick fits (3, 5, 13, 11); outside it the box keeps its grey.
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (canvas.At(x, y) == 0xFF008FF7u) {
                // Counts pixels the tick covers completely, as edge pixels are mixed with the grey
                // and do not match.
                ++blue;
                EXPECT_TRUE(juce::Rectangle<int>(3, 5, 13, 11).contains(x, y)) << x << "," << y;
            }
    // Without a minimum count the position check in the loop would also pass if no tick were drawn
    // at all.
    EXPECT_GT(blue, 10);
    EXPECT_EQ(canvas.At(18, 10), 0xFF2A2A2Au);
}

TEST_F(LookAndFeelDrawing, ProductToggleButtonsPutTheTextAfterTheBox)
{
    Configure(lookAndFeel, "<user_togglebutton/>");
    // The long label is there to fill the text rectangle to its full width, so that text running
    // over the right margin would show up.
    juce::ToggleButton button("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    button.setSize(100, 30);
    Canvas canvas(100, 30);
    lookAndFeel.drawToggleButton(canvas.graphics, button, false, false);
    // Tick box 20 x 20 at the origin; white text from x = 28 to the right margin of 2.
    EXPECT_EQ(canvas.At(10, 10), 0xFF2A2A2Au);
    // getUnion gives the smallest rectangle around both, here (0, 0, 98, 30), so the part shown to
    // be clear is the right margin, columns 98 and 99.
    EXPECT_TRUE(canvas.ClearOutside(juce::Rectangle<int>(0, 0, 20, 20).getUnion({28, 0, 70, 30})));
    bool white = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 28; x < 98; ++x)
            white = white || canvas.At(x, y) == 0xFFFFFFFFu;
    EXPECT_TRUE(white);
}

TEST_F(LookAndFeelDrawing, TreeViewBoxesShowPlusWhenClosedAndMinusWhenOpen)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        Canvas canvas(20, 20);
        lookAndFeel.drawTreeviewPlusMinusBox(canvas.graphics, {0.0f, 0.0f, 20.0f, 20.0f}, juce::Colours::red, open,
                                             false);
        // Bar (6, 9, 8, 2); the vertical bar (9, 6, 2, 8) only when closed.
        EXPECT_TRUE(canvas.AreaIs({6, 9, 8, 2}, 0xFFFF0000u));
        // Looks at rows 6 to 8 of the upright bar, above the horizontal one. Rows 9 and 10 belong
        // to both signs and could not tell them apart.
        EXPECT_EQ(canvas.AreaIs({9, 6, 2, 3}, 0xFFFF0000u), !open);
        // Inside the outline but away from the bars, so a clear pixel shows that the box is not
        // filled.
        EXPECT_EQ(canvas.At(3, 3), kClear);
    }
}

TEST_F(LookAndFeelDrawing, MenuBarsAndMenusFillTheirBackground)
{
    juce::MenuBarComponent bar;
    Canvas canvas(20, 10);
    lookAndFeel.drawMenuBarBackground(canvas.graphics, 20, 10, false, bar);
    EXPECT_TRUE(canvas.AreaIs({0, 0, 20, 10}, 0xFF1C1C1Cu));
    // Drawn over the menu bar's fill on the same canvas; the opaque colour has to replace it
    // everywhere.
    lookAndFeel.drawPopupMenuBackground(canvas.graphics, 20, 10);
    EXPECT_TRUE(canvas.AreaIs({0, 0, 20, 10}, 0xFF2E3033u));
}

TEST_F(LookAndFeelDrawing, LinearBarSlidersFillUpToThePosition)
{
    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xFF00FF00u));
    Canvas canvas(100, 10);
    // The position has a fraction on purpose: 40.7 is cut down to 40 columns, and column 40 must
    // stay clear.
    lookAndFeel.drawLinearSlider(canvas.graphics, 0, 0, 100, 10, 40.7f, 0.0f, 100.0f, juce::Slider::LinearBar,
                                 slider);
    EXPECT_TRUE(canvas.AreaIs({0, 0, 40, 10}, 0xFF00FF00u));
    EXPECT_TRUE(canvas.ClearOutside({0, 0, 40, 10}));
}

TEST_F(LookAndFeelDrawing, CornerResizerStaysInTheCorner)
{
    Canvas canvas(40, 40);
    lookAndFeel.drawCornerResizer(canvas.graphics, 40, 40, false, false);
    // The light line of offset 12 reaches furthest, starting at 40 - 13 = 27; one pixel more
    // allows for the line's thickness.
    EXPECT_TRUE(canvas.ClearOutside({26, 26, 14, 14}));
    // The light line of offset 4, from (35, 38) to (38, 35), passes through the middle of this
    // pixel.
    EXPECT_GT(canvas.image.getPixelAt(36, 36).getAlpha(), 0);
}

TEST_F(LookAndFeelDrawing, TitleBarIconIsDimmedWhileTheWindowIsInactive)
{
    // The window is not added to the desktop, so it cannot be the active one and the dimmed branch
    // is taken. Its name is empty, so no title is painted either.
    juce::DocumentWindow window({}, juce::Colours::black, 0, false);
    juce::Image icon(juce::Image::ARGB, 64, 32, true);
    icon.clear(icon.getBounds(), juce::Colours::red);
    Canvas canvas(200, 30);
    lookAndFeel.drawDocumentWindowTitleBar(window, canvas.graphics, 200, 30, 4, 150, &icon, false);
    EXPECT_EQ(canvas.At(1, 1), 0xFF111015u);
    // Icon width 44: the icon is drawn within (4, 5, 44, 20) at opacity 0.6.
    const juce::Colour expected = juce::Colour(0xFF111015u).overlaidWith(juce::Colours::red.withAlpha(0.6f));
    // The middle of the icon's rectangle, 4 + 22 across and 5 + 10 down, well away from smoothed
    // edges.
    const juce::Colour drawn = canvas.image.getPixelAt(26, 15);
    EXPECT_NEAR(drawn.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(drawn.getGreen(), expected.getGreen(), 2);
    EXPECT_EQ(canvas.At(100, 15), 0xFF111015u);
}

TEST_F(LookAndFeelDrawing, TooltipsDrawNothingAndLogAnError)
{
    // Has to exist before drawTooltip is called in order to catch its message.
    testsupport::LogCapture log("gui error\n");
    Canvas canvas(50, 20);
    lookAndFeel.drawTooltip(canvas.graphics, "tip", 50, 20);
    EXPECT_TRUE(canvas.ClearOutside({}));
    // The message is counted only where this level of the "gui" log is active; the check for an
    // empty image applies in either case.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "A reactiver si c'est necessaire").size(), 1u);
    }
}

TEST_F(LookAndFeelDrawing, ColourGlowLayersFourStrokesOfRisingOpacity)
{
    Canvas canvas(200, 100);
    juce::Path line;
    line.startNewSubPath(20.0f, 50.0f);
    line.lineTo(180.0f, 50.0f);
    lookAndFeel.DrawGlow(canvas.graphics, line, 40.0f, juce::Colours::white);
    // Half widths 20, 16, 13 and 8 with alphas 5, 10, 15 and 26.
    const struct
    {
        int y, alpha;
    } bands[] = {{32, 5}, {35, 15}, {46, 52}, {50, 52}};
    // Pixel centres decide which strokes count: row 32 is 17.5 from the line and gets the widest
    // alone, row 35 at 14.5 gets two, and rows 46 and 50 get all four. Column 100 is far from the
    // rounded ends.
    for (const auto& band : bands) {
        SCOPED_TRACE(band.y);
        EXPECT_NEAR(static_cast<int>(canvas.image.getPixelAt(100, band.y).getAlpha()), band.alpha, 2);
    }
    // At 24.5 from the line this row is beyond the largest half width of 20.
    EXPECT_EQ(canvas.image.getPixelAt(100, 25).getAlpha(), 0);
}

TEST_F(LookAndFeelDrawing, GradientGlowScalesTheStopsCumulatively)
{
    Canvas canvas(200, 100);
    juce::Path line;
    line.startNewSubPath(20.0f, 50.0f);
    line.lineTo(180.0f, 50.0f);
    // White at both ends makes the gradient one even colour, so the alpha read back depends on the
    // scaling and not on the column.
    const juce::ColourGradient gradient(juce::Colours::white, 0.0f, 0.0f, juce::Colours::white, 200.0f, 0.0f,
                                        false);
    lookAndFeel.DrawGlow(canvas.graphics, line, 40.0f, gradient);
    // The outermost stroke (half width 20) comes last, with the stops scaled
    // four times and rounded each time: 51, 26, 16, then 13.
    EXPECT_NEAR(static_cast<int>(canvas.image.getPixelAt(100, 32).getAlpha()), 13, 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
