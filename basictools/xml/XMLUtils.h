#pragma once

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The node's first attribute of exactly that name (an empty name selects its
// first attribute), else the style node's, else null. Throws for a null node.
const xml_tools::Attribute* GetNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode);

// The attribute called prefix + name, looked up as GetNodeAttribute does.
const xml_tools::Attribute* GetPrefixedNodeAttribute(std::string_view name, std::string_view prefix,
                                                     const xml_tools::Node* node, const xml_tools::Node* styleNode);
// Whether an attribute of the node or of the style node (either may be null)
// has a name beginning with the prefix (the prefix itself included).
bool HasAttributeWithPrefix(std::string_view prefix, const xml_tools::Node* node, const xml_tools::Node* styleNode);

// The raw text; throws "[<context>: ]Attribute (<name>) required not defined".
std::string GetRequiredNodeAttributeAsString(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode, std::string_view context);
// The raw text, or the default when absent.
std::string GetNodeAttributeAsString(std::string_view name, const xml_tools::Node* node,
                                     const xml_tools::Node* styleNode, const std::string& defaultText);

// Exactly "0", "false", "1" or "true", the default when absent; anything else
// throws the invalid-argument text of xml_tools::ParseBool, naming the
// attribute in both places.
bool GetNodeAttributeAsBool(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            bool defaultValue);
// The same where the text may be "${NAME}" of a numeric constant (its value
// rounded, then read as above); a bare name is read as written.
template <typename Constants>
bool GetNodeAttributeAsBool(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            bool defaultValue, const Constants& constants)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return defaultValue;
    return xml_tools::GetBoolAttribute(attribute, name, constants);
}

// The text evaluated without constants; nothing when absent.
std::optional<double> EvaluateNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                            const xml_tools::Node* styleNode);
// XMLUtils::GetRequiredAttributeWithMax for double.
double GetNodeAttributeInRange(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                               const ArithmeticExpression::HashedConstants& constants, std::string_view context,
                               double maximum);

// Boolean reading with numeric constants: xml_tools::GetBoolAttribute.
template <typename Constants>
bool GetNodeAttribute(const xml_tools::Attribute* attribute, std::string_view nodeName, const Constants& constants)
{
    return xml_tools::GetBoolAttribute(attribute, nodeName, constants);
}

// Attribute readers of the GUI descriptions. Numeric attributes are arithmetic
// expressions over the builder's numeric constants (ArithmeticExpression's
// HashedConstants or OrderedConstants) and every read states an upper bound;
// there is no lower bound.
class XMLUtils
{
public:
    // Name to text, for ResolveConstants.
    using TextConstants = stlutils::ConstantTable;

    void SetTextConstants(TextConstants constants) { textConstants = std::move(constants); }
    const TextConstants& GetTextConstants() const { return textConstants; }
    // The "syntax_version" the GUI description's root node declared.
    void SetSyntaxVersion(int version) { syntaxVersion = version; }
    int GetSyntaxVersion() const { return syntaxVersion; }

    // Expands constant references: ${NAME} references above syntax version 1,
    // bare names otherwise. Throws for an unknown ${NAME} or unbalanced braces.
    std::string ResolveConstants(const std::string& text) const;

    // Throws "[<context>: ]Attribute (<name>) required not defined" with the
    // given source location when the attribute is null.
    static void RequireAttribute(const xml_tools::Attribute* attribute, const char* sourcePath, int line,
                                 std::string_view name, std::string_view context);

    // The text with the context's text constants replaced (the context's
    // ExpandTextConstants); throws "[<context>: ]Attribute (<name>) required
    // not defined" when absent.
    template <typename Shared>
    static std::string GetRequiredAttribute(const Shared& shared, std::string_view name, const xml_tools::Node* node,
                                            const xml_tools::Node* styleNode, std::string_view context)
    {
        return shared.ExpandTextConstants(GetRequiredNodeAttributeAsString(name, node, styleNode, context));
    }

    // T is int32_t (truncated, saturating), uint32_t or uint64_t (truncated,
    // negative values wrapping), float (rounded) or double. An absent
    // attribute gives the default, which is not bounded; a value above the
    // maximum throws "attribute <name> too big: <v> (max <max>)".
    template <typename T, typename Constants>
    static T GetAttributeWithMax(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 T defaultValue, const Constants& constants, T maximum);
    // As above, but an absent attribute throws, naming the context.
    template <typename T, typename Constants>
    static T GetRequiredAttributeWithMax(std::string_view name, const xml_tools::Node* node,
                                         const xml_tools::Node* styleNode, const Constants& constants,
                                         std::string_view context, T maximum);
    // As above without numeric constants: any name in the text fails.
    template <typename T>
    static T GetAttributeWithMax(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 T defaultValue, T maximum)
    {
        return GetAttributeWithMax<T>(name, node, styleNode, defaultValue, NoConstants(), maximum);
    }
    // The node's own attribute, required, without numeric constants.
    template <typename T>
    static T GetRequiredAttributeWithMax(std::string_view name, const xml_tools::Node* node, std::string_view context,
                                         T maximum)
    {
        return GetRequiredAttributeWithMax<T>(name, node, nullptr, NoConstants(), context, maximum);
    }
    // As GetAttributeWithMax, but an absent attribute gives nothing.
    template <typename T, typename Constants>
    static std::optional<T> GetOptionalAttributeWithMax(std::string_view name, const xml_tools::Node* node,
                                                        const xml_tools::Node* styleNode, const Constants& constants,
                                                        T maximum)
    {
        if (!GetNodeAttribute(name, node, styleNode))
            return std::nullopt;
        return GetAttributeWithMax<T>(name, node, styleNode, T(), constants, maximum);
    }
    // The attribute prefix + name; a value above the maximum names the bare
    // name in its message.
    template <typename T, typename Constants>
    static std::optional<T> GetPrefixedAttributeWithMax(std::string_view prefix, std::string_view name,
                                                        const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                        const Constants& constants, T maximum)
    {
        const xml_tools::Attribute* attribute = GetPrefixedNodeAttribute(name, prefix, node, styleNode);
        if (!attribute)
            return std::nullopt;
        const T value = Convert<T>(
            ArithmeticExpression::Evaluate(std::string(attribute->value(), attribute->value_size()), constants));
        if (value > maximum)
            THROW_CEXCEPTION_AT(TooBigText(name, value, maximum), kSource, __LINE__);
        return value;
    }
    // A node's own attribute without constants or style.
    static int GetIntAttributeWithMax(std::string_view name, const xml_tools::Node* node, int defaultValue, int maximum);
    // GetAttributeWithMax for double.
    static double ReadBoundedAttribute(std::string_view name, const xml_tools::Node* node,
                                       const xml_tools::Node* styleNode, double defaultValue,
                                       const ArithmeticExpression::HashedConstants& constants, double maximum);
    static const ArithmeticExpression::HashedConstants& NoConstants();

private:
    // The source that an attribute's "too big" error names.
    static constexpr const char* kSource = "duvezezorizido/src/Utils/XMLUtils";

    template <typename T>
    static T Convert(double value);
    template <typename T>
    static std::string TooBigText(std::string_view name, T value, T maximum);
    static int64_t TruncateToInt64(double value);

    TextConstants textConstants;
    int syntaxVersion = 1;
};

template <typename T>
T XMLUtils::Convert(double value)
{
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>
                      || std::is_same_v<T, uint64_t> || std::is_same_v<T, float> || std::is_same_v<T, double>,
                  "bounded attributes are bool, int32_t, uint32_t, uint64_t, float or double");
    if constexpr (std::is_same_v<T, bool>) {
        // Any number but 0 is on; a result that is not a number is off.
        return value != 0.0 && !std::isnan(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        if (value >= 9223372036854775808.0 && value < 18446744073709551616.0)
            return static_cast<uint64_t>(value);
        return static_cast<uint64_t>(TruncateToInt64(value));
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return static_cast<uint32_t>(TruncateToInt64(value));
    } else {
        // Out-of-range values saturate so that they meet the bound.
        const int64_t truncated = TruncateToInt64(value);
        if (truncated > INT32_MAX)
            return INT32_MAX;
        if (truncated < INT32_MIN)
            return INT32_MIN;
        return static_cast<int32_t>(truncated);
    }
}

template <typename T>
std::string XMLUtils::TooBigText(std::string_view name, T value, T maximum)
{
    // Floats as printf "%f" writes them in the "C" locale, whatever the host's.
    const auto text = [](T number) {
        if constexpr (std::is_floating_point_v<T>)
            return Vellmar::FormatFixedC(static_cast<double>(number));
        else
            return std::to_string(number);
    };
    return "attribute " + std::string(name) + " too big: " + text(value) + " (max " + text(maximum) + ")";
}

template <typename T, typename Constants>
T XMLUtils::GetAttributeWithMax(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                T defaultValue, const Constants& constants, T maximum)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return defaultValue;
    const T value =
        Convert<T>(ArithmeticExpression::Evaluate(std::string(attribute->value(), attribute->value_size()), constants));
    if (value > maximum)
        THROW_CEXCEPTION_AT(TooBigText(name, value, maximum), kSource, __LINE__);
    return value;
}

template <typename T, typename Constants>
T XMLUtils::GetRequiredAttributeWithMax(std::string_view name, const xml_tools::Node* node,
                                        const xml_tools::Node* styleNode, const Constants& constants,
                                        std::string_view context, T maximum)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    RequireAttribute(attribute, __FILE__, __LINE__, name, context);
    const T value =
        Convert<T>(ArithmeticExpression::Evaluate(std::string(attribute->value(), attribute->value_size()), constants));
    if (value > maximum)
        THROW_CEXCEPTION_AT(std::string(context) + ": " + TooBigText(name, value, maximum), kSource, __LINE__);
    return value;
}
