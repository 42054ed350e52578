/*
 * Reads controller names from an XML file, treating a file that can't be parsed like one without
 * names.
 */
#include "wrapperlib/src/Hardware/OutputMidiManager.h"

#include "basictools/xml/xml_tools.h"

namespace Vellmar::WrapperLib {

OutputMidiManager::OutputMidiManager(BaseController& controller) : controller(controller)
{
    (void)this->controller;
}

OutputMidiManager::~OutputMidiManager() = default;

std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path, bool /*namesOnly*/)
{
    std::vector<std::string> names;
    xml_tools::Document document;
    std::string text;
    try
    {
        if (!xml_tools::ParseXMLFile(path, document, text))
            return names;
    }
    catch (...)
    {
        // Names are collected after parsing has succeeded, so a failure here returns an empty
        // list, not a partial one.
        return names;
    }
    xml_tools::Node* root = document.first_node();
    if (root == nullptr)
        return names;
    // Looks at the root's direct children whatever their tag; one without a "name" attribute is
    // skipped.
    for (xml_tools::Node* node = root->first_node(); node != nullptr; node = node->next_sibling())
        if (xml_tools::Attribute* name = node->first_attribute("name"))
            names.emplace_back(name->value(), name->value_size());
    return names;
}

std::vector<std::string> OutputMidiManager::FindConnectedControllers() const
{
    return {};
}

} // namespace Vellmar::WrapperLib
