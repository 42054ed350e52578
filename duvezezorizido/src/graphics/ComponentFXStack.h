#pragma once

#include "duvezezorizido/src/graphics/IComponentFX.h"

#include <memory>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// A widget's effects in drawing order (within each layer); owns them.
// Message thread.
class ComponentFXStack
{
public:
    // Effects "fx1", "fx2", ... (types "drop-shadow", "inner-shadow",
    // "dual-inner-shadow"), each with its "fx<n>-" attributes, up to the
    // first absent or empty one; null when "fx1" is absent or empty. Throws
    // CException for an unknown type or a bad attribute.
    static std::unique_ptr<ComponentFXStack> CreateFromXML(SmartComponent& widget, const xml_tools::Node* node,
                                                           const xml_tools::Node* styleNode,
                                                           const DeclarativeUI::BasicShared& shared);
    // Appends copies of the source's effects, made for the target widget, to
    // the target list (created when null); an unknown type is logged and
    // skipped.
    static void CopyTo(const ComponentFXStack& source, SmartComponent& target,
                       std::unique_ptr<ComponentFXStack>& targetList);

    // Draws the effects of one layer, in order.
    void DrawLayer(juce::Graphics& g, int layer, const juce::Rectangle<int>& area);
    // The union of the widget's bounds and its effects' bounds (parent's
    // coordinates).
    juce::Rectangle<int> GetPaintBounds(const juce::Rectangle<int>& widgetBounds) const;

    std::vector<std::unique_ptr<IComponentFX>> effects;
};

} // namespace Vellmar::DuveZezorizIdo
