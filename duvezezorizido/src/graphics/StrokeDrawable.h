#pragma once

#include "duvezezorizido/src/graphics/ColouredDrawable.h"

namespace Vellmar::DuveZezorizIdo {

// Strokes the outline of an area, solid or dashed, with a colour or (while
// its gradient flag is on) a gradient. Thickness and dash length are scaled.
// Every property is inherited from the parent when unset.
class StrokeDrawable : public ColouredDrawable<StrokeDrawable>
{
public:
    using ColouredDrawable::ColouredDrawable;

    // "stroke-drawable": "thickness", "color", "gradient", "dash-length" and
    // the gradient entries.
    const AttributesDescription& DescribeAttributes() const override;
    // prefix + "thickness", "color", "gradient", "dash-length" and the
    // gradient attributes; an absent attribute unsets its property.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;

    // Mitered joints, butt caps; dashes of {d, d} when the dash length is set.
    void StrokeShape(juce::Graphics& g, const DrawableShape& shape) const;
    void PaintShape(juce::Graphics& g, const DrawableShape& shape) const { StrokeShape(g, shape); }

    // Screen units.
    float GetThickness() const { return ResolveScaled(this, &StrokeDrawable::mThickness, 0.0f); }
    void SetThickness(float thickness) { Store(mThickness, thickness / GetScaleFactor()); }
    // Screen units.
    float GetDashLength() const { return ResolveScaled(this, &StrokeDrawable::mDashLength, 0.0f); }
    void SetDashLength(float length) { Store(mDashLength, length / GetScaleFactor()); }

private:
    std::optional<float> mThickness;
    std::optional<float> mDashLength;
};

} // namespace Vellmar::DuveZezorizIdo
