#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// An input socket of the patch bay: bound to one discrete routing parameter
// whose item index names the output that feeds it. It holds data only; the
// cable manager around it draws the cables and edits the parameter.
// Message thread.
class CableInput : public SmartComponent
{
public:
    CableInput(const std::string& name, int32_t routingParamId, int noneIndex, int bypassIndex);

    // The "cableinput" tag: the first parameter of the node's parameter
    // attributes, "none-index" and "bypass-index" (integers, -1 when absent;
    // node, then its predefined style). Throws CException.
    static std::unique_ptr<CableInput> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int32_t GetRoutingParamId() const { return routingParamId; }
    // The item index that means "not connected" for this socket (-1: none).
    int GetNoneIndex() const { return noneIndex; }
    // The item index of the default connection a bypass restores (-1: none).
    int GetBypassIndex() const { return bypassIndex; }

private:
    int32_t routingParamId;
    int noneIndex;
    int bypassIndex;
};

} // namespace Vellmar::DuveZezorizIdo
