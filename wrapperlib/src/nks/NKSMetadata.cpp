/*
 * Turns parameter attributes and page layout into one MessagePack document, or refuses them with a
 * code. Write is the way in: it runs Check over both inputs, adds a range check, encodes into a
 * local buffer and copies that out. Check goes through a fixed table of attribute rules before it
 * looks at the pages, and the first failure ends the call. The Pack helpers append to the caller's
 * packer in call order, so each map or array header must be followed by exactly the entries it
 * announces.
 */
#include "wrapperlib/src/nks/NKSMetadata.h"

#ifndef MSGPACK_NO_BOOST
#define MSGPACK_NO_BOOST
#endif
#include <msgpack.hpp>

#include <functional>
#include <string>

namespace Vellmar::WrapperLib::nks::metadata::v1 {

namespace {

// Rules 3 to 6 look at these types alone, so a type 2 with a value count of 2 does not break rule
// 5.
bool IsList(const Attributes& a)
{
    return a.type == 3 || a.type == 4;
}

// Styles 0 and 2 pass for any type, even one above 4, which Write then refuses with code 8. The
// others are tied to types: style 6 passes with type 3 and fails with type 4.
bool StyleSuitsType(const Attributes& a)
{
    if (a.style == 0 || a.style == 2)
        return true;
    switch (a.type) {
    case 0:
    case 1:
        return a.style == 1;
    case 2:
        return a.style == 3 || a.style == 4;
    case 3:
        return a.style == 5 || a.style == 6 || a.style == 7;
    default:
        return false;
    }
}

std::string Id(uint32_t id)
{
    return "'" + std::to_string(id) + "'";
}

std::string Number(size_t value)
{
    return "'" + std::to_string(value) + "'";
}

// One check: message is called just for the attribute that gets reported, so no text is built
// while the checks pass.
struct Rule
{
    int32_t code;
    std::function<bool(const Attributes&)> broken;
    std::function<std::string(uint32_t, const Attributes&)> message;
};

// The checks in the order that decides the code, with the host's texts.
const std::vector<Rule>& AttributeRules()
{
    static const std::string prefix = "Parameter Descriptive Information: ";
    // The position in this table decides which broken rule is reported, so a rule inserted earlier
    // changes the answer for attributes that break several.
    static const std::vector<Rule> rules = {
        {2, [](const Attributes& a) { return !StyleSuitsType(a); },
         [](uint32_t id, const Attributes& a) {
             return prefix + "Attributes for parameter id " + Id(id) + " define an incompatible style " +
                    Number(a.style) + " for the given parameter type " + Number(a.type);
         }},
        {3, [](const Attributes& a) { return IsList(a) && a.valueCount == 0 && a.displayValues.empty(); },
         [](uint32_t id, const Attributes&) {
             return prefix + "Attributes for parameter id " + Id(id) +
                    " define it as a discrete parameter type, but 'display values' is empty and 'value count' is "
                    "set to `0`";
         }},
        {4,
         [](const Attributes& a) {
             // Compared when both are given: a count of 5 with 4 texts breaks the rule, a count of
             // 5 without texts does not.
             return IsList(a) && a.valueCount != 0 && !a.displayValues.empty() &&
                    a.valueCount != a.displayValues.size();
         },
         [](uint32_t id, const Attributes& a) {
             return prefix + "Attributes for parameter id " + Id(id) + " define a 'value count' " +
                    Number(a.valueCount) + " that does not match the defined 'display values' size " +
                    Number(a.displayValues.size());
         }},
        {5,
         [](const Attributes& a) {
             // Either side at 1 or 2 is enough. Zero does not count as too few: a count of 0 with
             // 3 texts passes.
             const size_t shown = a.displayValues.size();
             return IsList(a) && (a.valueCount == 1 || a.valueCount == 2 || shown == 1 || shown == 2);
         },
         [](uint32_t id, const Attributes& a) {
             return prefix + "Attributes for parameter id " + Id(id) + " define a 'value count' of " +
                    Number(a.valueCount) + " and 'display values' of size " + Number(a.displayValues.size()) +
                    " of which at least one is less than '3'. Please consider either using a toggle parameter "
                    "type instead or increasing the defined 'value count'/'display values'";
         }},
        {6, [](const Attributes& a) { return IsList(a) && (a.valueCount > 128 || a.displayValues.size() > 128); },
         [](uint32_t id, const Attributes& a) {
             return prefix + "Attributes for parameter id " + Id(id) + " define a 'value count' of " +
                    Number(a.valueCount) + " and 'display values' of size " + Number(a.displayValues.size()) +
                    " of which at least one is greater than '128'. Please consider either using a toggle "
                    "parameter type instead or increasing the defined 'valuecount'/'display values'";
         }},
        {7, [](const Attributes& a) { return (a.style == 6 || a.style == 7) && a.displayValues.empty(); },
         [](uint32_t id, const Attributes& a) {
             // Rule 2 lets styles 6 and 7 through with type 3 alone, so what arrives here is a
             // list with a count but no texts, such as type 3, style 6, count 5.
             return prefix + "Attribute for parameter id " + Id(id) + " defines style " + Number(a.style) +
                    " but no display values";
         }},
    };
    return rules;
}

Result CheckSections(const std::vector<Section>& sections)
{
    for (const Section& section : sections) {
        if (section.name.empty())
            return {11, "a section has no name"};
        // One real id is enough, whatever empty places stand beside it. A section with no places
        // at all fails like one whose places are all empty.
        bool any = false;
        for (const Parameter& parameter : section.parameters)
            any = any || parameter.id != kNoParameter;
        if (!any)
            return {12, "section \"" + section.name + "\" holds no parameter"};
    }
    return {};
}

Result Check(const ParameterDescriptiveInfo& info, const ParameterNavigation& navigation)
{
    // Rules outside, parameters inside: if id 1 breaks rule 5 and id 9 breaks rule 2, the answer
    // is code 2 for id 9.
    for (const Rule& rule : AttributeRules())
        for (const auto& [id, attributes] : info)
            if (rule.broken(attributes))
                return {rule.code, rule.message(id, attributes)};
    if (navigation.performanceMode.empty())
        return {9, "the performance mode has no section"};
    for (const Group& group : navigation.groups)
        if (group.name.empty())
            return {10, "a group has no name"};
    // All group names were checked first, so a nameless group is reported ahead of an empty
    // performance section. A group without sections passes.
    if (Result result = CheckSections(navigation.performanceMode); result.code != 0)
        return result;
    for (const Group& group : navigation.groups)
        if (Result result = CheckSections(group.sections); result.code != 0)
            return result;
    return {};
}

using Packer = msgpack::packer<msgpack::sbuffer>;

void PackString(Packer& packer, const std::string& text)
{
    // The length is in bytes, not characters, and must equal what the body call appends, or a
    // reader loses its place.
    packer.pack_str(static_cast<uint32_t>(text.size()));
    packer.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
}

void PackSection(Packer& packer, const Section& section)
{
    packer.pack_map(2);
    PackString(packer, "name");
    PackString(packer, section.name);
    PackString(packer, "parameters");
    packer.pack_array(static_cast<uint32_t>(section.parameters.size()));
    // Empty places are written too, with kNoParameter as their id, so the ones after them keep
    // their position.
    for (const Parameter& parameter : section.parameters) {
        packer.pack_map(2);
        PackString(packer, "id");
        packer.pack_uint32(parameter.id);
        PackString(packer, "name");
        PackString(packer, parameter.name);
    }
}

void PackSections(Packer& packer, const std::vector<Section>& sections)
{
    packer.pack_array(static_cast<uint32_t>(sections.size()));
    for (const Section& section : sections)
        PackSection(packer, section);
}

} // namespace

Result Write(const ParameterDescriptiveInfo& info, const ParameterNavigation& navigation, std::vector<uint8_t>& bytes)
{
    // Cleared before the checks, so a refusal does not leave the caller the bytes of an earlier
    // call.
    bytes.clear();
    if (Result result = Check(info, navigation); result.code != 0)
        return result;
    // Type 5 with style 0 gets past rule 2 and is stopped here, before anything is encoded.
    for (const auto& [id, attributes] : info)
        if (attributes.type > 4 || attributes.style > 7)
            return {8, "type or style out of range (parameter " + std::to_string(id) + ")"};
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    packer.pack_map(3);
    PackString(packer, "version");
    packer.pack_uint8(1);
    PackString(packer, "parameter_descriptive_info");
    // The keys are the ids as integers, not strings; std::map keeps them unique and ascending.
    packer.pack_map(static_cast<uint32_t>(info.size()));
    for (const auto& [id, attributes] : info) {
        packer.pack_uint32(id);
        packer.pack_map(4);
        PackString(packer, "type");
        packer.pack_uint8(attributes.type);
        PackString(packer, "style");
        packer.pack_uint8(attributes.style);
        PackString(packer, "value_count");
        packer.pack_uint32(attributes.valueCount);
        PackString(packer, "display_values");
        packer.pack_array(static_cast<uint32_t>(attributes.displayValues.size()));
        for (const std::string& text : attributes.displayValues)
            PackString(packer, text);
    }
    PackString(packer, "parameter_navigation");
    packer.pack_map(2);
    PackString(packer, "performance_mode");
    PackSections(packer, navigation.performanceMode);
    PackString(packer, "groups");
    packer.pack_array(static_cast<uint32_t>(navigation.groups.size()));
    for (const Group& group : navigation.groups) {
        packer.pack_map(2);
        PackString(packer, "name");
        PackString(packer, group.name);
        PackString(packer, "sections");
        PackSections(packer, group.sections);
    }
    // The buffer frees its memory when this function returns, so the bytes are copied out first.
    const auto* data = reinterpret_cast<const uint8_t*>(buffer.data());
    bytes.assign(data, data + buffer.size());
    return {};
}

} // namespace Vellmar::WrapperLib::nks::metadata::v1
