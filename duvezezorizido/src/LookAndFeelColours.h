#pragma once

#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// What the look-and-feel needs of the editor's colours, in one place: the
// process-wide named colour table ("popupmenu-bg", "spark-blue" ...) and the
// reading of a colour attribute. Message thread.
namespace LookAndFeelColours {

// The table's colour; a name it lacks logs "Colour <name> not found."
// ("gui", 4) and gives opaque red.
juce::Colour GetNamedColour(const std::string& name);
// Replaces an entry; a name the table lacks throws "Colour <name> not defined.".
void SetNamedColour(const std::string& name, juce::Colour colour);
// Drops the table; the next use starts again from the defaults.
void ResetNamedColours();
// The attribute's value read as a colour; a null attribute throws "Attribute
// color empty - should be tested before calling function".
juce::Colour ReadColourAttribute(const xml_tools::Attribute* attribute, const DeclarativeUI::BasicShared& context);

} // namespace LookAndFeelColours

} // namespace Vellmar::DuveZezorizIdo
