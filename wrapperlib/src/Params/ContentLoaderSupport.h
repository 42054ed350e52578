#pragma once

// Reading helpers shared by the ContentLoader source files; not a public interface.

#include "wrapperlib/src/Params/ContentLoader.h"

#include "basictools/CException.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Errors of the content description name the loader's source, as the log
// readers expect.
#define CONTENT_THROW(message)                                                                                     \
    throw ::Vellmar::CException((message), "wrapperlib/src/VellmarProcessor/ContentLoader", __LINE__)

namespace Vellmar::WrapperLib::ContentReading {

using Node = xml_tools::Node;
using Attribute = xml_tools::Attribute;

inline std::string_view NameOf(const Node* node) { return {node->name(), node->name_size()}; }
inline std::string ValueOf(const Attribute* attribute)
{
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}
inline bool Is(const Node* node, std::string_view name) { return NameOf(node) == name; }
// First attribute of that name, or null.
inline const Attribute* Find(const Node* node, const char* name) { return node->first_attribute(name); }
// Element children only.
inline const Node* FirstChild(const Node* node, const char* name = nullptr)
{
    for (const Node* child = node->first_node(name); child; child = child->next_sibling(name))
        if (child->type() == rapidxml::node_element)
            return child;
    return nullptr;
}
inline const Node* NextSibling(const Node* node, const char* name = nullptr)
{
    for (const Node* child = node->next_sibling(name); child; child = child->next_sibling(name))
        if (child->type() == rapidxml::node_element)
            return child;
    return nullptr;
}
#define FOR_EACH_CHILD(child, parent, ...)                                                                          \
    for (const ::Vellmar::WrapperLib::ContentReading::Node* child =                                               \
             ::Vellmar::WrapperLib::ContentReading::FirstChild((parent), ##__VA_ARGS__);                          \
         child; child = ::Vellmar::WrapperLib::ContentReading::NextSibling(child, ##__VA_ARGS__))

// "Attribute (<name>) required not defined", with "<context>: " in front when given.
std::string Required(const Node* node, const char* name, std::string_view context = {});
[[noreturn]] void ThrowRequired(const char* name, std::string_view context = {});
// The leading decimal number, as the C library reads it; 0 without one.
double Decimal(const std::string& text);
// A whole 32-bit integer; the standard conversion errors otherwise.
int32_t Integer(const std::string& text);
double Expression(const std::string& text, const ContentLoader::ParseContext& context);
// The value truncated toward zero as Int. A value that is not finite or that
// Int cannot hold fails with "<what> <text> is out of the integer range.".
template <typename Int>
Int Truncated(double value, std::string_view what, std::string_view text)
{
    using Limits = std::numeric_limits<Int>;
    // 2^digits is exact in a double and one past the largest value.
    const double end = std::ldexp(1.0, Limits::digits);
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole >= end || whole < (Limits::is_signed ? -end : 0.0))
        CONTENT_THROW(std::string(what) + " " + std::string(text) + " is out of the integer range.");
    return static_cast<Int>(whole);
}
bool Bool(const Attribute* attribute, std::string_view nodeName);
// A bool that may name a numeric constant, bare or as "${NAME}".
bool ConstantBool(const Attribute* attribute, std::string_view nodeName, const ContentLoader::ParseContext& context);
// The version text expanded with the string constants, then read as major.minor.patch.
Version ReadExpandedVersion(const std::string& text, const ContentLoader::ParseContext& context);

} // namespace Vellmar::WrapperLib::ContentReading
