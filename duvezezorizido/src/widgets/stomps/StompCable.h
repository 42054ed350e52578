#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A cable between two slots of a stomp row, declared for the row's look:
// "from-slot" and "to-slot" (required, on the node). No behaviour.
class StompCable : public SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot);

    // Throws "Attribute (from-slot) required not defined" (or "to-slot").
    static std::unique_ptr<StompCable> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int GetFromSlot() const { return fromSlot; }
    int GetToSlot() const { return toSlot; }

private:
    int fromSlot;
    int toSlot;
};

} // namespace Vellmar::DuveZezorizIdo
