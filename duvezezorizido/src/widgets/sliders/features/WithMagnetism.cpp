/*
 * Gives a slider a drag scale made of zones, each tying a stretch of drag positions to one value
 * or to a span of values. SetAttributes fills the zones from zone or magnet-values elements, then
 * sorts and normalizes them. HandleMouseEvent consumes nothing: it records whether a drag has left
 * its starting value, and ComputeDragValue reads those flags when it turns a start value and a
 * delta into a new value. The wheel and the tooltip work from the slider's current value instead
 * of a drag position.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithMagnetismSource = "duvezezorizido/src/widgets/sliders/features/WithMagnetism";

const xml_tools::Node* FirstChild(const xml_tools::Node* node, const char* name)
{
    return node ? node->first_node(name, std::strlen(name)) : nullptr;
}

std::optional<double> Number(const char* name, const xml_tools::Node* element, DeclarativeUI::SShared& shared)
{
    return XMLUtils::GetOptionalAttributeWithMax<double>(name, element, nullptr, shared.numericConstants, DBL_MAX);
}

// Empty pieces are kept: the <= lets a trailing comma add a last empty piece, and an empty text
// gives one empty piece. Spaces are not trimmed.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        pieces.push_back(text.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}
} // namespace

// Without a mapping the number is taken as normalized already and clamped, so 1.5 becomes 1.0.
float WithMagnetism::MappedToNormalized(double mapped)
{
    const MappingTools::RangedPotardMapping* mapping = GetSlider().GetParameterController(-1).GetMapping();
    if (!mapping)
        return std::clamp(static_cast<float>(mapped), 0.0f, 1.0f);
    return mapping->ValueToNormalized(static_cast<float>(mapped));
}

// Fills gaps from the previous zone: lastValEnd and lastDragEnd come in as its ends and leave as
// this one's. For example val=0 with size=0.1 covers drag 0 to 0.1; a following val-to=1 then runs
// from value 0 to 1 over drag 0.1 to 1.1.
MagnetZone WithMagnetism::ParseZone(const xml_tools::Node* element, DeclarativeUI::SShared& shared,
                                    float& lastValEnd, float& lastDragEnd)
{
    const std::string prefix = "(" + GetSlider().GetComponentName() + ") WithMagnetism: ";
    MagnetZone zone;
    // The first form present wins, in the order val, mapped-val, val-to, mapped-val-to; the later
    // ones are then not looked at.
    if (const auto val = Number("val", element, shared)) {
        zone.valFrom = zone.valTo = static_cast<float>(*val);
    } else if (const auto mapped = Number("mapped-val", element, shared)) {
        zone.valFrom = zone.valTo = MappedToNormalized(*mapped);
    } else if (const auto valTo = Number("val-to", element, shared)) {
        zone.valTo = static_cast<float>(*valTo);
        const auto valFrom = Number("val-from", element, shared);
        zone.valFrom = valFrom ? static_cast<float>(*valFrom) : lastValEnd;
    } else if (const auto mappedTo = Number("mapped-val-to", element, shared)) {
        zone.valTo = MappedToNormalized(*mappedTo);
        const auto mappedFrom = Number("mapped-val-from", element, shared);
        zone.valFrom = mappedFrom ? MappedToNormalized(*mappedFrom) : lastValEnd;
    } else {
        // No value attribute: the zone stays flat at the value the previous one ended on.
        zone.valFrom = zone.valTo = lastValEnd;
    }

    if (const auto size = Number("size", element, shared)) {
        zone.from = lastDragEnd;
        zone.to = zone.from + static_cast<float>(*size);
    } else if (const auto to = Number("to", element, shared)) {
        zone.to = static_cast<float>(*to);
        const auto from = Number("from", element, shared);
        zone.from = from ? static_cast<float>(*from) : lastDragEnd;
    } else if (zone.IsPunctual()) {
        throw CException(prefix + "zones with val or mapped-val must have a size or from/to attributes", kWithMagnetismSource,
                         __LINE__);
    } else {
        // Without a size the drag length equals the value span, so 0.2 to 0.5 takes 0.3. A falling
        // span comes out negative here and is refused below; it needs an explicit size or to.
        zone.from = lastDragEnd;
        zone.to = zone.from + (zone.valTo - zone.valFrom);
    }

    zone.skipAtDragStart = GetNodeAttributeAsBool("skip-at-drag-start", element, nullptr, false,
                                                  shared.numericConstants);
    zone.tooltip = shared.ExpandConstants(GetNodeAttributeAsString("tooltip", element, nullptr, ""));

    if (!zone.IsPunctual() && zone.to == zone.from)
        throw CException(prefix + "punctual zone can't have a val-from and a val-to", kWithMagnetismSource, __LINE__);
    if (zone.to < zone.from)
        throw CException(prefix + "zone attribute 'to' must be greater than attribute 'from'.", kWithMagnetismSource, __LINE__);
    if (zone.skipAtDragStart && !zone.IsPunctual())
        throw CException(prefix + "skip-at-drag-start is only for zones with a single 'val'.", kWithMagnetismSource, __LINE__);

    lastDragEnd = zone.to;
    lastValEnd = zone.valTo;
    return zone;
}

void WithMagnetism::ParseMagnetValues(const xml_tools::Node* element, DeclarativeUI::SShared& shared,
                                      std::vector<MagnetValue>& magnets)
{
    const auto size = Number("dead-zone-size", element, shared);
    const std::string tooltip = shared.ExpandConstants(GetNodeAttributeAsString("tooltip", element, nullptr, ""));
    const xml_tools::Attribute* norm = xml_tools::FindAttribute(element, "norm-values");
    const xml_tools::Attribute* mapped = xml_tools::FindAttribute(element, "mapped-values");
    if ((norm == nullptr) == (mapped == nullptr))
        throw CException("(" + GetSlider().GetComponentName()
                             + ") magnet-values: needs either norm-values or mapped-values attribute.",
                         kWithMagnetismSource, __LINE__);
    const bool useTooltipAfter =
        GetNodeAttributeAsBool("use-tooltip-after", element, nullptr, false, shared.numericConstants);
    const xml_tools::Attribute* list = norm ? norm : mapped;
    for (const std::string& piece : SplitList(std::string(list->value(), list->value_size()))) {
        const double value = ArithmeticExpression::Evaluate(piece, shared.numericConstants);
        MagnetValue magnet;
        magnet.value = norm ? static_cast<float>(value) : MappedToNormalized(value);
        // One dead zone size, tooltip and flag apply to the whole list: norm-values of "0,0.5,1"
        // without a size makes three magnets of 0.1 each.
        magnet.size = size ? static_cast<float>(*size) : 0.1f;
        magnet.tooltip = tooltip;
        magnet.useTooltipAfter = useTooltipAfter;
        magnets.push_back(std::move(magnet));
    }
}

void WithMagnetism::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    const std::string prefix = "(" + slider.GetComponentName() + ") WithMagnetism: ";
    const std::string exclusive = prefix + "<zone> and <magnet-values> are exclusive.";

    // Cleared first because the zone branch appends; a second call would otherwise keep the old
    // zones.
    zones.clear();
    const xml_tools::Node* magnetSource = nullptr;
    // The node's own elements decide before the style's. Magnets in the style count only if the
    // node has neither kind, and mixing both kinds is an error within one element, not across the
    // two.
    if (FirstChild(node, "magnet-values")) {
        if (FirstChild(node, "zone"))
            throw CException(exclusive, kWithMagnetismSource, __LINE__);
        magnetSource = node;
    } else if (FirstChild(styleNode, "magnet-values") && !FirstChild(node, "zone")) {
        if (FirstChild(styleNode, "zone"))
            throw CException(exclusive, kWithMagnetismSource, __LINE__);
        magnetSource = styleNode;
    }
    if (magnetSource) {
        std::vector<MagnetValue> magnets;
        for (const xml_tools::Node* child = FirstChild(magnetSource, "magnet-values"); child;
             child = child->next_sibling("magnet-values", std::strlen("magnet-values")))
            ParseMagnetValues(child, shared, magnets);
        zones = MagnetZones::FromMagnets(std::move(magnets));
    } else {
        // Shared by both sources, so the style's zones, which are added to the node's, go on from
        // where the node's ended.
        float lastValEnd = 0.0f;
        float lastDragEnd = 0.0f;
        const auto parse = [&](const xml_tools::Node* zone) {
            zones.push_back(ParseZone(zone, shared, lastValEnd, lastDragEnd));
        };
        for (const xml_tools::Node* source : {node, styleNode})
            if (source)
                DeclarativeUI::ForEachChildNode(source, shared, "zone", parse, 0);
    }

    // Zones arrive in document order, node before style, so they are sorted before the drag scale
    // is normalized.
    MagnetZones::Sort(zones);
    if (zones.empty())
        throw CException(prefix + "need at least one <zone>.", kWithMagnetismSource, __LINE__);
    const float normalizeDrag =
        XMLUtils::GetAttributeWithMax<float>("normalize-drag", node, styleNode, 0.0f, shared.numericConstants, FLT_MAX);
    MagnetZones::NormalizeDrag(zones, normalizeDrag);
    // One zone with a tooltip is enough to turn this flag off for the whole slider.
    slider.sliderTooltip =
        std::none_of(zones.begin(), zones.end(), [](const MagnetZone& zone) { return !zone.tooltip.empty(); });
}

bool WithMagnetism::HandleMouseEvent(int32_t kind, const juce::MouseEvent& /*e*/, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    const int32_t shown = FeatureSupport::DisplayedParamId(slider);
    if (paramId != shown) {
        dragStartValue = -1.0f;
        return false;
    }
    const float v = FeatureSupport::ValueAfterReverse(slider, shown);
    if (kind == kSliderPress) {
        dragStartValue = v;
        atDragStart = true;
        justLeftDragStart = false;
    } else if (kind == kSliderDrag) {
        // The drag counts as at its start until the value first differs. Press at 0.5, then drags
        // seeing 0.5, 0.52, 0.55: atDragStart ends at 0.52, and justLeftDragStart is true for that
        // event alone. Coming back to 0.5 does not restore the start state.
        if (atDragStart && v == dragStartValue) {
            justLeftDragStart = false;
        } else {
            justLeftDragStart = atDragStart;
            atDragStart = false;
        }
    }
    return false;
}

DragValue WithMagnetism::ComputeDragValue(float startValue, float delta, int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != FeatureSupport::DisplayedParamId(slider))
        return {-1.0f, false};
    const MagnetZone* start = FindZoneByValue(startValue);
    // The start value is turned into a place on the drag scale, moved by delta and read back as a
    // value. The flag also covers the event on which the value first changed.
    float x = MagnetZones::DragPositionOf(zones, startValue, delta, atDragStart || justLeftDragStart) + delta;
    if (slider.valueWrap)
        x = MagnetZones::WrapDragPosition(zones, x);
    // Set while the drag has just left a skip-at-drag-start zone; start is null when no zone holds
    // the start value.
    const bool reanchor = start && start->IsPunctual() && start->skipAtDragStart && justLeftDragStart;
    return {MagnetZones::ValueAt(zones, x), reanchor};
}

bool WithMagnetism::HandleWheel(const juce::MouseEvent& /*e*/, const juce::MouseWheelDetails& wheel,
                                int32_t& /*paramId*/)
{
    // Momentum events are ignored, so a flick does not go on stepping after the fingers stop. Only
    // the sign of the movement is used below, not its size.
    if (wheel.isInertial || wheel.deltaY == 0.0f)
        return false;
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    ISlider& slider = GetSlider();
    const float v = FeatureSupport::ValueAfterReverse(slider, -1);
    const MagnetZones::WheelStep step = MagnetZones::WheelTarget(zones, v, delta > 0.0f);
    if (step.value)
        slider.SetMainValue(*step.value);
    return step.consumed;
}

bool WithMagnetism::ExpandTooltip(const MagnetZone& zone, float v, std::string& text)
{
    ISlider& slider = GetSlider();
    ArithmeticExpression::HashedConstants variables;
    variables["nval"] = v;
    // Position inside the zone: in 0.2 to 0.6, a value of 0.3 gives 0.25. A single-value zone
    // would divide by zero, so it reports 1.
    variables["zval"] = zone.IsPunctual() ? 1.0 : (v - zone.valFrom) / (zone.valTo - zone.valFrom);
    variables["mval"] = slider.GetDisplayedNumber(-1);
    const std::string& pattern = zone.tooltip;
    text.clear();
    try {
        size_t position = 0;
        // Copies plain text and replaces each {expression} or {expression:precision}. "At
        // {nval:2}" copies "At ", evaluates nval and formats it with precision 2.
        while (position < pattern.size()) {
            const size_t open = pattern.find('{', position);
            const size_t close = open == std::string::npos ? std::string::npos : pattern.find('}', open);
            // An opening brace without a closing one is copied as it stands, with the rest of the
            // text.
            if (close == std::string::npos) {
                text += pattern.substr(position);
                break;
            }
            text += pattern.substr(position, open - position);
            std::string expression = pattern.substr(open + 1, close - open - 1);
            int precision = -1;
            // The last colon splits off the precision, which is evaluated without the variables,
            // so nval and the others cannot be used there.
            if (const size_t colon = expression.rfind(':'); colon != std::string::npos) {
                precision = static_cast<int>(std::lround(
                    ArithmeticExpression::Evaluate(expression.substr(colon + 1), ArithmeticExpression::HashedConstants())));
                expression.resize(colon);
            }
            text += MappingTools::FloatToString(
                static_cast<float>(ArithmeticExpression::Evaluate(expression, variables)), precision);
            position = close + 1;
        }
    } catch (const CException&) {
        // Built from a hover handler, which an exception must not leave.
        CLog::Log("gui", 4, slider.GetComponentName(), "Failed to evaluate expression ", zone.tooltip);
        // text may hold the part expanded so far, so callers must go by the result.
        return false;
    }
    return true;
}

// Adds at most one line, for the zone holding the current value; a pattern that fails to evaluate
// adds none, so half-expanded text is not shown.
void WithMagnetism::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    ISlider& slider = GetSlider();
    const float v = FeatureSupport::ValueAfterReverse(slider, -1);
    const MagnetZone* zone = FindZoneByValue(v);
    if (!zone || zone->tooltip.empty())
        return;
    std::string text;
    if (!ExpandTooltip(*zone, v, text))
        return;
    ParamTooltipInfo line;
    line.paramId = FeatureSupport::DisplayedParamId(slider);
    line.title = slider.GetTooltipTitle(-1);
    line.text = text;
    line.colour = slider.tooltipColour;
    lines.push_back(std::move(line));
}

} // namespace Vellmar::DuveZezorizIdo
