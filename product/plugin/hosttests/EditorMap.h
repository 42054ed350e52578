// The editor's map of its bound views and buttons, as the plug-in writes it
// when KESTROLYN_EDITOR_MAP names a file: read on the host's side with the
// standard library alone (the benchmarks link no JUCE).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KestrolynHostTests {

struct EditorMapView
{
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool showing = false;
    // Index of the nearest listed ancestor; -1 when none.
    int parent = -1;
    std::vector<std::string> params;
    // The parameters' identifiers, in the order of params.
    std::vector<uint32_t> paramIds;
};

struct EditorMap
{
    int width = 0;
    int height = 0;
    // Frames the editor's OpenGL renderer drew so far.
    uint64_t frames = 0;
    std::vector<EditorMapView> views;

    // Whether view a lies inside view b in the widget tree.
    bool IsInside(size_t a, size_t b) const;
    // The showing view bound to the parameter with the largest area; null when none.
    const EditorMapView* Control(const std::string& param) const;
};

// False when the file is missing or holds no editor element.
bool ReadEditorMap(const std::string& path, EditorMap& map);

} // namespace KestrolynHostTests
