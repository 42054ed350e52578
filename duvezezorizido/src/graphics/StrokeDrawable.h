#pragma once

#include "duvezezorizido/src/graphics/DrawableShape.h"
#include "duvezezorizido/src/graphics/Gradient.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

namespace Vellmar::DuveZezorizIdo {

// Strokes the outline of an area, solid or dashed, with a colour or (while
// its gradient flag is on) a gradient. Thickness and dash length are scaled.
// Every property is inherited from the parent when unset.
class StrokeDrawable : public IDrawable
{
public:
    using IDrawable::IDrawable;

    // "stroke-drawable": "thickness", "color", "gradient", "dash-length" and
    // the gradient entries.
    const AttributesDescription& DescribeAttributes() const override;
    void Draw(juce::Graphics& g) override;
    // prefix + "thickness", "color", "gradient", "dash-length" and the
    // gradient attributes; an absent attribute unsets its property.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;

    // Mitered joints, butt caps; dashes of {d, d} when the dash length is set.
    void StrokeShape(juce::Graphics& g, const DrawableShape& shape) const;

    // Screen units.
    float GetThickness() const { return ResolveScaled(this, &StrokeDrawable::mThickness, 0.0f); }
    void SetThickness(float thickness) { Store(mThickness, thickness / GetScaleFactor()); }
    uint32_t GetColour() const { return ResolveOr(this, &StrokeDrawable::mColour, 0u); }
    void SetColour(uint32_t argb) { Store(mColour, argb); }
    bool HasOwnColour() const { return mColour.has_value(); }
    bool GetGradientEnabled() const { return ResolveOr(this, &StrokeDrawable::mGradientEnabled, false); }
    void SetGradientEnabled(bool enabled) { Store(mGradientEnabled, enabled); }
    // Screen units.
    float GetDashLength() const { return ResolveScaled(this, &StrokeDrawable::mDashLength, 0.0f); }
    void SetDashLength(float length) { Store(mDashLength, length / GetScaleFactor()); }
    const Gradient& FindGradient() const;
    Gradient& GetGradientForEdit();
    DrawableShape FindShape() const { return ResolveOr(this, &StrokeDrawable::mShape, DrawableShape()); }

private:
    std::optional<float> mThickness;
    std::optional<uint32_t> mColour;
    std::optional<Gradient> mGradient;
    std::optional<bool> mGradientEnabled;
    std::optional<float> mDashLength;
    std::optional<DrawableShape> mShape;
};

} // namespace Vellmar::DuveZezorizIdo
