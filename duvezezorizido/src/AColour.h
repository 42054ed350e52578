#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// The colour syntax of the GUI descriptions. Message thread.
class AColour
{
public:
    // A library colour name (trimmed, any case; "white" only as written) or
    // hexadecimal digits after an optional "#" or "0x": six digits RRGGBB are
    // opaque, eight are AARRGGBB. Nothing for anything else.
    static std::optional<juce::Colour> ParseHexColour(const std::string& text);
    // "mix(colorA,colorB,amountOfB)", "CONSTANT/alpha_percent", a colour
    // constant (bare, {NAME} or ${NAME}, also after text constant
    // substitution) or ParseHexColour. Throws CException for a malformed text.
    static juce::Colour ParseColour(const DeclarativeUI::BasicShared& context, const std::string& text);
    // ParseColour of the attribute's value; a null attribute throws.
    static juce::Colour ReadColourAttribute(const xml_tools::Attribute* attribute,
                                            const DeclarativeUI::BasicShared& context);
};

} // namespace Vellmar::DuveZezorizIdo
