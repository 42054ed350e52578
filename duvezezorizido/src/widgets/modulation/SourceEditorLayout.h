#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The geometry of a source editor's full layout: knobs (entries, then the
// visible fixed items) in rows under or above the destination widget. Sizes
// are scaled pixels; positions of the editor are in its parent's
// coordinates, those of the items and the background in the editor's.
struct SourceEditorLayout
{
    struct Input
    {
        int knobW = 0;      // "knob-size"
        int scH = 0;        // "sidechain-knob-size"
        int gap = 0;        // "space-between-knobs"
        int pad = 0;        // "margin"
        int bgM = 0;        // "bg-margin" (0 without a background)
        uint8_t maxRow = 4; // "max-knob-per-row", at least 1
        // One flag per entry: the entry has a sidechain knob line under it.
        std::vector<bool> entrySidechains;
        uint8_t nbPlaceholders = 0;
        // Amount knobs, sidechain knobs and drop zones are equally many.
        bool listsEqual = false;
        bool dragInProgress = false;
        // One entry that is the dragged amount, or no entry and no drag.
        bool single = false;
        juce::Rectangle<int> ownerArea;
        int parentWidth = 0;
        int parentHeight = 0;
    };

    // Items beyond 255 in all are not placed (the counts are 8-bit).
    static SourceEditorLayout Compute(const Input& in);

    uint8_t rows = 0;
    uint8_t perRow = 0;
    int contentW = 0;
    int contentH = 0;
    juce::Rectangle<int> editorBounds;
    juce::Rectangle<int> backgroundBounds;
    // Top left corner of each item, entries first.
    std::vector<juce::Point<int>> items;
};

} // namespace Vellmar::DuveZezorizIdo
