#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The limits a resize corner keeps its parent's size within; an aspect
// ratio of 0 leaves the proportions free.
struct CornerSizeConstraints
{
    static constexpr int kUnbounded = 1073741823; // 2^30 - 1

    int minWidth = 0;
    int maxWidth = kUnbounded;
    int minHeight = 0;
    int maxHeight = kUnbounded;
    double aspectRatio = 0.0; // width / height

    // Clamps the target's size, then, with an aspect ratio, fits the side the
    // current proportions say is too long. The target keeps its position.
    void Constrain(juce::Rectangle<int>& target, const juce::Rectangle<int>& current) const;
};

// The screen height left below a top edge on screen: the union of the
// display areas (empty without displays) from its top to its bottom, minus
// that edge.
int AvailableHeightBelow(const std::vector<juce::Rectangle<int>>& displayAreas, int topOnScreen);
// AvailableHeightBelow over JUCE's displays.
int AvailableHeightBelow(int topOnScreen);

} // namespace Vellmar::DuveZezorizIdo
