#include "duvezezorizido/src/actions/Expression.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include <unordered_set>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kExpressionSource = "duvezezorizido/src/actions/Expression";
// A required attribute's error names the XML readers' source.
constexpr const char* kXmlUtilsSource = "duvezezorizido/src/Utils/XMLUtils";

// Deeper evaluations (expressions feeding each other in a cycle) stop here.
constexpr int kMaxEvaluationDepth = 64;

// The value truncated toward zero; one that no int holds (inf, NaN, beyond
// the int range) is an evaluation error rather than a cast.
int IntResultOf(double value)
{
    const double truncated = std::trunc(value);
    if (!(truncated >= static_cast<double>(std::numeric_limits<int>::min())
          && truncated <= static_cast<double>(std::numeric_limits<int>::max())))
        THROW_CEXCEPTION_AT("[Expression] result " + std::to_string(value) + " is not an int", kExpressionSource,
                            __LINE__);
    return static_cast<int>(truncated);
}

std::string AttributeText(const xml_tools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// The attribute with the GUI's text constants replaced, keeping ${NAME}
// references to names that are not constants (the formula's own variables).
std::string GetRequiredAttributeLenient(const DeclarativeUI::SShared& context, std::string_view name,
                                        const xml_tools::Node* node, std::string_view contextText)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    XMLUtils::RequireAttribute(attribute, kXmlUtilsSource, __LINE__, name, contextText);
    const std::string text = AttributeText(attribute);
    return context.bracedConstants ? stlutils::ReplaceKnownConstants(text, context.constants)
                                   : stlutils::ExpandWithMap(text, context.constants);
}

// The text between marker and the first ")" after it, when the value holds
// both; false otherwise.
bool ExtractCall(const std::string& value, const std::string& marker, std::string& argument)
{
    const size_t start = value.find(marker);
    if (start == std::string::npos || value.find(')') == std::string::npos)
        return false;
    const size_t begin = start + marker.size();
    const size_t end = value.find(')', begin);
    argument = value.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    return true;
}

Signals* FindSignals(DeclarativeUI::SShared& context, const std::string& name, bool& found)
{
    found = true;
    const auto widget = context.components.find(name);
    if (widget != context.components.end() && widget->second != nullptr)
        return widget->second;
    const auto action = context.actions.find(name);
    if (action != context.actions.end() && action->second != nullptr)
        return dynamic_cast<Signals*>(action->second);
    found = false;
    return nullptr;
}

} // namespace

ExpressionType ExpressionTypeFromName(const std::string& name)
{
    if (name == "bool")
        return kExpressionBool;
    if (name == "int")
        return kExpressionInt;
    if (name == "double")
        return kExpressionDouble;
    if (name == "string")
        return kExpressionString;
    THROW_CEXCEPTION_AT("[Expression] Invalid type " + name, kExpressionSource, __LINE__);
}

// ExpressionVariables ------------------------------------------------------

bool ExpressionVariables::SetNumber(const std::string& name, double value)
{
    double& stored = numbers[name];
    if (!(value < stored || value > stored))
        return false;
    stored = value;
    return true;
}

bool ExpressionVariables::SetInt(const std::string& name, int value)
{
    if (stringMode)
        return SetString(name, std::to_string(value));
    return SetNumber(name, value);
}

bool ExpressionVariables::SetDouble(const std::string& name, double value)
{
    if (stringMode) {
        char text[512];
        SnprintfC(text, sizeof(text), "%f", value);
        return SetString(name, text);
    }
    return SetNumber(name, value);
}

bool ExpressionVariables::SetString(const std::string& name, const std::string& value)
{
    std::string& stored = texts[name];
    if (stored == value)
        return false;
    stored = value;
    return true;
}

// Expression ---------------------------------------------------------------

std::unique_ptr<Expression> Expression::Create(const xml_tools::Node* node, const std::string& title,
                                               DeclarativeUI::SShared& context)
{
    const std::string formula = GetRequiredAttributeLenient(context, "evaluate", node, {});
    const ExpressionType type =
        ExpressionTypeFromName(XMLUtils::GetRequiredAttribute(context, "type", node, nullptr, {}));
    const bool stringExpression = type == kExpressionString;

    std::unordered_map<std::string, ParameterVariable> parameterVariables;
    std::unordered_map<std::string, ValueVariable> valueVariables;
    std::vector<ExpressionReference> references;
    static const std::string_view kReserved[] = {"evaluate", "type", "evaluate-on-change", "title", "dest", "slot"};
    for (const xml_tools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        const std::string name(attribute->name(), attribute->name_size());
        if (std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved))
            continue;
        const std::string raw = AttributeText(attribute);
        const std::string value = context.ExpandConstants(raw);
        std::string argument;
        ParameterKind kind = kNormalizedValue;
        bool isParameter = true;
        if (ExtractCall(value, "normVal(", argument))
            kind = kNormalizedValue;
        else if (ExtractCall(value, "mappedVal(", argument))
            kind = kMappedValue;
        else if (stringExpression && ExtractCall(value, "dataVal(", argument))
            kind = kDataValue;
        else
            isParameter = false;

        if (isParameter) {
            bool internal = false;
            const uint32_t id = context.getParamId ? context.getParamId(title, argument, internal) : 0xFFFFFFFFu;
            if (id == 0xFFFFFFFFu)
                THROW_CEXCEPTION_AT("[Expression] Unknown parameter in attribute" + value, kExpressionSource, __LINE__);
            parameterVariables[name] = ParameterVariable{static_cast<int32_t>(id), kind};
        } else if (ExtractCall(value, "exprVal(", argument)) {
            references.push_back({argument, name});
        } else {
            if (valueVariables.count(name) != 0)
                THROW_CEXCEPTION_AT("attribute " + name + " is defined several times", kExpressionSource, __LINE__);
            ValueVariable variable;
            if (stringExpression) {
                variable.type = kExpressionString;
                variable.defaultText = value;
            } else {
                variable.type = kExpressionInt;
                variable.defaultNumber = ArithmeticExpression::Evaluate(raw, context.numericConstants);
            }
            valueVariables.emplace(name, std::move(variable));
        }
    }

    DeclarativeUI::ForEachChildNodeWithCallback(
        node, context,
        [&](const xml_tools::Node* child) {
            const std::string name(child->name(), child->name_size());
            if (valueVariables.count(name) != 0)
                THROW_CEXCEPTION_AT("Argument " + name
                                        + " is already defined. Remove it from the standard value attributes",
                                    kExpressionSource, __LINE__);
            ValueVariable variable;
            const xml_tools::Attribute* typeAttribute = xml_tools::FindAttribute(child, "type");
            variable.type = typeAttribute != nullptr
                                ? ExpressionTypeFromName(context.ExpandConstants(AttributeText(typeAttribute)))
                                : (stringExpression ? kExpressionString : kExpressionInt);
            if (variable.type == kExpressionString) {
                if (const xml_tools::Attribute* text = xml_tools::FindAttribute(child, "default"))
                    variable.defaultText = context.ExpandConstants(AttributeText(text));
            } else {
                variable.defaultNumber = XMLUtils::ReadBoundedAttribute("default", child, nullptr, 0.0,
                                                                        context.numericConstants,
                                                                        1.7976931348623157e308);
            }
            if (const xml_tools::Attribute* src = xml_tools::FindAttribute(child, "src"))
                variable.src = context.ExpandConstants(AttributeText(src));
            if (const xml_tools::Attribute* signal = xml_tools::FindAttribute(child, "signal"))
                variable.signal = context.ExpandConstants(AttributeText(signal));
            valueVariables.emplace(name, std::move(variable));
        },
        DeclarativeUI::DefineNumbers);

    auto expression = std::make_unique<Expression>(title, formula, type, std::move(parameterVariables),
                                                   std::move(valueVariables), std::move(references), context);

    if (xml_tools::FindAttribute(node, "evaluate-on-change") != nullptr)
        expression->SetEvaluateOnChange(
            DeclarativeUI::GetBoolAttributeWithConstant(node, "evaluate-on-change", context.numericConstants));

    const xml_tools::Attribute* dest = xml_tools::FindAttribute(node, "dest");
    const xml_tools::Attribute* slot = xml_tools::FindAttribute(node, "slot");
    const std::string destName = dest != nullptr ? context.ExpandConstants(AttributeText(dest)) : std::string();
    const std::string slotName = slot != nullptr ? context.ExpandConstants(AttributeText(slot)) : std::string();
    if (!destName.empty() || !slotName.empty()) {
        if (slotName.empty())
            THROW_CEXCEPTION_AT("expression: can't have attribute dest without attribute slot.", kExpressionSource,
                                __LINE__);
        if (destName.empty())
            THROW_CEXCEPTION_AT("expression: can't have attribute slot without attribute dest.", kExpressionSource,
                                __LINE__);
        Slots* destination = nullptr;
        const auto widget = context.components.find(destName);
        if (widget != context.components.end() && widget->second != nullptr) {
            destination = widget->second;
        } else {
            const auto action = context.actions.find(destName);
            if (action != context.actions.end())
                destination = dynamic_cast<Slots*>(action->second);
        }
        if (destination == nullptr)
            THROW_CEXCEPTION_AT("expression: Connector dest (" + destName + ") not found on component or listener",
                                kExpressionSource, __LINE__);
        if (!expression->ConnectResult(*destination, slotName))
            THROW_CEXCEPTION_AT("Cannot connect expression (" + title + ") to slot " + slotName + " for component ("
                                    + destName + ")",
                                kExpressionSource, __LINE__);
    }
    return expression;
}

Expression::Expression(const std::string& title, const std::string& formulaText, ExpressionType expressionType,
                       std::unordered_map<std::string, ParameterVariable> parameters,
                       std::unordered_map<std::string, ValueVariable> values,
                       std::vector<ExpressionReference> expressionReferences, DeclarativeUI::SShared& buildContext)
    : ISmartComponentListener(title),
      IViewControlled(buildContext.parameterControllerGenerator, std::vector<int32_t>{}, nullptr),
      formula(formulaText),
      type(expressionType),
      parameterVariables(std::move(parameters)),
      valueVariables(std::move(values)),
      references(std::move(expressionReferences)),
      variables(expressionType == kExpressionString),
      context(buildContext)
{
    for (const auto& [name, variable] : parameterVariables)
        if (std::find(boundParameterIds.begin(), boundParameterIds.end(), variable.parameter)
            == boundParameterIds.end())
            boundParameterIds.push_back(variable.parameter);
    if (generator != nullptr && !boundParameterIds.empty())
        InitParameterControllers(boundParameterIds);

    if (type == kExpressionString)
        RegisterSignal("Result", &stringResult);
    else if (type == kExpressionDouble)
        RegisterSignal("Result", &doubleResult);
    else
        RegisterSignal("Result", &intResult);

    for (auto& [name, variable] : parameterVariables) {
        const auto bound = std::find(boundParameterIds.begin(), boundParameterIds.end(), variable.parameter);
        const size_t index = static_cast<size_t>(bound - boundParameterIds.begin());
        const DeclarativeUI::IParameterController* controller = BoundController(index);
        const bool isData = controller != nullptr && controller->IsDataParameter();
        if (variable.kind == kDataValue && !isData)
            THROW_CEXCEPTION_AT("[Expression] Parameter " + name
                                    + " has been defined as a data but is not actually a data.",
                                kExpressionSource, __LINE__);
        if (variable.kind != kDataValue && isData)
            THROW_CEXCEPTION_AT("[Expression] Parameter " + name
                                    + " has been not defined as a data but is actually a data.",
                                kExpressionSource, __LINE__);
        variable.parameter = static_cast<int32_t>(index);
    }

    if (type == kExpressionString)
        variables.texts.insert(context.constants.begin(), context.constants.end());
    else
        variables.numbers.insert(context.numericConstants.begin(), context.numericConstants.end());

    for (const auto& [name, variable] : valueVariables) {
        if (variable.type == kExpressionString)
            variables.SetString(name, variable.defaultText);
        else
            variables.SetDouble(name, variable.defaultNumber);
        RegisterValueSlots(name);
    }
    RegisterSlot<void()>("Evaluate", [this] { Evaluate(); });
    for (const auto& [name, variable] : parameterVariables)
        variables.SetDouble(name, 0.0);
    CreateSignalConnection(0);
}

Expression::~Expression()
{
    // The slots' functions use the members, which go before the Slots base.
    DisconnectAll();
}

const DeclarativeUI::IParameterController* Expression::BoundController(size_t index) const
{
    return index < IViewControlled::entries.size() ? IViewControlled::entries[index].controller.get() : nullptr;
}

void Expression::RegisterValueSlots(const std::string& name)
{
    RegisterSlot<void(int)>("SetInt_" + name, [this, name](int value) {
        if (variables.SetInt(name, value))
            EvaluateIfEnabled();
    });
    RegisterSlot<void(double)>("SetDouble_" + name, [this, name](double value) {
        if (variables.SetDouble(name, value))
            EvaluateIfEnabled();
    });
    if (type == kExpressionString)
        RegisterSlot<void(const std::string&)>("SetString_" + name, [this, name](const std::string& value) {
            if (variables.SetString(name, value))
                EvaluateIfEnabled();
        });
}

void Expression::CreateSignalConnection(int pass)
{
    const std::unordered_map<std::string, ValueVariable> records =
        pass == 0 ? valueVariables : std::exchange(pendingConnections, {});
    for (const auto& [name, variable] : records) {
        if (variable.src.empty() || variable.signal.empty())
            continue;
        bool found = false;
        Signals* source = FindSignals(context, variable.src, found);
        if (!found) {
            if (pass == 0) {
                pendingConnections.emplace(name, variable);
                continue;
            }
            THROW_CEXCEPTION_AT("[Expression] no component nor action found under the name " + variable.src,
                                kExpressionSource, __LINE__);
        }
        if (source == nullptr)
            THROW_CEXCEPTION_AT("[Expression] Action  " + variable.src + " does not send signals", kExpressionSource,
                                __LINE__);
        // A bool variable has no slot of its own type and stays unconnected.
        const char* slotPrefix = variable.type == kExpressionDouble ? "SetDouble_"
                                 : variable.type == kExpressionInt  ? "SetInt_"
                                 : variable.type == kExpressionString ? "SetString_"
                                                                      : nullptr;
        // The connector reports why it refuses and records the connection in
        // the source's table.
        const bool connected = slotPrefix == nullptr
                               || DeclarativeUI::SignalConnector(source, this).Connect(variable.signal,
                                                                                       slotPrefix + name);
        if (!connected)
            THROW_CEXCEPTION_AT("[Expression] Cannot connect signal " + variable.signal + " from source "
                                    + variable.src,
                                kExpressionSource, __LINE__);
    }
}

bool Expression::ConnectResult(Slots& destination, const std::string& slotName)
{
    return DeclarativeUI::SignalConnector(this, &destination).Connect("Result", slotName);
}

void Expression::onAllGUILoaded()
{
    for (const int32_t id : boundParameterIds)
        UpdateParameterVariables(id);
    for (const ExpressionReference& reference : references) {
        const auto found = context.actions.find(reference.source);
        if (found == context.actions.end() || found->second == nullptr)
            THROW_CEXCEPTION_AT("[Expression] Expression " + reference.source + " not found", kExpressionSource,
                                __LINE__);
        auto* source = dynamic_cast<Expression*>(found->second);
        if (source == nullptr)
            THROW_CEXCEPTION_AT("[Expression] ISmartComponentListener " + reference.source + " is not an expression",
                                kExpressionSource, __LINE__);
        if (source == this || DependsOn(source))
            THROW_CEXCEPTION_AT("[Expression] Expression " + GetListenerName() + " depends on itself through "
                                    + reference.source,
                                kExpressionSource, __LINE__);
        source->dependents.push_back({this, reference.variable});
        if (source->evaluateOnChange)
            source->Evaluate();
    }
    CreateSignalConnection(1);
    if (evaluateOnChange)
        Evaluate();
}

bool Expression::DependsOn(const Expression* other) const
{
    // other reaches this through the dependents recorded so far: other is
    // evaluated again whenever this changes.
    std::vector<const Expression*> pending{this};
    std::unordered_set<const Expression*> seen{this};
    while (!pending.empty()) {
        const Expression* next = pending.back();
        pending.pop_back();
        for (const Dependent& dependent : next->dependents) {
            if (dependent.expression == other)
                return true;
            if (seen.insert(dependent.expression).second)
                pending.push_back(dependent.expression);
        }
    }
    return false;
}

void Expression::UpdateViewFromModel(int32_t parameterId)
{
    UpdateParameterVariables(parameterId);
    if (evaluateOnChange)
        Evaluate();
}

void Expression::UpdateParameterVariables(int32_t parameterId)
{
    const auto bound = std::find(boundParameterIds.begin(), boundParameterIds.end(), parameterId);
    if (bound == boundParameterIds.end())
        return;
    const size_t index = static_cast<size_t>(bound - boundParameterIds.begin());
    const DeclarativeUI::IParameterController* controller = BoundController(index);
    if (controller == nullptr)
        return;
    for (const auto& [name, variable] : parameterVariables) {
        if (variable.parameter != static_cast<int32_t>(index))
            continue;
        if (variable.kind == kDataValue) {
            size_t size = 0;
            const char* data = controller->GetData(size);
            variables.SetString(name, data != nullptr ? std::string(data, size) : std::string());
        } else if (variable.kind == kNormalizedValue) {
            variables.SetDouble(name, controller->GetValue());
        } else if (type == kExpressionString) {
            variables.SetString(name, controller->GetValueText());
        } else if (controller->IsDiscrete()) {
            variables.SetInt(name, controller->GetItemIndex());
        } else {
            variables.SetDouble(name, controller->GetPlainValue());
        }
    }
}

void Expression::EvaluateIfEnabled()
{
    if (evaluateOnChange)
        Evaluate();
}

void Expression::Evaluate()
{
    if (evaluationDepth >= kMaxEvaluationDepth) {
        CLog::Log("gui", 4, "[Expression]", GetListenerName(), "Failed to evaluate expression ", formula,
                  ". Error returned: expressions depend on each other in a cycle");
        return;
    }
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++evaluationDepth};
    try {
        if (type == kExpressionString) {
            const std::string text = stlutils::ReplaceConstants(formula, variables.texts);
            stringResult(text);
            PushToDependents(0.0, text);
        } else {
            const double value = ArithmeticExpression::Evaluate(formula, variables.numbers);
            if (type == kExpressionBool)
                intResult(value > 0.0 ? 1 : 0);
            else if (type == kExpressionInt)
                intResult(IntResultOf(value));
            else
                doubleResult(value);
            PushToDependents(value, {});
        }
    } catch (const CException& exception) {
        CLog::Log("gui", 4, "[Expression]", GetListenerName(), "Failed to evaluate expression ", formula,
                  ". Error returned: ", exception.what());
    }
}

void Expression::PushToDependents(double value, const std::string& text)
{
    for (const Dependent& dependent : dependents) {
        bool changed = false;
        if (type == kExpressionString)
            changed = dependent.expression->variables.SetString(dependent.variable, text);
        else if (type == kExpressionDouble)
            changed = dependent.expression->variables.SetDouble(dependent.variable, value);
        else
            changed = dependent.expression->variables.SetInt(dependent.variable, IntResultOf(value));
        if (changed)
            dependent.expression->EvaluateIfEnabled();
    }
}

} // namespace Vellmar::DuveZezorizIdo
