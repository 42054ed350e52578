#include "duvezezorizido/src/widgets/sliders/ISliderAttribute.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::string RawText(const xml_tools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

bool ReadBool(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
              DeclarativeUI::SShared& shared, bool current)
{
    return GetNodeAttributeAsBool(name, node, style, current, shared.numericConstants);
}

template <typename T>
T ReadNumber(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
             DeclarativeUI::SShared& shared, T current, T maximum)
{
    return XMLUtils::GetAttributeWithMax<T>(name, node, style, current, shared.numericConstants, maximum);
}

// A plain decimal integer, as C atoi reads it; the default when absent.
int32_t ReadPlainInt(const char* name, const xml_tools::Node* node, const xml_tools::Node* style, int32_t absent)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    return attribute ? static_cast<int32_t>(std::atoi(RawText(attribute).c_str())) : absent;
}

void ReadMapping(const xml_tools::Node* node, const xml_tools::Node* style, ISliderAttribute& record)
{
    const xml_tools::Attribute* kind = GetNodeAttribute("mapping", node, style);
    const xml_tools::Attribute* minimum = GetNodeAttribute("mapping-min", node, style);
    const xml_tools::Attribute* maximum = GetNodeAttribute("mapping-max", node, style);
    if (!kind && !minimum && !maximum)
        return;
    const std::string name = kind ? RawText(kind) : MappingTools::GetLinearMappingName();
    if (!minimum)
        THROW_CEXCEPTION("Attribute (mapping-min) required not defined");
    if (!maximum)
        THROW_CEXCEPTION("Attribute (mapping-max) required not defined");
    record.customMappingDeclared = true;
    const float low = static_cast<float>(AtofC(RawText(minimum).c_str()));
    const float high = static_cast<float>(AtofC(RawText(maximum).c_str()));
    record.mapping = MappingTools::RangedPotardMapping(low, high, MappingTools::CreatePotardMappingByName(name));
}

} // namespace

ISliderAttribute::ISliderAttribute() = default;

void ISliderAttribute::ReadFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                   ISliderAttribute& record)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const std::string elementName(node->name(), node->name_size());

    record.orientation = ReadBool("horizontal", node, style, shared, false) ? 1 : 0;
    record.reverse = ReadBool("reverse", node, style, shared, record.reverse);
    record.fineTune = ReadBool("fine-tune", node, style, shared, record.fineTune);
    record.followMouse = ReadBool("follow-mouse", node, style, shared, record.followMouse);
    record.sensitivity = ReadNumber<float>("sensitivity", node, style, shared, 0.004f, FLT_MAX);
    record.fineSensitivity =
        ReadNumber<float>("fine-sensitivity", node, style, shared, record.sensitivity * 0.0625f, FLT_MAX);
    record.discreteAutoSensitivity =
        ReadBool("discrete-auto-sensitivity", node, style, shared, record.discreteAutoSensitivity);
    record.valueWrap = ReadBool("value-wrap", node, style, shared, record.valueWrap);
    record.wheelItemsOffset =
        ReadNumber<int32_t>("wheel-nb-items-offset", node, style, shared, record.wheelItemsOffset, INT_MAX);
    record.useWheel = ReadBool("use-wheel", node, style, shared, record.useWheel);
    record.discreteWheel = ReadBool("discrete-wheel", node, style, shared, record.discreteWheel);
    if (const xml_tools::Attribute* text = GetNodeAttribute("show-standard-tooltip", node, style))
        record.standardTooltipText = shared.ExpandConstants(RawText(text));
    record.unboundedDrag = ReadBool("unbounded-drag", node, style, shared, record.unboundedDrag);
    const xml_tools::Attribute* release = GetNodeAttribute("drag-release-pos", node, style);
    record.dragReleasePos =
        ParseDragReleasePos(release ? shared.ExpandConstants(RawText(release)) : std::string("click"), elementName);
    record.moveInParent = ReadBool("move-in-parent", node, style, shared, record.moveInParent);
    record.discreteWheelStep = static_cast<float>(ReadNumber<double>(
        "discrete-wheel-step-mapped", node, style, shared, static_cast<double>(record.discreteWheelStep), DBL_MAX));
    ReadMapping(node, style, record);
    record.mappingPrecision = ReadPlainInt("mapping-precision", node, style, -1);
    record.mappingFinePrecision = ReadPlainInt("mapping-precision-finetune", node, style, -1);
    record.precisionDeclared = GetNodeAttribute("mapping-precision", node, style) != nullptr
                               || GetNodeAttribute("mapping-precision-finetune", node, style) != nullptr;
    const xml_tools::Attribute* snap = GetNodeAttribute("snap-to-precision", node, style);
    record.snapToPrecision = ParseSnapToPrecision(snap ? shared.ExpandConstants(RawText(snap)) : std::string("1"));
    record.automaticResetMs =
        ReadNumber<int32_t>("automatic-reset-ms", node, style, shared, record.automaticResetMs, INT_MAX);
    if (const xml_tools::Attribute* hover = GetNodeAttribute("hover-animation", node, style)) {
        // Reduced to on or off before the bound of 1 applies.
        record.hoverAnimation = ArithmeticExpression::Evaluate(RawText(hover), shared.numericConstants) != 0.0;
    }
    record.discreteValueOffset =
        ReadNumber<int32_t>("discrete-value-offset", node, style, shared, record.discreteValueOffset, INT_MAX);
    record.sliderTooltip = ReadBool("slider-tooltip", node, style, shared, record.sliderTooltip);
    if (GetNodeAttribute("custom-reset-value", node, style))
        record.customResetValue = ReadNumber<float>("custom-reset-value", node, style, shared, 0.0f, FLT_MAX);
}

SnapToPrecision ParseSnapToPrecision(const std::string& text)
{
    if (text == "1" || text == "all")
        return SnapToPrecision::All;
    if (text == "0" || text == "none")
        return SnapToPrecision::None;
    if (text == "main")
        return SnapToPrecision::Main;
    if (text == "features")
        return SnapToPrecision::Features;
    THROW_CEXCEPTION("Unknown value for snap-to-precision: " + text);
}

DragReleasePos ParseDragReleasePos(const std::string& text, const std::string& elementName)
{
    if (text == "click")
        return DragReleasePos::Click;
    if (text == "middle")
        return DragReleasePos::Middle;
    if (text == "value")
        return DragReleasePos::Value;
    if (text == "clip-to-bounds")
        return DragReleasePos::ClipToBounds;
    THROW_CEXCEPTION(elementName + ": unknown " + "drag-release-pos" + " : '" + text + "'");
}

int ParseMouseModifiers(const std::string& text)
{
    int flags = 0;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const std::string piece = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (piece == "left")
            flags |= kModifierLeftButton;
        else if (piece == "right")
            flags |= kModifierRightButton;
        else if (piece == "middle")
            flags |= kModifierMiddleButton;
        else if (piece == "ctrl" || piece == "cmd")
            flags |= kModifierCtrl;
        else if (piece == "shift")
            flags |= kModifierShift;
        else if (piece == "alt")
            flags |= kModifierAlt;
        else if (piece == "any")
            flags = 0;
        else
            THROW_CEXCEPTION("unknown mouse modifier '" + piece + "'");
        if (plus == std::string::npos)
            return flags;
        start = plus + 1;
    }
}

int ReadMouseModifiersAttribute(const std::string& attributeName, const xml_tools::Node* node,
                                const xml_tools::Node* styleNode, int defaultFlags, DeclarativeUI::SShared& shared)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(attributeName, node, styleNode);
    if (!attribute)
        return defaultFlags;
    const std::string text = shared.ExpandConstants(RawText(attribute));
    return text.empty() ? defaultFlags : ParseMouseModifiers(text);
}

} // namespace Vellmar::DuveZezorizIdo
