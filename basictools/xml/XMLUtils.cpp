/*
 * Looks up XML attributes on a node, with a style node as fallback, and converts them to text,
 * booleans or numbers. The readers here that fetch a single attribute share one lookup, so
 * precedence and the null check are decided in one place. Optional readers return a default or an
 * empty optional when the attribute is absent; required ones throw a CException.
 */
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <limits>

// The node's own attribute wins over the style node's. A null node throws even when the style node
// could answer.
const xml_tools::Attribute* GetNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode)
{
    if (!node)
        THROW_CEXCEPTION("Node null when accessing to attribute " + std::string(name));
    if (const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name))
        return attribute;
    return xml_tools::FindAttribute(styleNode, name);
}

// Prefix "knob_" and name "width" look up "knob_width", on the node first and then on the style
// node.
const xml_tools::Attribute* GetPrefixedNodeAttribute(std::string_view name, std::string_view prefix,
                                                     const xml_tools::Node* node, const xml_tools::Node* styleNode)
{
    std::string fullName(prefix);
    fullName.append(name);
    return GetNodeAttribute(fullName, node, styleNode);
}

// Unlike the single lookup, this accepts null for either node and skips it. An empty prefix
// matches as soon as one of the nodes has an attribute.
bool HasAttributeWithPrefix(std::string_view prefix, const xml_tools::Node* node, const xml_tools::Node* styleNode)
{
    for (const xml_tools::Node* each : {node, styleNode}) {
        if (!each)
            continue;
        for (const xml_tools::Attribute* attribute = each->first_attribute(); attribute;
             attribute = attribute->next_attribute()) {
            const std::string_view name(attribute->name(), attribute->name_size());
            // For a name shorter than the prefix, substr() returns the whole name without
            // throwing, and the comparison fails.
            if (name.substr(0, prefix.size()) == prefix && name.size() >= prefix.size())
                return true;
        }
    }
    return false;
}

std::string GetRequiredNodeAttributeAsString(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode, std::string_view context)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    // Throws on null, so the dereference below is reached only with an attribute. File and line
    // are passed from here so that the exception points at this reader.
    XMLUtils::RequireAttribute(attribute, __FILE__, __LINE__, name, context);
    return std::string(attribute->value(), attribute->value_size());
}

std::string GetNodeAttributeAsString(std::string_view name, const xml_tools::Node* node,
                                     const xml_tools::Node* styleNode, const std::string& defaultText)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    // An attribute that is present but empty gives an empty string, not the default.
    return attribute ? std::string(attribute->value(), attribute->value_size()) : defaultText;
}

bool GetNodeAttributeAsBool(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            bool defaultValue)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return defaultValue;
    return xml_tools::ParseBool(std::string_view(attribute->value(), attribute->value_size()), name, name);
}

// An empty optional is returned when the attribute is absent, which lets callers tell that from a
// value of zero.
std::optional<double> EvaluateNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                            const xml_tools::Node* styleNode)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return std::nullopt;
    return ArithmeticExpression::Evaluate(std::string_view(attribute->value(), attribute->value_size()),
                                          XMLUtils::NoConstants());
}

double GetNodeAttributeInRange(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const ArithmeticExpression::HashedConstants& constants, std::string_view context,
                               double maximum)
{
    return XMLUtils::GetRequiredAttributeWithMax<double>(name, node, styleNode, constants, context, maximum);
}

double XMLUtils::ReadBoundedAttribute(std::string_view name, const xml_tools::Node* node,
                                      const xml_tools::Node* styleNode, double defaultValue,
                                      const ArithmeticExpression::HashedConstants& constants, double maximum)
{
    return GetAttributeWithMax<double>(name, node, styleNode, defaultValue, constants, maximum);
}

const ArithmeticExpression::HashedConstants& XMLUtils::NoConstants()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ArithmeticExpression::HashedConstants none;
    return none;
}

std::string XMLUtils::ResolveConstants(const std::string& text) const
{
    // Versions above 1 use constant replacement, version 1 and below use map expansion; both read
    // the same table.
    if (syntaxVersion > 1)
        return stlutils::ReplaceConstants(text, textConstants);
    return stlutils::ExpandWithMap(text, textConstants);
}

// With context "Knob" and name "w" the message is "Knob: Attribute (w) required not defined"; an
// empty context also drops the colon.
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
    // No style node is passed, so there is no style fallback for this reader.
    return GetAttributeWithMax<int32_t>(name, node, nullptr, defaultValue, NoConstants(), maximum);
}

// Converting a double outside the integer range is undefined behaviour, so such values are clamped
// before the cast. The cast itself drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
int64_t XMLUtils::TruncateToInt64(double value)
{
    // 2^63 is exact as a double, while the largest int64_t, one less, is not. Hence the upper test
    // includes the limit, and the lower one excludes it because -2^63 is a valid result.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // NaN compares false with everything, so it would slip past both range tests and reach the
    // cast.
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
