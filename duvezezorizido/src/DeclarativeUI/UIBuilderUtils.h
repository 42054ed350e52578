#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// ---- Text operations of the template language ----
// ${NAME} references (a missing name throws) above syntax version 1, bare
// names otherwise.
std::string ExpandStrict(const BasicShared& shared, const std::string& text);
// The same, but a ${NAME} of a missing constant stays as written.
std::string ExpandLenient(const BasicShared& shared, const std::string& text);
// The text as an arithmetic expression over the numeric constants.
double EvaluateText(const BasicShared& shared, std::string_view text);
// Truncated toward zero, saturating at the int range.
int TruncateToInt(double value);
// A whole decimal number, read independently of the locale; throws
// std::invalid_argument "stod" for any other text.
double ParseDecimal(const std::string& text);

// The raw value of the element's own attribute, or null (no style fallback).
const xml_tools::Attribute* OwnAttribute(const xml_tools::Node* element, std::string_view name);
// "base" for index 1, "base" followed by the decimal index otherwise.
std::string FamilyName(std::string_view base, int index);

// The bindings of a <with> element, each kind in attribute order.
struct WithBindings
{
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string, uint32_t>> colours;
};

// Reads the "src"/"string"/"double"/"color" families of a <with> element.
WithBindings ParseWithNode(const xml_tools::Node* withElement, SShared& shared);

// Walks the node's children in document order, expanding <for>, <if>,
// <with>, <array>, <replace>/<group> duplication, <message> and
// "template:<id>" instances in place; every ordinary child (of the given name,
// when one is given) goes to the callback, with the constants the enclosing
// constructs define. Flags: ForEachFlags. Throws CException; a failure leaves
// the interrupted constructs' constants defined.
void ForEachChildNode(const xml_tools::Node* node, SShared& shared, std::string_view name,
                      const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);
// A flag of ForEachChildNode beside ForEachFlags: text and CDATA children
// reach the callback too, in document order among the elements (a <replace>
// copy passes its elements only).
inline constexpr uint32_t PassTextNodes = 8;

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
