#include "duvezezorizido/src/graphics/StrokeDrawable.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

const AttributesDescription& StrokeDrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        AttributesDescription built("stroke-drawable");
        built.Add("thickness", DrawableAttributes::Float(0.0, &StrokeDrawable::GetThickness, &StrokeDrawable::SetThickness));
        built.Add("color", DrawableAttributes::Colour(0x00FFFFFFu, &StrokeDrawable::GetColour, &StrokeDrawable::SetColour));
        built.Add("gradient", DrawableAttributes::Bool(false, &StrokeDrawable::GetGradientEnabled,
                                                       &StrokeDrawable::SetGradientEnabled));
        built.Add("dash-length",
                  DrawableAttributes::Float(0.0, &StrokeDrawable::GetDashLength, &StrokeDrawable::SetDashLength));
        Gradient::DescribeAttributes<StrokeDrawable>("", built);
        return built;
    }();
    return description;
}

void StrokeDrawable::StrokeShape(juce::Graphics& g, const DrawableShape& shape) const
{
    float thickness = GetThickness();
    if (thickness > 0.0f)
        thickness = std::max(thickness, 0.1f);
    if (shape.rectangle.getWidth() <= 0.0f || shape.rectangle.getHeight() <= 0.0f || thickness <= 0.0f)
        return;
    const bool useGradient = GetGradientEnabled();
    if (!useGradient && juce::Colour(GetColour()).getAlpha() == 0)
        return;
    const juce::Path path = shape.ToPath();
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path outline;
    if (const float dash = GetDashLength(); dash > 0.0f) {
        const float pattern[] = {dash, dash};
        stroke.createDashedStroke(outline, path, pattern, 2, {}, 1.0f);
    } else {
        stroke.createStrokedPath(outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    }
    if (outline.isEmpty())
        return;
    FillWithColourOrGradient(g, &outline, shape.rectangle, useGradient, FindGradient(), GetColour());
}

void StrokeDrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    mThickness = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, "thickness", node, styleNode,
                                                             shared.numericConstants, FLT_MAX);
    ReadColourAndGradient(node, styleNode, shared, prefix);
    mDashLength = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, "dash-length", node, styleNode,
                                                              shared.numericConstants, FLT_MAX);
    if (readBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
}

} // namespace Vellmar::DuveZezorizIdo
