#pragma once

#include "basictools/xml/xml_tools.h"

#include <functional>
#include <string_view>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class BasicShared;

// Readers that must keep an expanded copy of each <for> iteration or <array>
// entry (style sections, whose elements are kept by the styles that name
// them) allocate the copies here. A copy is attached to no document, so a
// loop nested in a copy, or a copy of a copy, could not find one through its
// element: every copy of one reading goes into the outermost document, the
// one that holds the section the reading began with. The copies live as long
// as that document.

// A new element in document with the element's name, its attributes in order
// with the known text constants replaced (${NAME} references above syntax
// version 1, others left as written; bare names otherwise) and its child
// elements copied the same way. Element text is not copied.
xml_tools::Node* CopyNodeWithConstants(xml_tools::Document& document, const xml_tools::Node* element,
                                       const BasicShared& shared);

// The document to allocate copies of the node in: the one the node is
// attached to, else (for a node inside a copy) the outermost document.
xml_tools::Document& DocumentForCopies(const xml_tools::Node* node, xml_tools::Document& outermost);

// Each iteration of the <for> element copied (the whole element, with the
// loop's variables replaced) into document and handed to the callback.
void ForEachLoopCopy(const xml_tools::Node* forElement, BasicShared& shared, xml_tools::Document& document,
                     bool defineNumbers, const std::function<void(const xml_tools::Node*)>& callback);

// Each entry of the <array> element: its aliases applied, then the first child
// named section of its target element copied into document and handed to the
// callback. A target without that child throws "Node (<section>) required not
// defined ".
void ForEachArrayCopy(const xml_tools::Node* arrayElement, BasicShared& shared, xml_tools::Document& document,
                      std::string_view section, const std::function<void(const xml_tools::Node*)>& callback);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
