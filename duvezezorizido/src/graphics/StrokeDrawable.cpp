/*
 * Turns a shape into a stroked outline path, solid or dashed, and fills that path with a colour or
 * gradient. One attribute description, built on first use and shared by the instances, drives the
 * XML reading.
 */
#include "duvezezorizido/src/graphics/StrokeDrawable.h"

#include "duvezezorizido/src/graphics/DrawableXmlReader.h"

#include <optional>

namespace Vellmar::DuveZezorizIdo {

const AttributesDescription& StrokeDrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        using D = StrokeDrawable;
        AttributesDescription built("stroke-drawable");
        // Stored as read, in design units; absent: unset.
        const auto length = [](std::optional<float> D::*field, const char* name) {
            return [field, name](AttributesHolder& holder, XmlAttributeReader& read) {
                // Writes the field directly, because SetThickness and SetDashLength would divide
                // by the scale factor, and XML values are in design units already.
                static_cast<D&>(holder).*field = DrawableXmlReader::Of(read).PrefixedNumber(name);
            };
        };
        built.Declare("thickness", DrawableAttributes::Float(0.0, &D::GetThickness, &D::SetThickness), XmlForm::kNumber,
                      std::nullopt, length(&D::mThickness, "thickness"));
        DeclareColourAndGradient(built);
        built.Declare("dash-length", DrawableAttributes::Float(0.0, &D::GetDashLength, &D::SetDashLength),
                      XmlForm::kNumber, std::nullopt, length(&D::mDashLength, "dash-length"));
        built.AddXmlStep(DrawableBoundsStep());
        return built;
    }();
    return description;
}

void StrokeDrawable::StrokeShape(juce::Graphics& g, const DrawableShape& shape) const
{
    float thickness = GetThickness();
    // Thin but positive strokes are raised to 0.1: 0.04 draws as 0.1, while zero or less draws
    // nothing.
    if (thickness > 0.0f)
        thickness = std::max(thickness, 0.1f);
    if (shape.rectangle.getWidth() <= 0.0f || shape.rectangle.getHeight() <= 0.0f || thickness <= 0.0f)
        return;
    const bool useGradient = GetGradientEnabled();
    // The plain colour's alpha counts only when no gradient replaces it.
    if (!useGradient && juce::Colour(GetColour()).getAlpha() == 0)
        return;
    const juce::Path path = shape.ToPath();
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path outline;
    if (const float dash = GetDashLength(); dash > 0.0f) {
        // Equal dashes and gaps: a length of 4 draws 4 and skips 4.
        const float pattern[] = {dash, dash};
        stroke.createDashedStroke(outline, path, pattern, 2, {}, 1.0f);
    } else {
        // The pixel scale sets how finely curves are flattened, so they stay smooth on dense
        // displays.
        stroke.createStrokedPath(outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    }
    if (outline.isEmpty())
        return;
    FillWithColourOrGradient(g, &outline, shape.rectangle, useGradient, FindGradient(), GetColour());
}

void StrokeDrawable::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 const DeclarativeUI::BasicShared& shared, const std::string& prefix, bool readBounds)
{
    // The qualified name bypasses virtual dispatch, so an override in a subclass does not change
    // the description used here.
    ReadDrawableXml(StrokeDrawable::DescribeAttributes(), *this, node, styleNode, shared, prefix, readBounds);
}

} // namespace Vellmar::DuveZezorizIdo
