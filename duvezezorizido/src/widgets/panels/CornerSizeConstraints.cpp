#include "duvezezorizido/src/widgets/panels/CornerSizeConstraints.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

void CornerSizeConstraints::Constrain(juce::Rectangle<int>& target, const juce::Rectangle<int>& current) const
{
    int w = std::max(minWidth, std::min(target.getWidth(), maxWidth));
    int h = std::max(minHeight, std::min(target.getHeight(), maxHeight));
    if (w > 0 && h > 0 && aspectRatio > 0.0) {
        const double currentRatio =
            current.getHeight() > 0
                ? std::abs(static_cast<double>(current.getWidth()) / static_cast<double>(current.getHeight()))
                : 0.0;
        const double newRatio = std::abs(static_cast<double>(w) / static_cast<double>(h));
        if (currentRatio > newRatio) {
            w = static_cast<int>(h * aspectRatio);
            if (w < minWidth || w > maxWidth) {
                w = std::clamp(w, minWidth, maxWidth);
                h = static_cast<int>(w / aspectRatio + 0.5);
            }
        } else {
            h = static_cast<int>(w / aspectRatio);
            if (h < minHeight || h > maxHeight) {
                h = std::clamp(h, minHeight, maxHeight);
                w = static_cast<int>(h * aspectRatio + 0.5);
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
