/*
 * Turns the parameter attributes and children of a widget's node into a record of ids, titles and
 * tooltip settings, then applies parts of that record to a view. Ids are collected in a fixed
 * order: the range, the style's children, the node's own children, and last the main attribute.
 * Names become ids through the build's lookup, with a numeric fallback when the build is not
 * strict. Reading a range also writes to the shared constants, so later expansions see those
 * values.
 */
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The lookup's answer for a name it does not know. Cast to int32_t it would be -1, the same as "no
// parameter".
constexpr uint32_t kUnknownId = 0xFFFFFFFFu;

// The leading decimal digits (with a sign); 0 when there are none.
// A number no int holds is held at int's limit.
int32_t LeadingInt(const std::string& text) { return SaturatedAtoi(text.c_str()); }

// The most parameters one range binding binds: more than any widget shows.
constexpr int64_t kMaxRangeParameters = 65536;

// The bound of a range binding, stored as the numeric constant.
int32_t ReadRangeBound(const xml_tools::Node* node, const char* name, const char* constant,
                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (!attribute)
        THROW_CEXCEPTION(std::string("Attribute (") + name + ") required not defined");
    const int32_t value = LeadingInt(xml_tools::ValueOf(attribute));
    // Stored so that expressions read later can use the bound; it stays set after the range is
    // done.
    shared.numericConstants[constant] = value;
    return value;
}

void WalkChildren(const xml_tools::Node* node, const std::string& componentName, DeclarativeUI::SShared& shared,
                  std::vector<int32_t>& paramIds, std::vector<std::string>& paramTitles, bool checkDuplicates)
{
    // Titles below this index were there before this walk, from the range, the style or an
    // enclosing walk. If the style gave A and B, known is 2: A in the node is found at index 0 and
    // replaces the style's id, while a second C is found at index 2 and throws.
    const size_t known = paramTitles.size();
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string_view name(child->name(), child->name_size());
            if (name == "multiple_params") {
                const auto [found, index] = ReadMultipleParamsNode(child, componentName, shared, paramIds, paramTitles);
                if (checkDuplicates && found && index >= known)
                    THROW_CEXCEPTION("Component " + componentName
                                     + " : There are multiple_params nodes sharing the same title, this seems to be a "
                                       "typo.");
            } else if (name == "params") {
                // A group is walked with its own starting count, so a title already read outside
                // it is replaced and does not throw.
                ReadMultipleParamsChildren(child, componentName, shared, paramIds, paramTitles);
            }
        },
        0);
}

} // namespace

ParametersAttributes::ParametersAttributes(const xml_tools::Node* node, const std::string& componentName,
                                           DeclarativeUI::SShared& shared, std::string_view mainAttribute)
    : generator(shared.parameterControllerGenerator), tooltipManager(shared.paramTooltipManager)
{
    if (const xml_tools::Attribute* range = xml_tools::FindAttribute(node, "multi-param")) {
        const int32_t first = ReadRangeBound(node, "param-idx-min", "PARAM_MIN", shared);
        const int32_t last = ReadRangeBound(node, "param-idx-max", "PARAM_MAX", shared);
        // The constant must already exist, because the loop overwrites it for each index and the
        // attribute text is expanded with it.
        if (shared.constants.find("PARAM_IDX") == shared.constants.end())
            THROW_CEXCEPTION(std::string("PARAM_IDX") + " need to be defined as string when using multi-param");
        // Computed in 64 bits, as the span of two int bounds can exceed an int. Bounds 3 and 5
        // give 3 parameters; a last bound below the first gives a count of zero or less, and the
        // loop binds nothing.
        const int64_t count = static_cast<int64_t>(last) - first + 1;
        if (count > kMaxRangeParameters)
            THROW_CEXCEPTION("multi-param range of " + std::to_string(count) + " parameters too big (max "
                             + std::to_string(kMaxRangeParameters) + ")");
        // 64-bit, so that a range ending at the largest int ends.
        for (int64_t i = first; i <= last; ++i) {
            shared.constants["PARAM_IDX"] = shared.ExpandTextConstants(std::to_string(i));
            // The same attribute is expanded again on each pass, so its name can differ with the
            // index. Id and name are added together, which keeps the two lists parallel for titled
            // children that follow.
            ParamAttribute parameter = ReadParamAttribute(node, componentName, range, shared);
            paramIds.push_back(parameter.paramId);
            paramTitles.push_back(std::move(parameter.paramName));
        }
    }
    ReadMultipleParamsChildren(node, componentName, shared, paramIds, paramTitles);
    // The main attribute decides paramId even when a list was read. Without it the first listed id
    // is used and paramName stays empty; with no list either, the id stays -1.
    if (const xml_tools::Attribute* main = xml_tools::FindAttribute(node, mainAttribute)) {
        ParamAttribute parameter = ReadParamAttribute(node, componentName, main, shared);
        paramName = std::move(parameter.paramName);
        paramId = parameter.paramId;
        internal = parameter.internal;
    } else if (!paramIds.empty()) {
        paramId = paramIds.front();
    }
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Only a leading number above zero keeps the tooltip on; text without leading digits counts as
    // 0 and turns it off.
    if (const xml_tools::Attribute* tooltip = GetNodeAttribute("param-tooltip", node, style))
        paramTooltip = LeadingInt(shared.ExpandTextConstants(xml_tools::ValueOf(tooltip))) > 0;
    // When the attribute is absent the field keeps 2, so "not given" can be told from an explicit
    // 0.
    if (const xml_tools::Attribute* popup = GetNodeAttribute("param-tooltip-popup", node, style))
        paramTooltipPopup = xml_tools::GetBoolAttribute(popup, "param-tooltip-popup", shared.numericConstants) ? 1 : 0;
    if (const xml_tools::Attribute* description = GetNodeAttribute("param-tooltip-desc", node, style))
        paramTooltipDescription = xml_tools::GetBoolAttribute(description, "param-tooltip-desc", shared.numericConstants);
}

ParamAttribute ReadParamAttribute(const xml_tools::Node* node, const std::string& componentName,
                                  const xml_tools::Attribute* attribute, DeclarativeUI::SShared& shared)
{
    if (!attribute)
        THROW_CEXCEPTION("No parameter attribute for node " + componentName);
    ParamAttribute parameter;
    // Expanded before the lookup, so the id belongs to the final name.
    parameter.paramName = shared.ExpandTextConstants(xml_tools::ValueOf(attribute));
    const xml_tools::Attribute* internal = xml_tools::FindAttribute(node, "internal");
    parameter.internal = internal && LeadingInt(xml_tools::ValueOf(internal)) > 0;
    // The flag is passed by reference, so the record holds whatever value it has after the lookup.
    parameter.paramId = ResolveParamId(componentName, shared, parameter.paramName, parameter.internal);
    return parameter;
}

int32_t ResolveParamId(const std::string& componentName, DeclarativeUI::SShared& shared, const std::string& name,
                       bool& internal)
{
    const uint32_t id = shared.getParamId ? shared.getParamId(componentName, name, internal) : kUnknownId;
    if (id != kUnknownId)
        return static_cast<int32_t>(id);
    if (shared.strictParameters)
        THROW_CEXCEPTION("Param id not found " + name);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a valid number.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(name.c_str(), &end, 10);
    // Leading digits are enough: "42" and "42abc" both give 42. "gain" has no digits and
    // 3000000000 does not fit an int32_t, so both give -1.
    if (end == name.c_str() || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return -1;
    return static_cast<int32_t>(number);
}

void ReadMultipleParamsChildren(const xml_tools::Node* node, const std::string& componentName,
                                DeclarativeUI::SShared& shared, std::vector<int32_t>& paramIds,
                                std::vector<std::string>& paramTitles)
{
    // The style comes first so that the node's own titles can replace the style's ids. Repeated
    // titles directly in the style do not throw; the later id wins.
    if (const xml_tools::Node* style = shared.GetStyleNode(node))
        WalkChildren(style, componentName, shared, paramIds, paramTitles, false);
    WalkChildren(node, componentName, shared, paramIds, paramTitles, true);
}

std::pair<bool, size_t> ReadMultipleParamsNode(const xml_tools::Node* child, const std::string& componentName,
                                               DeclarativeUI::SShared& shared, std::vector<int32_t>& paramIds,
                                               std::vector<std::string>& paramTitles)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, "param", child, nullptr, "");
    bool internal = false;
    const int32_t id = ResolveParamId(componentName, shared, name, internal);
    const xml_tools::Attribute* titleAttribute = xml_tools::FindAttribute(child, "title");
    if (!titleAttribute) {
        // An untitled id makes paramIds longer than paramTitles, which rules out titled children
        // from then on. The returned index has no meaning here.
        paramIds.push_back(id);
        return {false, 0};
    }
    const std::string title = shared.ExpandTextConstants(xml_tools::ValueOf(titleAttribute));
    // Titles and ids are matched by position, so a title is accepted only while both lists have
    // the same length.
    if (paramTitles.size() != paramIds.size())
        THROW_CEXCEPTION("Component " + componentName
                         + " : You cannot add multiple_params with a title after multiple_params without title.");
    for (size_t k = 0; k < paramTitles.size(); ++k)
        if (paramTitles[k] == title) {
            // The id changes in place, so the entry keeps its position in the list.
            paramIds[k] = id;
            return {true, k};
        }
    paramTitles.push_back(title);
    paramIds.push_back(id);
    return {false, paramIds.size() - 1};
}

void ApplyParametersAttributes(const xml_tools::Node* node, const std::string& componentName,
                               DeclarativeUI::SShared& shared, const ParametersAttributes& attributes,
                               IViewControlled& view, bool rebind)
{
    // An empty list leaves the view's present binding alone.
    if (rebind && !attributes.paramIds.empty())
        view.ResetParamIds(attributes.paramIds);
    if (const xml_tools::Attribute* macro = xml_tools::FindAttribute(node, "macro-param-id")) {
        bool internal = false;
        // The macro name is looked up as written, without constant expansion. An unknown name is
        // skipped even in a strict build, and the view keeps the macro controller it had.
        const uint32_t id = shared.getParamId ? shared.getParamId(componentName, xml_tools::ValueOf(macro), internal) : kUnknownId;
        if (id != kUnknownId && attributes.generator)
            view.macroController =
                attributes.generator->CreateParameterController(static_cast<int32_t>(id), view.GetComponent(), &view);
    }
    const xml_tools::Node* style = shared.GetStyleNode(node);
    if (const xml_tools::Attribute* name = GetNodeAttribute("param-tooltip-name", node, style))
        view.tooltipName = shared.ExpandTextConstants(xml_tools::ValueOf(name));
    const xml_tools::Attribute* colour = GetNodeAttribute("param-tooltip-color", node, style);
    // The colour is set on every call, falling back to white with zero alpha, whereas the tooltip
    // name changes only when its attribute is present.
    view.tooltipColour = colour ? AColour::ParseColour(shared, xml_tools::ValueOf(colour)).getARGB() : 0x00FFFFFFu;
}

} // namespace Vellmar::DuveZezorizIdo
