/*
 * Looks up a widget's attributes on its node and style node and turns their text into numbers,
 * booleans or expanded strings. Raw, Has and the boolean forms go through Find, while Integer and
 * Decimal hand both nodes to XMLUtils.
 */
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cstdint>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

const xml_tools::Attribute* XmlAttributeReader::Find(std::string_view name) const
{
    return GetNodeAttribute(name, node, style);
}

std::string XmlAttributeReader::Raw(std::string_view name) const
{
    const xml_tools::Attribute* attribute = Find(name);
    // The length is passed along, so the copy does not rely on a terminating null.
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

double XmlAttributeReader::Number(std::string_view name) const
{
    // There is no default: an absent attribute reaches the evaluator as empty text.
    return ArithmeticExpression::Evaluate(Raw(name), shared.numericConstants);
}

int XmlAttributeReader::Integer(std::string_view name, int defaultValue) const
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, node, style, defaultValue, shared.numericConstants, INT32_MAX);
}

float XmlAttributeReader::Decimal(std::string_view name, float defaultValue) const
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, style, defaultValue, shared.numericConstants, FLT_MAX);
}

bool XmlAttributeReader::StrictBool(std::string_view name, bool defaultValue) const
{
    if (!Has(name))
        return defaultValue;
    return xml_tools::ParseBool(Raw(name), node->name(), name);
}

bool XmlAttributeReader::ConstantBool(std::string_view name, bool defaultValue, bool expand) const
{
    if (!Has(name))
        return defaultValue;
    std::string text = expand ? shared.ExpandConstants(Raw(name)) : Raw(name);
    std::string constant = text;
    if (const std::optional<std::string> braced = xml_tools::detail::ConstantReferenceName(text))
        constant = *braced;
    // With a constant SHOW of 1, both "SHOW" and "${SHOW}" look up SHOW, and the text "1" is
    // parsed as true. Text that names no constant, such as "false", is parsed as it stands.
    if (const auto found = shared.numericConstants.find(constant); found != shared.numericConstants.end())
        text = xml_tools::detail::RoundedIntegerText(found->second);
    return xml_tools::ParseBool(text, node->name(), name);
}

std::string XmlAttributeReader::Text(std::string_view name) const
{
    return shared.ExpandConstants(Raw(name));
}

} // namespace Vellmar::DuveZezorizIdo
