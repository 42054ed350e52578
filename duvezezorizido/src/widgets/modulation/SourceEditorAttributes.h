#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// How a source editor lays out and colours its knobs, read from its node
// (or its style) for nS sources.
struct SourceEditorAttributes
{
    // Throws CException when "src-colors" does not give exactly nS colours,
    // "src-tooltips" is neither empty nor nS texts, a "src-bipolar" index is
    // not below nS, or "max-knob-per-row" is 0 (the layout divides by it).
    SourceEditorAttributes(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                           uint32_t nbSources);

    bool IsBipolar(uint32_t source) const { return source < srcBipolar.size() && srcBipolar[source]; }

    int knobSize = 60;
    int sidechainKnobSize = 30;
    int spaceBetweenKnobs = 0;
    uint8_t maxKnobPerRow = 4;
    int bgMargin = 15;
    int margin = 10;
    std::vector<juce::Colour> srcColors;
    std::vector<std::string> srcTooltips;
    // Display order of the sources the matrix model looks at; items keep
    // their low 8 bits, so entries at or above nS may occur.
    std::vector<uint8_t> srcDisplayed;
    std::vector<bool> srcBipolar; // nS bits
    juce::Colour sidechainZoneBgColor{0xFF2B2B2Bu};
    // Set from the background child once the children are loaded.
    float bgBorderThickness = 0.0f;
    float bgRoundedCornersSize = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
