/*
 * Expands the constructs of the XML template language while walking a node's children, and holds
 * the text, number and attribute helpers that the expansion rests on. ForEachChildNode is the
 * centre: it picks a branch by child name, and <for>, <if> and <with> call it again on their own
 * element with the same callback and flags, so constructs can nest. Constants live in the one
 * SShared that is passed by reference through the recursion. A <with> defines its names, walks its
 * children and then erases the names, so a callback has to read the constants it needs while it
 * runs.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ComponentTemplate.h"
#include "duvezezorizido/src/DeclarativeUI/ForLoop.h"
#include "duvezezorizido/src/DeclarativeUI/NodeDuplication.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

[[noreturn]] void RefuseDuplication()
{
    THROW_CEXCEPTION("<array> and <replace> nodes are not supported in this context. Use <for> instead.");
}

// A timer over the expansion of a titled <for> or <array> when asked for.
std::optional<CTiming> ExpansionTimer(const xml_tools::Node* parent, const xml_tools::Node* element, uint32_t flags)
{
    const xml_tools::Attribute* title = OwnAttribute(element, "title");
    if ((flags & TimeExpansions) == 0 || !title)
        return std::nullopt;
    // Built inside the optional, so CTiming is neither copied nor moved. The caller keeps the
    // result in a local, which makes the timer live until that child is fully expanded.
    return std::optional<CTiming>(std::in_place, "Build Array " + xml_tools::ValueOf(title) + " - parent : "
                                                     + xml_tools::ValueOf(OwnAttribute(parent, "title")),
                                  1, "timing");
}

void WalkIf(const xml_tools::Node* element, SShared& shared, std::string_view name,
            const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    const xml_tools::Attribute* constant = OwnAttribute(element, "constant");
    if (!constant)
        THROW_CEXCEPTION("if: Attribute (constant) required not defined");
    // Truncation comes before the test, so 1.9 counts as 1 and 0.5 as 0.
    const int value = TruncateToInt(EvaluateText(shared, ExpandLenient(shared, xml_tools::ValueOf(constant))));
    // Only the presence of "positive_or_negative" matters, its value is not read. With it 2 passes
    // and -1 does not; without it nothing but 1 passes, so 2 is refused.
    const bool walk = OwnAttribute(element, "positive_or_negative") ? value > 0 : value == 1;
    if (walk)
        ForEachChildNode(element, shared, name, callback, flags);
}

void WalkWith(const xml_tools::Node* element, SShared& shared, std::string_view name,
              const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    // The whole element is parsed before the first name is defined, so one binding's value cannot
    // refer to another binding of the same <with>.
    const WithBindings bindings = ParseWithNode(element, shared);
    for (const auto& [key, text] : bindings.strings)
        shared.AddStringConstant(key, text, false);
    // A number is defined twice: in full for expressions and truncated as text. With 2.9 for w,
    // the expression "w > 2.8" holds while ${w} expands to 2.
    for (const auto& [key, number] : bindings.numbers) {
        shared.AddNumericConstant(key, number, false);
        shared.AddStringConstant(key, std::to_string(TruncateToInt(number)), false);
    }
    for (const auto& [key, colour] : bindings.colours)
        shared.AddColourConstant(key, colour, false);
    ForEachChildNode(element, shared, name, callback, flags);
    for (const auto& binding : bindings.strings)
        shared.constants.erase(binding.first);
    // Numbers went into both maps above, so both entries have to go; a name left behind would
    // clash with the next <with> that uses it.
    for (const auto& binding : bindings.numbers) {
        shared.numericConstants.erase(binding.first);
        shared.constants.erase(binding.first);
    }
    for (const auto& binding : bindings.colours)
        shared.colourConstants.erase(binding.first);
}

void LogMessage(const xml_tools::Node* element, SShared& shared)
{
    // Tested before the text is expanded, so an unknown constant in a message throws only while
    // this level is active.
    if (!CLog::GetInstance().IsActive("gui", 2))
        return;
    // An absent "text" or "title" reads as empty.
    const std::string text = ExpandStrict(shared, xml_tools::ValueOf(OwnAttribute(element, "text")));
    std::string line = "[XML][DEBUG] Message node " + xml_tools::ValueOf(OwnAttribute(element, "title")) + ": " + text;
    // The presence of "eval" is enough. It evaluates the text after expansion, in which numbers
    // bound by <with> have already lost their fraction.
    if (OwnAttribute(element, "eval"))
        line += ". Evaluated to: " + std::to_string(TruncateToInt(EvaluateText(shared, text)));
    CLog::Log("gui", 2, line);
}

bool IsTemplateInstance(std::string_view name)
{
    constexpr std::string_view kPrefix = "template:";
    // The size must exceed the prefix, so a bare "template:" with no id is not an instance and is
    // treated as an ordinary child.
    return name.size() > kPrefix.size() && name.substr(0, kPrefix.size()) == kPrefix;
}

} // namespace

std::string ExpandStrict(const BasicShared& shared, const std::string& text)
{
    return shared.bracedConstants ? stlutils::ReplaceConstants(text, shared.constants)
                                  : stlutils::ExpandWithMap(text, shared.constants);
}

std::string ExpandLenient(const BasicShared& shared, const std::string& text)
{
    // Differs from ExpandStrict in the braced syntax only; for bare names both make the same call.
    return shared.bracedConstants ? stlutils::ReplaceKnownConstants(text, shared.constants)
                                  : stlutils::ExpandWithMap(text, shared.constants);
}

double EvaluateText(const BasicShared& shared, std::string_view text)
{
    // Only numeric constants are visible by name here. A string constant takes part only if it was
    // expanded into the text beforehand.
    return ArithmeticExpression::Evaluate(text, shared.numericConstants);
}

int TruncateToInt(double value)
{
    // NaN comes first because it fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // Casting a double outside the int range is undefined, so both ends are clamped before the
    // cast: 3e9 gives 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double ParseDecimal(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character that does not fit, so the end has
    // to be compared too: "2a" reads 2, stops at the "a" and is refused.
    if (error != std::errc() || stop != end)
        throw std::invalid_argument("stod");
    return value;
}

const xml_tools::Attribute* OwnAttribute(const xml_tools::Node* element, std::string_view name)
{
    return xml_tools::FindAttribute(element, name);
}

std::string FamilyName(std::string_view base, int index)
{
    return index == 1 ? std::string(base) : std::string(base) + std::to_string(index);
}

WithBindings ParseWithNode(const xml_tools::Node* withElement, SShared& shared)
{
    WithBindings bindings;
    // The families are counted without gaps and the first absent "src" ends them. An element with
    // "src2" but no "src" therefore binds nothing and raises no error.
    for (int i = 1;; ++i) {
        const std::string src = FamilyName("src", i);
        const xml_tools::Attribute* source = OwnAttribute(withElement, src);
        if (!source)
            break;
        const std::string stringName = FamilyName("string", i);
        const std::string doubleName = FamilyName("double", i);
        const std::string colorName = FamilyName("color", i);
        const xml_tools::Attribute* text = OwnAttribute(withElement, stringName);
        const xml_tools::Attribute* number = OwnAttribute(withElement, doubleName);
        const xml_tools::Attribute* colour = OwnAttribute(withElement, colorName);
        // After these three checks at most one kind is set. With all three present, the string and
        // double pair is the one reported.
        if (text && number)
            THROW_CEXCEPTION("<with>: " + src + " can't have both " + stringName + " and " + doubleName + ".");
        if (text && colour)
            THROW_CEXCEPTION("<with>: " + src + " can't have both " + stringName + " and " + colorName + ".");
        if (number && colour)
            THROW_CEXCEPTION("<with>: " + src + " can't have both " + doubleName + " and " + colorName + ".");
        if (!text && !number && !colour)
            THROW_CEXCEPTION("<with>: " + src + " needs " + stringName + " or " + doubleName + " or " + colorName
                             + ".");
        // The name is taken as written; expansion applies to the value alone.
        const std::string key = xml_tools::ValueOf(source);
        if (text)
            bindings.strings.emplace_back(key, shared.ExpandConstants(xml_tools::ValueOf(text)));
        else if (number)
            bindings.numbers.emplace_back(key, EvaluateText(shared, ExpandLenient(shared, xml_tools::ValueOf(number))));
        else
            bindings.colours.emplace_back(key, AColour::ParseColour(shared, xml_tools::ValueOf(colour)).getARGB());
    }
    return bindings;
}

void ForEachChildNode(const xml_tools::Node* node, SShared& shared, std::string_view name,
                      const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    if (!node)
        return;
    bool duplicates = false;
    bool loops = false;
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view childName = xml_tools::NameOf(child);
        duplicates = duplicates || childName == "replace" || childName == "group";
        loops = loops || childName == "for";
    }
    if (duplicates) {
        if ((flags & RefuseArrays) != 0)
            RefuseDuplication();
        if (loops)
            THROW_CEXCEPTION("Can't mix <for> and <replace> inside the same node");
        ForEachReplacedChildNode(node, shared, name, callback, true);
        return;
    }
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) {
            // The name filter is not applied to text nodes; with PassTextNodes they are passed
            // whatever name was asked for.
            const bool text = child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata;
            if (text && (flags & PassTextNodes) != 0)
                callback(child);
            continue;
        }
        // Construct names are tested before the filter. A filter of "controller" still enters a
        // <for> and picks the controllers of each round, while a filter naming a construct would
        // not deliver that element.
        const std::string_view childName = xml_tools::NameOf(child);
        if (childName == "for") {
            const std::optional<CTiming> timer = ExpansionTimer(node, child, flags);
            RunForLoop(child, shared, (flags & DefineNumbers) != 0,
                       [&] { ForEachChildNode(child, shared, name, callback, flags); });
        } else if (IsTemplateInstance(childName)) {
            ExpandTemplateInstance(child, shared, name, callback, flags);
        } else if (childName == "attribute") {
            continue;
        } else if (childName == "if") {
            WalkIf(child, shared, name, callback, flags);
        } else if (childName == "with") {
            WalkWith(child, shared, name, callback, flags);
        } else if (childName == "array") {
            if ((flags & RefuseArrays) != 0)
                RefuseDuplication();
            const std::optional<CTiming> timer = ExpansionTimer(node, child, flags);
            // The children of an <array> go straight to duplication and skip the check against
            // mixing, so a <for> among them is not refused here.
            ForEachReplacedChildNode(child, shared, name, callback, true);
        } else if (childName == "message") {
            LogMessage(child, shared);
        } else if (name.empty() || childName == name) {
            callback(child);
        }
    }
}

void ForEachChildNodeWithCallback(const xml_tools::Node* node, std::string_view name, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    ForEachChildNode(node, context, name, callback, flags);
}

void ForEachChildNodeWithCallback(const xml_tools::Node* node, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    // An empty name switches the filter off.
    ForEachChildNode(node, context, std::string_view(), callback, flags);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
