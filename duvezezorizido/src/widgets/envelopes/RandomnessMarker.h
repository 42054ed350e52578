#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

// A click-transparent overlay on a point showing how far it may be
// randomised: fading cones from the point's dot to the edges of the ranges.
// Its owner sizes, moves and fills it. Message thread.
class RandomnessMarker : public SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre);

    void PaintDrawables(juce::Graphics& g) override;

    int index;
    bool selected = false;
    juce::Colour colour{0xFFFFFFFFu};
    int dotSize = 0;       // pixels
    float randomX = 0.0f;  // fraction of the width
    float randomY = 0.0f;  // fraction of the height
};

} // namespace Vellmar::DuveZezorizIdo
