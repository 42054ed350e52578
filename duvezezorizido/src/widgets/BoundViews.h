#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One widget of a tree that has a parameter binding (IViewControlled) or is a
// two-state button, as an inspector sees it.
struct BoundViewRecord
{
    std::string componentName;
    // The bound ids (-1 entries left out) and their parameters' names, in
    // entry order; a name is empty when the entry has no controller.
    std::vector<int32_t> paramIds;
    std::vector<std::string> paramNames;
    // In the coordinates of the tree's root.
    juce::Rectangle<int> bounds;
    // The widget and every parent up to the root are visible.
    bool showing = false;
    // Index of the nearest recorded ancestor in the list; -1 when none.
    int parent = -1;
};

// The bound views and buttons under root (root excluded), in tree order
// (parents before children, children in z-order). Message thread; does not
// throw.
std::vector<BoundViewRecord> CollectBoundViews(const juce::Component& root);

// The records as an XML text:
// <editor width=".." height=".."><view name=".." x y w h showing="0|1" parent="..">
// <param id=".." name=".."/>...</view>...</editor>. Allocates.
std::string BoundViewsToXml(const juce::Component& root, const std::vector<BoundViewRecord>& views);

} // namespace Vellmar::DuveZezorizIdo
