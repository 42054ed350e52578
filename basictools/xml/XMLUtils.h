#pragma once

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// The node's first attribute of exactly that name (an empty name selects its
// first attribute), else the style node's, else null. Throws for a null node.
const xml_tools::Attribute* GetNodeAttribute(std::string_view name, const xml_tools::Node* node,
                                             const xml_tools::Node* styleNode);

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

    // T is int32_t (truncated), uint32_t (truncated to 64 bits, low 32 kept) or
    // float. An absent attribute gives the default, which is not bounded.
    template <typename T, typename Constants>
    static T GetAttributeWithMax(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 T defaultValue, const Constants& constants, T maximum);
    // As above, but an absent attribute throws, naming the context.
    template <typename T, typename Constants>
    static T GetRequiredAttributeWithMax(std::string_view name, const xml_tools::Node* node,
                                         const xml_tools::Node* styleNode, const Constants& constants,
                                         std::string_view context, T maximum);
    // A node's own attribute without constants or style.
    static int GetIntAttributeWithMax(std::string_view name, const xml_tools::Node* node, int defaultValue, int maximum);

private:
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
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, float>,
                  "bounded attributes are int32_t, uint32_t or float");
    if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value);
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
    // std::to_string writes floats as printf "%f" does.
    return "attribute " + std::string(name) + " too big: " + std::to_string(value) + " (max " + std::to_string(maximum)
           + ")";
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
        THROW_CEXCEPTION(TooBigText(name, value, maximum));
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
        THROW_CEXCEPTION(std::string(context) + ": " + TooBigText(name, value, maximum));
    return value;
}
