#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

void BasicShared::AddStringConstant(const std::string& name, const std::string& text, bool allowExisting)
{
    if (!bracedConstants) {
        for (const auto& [other, value] : constants) {
            (void)value;
            if (other.find(name) == std::string::npos && name.find(other) == std::string::npos)
                continue;
            if (other != name)
                THROW_CEXCEPTION("Conflict in constant names (one is a substring of the other): " + name + " vs "
                                 + other + " ");
            break;
        }
    }
    if (constants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("String constant " + name + " already exists !");
    }
    constants.emplace(name, text);
}

void BasicShared::AddNumericConstant(const std::string& name, double value, bool allowExisting)
{
    if (numericConstants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("Double constant " + name + "already exists !");
    }
    numericConstants.emplace(name, value);
}

void BasicShared::AddColourConstant(const std::string& name, uint32_t argb, bool allowExisting)
{
    if (colourConstants.count(name) != 0) {
        if (allowExisting)
            return;
        THROW_CEXCEPTION("Color constant " + name + " already exists !");
    }
    colourConstants.emplace(name, argb);
}

std::string BasicShared::ExpandTextConstants(const std::string& text) const
{
    return bracedConstants ? stlutils::ReplaceConstants(text, constants) : stlutils::ExpandWithMap(text, constants);
}

bool BasicShared::IsUsingPlaylists() const
{
    const auto found = numericConstants.find("IS_USING_PLAYLISTS");
    return found == numericConstants.end() || found->second == 1.0;
}

std::string SShared::GetAttributeWithConstants(std::string_view name, const xml_tools::Node* node,
                                               const xml_tools::Node* styleNode, const std::string& defaultText) const
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (!attribute)
        return defaultText;
    return ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

std::string GetConstStringAlias(const BasicShared& context, const std::string& name)
{
    const auto found = context.constants.find(name);
    if (found == context.constants.end())
        throw CException("String constant is missing : " + name,
                         "Vellmar::DuveZezorizIdo::DeclarativeUI::GetConstStringAlias", 0);
    return found->second;
}

void ForEachChildNodeWithCallback(const xml_tools::Node* node, std::string_view name, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    (void)context;
    if (!node)
        return;
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view childName(child->name(), child->name_size());
        if ((flags & kWalkRefuseArrays) != 0 && (childName == "array" || childName == "replace"))
            THROW_CEXCEPTION("<array> and <replace> nodes are not supported in this context. Use <for> instead.");
        // Loops are expanded by the template language, which this walker does not
        // run yet: the loop's elements are left out, and the file's author is told.
        if (childName == "for") {
            const std::string_view parent(node->name(), node->name_size());
            CLog::Log("description", 4, "[XML] <for> loops are not expanded yet: the elements of the <for> in <",
                      parent, "> are ignored");
            continue;
        }
        if (!name.empty() && childName != name)
            continue;
        callback(child);
    }
}

void ForEachChildNodeWithCallback(const xml_tools::Node* node, SShared& context,
                                  const std::function<void(const xml_tools::Node*)>& callback, uint32_t flags)
{
    ForEachChildNodeWithCallback(node, std::string_view(), context, callback, flags);
}

bool GetBoolAttributeWithConstant(const xml_tools::Node* node, std::string_view attributeName,
                                  const ArithmeticExpression::HashedConstants& constants)
{
    const xml_tools::Attribute* attribute = node ? xml_tools::FindAttribute(node, attributeName) : nullptr;
    if (!attribute)
        THROW_CEXCEPTION("Attribute empty for node " + std::string(attributeName));
    return xml_tools::GetBoolAttribute(attribute, std::string_view(node->name(), node->name_size()), constants);
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
