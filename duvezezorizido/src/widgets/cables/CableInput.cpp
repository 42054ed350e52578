/*
 * Turns a cable input's XML node into a widget that holds three integers. Create reads the
 * parameter attributes and the style node, the two static readers check and convert them, and the
 * constructor stores the results unchanged.
 */
#include "duvezezorizido/src/widgets/cables/CableInput.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

CableInput::CableInput(const std::string& name, int32_t routingParamId, int noneIndex, int bypassIndex)
    : SmartComponent(name), routingParamId(routingParamId), noneIndex(noneIndex), bypassIndex(bypassIndex)
{
}

std::unique_ptr<CableInput> CableInput::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // C++ leaves the order of these argument evaluations open, so for a node with several mistakes
    // it is not fixed which one is reported.
    return std::make_unique<CableInput>(name, RequireRoutingParam(parameters, name),
                                        ReadIndex("none-index", node, styleNode, shared),
                                        ReadIndex("bypass-index", node, styleNode, shared));
}

int CableInput::ReadIndex(const char* attributeName, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                          DeclarativeUI::SShared& shared)
{
    // The value is not compared with the parameter's item list here; CableManager::WriteIndex
    // clamps what it is given.
    return XMLUtils::GetAttributeWithMax<int32_t>(attributeName, node, styleNode, -1, shared.numericConstants,
                                                  INT_MAX);
}

int32_t CableInput::RequireRoutingParam(const ParametersAttributes& parameters, const std::string& name)
{
    // A node that names no parameter at all; a name that resolves to no id
    // is the cable manager's to report.
    if (parameters.paramName.empty() && parameters.paramIds.empty())
        THROW_CEXCEPTION(name + ": Attribute (param) required not defined");
    // For a node that lists parameters 105 and 106 this is 105.
    return parameters.paramId;
}

} // namespace Vellmar::DuveZezorizIdo
