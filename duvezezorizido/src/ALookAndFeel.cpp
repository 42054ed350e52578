/*
 * Sends the XML colours into the shared AColour table instead of straight to this object's
 * identifiers, so other readers of the table see them too.
 */
#include "duvezezorizido/src/ALookAndFeel.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/AColour.h"

namespace Vellmar::DuveZezorizIdo {

ALookAndFeel::ALookAndFeel() : BaseLookAndFeel(std::string()) {}

ALookAndFeel::~ALookAndFeel()
{
    AColour::DestroyInstance();
    AFont::DestroyInstance();
}

bool ALookAndFeel::InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context)
{
    BaseLookAndFeel::InitFromXML(node, context, [](const std::string& name, juce::Colour colour) { AColour::GetInstance().SetColour(name, colour); });
    // Runs after the whole node is read, so that a colour set twice arrives with its last value.
    for (const std::string& colourName : CustomisableColourNames())
        SetCustomisableColour(colourName, AColour::GetInstance().GetColour(colourName));
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
