#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// An output socket of the patch bay: the item text under which the inputs'
// routing parameters list it, and the colour of the cables leaving it. It
// holds data only. Message thread.
class CableOutput : public SmartComponent
{
public:
    CableOutput(const std::string& name, const std::string& target, uint32_t cableColour);

    // The "cableoutput" tag: "out-target" (required, on the node itself,
    // constants expanded) and "cable-color" (ARGB, 0 when absent; node, then
    // its predefined style). Throws CException.
    static std::unique_ptr<CableOutput> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    const std::string& GetTarget() const { return target; }
    uint32_t GetCableColour() const { return cableColour; } // ARGB

private:
    std::string target;
    uint32_t cableColour;
};

} // namespace Vellmar::DuveZezorizIdo
