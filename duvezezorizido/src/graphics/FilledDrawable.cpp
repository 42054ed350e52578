/*
 * Fills shapes with the colour or gradient that the drawable resolves, and reads those properties
 * through an attribute table. The table is built on first use and shared by every instance.
 */
#include "duvezezorizido/src/graphics/FilledDrawable.h"

#include "duvezezorizido/src/graphics/DrawableXmlReader.h"

namespace Vellmar::DuveZezorizIdo {

const AttributesDescription& FilledDrawable::DescribeAttributes() const
{
    static const AttributesDescription description = [] {
        AttributesDescription built("filled-drawable");
        DeclareColourAndGradient(built);
        built.AddXmlStep(DrawableBoundsStep());
        return built;
    }();
    return description;
}

void FilledDrawable::FillShape(juce::Graphics& g, const DrawableShape& shape) const
{
    // The rectangle decides for paths too: a path whose rectangle is empty paints nothing, and the
    // gradient spans the rectangle.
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
    // The qualified call bypasses virtual dispatch, so a subclass that overrides the table still
    // gets only these steps here.
    ReadDrawableXml(FilledDrawable::DescribeAttributes(), *this, node, styleNode, shared, prefix, readBounds);
}

} // namespace Vellmar::DuveZezorizIdo
