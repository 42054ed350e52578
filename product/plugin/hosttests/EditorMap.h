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
    // While it shows: its first parameter's normalised value (-1: not
    // listed), its learn state ("L" MIDI learn on, "S" selected for learn)
    // and the controller and channel learnt for it (-1: none).
    double value = -1.0;
    std::string learn{};
    int controller = -1;
    int channel = -1;
};

// What the editor shows beside its controls: the value bubble, a status
// label (name given), the undo history list.
struct EditorMapOverlay
{
    std::string name;
    std::string text;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool showing = false;
    // A filter list's item: switched on; has the keyboard focus.
    bool selected = false;
    bool focused = false;
    // The bubble's text: its typeface and point height as drawn.
    std::string font{};
    double points = 0.0;
};

// A control of the keyboard's focus order: its layer, accessible title and
// place, and whether it has the keyboard focus.
struct EditorMapFocus
{
    std::string layer;
    std::string name;
    std::string title;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool showing = false;
    bool focused = false;
};

// One state of the undo history list, in the editor's coordinates.
struct EditorMapHistoryRow
{
    std::string name;
    int y = 0;
    int h = 0;
    bool selected = false;
};

// A showing preset list: its rows' preset names and type texts, in order
// (the first rows of a long list; rows counts them all).
struct EditorMapPresetList
{
    std::string name;
    int rows = 0;
    std::vector<std::string> names;
    std::vector<std::string> types;
};

// The text field being typed into: its widget's name, its text and the
// selected range of characters; name and text empty when none is.
struct EditorMapEditing
{
    std::string name;
    std::string text;
    int selectionStart = 0;
    int selectionEnd = 0;
};

// The preset browser's mode and the display name of the tags list's
// selected tag ("Liked" for the Liked entry); mode -1 without a browser.
struct EditorMapBrowser
{
    int mode = -1;
    std::string tag;
};

struct EditorMap
{
    int width = 0;
    int height = 0;
    // Frames the editor's OpenGL renderer drew so far.
    uint64_t frames = 0;
    std::vector<EditorMapView> views;
    EditorMapOverlay bubble;
    std::vector<EditorMapOverlay> labels;
    EditorMapOverlay history;
    std::vector<EditorMapHistoryRow> historyRows;
    std::vector<EditorMapPresetList> presetLists;
    // The shown items of the filter lists (banks, types, playlists): their
    // views' names and the texts they show.
    std::vector<EditorMapOverlay> items;
    // The controls of the focus order, layer by layer.
    std::vector<EditorMapFocus> focusOrder;
    EditorMapEditing editing;
    EditorMapBrowser browser;

    // Whether view a lies inside view b in the widget tree.
    bool IsInside(size_t a, size_t b) const;
    // The showing view bound to the parameter with the largest area; null when none.
    const EditorMapView* Control(const std::string& param) const;
    // The same among the views whose first parameter it is (its knob, not a
    // screen that also draws it).
    const EditorMapView* OwnControl(const std::string& param) const;
    // The view of that name (shown or not); null when none.
    const EditorMapView* Button(const std::string& name) const;
    // The status label of that name; null when none.
    const EditorMapOverlay* Label(const std::string& name) const;
    // The shown filter list item showing that text; null when none does.
    const EditorMapOverlay* Item(const std::string& text) const;
    // The showing preset list of that name; null when none shows.
    const EditorMapPresetList* PresetList(const std::string& name) const;
    // The control of the focus order that has the keyboard focus; null when none.
    const EditorMapFocus* Focused() const;
    // The shown filter list item that has the keyboard focus; null when none.
    const EditorMapOverlay* FocusedItem() const;
};

// False when the file is missing or holds no editor element.
bool ReadEditorMap(const std::string& path, EditorMap& map);

} // namespace KestrolynHostTests
