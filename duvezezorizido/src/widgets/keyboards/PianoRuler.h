#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class ZoomableComponent;

// The vertical note ruler beside a piano-roll view ("pianoruler"): one row
// per note, highest at the top, key colours in the right half, a label at
// every C, lines under every C and F, and a label for the hovered note
// (slot "SetHoveredNote", negative: none). It lives inside the zoomed content
// of the ZoomableComponent named by "zoomable-comp": a vertical drag scrolls
// that content, a horizontal one zooms it vertically around the pointer, up
// to "max-zoom" times the content's declared height. Message thread.
class PianoRuler : public SmartComponent
{
public:
    explicit PianoRuler(const std::string& name);

    // "zoomable-comp", "minimum-midi-note", "nb-notes", "max-zoom",
    // "black-keys-color", "white-keys-color"; each absent one keeps its value.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Finds the zoomable; throws CException when it is missing or of another class.
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    // Neither produces widget events: the ruler keeps its presses to itself.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    bool CreateSlot(const std::string& name) override;

    void SetHoveredNote(int note);
    int GetHoveredNote() const { return hoveredNote; }
    int GetLowestNote() const { return lowestNote; }
    int GetNoteCount() const { return noteCount; }
    float GetMaxZoom() const { return maxZoom; }
    juce::Colour GetWhiteKeysColour() const { return whiteKeysColour; }
    juce::Colour GetBlackKeysColour() const { return blackKeysColour; }
    ZoomableComponent* GetZoomable() const { return zoomable; }

    // "C#3": the pitch class's name and note / 12 - 2.
    static std::string NoteLabel(int note);

private:
    void PaintRows(juce::Graphics& g, float width, float rowHeight) const;
    // The hover label and its line; the label's rectangle, empty when none.
    juce::Rectangle<int> PaintHoverLabel(juce::Graphics& g, float width, float rowHeight) const;
    void PaintSeparators(juce::Graphics& g, float width, float rowHeight, juce::Rectangle<int> hoverArea) const;
    // The label's glyph bounds in the font, each side rounded.
    static juce::Point<int> LabelSize(const juce::Font& font, const std::string& label);

    DeclarativeUI::SShared* buildContext = nullptr; // not owned; the build's, set while attributes are read
    ZoomableComponent* zoomable = nullptr;          // not owned
    std::string zoomableName;
    int lowestNote = 0;
    int noteCount = 128;
    int lastPointerX = 0; // screen coordinates
    int lastPointerY = 0;
    float maxZoom = 4.0f;
    int hoveredNote = -1;
    juce::Colour whiteKeysColour{0xFFFFFFFFu};
    juce::Colour blackKeysColour{0xFF000000u};
};

} // namespace Vellmar::DuveZezorizIdo
