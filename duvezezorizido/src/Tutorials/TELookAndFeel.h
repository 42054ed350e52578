#pragma once

#include "duvezezorizido/src/BaseLookAndFeel.h"

namespace Vellmar::DuveZezorizIdo {

// The tutorial editor window's buttons: the editor's look-and-feel with its
// own button background. Each window part holds one by value and sets it on
// its buttons. It is not the process-wide look-and-feel: destroying one
// leaves the editor's colour table and fonts alone. Message thread.
class TELookAndFeel : public BaseLookAndFeel
{
public:
    TELookAndFeel();
    ~TELookAndFeel() override = default;

    // A square box or, for a button joined to a neighbour on its left or
    // right, a box rounded on its free side; the background's saturation and
    // alpha follow focus and enablement, and down or hovered buttons are
    // contrasted. Outlined in the button's combo-box outline colour.
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The fill colour drawButtonBackground uses.
    static juce::Colour ButtonBaseColour(const juce::Button& button, juce::Colour backgroundColour, bool highlighted,
                                         bool down);
};

} // namespace Vellmar::DuveZezorizIdo
