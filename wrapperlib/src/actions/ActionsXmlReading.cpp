/*
 * Turns the attributes of action elements into text, numbers, flags and parameter ids for the
 * behaviours. The readers build on each other: the raw value is fetched, constants are expanded in
 * it, and numeric readers evaluate the result as arithmetic. An absent attribute yields an empty
 * optional or the caller's default, unless the reader requires it, and then it throws with the
 * caller's location.
 */
#include "wrapperlib/src/actions/ActionsXmlReading.h"

#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vellmar::WrapperLib {

void IParamAction::ParamChangedNotification(uint32_t, const ::ParamValue&, int32_t) {}

namespace ActionsXml {

// An attribute present with an empty value gives an empty string, which differs from nullopt for
// an absent one.
std::optional<std::string> Raw(const Node* node, std::string_view name)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (!attribute || name.empty())
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> Text(const Node* node, std::string_view name, const ActionsContext& context)
{
    std::optional<std::string> raw = Raw(node, name);
    if (!raw)
        return std::nullopt;
    return context.ExpandConstants(*raw);
}

std::string RequiredText(const Node* node, std::string_view name, const ActionsContext& context,
                         std::string_view prefix, const char* location)
{
    std::optional<std::string> text = Text(node, name, context);
    if (!text) {
        std::string message = prefix.empty() ? std::string() : std::string(prefix) + ": ";
        ACTIONS_THROW(location, message + "Attribute (" + std::string(name) + ") required not defined");
    }
    return *text;
}

std::optional<double> Expression(const Node* node, std::string_view name, const ActionsContext& context)
{
    std::optional<std::string> text = Text(node, name, context);
    if (!text)
        return std::nullopt;
    // Names left in the text after expansion are resolved from the numeric constants, so "Half *
    // 16" works without ${}.
    return ArithmeticExpression::Evaluate(*text, context.numericConstants);
}

std::optional<uint32_t> UnsignedExpression(const Node* node, std::string_view name, const ActionsContext& context,
                                           const char* location, std::string_view prefix)
{
    const std::optional<std::string> text = Text(node, name, context);
    if (!text)
        return std::nullopt;
    // Truncation comes before the check, so -0.5 is accepted as 0.
    const double value = std::trunc(ArithmeticExpression::Evaluate(*text, context.numericConstants));
    // The negated form also rejects NaN, and it must precede the cast, which is undefined for
    // values out of range.
    if (!(value >= 0.0 && value <= 4294967295.0)) {
        const std::string message = prefix.empty() ? std::string() : std::string(prefix) + ": ";
        ACTIONS_THROW(location, message + "Attribute (" + std::string(name) + ") is not an unsigned integer: " + *text);
    }
    return static_cast<uint32_t>(value);
}

bool OptionalBool(const Node* node, std::string_view name, const ActionsContext& context, bool defaultValue)
{
    if (!xml_tools::FindAttribute(node, name))
        return defaultValue;
    return DuveZezorizIdo::DeclarativeUI::GetBoolAttributeWithConstant(node, name, context.numericConstants);
}

// Takes no context, so constants are not available to this flag.
bool OptionalPlainBool(const Node* node, std::string_view name, bool defaultValue)
{
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (!attribute)
        return defaultValue;
    return xml_tools::GetBoolAttribute(attribute, NameOf(node));
}

double Decimal(const std::string& text) { return Vellmar::ParseDoubleC(text.c_str()); }

// Maps 0..1 onto n equal steps: with n = 4, 0.5 gives 2, while 1.0 gives 4 and is held at 3.
int32_t ItemIndex(int64_t n, float value)
{
    if (n <= 0)
        return 0;
    const float scaled = static_cast<float>(n) * value;
    // NaN fails this comparison too and ends as item 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= static_cast<float>(n - 1))
        return static_cast<int32_t>(n - 1);
    return static_cast<int32_t>(scaled);
}

// Spreads items over the full range, so item 1 of 4 is 1/3, which ItemIndex turns back into 1 (4/3
// truncated).
float ItemNormalized(int64_t i, int64_t n)
{
    if (n <= 1)
        return 0.0f;
    return static_cast<float>(i) / static_cast<float>(n - 1);
}

// Ids keep document order, and duplicates stay. One unknown name throws and discards the whole
// list.
std::vector<uint32_t> ReadMultipleParams(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                  ActionsContext& context, const char* source, const std::string& className)
{
    std::vector<uint32_t> ids;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, "multiple_params", context,
        [&](const xml_tools::Node* child) {
            const uint32_t id = resolver(RequiredText(child, "param", context, {}, source));
            if (id == kNoParamId)
                ACTIONS_THROW(source, className + ": unknown param ");
            ids.push_back(id);
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    return ids;
}
} // namespace ActionsXml
} // namespace Vellmar::WrapperLib
