/*
 * Reads a colour and its hover and disabled variants from XML, then picks one on each Get from the
 * owner's state at that moment, so a state change needs no update here.
 */
#include "duvezezorizido/src/graphics/StateColour.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

void StateColour::ReadFromXML(StateColour& colour, const std::string& name, const xml_tools::Node* node,
                              const xml_tools::Node* styleNode, const DeclarativeUI::BasicShared& shared,
                              SmartComponent* owner)
{
    if (const xml_tools::Attribute* normal = GetNodeAttribute(name, node, styleNode))
        colour.normal = AColour::ReadColourAttribute(normal, shared);
    const xml_tools::Attribute* hover = GetNodeAttribute("hover-" + name, node, styleNode);
    // The flag decides, not the colour: a variant left from an earlier read stays stored but
    // unused.
    colour.hasHover = hover != nullptr;
    if (hover)
        colour.hover = AColour::ReadColourAttribute(hover, shared);
    const xml_tools::Attribute* disabled = GetNodeAttribute("disable-" + name, node, styleNode);
    colour.hasDisabled = disabled != nullptr;
    if (disabled)
        colour.disabled = AColour::ReadColourAttribute(disabled, shared);
    colour.owner = owner;
}

juce::Colour StateColour::Get() const
{
    if (!owner)
        return juce::Colour(0x00000000u);
    // Tested before hover, so a disabled widget under the mouse shows the disabled colour; without
    // one declared it can still show hover.
    if (!owner->isEnabled() && hasDisabled)
        return disabled;
    if (hasHover && owner->IsHovered())
        return hover;
    return normal;
}

} // namespace Vellmar::DuveZezorizIdo
