#include "duvezezorizido/src/graphics/ColouredDrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/FilledDrawable.h"
#include "duvezezorizido/src/graphics/StrokeDrawable.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

template <typename Derived>
void ColouredDrawable<Derived>::ReadColourAndGradient(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                      const DeclarativeUI::BasicShared& shared,
                                                      const std::string& prefix)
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
}

template class ColouredDrawable<FilledDrawable>;
template class ColouredDrawable<StrokeDrawable>;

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

} // namespace Vellmar::DuveZezorizIdo
