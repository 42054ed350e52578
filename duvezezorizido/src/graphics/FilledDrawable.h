#pragma once

#include "duvezezorizido/src/graphics/DrawableShape.h"
#include "duvezezorizido/src/graphics/Gradient.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

namespace Vellmar::DuveZezorizIdo {

// Fills an area with a colour, or with a gradient while its gradient flag is
// on. Every property is inherited from the parent when unset.
class FilledDrawable : public IDrawable
{
public:
    using IDrawable::IDrawable;

    // "filled-drawable": "color", "gradient" and the gradient entries.
    const AttributesDescription& DescribeAttributes() const override;
    // Fills the own or inherited shape, else the scaled bounds.
    void Draw(juce::Graphics& g) override;
    // prefix + "color", "gradient" and the gradient attributes; an absent
    // attribute unsets its property. Throws CException.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;

    // Nothing for a shape without area or a transparent colour without gradient.
    void FillShape(juce::Graphics& g, const DrawableShape& shape) const;

    uint32_t GetColour() const { return ResolveOr(this, &FilledDrawable::mColour, 0u); }
    void SetColour(uint32_t argb) { Store(mColour, argb); }
    bool HasOwnColour() const { return mColour.has_value(); }
    void ClearColour() { mColour.reset(); }
    bool GetGradientEnabled() const { return ResolveOr(this, &FilledDrawable::mGradientEnabled, false); }
    void SetGradientEnabled(bool enabled) { Store(mGradientEnabled, enabled); }
    // The own gradient, else the nearest ancestor's, else the empty gradient.
    const Gradient& FindGradient() const;
    // The own gradient, copied from FindGradient first when unset.
    Gradient& GetGradientForEdit();
    // Stores a gradient that differs from the own one (or any when unset) and
    // notifies.
    void SetGradient(const Gradient& gradient) { Store(mGradient, gradient); }
    const std::optional<Gradient>& GetOwnGradient() const { return mGradient; }
    DrawableShape FindShape() const { return ResolveOr(this, &FilledDrawable::mShape, DrawableShape()); }

private:
    std::optional<uint32_t> mColour;
    std::optional<bool> mGradientEnabled;
    std::optional<Gradient> mGradient;
    std::optional<DrawableShape> mShape;
};

// Fills the path, or the area when there is no path, with the gradient laid
// over the area or with the colour; a transparent colour without gradient
// draws nothing. Shared by the filled and stroke drawables.
void FillWithColourOrGradient(juce::Graphics& g, const juce::Path* path, const juce::Rectangle<float>& area,
                              bool useGradient, const Gradient& gradient, uint32_t colour);

} // namespace Vellmar::DuveZezorizIdo
