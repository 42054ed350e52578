#pragma once

#include "duvezezorizido/src/Tutorials/TutoDescription.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// How the tutorial list draws the texts of one style; sizes and gaps at GUI scale 1.
struct TutoListTextFormat
{
    juce::Font font;
    float fontSize = 26.0f;
    juce::Colour textColour = juce::Colours::white;
    float textY = 8.0f;
    float textX = 0.0f;
    bool uppercase = false;
};

// How the step text display draws the texts of one style.
struct TutoDisplayTextFormat
{
    juce::Font font;
    float fontSize = 26.0f;
    juce::Colour textColour = juce::Colours::white;
    float textY = 8.0f;
    bool uppercase = false;
};

// Reads the node's children named after a text style into the formats:
// "font", "fontsize", "text-color", "text-y" required, and with withTextX
// also "text-x"; "uppercase" optional. Styles without a child keep theirs.
// Throws the shared reader's "Attribute (<name>) required not defined".
void ReadTutoTextFormats(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                         std::array<TutoListTextFormat, kTutoTextStyleCount>& formats, bool withTextX);

// The font of the file, the default font when it cannot be loaded.
juce::Font LoadTutoFont(const std::string& fileName);

} // namespace Vellmar::DuveZezorizIdo
