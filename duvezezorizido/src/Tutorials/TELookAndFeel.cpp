#include "duvezezorizido/src/Tutorials/TELookAndFeel.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr float kTutoEditorCornerSize = 6.0f;

} // namespace

TELookAndFeel::TELookAndFeel() : BaseLookAndFeel(std::string()) {}

juce::Colour TELookAndFeel::ButtonBaseColour(const juce::Button& button, juce::Colour backgroundColour,
                                             bool highlighted, bool down)
{
    // Colour caps the saturation at 1; isEnabled also answers for the parents.
    juce::Colour base = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (down)
        return base.contrasting(0.2f);
    if (highlighted)
        return base.contrasting(0.05f);
    return base;
}

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const juce::Rectangle<float> box(0.5f, 0.5f, static_cast<float>(std::max(button.getWidth() - 1, 0)),
                                     static_cast<float>(std::max(button.getHeight() - 1, 0)));
    const juce::Colour base =
        ButtonBaseColour(button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    if (left || right) {
        juce::Path shape;
        shape.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight(), kTutoEditorCornerSize,
                                  kTutoEditorCornerSize, !left, !right, !left, !right);
        g.setColour(base);
        g.fillPath(shape);
        g.setColour(outline);
        g.strokePath(shape, juce::PathStrokeType(1.0f));
        return;
    }
    g.setColour(base);
    g.fillRect(box);
    g.setColour(outline);
    g.drawRect(box, 1.0f);
}

} // namespace Vellmar::DuveZezorizIdo
