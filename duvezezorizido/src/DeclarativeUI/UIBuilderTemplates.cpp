#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

} // namespace

void UIBuilder::BuildTemplatesNode(const xml_tools::Node* element)
{
    if (!element)
        return;
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view tag = xml_tools::NameOf(child);
        if (tag == "template-xml-file") {
            LoadTemplateXmlFile(child);
            continue;
        }
        if (tag != "template")
            THROW_CEXCEPTION("templates can only have template children");
        const std::string id = XMLUtils::GetRequiredAttribute(shared, "id", child, nullptr, std::string_view());
        const size_t colon = id.find(':');
        const std::string name = id.substr(0, colon);
        if (colon == std::string::npos) {
            DeclarativeUI::ComponentTemplateDefinition definition(child, shared);
            shared.componentTemplates.try_emplace(name, std::move(definition));
            continue;
        }
        const std::string base = id.substr(colon + 1);
        const auto found = shared.componentTemplates.find(base);
        if (found == shared.componentTemplates.end())
            THROW_CEXCEPTION("template: trying to inherit from undefined template \"" + base + "\"");
        DeclarativeUI::ComponentTemplateDefinition definition(found->second, child, shared);
        shared.componentTemplates.try_emplace(name, std::move(definition));
    }
}

void UIBuilder::LoadTemplateXmlFile(const xml_tools::Node* element)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, std::string_view());
    const std::string previous = currentXmlPath;
    currentXmlPath = name;
    ReadIncludedFile(mTemplateFilesLoading, name, [&] {
        templateDocuments.push_back(OpenXmlFile(name));
        const xml_tools::Node* root = templateDocuments.back()->root;
        if (const xml_tools::Node* constants = root->first_node("constants"))
            BuildConstantsAndMacrosNode(constants, true);
        const xml_tools::Node* templates = root->first_node("templates");
        if (!templates)
            THROW_CEXCEPTION("template-xml-file: No node templates found");
        BuildTemplatesNode(templates);
    });
    currentXmlPath = previous;
}

} // namespace Vellmar::DuveZezorizIdo
