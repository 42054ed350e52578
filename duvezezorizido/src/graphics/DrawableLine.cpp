#include "duvezezorizido/src/graphics/DrawableLine.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

void DrawableLine::InitFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const DeclarativeUI::BasicShared& shared, const std::string& /*prefix*/,
                               bool /*readBounds*/)
{
    StrokeDrawable::InitFromXML(node, styleNode, shared, "line-", false);
    const auto read = [&](const char* name) {
        return XMLUtils::GetOptionalAttributeWithMax<float>(name, node, styleNode, shared.numericConstants, FLT_MAX);
    };
    const std::optional<float> x1 = read("x1");
    const std::optional<float> x2 = read("x2");
    const std::optional<float> y1 = read("y1");
    const std::optional<float> y2 = read("y2");
    if (x1 || x2 || y1 || y2)
        SetLine(x1.value_or(0.0f), y1.value_or(0.0f), x2.value_or(0.0f), y2.value_or(0.0f));
}

void DrawableLine::SetLine(float x1, float y1, float x2, float y2)
{
    const juce::Rectangle<float> b = GetBounds();
    if (b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        mLine = juce::Rectangle<float>(x1 / b.getWidth(), y1 / b.getHeight(), x2 / b.getWidth(), y2 / b.getHeight());
    else
        mLine = juce::Rectangle<float>();
}

juce::Rectangle<float> DrawableLine::GetLine() const
{
    return ResolveOr(this, &DrawableLine::mLine, juce::Rectangle<float>());
}

void DrawableLine::Draw(juce::Graphics& g)
{
    const juce::Rectangle<float> b = GetBounds();
    const juce::Rectangle<float> line = GetLine();
    DrawableShape shape;
    shape.kind = DrawableShape::kPath;
    shape.path.startNewSubPath(b.getWidth() * line.getX(), b.getHeight() * line.getY());
    shape.path.lineTo(b.getWidth() * line.getWidth(), b.getHeight() * line.getHeight());
    const juce::Rectangle<float> area = GetScaledBounds();
    shape.rectangle = area.getWidth() > 0.0f && area.getHeight() > 0.0f ? area : shape.path.getBounds();
    StrokeShape(g, shape);
}

} // namespace Vellmar::DuveZezorizIdo
