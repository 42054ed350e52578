#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Finding, across the GUI files, the element that defined a component or a
// style, for the widget editor of the authoring mode. Message thread.
namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// Where a definition was found.
struct ComponentDefinitionLocation
{
    const xml_tools::Node* node = nullptr; // none when not found
    std::string fileName;                  // as named in the search
    // The loop variables under which the element's title matched; empty
    // outside loops.
    std::map<std::string, std::string> loopConstants;
};

// Depth first, the element before its children: the first element whose
// "title" (empty without one), expanded with the context's text constants and
// cut at its first ":", equals title. Null when none does.
const xml_tools::Node* FindNodeByTitle(const xml_tools::Node* element, const std::string& title,
                                       const BasicShared& context);
// Depth first, the element itself first when its name is the tag.
std::vector<const xml_tools::Node*> CollectNodesByTag(const xml_tools::Node* element, std::string_view tag);

// Searches folder + fileName's "rootnode" (its section of that name, or its
// first element for an empty section name; the whole root when it has no
// such section) for the title, unless skipSection. With followFiles, the
// files of the "components" section's "xmlfile_component" elements are
// searched next, then the files those include. documentHolder receives each
// parsed document and keeps the last, which holds the element found. A
// missing or empty file finds nothing; a parse error throws.
ComponentDefinitionLocation FindComponentDefinition(const std::string& folder, const std::string& fileName,
                                                    const std::string& title, const std::string& sectionName,
                                                    std::unique_ptr<xml_tools::XmlDocument>& documentHolder,
                                                    const BasicShared& context, bool skipSection, bool followFiles);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
