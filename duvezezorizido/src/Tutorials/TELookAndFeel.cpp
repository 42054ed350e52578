#include "duvezezorizido/src/Tutorials/TELookAndFeel.h"

#include "duvezezorizido/src/AuthoringButtons.h"

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr float kTutoEditorCornerSize = 6.0f;

} // namespace

TELookAndFeel::TELookAndFeel() : BaseLookAndFeel(std::string()) {}

juce::Colour TELookAndFeel::ButtonBaseColour(const juce::Button& button, juce::Colour backgroundColour,
                                             bool highlighted, bool down)
{
    return AuthoringButtonColour(button, backgroundColour, highlighted, down);
}

void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const juce::Colour fill =
        ButtonBaseColour(button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    DrawAuthoringButtonBackground(g, button, fill, kTutoEditorCornerSize);
}

} // namespace Vellmar::DuveZezorizIdo
