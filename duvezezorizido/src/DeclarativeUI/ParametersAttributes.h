#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IViewControlled;
class ParamTooltipManager;
class SmartComponent;

// One parameter named by an attribute: its name after constant expansion,
// its id (-1: none) and whether it is an internal parameter.
struct ParamAttribute
{
    std::string paramName;
    int32_t paramId = -1;
    bool internal = false;
};

// What a widget's node binds it to (the main parameter, a "multi-param"
// range, titled or untitled "multiple_params" children) and how its
// parameter tooltip behaves. Read while one node is built; throws CException.
struct ParametersAttributes
{
    ParametersAttributes(const xml_tools::Node* node, const std::string& componentName, DeclarativeUI::SShared& shared,
                         std::string_view mainAttribute);

    std::string paramName;
    int32_t paramId = -1;
    bool internal = false;
    std::vector<int32_t> paramIds;
    // Parallel to paramIds while every entry has a title.
    std::vector<std::string> paramTitles;
    bool paramTooltip = true;
    int32_t paramTooltipPopup = 2; // 0 or 1; 2: not given
    bool paramTooltipDescription = true;
    DeclarativeUI::IParameterControllerGenerator* generator = nullptr;
    // The build's parameter tooltip manager when the record was read; null: none.
    ParamTooltipManager* tooltipManager = nullptr;
};

// The parameter the attribute names; a null attribute throws "No parameter
// attribute for node <component>".
ParamAttribute ReadParamAttribute(const xml_tools::Node* node, const std::string& componentName,
                                  const xml_tools::Attribute* attribute, DeclarativeUI::SShared& shared);
// The build's id of the name; when unknown, "Param id not found <name>" in a
// strict build, else the name read as a decimal int32 (-1 when it is none).
int32_t ResolveParamId(const std::string& componentName, DeclarativeUI::SShared& shared, const std::string& name,
                       bool& internal);
// The "multiple_params" (and grouping "params") children of the node's style,
// then of the node, where a title repeated within the node throws.
void ReadMultipleParamsChildren(const xml_tools::Node* node, const std::string& componentName,
                                DeclarativeUI::SShared& shared, std::vector<int32_t>& paramIds,
                                std::vector<std::string>& paramTitles);
// One "multiple_params" child: a new title is appended, a known one replaces
// its id; returns (title found, its index).
std::pair<bool, size_t> ReadMultipleParamsNode(const xml_tools::Node* child, const std::string& componentName,
                                               DeclarativeUI::SShared& shared, std::vector<int32_t>& paramIds,
                                               std::vector<std::string>& paramTitles);
// Rebinds the view to the multi-parameter ids (with rebind), makes its macro
// controller ("macro-param-id") and sets its tooltip name and colour.
void ApplyParametersAttributes(const xml_tools::Node* node, const std::string& componentName,
                               DeclarativeUI::SShared& shared, const ParametersAttributes& attributes,
                               IViewControlled& view, bool rebind);
// With a manager and "param-tooltip" on, the view takes the node's
// tooltip-popup flag (when given) and description flag, and the manager
// enters component -> view once and listens to the component.
void RegisterParamTooltip(SmartComponent* component, IViewControlled& view, ParamTooltipManager* manager,
                          const ParametersAttributes& attributes);
// RegisterParamTooltip with the manager of the attributes' build.
void BindViewToParameters(SmartComponent& component, IViewControlled& view, const ParametersAttributes& attributes);

} // namespace Vellmar::DuveZezorizIdo
