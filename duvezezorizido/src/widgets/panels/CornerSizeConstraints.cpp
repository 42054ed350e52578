/*
 * Fits a proposed size into limits and an optional width-to-height ratio, and measures the screen
 * height left under an edge. Constrain clamps both sides, then derives one from the other and
 * clamps again if the derived side leaves its range. The second AvailableHeightBelow only gathers
 * JUCE's display areas for the first, which therefore works without a screen.
 */
#include "duvezezorizido/src/widgets/panels/CornerSizeConstraints.h"

#include "basictools/math/SaturatedInt.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

void CornerSizeConstraints::Constrain(juce::Rectangle<int>& target, const juce::Rectangle<int>& current) const
{
    // A minimum above its maximum gives way to it.
    const int lowestWidth = std::min(minWidth, maxWidth);
    const int lowestHeight = std::min(minHeight, maxHeight);
    // std::clamp requires low <= high, which the lowest values guarantee: a minimum of 500 with a
    // maximum of 400 gives 400.
    int w = std::clamp(target.getWidth(), lowestWidth, maxWidth);
    int h = std::clamp(target.getHeight(), lowestHeight, maxHeight);
    if (w > 0 && h > 0 && aspectRatio > 0.0) {
        // Without a current height the ratio counts as 0, so the height follows the width.
        const double currentRatio =
            current.getHeight() > 0
                ? std::abs(static_cast<double>(current.getWidth()) / static_cast<double>(current.getHeight()))
                : 0.0;
        const double newRatio = std::abs(static_cast<double>(w) / static_cast<double>(h));
        if (currentRatio > newRatio) {
            w = SaturatedInt(h * aspectRatio);
            if (w < lowestWidth || w > maxWidth) {
                w = std::clamp(w, lowestWidth, maxWidth);
                h = SaturatedInt(w / aspectRatio + 0.5);
            }
        } else {
            h = SaturatedInt(w / aspectRatio);
            if (h < lowestHeight || h > maxHeight) {
                h = std::clamp(h, lowestHeight, maxHeight);
                // For 1200x600 at ratio 1.667 and a maximum height of 650, h goes from 720 to 650
                // and w becomes 1083.
                w = SaturatedInt(h * aspectRatio + 0.5);
            }
        }
    }
    target.setSize(w, h);
}

int AvailableHeightBelow(const std::vector<juce::Rectangle<int>>& displayAreas, int topOnScreen)
{
    int top = 0;
    int height = 0;
    if (!displayAreas.empty()) {
        top = displayAreas.front().getY();
        int bottom = displayAreas.front().getBottom();
        for (const juce::Rectangle<int>& area : displayAreas) {
            top = std::min(top, area.getY());
            bottom = std::max(bottom, area.getBottom());
        }
        height = bottom - top;
    }
    // top + height is the lowest bottom edge, so a topOnScreen beneath it gives a negative result.
    return top + height - topOnScreen;
}

int AvailableHeightBelow(int topOnScreen)
{
    std::vector<juce::Rectangle<int>> areas;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back(display.totalArea);
    return AvailableHeightBelow(areas, topOnScreen);
}

} // namespace Vellmar::DuveZezorizIdo
