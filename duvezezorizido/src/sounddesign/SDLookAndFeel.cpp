/*
 * Paints the scroll bars, button backgrounds and toggle arrows of the sound-designer window. The
 * scroll bar is built here from two rounded paths, a slot and a thumb, that are filled and then
 * shaded. Button painting first works out a fill through ButtonBaseColour and hands it to the
 * shared authoring-button helpers, while toggles fill the path ToggleArrow returns. Nothing is
 * kept between calls, so each drawing depends only on its arguments.
 */
#include "duvezezorizido/src/sounddesign/SDLookAndFeel.h"

#include "duvezezorizido/src/AuthoringButtons.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr float kSdButtonCornerSize = 6.0f;
constexpr float kSdToggleOnAngleRadians = 0.5f;
// sin(60 degrees): the height of the equilateral arrow over its width.
constexpr float kSdArrowHeightRatio = 0.8660254f;

} // namespace

SDLookAndFeel::SDLookAndFeel() : BaseLookAndFeel("SDLookAndFeel") {}

// Scroll bar ---------------------------------------------------------------

void SDLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& /*bar*/, int x, int y, int width, int height,
                                  bool vertical, int thumbStart, int thumbSize, bool /*mouseOver*/,
                                  bool /*mouseDown*/)
{
    // The whole area is painted first, so the corners outside the slot's rounded ends come out
    // white.
    g.fillAll(juce::Colours::white);

    // The smaller side is the bar's thickness in either orientation. At 20 thick the slot is inset
    // by 1 and is 18 thick with radius 9; the thumb is inset by 2 and is 16 thick with radius 8.
    const float slotIndent = std::min(width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);

    juce::Path slot;
    juce::Path thumb;
    // Gradient across the bar: from 0.6 of its thickness to its far edge.
    float gx1 = 0.0f, gy1 = 0.0f, gx2 = 0.0f, gy2 = 0.0f;
    if (vertical) {
        const float slotThickness = fw - 2.0f * slotIndent;
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, slotThickness, fh - 2.0f * slotIndent,
                                 slotThickness * 0.5f);
        // With a size of zero the path stays empty, which is what ends the drawing early further
        // down.
        if (thumbSize > 0) {
            const float thumbThickness = fw - 2.0f * thumbIndent;
            // thumbStart is taken as a coordinate in the same space as y, so y is not added to it.
            // A start of 100 and a size of 60 on a bar 20 wide give a thumb from 102 to 158.
            thumb.addRoundedRectangle(fx + thumbIndent, static_cast<float>(thumbStart) + thumbIndent, thumbThickness,
                                      static_cast<float>(thumbSize) - 2.0f * thumbIndent, thumbThickness * 0.5f);
        }
        // Only the coordinates across the bar are set; the other pair stays 0, so the shade
        // doesn't vary along the bar. At 20 wide it runs from 12 to 20.
        gx1 = fx + fw * 0.6f;
        gx2 = fx + fw;
    } else {
        const float slotThickness = fh - 2.0f * slotIndent;
        slot.addRoundedRectangle(fx + slotIndent, fy + slotIndent, fw - 2.0f * slotIndent, slotThickness,
                                 slotThickness * 0.5f);
        // The same steps as for a vertical bar with the axes swapped: thumbStart now runs along x.
        if (thumbSize > 0) {
            const float thumbThickness = fh - 2.0f * thumbIndent;
            thumb.addRoundedRectangle(static_cast<float>(thumbStart) + thumbIndent, fy + thumbIndent,
                                      static_cast<float>(thumbSize) - 2.0f * thumbIndent, thumbThickness,
                                      thumbThickness * 0.5f);
        }
        gy1 = fy + fh * 0.6f;
        gy2 = fy + fh;
    }

    g.setColour(juce::Colours::black);
    g.fillPath(slot);
    g.setGradientFill(
        juce::ColourGradient(juce::Colours::transparentBlack, gx1, gy1, juce::Colour(0x19000000), gx2, gy2, false));
    g.fillPath(slot);

    if (thumb.isEmpty())
        return;
    g.setColour(juce::Colours::white);
    g.fillPath(thumb);
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0x10000000), gx1, gy1, juce::Colours::transparentBlack, gx2, gy2, false));
    {
        // The saved state puts the clip back at the end of this block. Without it the outline
        // below would be cut to half of the thumb.
        const juce::Graphics::ScopedSaveState saved(g);
        // Only the far half is shaded. At 20 wide the clip starts at 10, the shade is at its
        // strongest up to 12 and fades out at 20. The clip is as wide as the bar and so reaches
        // past its edge, where the thumb has nothing to fill.
        if (vertical)
            g.reduceClipRegion(x + width / 2, y, width, height);
        else
            g.reduceClipRegion(x, y + height / 2, width, height);
        g.fillPath(thumb);
    }
    g.setColour(juce::Colour(0x4c000000));
    g.strokePath(thumb, juce::PathStrokeType(0.4f));
}

// Buttons ------------------------------------------------------------------

juce::Colour SDLookAndFeel::ButtonBaseColour(const juce::Button& button, juce::Colour backgroundColour,
                                             bool highlighted, bool down)
{
    return AuthoringButtonColour(button, backgroundColour, highlighted, down);
}

void SDLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                         const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // The colour is settled before painting, so the highlighted and down states reach the helper
    // only through the fill.
    const juce::Colour fill = ButtonBaseColour(button, backgroundColour, highlighted, down);
    DrawAuthoringButtonBackground(g, button, fill, kSdButtonCornerSize);
}

// For a width of 10 the corners are (0, 0) and (10, 0) and the tip is (5, 8.66). The turn is about
// the origin, the left corner, and not about the middle, so that corner stays in place while the
// other two move.
juce::Path SDLookAndFeel::ToggleArrow(float width, bool on)
{
    juce::Path arrow;
    arrow.addTriangle(0.0f, 0.0f, width, 0.0f, width * 0.5f, width * kSdArrowHeightRatio);
    if (on)
        arrow.applyTransform(juce::AffineTransform::rotation(kSdToggleOnAngleRadians));
    return arrow;
}

void SDLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool /*highlighted*/,
                                     bool /*down*/)
{
    // The size comes from the button's width alone. The arrow starts at the top left corner, and a
    // button 10 wide needs about 10 of height to show the turned tip.
    g.setColour(juce::Colours::white);
    g.fillPath(ToggleArrow(static_cast<float>(button.getWidth()), button.getToggleState()));
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
