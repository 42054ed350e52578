/*
 * Holds the state of dragging one of five points and reads the drag settings from XML. Pick finds
 * a point, Press records where the drag starts, Dragged computes values from that start, and
 * Release ends the selection. Positions and distances are in value units, not pixels.
 */
#include "duvezezorizido/src/widgets/envelopes/FivePointDrag.h"

#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

int FivePointPrecision(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       const DeclarativeUI::SShared& shared, int defaultValue)
{
    if (GetNodeAttribute(name, node, styleNode) == nullptr)
        return defaultValue;
    const std::string text = shared.GetAttributeWithConstants(name, node, styleNode, "");
    const double value = StodC(text);
    // Zero must not get through, because Dragged divides by the precision; "0.5" truncates to 0
    // and falls back to the default too.
    if (!std::isfinite(value) || std::trunc(value) == 0.0)
        return defaultValue;
    return static_cast<int>(std::clamp(std::trunc(value), -1.0e6, 1.0e6));
}

} // namespace

void FivePointDrag::ReadPrecisions(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                   const DeclarativeUI::SShared& shared)
{
    SetPrecisions(FivePointPrecision("mouse-precision", node, styleNode, shared, kDefaultPrecision),
                  FivePointPrecision("mouse-precision-finetune", node, styleNode, shared, kDefaultFinePrecision));
}

void FivePointDrag::SetPrecisions(int normal, int fine)
{
    normalPrecision = normal;
    finePrecision = fine;
    currentPrecision = normal;
}

int FivePointDrag::Pick(const std::array<juce::Point<float>, kPointCount>& points, juce::Point<float> at,
                        float threshold)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < kPointCount; ++i) {
        const juce::Point<float> d = points[static_cast<size_t>(i)] - at;
        const float distance = d.x * d.x + d.y * d.y;
        if (best == -1 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The threshold is compared with a squared distance. Points are numbered from 1 in the result,
    // and of two equally near points the lower number wins.
    return best != -1 && bestDistance <= threshold ? best + 1 : -1;
}

void FivePointDrag::Press(const juce::MouseEvent& e, juce::Point<float> at, int point,
                          juce::Point<float> valuesAtPress)
{
    pressPosition = at;
    selected = point;
    atPress = valuesAtPress;
    // Chosen at the press and kept for the whole drag, so changing the modifier keys midway has no
    // effect.
    currentPrecision = e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? finePrecision : normalPrecision;
}

juce::Point<float> FivePointDrag::Dragged(juce::Point<float> at) const
{
    const auto precision = static_cast<float>(currentPrecision);
    // The sign of the precision sets the direction: from 0.5, a movement of 0.1 gives 0.52 at -5
    // and 0.48 at 5.
    return {std::clamp(atPress.x - (at.x - pressPosition.x) / precision, 0.0f, 1.0f),
            std::clamp(atPress.y - (at.y - pressPosition.y) / precision, 0.0f, 1.0f)};
}

void FivePointDrag::Release()
{
    pressPosition = {};
    selected = -1;
}

bool ReadFivePointBool(std::string_view name, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       bool defaultValue)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, styleNode);
    if (attribute == nullptr)
        return defaultValue;
    // Only an absent attribute yields the default; a present one is parsed, and a value such as
    // "2" is an error.
    return xml_tools::ParseBool(xml_tools::ValueOf(attribute), xml_tools::NameOf(node), name);
}

} // namespace Vellmar::DuveZezorizIdo
