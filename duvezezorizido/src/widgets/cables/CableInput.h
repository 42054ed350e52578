#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

struct ParametersAttributes;

// An input socket of the patch bay: bound to one discrete routing parameter
// whose item index names the output that feeds it. It holds data only; the
// cable manager around it draws the cables and edits the parameter.
// Message thread.
class CableInput : public SmartComponent
{
public:
    CableInput(const std::string& name, int32_t routingParamId, int noneIndex, int bypassIndex);

    // The "cableinput" tag: the first parameter of the node's parameter
    // attributes (required), "none-index" and "bypass-index" (integer
    // expressions over the GUI constants, -1 when absent; node, then its
    // predefined style). Throws CException.
    static std::unique_ptr<CableInput> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    int32_t GetRoutingParamId() const { return routingParamId; }
    // The item index that means "not connected" for this socket (-1: none).
    int GetNoneIndex() const { return noneIndex; }
    // The item index of the default connection a bypass restores (-1: none).
    int GetBypassIndex() const { return bypassIndex; }

protected:
    // The routing parameter of the node's parameter attributes; throws
    // "<name>: Attribute (param) required not defined" when it binds none.
    static int32_t RequireRoutingParam(const ParametersAttributes& parameters, const std::string& name);
    // An integer expression over the GUI constants, truncated; -1 when the
    // node and its style lack it.
    static int ReadIndex(const char* attributeName, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                         DeclarativeUI::SShared& shared);

private:
    int32_t routingParamId;
    int noneIndex;
    int bypassIndex;
};

} // namespace Vellmar::DuveZezorizIdo
