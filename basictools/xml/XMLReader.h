#pragma once

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <string>

namespace Vellmar {

// Opens and parses a description file and hands out its "rootnode" element.
// A missing or unusable file leaves the reader not loaded (logged in "gui" at
// level 4); a malformed one throws the parse CException from the constructor.
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader();

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool loaded = false;                          // parsed and has a "rootnode"
    std::unique_ptr<xml_tools::Document> document; // points into text
    std::string text;                             // the file's text
    xml_tools::Node* root = nullptr;              // the "rootnode" element, or null
};

} // namespace Vellmar
