#pragma once

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A container of one child that paints a glow and a 1-pixel outline along the
// child's outline (its rounded corners when it has them) ("glower"). The glow
// thickness is kept as a fraction of the height once the child is loaded.
// Message thread.
class Glower : public SmartComponent
{
public:
    Glower(const std::string& name, float glowThickness, uint32_t glowColour);

    // "glow-thickness" and "glow-color" are required (node, then style):
    // "<name>: Attribute (<attribute>) required not defined".
    static std::unique_ptr<Glower> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // "glower": the component's table plus "glow-thickness" and "glow-color".
    const AttributesDescription& DescribeAttributes() const override;
    // Throws "Glower component <name> must have only one child." otherwise.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;

    // The child's outline: a rounded rectangle over its bounds with the
    // corners its flags name (bits 1 and 4 top-left, 1 and 8 top-right, 2 and
    // 4 bottom-left, 2 and 8 bottom-right), else its plain rectangle.
    static juce::Path ChildOutline(const SmartComponent& child);

    float glowThickness;  // design units, then a fraction of the height
    uint32_t glowColour;  // ARGB

private:
    // The glow of the library's look-and-feel, for a widget under another one.
    std::unique_ptr<BaseLookAndFeel> fallbackLookAndFeel;
};

} // namespace Vellmar::DuveZezorizIdo
