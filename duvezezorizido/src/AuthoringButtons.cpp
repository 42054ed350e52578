/*
 * Computes the fill of a button from its state and paints its box. The two functions share no
 * state: the caller passes the colour on as the fill.
 */
#include "duvezezorizido/src/AuthoringButtons.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

juce::Colour AuthoringButtonColour(const juce::Button& button, juce::Colour backgroundColour, bool highlighted,
                                   bool down)
{
    // Colour caps the saturation at 1; isEnabled also answers for the parents.
    const juce::Colour base = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                                  .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Tested before highlighted, so a button that is both pressed and under the mouse gets the
    // stronger contrast of 0.2.
    if (down)
        return base.contrasting(0.2f);
    if (highlighted)
        return base.contrasting(0.05f);
    return base;
}

void DrawAuthoringButtonBackground(juce::Graphics& g, juce::Button& button, juce::Colour fill, float cornerSize)
{
    // The half-pixel inset puts the one-pixel outline on whole pixels: a width of 100 spans 0.5 to
    // 99.5. The max keeps an empty button from giving a negative size.
    const juce::Rectangle<float> box(0.5f, 0.5f, static_cast<float>(std::max(button.getWidth() - 1, 0)),
                                     static_cast<float>(std::max(button.getHeight() - 1, 0)));
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    if (left || right) {
        juce::Path shape;
        // The flags go top left, top right, bottom left, bottom right. A button joined on both
        // sides has four square corners.
        shape.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight(), cornerSize, cornerSize,
                                  !left, !right, !left, !right);
        g.setColour(fill);
        g.fillPath(shape);
        g.setColour(outline);
        g.strokePath(shape, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(fill);
    g.fillRect(box);
    g.setColour(outline);
    g.drawRect(box, 1.0f);
}

} // namespace Vellmar::DuveZezorizIdo
