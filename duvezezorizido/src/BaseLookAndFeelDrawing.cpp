// How BaseLookAndFeel draws the library's standard controls, and its glows.
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/widgets/text/FocusedCaret.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Multiplies the colour's own alpha by the factor, so an already translucent colour gets fainter
// still. The result is rounded and held to 0..255 before the cast to uint8, which would otherwise
// wrap: 255 at 0.02 gives 5, and a factor above 1 stops at 255.
juce::Colour ScaledAlpha(juce::Colour colour, float factor)
{
    const int alpha = std::min(255, juce::roundToInt(static_cast<float>(colour.getAlpha()) * factor));
    return colour.withAlpha(static_cast<juce::uint8>(std::max(0, alpha)));
}

// Keeps heights derived from a control's size within 0.1..10000, so a menu item of height 0 still
// asks for a font of height 0.1.
float LimitedFontHeight(float height)
{
    return juce::jlimit(0.1f, 10000.0f, height);
}

} // namespace

// Scroll bar ---------------------------------------------------------------

void BaseLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool vertical, int thumbStart, int thumbSize, bool /*mouseOver*/,
                                    bool /*mouseDown*/)
{
    // Returns before the track is built, so a bar with nothing to scroll shows neither thumb nor
    // track.
    if (thumbSize <= 0)
        return;
    const float thickness = static_cast<float>(vertical ? width : height);
    // The corner constant counts tenths of the thickness: a value of 5 on a bar 10 thick gives a
    // track corner of 5, half the thickness and so a fully round end.
    const float cornerTenths = GetNumericConstant("scrollbar-roundedcorner") * 0.1f;
    // Also in tenths of the thickness: a value of 2 on a bar 10 thick insets the thumb by 2.
    const float indent = thickness * GetNumericConstant("scrollbar-thumbindent") * 0.1f;
    const float trackCorner = thickness * cornerTenths;
    // Uses the thickness left after the inset, so thumb and track are rounded in the same
    // proportion. With thickness 10, indent 2 and 5 tenths the thumb corner is 6 * 0.5 = 3.
    const float thumbCorner = (thickness - 2.0f * indent) * cornerTenths;

    juce::Path track;
    track.addRoundedRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                              static_cast<float>(height), trackCorner);
    juce::Path thumb;
    // The indent is taken off all four sides, the ends included, so the visible thumb is shorter
    // than thumbSize: start 20, size 40 and indent 2 paint from 22 over a length of 36.
    if (vertical)
        thumb.addRoundedRectangle(static_cast<float>(x) + indent, static_cast<float>(thumbStart) + indent,
                                  static_cast<float>(width) - 2.0f * indent,
                                  static_cast<float>(thumbSize) - 2.0f * indent, thumbCorner);
    else
        thumb.addRoundedRectangle(static_cast<float>(thumbStart) + indent, static_cast<float>(y) + indent,
                                  static_cast<float>(thumbSize) - 2.0f * indent,
                                  static_cast<float>(height) - 2.0f * indent, thumbCorner);

    const juce::Colour trackColour = bar.findColour(juce::ScrollBar::backgroundColourId);
    // A fully transparent track is skipped. When there is one it must be filled before the thumb,
    // which lies on top of it.
    if (trackColour.getAlpha() != 0) {
        g.setColour(trackColour);
        g.fillPath(track);
    }
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    g.fillPath(thumb);
}

// Twice the bar's width, but no more than its height, so the smallest thumb still fits a short
// bar: 10 by 100 gives 20, while 10 by 15 gives 15. Because the smaller value is taken in 64 bits
// first, the cast back to int loses nothing.
int BaseLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& bar)
{
    // Twice a bar width near int's limit is beyond it; the height is not.
    return static_cast<int>(std::min(int64_t{2} * bar.getWidth(), int64_t{bar.getHeight()}));
}

int BaseLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

// Buttons ------------------------------------------------------------------

void BaseLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& /*backgroundColour*/, bool highlighted,
                                           bool /*down*/)
{
    const float w = static_cast<float>(button.getWidth());
    const float h = static_cast<float>(button.getHeight());
    g.setColour(juce::Colour(highlighted ? 0xFF111116u : 0xFF1B1B20u));
    // The body is inset by one pixel on each side, which leaves a free ring for the highlight
    // outline below.
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    if (highlighted) {
        g.setColour(juce::Colour(0xFF00BCFAu));
        // The stroke is centred on the button's edge, so half of its one pixel width lies inside
        // the bounds and the outermost row is partly covered, not solid.
        g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
    }
    // Leaves black as the current colour, so drawing that follows without setting a colour does
    // not pick up the fill or the outline colour.
    g.setColour(juce::Colours::black);
}

void BaseLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool /*highlighted*/, bool down)
{
    // A disabled button gets a fixed grey whatever colours it carries. Otherwise the pressed state
    // picks the "on" or "off" colour; the toggle state is not consulted.
    if (!button.isEnabled())
        g.setColour(juce::Colour(0xFF808080u));
    else
        g.setColour(button.findColour(down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont(getTextButtonFont(button, button.getHeight()));
    // Four pixels are kept free on each side, and the text is fitted into a single line.
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification(36), 1);
}

void BaseLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // drawTickBox asks the same question, so a button gets its layout and its tick box from the
    // same style.
    if (UsesDefaultToggleDrawing()) {
        juce::LookAndFeel_V2::drawToggleButton(g, button, highlighted, down);
        return;
    }
    // The box is a square as high as the button, up to 20: a button 30 high gets 20, one 12 high
    // gets 12.
    const float box = static_cast<float>(std::min(button.getHeight(), 20));
    drawTickBox(g, button, 0.0f, 0.0f, box, box, button.getToggleState(), button.isEnabled(), highlighted, down);
    g.setColour(juce::Colours::white);
    // Must follow setColour, which would set the opacity back to that of the new colour. The
    // dimming reaches the text alone, since the tick box has been drawn by now.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    // The text starts 8 pixels after the box and ends 2 before the right edge: with a box of 20 in
    // a button 100 wide it runs from 28 to 98.
    const int textX = static_cast<int>(box) + 8;
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                     juce::Justification(33), 1);
}

void BaseLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                  float h, bool ticked, bool enabled, bool highlighted, bool down)
{
    // Past this check the enabled, highlighted and down flags have no effect; the box depends on
    // its rectangle and on ticked.
    if (UsesDefaultToggleDrawing()) {
        juce::LookAndFeel_V2::drawTickBox(g, component, x, y, w, h, ticked, enabled, highlighted, down);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2Au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked) {
        // The height asked for here does not matter, because the transform below rescales the
        // shape.
        const juce::Path tick = getTickShape(1.0f);
        g.setColour(AColour::GetInstance().GetColour("spark-blue"));
        // The tick is fitted, with its proportions kept, into 13 by 11 pixels about the middle of
        // the box. This size does not follow the box: in a 20 by 20 box at the origin the target
        // is (3, 5, 13, 11).
        g.fillPath(tick, tick.getTransformToScaleToFit(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f, true));
    }
}

// Text editor, tree view, bubble -------------------------------------------

void BaseLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A disabled editor gets no outline and no shadow.
    if (!editor.isEnabled())
        return;
    // Focus inside a child component counts too, hence the true. A read-only editor keeps the
    // plain outline even when it has the focus, as nothing can be typed there.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    // With the focus the shadow drops to three quarters of its alpha, for example from 100 to 75.
    if (focused)
        shadow = ScaledAlpha(shadow, 0.75f);
    // The two extra rows of height move the bottom edge of the bevel down, so of its three rows
    // the innermost alone falls inside the editor. Passing one colour twice gives all sides the
    // same shade.
    juce::LookAndFeel_V2::drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow);
}

juce::CaretComponent* BaseLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the new caret, as JUCE expects from this method.
    return new FocusedCaret(keyFocusOwner);
}

void BaseLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                               juce::Colour backgroundColour, bool open, bool /*mouseOver*/)
{
    const int ix = static_cast<int>(area.getX());
    const int iy = static_cast<int>(area.getY());
    const int iw = static_cast<int>(area.getWidth());
    const int ih = static_cast<int>(area.getHeight());
    // The colour named as background paints the outline and the bars; nothing is filled behind
    // them.
    g.setColour(backgroundColour);
    g.drawRoundedRectangle(area.getX(), static_cast<float>(iy + (ih - iw) / 2), static_cast<float>(iw),
                           static_cast<float>(ih), 5.0f, 1.0f);
    // The sign has a fixed size around the middle of the area: in a 20 by 20 box the bar is (6, 9,
    // 8, 2). An open node keeps this minus.
    g.fillRect(ix + iw / 2 - 4, iy + ih / 2 - 1, 8, 2);
    // A closed node adds the upright bar, which turns the minus into a plus; in the same box it is
    // (9, 6, 2, 8).
    if (!open)
        g.fillRect(ix + iw / 2 - 1, iy + ih / 2 - 4, 2, 8);
}

void BaseLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& /*bubble*/, const juce::Point<float>& tip,
                                 const juce::Rectangle<float>& body)
{
    // The arrow's base is 15 wide at most and shrinks with small bubbles, so it cannot take up a
    // whole side: a body of 40 by 20 gives min(15, 12, 6) = 6.
    const float arrowBase = std::min({15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f});
    juce::Path path;
    // The 2 pixel inset leaves room for the outline, which reaches about 0.67 pixels out from the
    // path, half of its 1.33 width.
    path.addBubble(body.reduced(2.0f), body, tip, 5.0f, arrowBase);
    g.setColour(juce::Colours::white);
    g.fillPath(path);
    g.setColour(juce::Colour(0xFF969696u));
    g.strokePath(path, juce::PathStrokeType(1.33f));
}

// Alert window -------------------------------------------------------------

int BaseLookAndFeel::getAlertBoxWindowFlags()
{
    // No drop shadow or taskbar flag is added, so the desktop window asks for transparency alone.
    return juce::ComponentPeer::windowIsSemiTransparent;
}

int BaseLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

// Pop-up menu --------------------------------------------------------------

void BaseLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int /*width*/, int /*height*/)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

// A separator is drawn and done with at once. For other items the rectangle r is used up from the
// outside in: the icon column goes first, then room for the submenu arrow, and the text gets the
// rest. The colour set in the highlight step stays current for the tick, the arrow, the text and
// the shortcut, so a step added between them must restore it.
void BaseLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool separator,
                                        bool active, bool highlighted, bool ticked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    if (separator) {
        // A tenth of the width stays free at each end, and the bar is a tenth of the height but at
        // least one pixel: 200 by 10 gives (20, 5, 160, 1).
        const int side = static_cast<int>(0.1f * static_cast<float>(w));
        g.setColour(findColour(kPopupMenuSeparatorColourId));
        g.fillRect(x + side, y + h / 2, std::max(0, w - 2 * side), std::max(1, static_cast<int>(0.1f * h)));
        return;
    }

    // An item's own colour applies while it is not highlighted; the highlighted text colour takes
    // precedence over it.
    const juce::Colour textColourOrDefault = textColour != nullptr ? *textColour
                                                                   : findColour(juce::PopupMenu::textColourId);
    // One pixel is left free all round. The floors at 0 keep an area narrower or lower than 2 from
    // giving a negative size.
    juce::Rectangle<int> r(x + 1, y + 1, std::max(0, w - 2), std::max(0, h - 2));

    if (highlighted) {
        // The side gap is 1.5 percent of the full item width, rounded down, so items less than
        // about 67 pixels wide get none.
        const int edge = static_cast<int>(0.015f * static_cast<float>(w));
        const juce::Rectangle<int> highlight(r.getX() + edge, r.getY(), std::max(0, r.getWidth() - 2 * edge),
                                             r.getHeight());
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        // This constant is a fraction of the row's height, unlike the tenths used for the scroll
        // bar: 0.5 on a row 26 high gives a corner of 13, a half circle at each end. Zero or less
        // selects the plain rectangle.
        const float cornerFraction = GetNumericConstant("popupmenu-rounded-corner-size");
        if (cornerFraction > 0.0f)
            g.fillRoundedRectangle(highlight.toFloat(), static_cast<float>(r.getHeight()) * cornerFraction);
        else
            g.fillRect(highlight);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    } else {
        g.setColour(textColourOrDefault);
    }
    // The order matters: this changes the opacity of the current colour, so the highlight above
    // stays at full strength, and an earlier call would be undone by setColour.
    if (!active)
        g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    // The font is five sevenths of the item's height, so an item 28 high gets about 20. This
    // resizes a local copy, and the member behind getPopupMenuFont keeps its height.
    font.setHeight(LimitedFontHeight(static_cast<float>(h) * 0.71428573f));
    g.setFont(font);

    // The column is five quarters of the row's height, in whole pixels: a row 26 high gives 130 /
    // 4 = 32. It is limited to the row's width.
    const int iconColumn = std::min(r.getWidth(), (5 * r.getHeight()) / 4);
    // Taken off even when there is neither icon nor tick, so the texts of all items in a menu
    // start at the same offset.
    r.removeFromLeft(iconColumn);
    const int iconInset = r.getHeight() / 4;
    // Built from x + 1 because r's left edge has already moved past the column. With a row 26 high
    // the inset is 6, and an item at the origin gets (7, 7, 20, 14).
    const juce::Rectangle<int> iconArea(x + 1 + iconInset, y + 1 + iconInset, std::max(0, iconColumn - 2 * iconInset),
                                        std::max(0, r.getHeight() - 2 * iconInset));
    const juce::Colour iconColour =
        highlighted ? findColour(juce::PopupMenu::highlightedTextColourId) : textColourOrDefault;

    if (icon != nullptr) {
        // The icon is const and belongs to the caller, while recolouring changes a drawable, so
        // the work is done on a copy that is freed at the end of the block.
        std::unique_ptr<juce::Drawable> copy = icon->createCopy();
        if (auto* textIcon = dynamic_cast<juce::DrawableText*>(copy.get())) {
            textIcon->setColour(iconColour);
            const int side = std::max(0, iconArea.getWidth());
            // A text icon gets a square as wide as the icon area and centred on its height, so it
            // may reach above and below it: (7, 7, 20, 14) becomes (7, 4, 20, 20), with a font
            // height of 20.
            const juce::Rectangle<float> square(
                static_cast<float>(iconArea.getX()),
                static_cast<float>(iconArea.getY() - (iconArea.getWidth() - iconArea.getHeight()) / 2),
                static_cast<float>(side), static_cast<float>(side));
            textIcon->setBoundingBox(juce::Parallelogram<float>(square));
            textIcon->setFontHeight(static_cast<float>(side));
            textIcon->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
        } else {
            // Black is replaced by the text colour and other colours in the icon are kept. The
            // placement below shrinks a large icon but does not enlarge a small one.
            copy->replaceColour(juce::Colours::black, iconColour);
            copy->drawWithin(g, iconArea.toFloat(),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
    } else if (ticked) {
        // Reached when there is no icon, so an item that has both shows its icon and no tick.
        const std::string tickIcon = GetTextConstant("popupmenu-tick-icon");
        if (!tickIcon.empty()) {
            juce::Font symbolFont = GetSymbolFont();
            // The symbol font takes the height of the menu font, so the glyph matches the text
            // beside it.
            symbolFont.setHeight(font.getHeight());
            g.setFont(symbolFont);
            g.drawFittedText(juce::String::fromUTF8(tickIcon.c_str()), iconArea, juce::Justification::centredLeft, 1);
            // Puts the menu font back; without this the item's text would be drawn in the symbol
            // font.
            g.setFont(font);
        } else {
            const juce::Path tick = getTickShape(1.0f);
            // Filled in the current colour, so the drawn tick follows the highlight and the
            // dimming of the item.
            g.fillPath(tick, tick.getTransformToScaleToFit(iconArea.toFloat(), true));
        }
    }

    if (hasSubMenu) {
        const std::string subMenuIcon = GetTextConstant("popupmenu-submenu-icon");
        if (!subMenuIcon.empty()) {
            juce::Font symbolFont = GetSymbolFont();
            symbolFont.setHeight(font.getHeight());
            g.setFont(symbolFont);
            // The glyph's rectangle is 97 percent of what the icon column left, which keeps it off
            // the right edge: 166 pixels give 161.
            const int markWidth = std::max(0, static_cast<int>(std::roundf(0.97f * static_cast<float>(r.getWidth()))));
            g.drawFittedText(juce::String::fromUTF8(subMenuIcon.c_str()),
                             juce::Rectangle<int>(r.getX(), r.getY(), markWidth, r.getHeight()),
                             juce::Justification(34), 1);
            g.setFont(font);
        } else {
            // Measured on the menu font at its own height, not the resized copy, so the arrow has
            // the same size in low and high items.
            const float arrow = 0.6f * getPopupMenuFont().getAscent();
            // The strip for the arrow is cut off before x1 is read, so the triangle starts at the
            // new right edge. With an ascent of 10 the arrow is 6: 6 pixels are removed, the base
            // is 6 high, and the tip lies 3.6 into the strip.
            r.removeFromRight(std::min(r.getWidth(), static_cast<int>(arrow)));
            const float x1 = static_cast<float>(r.getRight());
            const float yc = static_cast<float>(r.getY() + r.getHeight() / 2);
            juce::Path triangle;
            triangle.addTriangle(x1, yc - arrow / 2.0f, x1, yc + arrow / 2.0f, x1 + 0.6f * arrow, yc);
            g.fillPath(triangle);
        }
    }

    // Keeps 3 pixels between the text or shortcut and the arrow or the item's edge.
    r.removeFromRight(std::min(r.getWidth(), 3));
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutText.isNotEmpty()) {
        juce::Font shortcutFont = font;
        // Three quarters of the item's font height, so 20 becomes 15. The limit is applied again
        // because the product may fall below 0.1.
        shortcutFont.setHeight(LimitedFontHeight(font.getHeight() * 0.75f));
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        // Uses the same rectangle as the item's text, at its right end while the text starts at
        // the left. Text that does not fit is cut with an ellipsis.
        g.drawText(shortcutText, r.toFloat(), juce::Justification::centredRight, true);
    }
}

juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    return popupMenuFont;
}

void BaseLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int /*width*/, int /*height*/, bool /*mouseOverBar*/,
                                            juce::MenuBarComponent& /*menuBar*/)
{
    g.fillAll(juce::Colour(0xFF1C1C1Cu));
}

// Combo box ----------------------------------------------------------------

void BaseLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool /*buttonDown*/, int /*buttonX*/,
                                   int buttonY, int /*buttonW*/, int buttonH, juce::ComboBox& box)
{
    // The padding is taken off all four sides: a padding of 2 on a 100 by 30 box fills (2, 2, 96,
    // 26).
    const float padding = GetNumericConstant("combo-txt-padding");
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(padding, padding, static_cast<float>(width) - 2.0f * padding,
                           static_cast<float>(height) - 2.0f * padding, GetNumericConstant("combo-roundedcorner"));
    // A disabled box keeps its background and loses its arrow.
    if (!box.isEnabled())
        return;
    // The arrow sits at the box's left end, in the room positionComboBoxText leaves.
    const float b = static_cast<float>(buttonH);
    // All arrow coordinates are fractions of the button's height, so the arrow's place does not
    // depend on the width of the box.
    const float y0 = static_cast<float>(buttonY);
    juce::Path arrow;
    // Any value but 0 adds an upward triangle, the mirror image of the lower one about the
    // button's middle. For a height of 30 at y 0 its tip is at (15, 7.5).
    if (GetNumericConstant("combo-two-triangles") != 0.0f)
        arrow.addTriangle(0.5f * b, y0 + 0.25f * b, 0.7f * b, y0 + 0.45f * b, 0.3f * b, y0 + 0.45f * b);
    // With the same height of 30 this points down, from a base between (9, 16.5) and (21, 16.5) to
    // a tip at (15, 22.5).
    arrow.addTriangle(0.5f * b, y0 + 0.75f * b, 0.7f * b, y0 + 0.55f * b, 0.3f * b, y0 + 0.55f * b);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrow);
}

juce::Font BaseLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // The font follows the height of the box up to 17, which is reached at 20 pixels: a box 10
    // high gets 8.5, one 30 high gets 17.
    return juce::Font(std::min(0.85f * static_cast<float>(box.getHeight()), 17.0f));
}

void BaseLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label starts at 15 and runs to the right edge, with one pixel free above and below: a
    // 100 by 30 box gives (15, 1, 85, 28).
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// Slider -------------------------------------------------------------------

void BaseLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    // Only the bar style is drawn here; every other style goes to the JUCE base class unchanged.
    if (style != juce::Slider::LinearBar) {
        juce::LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                               slider);
        return;
    }
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    // sliderPos is a coordinate and not a length, so x is subtracted to get the width. The
    // fraction is cut off: 40.7 with x 0 fills 40 columns. The rest of the bar is left as it was.
    g.fillRect(x, y, static_cast<int>(sliderPos) - x, height);
}

// Windows ------------------------------------------------------------------

void BaseLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool /*mouseOver*/, bool /*dragging*/)
{
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // Three diagonals at growing distance from the corner, each a dark line with a light one a
    // pixel further out. For 40 by 40 and offset 4 the dark line runs from (36, 38) to (38, 36),
    // the light one from (35, 38) to (38, 35).
    for (const float offset : {4.0f, 8.0f, 12.0f}) {
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(fw - offset, fh - 2.0f, fw - 2.0f, fh - offset, 1.0f);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(fw - offset - 1.0f, fh - 2.0f, fw - 2.0f, fh - offset - 1.0f, 1.0f);
    }
}

void BaseLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                 int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                 bool /*drawTitleTextOnLeft*/)
{
    g.setColour(juce::Colour(0xFF111015u));
    g.fillRect(0, 0, w, h);

    juce::Font iconFont = getAlertWindowFont();
    iconFont.setHeight(20.0f);
    g.setFont(iconFont);

    // The validity check also guards the division below, as an invalid image has a height of 0.
    if (icon != nullptr && icon->isValid()) {
        // The icon is scaled to a height of 20 with its proportions kept, plus 4 pixels of space:
        // 64 by 32 gives 40 + 4 = 44.
        const int iconWidth = (20 * icon->getWidth()) / icon->getHeight() + 4;
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (h - 20) / 2, iconWidth, 20, juce::RectanglePlacement::centred, false);
        // Must run before titleSpaceX changes, since it needs the old value. A start of 4, a width
        // of 150 and an icon width of 44 give a width of 102 and a start of 52, so the right end
        // stays at 154.
        titleSpaceW -= iconWidth + titleSpaceX;
        titleSpaceX = iconWidth + 2 * titleSpaceX;
    }

    // The text font without its fallback: the font manager's error reaches the caller.
    juce::Font titleFont = AFont::GetInstance().GetFont("Inter-Regular.ttf").boldened();
    titleFont.setHeight(15.0f);
    g.setFont(titleFont);
    // Also ends the icon's reduced opacity, so the title is fully white in an inactive window too.
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(),
               juce::Rectangle<float>(static_cast<float>(titleSpaceX), static_cast<float>((h - 20) / 2),
                                      static_cast<float>(titleSpaceW), 20.0f),
               juce::Justification::centredLeft, true);
}

juce::Button* BaseLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return juce::LookAndFeel_V3::createDocumentWindowButton(buttonType);
    // Allocated for the caller, which takes ownership of the button.
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageOnButtonBackground);
    // The normal, mouse-over and pressed images, in this order. DrawableButton makes its own
    // copies, so the button does not depend on the life of this look-and-feel.
    button->setImages(&closeButtonImages[0], &closeButtonImages[1], &closeButtonImages[2]);
    return button;
}

// Tooltip window -----------------------------------------------------------

void BaseLookAndFeel::drawTooltip(juce::Graphics& /*g*/, const juce::String& /*text*/, int /*width*/,
                                  int /*height*/)
{
    // The editor shows its tooltips with its own widgets.
    CLog::Log("gui", 4, "A reactiver si c'est necessaire");
}

// Glows --------------------------------------------------------------------

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness, juce::Colour colour)
{
    // The strokes go from wide and faint to narrow and stronger, and each lies within the one
    // before, so the opacity builds up towards the path. A thickness of 40 gives half widths of
    // 20, 16, 13 and 8.
    constexpr float widths[] = {1.0f, 0.8f, 0.65f, 0.4f};
    constexpr float alphas[] = {0.02f, 0.04f, 0.06f, 0.1f};
    for (int pass = 0; pass < 4; ++pass) {
        // Scaled from the unchanged input colour in each pass, so the factors do not multiply:
        // alpha 255 gives 5, 10, 15 and 26, which add up to about 52 in the middle.
        g.setColour(ScaledAlpha(colour, alphas[pass]));
        // Curved joints and rounded ends keep corners free of spikes and let the glow run past the
        // ends of an open path.
        g.strokePath(path, juce::PathStrokeType(thickness * widths[pass], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness,
                               juce::ColourGradient gradient)
{
    // Narrow to wide, the reverse of the plain colour version: the stops only get fainter from
    // pass to pass, so the strongest stroke has to be the narrowest and come first.
    constexpr float widths[] = {0.4f, 0.65f, 0.8f, 1.0f};
    // Applied in turn to the same stops, so the strokes see 0.2, 0.1, 0.06 and 0.048.
    constexpr float alphas[] = {0.2f, 0.5f, 0.6f, 0.8f};
    for (int pass = 0; pass < 4; ++pass) {
        // Works on the by-value parameter, so the caller's gradient is untouched. The alpha is
        // rounded in each pass and the error carries on: a stop of 100 goes to 20, 10, 6 and 5,
        // and one that reaches 0 stays there.
        for (int stop = 0; stop < gradient.getNumColours(); ++stop)
            gradient.setColour(stop, ScaledAlpha(gradient.getColour(stop), alphas[pass]));
        g.setGradientFill(gradient);
        g.strokePath(path, juce::PathStrokeType(thickness * widths[pass], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness,
                                     float glowThickness, juce::Colour colour)
{
    // The glow goes first so that the sharp line lies on top. It leaves a nearly transparent
    // colour in the context, which is why the colour is set again afterwards.
    DrawGlow(g, path, glowThickness, colour);
    g.setColour(colour);
    // Mitred joints and butt ends keep the line sharp and end it exactly at the path's ends, while
    // the glow reaches beyond them.
    g.strokePath(path, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float strokeThickness,
                                     float glowThickness, const juce::ColourGradient& gradient)
{
    // DrawGlow fades a copy of its own, so the gradient set on the next line still has its full
    // opacity.
    DrawGlow(g, path, glowThickness, gradient);
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(strokeThickness, juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokeWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                     juce::Colour colour, const juce::PathStrokeType& strokeType)
{
    // strokeType shapes the line alone; the glow below it keeps its curved joints and rounded
    // ends.
    DrawGlow(g, path, glowThickness, colour);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

void BaseLookAndFeel::FillWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                   juce::Colour colour)
{
    // The glow is centred on the outline, so an opaque fill hides its inner half: a glow thickness
    // of 10 shows about 5 pixels around the shape.
    DrawGlow(g, path, glowThickness, colour);
    g.setColour(colour);
    g.fillPath(path);
}

} // namespace Vellmar::DuveZezorizIdo
