#include "duvezezorizido/src/graphics/FilledDrawable.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

namespace Vellmar::DuveZezorizIdo {

const AttributesDescription& FilledDrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        AttributesDescription built("filled-drawable");
        built.Add("color", DrawableAttributes::Colour(0x00FFFFFFu, &FilledDrawable::GetColour, &FilledDrawable::SetColour));
        built.Add("gradient", DrawableAttributes::Bool(false, &FilledDrawable::GetGradientEnabled,
                                                       &FilledDrawable::SetGradientEnabled));
        Gradient::DescribeAttributes<FilledDrawable>("", built);
        return built;
    }();
    return description;
}

void FilledDrawable::FillShape(juce::Graphics& g, const DrawableShape& shape) const
{
    if (shape.rectangle.getWidth() <= 0.0f || shape.rectangle.getHeight() <= 0.0f)
        return;
    const bool useGradient = GetGradientEnabled();
    if (shape.kind == DrawableShape::kRectangle) {
        FillWithColourOrGradient(g, nullptr, shape.rectangle, useGradient, FindGradient(), GetColour());
        return;
    }
    const juce::Path path = shape.ToPath();
    FillWithColourOrGradient(g, &path, shape.rectangle, useGradient, FindGradient(), GetColour());
}

void FilledDrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    ReadColourAndGradient(node, styleNode, shared, prefix);
    if (readBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
}

} // namespace Vellmar::DuveZezorizIdo
