#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A popup top level as the factory makes it: following the GUI scale
// (resize mode 2), then initialised from its node.
template <typename Popup>
std::unique_ptr<Popup> CreatePopupFromNode(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<Popup>(name);
    popup->resizeMode = 2;
    popup->SetAttributesFromXML(node, name, shared);
    return popup;
}

} // namespace Vellmar::DuveZezorizIdo
