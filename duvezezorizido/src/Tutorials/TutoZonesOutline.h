#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Which edge of the followed rectangle the walk runs along: 0 right along the
// top, 1 down along the right, 2 left along the bottom, 3 up along the left.
// The rectangle always lies on the right-hand side of the travel.
using OutlineDirection = std::uint8_t;

// The outer boundary of each group of touching rectangles (overlapping,
// sharing an edge piece or a corner) as one closed sub-path, traced clockwise
// on screen from the bottom-left corner of the group's leftmost rectangle.
// Sub-paths come in the order the groups were formed; holes get none. The
// zones are expected disjoint: a walk that never returns to its start (as
// over overlapping rectangles) is closed where it stands, and logged.
juce::Path TraceZonesOutline(const juce::RectangleList<int>& zones);

// Appends the group's outline from the edge of rect that begins at from,
// until an edge ends at start; then closes the sub-path.
void TraceOutlineEdge(juce::Path& path, juce::Rectangle<int> rect, juce::Point<int> from,
                      const std::vector<juce::Rectangle<int>>& group, OutlineDirection direction,
                      juce::Point<int> start);

} // namespace Vellmar::DuveZezorizIdo
