#include "duvezezorizido/src/widgets/sliders/ISliderAttribute.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeTable.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kMouseModifierSource = "duvezezorizido/src/widgets/sliders/ISlider";

using SettingsHolder = AttributesHolder;
using SettingsReader = XmlAttributeReader;

// The record being read before its slider exists.
class SliderRecordHolder final : public AttributesHolder
{
public:
    explicit SliderRecordHolder(ISliderAttribute& record) : record(record) {}
    const AttributesDescription& DescribeAttributes() const override;

    ISliderAttribute& record;
};

// The record the steps read into: a slider's own, or one being filled.
ISliderAttribute& RecordOf(SettingsHolder& holder)
{
    if (auto* slider = dynamic_cast<ISlider*>(&holder))
        return *slider;
    return static_cast<SliderRecordHolder&>(holder).record;
}

// An ISlider entry over a field of its record; on another holder the getter
// answers the default and the setter does nothing.
template <typename Field, typename ToValue, typename FromValue>
AttributeEntry SliderEntry(int32_t kind, const AttributeValue& defaultValue, Field ISliderAttribute::*field,
                           ToValue toValue, FromValue fromValue)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = defaultValue;
    entry.getter = [field, toValue, defaultValue](const SettingsHolder& holder) {
        const auto* slider = dynamic_cast<const ISlider*>(&holder);
        return slider ? toValue(slider->*field) : defaultValue;
    };
    entry.setter = [field, fromValue](SettingsHolder& holder, const AttributeValue& value) {
        if (auto* slider = dynamic_cast<ISlider*>(&holder))
            slider->*field = fromValue(value);
    };
    return entry;
}

AttributeEntry SliderBoolEntry(bool defaultValue, bool ISliderAttribute::*field)
{
    return SliderEntry(
        kAttributeBool, AttributeValue(defaultValue), field, [](bool v) { return AttributeValue(v); },
        [](const AttributeValue& v) { return static_cast<bool>(v); });
}

AttributeEntry SliderIntEntry(int32_t defaultValue, int32_t ISliderAttribute::*field)
{
    return SliderEntry(
        kAttributeInt, AttributeValue(static_cast<int>(defaultValue)), field,
        [](int32_t v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<int32_t>(static_cast<int>(v)); });
}

std::string RawText(const xml_tools::Attribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

bool ReadSliderBool(const char* name, const SettingsReader& read, bool current)
{
    return GetNodeAttributeAsBool(name, read.node, read.style, current, read.shared.numericConstants);
}

template <typename T>
T ReadSliderNumber(const char* name, const SettingsReader& read, T current, T maximum)
{
    return XMLUtils::GetAttributeWithMax<T>(name, read.node, read.style, current, read.shared.numericConstants,
                                            maximum);
}

// A plain decimal integer, as C atoi reads it; the default when absent.
int32_t ReadPlainInt(const char* name, const SettingsReader& read, int32_t absent)
{
    const xml_tools::Attribute* attribute = read.Find(name);
    return attribute ? static_cast<int32_t>(std::atoi(RawText(attribute).c_str())) : absent;
}

// A flag of the record with an entry, read as it is when absent.
void DeclareSliderFlag(AttributesDescription& list, const char* name, bool defaultValue, bool ISliderAttribute::*field)
{
    DeclareWidgetAttribute(list, name, SliderBoolEntry(defaultValue, field), XmlForm::kConstantBool, std::nullopt,
                           [name, field](SettingsHolder& holder, SettingsReader& read) {
                               ISliderAttribute& record = RecordOf(holder);
                               record.*field = ReadSliderBool(name, read, record.*field);
                           });
}

// A flag of the record that has no entry, read as it is when absent.
void AddSliderFlagStep(AttributesDescription& list, const char* name, bool ISliderAttribute::*field)
{
    list.AddXmlStep(
        WidgetXmlOnlyStep(name, XmlForm::kConstantBool, std::nullopt,
                          [name, field](SettingsHolder& holder, SettingsReader& read) {
                              ISliderAttribute& record = RecordOf(holder);
                              record.*field = ReadSliderBool(name, read, record.*field);
                          }));
}

const std::map<std::string, int> kDragReleaseWords{{"click", static_cast<int>(DragReleasePos::Click)},
                                                    {"middle", static_cast<int>(DragReleasePos::Middle)},
                                                    {"value", static_cast<int>(DragReleasePos::Value)},
                                                    {"clip-to-bounds", static_cast<int>(DragReleasePos::ClipToBounds)}};
const std::map<std::string, int> kSnapWords{{"1", static_cast<int>(SnapToPrecision::All)},
                                            {"all", static_cast<int>(SnapToPrecision::All)},
                                            {"0", static_cast<int>(SnapToPrecision::None)},
                                            {"none", static_cast<int>(SnapToPrecision::None)},
                                            {"main", static_cast<int>(SnapToPrecision::Main)},
                                            {"features", static_cast<int>(SnapToPrecision::Features)}};

// "mapping", "mapping-min" and "mapping-max" together: any of them declares
// the mapping, which then needs both bounds.
void ReadSliderMapping(SettingsHolder& holder, SettingsReader& read)
{
    const xml_tools::Attribute* kind = read.Find("mapping");
    const xml_tools::Attribute* minimum = read.Find("mapping-min");
    const xml_tools::Attribute* maximum = read.Find("mapping-max");
    if (!kind && !minimum && !maximum)
        return;
    const std::string name = kind ? RawText(kind) : MappingTools::GetLinearMappingName();
    if (!minimum)
        THROW_CEXCEPTION("Attribute (mapping-min) required not defined");
    if (!maximum)
        THROW_CEXCEPTION("Attribute (mapping-max) required not defined");
    ISliderAttribute& record = RecordOf(holder);
    record.customMappingDeclared = true;
    const float low = static_cast<float>(AtofC(RawText(minimum).c_str()));
    const float high = static_cast<float>(AtofC(RawText(maximum).c_str()));
    record.mapping = MappingTools::RangedPotardMapping(low, high, MappingTools::CreatePotardMappingByName(name));
}

const AttributesDescription& SliderReadingTable()
{
    static const AttributesDescription table = [] {
        AttributesDescription list;
        DeclareSliderAttributes(list);
        return list;
    }();
    return table;
}

const AttributesDescription& SliderRecordHolder::DescribeAttributes() const
{
    return SliderReadingTable();
}

} // namespace

void DeclareSliderAttributes(AttributesDescription& list)
{
    using Record = ISliderAttribute;

    // Read as a flag, kept as the orientation word; absent: vertical.
    DeclareWidgetAttribute(list, "horizontal", SliderIntEntry(0, &Record::orientation), XmlForm::kConstantBool,
                           AttributeValue(0), [](SettingsHolder& holder, SettingsReader& read) {
                               RecordOf(holder).orientation = ReadSliderBool("horizontal", read, false) ? 1 : 0;
                           });
    DeclareSliderFlag(list, "reverse", false, &Record::reverse);
    DeclareSliderFlag(list, "fine-tune", true, &Record::fineTune);
    DeclareSliderFlag(list, "follow-mouse", false, &Record::followMouse);
    // Absent: the default sensitivity, whatever the record held.
    list.AddXmlStep(WidgetXmlOnlyStep("sensitivity", XmlForm::kDecimal, AttributeValue(0.004f),
                                      [](SettingsHolder& holder, SettingsReader& read) {
                                          RecordOf(holder).sensitivity =
                                              ReadSliderNumber<float>("sensitivity", read, 0.004f, FLT_MAX);
                                      }));
    // Absent: a sixteenth of the sensitivity just read.
    list.AddXmlStep(
        WidgetXmlOnlyStep("fine-sensitivity", XmlForm::kDecimal, std::nullopt,
                          [](SettingsHolder& holder, SettingsReader& read) {
                              Record& record = RecordOf(holder);
                              record.fineSensitivity = ReadSliderNumber<float>(
                                  "fine-sensitivity", read, record.sensitivity * 0.0625f, FLT_MAX);
                          }));
    AddSliderFlagStep(list, "discrete-auto-sensitivity", &Record::discreteAutoSensitivity);
    DeclareSliderFlag(list, "value-wrap", false, &Record::valueWrap);
    DeclareWidgetAttribute(list, "wheel-nb-items-offset", SliderIntEntry(1, &Record::wheelItemsOffset),
                           XmlForm::kInteger, std::nullopt, [](SettingsHolder& holder, SettingsReader& read) {
                               Record& record = RecordOf(holder);
                               record.wheelItemsOffset = ReadSliderNumber<int32_t>(
                                   "wheel-nb-items-offset", read, record.wheelItemsOffset, INT_MAX);
                           });
    DeclareSliderFlag(list, "use-wheel", false, &Record::useWheel);
    DeclareSliderFlag(list, "discrete-wheel", false, &Record::discreteWheel);
    DeclareWidgetAttribute(
        list, "show-standard-tooltip",
        SliderEntry(
            kAttributeString, AttributeValue(std::string()), &Record::standardTooltipText,
            [](const std::string& v) { return AttributeValue::Referencing(v); },
            [](const AttributeValue& v) { return static_cast<std::string>(static_cast<const std::string&>(v)); }),
        XmlForm::kText, std::nullopt, [](SettingsHolder& holder, SettingsReader& read) {
            if (read.Has("show-standard-tooltip"))
                RecordOf(holder).standardTooltipText = read.Text("show-standard-tooltip");
        });
    DeclareSliderFlag(list, "unbounded-drag", true, &Record::unboundedDrag);
    AttributeEntry release = SliderEntry(
        kAttributeInt, AttributeValue(static_cast<int>(DragReleasePos::Click)), &Record::dragReleasePos,
        [](DragReleasePos v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<DragReleasePos>(static_cast<int>(v)); });
    release.parser = [](const std::string& text, const std::string& holderName) {
        return AttributeValue(static_cast<int>(ParseDragReleasePos(text, holderName)));
    };
    DeclareWidgetAttribute(
        list, "drag-release-pos", std::move(release), XmlForm::kKeyword,
        AttributeValue(static_cast<int>(DragReleasePos::Click)),
        [](SettingsHolder& holder, SettingsReader& read) {
            const std::string elementName(read.node->name(), read.node->name_size());
            RecordOf(holder).dragReleasePos = ParseDragReleasePos(
                read.Has("drag-release-pos") ? read.Text("drag-release-pos") : std::string("click"), elementName);
        },
        &kDragReleaseWords);
    AddSliderFlagStep(list, "move-in-parent", &Record::moveInParent);
    DeclareWidgetAttribute(list, "discrete-wheel-step-mapped",
                           SliderEntry(
                               kAttributeDouble, AttributeValue(0.1f), &Record::discreteWheelStep,
                               [](float v) { return AttributeValue(v); },
                               [](const AttributeValue& v) { return static_cast<float>(v); }),
                           XmlForm::kNumber, std::nullopt, [](SettingsHolder& holder, SettingsReader& read) {
                               Record& record = RecordOf(holder);
                               record.discreteWheelStep = static_cast<float>(ReadSliderNumber<double>(
                                   "discrete-wheel-step-mapped", read, static_cast<double>(record.discreteWheelStep),
                                   DBL_MAX));
                           });
    list.AddXmlStep(WidgetNamedStep("mapping", ReadSliderMapping));
    // The precisions reset to -1 when absent; either one declares them.
    list.AddXmlStep(
        WidgetXmlOnlyStep("mapping-precision", XmlForm::kInteger, AttributeValue(-1),
                          [](SettingsHolder& holder, SettingsReader& read) {
                              Record& record = RecordOf(holder);
                              record.mappingPrecision = ReadPlainInt("mapping-precision", read, -1);
                              record.precisionDeclared = read.Has("mapping-precision");
                          }));
    DeclareWidgetAttribute(list, "mapping-precision-finetune", SliderIntEntry(-1, &Record::mappingFinePrecision),
                           XmlForm::kInteger, AttributeValue(-1), [](SettingsHolder& holder, SettingsReader& read) {
                               Record& record = RecordOf(holder);
                               record.mappingFinePrecision = ReadPlainInt("mapping-precision-finetune", read, -1);
                               record.precisionDeclared =
                                   record.precisionDeclared || read.Has("mapping-precision-finetune");
                           });
    list.AddXmlStep(WidgetXmlOnlyStep(
        "snap-to-precision", XmlForm::kKeyword, AttributeValue(static_cast<int>(SnapToPrecision::All)),
        [](SettingsHolder& holder, SettingsReader& read) {
            RecordOf(holder).snapToPrecision = ParseSnapToPrecision(
                read.Has("snap-to-precision") ? read.Text("snap-to-precision") : std::string("1"));
        },
        &kSnapWords));
    list.AddXmlStep(
        WidgetXmlOnlyStep("automatic-reset-ms", XmlForm::kInteger, std::nullopt,
                          [](SettingsHolder& holder, SettingsReader& read) {
                              Record& record = RecordOf(holder);
                              record.automaticResetMs = ReadSliderNumber<int32_t>(
                                  "automatic-reset-ms", read, record.automaticResetMs, INT_MAX);
                          }));
    // Reduced to on or off before the bound of 1 applies.
    list.AddXmlStep(
        WidgetXmlOnlyStep("hover-animation", XmlForm::kNumber, std::nullopt,
                          [](SettingsHolder& holder, SettingsReader& read) {
                              if (read.Has("hover-animation"))
                                  RecordOf(holder).hoverAnimation = read.Number("hover-animation") != 0.0;
                          }));
    DeclareWidgetAttribute(list, "discrete-value-offset", SliderIntEntry(0, &Record::discreteValueOffset),
                           XmlForm::kInteger, std::nullopt, [](SettingsHolder& holder, SettingsReader& read) {
                               Record& record = RecordOf(holder);
                               record.discreteValueOffset = ReadSliderNumber<int32_t>(
                                   "discrete-value-offset", read, record.discreteValueOffset, INT_MAX);
                           });
    DeclareSliderFlag(list, "slider-tooltip", true, &Record::sliderTooltip);
    // Unset unless declared.
    list.AddXmlStep(
        WidgetXmlOnlyStep("custom-reset-value", XmlForm::kDecimal, std::nullopt,
                          [](SettingsHolder& holder, SettingsReader& read) {
                              if (read.Has("custom-reset-value"))
                                  RecordOf(holder).customResetValue =
                                      ReadSliderNumber<float>("custom-reset-value", read, 0.0f, FLT_MAX);
                          }));
}

ISliderAttribute::ISliderAttribute() = default;

void ISliderAttribute::ReadFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                   ISliderAttribute& record)
{
    SliderRecordHolder holder(record);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    SliderReadingTable().ReadXml(holder, read, kWidgetOwnSteps);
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
            THROW_CEXCEPTION_AT("unknown mouse modifier '" + piece + "'", kMouseModifierSource, __LINE__);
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
