/*
 * Declares the attributes of the "knob" and "fader" nodes in one table and reads a node through
 * it. An attribute can have two sides: an entry, which gets or sets a member of a live Slider, and
 * a reading step, which fills a SliderAttributes record before any slider exists. ReadAttributes
 * runs the steps on a small holder around the record, and the Slider constructor takes the
 * finished record. DescribeAttributes adds the same declarations to the component base's table.
 * The steps depend on their order, because the image step looks at the style read before it.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The source named by errors raised while reading a node.
constexpr const char* kLegacySliderSource = "duvezezorizido/src/widgets/Slider";

// The position of a name is its SliderStyle value, so the order must follow the enum;
// "kDraggableText" at index 7 is style 7.
constexpr const char* kStyleNames[] = {"kRotaryKnob",      "kVerticalFader",        "kVerticalBar",
                                       "kVerticalFaderAndBar", "kHorizontalFader",  "kHorizontalBar",
                                       "kHorizontalFaderAndBar", "kDraggableText",  "kDraggableIcon"};

const std::map<std::string, int>& StyleCodes()
{
    // Built on first use and kept for the whole run, so the pointer handed to the style
    // declaration stays valid.
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> names;
        for (int code = 0; code < static_cast<int>(std::size(kStyleNames)); ++code)
            names.emplace(kStyleNames[code], code);
        return names;
    }();
    return codes;
}

// An unchecked downcast, used by the entries only. The holder must be a Slider; handing it a
// LegacySliderRecord would be undefined behaviour.
Slider& Of(AttributesHolder& holder) { return static_cast<Slider&>(static_cast<SmartComponent&>(holder)); }
const Slider& Of(const AttributesHolder& holder)
{
    return static_cast<const Slider&>(static_cast<const SmartComponent&>(holder));
}

// The record being read before its slider exists.
class LegacySliderRecord final : public AttributesHolder
{
public:
    // Keeps a reference, so the record must outlive this holder.
    explicit LegacySliderRecord(SliderAttributes& record) : record(record) {}
    const AttributesDescription& DescribeAttributes() const override;

    SliderAttributes& record;
};

SliderAttributes& RecordOf(AttributesHolder& holder)
{
    // The counterpart of Of for the reading steps, unchecked as well: these steps may run only on
    // a LegacySliderRecord, never on a Slider.
    return static_cast<LegacySliderRecord&>(holder).record;
}

// A whole, optionally signed decimal integer.
bool ParsePlainInt(const std::string& text, int& value)
{
    // strtol would skip leading blanks, so the first character is tested here: " 12" is refused,
    // "-12" and "+12" pass.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
        return false;
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would otherwise be
    // taken for a failure of this text.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Refuses a lone sign, trailing text such as "12px", and numbers outside int, which a wider
    // long can still hold. On failure the caller's value is left untouched.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The frame count a strip name ends with: "knob_64.png" holds 64 frames.
bool CountFromImageName(const std::string& name, int& count)
{
    std::string stem = name;
    const size_t slash = stem.find_last_of('/');
    const size_t dot = stem.rfind('.');
    // Only a dot after the last slash starts an extension; in "v1.2/knob_64" the dot belongs to
    // the folder and the name is kept whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    const size_t underscore = stem.rfind('_');
    // Without an underscore the whole stem is tried: "64.png" counts 64 frames, while "knob.png"
    // has no count.
    const std::string tail = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    return ParsePlainInt(tail, count);
}

template <typename T>
T ReadExpression(const char* name, const XmlAttributeReader& read, T defaultValue)
{
    // Looks at the node and its style, and can use the shared numeric constants, which ReadAtof
    // and ReadAtoi do not consult.
    return XMLUtils::GetAttributeWithMax<T>(name, read.node, read.style, defaultValue, read.shared.numericConstants,
                                            std::numeric_limits<T>::max());
}

// C atof of the text; the default when absent.
double ReadAtof(const char* name, const XmlAttributeReader& read, double defaultValue)
{
    const xml_tools::Attribute* attribute = read.Find(name);
    // The default stands in for a missing attribute only; text that is no number becomes 0.
    return attribute ? AtofC(xml_tools::ValueOf(attribute).c_str()) : defaultValue;
}

// C atoi of the text; the default when absent.
int ReadAtoi(const char* name, const XmlAttributeReader& read, int defaultValue)
{
    const xml_tools::Attribute* attribute = read.Find(name);
    // The same rule matters where the default is -1: an absent "mapping-precision" gives -1,
    // meaning no precision, but "abc" gives 0, which is a real precision.
    return attribute ? std::atoi(xml_tools::ValueOf(attribute).c_str()) : defaultValue;
}

[[noreturn]] void ThrowMissing(const std::string& attribute, int line)
{
    // The line comes from the caller, so the exception points at the step that missed the
    // attribute. As the function never returns, callers may use the attribute right after their
    // null check.
    throw CException("Attribute (" + attribute + ") required not defined", kLegacySliderSource, line);
}

} // namespace

// The members the table reads and writes, and the steps that read the record
// the slider is built from, declared together in reading order.
struct SliderFields
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;

    // Builds an entry for a plain member of Slider from a pointer to that member, so one template
    // serves bool, int and float fields. Inside this struct the name hides the free function Of,
    // which is why the calls below are qualified.
    template <typename Field>
    static AttributeEntry Of(int32_t kind, AttributeValue defaultValue, Field Slider::*field)
    {
        return MakeAttributeEntry(
            kind, std::move(defaultValue),
            [field](const AttributesHolder& holder) { return AttributeValue(DuveZezorizIdo::Of(holder).*field); },
            [field](AttributesHolder& holder, const AttributeValue& value) {
                DuveZezorizIdo::Of(holder).*field = static_cast<Field>(value);
            });
    }

    // A flag of the record; "0", "false", "1", "true", and with constants a
    // numeric constant's name too.
    static void DeclareFlag(AttributesDescription& list, const char* name, bool defaultValue, bool Slider::*member,
                            bool SliderAttributes::*field, bool constants)
    {
        // The default is given three times: to the entry, to the XML form and to the reading step.
        // Passing one argument to all of them keeps them equal.
        DeclareWidgetAttribute(list, name, Of(kAttributeBool, defaultValue, member),
                               constants ? XmlForm::kConstantBool : XmlForm::kStrictBool, AttributeValue(defaultValue),
                               [name, field, defaultValue, constants](Holder& holder, Reader& read) {
                                   // The flag decides between the two overloads: only the one
                                   // given the numeric constants can resolve a constant's name.
                                   RecordOf(holder).*field =
                                       constants ? GetNodeAttributeAsBool(name, read.node, read.style, defaultValue,
                                                                          read.shared.numericConstants)
                                                 : GetNodeAttributeAsBool(name, read.node, read.style, defaultValue);
                               });
    }

    // An integer member read as an expression of the constants.
    static void DeclareExpression(AttributesDescription& list, const char* name, int Slider::*member,
                                  int SliderAttributes::*field)
    {
        // An absent attribute and a default of 0 cannot be told apart afterwards, which is why
        // "discrete-value-offset" is refused for continuous parameters only when it is not 0.
        DeclareWidgetAttribute(list, name, Of(kAttributeInt, 0, member), XmlForm::kInteger, AttributeValue(0),
                               [name, field](Holder& holder, Reader& read) {
                                   RecordOf(holder).*field = ReadExpression<int32_t>(name, read, 0);
                               });
    }

    // A cropping length: C atoi of the text.
    static void DeclareCropping(AttributesDescription& list, const char* name, int Slider::*member,
                                int SliderAttributes::*field)
    {
        // Declared to tools as an integer like the expressions above, but read as plain digits:
        // "12px" gives 12, and a constant's name gives 0.
        DeclareWidgetAttribute(list, name, Of(kAttributeInt, 0, member), XmlForm::kInteger, AttributeValue(0),
                               [name, field](Holder& holder, Reader& read) {
                                   RecordOf(holder).*field = ReadAtoi(name, read, 0);
                               });
    }

    // "image" and, with it only, its frame count "image-nb".
    static void ReadImage(Holder& holder, Reader& read)
    {
        const xml_tools::Attribute* image = read.Find("image");
        if (!image)
            return;
        SliderAttributes& attributes = RecordOf(holder);
        // Text constants are expanded before the count is looked for, so a constant may supply the
        // number at the end of the name.
        attributes.imageName = read.shared.ExpandTextConstants(xml_tools::ValueOf(image));
        if (const xml_tools::Attribute* count = read.Find("image-nb")) {
            std::string text = xml_tools::ValueOf(count);
            // The literal text is tried first and expanded only when it is no integer; if that
            // fails too, the error shows the expanded text.
            if (!ParsePlainInt(text, attributes.imageCount)) {
                text = read.shared.ExpandTextConstants(text);
                if (!ParsePlainInt(text, attributes.imageCount))
                    throw CException("Attribute (image-nb) is not an integer: " + text, kLegacySliderSource,
                                     __LINE__);
            }
        } else if (!CountFromImageName(attributes.imageName, attributes.imageCount)) {
            // Without a count a fader or bar falls back to 0, which makes LoadImage treat the name
            // as a single image. A rotary knob has to know its frames, so it throws. The test
            // relies on the style step having run already.
            attributes.imageCount = 0;
            if (attributes.style == SliderStyle::kRotaryKnob)
                ThrowMissing("image-nb", __LINE__);
        }
    }

    // "mapping", "mapping-min" and "mapping-max": any of them declares the
    // mapping, which then needs both bounds.
    static void ReadMapping(Holder& holder, Reader& read)
    {
        const xml_tools::Attribute* mappingName = read.Find("mapping");
        const xml_tools::Attribute* mappingMin = read.Find("mapping-min");
        const xml_tools::Attribute* mappingMax = read.Find("mapping-max");
        // None of the three present leaves nodeMappingDeclared false, and the slider keeps its
        // parameter's mapping.
        if (!mappingName && !mappingMin && !mappingMax)
            return;
        if (!mappingMin)
            ThrowMissing("mapping-min", __LINE__);
        if (!mappingMax)
            ThrowMissing("mapping-max", __LINE__);
        SliderAttributes& attributes = RecordOf(holder);
        // The name is optional: bounds of -12 and 12 alone give a linear mapping from -12 to 12. A
        // name alone throws for the missing "mapping-min".
        const std::string kind = mappingName ? xml_tools::ValueOf(mappingName) : std::string("linear");
        attributes.nodeMapping = MappingTools::RangedPotardMapping(
            static_cast<float>(AtofC(xml_tools::ValueOf(mappingMin).c_str())),
            static_cast<float>(AtofC(xml_tools::ValueOf(mappingMax).c_str())),
            MappingTools::CreatePotardMappingByName(kind));
        // Tells the constructor to replace the parameter's mapping with this one.
        attributes.nodeMappingDeclared = true;
    }

    // Fills either table, the one for live sliders or the one for reading. The order of the calls
    // is the order in which a node is read, so "style" has to stay ahead of "image".
    static void Declare(AttributesDescription& list)
    {
        using Record = SliderAttributes;

        // An unknown name is logged and leaves the rotary knob.
        DeclareWidgetAttribute(
            list, "style",
            MakeAttributeEntry(
                kAttributeInt, 0,
                [](const Holder& holder) { return AttributeValue(static_cast<int>(DuveZezorizIdo::Of(holder).style)); },
                [](Holder& holder, const AttributeValue& value) {
                    const int code = static_cast<int>(value);
                    // Codes outside the nine styles are ignored and the slider keeps its style, so
                    // the enum never holds a value without a name.
                    if (code >= 0 && code <= 8)
                        DuveZezorizIdo::Of(holder).style = static_cast<SliderStyle>(code);
                }),
            XmlForm::kKeyword, AttributeValue(static_cast<int>(SliderStyle::kRotaryKnob)),
            [](Holder& holder, Reader& read) {
                const xml_tools::Attribute* styleAttribute = read.Find("style");
                if (!styleAttribute)
                    return;
                const std::string name = xml_tools::ValueOf(styleAttribute);
                // The spelling must match exactly, including case and the leading k.
                const auto found = StyleCodes().find(name);
                if (found == StyleCodes().end())
                    CLog::Log("description", 3, "unknown style :", name, ", set it to default value kRotaryKnob");
                else
                    RecordOf(holder).style = static_cast<SliderStyle>(found->second);
            },
            &StyleCodes());
        // Values above 1 or below 0 become 1 (in the constructor and the setter).
        DeclareWidgetAttribute(list, "inner-width",
                               MakeAttributeEntry(
                                   kAttributeDouble, 1.0,
                                   [](const Holder& holder) {
                                       return AttributeValue(DuveZezorizIdo::Of(holder).innerWidth);
                                   },
                                   [](Holder& holder, const AttributeValue& value) {
                                       const float width = static_cast<float>(value);
                                       DuveZezorizIdo::Of(holder).innerWidth =
                                           width > 1.0f || width < 0.0f ? 1.0f : width;
                                   }),
                               XmlForm::kDecimal, AttributeValue(1.0), [](Holder& holder, Reader& read) {
                                   // Stored as read; an inner width of 1.5 stays in the record
                                   // until the constructor turns it into 1.
                                   RecordOf(holder).innerWidth = static_cast<float>(ReadAtof("inner-width", read, 1.0));
                               });
        // A decimal text, truncated.
        DeclareWidgetAttribute(list, "shift-px", Of(kAttributeInt, 0, &Slider::shift), XmlForm::kDecimal,
                               AttributeValue(0), [](Holder& holder, Reader& read) {
                                   const double shift = ReadAtof("shift-px", read, 0.0);
                                   // Tested before the cast, because converting a double that does
                                   // not fit an int is undefined. A fitting value loses its
                                   // fraction towards 0: 3.7 becomes 3 and -3.7 becomes -3.
                                   if (!FitsInt(shift))
                                       THROW_CEXCEPTION_AT(
                                           "attribute shift-px is not finite or out of the integer range.",
                                           kLegacySliderSource, __LINE__);
                                   RecordOf(holder).shiftPx = static_cast<int>(shift);
                               });
        // The last argument says whether a numeric constant's name is accepted; among these flags
        // only "unbounded-drag" and "show-ghost" take one.
        DeclareFlag(list, "style-reverse", false, &Slider::styleReverse, &Record::styleReverse, false);
        DeclareFlag(list, "circular", false, &Slider::circular, &Record::circular, false);
        DeclareFlag(list, "fine-tune", true, &Slider::fineTune, &Record::fineTune, false);
        DeclareFlag(list, "follow-mouse", false, &Slider::followMouse, &Record::followMouse, false);
        DeclareFlag(list, "unbounded-drag", true, &Slider::unboundedDrag, &Record::unboundedDrag, true);
        DeclareFlag(list, "show-ghost", false, &Slider::showGhost, &Record::showGhost, true);
        // An entry without a reading step of its own: the count is read by ReadImage, since it may
        // come from the image's name.
        list.Add("image-nb", Of(kAttributeInt, 0, &Slider::imageCount));
        list.AddXmlStep(WidgetNamedStep("image", ReadImage));
        list.AddXmlStep(WidgetNamedStep("mapping", ReadMapping));
        // The two precisions have no entry, as they end up inside the slider's mapping. They exist
        // for reading only, and the constructor copies them over when they are not -1.
        list.AddXmlStep(WidgetXmlOnlyStep("mapping-precision", XmlForm::kInteger, AttributeValue(-1),
                                          [](Holder& holder, Reader& read) {
                                              RecordOf(holder).mappingPrecision =
                                                  ReadAtoi("mapping-precision", read, -1);
                                          }));
        list.AddXmlStep(WidgetXmlOnlyStep("mapping-precision-finetune", XmlForm::kInteger, AttributeValue(-1),
                                          [](Holder& holder, Reader& read) {
                                              // -1 makes the constructor reuse "mapping-precision"
                                              // for fine mode.
                                              RecordOf(holder).mappingPrecisionFineTune =
                                                  ReadAtoi("mapping-precision-finetune", read, -1);
                                          }));
        // The entry is the reset timer's duration, which an absent attribute
        // (-1, off) leaves as it is.
        DeclareWidgetAttribute(list, "automatic-reset-ms",
                               MakeAttributeEntry(
                                   kAttributeInt, -1,
                                   [](const Holder& holder) {
                                       // The duration is a member of the timer and not of Slider,
                                       // so the pointer-to-member helper cannot reach it and the
                                       // accessors are written out.
                                       return AttributeValue(DuveZezorizIdo::Of(holder).resetTimer.durationMs);
                                   },
                                   [](Holder& holder, const AttributeValue& value) {
                                       DuveZezorizIdo::Of(holder).resetTimer.durationMs = static_cast<int>(value);
                                   }),
                               XmlForm::kInteger, std::nullopt, [](Holder& holder, Reader& read) {
                                   // -1 is kept apart from 0: the constructor skips -1 but copies
                                   // a given 0 into the timer.
                                   RecordOf(holder).automaticResetMs =
                                       ReadExpression<int32_t>("automatic-reset-ms", read, -1);
                               });
        DeclareExpression(list, "fader-cursor-size", &Slider::faderCursorSize, &Record::faderCursorSize);
        // Only for discrete parameters (the constructor refuses it otherwise).
        DeclareExpression(list, "discrete-value-offset", &Slider::discreteValueOffset, &Record::discreteValueOffset);
        // Held as a float but offered as a double; the setter made by Of casts back to the
        // member's type.
        DeclareWidgetAttribute(list, "origin", Of(kAttributeDouble, 0.0, &Slider::origin), XmlForm::kNumber,
                               AttributeValue(0.0), [](Holder& holder, Reader& read) {
                                   RecordOf(holder).origin = ReadExpression<float>("origin", read, 0.0f);
                               });
        DeclareCropping(list, "cropping-min", &Slider::croppingMin, &Record::croppingMin);
        DeclareCropping(list, "cropping-max", &Slider::croppingMax, &Record::croppingMax);
    }

    static AttributesDescription Build(const Slider& first)
    {
        // The qualified call matters: a virtual call would come back to Slider::DescribeAttributes
        // while its static table is still being built. The result is copied, so the additions
        // below leave the base's own table alone.
        AttributesDescription description = first.SmartComponent::DescribeAttributes();
        description.className = "knob";
        Declare(description);
        return description;
    }

    // The same declarations without the shared table: reading a node does not
    // need a slider.
    static const AttributesDescription& Reading()
    {
        // Made once and reused for each node that is read. It is never given to a live slider's
        // caller, so it carries neither the class name nor the base's attributes.
        static const AttributesDescription reading = [] {
            AttributesDescription list;
            Declare(list);
            return list;
        }();
        return reading;
    }
};

namespace {

// Defined down here because it needs the complete SliderFields, whose steps in turn need the
// record class.
const AttributesDescription& LegacySliderRecord::DescribeAttributes() const
{
    return SliderFields::Reading();
}

} // namespace

SliderAttributes Slider::ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    SliderAttributes attributes;
    // The steps write through this holder straight into the local record, which is then returned
    // by value. Attributes that are absent keep the record's defaults, and an exception from a
    // step leaves no partly read record behind.
    LegacySliderRecord holder(attributes);
    // The style node comes second: a value on the node itself wins over the one in its predefined
    // style.
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    SliderFields::Reading().ReadXml(holder, read, kWidgetOwnSteps);
    return attributes;
}

// One table serves all sliders. The first caller is used only to reach the base's description, so
// nothing that differs from slider to slider may go into it.
const AttributesDescription& Slider::DescribeAttributes() const
{
    // Built by the first caller (concurrent first callers wait for it).
    static const AttributesDescription description = SliderFields::Build(*this);
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
