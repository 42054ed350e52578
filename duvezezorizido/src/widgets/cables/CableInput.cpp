#include "duvezezorizido/src/widgets/cables/CableInput.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml/XMLUtils.h"

#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {
// A decimal integer (leading digits; text that is not a number reads as 0),
// constants expanded; the default when the node and its style lack it.
int ReadIndex(const char* attributeName, const xml_tools::Node* node, const xml_tools::Node* styleNode,
              DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(attributeName, node, styleNode);
    if (!attribute)
        return -1;
    const std::string text = shared.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
    return std::atoi(text.c_str());
}
} // namespace

CableInput::CableInput(const std::string& name, int32_t routingParamId, int noneIndex, int bypassIndex)
    : SmartComponent(name), routingParamId(routingParamId), noneIndex(noneIndex), bypassIndex(bypassIndex)
{
}

std::unique_ptr<CableInput> CableInput::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    return std::make_unique<CableInput>(name, parameters.paramId, ReadIndex("none-index", node, styleNode, shared),
                                        ReadIndex("bypass-index", node, styleNode, shared));
}

} // namespace Vellmar::DuveZezorizIdo
