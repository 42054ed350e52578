#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <limits>

const xml_tools::Attribute* GetNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode)
{
    if (!node)
        THROW_CEXCEPTION("Node null when accessing to attribute " + std::string(name));
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name))
        return attribute;
    return xml_tools::FindAttribute(styleNode, name);
}

std::string XMLUtils::ResolveConstants(const std::string& text) const
{
    if (syntaxVersion > 1)
        return stlutils::ReplaceConstants(text, textConstants);
    return stlutils::ExpandWithMap(text, textConstants);
}

void XMLUtils::RequireAttribute(const xml_tools::Attribute* attribute, const char* sourcePath, int line,
                                std::string_view name, std::string_view context)
{
    if (attribute)
        return;
    std::string message;
    if (!context.empty())
        message.append(context).append(": ");
    message.append("Attribute (").append(name).append(") required not defined");
    throw Vellmar::CException(message, sourcePath, line);
}

int XMLUtils::GetIntAttributeWithMax(std::string_view name, const xml_tools::Node* node, int defaultValue, int maximum)
{
    static const ArithmeticExpression::HashedConstants noConstants;
    return GetAttributeWithMax<int32_t>(name, node, nullptr, defaultValue, noConstants, maximum);
}

int64_t XMLUtils::TruncateToInt64(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
