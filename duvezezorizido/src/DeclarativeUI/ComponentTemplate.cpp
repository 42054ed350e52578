/*
 * Reads template definitions and expands "template:<id>" elements by walking the template's body
 * while its parameters stand as ordinary constants. An instance gathers its arguments, binds them
 * in the constant tables of SShared, checks that it is not repeating itself, walks the body, then
 * takes its constants out and puts shadowed ones back. The order is fixed: the check reads the
 * bound constants, and removal has to come before restoring. Nested instances share the same
 * tables and the stack of open expansions, so the state left by one is what the next one sees.
 */
#include "duvezezorizido/src/DeclarativeUI/ComponentTemplate.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cstdio>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// Cut off the element name to get the id, "template:knob" giving "knob". The name is not tested
// for the prefix here, so callers must pass instance elements.
constexpr std::string_view kInstancePrefix = "template:";

// The match is exact and case-sensitive. An unknown type throws while the definition is read,
// before any instance uses it.
TemplateAttributeType ParseType(const std::string& type)
{
    if (type == "double")
        return TemplateAttributeType::Double;
    if (type == "string")
        return TemplateAttributeType::String;
    if (type == "color")
        return TemplateAttributeType::Color;
    if (type == "index")
        return TemplateAttributeType::Index;
    THROW_CEXCEPTION("<attribute>: type " + type + " is not supported. Supported types: 'double', 'string', 'color'");
}

// The key is shown as it stands in the table, so a string parameter may appear with its braces, as
// in "${label}".
[[noreturn]] void ThrowAlreadyDefined(const std::string& key)
{
    THROW_CEXCEPTION("template:: attribute " + key
                     + " is already defined in the map, probably declared twice in the definition node");
}

std::string HexText(uint32_t colour)
{
    // Eight digits and the terminator: a 32-bit value cannot need more, and shorter ones are
    // padded, 0xFF becoming "000000FF".
    char text[9];
    std::snprintf(text, sizeof(text), "%08X", colour);
    return text;
}

// Restores SShared's expansion state on every way out of a body walk.
class ExpansionGuard
{
public:
    // Expansions nest, so the earlier flag is remembered: when an inner one ends, the flag must go
    // back to true for the rest of the outer body. While it is true, DefineShadowing saves an
    // existing constant instead of throwing.
    ExpansionGuard(SShared& shared, std::string signature) : mShared(shared), mWasExpanding(shared.inTemplateExpansion)
    {
        // Pushed before the flag is set: if this throws, the destructor will not run, and nothing
        // has been changed yet.
        mShared.templateExpansions.push_back(std::move(signature));
        mShared.inTemplateExpansion = true;
    }
    // Also runs when an exception leaves the body. Guards end in reverse order of creation, so the
    // last entry is this guard's own.
    ~ExpansionGuard()
    {
        mShared.inTemplateExpansion = mWasExpanding;
        mShared.templateExpansions.pop_back();
    }
    // A copy would pop a second entry from the stack.
    ExpansionGuard(const ExpansionGuard&) = delete;
    ExpansionGuard& operator=(const ExpansionGuard&) = delete;

private:
    SShared& mShared;
    bool mWasExpanding;
};

// The instance's id with the values its parameters are bound to: meeting the
// same text again inside its own expansion can only repeat for ever.
std::string InstanceSignature(const std::string& id, const SShared& shared,
                              const std::vector<TemplateAttribute>& attributes)
{
    // Uses the bound values, not the arguments as written: n="n" inside a body where n is 1 gives
    // the same text as n="1". The at() calls throw for a missing key, so DefineTemplateVariables
    // must have run first.
    std::string signature = id;
    for (const TemplateAttribute& attribute : attributes) {
        signature += '\n' + attribute.name + '=';
        switch (attribute.type) {
        case TemplateAttributeType::Double:
        // An index is bound as number and text, but the text is made from the number, so the
        // number alone tells instances apart.
        case TemplateAttributeType::Index:
            signature += FormatFixedC(shared.numericConstants.at(attribute.name));
            break;
        case TemplateAttributeType::String:
            signature += shared.constants.at(TemplateStringKey(shared, attribute.name));
            break;
        case TemplateAttributeType::Color:
            signature += HexText(shared.colourConstants.at(attribute.name));
            break;
        }
    }
    return signature;
}

void CheckNesting(const std::string& id, const std::string& signature, const SShared& shared)
{
    const auto& open = shared.templateExpansions;
    // Looks through every open expansion, not just the innermost, so a cycle over several
    // templates is caught as well: with "a" and "b" open, a second "a" is found.
    if (std::find(open.begin(), open.end(), signature) != open.end())
        THROW_CEXCEPTION("template: '" + id + "' includes itself with the same attribute values");
    // The new instance is not on the stack yet, so 64 may be open at once and the next one throws.
    if (open.size() >= kMaxTemplateNesting)
        THROW_CEXCEPTION("template: '" + id + "' nests template instances more than "
                         + std::to_string(kMaxTemplateNesting) + " levels deep");
}

// Undoes DefineTemplateVariables and must build the same keys, so the syntax version may not
// change between the two calls.
void RemoveTemplateVariables(SShared& shared, const std::vector<TemplateAttribute>& attributes)
{
    for (const TemplateAttribute& attribute : attributes) {
        switch (attribute.type) {
        case TemplateAttributeType::Double:
            shared.numericConstants.erase(attribute.name);
            break;
        case TemplateAttributeType::String:
            RemoveTemplateStringConstant(shared, TemplateStringKey(shared, attribute.name));
            break;
        case TemplateAttributeType::Color:
            shared.colourConstants.erase(attribute.name);
            break;
        // The one type with two entries, a number and a text; leaving either behind would let it
        // leak out of the template.
        case TemplateAttributeType::Index:
            shared.numericConstants.erase(attribute.name);
            RemoveTemplateStringConstant(shared, TemplateStringKey(shared, attribute.name));
            break;
        }
    }
}

void RestoreSavedConstants(SShared& shared, const std::vector<SavedConstant>& saved)
{
    for (const SavedConstant& constant : saved) {
        switch (constant.table) {
        case SavedConstant::Table::Number:
            shared.numericConstants[constant.key] = constant.number;
            break;
        case SavedConstant::Table::Text:
            shared.constants[constant.key] = constant.text;
            break;
        case SavedConstant::Table::Colour:
            shared.colourConstants[constant.key] = constant.colour;
            break;
        }
    }
}

} // namespace

ComponentTemplateDefinition::ComponentTemplateDefinition(const xml_tools::Node* templateElement, SShared& shared)
    : node(templateElement)
{
    for (const xml_tools::Node* child = templateElement->first_node("attribute"); child;
         child = child->next_sibling("attribute")) {
        TemplateAttribute attribute;
        attribute.type = ParseType(XMLUtils::GetRequiredAttribute(shared, "type", child, nullptr, std::string_view()));
        attribute.name = shared.GetRequiredAttributeLenient("name", child, {});
        // This attribute names a style, and both OverrideDefaults and CollectTemplateArguments
        // skip it, so a parameter called that could not receive a value.
        if (attribute.name == "predefined-style")
            THROW_CEXCEPTION("Template: attribute name 'predefined-style' is not allowed.");
        // Expanded now, with the constants in force where the template is defined. Without the
        // attribute the default stays empty, which later counts as missing for all types but
        // strings.
        if (const xml_tools::Attribute* value = OwnAttribute(child, "default"))
            attribute.defaultValue = ExpandLenient(shared, xml_tools::ValueOf(value));
        attributes.push_back(std::move(attribute));
    }
}

ComponentTemplateDefinition::ComponentTemplateDefinition(const ComponentTemplateDefinition& base,
                                                         const xml_tools::Node* templateElement, SShared& shared)
    : node(base.node), attributes(base.attributes)
{
    // The style goes first so that the element's own attributes win where both name a parameter. A
    // null style node changes nothing.
    OverrideDefaults(*this, shared.GetStyleNode(templateElement));
    OverrideDefaults(*this, templateElement);
    // Only element nodes are refused. The body walked later is the base's, so children given here
    // would have no effect.
    for (const xml_tools::Node* child = templateElement->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            THROW_CEXCEPTION("Template: defining extra XML nodes is not supported when inheriting from a base "
                             "template.");
}

void ComponentTemplateDefinition::OverrideDefaults(ComponentTemplateDefinition& definition,
                                                   const xml_tools::Node* element)
{
    if (!element)
        return;
    for (const xml_tools::Attribute* attribute = element->first_attribute(); attribute;
         attribute = attribute->next_attribute()) {
        const std::string_view name = xml_tools::NameOf(attribute);
        if (name == "id" || name == "predefined-style" || name == "title")
            continue;
        const auto declared = std::find_if(definition.attributes.begin(), definition.attributes.end(),
                                           [&](const TemplateAttribute& candidate) { return candidate.name == name; });
        if (declared == definition.attributes.end()) {
            CLog::Log("gui", 3, "Inherited template defines an attribute \"", name,
                      "\" but this attribute is not defined in the base template.");
            continue;
        }
        // Kept unexpanded, unlike a default from a plain definition; it is worked out when an
        // instance binds the parameter.
        declared->defaultValue = xml_tools::ValueOf(attribute);
    }
}

namespace {

// Sets the entry of a template constant; an existing one throws outside any
// template body and is saved inside one, to be restored after the body.
template <typename Table, typename Value>
void DefineShadowing(SShared& shared, std::vector<SavedConstant>& saved, Table& table, SavedConstant::Table kind,
                     Value SavedConstant::*field, const std::string& key, const Value& value)
{
    const auto found = table.find(key);
    if (found != table.end()) {
        if (!shared.inTemplateExpansion)
            ThrowAlreadyDefined(key);
        // Has to happen before the table entry is overwritten below, since the old value is read
        // from that entry.
        SavedConstant constant;
        constant.table = kind;
        constant.key = key;
        constant.*field = found->second;
        saved.push_back(std::move(constant));
    }
    table[key] = value;
}

} // namespace

void TemplateScope::DefineNumber(SShared& shared, const std::string& key, double value)
{
    // The table kind and the member pointer must agree, because RestoreSavedConstants picks the
    // member to read by the kind.
    DefineShadowing(shared, saved, shared.numericConstants, SavedConstant::Table::Number, &SavedConstant::number, key,
                    value);
}

void TemplateScope::DefineString(SShared& shared, const std::string& key, const std::string& text)
{
    DefineShadowing(shared, saved, shared.constants, SavedConstant::Table::Text, &SavedConstant::text, key, text);
}

void TemplateScope::DefineColour(SShared& shared, const std::string& key, uint32_t colour)
{
    DefineShadowing(shared, saved, shared.colourConstants, SavedConstant::Table::Colour, &SavedConstant::colour, key,
                    colour);
}

std::string TemplateStringKey(const BasicShared& shared, const std::string& name)
{
    return shared.bracedConstants ? name : "${" + name + "}";
}

void CollectTemplateArguments(TemplateScope& scope, const xml_tools::Node* element, SShared& shared)
{
    // Later assignments replace earlier ones, so an argument on the instance beats the same one
    // from its style.
    for (const xml_tools::Node* source : {shared.GetStyleNode(element), element}) {
        if (!source)
            continue;
        for (const xml_tools::Attribute* attribute = source->first_attribute(); attribute;
             attribute = attribute->next_attribute()) {
            // Tested before the names are skipped, so even an empty "id" throws. A string
            // parameter can therefore be empty only through its default.
            if (attribute->value_size() == 0)
                THROW_CEXCEPTION("template:: attribute has no value");
            const std::string_view name = xml_tools::NameOf(attribute);
            if (name == "id" || name == "predefined-style")
                continue;
            // Undeclared names are stored too, but have no effect: DefineTemplateVariables looks
            // up declared parameters and nothing else.
            scope.arguments[std::string(name)] = xml_tools::ValueOf(attribute);
        }
    }
}

void DefineTemplateVariables(TemplateScope& scope, SShared& shared, const std::vector<TemplateAttribute>& attributes)
{
    for (const TemplateAttribute& attribute : attributes) {
        std::string value;
        const auto argument = scope.arguments.find(attribute.name);
        if (argument != scope.arguments.end())
            value = argument->second;
        else if (attribute.type == TemplateAttributeType::String || !attribute.defaultValue.empty())
            value = attribute.defaultValue;
        else
            THROW_CEXCEPTION("template:: attribute " + attribute.name + " must be defined or have a default value");
        switch (attribute.type) {
        case TemplateAttributeType::Double:
            // The value is evaluated before the entry is set, so n="n+1" inside a body where n is
            // 0 reads the outer 0 and binds 1. Parameters bound earlier in this loop are already
            // visible to later ones.
            scope.DefineNumber(shared, attribute.name, EvaluateText(shared, ExpandLenient(shared, value)));
            break;
        case TemplateAttributeType::String:
            scope.DefineString(shared, TemplateStringKey(shared, attribute.name), ExpandLenient(shared, value));
            break;
        case TemplateAttributeType::Color:
            scope.DefineColour(shared, attribute.name, AColour::ParseColour(shared, value).getARGB());
            break;
        case TemplateAttributeType::Index: {
            // The fraction is dropped before both entries are made, so 2.7 gives the number 2 and
            // the text "2", and the two agree.
            const int index = TruncateToInt(EvaluateText(shared, value));
            scope.DefineNumber(shared, attribute.name, index);
            scope.DefineString(shared, TemplateStringKey(shared, attribute.name), std::to_string(index));
            break;
        }
        }
    }
}

void RemoveTemplateStringConstant(SShared& shared, const std::string& key)
{
    shared.constants.erase(key);
}

void ExpandTemplateInstance(const xml_tools::Node* element, SShared& shared, std::string_view name,
                            const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    const std::string id(xml_tools::NameOf(element).substr(kInstancePrefix.size()));
    const auto found = shared.componentTemplates.find(id);
    if (found == shared.componentTemplates.end())
        THROW_CEXCEPTION("template: invalid id: '" + id + "' not found in the component template map");
    // A copy: a body may define templates of its own while it is walked.
    const ComponentTemplateDefinition definition = found->second;
    TemplateScope scope;
    CollectTemplateArguments(scope, element, shared);
    DefineTemplateVariables(scope, shared, definition.attributes);
    const std::string signature = InstanceSignature(id, shared, definition.attributes);
    // Must come before the guard pushes the signature, or the instance would find itself on the
    // stack.
    CheckNesting(id, signature, shared);
    {
        const ExpansionGuard guard(shared, signature);
        ForEachChildNode(definition.node, shared, name, callback, flags);
    }
    // Erasing first matters when a key was shadowed: an inner x = "B" is removed, then the outer x
    // = "A" is written back. The other way round, the outer value would be erased.
    RemoveTemplateVariables(shared, definition.attributes);
    RestoreSavedConstants(shared, scope.saved);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
