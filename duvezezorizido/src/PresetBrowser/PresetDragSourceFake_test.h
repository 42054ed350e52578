/*
 * A drag source for tests that answers from a public preset list the test fills, and counts how
 * often the full list is fetched.
 */
#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A component presets are dragged from.
class FakePresetDragSource : public juce::Component, public IPresetDragSource
{
public:
    std::string GetFirstPresetPath() override { return presets.empty() ? std::string() : presets.front().path; }
    std::vector<DraggedPreset> GetDraggedPresets() override
    {
        ++reads;
        return presets;
    }
    int GetDraggedPresetCount() override { return static_cast<int>(presets.size()); }

    std::vector<DraggedPreset> presets;
    // GetDraggedPresets raises it; the count and first-path queries leave it alone.
    int reads = 0;
};

} // namespace Vellmar::DuveZezorizIdo
