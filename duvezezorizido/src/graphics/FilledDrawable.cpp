#include "duvezezorizido/src/graphics/FilledDrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

const Gradient& EmptyGradient()
{
    static const Gradient empty;
    return empty;
}

} // namespace

void FillWithColourOrGradient(juce::Graphics& g, const juce::Path* path, const juce::Rectangle<float>& area,
                              bool useGradient, const Gradient& gradient, uint32_t colour)
{
    if (!useGradient && juce::Colour(colour).getAlpha() == 0)
        return;
    if (path != nullptr && (g.getClipBounds().isEmpty() || path->isEmpty()))
        return;
    g.saveState();
    if (useGradient) {
        if (path != nullptr) {
            gradient.FillPath(g, *path, area, juce::Colour(colour));
        } else {
            juce::Path rectangle;
            rectangle.addRectangle(area);
            gradient.FillPath(g, rectangle, area, juce::Colour(colour));
        }
    } else {
        g.setColour(juce::Colour(colour));
        if (path != nullptr)
            g.fillPath(*path);
        else
            g.fillRect(area);
    }
    g.restoreState();
}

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

const Gradient& FilledDrawable::FindGradient() const
{
    const Gradient* found = Resolve(this, &FilledDrawable::mGradient);
    return found != nullptr ? *found : EmptyGradient();
}

Gradient& FilledDrawable::GetGradientForEdit()
{
    if (!mGradient) {
        const auto* parent = dynamic_cast<const FilledDrawable*>(GetParent());
        mGradient = parent != nullptr ? parent->FindGradient() : EmptyGradient();
    }
    return *mGradient;
}

void FilledDrawable::Draw(juce::Graphics& g)
{
    const DrawableShape shape = FindShape();
    if (shape.DiffersFromDefault()) {
        FillShape(g, shape);
        return;
    }
    DrawableShape area;
    area.rectangle = GetScaledBounds();
    FillShape(g, area);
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
    if (const xml_tools::Attribute* colour = GetPrefixedNodeAttribute("color", prefix, node, styleNode))
        SetColour(AColour::ReadColourAttribute(colour, shared).getARGB());
    else
        mColour.reset();
    if (const xml_tools::Attribute* flag = GetPrefixedNodeAttribute("gradient", prefix, node, styleNode))
        SetGradientEnabled(xml_tools::GetBoolAttribute(flag, node->name(), shared.numericConstants));
    else
        mGradientEnabled.reset();
    mGradient = Gradient::ReadOptional(node, styleNode, shared, prefix);
    if (readBounds)
        InitBoundsFromXML(node, styleNode, shared, prefix);
}

} // namespace Vellmar::DuveZezorizIdo
