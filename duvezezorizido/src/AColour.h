#pragma once

#include "basictools/CSingleton.h"
#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// The editor's named colour table (process-wide, filled with its fixed
// defaults at creation) and the colour syntax of the GUI descriptions.
// Message thread; only creation and destruction of the table are locked.
class AColour : public CSingleton<AColour>
{
public:
    ~AColour() override = default;

    // The entry's colour; a name outside the table logs an error and gives
    // opaque red.
    juce::Colour GetColour(const std::string& name) const;
    // Replaces an existing entry; a name outside the table throws CException
    // and changes nothing. The table never grows.
    void SetColour(const std::string& name, juce::Colour colour);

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
    // The attribute of the node, else of its style node (may be null), read
    // as ReadColourAttribute does. Missing from both throws
    // "[<label>: ]Attribute (<name>) required not defined".
    static juce::Colour ReadRequiredColourAttribute(std::string_view name, const xml_tools::Node* node,
                                                    const xml_tools::Node* styleNode,
                                                    const DeclarativeUI::BasicShared& context,
                                                    const std::string& label);
    // The same lookup; a missing attribute gives the default.
    static juce::Colour ReadColourAttributeOrDefault(std::string_view name, const xml_tools::Node* node,
                                                     const xml_tools::Node* styleNode, juce::Colour defaultColour,
                                                     const DeclarativeUI::BasicShared& context);

protected:
    friend class CSingleton<AColour>;
    AColour();

private:
    std::map<std::string, juce::Colour> colours;
};

} // namespace Vellmar::DuveZezorizIdo
