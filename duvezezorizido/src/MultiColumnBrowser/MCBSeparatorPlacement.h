#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// Where a column places the separator copy that follows item `index`, from
// the template's unscaled bounds and the GUI scale factor. `itemsPerRow` -1
// or 0 keeps the scaled template bounds; 1 stacks item, separator, item ...;
// more lays a grid, a vertical separator between the items of a row and a
// horizontal one between rows.
juce::Rectangle<int> PlaceSeparator(const juce::Rectangle<float>& templateBounds, float scale, std::uint64_t index,
                                    float itemHeight, float itemWidth, int itemsPerRow, bool vertical);

// The name of a copy: the template's for index -1, else "<template>_<index>",
// by which the column finds the copy again.
std::string SeparatorCopyName(const std::string& templateName, std::int64_t index);

}  // namespace Vellmar::DuveZezorizIdo
