/*
 * Fills the layout sizes, colours and per-source settings of a modulation popup from its XML node
 * and the style attached to that node. The constructor does all the reading in one pass, and a
 * file-local helper turns comma-separated expressions into source indices for two of the lists.
 * Lists with one item per source are checked against the source count, and a bad value ends
 * construction with a CException.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorAttributes.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Shared by the helper and the constructor, so an error raised while parsing an index list also
// reports the constructor as its origin.
constexpr const char* kSourceEditorAttributesOrigin =
    "Vellmar::DuveZezorizIdo::SourceEditorAttributes::SourceEditorAttributes";

// Items are expressions over the numeric constants, truncated, low 8 bits
// kept; one that no 64-bit integer holds (or not a number) is refused.
std::vector<uint8_t> SourceEditorIndexList(const std::string& text, const DeclarativeUI::SShared& shared)
{
    std::vector<uint8_t> indices;
    for (const std::string& item : stlutils::Split(text, ",")) {
        const double value = ArithmeticExpression::Evaluate(item, shared.numericConstants);
        // Written as a negated range test because every comparison with NaN is false, so NaN is
        // refused too. It must precede the cast below, which is undefined for a double outside the
        // 64-bit range.
        if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
            throw CException("[SourceEditorBase] source index " + item + " is no integer",
                             kSourceEditorAttributesOrigin, __LINE__);
        // Going through int64_t makes the narrowing well defined: 2.9 gives 2, and -1 gives 255.
        indices.push_back(static_cast<uint8_t>(static_cast<int64_t>(value)));
    }
    return indices;
}

} // namespace

// srcColors and srcBipolar are indexed by source and end up with nbSources items, whereas
// srcDisplayed holds source indices.
SourceEditorAttributes::SourceEditorAttributes(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared, uint32_t nbSources)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const XmlAttributeReader read(node, style, shared);
    knobSize = read.Integer("knob-size", knobSize);
    sidechainKnobSize = read.Integer("sidechain-knob-size", sidechainKnobSize);
    spaceBetweenKnobs = read.Integer("space-between-knobs", spaceBetweenKnobs);
    // The 255 limit matches the uint8_t member, so the cast loses nothing.
    maxKnobPerRow = static_cast<uint8_t>(XMLUtils::GetAttributeWithMax<uint32_t>(
        "max-knob-per-row", node, style, maxKnobPerRow, shared.numericConstants, 255u));
    if (maxKnobPerRow == 0)
        throw CException("[SourceEditorBase] " + name + ": max-knob-per-row must be at least 1",
                         kSourceEditorAttributesOrigin, __LINE__);
    bgMargin = read.Integer("bg-margin", bgMargin);
    margin = read.Integer("margin", margin);

    // Counted before any is parsed: a list of another length is refused as such.
    const std::vector<std::string> colours = stlutils::Split(read.Text("src-colors"), ",");
    if (colours.size() != nbSources)
        throw CException("[SourceEditorBase] must define a color for each source through the attribute "
                         "src-colors",
                         kSourceEditorAttributesOrigin, __LINE__);
    for (const std::string& colour : colours)
        srcColors.push_back(AColour::ParseColour(shared, colour));
    srcTooltips = stlutils::Split(read.Text("src-tooltips"), ",");
    // Tooltips are optional as a whole but not singly: with 4 sources, 0 or 4 texts pass and 3
    // throw.
    if (!srcTooltips.empty() && srcTooltips.size() != nbSources)
        throw CException("[SourceEditorBase] if defined, src-tooltips must declare a tooltip text for each source",
                         kSourceEditorAttributesOrigin, __LINE__);

    if (read.Has("src-displayed")) {
        srcDisplayed = SourceEditorIndexList(read.Raw("src-displayed"), shared);
    } else {
        // Without the attribute every source is listed in index order, so 3 sources give 0, 1, 2.
        for (uint32_t source = 0; source < nbSources; ++source)
            srcDisplayed.push_back(static_cast<uint8_t>(source));
    }
    // Sized before the loop, which writes by index; repeating a source in the list changes
    // nothing.
    srcBipolar.assign(nbSources, false);
    for (const uint8_t source : SourceEditorIndexList(read.Raw("src-bipolar"), shared)) {
        if (source >= nbSources)
            throw CException("[SourceEditorBase] source index " + std::to_string(source) + " out of range",
                             kSourceEditorAttributesOrigin, __LINE__);
        srcBipolar[source] = true;
    }
    sidechainZoneBgColor = AColour::ReadColourAttributeOrDefault("sidechain-zone-bg-color", node, style,
                                                                 sidechainZoneBgColor, shared);
}

} // namespace Vellmar::DuveZezorizIdo
