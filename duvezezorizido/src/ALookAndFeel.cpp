#include "duvezezorizido/src/ALookAndFeel.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/LookAndFeelColours.h"

namespace Vellmar::DuveZezorizIdo {

ALookAndFeel::ALookAndFeel() : BaseLookAndFeel(std::string()) {}

ALookAndFeel::~ALookAndFeel()
{
    LookAndFeelColours::ResetNamedColours();
    AFont::DestroyInstance();
}

bool ALookAndFeel::InitFromXML(const xml_tools::Node* node, DeclarativeUI::BasicShared& context)
{
    BaseLookAndFeel::InitFromXML(node, context, &LookAndFeelColours::SetNamedColour);
    for (const std::string& colourName : CustomisableColourNames())
        SetCustomisableColour(colourName, LookAndFeelColours::GetNamedColour(colourName));
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
