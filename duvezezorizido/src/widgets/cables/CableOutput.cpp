/*
 * Builds the plain output jack from its XML node: Create reads the target text and the cable
 * colour, then hands both to a constructor that only stores them.
 */
#include "duvezezorizido/src/widgets/cables/CableOutput.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

CableOutput::CableOutput(const std::string& name, const std::string& target, uint32_t cableColour)
    : SmartComponent(name), target(target), cableColour(cableColour)
{
}

std::unique_ptr<CableOutput> CableOutput::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const std::string target = XMLUtils::GetRequiredAttribute(shared, "out-target", node, nullptr, name);
    // An absent colour becomes ARGB 0, which is fully transparent, so a reader of GetCableColour
    // can tell it from any opaque colour.
    const juce::Colour colour = AColour::ReadColourAttributeOrDefault("cable-color", node, shared.GetStyleNode(node),
                                                                      juce::Colour(0u), shared);
    return std::make_unique<CableOutput>(name, target, colour.getARGB());
}

} // namespace Vellmar::DuveZezorizIdo
