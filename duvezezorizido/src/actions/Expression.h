#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterController;
} // namespace DeclarativeUI

enum ExpressionType : int32_t
{
    kExpressionBool = 0,
    kExpressionInt = 1,
    kExpressionDouble = 2,
    kExpressionString = 3,
};

// "bool", "int", "double" or "string"; another name throws "[Expression]
// Invalid type <name>".
ExpressionType ExpressionTypeFromName(const std::string& name);

// The variables of an expression: numbers for the arithmetic evaluator, or
// (in string mode) texts for ${NAME} substitution. Each setter reports
// whether the stored value changed. Message thread.
class ExpressionVariables
{
public:
    explicit ExpressionVariables(bool stringMode) : stringMode(stringMode) {}

    // In string mode stored as decimal text.
    bool SetInt(const std::string& name, int value);
    // In string mode stored as "%f" text; NaN never counts as a change.
    bool SetDouble(const std::string& name, double value);
    bool SetString(const std::string& name, const std::string& value);

    bool IsStringMode() const { return stringMode; }
    std::unordered_map<std::string, double> numbers;
    std::map<std::string, std::string> texts;

private:
    bool SetNumber(const std::string& name, double value);

    bool stringMode;
};

// A value computed from a formula over named variables (constants, parameter
// values, other expressions' results, values arriving through signals),
// re-evaluated when an input changes and emitted through its signal
// "Result". It is the view of its parameters: their controllers call it back
// when they change. Message thread.
class Expression : public Signals, public Slots, public ISmartComponentListener, public IViewControlled
{
public:
    enum ParameterKind : int32_t
    {
        kNormalizedValue = 0,
        kMappedValue = 1,
        kDataValue = 2,
    };
    struct ParameterVariable
    {
        int32_t parameter = 0; // the id while reading, then the binding index
        ParameterKind kind = kNormalizedValue;
    };
    struct ValueVariable
    {
        double defaultNumber = 0.0;
        std::string defaultText;
        std::string src;    // widget or action sending the value
        std::string signal; // its signal
        ExpressionType type = kExpressionInt;
    };
    struct ExpressionReference
    {
        std::string source;
        std::string variable;
    };

    // The expression of an "expression" element; throws CException.
    static std::unique_ptr<Expression> Create(const xml_tools::Node* node, const std::string& title,
                                              DeclarativeUI::SShared& context);

    Expression(const std::string& title, const std::string& formula, ExpressionType type,
               std::unordered_map<std::string, ParameterVariable> parameterVariables,
               std::unordered_map<std::string, ValueVariable> valueVariables,
               std::vector<ExpressionReference> references, DeclarativeUI::SShared& context);
    ~Expression() override;

    void SetEvaluateOnChange(bool evaluate) { evaluateOnChange = evaluate; }
    bool GetEvaluateOnChange() const { return evaluateOnChange; }

    // Emits the result; an evaluation error is logged ("gui", 4) and nothing
    // is emitted. An int result, or the int a dependent takes, that is not
    // finite or beyond the int range is such an error.
    void Evaluate();
    void EvaluateIfEnabled();
    // Connects the value variables' sources (pass 0: the widgets and actions
    // that exist; pass 1: the rest, which must exist by then).
    void CreateSignalConnection(int pass);
    void onAllGUILoaded() override;
    // A bound parameter changed: its variables are read again, then evaluated.
    void UpdateViewFromModel(int32_t parameterId) override;
    void UpdateParameterVariables(int32_t parameterId);

    // Connects "Result" to the slot of the widget or action, a plain slot name
    // or an adapter text "Name(arguments)"; false when refused (logged).
    bool ConnectResult(Slots& destination, const std::string& slotName);

    ExpressionType GetType() const { return type; }
    const std::string& GetFormula() const { return formula; }
    const ExpressionVariables& GetVariables() const { return variables; }
    const std::vector<int32_t>& GetBoundParameterIds() const { return boundParameterIds; }

private:
    struct Dependent
    {
        Expression* expression; // non-owning
        std::string variable;
    };
    // The controller of binding index; null without one.
    const DeclarativeUI::IParameterController* BoundController(size_t index) const;
    void RegisterValueSlots(const std::string& name);
    // Whether other already follows this expression, directly or through others.
    bool DependsOn(const Expression* other) const;
    void PushToDependents(double value, const std::string& text);

    std::string formula;
    ExpressionType type;
    bool evaluateOnChange = true;
    std::unordered_map<std::string, ParameterVariable> parameterVariables;
    std::unordered_map<std::string, ValueVariable> valueVariables;
    std::unordered_map<std::string, ValueVariable> pendingConnections;
    std::vector<ExpressionReference> references;
    std::vector<Dependent> dependents;
    ExpressionVariables variables;
    Signal<void(int)> intResult;
    Signal<void(double)> doubleResult;
    Signal<void(const std::string&)> stringResult;
    DeclarativeUI::SShared& context; // the builder's
    // The bindings' ids, in binding order; their controllers are the view's
    // entries (none without a generator).
    std::vector<int32_t> boundParameterIds;
    // Evaluations under way on the stack; bounds the recursion of cyclic expressions.
    int evaluationDepth = 0;
};

} // namespace Vellmar::DuveZezorizIdo
