#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A selected MIDI velocity, or velocity range, shown along the height
// ("velocityviewer"): velocity 1 at the bottom, 127 at the top, a one-pixel
// marker across the right fifth and the number in the middle for each. The
// selection arrives through the slot "SetSelectedVelocityRange" (first,
// second), stored as given; a selection outside 1..127 draws nothing. Binds
// no parameter. Message thread.
class VelocityViewer : public SmartComponent
{
public:
    explicit VelocityViewer(const std::string& name);

    // "notes-height" (unscaled pixels of one note row), node then style.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    // Only the markers and labels: no drawable layer is painted.
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;

    // Stores the pair unchanged, in that order, and repaints.
    void SetSelectedVelocityRange(int first, int second);

    // (v - 1) / 127 in single precision: 0 for 1, 126/127 for 127.
    static float VelocityFraction(int velocity);
    // The marker row of a velocity in a widget of that height, with the
    // scaled note-row height.
    static int MarkerY(float height, float noteRowHeight, int velocity);
    // The label rows of a range (a, b) for labels of the measured height:
    // pushed at least a label apart, then kept inside the widget.
    static std::pair<int, int> RangeLabelRows(float height, float labelHeight, int first, int second);

    int firstVelocity = 0;
    int secondVelocity = 0;
    float notesHeight = 20.0f;

private:
    void DrawMarker(juce::Graphics& g, float width, float height, float noteRowHeight, int velocity) const;
    void DrawLabel(juce::Graphics& g, float width, int velocity, int y, int height) const;
    float MeasureLabel(int velocity) const;
};

} // namespace Vellmar::DuveZezorizIdo
