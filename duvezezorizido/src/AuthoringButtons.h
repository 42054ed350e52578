#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// The buttons of the authoring windows (tutorial editor, sound designer).

// Their fill: saturation x1.3 with keyboard focus (x0.9 without), half alpha
// when the button or a parent is disabled, contrasted by 0.2 down or 0.05
// highlighted.
juce::Colour AuthoringButtonColour(const juce::Button& button, juce::Colour backgroundColour, bool highlighted,
                                   bool down);

// A square box outlined in the combo-box outline colour, or, for a button
// joined on its left or right, a box rounded by cornerSize on its free sides.
void DrawAuthoringButtonBackground(juce::Graphics& g, juce::Button& button, juce::Colour fill, float cornerSize);

} // namespace Vellmar::DuveZezorizIdo
