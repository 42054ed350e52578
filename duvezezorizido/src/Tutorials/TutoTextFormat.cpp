/*
 * Fills a table of text formats from the style children of an XML node, each child overwriting the
 * entry its element name selects. The caller sets the defaults beforehand, since entries without a
 * child are left as they are.
 */
#include "duvezezorizido/src/Tutorials/TutoTextFormat.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

// A font that cannot be loaded gives JUCE's default font, so a missing file changes the look but
// does not stop the creation.
juce::Font LoadTutoFont(const std::string& fileName)
{
    try {
        return AFont::GetInstance().GetFont(fileName);
    } catch (const std::exception&) {
        return juce::Font();
    }
}

void ReadTutoTextFormats(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                         std::array<TutoListTextFormat, kTutoTextStyleCount>& formats, bool withTextX)
{
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::optional<int32_t> style = TutoTextStyleFromName(xml_tools::NameOf(child));
        // Elements that name no style are skipped without an error. If a style appears twice, the
        // later child wins.
        if (!style)
            continue;
        const xml_tools::Node* styleNode = shared.GetStyleNode(child);
        // Reads a whole number and stores it as a float; a missing attribute throws.
        const auto integer = [&](std::string_view name) {
            return static_cast<float>(XMLUtils::GetRequiredAttributeWithMax<int32_t>(
                name, child, styleNode, shared.numericConstants, {}, INT32_MAX));
        };
        TutoListTextFormat& format = formats[static_cast<size_t>(*style)];
        format.font = LoadTutoFont(XMLUtils::GetRequiredAttribute(shared, "font", child, styleNode, {}));
        format.fontSize = integer("fontsize");
        format.textColour =
            AColour::ParseColour(shared, XMLUtils::GetRequiredAttribute(shared, "text-color", child, styleNode, {}));
        format.textY = integer("text-y");
        if (withTextX)
            format.textX = integer("text-x");
        // Optional, unlike the others: when absent, the entry keeps its previous value.
        if (const xml_tools::Attribute* uppercase = GetNodeAttribute("uppercase", child, styleNode))
            format.uppercase = xml_tools::GetBoolAttribute(uppercase, "uppercase", shared.numericConstants);
    }
}

} // namespace Vellmar::DuveZezorizIdo
