#pragma once

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class BasicShared;
class SShared;

// What an instance binds a declared parameter to.
enum class TemplateAttributeType
{
    Double = 0, // a numeric constant
    String = 1, // a string constant
    Color = 2,  // a colour constant
    Index = 3,  // an integer numeric constant and its decimal text
};

// One declared parameter of a template.
struct TemplateAttribute
{
    std::string name;
    // Empty when none was given.
    std::string defaultValue;
    TemplateAttributeType type = TemplateAttributeType::String;
};

// A named piece of GUI XML with typed parameters. The body node belongs to a
// parsed document that must outlive the definition.
class ComponentTemplateDefinition
{
public:
    // A plain definition: the element's <attribute> children declare the
    // parameters, its other children form the body. Throws CException.
    ComponentTemplateDefinition(const xml_tools::Node* templateElement, SShared& shared);
    // A definition inheriting base's body and parameters; the element (and its
    // predefined style) changes only defaults. Throws CException when the
    // element has child elements.
    ComponentTemplateDefinition(const ComponentTemplateDefinition& base, const xml_tools::Node* templateElement,
                                SShared& shared);

    // Each attribute of the node but "id", "predefined-style" and "title"
    // replaces the default of the declared parameter of that name, as written;
    // an undeclared one is logged ("gui", level 3). Null does nothing.
    static void OverrideDefaults(ComponentTemplateDefinition& definition, const xml_tools::Node* element);

    // The element whose children form the body.
    const xml_tools::Node* node = nullptr;
    std::vector<TemplateAttribute> attributes;
};

// A constant an instance shadowed, restored after the body.
struct SavedConstant
{
    enum class Table
    {
        Number,
        Text,
        Colour,
    };
    Table table = Table::Text;
    std::string key;
    double number = 0.0;
    std::string text;
    uint32_t colour = 0;
};

// The state of one instance expansion.
struct TemplateScope
{
    // A constant of the instance: an existing key throws outside any template
    // body and is saved inside one; then the entry is set.
    void DefineNumber(SShared& shared, const std::string& key, double value);
    void DefineString(SShared& shared, const std::string& key, const std::string& text);
    void DefineColour(SShared& shared, const std::string& key, uint32_t colour);

    // Parameter name to value as written.
    std::map<std::string, std::string> arguments;
    std::vector<SavedConstant> saved;
};

// The key of a string parameter's constant: the name above syntax version 1,
// "${name}" otherwise, so that bodies write ${name} in both syntaxes.
std::string TemplateStringKey(const BasicShared& shared, const std::string& name);
// The instance's arguments: its predefined style's attributes, then its own.
void CollectTemplateArguments(TemplateScope& scope, const xml_tools::Node* element, SShared& shared);
// The declared parameters bound as constants, in declaration order.
void DefineTemplateVariables(TemplateScope& scope, SShared& shared, const std::vector<TemplateAttribute>& attributes);
void RemoveTemplateStringConstant(SShared& shared, const std::string& key);

// Expands the instance element "template:<id>": its parameters bound, the
// template's body walked with ForEachChildNode (name filter, callback and
// flags passed on), then the parameters removed and shadowed constants
// restored. An instance met again with the same values while it is being
// expanded, or instances nested deeper than kMaxTemplateNesting, throw
// CException instead of recursing without end.
void ExpandTemplateInstance(const xml_tools::Node* element, SShared& shared, std::string_view name,
                            const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags);

inline constexpr size_t kMaxTemplateNesting = 64;

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
