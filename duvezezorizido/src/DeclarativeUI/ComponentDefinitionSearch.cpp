/*
 * Finds the XML element that defines a component with a given title. A file's section is searched
 * first by plain titles, then with its loops run, and after that the files it names are searched
 * the same way. The result points into the document kept in the caller's holder, so the holder
 * must live as long as the node is used. An empty result node means nothing was found.
 */
#include "duvezezorizido/src/DeclarativeUI/ComponentDefinitionSearch.h"

#include "duvezezorizido/src/DeclarativeUI/ForLoop.h"

#include "basictools/CException.h"

#include <optional>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

// The element must not be null. A match is searched inside as well, so nested elements of the same
// tag are found, in document order.
void Collect(const xml_tools::Node* element, std::string_view tag, std::vector<const xml_tools::Node*>& found)
{
    if (xml_tools::NameOf(element) == tag)
        found.push_back(element);
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            Collect(child, tag, found);
}

// Titles written with the variables of a <for>: each loop of the section is
// run on a copy of the context, the section searched again at every
// iteration; the first match keeps the loop's variables and their values.
bool FindInLoops(const xml_tools::Node* section, const std::string& title, const BasicShared& context,
                 ComponentDefinitionLocation& result)
{
    for (const xml_tools::Node* loop : CollectNodesByTag(section, "for")) {
        // A fresh copy for each loop keeps its variables out of the caller's context and out of
        // the next loop.
        BasicShared scope(context);
        std::vector<ForLoopVariable> variables = ParseForNode(loop, scope);
        for (;;) {
            bool running = true;
            // Next stands before running in the condition so that every variable advances, even
            // when an earlier one has ended.
            for (ForLoopVariable& variable : variables)
                running = variable.Next(scope, false) && running;
            if (!running)
                break;
            if (result.node)
                continue; // the loop is run out
            if (const xml_tools::Node* found = FindNodeByTitle(section, title, scope)) {
                result.node = found;
                // The node's title and contents may use these variables, so their values at the
                // match are handed over with it.
                for (const ForLoopVariable& variable : variables)
                    result.loopConstants[variable.name] = variable.current;
            }
        }
        if (result.node)
            return true;
    }
    return false;
}

} // namespace

// Depth first, with the element itself tested before its children, so the first match in document
// order wins.
const xml_tools::Node* FindNodeByTitle(const xml_tools::Node* element, const std::string& title,
                                       const BasicShared& context)
{
    if (!element)
        return nullptr;
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(element, "title");
    // An element without a title counts as having an empty one, while a reset value matches
    // nothing at all.
    std::optional<std::string> own = std::string();
    if (attribute) {
        // A title naming a constant that is not defined here (a loop variable
        // outside its loop) matches nothing.
        try {
            own = context.ExpandTextConstants(std::string(attribute->value(), attribute->value_size()));
        } catch (const CException&) {
            own.reset();
        }
    }
    // Only the part before the first colon counts: "Knob:2" matches "Knob". Without a colon, find
    // gives npos and the whole title is compared.
    if (own && own->substr(0, own->find(':')) == title)
        return element;
    for (const xml_tools::Node* child = element->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            if (const xml_tools::Node* found = FindNodeByTitle(child, title, context))
                return found;
    return nullptr;
}

std::vector<const xml_tools::Node*> CollectNodesByTag(const xml_tools::Node* element, std::string_view tag)
{
    std::vector<const xml_tools::Node*> found;
    if (element)
        Collect(element, tag, found);
    return found;
}

// skipSection leaves out this file's own section and followFiles allows the search to go on into
// the files it names. Both are set on the second pass below.
ComponentDefinitionLocation FindComponentDefinition(const std::string& folder, const std::string& fileName,
                                                    const std::string& title, const std::string& sectionName,
                                                    std::unique_ptr<xml_tools::XmlDocument>& documentHolder,
                                                    const BasicShared& context, bool skipSection, bool followFiles)
{
    ComponentDefinitionLocation result;
    const std::string path = folder + fileName;
    std::string text = xml_tools::ReadFileToString(path);
    if (text.empty())
        return result;
    // Replaces the document held before, which frees its nodes.
    documentHolder = std::make_unique<xml_tools::XmlDocument>(std::move(text), false, path);
    const xml_tools::Node* root = documentHolder->document.first_node("rootnode");
    if (!root)
        return result;
    // No section name means the first child of the root; a named section that is absent widens the
    // search to the whole root.
    const xml_tools::Node* section = sectionName.empty() ? root->first_node() : root->first_node(sectionName.c_str());
    if (!section)
        section = root;

    if (!skipSection) {
        if (const xml_tools::Node* found = FindNodeByTitle(section, title, context)) {
            result.node = found;
            result.fileName = fileName;
            return result;
        }
        if (FindInLoops(section, title, context, result)) {
            result.fileName = fileName;
            return result;
        }
    }
    if (!followFiles)
        return result;

    const xml_tools::Node* components = sectionName == "components" ? section : root->first_node("components");
    // Names are copied into strings because the recursive calls replace the document that the
    // elements belong to.
    std::vector<std::string> files;
    for (const xml_tools::Node* element : CollectNodesByTag(components, "xmlfile_component")) {
        // An element without a file does not build; the search passes it by.
        if (const xml_tools::Attribute* file = xml_tools::FindAttribute(element, "filename"))
            files.emplace_back(file->value(), file->value_size());
    }
    // The first pass looks only in the named files themselves, the second only in the files those
    // name. If this file names B and C, a definition in C wins over one in a file named by B.
    for (const bool deeper : {false, true}) {
        for (const std::string& file : files) {
            result = FindComponentDefinition(folder, file, title, sectionName, documentHolder, context, deeper, deeper);
            if (result.node)
                return result;
        }
    }
    return result;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
