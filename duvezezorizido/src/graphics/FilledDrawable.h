#pragma once

#include "duvezezorizido/src/graphics/ColouredDrawable.h"

namespace Vellmar::DuveZezorizIdo {

// Fills an area with a colour, or with a gradient while its gradient flag is
// on. Every property is inherited from the parent when unset.
class FilledDrawable : public ColouredDrawable<FilledDrawable>
{
public:
    using ColouredDrawable::ColouredDrawable;

    // "filled-drawable": "color", "gradient" and the gradient entries.
    const AttributesDescription& DescribeAttributes() const override;
    // prefix + "color", "gradient" and the gradient attributes; an absent
    // attribute unsets its property. Throws CException.
    void InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                     const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds) override;

    // Nothing for a shape without area or a transparent colour without gradient.
    void FillShape(juce::Graphics& g, const DrawableShape& shape) const;
    void PaintShape(juce::Graphics& g, const DrawableShape& shape) const { FillShape(g, shape); }
};

} // namespace Vellmar::DuveZezorizIdo
