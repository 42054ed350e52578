/*
 * Implements a button that either toggles or springs back on release, optionally with a text icon
 * or a sliding switch knob. XML is read by step tables into plain records, which Create hands to a
 * new button; a separate table describes the attributes that can be changed at run time. The mouse
 * handlers and the toggle slots meet in SetState, which swaps texts, colours and effects before it
 * tells signals and listeners. Icon sizes and margins begin as pixels and become fractions of the
 * width, so layout needs a known size. kTransparentWhite stands for a colour that was not set.
 */
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/ComponentFXStack.h"
#include "duvezezorizido/src/graphics/IComponentFX.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// CException takes the name of its source; the throws sit in helpers and lambdas, so the method to
// blame is named here instead.
constexpr const char* kToggleSource = "Vellmar::DuveZezorizIdo::Button::GetToggleAttribute";
constexpr const char* kSetToggleSource = "Vellmar::DuveZezorizIdo::Button::SetToggleAttributes";
constexpr const char* kIconSource = "Vellmar::DuveZezorizIdo::Button::GetIconAttribute";
// In pixels; UpdateIconLayout divides it by the width when a margin is still -1.
constexpr float kDefaultIconMargin = 8.0f;

std::string NodeTag(const xml_tools::Node* node) { return std::string(node->name(), node->name_size()); }

// A colour attribute; present with the unset colour is an error.
void ReadButtonColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                      DeclarativeUI::SShared& shared, uint32_t& colour)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    if (!attribute)
        return;
    const uint32_t read = AColour::ReadColourAttribute(attribute, shared).getARGB();
    // The same value marks an unset colour throughout the button, so one written on purpose could
    // not be told from a missing attribute.
    if (read == kTransparentWhite)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component "
                             + NodeTag(node) + "as it is the default value",
                         kToggleSource, __LINE__);
    colour = read;
}

float ReadButtonFloat(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                      DeclarativeUI::SShared& shared, float defaultValue, float maximum = FLT_MAX)
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, style, defaultValue, shared.numericConstants, maximum);
}

bool ReadButtonBool(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                    DeclarativeUI::SShared& shared, bool defaultValue)
{
    return GetNodeAttributeAsBool(name, node, style, defaultValue, shared.numericConstants);
}

// The text of a slot's colour argument: eight hexadecimal digits, alpha first.
uint32_t SlotColour(const std::string& text)
{
    // Text that does not parse becomes the unset colour; ApplyTextColours and ApplyBorderColours
    // then leave the drawable's main colour alone.
    const std::optional<juce::Colour> colour = AColour::ParseHexColour(text);
    return colour ? colour->getARGB() : kTransparentWhite;
}

bool EndsWithSvg(const std::string& name)
{
    // The length test comes first because size() - 4 would wrap around on a shorter name. The
    // match is case-sensitive: "play.svg" passes, "play.SVG" does not.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
}

class ButtonAH : public juce::AccessibilityHandler
{
public:
    // A press from assistive technology is turned into the Return key, so it takes the keyboard's
    // route instead of calling SetState. The lambda holds a reference, so the button has to
    // outlive the handler.
    explicit ButtonAH(Button& button)
        : juce::AccessibilityHandler(button, juce::AccessibilityRole::button,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press,
                                         [&button] { button.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }))
    {
    }
};

AttributeEntry ButtonEntry(int32_t kind, AttributeValue defaultValue, std::function<AttributeValue(const Button&)> get,
                           std::function<void(Button&, const AttributeValue&)> set)
{
    return WidgetAttributeEntry<Button>(kind, std::move(defaultValue), std::move(get), std::move(set));
}

// A colour of kind colour (so that colour slots and flashers take it), stored
// as ARGB; transparent white by default.
AttributeEntry ColourEntry(std::function<uint32_t(const Button&)> get, std::function<void(Button&, uint32_t)> set)
{
    return ButtonEntry(
        kAttributeColour, AttributeValue(juce::Colour(kTransparentWhite)),
        [get = std::move(get)](const Button& b) { return AttributeValue(juce::Colour(get(b))); },
        [set = std::move(set)](Button& b, const AttributeValue& v) { set(b, static_cast<juce::Colour>(v).getARGB()); });
}

// For fields that need no follow-up. Writing one neither reapplies colours nor repaints, so a new
// hover colour shows when ApplyTextColours, ApplyBorderColours or SetState next uses it.
AttributeEntry ColourEntry(uint32_t Button::*field)
{
    return ColourEntry([field](const Button& b) { return b.*field; },
                       [field](Button& b, uint32_t argb) { b.*field = argb; });
}

AttributeEntry FlagEntry(bool Button::*field)
{
    return ButtonEntry(
        kAttributeBool, AttributeValue(false), [field](const Button& b) { return AttributeValue(b.*field); },
        [field](Button& b, const AttributeValue& v) { b.*field = static_cast<bool>(v); });
}

AttributeEntry TextEntry(std::string Button::*field)
{
    return ButtonEntry(
        kAttributeString, AttributeValue(std::string()), [field](const Button& b) { return AttributeValue(b.*field); },
        [field](Button& b, const AttributeValue& v) { b.*field = static_cast<const std::string&>(v); });
}

// The key is kept as a bare pointer in both lambdas, so it must live as long as the table; the
// callers pass string literals.
AttributeEntry ImageEntry(const char* key)
{
    return ButtonEntry(
        kAttributeString, AttributeValue(std::string()),
        [key](const Button& b) { return AttributeValue(b.GetImageAttributeName(key)); },
        [key](Button& b, const AttributeValue& v) {
            b.SetImageAttribute(key, static_cast<const std::string&>(v), true);
        });
}

AttributesDescription BuildButtonDescription(const Button& any)
{
    // The button passed in is used just to start the table. The entries get their button as an
    // argument, so one table can serve many buttons.
    AttributesDescription d = WidgetDescription(any, "button");
    for (const char* key : {"img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off"})
        d.Add(key, ImageEntry(key));
    // Stored the other way round: the field says whether the button toggles, so monostable true
    // writes toggle false.
    d.Add("monostable", ButtonEntry(
                            kAttributeBool, AttributeValue(false),
                            [](const Button& b) { return AttributeValue(!b.toggle); },
                            [](Button& b, const AttributeValue& v) { b.toggle = !static_cast<bool>(v); }));
    d.Add("istrigonmousedown", ButtonEntry(
                                   kAttributeBool, AttributeValue(false),
                                   [](const Button& b) { return AttributeValue(b.clickOnMouseDown); },
                                   [](Button& b, const AttributeValue& v) { b.clickOnMouseDown = static_cast<bool>(v); }));
    d.Add("right-click-only", FlagEntry(&Button::rightClickOnly));
    d.Add("left-click-only", FlagEntry(&Button::leftClickOnly));
    d.Add("text-color-active", ColourEntry([](const Button& b) { return b.textColourOn; },
                                           [](Button& b, uint32_t argb) {
                                               // Marking the colours as set comes before applying
                                               // them, since ApplyTextColours skips the main text
                                               // colour otherwise.
                                               b.textColoursSet = true;
                                               b.textColourOn = argb;
                                               b.ApplyTextColours(b.state);
                                           }));
    d.Add("text-active", ButtonEntry(
                             kAttributeString, AttributeValue(std::string()),
                             [](const Button& b) { return AttributeValue(b.textOn); },
                             [](Button& b, const AttributeValue& v) {
                                 b.textOn = static_cast<const std::string&>(v);
                                 // While the button is off its label shows the other text; the new
                                 // one is picked up by ApplyStateTexts at the next switch to on.
                                 if (b.state)
                                     b.SmartComponent::SetText(b.textOn);
                             }));
    d.Add("text-color-hover", ColourEntry(&Button::textHoverColour));
    d.Add("text-color-hover-active", ColourEntry(&Button::textHoverColourOn));
    d.Add("bg-active-color", ColourEntry([](const Button& b) { return b.backgroundColourOn; },
                                         [](Button& b, uint32_t argb) { b.SetBackgroundColourActive(argb); }));
    d.Add("border-hover-color", ColourEntry(&Button::borderHoverColour));
    d.Add("border-active-color", ColourEntry([](const Button& b) { return b.borderColourOn; },
                                             [](Button& b, uint32_t argb) {
                                                 b.borderColoursSet = true;
                                                 b.borderColourOn = argb;
                                                 b.ApplyBorderColours(b.state);
                                             }));
    d.Add("border-hover-active-color", ColourEntry(&Button::borderHoverColourOn));
    d.Add("hover-active-color", ColourEntry(&Button::hoverColourOn));
    d.Add("hover-text", TextEntry(&Button::hoverText));
    d.Add("is-icon", ButtonEntry(
                         kAttributeBool, AttributeValue(false), [](const Button& b) { return AttributeValue(b.icon.iconOn); },
                         [](Button& b, const AttributeValue& v) { b.icon.iconOn = static_cast<bool>(v); }));
    d.Add("icon-text", ButtonEntry(
                           kAttributeString, AttributeValue(std::string()),
                           [](const Button& b) { return AttributeValue(b.icon.iconText); },
                           [](Button& b, const AttributeValue& v) {
                               b.icon.iconText = static_cast<const std::string&>(v);
                               // The icon exists by its text: an empty text switches it off, and
                               // UpdateIconLayout then returns early.
                               b.icon.iconOn = !b.icon.iconText.empty();
                               b.UpdateIconLayout();
                           }));
    d.Add("icon-text-active", TextEntry(&Button::iconTextOn));
    d.Add("icon-font", ButtonEntry(
                           kAttributeString, AttributeValue(std::string()),
                           [](const Button& b) { return AttributeValue(b.icon.fontName); },
                           [](Button& b, const AttributeValue& v) {
                               b.icon.fontName = static_cast<const std::string&>(v);
                               b.icon.font = AFont::GetInstance().GetFont(b.icon.fontName);
                               b.icon.font.setHeight(b.icon.fontSize > 0.0f ? b.icon.fontSize
                                                                            : b.GetTextDrawable().GetFont().getHeight());
                               b.UpdateIconLayout();
                           }));
    // The size and the margins are stored as fractions of the width once it is known.
    d.Add("icon-fontsize", ButtonEntry(
                               kAttributeDouble, AttributeValue(0.0),
                               [](const Button& b) {
                                   const float width = static_cast<float>(b.getWidth());
                                   return AttributeValue(
                                       static_cast<double>(width > 0.0f ? b.icon.fontSize * width : b.icon.fontSize));
                               },
                               [](Button& b, const AttributeValue& v) {
                                   const float value = static_cast<float>(static_cast<double>(v));
                                   const float width = static_cast<float>(b.getWidth());
                                   // At a width of 200 a size of 20 is kept as 0.1, and the getter
                                   // turns it back into 20. With no width yet the pixels are kept
                                   // and UpdateAfterChildrenLoading divides them.
                                   b.icon.fontSize = width > 0.0f ? value / width : value;
                                   b.UpdateIconLayout();
                               }));
    for (const auto& [key, field] : {std::pair{"icon-margin-before", &ButtonIconAttributes::marginBefore},
                                     std::pair{"icon-margin-after", &ButtonIconAttributes::marginAfter}})
        d.Add(key, ButtonEntry(
                       kAttributeDouble, AttributeValue(-1.0),
                       [field = field](const Button& b) {
                           const float width = static_cast<float>(b.getWidth());
                           const float margin = b.icon.*field;
                           return AttributeValue(static_cast<double>(
                               b.icon.marginsAreFractions && width > 0.0f ? margin * width : margin));
                       },
                       [field = field](Button& b, const AttributeValue& v) {
                           const float value = static_cast<float>(static_cast<double>(v));
                           const float width = static_cast<float>(b.getWidth());
                           // Pixels are stored as they come and divided by UpdateIconLayout. Once
                           // the margins are fractions the division happens here: 10 at a width of
                           // 200 becomes 0.05.
                           if (!b.icon.marginsAreFractions)
                               b.icon.*field = value;
                           else if (width > 0.0f)
                               b.icon.*field = value / width;
                           else {
                               b.icon.marginsAreFractions = false;
                               b.icon.*field = value;
                           }
                           b.UpdateIconLayout();
                       }));
    d.Add("vertical-icon", ButtonEntry(
                               kAttributeBool, AttributeValue(false),
                               [](const Button& b) { return AttributeValue(b.icon.verticalIcon); },
                               [](Button& b, const AttributeValue& v) {
                                   b.icon.verticalIcon = static_cast<bool>(v);
                                   b.UpdateIconLayout();
                               }));
    d.Add("text-before-icon", ButtonEntry(
                                  kAttributeBool, AttributeValue(false),
                                  [](const Button& b) { return AttributeValue(b.icon.textBeforeIcon); },
                                  [](Button& b, const AttributeValue& v) {
                                      b.icon.textBeforeIcon = static_cast<bool>(v);
                                      b.UpdateIconLayout();
                                  }));
    d.Add("switch-inactive-color", ColourEntry([](const Button& b) { return b.switchStyle.knobColourOff; },
                                               [](Button& b, uint32_t argb) { b.switchStyle.knobColourOff = argb; }));
    d.Add("switch-border-thickness", ButtonEntry(
                                         kAttributeDouble, AttributeValue(0.0),
                                         [](const Button& b) { return AttributeValue(static_cast<double>(b.switchStyle.borderThickness)); },
                                         [](Button& b, const AttributeValue& v) {
                                             b.switchStyle.borderThickness = static_cast<float>(static_cast<double>(v));
                                         }));
    d.Add("switch-border-color", ColourEntry([](const Button& b) { return b.switchStyle.borderColour; },
                                             [](Button& b, uint32_t argb) { b.switchStyle.borderColour = argb; }));
    return d;
}

// A record being read before its button exists, with the table of its steps.
template <typename Record>
class ButtonRecordHolder final : public AttributesHolder
{
public:
    ButtonRecordHolder(Record& record, const AttributesDescription& table) : record(record), table(table) {}
    const AttributesDescription& DescribeAttributes() const override { return table; }

    Record& record;
    const AttributesDescription& table;
};

template <typename Record>
Record& ButtonRecordOf(AttributesHolder& holder)
{
    // The cast is unchecked. A table must be run with the record type its steps were written for,
    // as the three Get methods do; another pairing is undefined behaviour.
    return static_cast<ButtonRecordHolder<Record>&>(holder).record;
}

template <typename Record>
void RunButtonReading(const AttributesDescription& table, Record& record, const xml_tools::Node* node,
                      DeclarativeUI::SShared& shared)
{
    ButtonRecordHolder<Record> holder(record, table);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // Steps write straight into the caller's record; several take its current value as their
    // default, so the record must be initialised before the call.
    table.ReadXml(holder, read, kWidgetOwnSteps);
}

std::string ButtonText(const char* name, const XmlAttributeReader& read)
{
    // Replaces constants in the text; a missing attribute gives an empty string, so steps that
    // must tell the two apart ask Has first.
    return read.shared.GetAttributeWithConstants(name, read.node, read.style, {});
}

// The steps of the toggle record, in reading order.
const AttributesDescription& ButtonToggleReading()
{
    using Record = ButtonToggleAttributes;
    using Read = XmlAttributeReader;
    // Built once, on first use. The helper lambdas refer to the local table and to one another,
    // which works while building; the steps they store must capture by value because they outlive
    // this block.
    static const AttributesDescription table = [] {
        AttributesDescription d("button-toggle");
        const auto step = [&d](const char* name, XmlForm form, std::function<void(Record&, Read&)> apply) {
            d.AddXmlStep(WidgetXmlOnlyStep(name, form, std::nullopt,
                                           [apply = std::move(apply)](AttributesHolder& holder, Read& read) {
                                               apply(ButtonRecordOf<Record>(holder), read);
                                           }));
        };
        const auto image = [&step](const char* name, std::string Record::*first, std::string Record::*second) {
            step(name, XmlForm::kText, [name, first, second](Record& a, Read& read) {
                if (!read.Has(name))
                    return;
                a.*first = ButtonText(name, read);
                if (second != nullptr)
                    a.*second = a.*first;
            });
        };
        const auto flag = [&step](const char* name, bool Record::*field) {
            step(name, XmlForm::kConstantBool, [name, field](Record& a, Read& read) {
                // The current field is the default, so what an earlier step decided stays when the
                // attribute is absent.
                a.*field = ReadButtonBool(name, read.node, read.style, read.shared, a.*field);
            });
        };
        const auto colour = [&step](const char* name, uint32_t Record::*field) {
            step(name, XmlForm::kText,
                 [name, field](Record& a, Read& read) { ReadButtonColour(name, read.node, read.style, read.shared, a.*field); });
        };
        // "no-hover-img" is read with it.
        step("img-path", XmlForm::kText, [](Record& a, Read& read) {
            if (!read.Has("img-path"))
                return;
            const std::string path = ButtonText("img-path", read);
            const std::string hover =
                ReadButtonBool("no-hover-img", read.node, read.style, read.shared, false) ? "" : "Hover";
            // A path of "img/play" gives "img/playOn.png" and "img/playHoverOn.png"; with
            // "no-hover-img" the hover name is "img/playOn.png" as well, so hovering shows the
            // same picture.
            a.onImage = path + "On.png";
            a.offImage = path + "Off.png";
            a.hoverOnImage = path + hover + "On.png";
            a.hoverOffImage = path + hover + "Off.png";
        });
        // Later steps override earlier ones. "img-on" replaces the name from the path and copies
        // itself to the hover image, and "img-hover-on" must therefore come after it to have the
        // last word.
        image("img-on", &Record::onImage, &Record::hoverOnImage);
        image("img-off", &Record::offImage, &Record::hoverOffImage);
        image("img-disable", &Record::disabledImage, nullptr);
        image("img-hover-off", &Record::hoverOffImage, nullptr);
        image("img-hover-on", &Record::hoverOnImage, nullptr);
        // A monostable button triggers on mouse down unless told otherwise.
        step("monostable", XmlForm::kConstantBool, [](Record& a, Read& read) {
            if (!read.Has("monostable"))
                return;
            const bool value = ReadButtonBool("monostable", read.node, read.style, read.shared, false);
            a.toggle = !value;
            if (value)
                a.triggerOnMouseDown = true;
        });
        flag("right-click-only", &Record::rightClickOnly);
        flag("left-click-only", &Record::leftClickOnly);
        d.AddXmlStep(WidgetNamedStep("click-buttons", [](AttributesHolder& holder, Read&) {
            const Record& a = ButtonRecordOf<Record>(holder);
            // Runs after both flags are read. Together they would make ClickCounts refuse both
            // kinds of click, as one demands the right button and the other forbids it.
            if (a.rightClickOnly && a.leftClickOnly)
                throw CException(std::string("Does not support both ") + "left-click-only" + " and "
                                     + "right-click-only" + " used together.",
                                 kToggleSource, __LINE__);
        }));
        // Placed after "monostable" so that an explicit value overrides the mouse-down default set
        // there.
        flag("istrigonmousedown", &Record::triggerOnMouseDown);
        step("text-active", XmlForm::kText, [](Record& a, Read& read) { a.textOn = ButtonText("text-active", read); });
        // Taken as written.
        step("icon-text-active", XmlForm::kText, [](Record& a, Read& read) {
            a.iconTextOn = GetNodeAttributeAsString("icon-text-active", read.node, read.style, {});
        });
        flag("text-glow-active", &Record::textGlowOn);
        colour("text-color-active", &Record::textColourOn);
        colour("text-color-hover", &Record::textHoverColour);
        colour("text-color-hover-active", &Record::textHoverColourOn);
        step("hover-text", XmlForm::kText, [](Record& a, Read& read) { a.hoverText = ButtonText("hover-text", read); });
        colour("bg-active-color", &Record::backgroundColourOn);
        colour("border-active-color", &Record::borderColourOn);
        colour("border-hover-color", &Record::borderHoverColour);
        colour("border-hover-active-color", &Record::borderHoverColourOn);
        colour("hover-active-color", &Record::hoverColourOn);
        // "fx1", "fx2", ... until the first one absent or empty, each with its
        // states "fxN-on-state-off" (or "fxN-on") and "fxN-on-state-on".
        d.AddXmlStep(WidgetNamedStep("effects", [](AttributesHolder& holder, Read& read) {
            Record& a = ButtonRecordOf<Record>(holder);
            for (int n = 1;; ++n) {
                const std::string fx = "fx" + std::to_string(n);
                // Numbering must have no gaps: with "fx1" and "fx3" the loop ends at 2 and the
                // third is not read.
                if (!read.Has(fx) || ButtonText(fx.c_str(), read).empty())
                    break;
                const std::string p = fx + "-on";
                const std::string offName = p + "-state-off";
                const std::string onName = p + "-state-on";
                // The off state defaults to enabled and the on state to whatever off turned out to
                // be. "fx1-on" false alone gives false for both; adding "fx1-on-state-on" true
                // gives off false, on true.
                bool off = true;
                if (read.Has(offName))
                    off = ReadButtonBool(offName.c_str(), read.node, read.style, read.shared, true);
                else if (read.Has(p))
                    off = ReadButtonBool(p.c_str(), read.node, read.style, read.shared, true);
                const bool on = ReadButtonBool(onName.c_str(), read.node, read.style, read.shared, off);
                // The position in this list is what ties a pair to its effect in SetState, so a
                // pair is stored for a fully enabled effect too.
                a.effectStates.emplace_back(off, on);
            }
        }));
        return d;
    }();
    return table;
}

// The steps of the icon record, in reading order.
const AttributesDescription& ButtonIconReading()
{
    using Record = ButtonIconAttributes;
    using Read = XmlAttributeReader;
    static const AttributesDescription table = [] {
        AttributesDescription d("button-icon");
        const auto step = [&d](const char* name, XmlForm form, std::function<void(Record&, Read&)> apply) {
            d.AddXmlStep(WidgetXmlOnlyStep(name, form, std::nullopt,
                                           [apply = std::move(apply)](AttributesHolder& holder, Read& read) {
                                               apply(ButtonRecordOf<Record>(holder), read);
                                           }));
        };
        const auto number = [](const char* name, const Read& read, float defaultValue, float maximum = FLT_MAX) {
            return ReadButtonFloat(name, read.node, read.style, read.shared, defaultValue, maximum);
        };
        const auto flag = [](const char* name, const Read& read) {
            return ReadButtonBool(name, read.node, read.style, read.shared, false);
        };
        step("icon-font", XmlForm::kText, [](Record& a, Read& read) {
            // Set even without an "icon-font" attribute: running this table at all means the
            // button has an icon.
            a.iconOn = true;
            if (read.Has("icon-font"))
                a.fontName = ButtonText("icon-font", read);
        });
        step("icon-fontsize", XmlForm::kNumber,
             [number](Record& a, Read& read) { a.fontSize = number("icon-fontsize", read, 0.0f); });
        step("icon-text", XmlForm::kText, [](Record& a, Read& read) { a.iconText = ButtonText("icon-text", read); });
        // The margins and the two flags, or an explicit box: one group excludes the other.
        d.AddXmlStep(WidgetNamedStep("icon-layout", [number, flag](AttributesHolder& holder, Read& read) {
            Record& a = ButtonRecordOf<Record>(holder);
            const std::string tag = NodeTag(read.node);
            // One of the four attributes is enough to choose the explicit box; those left out are
            // read as 0 below.
            const bool explicitBox = read.Has("icon-x") || read.Has("icon-y") || read.Has("icon-w") || read.Has("icon-h");
            if (!explicitBox) {
                if (read.Has("icon-margin")) {
                    if (read.Has("icon-margin-before") || read.Has("icon-margin-after"))
                        throw CException(tag + ": Can't set " + "icon-margin" + " if " + "icon-margin-before" + " or "
                                             + "icon-margin-after" + " is set.",
                                         kIconSource, __LINE__);
                    // -1 means no margin was given, and UpdateIconLayout then falls back to its
                    // own. The flag records that the values are pixels still to be divided by the
                    // width.
                    a.marginBefore = a.marginAfter = number("icon-margin", read, -1.0f);
                    a.marginsAreFractions = false;
                } else {
                    if (read.Has("icon-margin-before")) {
                        a.marginBefore = number("icon-margin-before", read, -1.0f);
                        a.marginsAreFractions = false;
                    }
                    if (read.Has("icon-margin-after")) {
                        a.marginAfter = number("icon-margin-after", read, -1.0f);
                        a.marginsAreFractions = false;
                    }
                    a.textMarginAfter = number("text-margin-after", read, 0.0f);
                }
                a.verticalIcon = flag("vertical-icon", read);
                a.textBeforeIcon = flag("text-before-icon", read);
                return;
            }
            // These belong to the automatic layout, which an explicit box turns off, so mixing
            // them is an error rather than being silently ignored.
            for (const char* excluded :
                 {"icon-margin", "icon-margin-before", "icon-margin-after", "vertical-icon", "text-before-icon"})
                if (read.Has(excluded))
                    throw CException(tag + ": icon-[x/y/w/h] incompatible with " + "icon-margin" + ", "
                                         + "vertical-icon" + " and " + "text-before-icon" + ".",
                                     kIconSource, __LINE__);
            // Order matters: box holds x, y, width and height, in pixels here.
            // UpdateAfterChildrenLoading turns them into fractions, and a width or height of 0
            // then means up to the far edge.
            const char* names[4] = {"icon-x", "icon-y", "icon-w", "icon-h"};
            for (int i = 0; i < 4; ++i)
                a.box[i] = number(names[i], read, 0.0f);
            a.automaticLayout = false;
        }));
        // Degrees as read, radians as kept.
        step("icon-rotation", XmlForm::kNumber, [number](Record& a, Read& read) {
            // Multiplying by pi and by 1/180 converts the angle, so 90 becomes about 1.571.
            // DrawIcon hands the result to a rotation that expects radians.
            a.rotation = number("icon-rotation", read, 0.0f, 360.0f) * 3.1415927f * 0.0055555557f;
        });
        return d;
    }();
    return table;
}

// The steps of the switch record, in reading order; nothing more when
// "switch" is off.
const AttributesDescription& ButtonSwitchReading()
{
    using Record = ButtonSwitchStyle;
    using Read = XmlAttributeReader;
    static const AttributesDescription table = [] {
        AttributesDescription d("button-switch");
        d.AddXmlStep(WidgetXmlOnlyStep(
            "switch", XmlForm::kConstantBool, std::nullopt, [](AttributesHolder& holder, Read& read) {
                Record& s = ButtonRecordOf<Record>(holder);
                const auto number = [&read](const char* name, float defaultValue) {
                    return ReadButtonFloat(name, read.node, read.style, read.shared, defaultValue);
                };
                const auto colour = [&read](const char* name, uint32_t current) {
                    return AColour::ReadColourAttributeOrDefault(name, read.node, read.style, juce::Colour(current),
                                                                 read.shared)
                        .getARGB();
                };
                s.enabled = ReadButtonBool("switch", read.node, read.style, read.shared, s.enabled);
                // The remaining fields keep their defaults, and DrawSwitch checks enabled before
                // it uses them.
                if (!s.enabled)
                    return;
                s.knobWidth = number("switch-w", s.knobWidth);
                s.knobHeight = number("switch-h", s.knobHeight);
                s.knobColour = colour("switch-color", s.knobColour);
                // A separate flag records that the attribute was present, because DrawSwitch uses
                // the normal knob colour for both states without it.
                if (const xml_tools::Attribute* off = read.Find("switch-inactive-color")) {
                    s.knobColourOff = AColour::ReadColourAttribute(off, read.shared).getARGB();
                    s.hasKnobColourOff = true;
                }
                const auto side = [&read](const char* name, int& value) {
                    // Empty or missing text keeps the current side, so a switch can name one
                    // position and take the default for the other.
                    const std::string text = ButtonText(name, read);
                    if (!text.empty())
                        value = ADrawable::GetSidesFromAttribute(text, NodeTag(read.node), 4);
                };
                side("switch-position", s.sideOff);
                side("switch-position-active", s.sideOn);
                s.shadowRadius = number("switch-shadow-radius", s.shadowRadius);
                // Without a radius no shadow is drawn, so its offset and colour are not even read;
                // the border colour below depends on its thickness in the same way.
                if (s.shadowRadius > 0.0f) {
                    s.shadowX = number("switch-shadow-x", 0.0f);
                    s.shadowY = number("switch-shadow-y", 0.0f);
                    s.shadowColour = colour("switch-shadow-color", s.shadowColour);
                }
                s.borderThickness = number("switch-border-thickness", s.borderThickness);
                if (s.borderThickness > 0.0f)
                    s.borderColour = colour("switch-border-color", s.borderColour);
            }));
        return d;
    }();
    return table;
}

} // namespace

// ---- Creation and attributes

std::unique_ptr<Button> Button::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Read before the button is made, because the constructor needs to know whether it toggles.
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<Button>(name, toggleAttributes.toggle);
    button->SetToggleAttributes(toggleAttributes);
    if (NodeTag(node) == "icon-button" || ReadButtonBool("is-icon", node, style, shared, false))
        button->SetIconAttributes(GetIconAttribute(node, shared));
    // Tested here first so that a button without a switch keeps its default style; the table reads
    // the same attribute again to set enabled.
    if (ReadButtonBool("switch", node, style, shared, false)) {
        ButtonSwitchStyle switchStyle;
        GetSwitchAttribute(node, shared, switchStyle);
        button->SetSwitchStyle(switchStyle);
    }
    return button;
}

ButtonToggleAttributes Button::GetToggleAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ButtonToggleAttributes attributes;
    RunButtonReading(ButtonToggleReading(), attributes, node, shared);
    return attributes;
}

ButtonIconAttributes Button::GetIconAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ButtonIconAttributes attributes;
    RunButtonReading(ButtonIconReading(), attributes, node, shared);
    return attributes;
}

void Button::GetSwitchAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared, ButtonSwitchStyle& s)
{
    // The caller supplies the record, so values it sets beforehand act as defaults for the knob's
    // size, colour and sides.
    RunButtonReading(ButtonSwitchReading(), s, node, shared);
}

Button::Button(const std::string& name, bool toggle) : ButtonBase(name), toggle(toggle) {}

Button::~Button() = default;

const AttributesDescription& Button::DescribeAttributes() const
{
    static const AttributesDescription description = BuildButtonDescription(*this);
    return description;
}

void Button::SetToggleAttributes(const ButtonToggleAttributes& a)
{
    const std::pair<const char*, const std::string*> images[] = {{"img-on", &a.onImage},
                                                                 {"img-off", &a.offImage},
                                                                 {"img-hover-on", &a.hoverOnImage},
                                                                 {"img-hover-off", &a.hoverOffImage},
                                                                 {"img-disable", &a.disabledImage}};
    // An empty name means the image was not given and is skipped. A name that cannot be set stops
    // creation with an exception.
    for (const auto& [key, name] : images)
        if (!name->empty() && !SetImageAttribute(key, *name, true))
            throw CException("Can't find image for button " + GetName(), kSetToggleSource, __LINE__);
    FitSizeToImage("img-on");
    clickOnMouseDown = a.triggerOnMouseDown;
    textColoursSet = true;
    textColourOn = a.textColourOn;
    // This runs before the hover colours are assigned; they reach the hover set when
    // ApplyTextColours next runs, for example in mouseEnter or SetState.
    ApplyTextColours(state);
    textHoverColour = a.textHoverColour;
    textHoverColourOn = a.textHoverColourOn;
    // While the button is off this just records the colour and switches on the background handling
    // in SetState.
    SetBackgroundColourActive(a.backgroundColourOn);
    borderColoursSet = true;
    borderColourOn = a.borderColourOn;
    ApplyBorderColours(state);
    borderHoverColour = a.borderHoverColour;
    borderHoverColourOn = a.borderHoverColourOn;
    textOn = a.textOn;
    // The off text is not touched: ApplyStateTexts saves the label into textOff at the moment the
    // button goes on.
    if (state)
        SmartComponent::SetText(textOn);
    iconTextOn = a.iconTextOn;
    rightClickOnly = a.rightClickOnly;
    leftClickOnly = a.leftClickOnly;
    hoverColourOn = a.hoverColourOn;
    textGlowOn = a.textGlowOn;
    GetTextDrawable().SetGlow(state);
    hoverText = a.hoverText;
    effectStates = a.effectStates;
}

void Button::SetIconAttributes(const ButtonIconAttributes& attributes)
{
    icon = attributes;
    // The record carries a font name, not a loaded font, so the font is fetched here. This has to
    // precede UpdateIconLayout, which measures the icon text with it.
    icon.font = AFont::GetInstance().GetFont(icon.fontName);
    icon.font.setHeight(icon.fontSize > 0.0f ? icon.fontSize : GetTextDrawable().GetFont().getHeight());
    UpdateIconLayout();
    // 15 has the four side bits 1, 2, 4 and 8 set, which rounds all four corners, as DrawSwitch
    // shows when it tests the bits in pairs.
    if (GetRoundedCorners() != 15)
        SetRoundedCorners(15);
    // Colours are ARGB: a white hover tint at alpha 0x44, about 27 percent, on an opaque black
    // background, and a half-transparent white for the disabled look. They replace whatever was
    // set before.
    SetHoverColour(0x44FFFFFFu);
    SetBackgroundColour(0xFF000000u);
    disabledOverlayColour = 0x80FFFFFFu;
}

// ---- State

uint32_t Button::GetHoverColour() const
{
    const FilledDrawable& background = GetHoverSet().GetBackground();
    return background.HasOwnColour() ? background.GetColour() : kTransparentWhite;
}

void Button::ApplyHoverColour(uint32_t argb)
{
    SetHoverColour(argb);
}

// Must be called on a real change of state and not otherwise: a second call with on true would
// save the active text as the off text, and the original would be lost.
void Button::ApplyStateTexts(bool on)
{
    const auto applyToLabel = [this, on] {
        if (on) {
            // The label is saved at the moment of switching, so a text set while the button was
            // off comes back when it goes off again.
            textOff = GetText();
            SmartComponent::SetText(textOn);
        } else {
            SmartComponent::SetText(textOff);
        }
    };
    const auto iconChanged = [this] {
        icon.iconOn = !icon.iconText.empty();
        UpdateIconLayout();
    };
    // Three cases. With a separate active icon text, label and icon are swapped independently.
    // Otherwise "text-active" replaces the icon's text on an icon button, and the label on a plain
    // one.
    if (!iconTextOn.empty()) {
        if (!textOn.empty())
            applyToLabel();
        if (icon.iconOn) {
            if (on) {
                // With an icon text of "A" and an active one of "B", going on saves "A" and shows
                // "B"; going off puts "A" back.
                iconTextOff = icon.iconText;
                icon.iconText = iconTextOn;
            } else {
                icon.iconText = iconTextOff;
            }
            iconChanged();
        }
    } else if (!textOn.empty()) {
        if (icon.iconOn) {
            if (on) {
                textOff = icon.iconText;
                icon.iconText = textOn;
            } else {
                icon.iconText = textOff;
            }
            iconChanged();
        } else {
            applyToLabel();
        }
    }
}

// Texts and effects are swapped and the change signals sent on a real change, whereas colours are
// applied and the status signals sent on every call, so calling it with the current state
// refreshes the look.
void Button::SetState(bool on)
{
    const bool changed = on != state;
    if (changed) {
        if (effectStack) {
            const size_t count = std::min(effectStates.size(), effectStack->effects.size());
            for (size_t i = 0; i < count; ++i) {
                IComponentFX& effect = *effectStack->effects[i];
                const bool enabled = on ? effectStates[i].second : effectStates[i].first;
                // An effect that was off may hold a picture from before, so its cache is dropped
                // on the way back to enabled.
                if (enabled && !effect.enabled)
                    effect.DropCache();
                effect.enabled = enabled;
            }
        }
        // The state field still has its old value here; the helpers get the new one as an
        // argument.
        ApplyStateTexts(on);
    }
    ApplyTextColours(on);
    ApplyBorderColours(on);
    if (backgroundColoursSet) {
        const uint32_t background = on ? backgroundColourOn : backgroundColourOff;
        if (background != kTransparentWhite)
            SetBackgroundColour(background);
        // The off hover colour is remembered the first time through, before the active one below
        // overwrites it; without this, switching off could not restore it.
        if (!offStateHoverColourSaved) {
            offStateHoverColour = GetHoverColour();
            offStateHoverColourSaved = true;
        }
        // An unset active hover colour falls back to the active background, so hovering does not
        // change an active button's background.
        if (on)
            ApplyHoverColour(hoverColourOn != kTransparentWhite ? hoverColourOn : backgroundColourOn);
        else
            ApplyHoverColour(offStateHoverColour);
    }
    if (textGlowOn)
        GetTextDrawable().SetGlow(on);
    if (changed) {
        // Stored before anything is notified, so a slot or listener that asks for the state gets
        // the new one, and one that sets the same state again finds nothing changed.
        state = on;
        if (toggleStateChanged)
            (*toggleStateChanged)(state ? 1 : 0);
        if (toggleStateChangedInverted)
            (*toggleStateChangedInverted)(state ? 0 : 1);
        if (state && toggleOn)
            (*toggleOn)();
        if (!state && toggleOff)
            (*toggleOff)();
        // A copy of the list is walked, so a listener may add or remove listeners during the call
        // without upsetting the loop.
        const auto listenersNow = GetListeners();
        for (ISmartComponentListener* listener : listenersNow)
            listener->OnButtonStateChanged(this);
        repaint();
    }
    EmitStatus();
}

void Button::EmitStatus()
{
    // The pointers are null unless CreateSignal was asked for that signal.
    if (toggleStatus)
        (*toggleStatus)(state ? 1 : 0);
    if (toggleStatusInverted)
        (*toggleStatusInverted)(state ? 0 : 1);
}

// An unset colour leaves the drawable's own.
void Button::ApplyTextColours(bool on)
{
    if (textColoursSet) {
        const uint32_t colour = on ? textColourOn : textColourOff;
        if (colour != kTransparentWhite)
            SetTextColour(colour);
    }
    // The basic hover colour is the switch for the rest: while it is unset, the hover set is left
    // alone.
    if (textHoverColour == kTransparentWhite)
        return;
    const bool enabled = !IsDisabledForEvents();
    // Order of choice for the hover text: the active hover colour on an enabled active button,
    // then the active text colour, then the plain hover colour. A disabled button that reaches the
    // third test keeps what the hover set had.
    if (textHoverColourOn != kTransparentWhite && enabled && on)
        GetHoverSet().SetTextColour(textHoverColourOn);
    else if (textColoursSet && on && textColourOn != kTransparentWhite)
        GetHoverSet().SetTextColour(textColourOn);
    else if (!enabled)
        return;
    else
        GetHoverSet().SetTextColour(textHoverColour);
}

void Button::ApplyBorderColours(bool on)
{
    if (borderColoursSet) {
        const uint32_t colour = on ? borderColourOn : borderColourOff;
        if (colour != kTransparentWhite)
            SetBorderColour(colour);
    }
    if (borderHoverColour == kTransparentWhite)
        return;
    const bool enabled = !IsDisabledForEvents();
    if (borderHoverColourOn != kTransparentWhite && enabled && on)
        GetHoverSet().SetBorderColour(borderHoverColourOn);
    else if (borderColoursSet && on && borderColourOn != kTransparentWhite)
        GetHoverSet().SetBorderColour(borderColourOn);
    else if (!enabled)
        return;
    else
        GetHoverSet().SetBorderColour(borderHoverColour);
}

void Button::ApplyStateColours()
{
    ApplyTextColours(state);
    ApplyBorderColours(state);
    repaint();
}

void Button::SetBackgroundColourActive(uint32_t argb)
{
    backgroundColoursSet = true;
    backgroundColourOn = argb;
    // An inactive button just keeps the colour for SetState to use later.
    if (!state)
        return;
    if (argb != kTransparentWhite)
        SetBackgroundColour(argb);
    // The new background doubles as the hover colour when none was given for the active state,
    // which keeps both in step.
    ApplyHoverColour(hoverColourOn != kTransparentWhite ? hoverColourOn : argb);
}

juce::Image Button::GetCurrentDrawable(bool on) const
{
    if (IsDisabledForEvents()) {
        juce::Image disabled = GetImageAttribute("img-disable");
        // A missing disabled picture falls through to the one for the state, which PaintWithImage
        // then tints.
        if (disabled.isValid())
            return disabled;
    }
    const bool hovered = IsHovered();
    // There is no fallback from a hover image to the plain one here; the "img-on" and "img-off"
    // steps fill in the hover names when the XML is read.
    if (on)
        return GetImageAttribute(hovered ? "img-hover-on" : "img-on");
    return GetImageAttribute(hovered ? "img-hover-off" : "img-off");
}

std::string Button::CurrentImageKey() const
{
    if (IsDisabledForEvents())
        return "img-disable";
    return StateImageKey();
}

std::string Button::StateImageKey() const
{
    // Leaves the disabled state out, which lets enablementChanged ask whether the state has a
    // picture of its own.
    const bool hovered = IsHovered();
    if (state)
        return hovered ? "img-hover-on" : "img-on";
    return hovered ? "img-hover-off" : "img-off";
}

// ---- Loading and layout

void Button::UpdateAfterChildrenLoading()
{
    // What the drawables hold after loading is taken as the look of the off state, and an active
    // colour that was not set copies it. Switching then changes nothing for that colour.
    textColourOff = GetTextDrawable().GetTextColour();
    if (textColourOn == kTransparentWhite)
        textColourOn = textColourOff;
    backgroundColourOff = GetBackground().GetColour();
    if (backgroundColourOn == kTransparentWhite)
        backgroundColourOn = backgroundColourOff;
    borderColourOff = GetBorder().GetColour();
    if (borderColourOn == kTransparentWhite)
        borderColourOn = borderColourOff;
    foregroundColour = GetForeground().GetColour();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (icon.iconOn && width > 0.0f) {
        // Converts pixels to a fraction: 20 at a width of 200 becomes 0.1. The method must run
        // once per button, as a second pass would divide the fraction again.
        icon.fontSize = (icon.fontSize > 0.0f ? icon.fontSize : GetTextDrawable().GetFont().getHeight()) / width;
        if (!icon.automaticLayout && height > 0.0f) {
            icon.box[0] /= width;
            icon.box[1] /= height;
            // Uses box[0] and box[1] as already divided above. With x 50 and no width on a 200
            // wide button, x becomes 0.25 and the width 0.75, reaching the right edge.
            icon.box[2] = icon.box[2] == 0.0f ? 1.0f - icon.box[0] : icon.box[2] / width;
            icon.box[3] = icon.box[3] == 0.0f ? 1.0f - icon.box[1] : icon.box[3] / height;
        }
    }
    UpdateIconLayout();
}

// Sends the initial state to the status signals without a change having happened.
void Button::InitAfterAllGUILoaded() { EmitStatus(); }

void Button::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateIconLayout();
}

void Button::UpdateIconLayout()
{
    const float width = static_cast<float>(getWidth());
    // Without a width the divisions below have no meaning, so pixel margins wait for a later call.
    if (!icon.iconOn || width == 0.0f)
        return;
    if (iconFontFollowsWidth) {
        float h = width * icon.fontSize;
        // Compared before and after clamping so that the font is left alone when its height is
        // right already, including when it sits at a limit.
        if (icon.font.getHeight() != h) {
            h = std::clamp(h, 0.1f, 10000.0f);
            if (icon.font.getHeight() != h)
                icon.font.setHeight(h);
        }
    }
    if (!icon.marginsAreFractions) {
        // -1 is kept as the mark for an unset margin; 10 at a width of 200 becomes 0.05. The flag
        // then stops later calls from dividing again.
        if (icon.marginBefore != -1.0f)
            icon.marginBefore /= width;
        if (icon.marginAfter != -1.0f)
            icon.marginAfter /= width;
        icon.marginsAreFractions = true;
    }
    // An explicit box stays as the XML gave it; just the font and margins above follow the size.
    if (!icon.automaticLayout)
        return;
    const float height = static_cast<float>(getHeight());
    const float scale = GetScale();
    juce::Rectangle<float> textBox = GetTextDrawable().GetScaledBounds();
    // box is x, y, width and height as fractions of the button; the icon starts at the top left
    // with full height.
    icon.box[0] = 0.0f;
    icon.box[1] = 0.0f;
    icon.box[3] = 1.0f;
    const float tw = std::ceil(icon.font.getStringWidthFloat(juce::String::fromUTF8(icon.iconText.c_str())));
    const float t = tw / width;
    // Icon alone: it is centred unless a margin before it is given. With t at 0.2 the centred x is
    // 0.4.
    if (!icon.iconText.empty() && GetText().empty()) {
        icon.box[2] = t;
        icon.box[0] = icon.marginBefore != -1.0f ? icon.marginBefore : (1.0f - t) / 2.0f;
    } else if (!icon.iconText.empty() && icon.verticalIcon) {
        // Icon and label each take half the height and overlap a little: the upper one runs from
        // 0.1 to 0.6, the lower from 0.45 to 0.95.
        icon.box[2] = t;
        icon.box[3] = 0.5f;
        icon.box[0] = (1.0f - t) / 2.0f;
        if (icon.textBeforeIcon) {
            textBox = {0.0f, 0.1f * height, width, 0.5f * height};
            icon.box[1] = 0.45f;
        } else {
            textBox = {0.0f, 0.45f * height, width, 0.5f * height};
            icon.box[1] = 0.1f;
        }
    } else if (!icon.iconText.empty()) {
        // Width 200 and an icon text 20 wide serve as the example below: t is 0.1 and both default
        // margins are 8 / 200, or 0.04.
        const float ma = icon.marginAfter != -1.0f ? icon.marginAfter : kDefaultIconMargin / width;
        const float mb = icon.marginBefore != -1.0f ? icon.marginBefore : kDefaultIconMargin / width;
        if (!icon.textBeforeIcon) {
            // The box includes the margin before the icon, and DrawIcon aligns to the right inside
            // it. Here min(0.45, 0.04) + 0.1 gives 0.14, so the label starts at (0.14 + 0.04) *
            // 200 = 36. The min keeps a large margin from pushing the icon past the centred
            // position.
            icon.box[2] = std::min((1.0f - t) / 2.0f, mb) + t;
            const float x = (icon.box[2] + icon.box[0] + ma) * width;
            textBox.setX(x);
            textBox.setWidth(width - x - scale * icon.textMarginAfter);
        } else {
            textBox.setX(0.0f);
            // Mirrored: the icon starts at 1 - 0.1 - 0.04 = 0.86 and the label gets (1 - 0.1 -
            // 0.08) * 200 = 164 from the left edge.
            icon.box[0] = 1.0f - t - ma;
            icon.box[2] = t;
            textBox.setWidth((1.0f - t - ma - mb) * width);
        }
    } else {
        icon.box[2] = 0.0f;
        textBox.setWidth(width - textBox.getX() - scale * icon.textMarginAfter);
    }
    GetTextDrawable().SetBounds(textBox);
    // The hover and disabled sets have labels of their own, which need the same box or the text
    // would jump when the set changes.
    for (ADrawable* set : {&GetHoverSet(), &GetDisabledSet()})
        if (set->GetTextDrawable().GetBounds() != textBox)
            set->GetTextDrawable().SetBounds(textBox);
}

// ---- Mouse

bool Button::ClickCounts(const juce::MouseEvent& e) const
{
    // With neither flag set both buttons count. A middle click is treated like a left one, since
    // the test is just whether the right button is down.
    const bool right = e.mods.isRightButtonDown();
    return (!rightClickOnly || right) && (!leftClickOnly || !right);
}

void Button::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // A toggle flips here or in mouseUp, depending on clickOnMouseDown; mouseUp tests the
    // opposite, so one click does not flip it twice.
    if (clickOnMouseDown && ClickCounts(e))
        SetState(!state);
    SmartComponent::mouseDown(e);
}

void Button::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // A button that does not toggle is released before the position test, so letting go outside
    // cannot leave it on.
    if (!toggle)
        SetState(false);
    // A release over the button counts, judged by where it happened: the
    // pointer may have left by the time the event is handled.
    if (!IsHovered() && !e.source.isTouch() && !getLocalBounds().contains(e.getEventRelativeTo(this).getPosition()))
        return;
    if (toggle && !clickOnMouseDown && ClickCounts(e)) {
        // With the matching flag set, a click with Alt or Shift held does not toggle, though the
        // base class still gets the event.
        const bool builderGuard = e.mods.isAltDown() && clickModifierFlags[0];
        const bool debugGuard = e.mods.isShiftDown() && clickModifierFlags[1];
        if (!builderGuard && !debugGuard)
            SetState(!state);
    }
    SmartComponent::mouseUp(e);
}

void Button::mouseEnter(const juce::MouseEvent& e)
{
    if ((!state && textHoverColour != kTransparentWhite) || (state && textHoverColourOn != kTransparentWhite)) {
        ApplyTextColours(state);
        repaint();
    }
    if ((state ? borderHoverColourOn : borderHoverColour) != kTransparentWhite) {
        ApplyBorderColours(state);
        repaint();
    }
    // "img-off" copies itself to the hover image by default, so a valid hover image alone proves
    // nothing; it must differ to need a repaint. SVG names are tested apart, since they are drawn
    // from a drawable and not from an image.
    const juce::Image hoverOff = GetImageAttribute("img-hover-off");
    if ((hoverOff.isValid() && hoverOff != GetImageAttribute("img-off")) || HasSvgHoverImage())
        repaint();
    if (!hoverText.empty()) {
        GetHoverSet().SetText(hoverText);
        repaint();
    }
    SmartComponent::mouseEnter(e);
}

void Button::mouseExit(const juce::MouseEvent& e)
{
    const juce::Image hoverOff = GetImageAttribute("img-hover-off");
    if ((state ? textHoverColourOn : textHoverColour) != kTransparentWhite
        || (state ? borderHoverColourOn : borderHoverColour) != kTransparentWhite
        || GetHoverColour() != kTransparentWhite || (hoverOff.isValid() && hoverOff != GetImageAttribute("img-off"))
        || HasSvgHoverImage())
        repaint();
    if (!hoverText.empty()) {
        // textOff may still be empty if the button has not been on; the label is then left as it
        // is.
        const std::string& label = state ? textOn : textOff;
        if (!label.empty())
            SmartComponent::SetText(label);
        repaint();
    }
    SmartComponent::mouseExit(e);
}

bool Button::HasSvgHoverImage() const
{
    const std::string name = GetImageAttributeName("img-hover-off");
    return EndsWithSvg(name) && VellmarImageManager::GetInstance().GetDrawable(name) != nullptr;
}

bool Button::hitTest(int x, int y)
{
    const bool base = juce::Component::hitTest(x, y);
    if (noAlphaHitTest && base)
        return true;
    // The plain state image is used even while hovering, so a hover picture of another shape
    // cannot change the clickable area under the pointer.
    const juce::Image image = GetImageAttribute(state ? "img-on" : "img-off");
    if (image.isValid()) {
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        // Scales the point to image pixels: x 50 on a 200 wide button with a 100 wide image is
        // pixel 25. A point outside the image keeps the alpha of 0 set below.
        const auto ix = static_cast<int>(static_cast<double>(image.getWidth()) / getWidth() * x);
        const auto iy = static_cast<int>(static_cast<double>(image.getHeight()) / getHeight() * y);
        float alpha = 0.0f;
        if (ix >= 0 && iy >= 0 && ix < image.getWidth() && iy < image.getHeight())
            alpha = image.getPixelAt(ix, iy).getFloatAlpha();
        if (alpha < alphaHitTestThreshold)
            return false;
    } else if ((GetBackground().GetColour() >> 24) == 0) {
        // No image and a background of alpha 0: there is nothing visible to click, so the point is
        // not treated as part of the button.
        return false;
    }
    return base;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    const bool disabled = IsDisabledForEvents();
    if ((disabled && HasImageAttribute("img-disable")) || HasImageAttribute(StateImageKey()))
        return;
    const uint32_t colour = disabled ? disabledOverlayColour : foregroundColour;
    if (GetForeground().GetColour() != colour)
        GetForeground().SetColour(colour);
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Button::createAccessibilityHandler()
{
    return std::make_unique<ButtonAH>(*this);
}

// ---- Painting

ADrawable& Button::GetCurrentDrawables()
{
    // While held down, a non-toggling button shows its own drawables, bypassing the base class's
    // choice of set.
    if (!toggle && state)
        return *this;
    return SmartComponent::GetCurrentDrawables();
}

void Button::PaintDrawables(juce::Graphics& g) { PaintWithImage(g, GetCurrentDrawable(state)); }

void Button::PaintWithImage(juce::Graphics& g, const juce::Image& image)
{
    // Paints from back to front: the picture with its tint, the base class's drawables, then icon
    // and switch.
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    if (image.isValid()) {
        g.drawImage(image, bounds);
        if (IsDisabledForEvents()) {
            g.setColour(juce::Colour(disabledOverlayColour));
            g.drawImage(image, bounds);
            // The last argument uses the image as a mask for the current colour, so the overlay
            // follows the picture's shape instead of filling the rectangle.
            g.drawImage(image, bounds, juce::RectanglePlacement::stretchToFit, true);
        } else if (IsHovered() && !isMouseButtonDown() && (GetHoverColour() >> 24) != 0) {
            g.setColour(juce::Colour(GetHoverColour()));
            // Through a fully transparent picture the mask would paint nothing, so the hover
            // colour fills the whole area instead.
            if (IsImageFullyTransparent(image))
                g.fillRect(bounds);
            else
                g.drawImage(image, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
    } else {
        // Reached when there is no bitmap: an SVG is looked up by name and drawn to fit.
        const std::string name = GetAttributeOr(CurrentImageKey(), std::string());
        if (EndsWithSvg(name))
            if (juce::Drawable* drawable = VellmarImageManager::GetInstance().GetDrawable(name)) {
                const juce::Colour label(GetTextDrawable().GetTextColour());
                // Black parts of the SVG take the label's colour. The drawable comes from the
                // shared manager, so black is put back after drawing for other users of the same
                // name.
                drawable->replaceColour(juce::Colours::black, label);
                drawable->drawWithin(g, bounds, juce::RectanglePlacement::centred, 1.0f);
                drawable->replaceColour(label, juce::Colours::black);
            }
    }
    SmartComponent::PaintDrawables(g);
    DrawIcon(g);
    DrawSwitch(g);
}

void Button::PaintDisabledOverlay(juce::Graphics& g)
{
    // A button with an image was already tinted by PaintWithImage; a second overlay would cover it
    // twice.
    if (GetCurrentDrawable(state).isValid() || !IsDisabledForEvents())
        return;
    if (disabledOverlayColour != kTransparentWhite)
        FillOutlineWithColour(g, disabledOverlayColour);
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!icon.iconOn || icon.iconText.empty())
        return;
    // Undoes the rotation added below when the method returns, so the switch drawn next is not
    // turned with the icon.
    const juce::Graphics::ScopedSaveState saved(g);
    juce::Colour colour(GetTextDrawable().GetTextColour());
    if (!IsDisabledForEvents()) {
        if (textHoverColour != kTransparentWhite && IsHovered() && (!textColoursSet || !state))
            colour = juce::Colour(textHoverColour);
    } else {
        const uint32_t disabledText = GetDisabledSet().GetTextColour();
        if (disabledText != kTransparentWhite)
            colour = juce::Colour(disabledText);
        colour = colour.overlaidWith(juce::Colour(disabledOverlayColour));
    }
    // JUCE flags: 32 centres vertically, 4 horizontally, and 2 aligns right. The side-by-side
    // layout puts the margin into the left of the box, hence the right alignment there.
    const juce::Justification justification(!icon.automaticLayout || icon.verticalIcon ? 36 : 34);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Rectangle<float> box(w * icon.box[0], h * icon.box[1], w * icon.box[2], h * icon.box[3]);
    if (icon.rotation > 0.0f)
        g.addTransform(juce::AffineTransform::rotation(icon.rotation, box.getCentreX(), box.getCentreY()));
    const juce::String text = juce::String::fromUTF8(icon.iconText.c_str());
    if (GetTextDrawable().GetGlow()) {
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText(icon.font, text, box.getX(), box.getY(), box.getWidth(), justification);
        glyphs.justifyGlyphs(0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                             justification);
        juce::Path path;
        glyphs.createPath(path);
        const int peak = juce::roundToInt(17.85f);
        const float r = h * 0.5f;
        float s = 0.0f;
        // Strokes go from the widest to the narrowest, building up the glow towards the text. At a
        // height of 40, r is 20; n of 20 aims at exp(-4), about 0.018, n of 10 at exp(-1), about
        // 0.37, and n of 0 at 1.
        for (int n = static_cast<int>(r); n >= 0; --n) {
            const float c = std::exp(-std::pow(2.0f * static_cast<float>(n) / r, 2.0f));
            // c is the strength wanted at this distance and s what the wider strokes have already
            // laid down; e is the share of the remainder to add. The update of s below makes it
            // equal to c.
            const float e = (c - s) / (1.0f - s);
            g.setColour(colour.withAlpha(static_cast<uint8_t>(std::min(255, juce::roundToInt(peak * e)))));
            g.strokePath(path, juce::PathStrokeType(static_cast<float>(n + 1), juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
            s += (1.0f - s) * e;
        }
        g.setColour(colour);
        g.fillPath(path);
        return;
    }
    g.setColour(colour);
    g.setFont(icon.font);
    g.drawText(text, box.toNearestInt(), justification, false);
}

void Button::DrawSwitch(juce::Graphics& g)
{
    if (!switchStyle.enabled)
        return;
    const float s = GetScale();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float kw = s * switchStyle.knobWidth;
    const float kh = s * switchStyle.knobHeight;
    // One margin serves both axes, taken from the tighter one. On a 60 by 30 button with a 24 by
    // 24 knob it is min(3, 18) = 3.
    const float m = std::min((h - kh) / 2.0f, (w - kw) / 2.0f);
    juce::Point<float> at;
    // The values are side bits: 1 top, 2 bottom, 4 left, 8 right. In the example left is (3, 3)
    // and right is (33, 3); a combined or unknown value leaves the knob at (0, 0).
    switch (state ? switchStyle.sideOn : switchStyle.sideOff) {
    case 1:
    case 4: at = {m, m}; break;
    case 2: at = {m, h - kh - m}; break;
    case 8: at = {w - kw - m, m}; break;
    default: break;
    }
    const juce::Rectangle<float> knob(at.x, at.y, kw, kh);
    const uint32_t fill = !state && switchStyle.hasKnobColourOff ? switchStyle.knobColourOff : switchStyle.knobColour;
    const int corners = GetRoundedCorners();
    juce::Path path;
    if (corners != 0) {
        const float e = GetRoundedCornersSize();
        // A corner is rounded when either of its two sides is.
        path.addRoundedRectangle(knob.getX(), knob.getY(), kw, kh, e, e, (corners & 5) != 0, (corners & 9) != 0,
                                 (corners & 6) != 0, (corners & 10) != 0);
    } else {
        path.addRectangle(knob);
    }
    if (switchStyle.shadowRadius > 0.0f) {
        // The radius is truncated to an integer after scaling, so 0.6 would become 0; max keeps it
        // at 1 or more.
        const juce::DropShadow shadow(juce::Colour(switchStyle.shadowColour),
                                      std::max(1, static_cast<int>(switchStyle.shadowRadius * s)),
                                      {static_cast<int>(switchStyle.shadowX * s), static_cast<int>(switchStyle.shadowY * s)});
        shadow.drawForPath(g, path);
    }
    if (!g.getInternalContext().isVectorDevice() && !path.isEmpty()) {
        g.setColour(juce::Colour(fill));
        g.fillPath(path);
    }
    g.setColour(juce::Colour(switchStyle.borderColour));
    g.strokePath(path, juce::PathStrokeType(s * switchStyle.borderThickness));
}

// ---- Signals and slots

bool Button::CreateSignal(const std::string& name)
{
    // Deduces the signal type from the member it is given. The button owns the signal and
    // registers a bare pointer, so a signal lives as long as the button unless the same name is
    // created again.
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        member = std::make_unique<SignalType>();
        RegisterSignal(name, member.get());
        return true;
    };
    if (name == "ToggleStateChanged")
        return make(toggleStateChanged);
    if (name == "ToggleStateChangedInverted")
        return make(toggleStateChangedInverted);
    if (name == "ToggleOn")
        return make(toggleOn);
    if (name == "ToggleOff")
        return make(toggleOff);
    if (name == "ToggleStatus")
        return make(toggleStatus);
    if (name == "ToggleStatusInverted")
        return make(toggleStatusInverted);
    return SmartComponent::CreateSignal(name);
}

bool Button::CreateSlot(const std::string& name)
{
    using VoidSlot = std::function<void()>;
    using IntSlot = std::function<void(int)>;
    using TextSlot = std::function<void(const std::string&)>;
    // The slot keeps body by value, as it runs after this call has returned; name is needed just
    // for registering. The repaint follows the body so that the change is shown.
    const auto plain = [this, &name](std::function<void()> body) {
        RegisterSlot<void()>(name, VoidSlot([this, body] {
                                 body();
                                 repaint();
                             }));
        return true;
    };
    const auto integer = [this, &name](std::function<void(int)> body) {
        RegisterSlot<void(int)>(name, IntSlot([this, body](int v) {
                                    body(v);
                                    repaint();
                                }));
        return true;
    };
    const auto text = [this, &name](std::function<void(const std::string&)> body) {
        RegisterSlot<void(const std::string&)>(name, TextSlot([this, body](const std::string& v) {
                                                   body(v);
                                                   repaint();
                                               }));
        return true;
    };
    if (name == "SwitchOn")
        return plain([this] { SetState(true); });
    if (name == "SwitchOff")
        return plain([this] { SetState(false); });
    if (name == "InverseToggleState")
        return plain([this] { SetState(!state); });
    // Any nonzero number turns the button on, negative ones included.
    if (name == "ChangeToggleState")
        return integer([this](int v) { SetState(v != 0); });
    if (name == "ChangeToggleStateReversed")
        return integer([this](int v) { SetState(v == 0); });
    if (name == "DisplayHoverImage")
        return integer([this](int v) { forcedHover = v > 0; });
    if (name == "ChangeToggleStateBasedOnMiddle") {
        RegisterSlot<void(double)>(name, std::function<void(double)>([this](double v) {
                                       // Exactly 0.5 counts as off.
                                       SetState(v > 0.5);
                                       repaint();
                                   }));
        return true;
    }
    if (name == "SetSwitchColor")
        return text([this](const std::string& v) { switchStyle.knobColour = SlotColour(v); });
    if (name == "SetTextInactive")
        return text([this](const std::string& v) {
            // Stored whatever the state is; an active button shows it once ApplyStateTexts puts
            // the label back.
            textOff = v;
            if (!state)
                SmartComponent::SetText(v);
        });
    if (name == "SetTextActive")
        return text([this](const std::string& v) {
            textOn = v;
            if (state)
                SmartComponent::SetText(v);
        });
    if (name == "SetTextColorInactive")
        return text([this](const std::string& v) {
            textColoursSet = true;
            textColourOff = SlotColour(v);
            ApplyTextColours(state);
        });
    if (name == "SetTextColorActive")
        return text([this](const std::string& v) {
            textColoursSet = true;
            textColourOn = SlotColour(v);
            ApplyTextColours(state);
        });
    if (name == "SetTextColorHover")
        return text([this](const std::string& v) { textHoverColour = SlotColour(v); });
    if (name == "SetBackgroundColorInactive")
        return text([this](const std::string& v) {
            backgroundColoursSet = true;
            backgroundColourOff = SlotColour(v);
            // An active button keeps its background; SetState brings this colour in on switching
            // off.
            if (!state)
                SetBackgroundColour(backgroundColourOff);
        });
    if (name == "SetBackgroundColorActive")
        return text([this](const std::string& v) { SetBackgroundColourActive(SlotColour(v)); });
    if (name == "SetBackgroundColorHover")
        return text([this](const std::string& v) {
            const uint32_t colour = SlotColour(v);
            ApplyHoverColour(colour);
            // Remembered as well, because SetState would otherwise bring back the earlier hover
            // colour on switching off.
            offStateHoverColour = colour;
        });
    if (name == "SetBorderColorInactive")
        return text([this](const std::string& v) {
            borderColoursSet = true;
            borderColourOff = SlotColour(v);
            ApplyBorderColours(state);
        });
    if (name == "SetBorderColorActive")
        return text([this](const std::string& v) {
            borderColoursSet = true;
            borderColourOn = SlotColour(v);
            ApplyBorderColours(state);
        });
    if (name == "SetIconText")
        return text([this](const std::string& v) {
            icon.iconText = v;
            icon.iconOn = !v.empty();
            UpdateIconLayout();
        });
    return SmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
