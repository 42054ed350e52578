#pragma once

#include "basictools/xml/xml_tools.h"

#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The attributes of one widget's node and its style node (the node first), in
// the value forms of the GUI XML. The XML steps of an AttributesDescription
// read through it; a class whose steps share more state derives from it.
class XmlAttributeReader
{
public:
    XmlAttributeReader(const xml_tools::Node* node, const xml_tools::Node* style, DeclarativeUI::SShared& shared)
        : node(node), style(style), shared(shared)
    {
    }
    virtual ~XmlAttributeReader() = default;

    const xml_tools::Attribute* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The attribute's text as written; empty when absent.
    std::string Raw(std::string_view name) const;
    // An arithmetic expression over the numeric constants ("C" locale digits);
    // the text is not constant-expanded first.
    double Number(std::string_view name) const;
    // A number truncated toward zero, at most INT32_MAX.
    int Integer(std::string_view name, int defaultValue) const;
    // A number narrowed to float, at most FLT_MAX.
    float Decimal(std::string_view name, float defaultValue) const;
    // Exactly "0", "false", "1" or "true".
    bool StrictBool(std::string_view name, bool defaultValue) const;
    // A strict boolean or a numeric constant's name (bare or ${NAME}),
    // rounded; with expand, text constants are replaced first.
    bool ConstantBool(std::string_view name, bool defaultValue, bool expand = false) const;
    // The text after constant expansion.
    std::string Text(std::string_view name) const;

    const xml_tools::Node* node;
    const xml_tools::Node* style;
    DeclarativeUI::SShared& shared;
};

} // namespace Vellmar::DuveZezorizIdo
