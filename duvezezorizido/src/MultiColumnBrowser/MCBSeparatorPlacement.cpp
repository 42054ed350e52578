/*
 * Computes the pixel rectangle of a separator copy from its template and item index, and builds
 * the copy's name. Both functions depend on their arguments alone.
 */
#include "duvezezorizido/src/MultiColumnBrowser/MCBSeparatorPlacement.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

juce::Rectangle<int> PlaceSeparator(const juce::Rectangle<float>& templateBounds, float scale, std::uint64_t index,
                                    float itemHeight, float itemWidth, int itemsPerRow, bool vertical)
{
    // The template is scaled and rounded down here, while the item sizes are used as given, so the
    // caller passes them already scaled.
    double x = std::floor(static_cast<double>(templateBounds.getX()) * scale);
    double y = std::floor(static_cast<double>(templateBounds.getY()) * scale);
    const double w = std::floor(static_cast<double>(templateBounds.getWidth()) * scale);
    const double h = std::floor(static_cast<double>(templateBounds.getHeight()) * scale);
    const double a = itemHeight;
    const double b = itemWidth;
    const int columns = itemsPerRow < 0 ? 0 : itemsPerRow;
    if (columns > 1) {
        // Counts the items up to and including this one: index 4 with 3 columns gives n = 5, so
        // one full row and two items in the next.
        const std::uint64_t n = index + 1;
        const auto row = static_cast<double>(n / static_cast<std::uint64_t>(columns));
        const auto pos = static_cast<double>(n % static_cast<std::uint64_t>(columns));
        if (vertical) {
            x = (x + b) * pos;
            y = (row - 1.0) * a + row * y;
        } else {
            // Index 5 with 3 columns ends row two: with y 2 and items 30 high, (2 + 30) * 2 = 64.
            y = (y + a) * row;
        }
    } else if (columns == 1) {
        const auto i = static_cast<double>(index);
        // The template's y is replaced, its x kept. Each earlier separator adds its height: index
        // 2, items 40 and separator 2 high give 3 * 40 + 2 * 2 = 124.
        y = (i + 1.0) * a + i * h;
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

std::string SeparatorCopyName(const std::string& templateName, std::int64_t index)
{
    return index == -1 ? templateName : templateName + "_" + std::to_string(index);
}

}  // namespace Vellmar::DuveZezorizIdo
