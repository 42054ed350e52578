#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// The attributes of a drawable, named prefix + the drawable's own names
// ("hover-" + "bg-" + "color"), on the node, then the style node. The
// reading steps of the drawables' tables are given one. The context is the
// GUI build's SShared; another one throws std::bad_cast.
class DrawableXmlReader : public XmlAttributeReader
{
public:
    DrawableXmlReader(const xml_tools::Node* node, const xml_tools::Node* style,
                      const DeclarativeUI::BasicShared& context, std::string prefix, bool readBounds);

    // The reader a drawable's step is given.
    static DrawableXmlReader& Of(XmlAttributeReader& read) { return static_cast<DrawableXmlReader&>(read); }

    const xml_tools::Attribute* FindPrefixed(std::string_view name) const;
    // Whether an attribute's name starts with the prefix and then start.
    bool HasPrefixed(std::string_view start) const;
    // The value with the text constants replaced.
    std::string Expanded(const xml_tools::Attribute* attribute) const;
    // Numbers as expressions over the numeric constants, at most the largest
    // float (int); none when absent.
    std::optional<float> PrefixedNumber(std::string_view name) const;
    std::optional<int32_t> PrefixedInteger(std::string_view name) const;
    // "0", "false", "1", "true" or a numeric constant's reference; none when absent.
    std::optional<bool> PrefixedFlag(std::string_view name) const;

    const std::string prefix;
    const bool readBounds;
};

// The step reading prefix + extra + "x", "y", "w", "h" as the drawable's
// sub-bounds, when its reader reads bounds.
XmlStep DrawableBoundsStep(std::string extra = {});

// Runs the table's steps on the drawable with a reader of that prefix.
void ReadDrawableXml(const AttributesDescription& table, AttributesHolder& drawable, const xml_tools::Node* node,
                     const xml_tools::Node* style, const DeclarativeUI::BasicShared& context,
                     const std::string& prefix, bool readBounds);

} // namespace Vellmar::DuveZezorizIdo
