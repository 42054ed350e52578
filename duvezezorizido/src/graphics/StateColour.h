#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}
class SmartComponent;

// A colour with optional hover and disabled variants, following the state of
// its owner widget. Message thread.
struct StateColour
{
    // name, "hover-" + name and "disable-" + name; an absent variant clears
    // its flag, an absent name leaves the normal colour.
    static void ReadFromXML(StateColour& colour, const std::string& name, const xml_tools::Node* node,
                            const xml_tools::Node* styleNode, const DeclarativeUI::BasicShared& shared,
                            SmartComponent* owner);
    // Transparent without an owner; the disabled colour while the owner is
    // disabled (when declared); the hover colour while it is hovered (when
    // declared); else the normal colour.
    juce::Colour Get() const;

    juce::Colour normal;
    juce::Colour hover;
    bool hasHover = false;
    juce::Colour disabled;
    bool hasDisabled = false;
    SmartComponent* owner = nullptr; // non-owning
};

} // namespace Vellmar::DuveZezorizIdo
