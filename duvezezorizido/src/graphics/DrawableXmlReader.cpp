/*
 * Looks up a drawable's attributes under a prefix and runs the steps of an attribute table with
 * that lookup. ReadDrawableXml builds a reader for one call and hands it to the table, whose steps
 * cast it back to reach the prefixed lookups. The node, style and constants come from the base
 * reader.
 */
#include "duvezezorizido/src/graphics/DrawableXmlReader.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The GUI build's context behind the base one. The drawables' steps only read it.
DeclarativeUI::SShared& BuildContextOf(const DeclarativeUI::BasicShared& context)
{
    // The cast to a reference throws instead of giving null. Dropping const is sound only while
    // the steps leave the context unmodified.
    return const_cast<DeclarativeUI::SShared&>(dynamic_cast<const DeclarativeUI::SShared&>(context));
}

} // namespace

DrawableXmlReader::DrawableXmlReader(const xml_tools::Node* node, const xml_tools::Node* style,
                                     const DeclarativeUI::BasicShared& context, std::string prefix, bool readBounds)
    : XmlAttributeReader(node, style, BuildContextOf(context)), prefix(std::move(prefix)), readBounds(readBounds)
{
}

const xml_tools::Attribute* DrawableXmlReader::FindPrefixed(std::string_view name) const
{
    return GetPrefixedNodeAttribute(name, prefix, node, style);
}

bool DrawableXmlReader::HasPrefixed(std::string_view start) const
{
    // Matches the beginning of a name, unlike FindPrefixed: prefix "hover-" with start "bg-" is
    // satisfied by "hover-bg-color".
    return HasAttributeWithPrefix(prefix + std::string(start), node, style);
}

std::string DrawableXmlReader::Expanded(const xml_tools::Attribute* attribute) const
{
    // The attribute must not be null. Its length is passed along, so the value needs no
    // terminator.
    return shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

std::optional<float> DrawableXmlReader::PrefixedNumber(std::string_view name) const
{
    return XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, name, node, style, shared.numericConstants, FLT_MAX);
}

std::optional<int32_t> DrawableXmlReader::PrefixedInteger(std::string_view name) const
{
    return XMLUtils::GetPrefixedAttributeWithMax<int32_t>(prefix, name, node, style, shared.numericConstants,
                                                          INT_MAX);
}

std::optional<bool> DrawableXmlReader::PrefixedFlag(std::string_view name) const
{
    const xml_tools::Attribute* attribute = FindPrefixed(name);
    if (!attribute)
        return std::nullopt;
    // The node names the element even when the attribute was found on the style, so it must not be
    // null here.
    return xml_tools::GetBoolAttribute(attribute, node->name(), shared.numericConstants);
}

XmlStep DrawableBoundsStep(std::string extra)
{
    XmlStep step;
    step.name = "bounds";
    // The step owns its copy of extra because it outlives this call. Both casts are unchecked: the
    // step may only run on an IDrawable with a DrawableXmlReader. With prefix "hover-" and extra
    // "bg-" the x is read from "hover-bg-x".
    step.read = [extra = std::move(extra)](AttributesHolder& holder, XmlAttributeReader& reader) {
        const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
        if (read.readBounds)
            static_cast<IDrawable&>(holder).InitBoundsFromXML(read.node, read.style, read.shared, read.prefix + extra);
    };
    return step;
}

void ReadDrawableXml(const AttributesDescription& table, AttributesHolder& drawable, const xml_tools::Node* node,
                     const xml_tools::Node* style, const DeclarativeUI::BasicShared& context,
                     const std::string& prefix, bool readBounds)
{
    // The reader lives only for this call, so a step must not keep a reference to it.
    DrawableXmlReader read(node, style, context, prefix, readBounds);
    table.ReadXml(drawable, read);
}

} // namespace Vellmar::DuveZezorizIdo
