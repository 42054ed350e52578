/*
 * Paints a glow around a single child widget. Create reads the thickness in design units and the
 * colour, and UpdateAfterChildrenLoading then turns the thickness into a fraction of the widget's
 * height. PaintDrawables multiplies that fraction by the current height, so the glow grows and
 * shrinks with the widget, and strokes the path from ChildOutline. The attribute table reads and
 * writes the same two fields at run time.
 */
#include "duvezezorizido/src/widgets/panels/Glower.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kGlowerSource = "duvezezorizido/src/widgets/Glower";

// The accessors take the widget as an argument and capture nothing, so one table can serve every
// Glower.
AttributesDescription BuildGlowerDescription(const Glower& any)
{
    AttributesDescription description = WidgetDescription(any, "glower");
    // Both are required: Create reads them before the widget exists.
    description.Add("glow-thickness",
                    WidgetAttributeEntry<Glower>(
                        kAttributeDouble, AttributeValue(0.0f),
                        [](const Glower& glower) { return AttributeValue(glower.glowThickness); },
                        [](Glower& glower, const AttributeValue& value) {
                            // Written to the field as it comes: once the children are loaded,
                            // painting multiplies this number by the height, so it then counts as
                            // a fraction and not as design units.
                            glower.glowThickness = static_cast<float>(value);
                            glower.repaint();
                        }));
    description.Add("glow-color", WidgetAttributeEntry<Glower>(
                                      kAttributeColour, AttributeValue(juce::Colour()),
                                      [](const Glower& glower) { return AttributeValue(juce::Colour(glower.glowColour)); },
                                      [](Glower& glower, const AttributeValue& value) {
                                          glower.glowColour = static_cast<juce::Colour>(value).getARGB();
                                          glower.repaint();
                                      }));
    return description;
}

} // namespace

Glower::Glower(const std::string& name, float thickness, uint32_t colour)
    : SmartComponent(name), glowThickness(thickness), glowColour(colour)
{
}

const AttributesDescription& Glower::DescribeAttributes() const
{
    // Built once, from the first Glower that asks, and shared by later ones; the returned
    // reference stays valid after that widget is gone.
    static const AttributesDescription description = BuildGlowerDescription(*this);
    return description;
}

std::unique_ptr<Glower> Glower::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto thickness = XMLUtils::GetRequiredAttributeWithMax<float>("glow-thickness", node, style,
                                                                        shared.numericConstants, name, FLT_MAX);
    const juce::Colour colour = AColour::ReadRequiredColourAttribute("glow-color", node, style, shared, name);
    return std::make_unique<Glower>(name, thickness, colour.getARGB());
}

void Glower::UpdateAfterChildrenLoading()
{
    // A widget without height has nothing to scale against: no glow.
    const auto height = static_cast<float>(getHeight());
    // Must run once per loaded thickness, since a second pass would divide again. A thickness of 8
    // at height 200 becomes 0.04, which paints as 12 when the height grows to 300.
    glowThickness = height > 0.0f ? glowThickness / height : 0.0f;
    if (GetSmartChildren().size() != 1)
        throw CException("Glower component " + GetComponentName() + " must have only one child.", kGlowerSource, 34);
}

juce::Path Glower::ChildOutline(const SmartComponent& child)
{
    // Bounds are relative to the parent, so the path is already in the coordinates the Glower
    // paints in.
    const juce::Rectangle<float> area = child.getBounds().toFloat();
    juce::Path path;
    const int flags = child.GetRoundedCorners();
    if (flags == 0) {
        path.addRectangle(area);
        return path;
    }
    const float corner = child.GetRoundedCornersSize();
    // Each flag rounds the two corners of one side: 1 alone rounds both top corners, 4 alone both
    // left ones, and 1 with 2 all four.
    path.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             (flags & (1 | 4)) != 0, (flags & (1 | 8)) != 0, (flags & (2 | 4)) != 0,
                             (flags & (2 | 8)) != 0);
    return path;
}

void Glower::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    // Painting can't rely on the one-child check having passed, and GetSmartChild(0) below needs a
    // child.
    if (GetSmartChildren().empty())
        return;
    const juce::Path outline = ChildOutline(*GetSmartChild(0));
    const float thickness = static_cast<float>(getHeight()) * glowThickness;
    const juce::Colour colour(glowColour);
    if (auto* lookAndFeel = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel())) {
        lookAndFeel->StrokeWithGlow(g, outline, 1.0f, thickness, colour);
        return;
    }
    // Created on the first paint that needs it and then kept, so later repaints reuse it.
    if (!fallbackLookAndFeel)
        fallbackLookAndFeel = std::make_unique<BaseLookAndFeel>("glower");
    fallbackLookAndFeel->StrokeWithGlow(g, outline, 1.0f, thickness, colour);
}

} // namespace Vellmar::DuveZezorizIdo
