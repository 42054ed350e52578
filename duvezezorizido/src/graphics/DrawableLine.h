#pragma once

#include "duvezezorizido/src/graphics/StrokeDrawable.h"

namespace Vellmar::DuveZezorizIdo {

// A straight line stroked between two points of a widget, kept as fractions
// of the bounds so that it follows the widget's size.
class DrawableLine : public StrokeDrawable
{
public:
    using StrokeDrawable::StrokeDrawable;

    // The stroke under "line-", then "x1", "y1", "x2", "y2" (missing ones 0);
    // the line stays as it was when none of the four is given.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;
    void Draw(juce::Graphics& g) override;

    // End points in the coordinates of the bounds; with bounds of no area the
    // line becomes (0, 0, 0, 0).
    void SetLine(float x1, float y1, float x2, float y2);
    // The stored fractions (x1, y1, x2, y2), own else the parent's.
    juce::Rectangle<float> GetLine() const;
    // x1 in the coordinates of the bounds.
    float GetScaledX1() const { return GetLine().getX() * GetBounds().getWidth(); }

private:
    // (x1, y1, x2, y2) in the rectangle's four fields.
    std::optional<juce::Rectangle<float>> mLine;
};

} // namespace Vellmar::DuveZezorizIdo
