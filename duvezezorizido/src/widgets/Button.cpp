/*
 * Implements a two-state button that draws itself from images, colours, texts, an optional font
 * icon and an optional switch knob. Create reads the XML attributes into plain structs and hands
 * them to the setters; once the children are loaded, the off colours are taken from the drawables
 * and icon sizes become fractions of the button. Mouse handlers and slots change the state through
 * SetState, which updates effects, texts and colours before it commits the state and tells signals
 * and listeners. Throughout, kTransparentWhite marks a colour that is not set.
 */
#include "duvezezorizido/src/widgets/Button.h"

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

constexpr const char* kToggleSource = "Vellmar::DuveZezorizIdo::Button::GetToggleAttribute";
constexpr const char* kSetToggleSource = "Vellmar::DuveZezorizIdo::Button::SetToggleAttributes";
constexpr const char* kIconSource = "Vellmar::DuveZezorizIdo::Button::GetIconAttribute";
// In pixels; UpdateIconLayout divides it by the button's width, so on a button 200 wide it counts
// as 0.04.
constexpr float kDefaultIconMargin = 8.0f;

std::string NodeTag(const xml_tools::Node* node) { return std::string(node->name(), node->name_size()); }

bool HasButtonAttribute(const char* name, const xml_tools::Node* node, const xml_tools::Node* style)
{
    return GetNodeAttribute(name, node, style) != nullptr;
}

// A colour attribute; present with the unset colour is an error.
void ReadButtonColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                      DeclarativeUI::SShared& shared, uint32_t& colour)
{
    const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style);
    // Without the attribute the caller's value stays, which is how the defaults of the attribute
    // structs survive.
    if (!attribute)
        return;
    const uint32_t read = AColour::ReadColourAttribute(attribute, shared).getARGB();
    // Accepted silently, this value would be taken for "not set" by the colour tests in the rest
    // of the class, and the attribute would have no effect.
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
    // Text that does not parse becomes the unset colour, so a slot called with it clears the
    // colour instead of keeping the former one.
    const std::optional<juce::Colour> colour = AColour::ParseHexColour(text);
    return colour ? colour->getARGB() : kTransparentWhite;
}

bool EndsWithSvg(const std::string& name)
{
    // The length test comes first because compare throws when its start lies past the end of the
    // string. The match is case-sensitive.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
}

// Lets assistive technology press the button. The press is sent as a return key to keyPressed, so
// it takes the keyboard's path and not the mouse handlers'. The action keeps a reference to the
// button, which must outlive this handler; JUCE has the component own its handler.
class ButtonAH : public juce::AccessibilityHandler
{
public:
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

// Describes a colour that is a bare field: the setter stores the value and neither reapplies
// colours nor repaints. Attributes that need such a follow-up have their setters written out in
// BuildButtonDescription. The value travels as a 64-bit integer so that an ARGB value with a high
// alpha, such as 0xFF000000, does not turn negative.
AttributeEntry ColourEntry(uint32_t Button::*field)
{
    return ButtonEntry(
        kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
        [field](const Button& b) { return AttributeValue(static_cast<int64_t>(b.*field)); },
        [field](Button& b, const AttributeValue& v) { b.*field = static_cast<uint32_t>(static_cast<int64_t>(v)); });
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

// The key is kept as a bare pointer inside the entry, so it has to be a string that lives as long
// as the description, such as a literal.
AttributeEntry ImageEntry(const char* key)
{
    return ButtonEntry(
        kAttributeString, AttributeValue(std::string()),
        [key](const Button& b) { return AttributeValue(b.GetImageAttributeName(key)); },
        [key](Button& b, const AttributeValue& v) {
            b.SetImageAttribute(key, static_cast<const std::string&>(v), true);
        });
}

// Builds the attribute table by which a button's properties can be read and written by name at run
// time. The names match those that the XML readers below use, but the setters act on a live
// button, so several of them reapply colours or redo the icon layout at once.
AttributesDescription BuildButtonDescription(const Button& any)
{
    AttributesDescription d = WidgetDescription(any, "button");
    for (const char* key : {"img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off"})
        d.Add(key, ImageEntry(key));
    // Stored the other way round: monostable true means toggle false. Unlike the XML attribute,
    // this setter leaves clickOnMouseDown as it is.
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
    d.Add("text-color-active", ButtonEntry(
                                   kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                                   [](const Button& b) { return AttributeValue(static_cast<int64_t>(b.textColourOn)); },
                                   [](Button& b, const AttributeValue& v) {
                                       // The flag must be set before ApplyTextColours, which skips
                                       // the state colours without it.
                                       b.textColoursSet = true;
                                       b.textColourOn = static_cast<uint32_t>(static_cast<int64_t>(v));
                                       b.ApplyTextColours(b.state);
                                   }));
    d.Add("text-active", ButtonEntry(
                             kAttributeString, AttributeValue(std::string()),
                             [](const Button& b) { return AttributeValue(b.textOn); },
                             [](Button& b, const AttributeValue& v) {
                                 b.textOn = static_cast<const std::string&>(v);
                                 // The new text shows at once when the button is on; otherwise it
                                 // waits for the next switch to on.
                                 if (b.state)
                                     b.SmartComponent::SetText(b.textOn);
                             }));
    d.Add("text-color-hover", ColourEntry(&Button::textHoverColour));
    d.Add("text-color-hover-active", ColourEntry(&Button::textHoverColourOn));
    d.Add("bg-active-color", ButtonEntry(
                                 kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                                 [](const Button& b) { return AttributeValue(static_cast<int64_t>(b.backgroundColourOn)); },
                                 [](Button& b, const AttributeValue& v) {
                                     b.SetBackgroundColourActive(static_cast<uint32_t>(static_cast<int64_t>(v)));
                                 }));
    d.Add("border-hover-color", ColourEntry(&Button::borderHoverColour));
    d.Add("border-active-color", ButtonEntry(
                                     kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                                     [](const Button& b) { return AttributeValue(static_cast<int64_t>(b.borderColourOn)); },
                                     [](Button& b, const AttributeValue& v) {
                                         b.borderColoursSet = true;
                                         b.borderColourOn = static_cast<uint32_t>(static_cast<int64_t>(v));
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
                               // An icon exists as long as it has text. The flag is updated before
                               // the layout call, because UpdateIconLayout returns at once when
                               // the icon is off.
                               b.icon.iconOn = !b.icon.iconText.empty();
                               b.UpdateIconLayout();
                           }));
    d.Add("icon-text-active", TextEntry(&Button::iconTextOn));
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
    d.Add("switch-inactive-color", ButtonEntry(
                                       kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                                       [](const Button& b) { return AttributeValue(static_cast<int64_t>(b.switchStyle.knobColourOff)); },
                                       [](Button& b, const AttributeValue& v) {
                                           b.switchStyle.knobColourOff = static_cast<uint32_t>(static_cast<int64_t>(v));
                                       }));
    d.Add("switch-border-thickness", ButtonEntry(
                                         kAttributeDouble, AttributeValue(0.0),
                                         [](const Button& b) { return AttributeValue(static_cast<double>(b.switchStyle.borderThickness)); },
                                         [](Button& b, const AttributeValue& v) {
                                             b.switchStyle.borderThickness = static_cast<float>(static_cast<double>(v));
                                         }));
    d.Add("switch-border-color", ButtonEntry(
                                     kAttributeInt, AttributeValue(static_cast<int64_t>(kTransparentWhite)),
                                     [](const Button& b) { return AttributeValue(static_cast<int64_t>(b.switchStyle.borderColour)); },
                                     [](Button& b, const AttributeValue& v) {
                                         b.switchStyle.borderColour = static_cast<uint32_t>(static_cast<int64_t>(v));
                                     }));
    return d;
}

} // namespace

// ---- Creation and attributes

std::unique_ptr<Button> Button::Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Read before the button exists, since the constructor needs to know whether it toggles.
    const ButtonToggleAttributes toggleAttributes = GetToggleAttribute(node, shared);
    auto button = std::make_unique<Button>(name, toggleAttributes.toggle);
    button->SetToggleAttributes(toggleAttributes);
    // The tag icon-button implies an icon; on other tags the is-icon attribute asks for one.
    // Without either, the icon attributes are not read.
    if (NodeTag(node) == "icon-button" || ReadButtonBool("is-icon", node, style, shared, false))
        button->SetIconAttributes(GetIconAttribute(node, shared));
    if (ReadButtonBool("switch", node, style, shared, false)) {
        ButtonSwitchStyle switchStyle;
        GetSwitchAttribute(node, shared, switchStyle);
        button->SetSwitchStyle(switchStyle);
    }
    return button;
}

// Collects the state attributes of a node and its style without touching a button. Later reads
// override earlier ones in places, so the order of the blocks matters.
ButtonToggleAttributes Button::GetToggleAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto text = [&](const char* name) { return shared.GetAttributeWithConstants(name, node, style, {}); };
    ButtonToggleAttributes a;
    // The path is a prefix: "a/Play" gives a/PlayOn.png, a/PlayOff.png, a/PlayHoverOn.png and
    // a/PlayHoverOff.png. With no-hover-img the hover names equal the plain ones.
    if (HasButtonAttribute("img-path", node, style)) {
        const std::string path = text("img-path");
        const std::string hover = ReadButtonBool("no-hover-img", node, style, shared, false) ? "" : "Hover";
        a.onImage = path + "On.png";
        a.offImage = path + "Off.png";
        a.hoverOnImage = path + hover + "On.png";
        a.hoverOffImage = path + hover + "Off.png";
    }
    // Single images override the names made from the prefix. The plain image also replaces its
    // hover image, so the two hover attributes have to be read after it; read earlier, they would
    // be lost.
    if (HasButtonAttribute("img-on", node, style))
        a.onImage = a.hoverOnImage = text("img-on");
    if (HasButtonAttribute("img-off", node, style))
        a.offImage = a.hoverOffImage = text("img-off");
    if (HasButtonAttribute("img-disable", node, style))
        a.disabledImage = text("img-disable");
    if (HasButtonAttribute("img-hover-off", node, style))
        a.hoverOffImage = text("img-hover-off");
    if (HasButtonAttribute("img-hover-on", node, style))
        a.hoverOnImage = text("img-hover-on");
    if (const xml_tools::Attribute* monostable = GetNodeAttribute("monostable", node, style)) {
        (void)monostable;
        const bool value = GetNodeAttributeAsBool("monostable", node, style, false, shared.numericConstants);
        a.toggle = !value;
        // A monostable button reacts to the press by default. The istrigonmousedown attribute,
        // read further down with this value as its default, can still change that.
        if (value)
            a.triggerOnMouseDown = true;
    }
    a.rightClickOnly = ReadButtonBool("right-click-only", node, style, shared, false);
    a.leftClickOnly = ReadButtonBool("left-click-only", node, style, shared, false);
    // With both flags set, ClickCounts would refuse left and right clicks alike.
    if (a.rightClickOnly && a.leftClickOnly)
        throw CException(std::string("Does not support both ") + "left-click-only" + " and " + "right-click-only"
                             + " used together.",
                         kToggleSource, __LINE__);
    a.triggerOnMouseDown = ReadButtonBool("istrigonmousedown", node, style, shared, a.triggerOnMouseDown);
    a.textOn = text("text-active");
    a.iconTextOn = GetNodeAttributeAsString("icon-text-active", node, style, {});
    a.textGlowOn = ReadButtonBool("text-glow-active", node, style, shared, false);
    ReadButtonColour("text-color-active", node, style, shared, a.textColourOn);
    ReadButtonColour("text-color-hover", node, style, shared, a.textHoverColour);
    ReadButtonColour("text-color-hover-active", node, style, shared, a.textHoverColourOn);
    a.hoverText = text("hover-text");
    ReadButtonColour("bg-active-color", node, style, shared, a.backgroundColourOn);
    ReadButtonColour("border-active-color", node, style, shared, a.borderColourOn);
    ReadButtonColour("border-hover-color", node, style, shared, a.borderHoverColour);
    ReadButtonColour("border-hover-active-color", node, style, shared, a.borderHoverColourOn);
    ReadButtonColour("hover-active-color", node, style, shared, a.hoverColourOn);
    // Effects are numbered from 1 without gaps: the loop ends at the first missing or empty one,
    // so fx1 and fx3 without fx2 give a single pair. The pair's position matters, as SetState
    // matches it by index with the effect stack.
    for (int n = 1;; ++n) {
        const std::string fx = "fx" + std::to_string(n);
        if (!HasButtonAttribute(fx.c_str(), node, style) || text(fx.c_str()).empty())
            break;
        const std::string p = fx + "-on";
        const std::string offName = p + "-state-off";
        const std::string onName = p + "-state-on";
        bool off = true;
        // The off value comes from the -state-off attribute, else from the plain -on attribute,
        // else it is true; the on value falls back to the off value. With fx1-on false and
        // fx1-on-state-on true the pair is (false, true), an effect that runs only while the
        // button is on.
        if (HasButtonAttribute(offName.c_str(), node, style))
            off = ReadButtonBool(offName.c_str(), node, style, shared, true);
        else if (HasButtonAttribute(p.c_str(), node, style))
            off = ReadButtonBool(p.c_str(), node, style, shared, true);
        const bool on = ReadButtonBool(onName.c_str(), node, style, shared, off);
        a.effectStates.emplace_back(off, on);
    }
    return a;
}

// Reads one of two layouts. If one or more of icon-x, icon-y, icon-w and icon-h is given, the box
// is explicit and the margin and order attributes are refused; otherwise the box is computed by
// UpdateIconLayout from the margins. A margin of -1 means not given.
ButtonIconAttributes Button::GetIconAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const auto has = [&](const char* name) { return HasButtonAttribute(name, node, style); };
    ButtonIconAttributes a;
    a.iconOn = true;
    if (has("icon-font"))
        a.fontName = shared.GetAttributeWithConstants("icon-font", node, style, {});
    a.fontSize = ReadButtonFloat("icon-fontsize", node, style, shared, 0.0f);
    a.iconText = shared.GetAttributeWithConstants("icon-text", node, style, {});
    const bool explicitBox = has("icon-x") || has("icon-y") || has("icon-w") || has("icon-h");
    const std::string tag = NodeTag(node);
    if (!explicitBox) {
        if (has("icon-margin")) {
            if (has("icon-margin-before") || has("icon-margin-after"))
                throw CException(tag + ": Can't set " + "icon-margin" + " if " + "icon-margin-before" + " or "
                                     + "icon-margin-after" + " is set.",
                                 kIconSource, __LINE__);
            a.marginBefore = a.marginAfter = ReadButtonFloat("icon-margin", node, style, shared, -1.0f);
            // Given margins are in pixels. The cleared flag makes UpdateIconLayout turn them into
            // fractions of the width, once the width is known.
            a.marginsAreFractions = false;
        } else {
            if (has("icon-margin-before")) {
                a.marginBefore = ReadButtonFloat("icon-margin-before", node, style, shared, -1.0f);
                a.marginsAreFractions = false;
            }
            if (has("icon-margin-after")) {
                a.marginAfter = ReadButtonFloat("icon-margin-after", node, style, shared, -1.0f);
                a.marginsAreFractions = false;
            }
            a.textMarginAfter = ReadButtonFloat("text-margin-after", node, style, shared, 0.0f);
        }
        a.verticalIcon = ReadButtonBool("vertical-icon", node, style, shared, false);
        a.textBeforeIcon = ReadButtonBool("text-before-icon", node, style, shared, false);
    } else {
        for (const char* excluded :
             {"icon-margin", "icon-margin-before", "icon-margin-after", "vertical-icon", "text-before-icon"})
            if (has(excluded))
                throw CException(tag + ": icon-[x/y/w/h] incompatible with " + "icon-margin" + ", " + "vertical-icon"
                                     + " and " + "text-before-icon" + ".",
                                 kIconSource, __LINE__);
        const char* names[4] = {"icon-x", "icon-y", "icon-w", "icon-h"};
        // Sides that are not given stay 0. For width and height, UpdateAfterChildrenLoading takes
        // 0 as "up to the far edge".
        for (int i = 0; i < 4; ++i)
            a.box[i] = ReadButtonFloat(names[i], node, style, shared, 0.0f);
        a.automaticLayout = false;
    }
    // Degrees to radians, multiplied by pi and then by 1/180: 90 becomes about 1.571.
    a.rotation = ReadButtonFloat("icon-rotation", node, style, shared, 0.0f, 360.0f) * 3.1415927f * 0.0055555557f;
    return a;
}

// Fills in the switch look. The values already in the struct serve as defaults, so attributes that
// are left out keep them. When the switch is off nothing further is read.
void Button::GetSwitchAttribute(const xml_tools::Node* node, DeclarativeUI::SShared& shared, ButtonSwitchStyle& s)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    s.enabled = ReadButtonBool("switch", node, style, shared, s.enabled);
    if (!s.enabled)
        return;
    s.knobWidth = ReadButtonFloat("switch-w", node, style, shared, s.knobWidth);
    s.knobHeight = ReadButtonFloat("switch-h", node, style, shared, s.knobHeight);
    s.knobColour = AColour::ReadColourAttributeOrDefault("switch-color", node, style, juce::Colour(s.knobColour), shared)
                       .getARGB();
    if (const xml_tools::Attribute* off = GetNodeAttribute("switch-inactive-color", node, style)) {
        s.knobColourOff = AColour::ReadColourAttribute(off, shared).getARGB();
        s.hasKnobColourOff = true;
    }
    const auto side = [&](const char* name, int& value) {
        const std::string text = shared.GetAttributeWithConstants(name, node, style, {});
        // An empty text keeps the side that the struct already holds.
        if (!text.empty())
            value = ADrawable::GetSidesFromAttribute(text, NodeTag(node), 4);
    };
    side("switch-position", s.sideOff);
    side("switch-position-active", s.sideOn);
    s.shadowRadius = ReadButtonFloat("switch-shadow-radius", node, style, shared, s.shadowRadius);
    // The shadow's offset and colour matter just with a positive radius, the same test that
    // DrawSwitch makes before it draws one.
    if (s.shadowRadius > 0.0f) {
        s.shadowX = ReadButtonFloat("switch-shadow-x", node, style, shared, 0.0f);
        s.shadowY = ReadButtonFloat("switch-shadow-y", node, style, shared, 0.0f);
        s.shadowColour = AColour::ReadColourAttributeOrDefault("switch-shadow-color", node, style,
                                                                juce::Colour(s.shadowColour), shared)
                             .getARGB();
    }
    s.borderThickness = ReadButtonFloat("switch-border-thickness", node, style, shared, s.borderThickness);
    if (s.borderThickness > 0.0f)
        s.borderColour = AColour::ReadColourAttributeOrDefault("switch-border-color", node, style,
                                                                juce::Colour(s.borderColour), shared)
                             .getARGB();
}

Button::Button(const std::string& name, bool toggle) : ButtonBase(name), toggle(toggle) {}

Button::~Button() = default;

const AttributesDescription& Button::DescribeAttributes() const
{
    // Built from the first button that asks and then shared by the others. That works because the
    // entries receive the button to act on as an argument.
    static const AttributesDescription description = BuildButtonDescription(*this);
    return description;
}

// Applies the attributes read by GetToggleAttribute. Images come first, since the size is then
// fitted to the on image. Colours and texts are stored and also applied for the current state, so
// the call works on a button that is already on.
void Button::SetToggleAttributes(const ButtonToggleAttributes& a)
{
    const std::pair<const char*, const std::string*> images[] = {{"img-on", &a.onImage},
                                                                 {"img-off", &a.offImage},
                                                                 {"img-hover-on", &a.hoverOnImage},
                                                                 {"img-hover-off", &a.hoverOffImage},
                                                                 {"img-disable", &a.disabledImage}};
    // Empty names are skipped; a name whose image is not found throws and leaves the remaining
    // attributes unset.
    for (const auto& [key, name] : images)
        if (!name->empty() && !SetImageAttribute(key, *name, true))
            throw CException("Can't find image for button " + GetName(), kSetToggleSource, __LINE__);
    FitSizeToImage("img-on");
    clickOnMouseDown = a.triggerOnMouseDown;
    textColoursSet = true;
    textColourOn = a.textColourOn;
    ApplyTextColours(state);
    textHoverColour = a.textHoverColour;
    textHoverColourOn = a.textHoverColourOn;
    SetBackgroundColourActive(a.backgroundColourOn);
    // Set even when the colour itself is unset: ApplyBorderColours tests the colour again and then
    // leaves the drawable's own.
    borderColoursSet = true;
    borderColourOn = a.borderColourOn;
    ApplyBorderColours(state);
    borderHoverColour = a.borderHoverColour;
    borderHoverColourOn = a.borderHoverColourOn;
    textOn = a.textOn;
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
    icon.font = AFont::GetInstance().GetFont(icon.fontName);
    // Without a size of its own the icon takes the height of the label's font. The height must be
    // set before the layout call, which measures the icon text with this font.
    icon.font.setHeight(icon.fontSize > 0.0f ? icon.fontSize : GetTextDrawable().GetFont().getHeight());
    UpdateIconLayout();
    // The four low bits stand for the four sides, as DrawSwitch uses them, so 15 rounds all
    // corners.
    if (GetRoundedCorners() != 15)
        SetRoundedCorners(15);
    // Icon buttons get fixed colours here, which replace the hover and background colours set
    // before this call: a translucent white for hovering, opaque black behind, and a
    // half-transparent white overlay when disabled.
    SetHoverColour(0x44FFFFFFu);
    SetBackgroundColour(0xFF000000u);
    disabledOverlayColour = 0x80FFFFFFu;
}

// ---- State

uint32_t Button::GetHoverColour() const
{
    // Without a colour of its own the hover background reports the unset marker, so callers can
    // tell "no hover colour" from a real one.
    const FilledDrawable& background = GetHoverSet().GetBackground();
    return background.HasOwnColour() ? background.GetColour() : kTransparentWhite;
}

void Button::ApplyHoverColour(uint32_t argb)
{
    SetHoverColour(argb);
}

// Swaps the label or icon text for the state that is being entered. The off text is saved at the
// moment of switching on, so this may run only on a real change: a second call with on set would
// save the on text as the off text. With label "Play" and textOn "Stop", switching on saves "Play"
// and shows "Stop"; switching off brings "Play" back.
void Button::ApplyStateTexts(bool on)
{
    const auto applyToLabel = [this, on] {
        if (on) {
            textOff = GetText();
            SmartComponent::SetText(textOn);
        } else {
            SmartComponent::SetText(textOff);
        }
    };
    const auto iconChanged = [this] {
        // A state whose icon text is empty has no icon, so the flag follows the text before the
        // layout is redone.
        icon.iconOn = !icon.iconText.empty();
        UpdateIconLayout();
    };
    // With an on text for the icon, label and icon change independently, each with its own saved
    // off text.
    if (!iconTextOn.empty()) {
        if (!textOn.empty())
            applyToLabel();
        if (icon.iconOn) {
            if (on) {
                iconTextOff = icon.iconText;
                icon.iconText = iconTextOn;
            } else {
                icon.iconText = iconTextOff;
            }
            iconChanged();
        }
    } else if (!textOn.empty()) {
        // With just textOn given, a button that has an icon applies it to the icon text and leaves
        // the label alone; textOff then holds the icon's off text.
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

// The single way to change the state. Effects and texts are touched on a real change; colours are
// applied and the status signals sent on every call, even when the state stays the same. Until the
// state member is set near the end, helpers depend on the passed value, not on the member.
void Button::SetState(bool on)
{
    const bool changed = on != state;
    if (changed) {
        if (effectStack) {
            // The attribute list and the effect stack can differ in length; effects without a pair
            // keep their setting.
            const size_t count = std::min(effectStates.size(), effectStack->effects.size());
            for (size_t i = 0; i < count; ++i) {
                IComponentFX& effect = *effectStack->effects[i];
                const bool enabled = on ? effectStates[i].second : effectStates[i].first;
                // An effect that was off may hold a cache from before it was disabled, so it is
                // dropped when the effect comes back.
                if (enabled && !effect.enabled)
                    effect.DropCache();
                effect.enabled = enabled;
            }
        }
        ApplyStateTexts(on);
    }
    ApplyTextColours(on);
    ApplyBorderColours(on);
    if (backgroundColoursSet) {
        const uint32_t background = on ? backgroundColourOn : backgroundColourOff;
        if (background != kTransparentWhite)
            SetBackgroundColour(background);
        // The hover colour is saved once, before this method first replaces it, so that switching
        // off can restore it. Saving it again in the on state would record the on colour.
        if (!offStateHoverColourSaved) {
            offStateHoverColour = GetHoverColour();
            offStateHoverColourSaved = true;
        }
        // Without a hover colour for the on state the on background is used, so hovering does not
        // bring back the look of the off state.
        if (on)
            ApplyHoverColour(hoverColourOn != kTransparentWhite ? hoverColourOn : backgroundColourOn);
        else
            ApplyHoverColour(offStateHoverColour);
    }
    if (textGlowOn)
        GetTextDrawable().SetGlow(on);
    if (changed) {
        // Committed before signals and listeners run, so a handler that asks for the state sees
        // the new one.
        state = on;
        if (toggleStateChanged)
            (*toggleStateChanged)(state ? 1 : 0);
        if (toggleStateChangedInverted)
            (*toggleStateChangedInverted)(state ? 0 : 1);
        if (state && toggleOn)
            (*toggleOn)();
        if (!state && toggleOff)
            (*toggleOff)();
        // The loop runs over a copy, so a listener that adds or removes listeners in its callback
        // does not disturb the iteration.
        const auto listenersNow = GetListeners();
        for (ISmartComponentListener* listener : listenersNow)
            listener->OnButtonStateChanged(this);
        repaint();
    }
    EmitStatus();
}

// Sends the current state whether or not it changed, unlike the ToggleStateChanged signals. The
// pointers are null until CreateSignal has made the signals.
void Button::EmitStatus()
{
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
    // Without a plain hover colour the hover set is left alone, even if a hover colour for the on
    // state is given.
    if (textHoverColour == kTransparentWhite)
        return;
    const bool enabled = !IsDisabledForEvents();
    // The order decides: an enabled button that is on takes its own hover colour; failing that, a
    // button that is on keeps its on colour while hovered; a disabled one that is off changes
    // nothing; what remains gets the plain hover colour.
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
    // Same choice as for the text: the hover colour for on, then the on colour, then nothing when
    // disabled, then the plain hover colour.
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
    // While off, the colour is just stored; SetState applies it when the button goes on.
    if (!state)
        return;
    if (argb != kTransparentWhite)
        SetBackgroundColour(argb);
    // Hover follows the new background unless the on state has a hover colour of its own.
    ApplyHoverColour(hoverColourOn != kTransparentWhite ? hoverColourOn : argb);
}

juce::Image Button::GetCurrentDrawable(bool on) const
{
    if (IsDisabledForEvents()) {
        // A disabled button without a valid disabled image goes on to the images for its state.
        juce::Image disabled = GetImageAttribute("img-disable");
        if (disabled.isValid())
            return disabled;
    }
    const bool hovered = IsHovered();
    if (on)
        return GetImageAttribute(hovered ? "img-hover-on" : "img-on");
    return GetImageAttribute(hovered ? "img-hover-off" : "img-off");
}

// Names the image slot for the present state. Unlike GetCurrentDrawable it gives img-disable for a
// disabled button whether or not that image exists, so callers have to handle a key without an
// image.
std::string Button::CurrentImageKey() const
{
    if (IsDisabledForEvents())
        return "img-disable";
    const bool hovered = IsHovered();
    if (state)
        return hovered ? "img-hover-on" : "img-on";
    return hovered ? "img-hover-off" : "img-off";
}

// ---- Loading and layout

void Button::UpdateAfterChildrenLoading()
{
    // The drawables have their final colours by now, so these become the off colours. An on colour
    // that was not given copies the off one, and switching then leaves that colour as it is.
    textColourOff = GetTextDrawable().GetTextColour();
    if (textColourOn == kTransparentWhite)
        textColourOn = textColourOff;
    backgroundColourOff = GetBackground().GetColour();
    if (backgroundColourOn == kTransparentWhite)
        backgroundColourOn = backgroundColourOff;
    borderColourOff = GetBorder().GetColour();
    if (borderColourOn == kTransparentWhite)
        borderColourOn = borderColourOff;
    // Kept so that enablementChanged can put it back after the disabled overlay.
    foregroundColour = GetForeground().GetColour();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (icon.iconOn && width > 0.0f) {
        // From here on the font size is a fraction of the width: 20 on a button 200 wide becomes
        // 0.1, and the icon grows with the button. A second run would divide again, so this
        // belongs to loading alone.
        icon.fontSize = (icon.fontSize > 0.0f ? icon.fontSize : GetTextDrawable().GetFont().getHeight()) / width;
        if (!icon.automaticLayout && height > 0.0f) {
            icon.box[0] /= width;
            icon.box[1] /= height;
            // Uses the left edge that was made a fraction two steps before. On a button 200 wide,
            // x 50 gives 0.25 and a width of 0 then becomes 0.75, the rest of the button.
            icon.box[2] = icon.box[2] == 0.0f ? 1.0f - icon.box[0] : icon.box[2] / width;
            icon.box[3] = icon.box[3] == 0.0f ? 1.0f - icon.box[1] : icon.box[3] / height;
        }
    }
    UpdateIconLayout();
}

// Sends the starting state, so that receivers of the status signals match the button before its
// first change.
void Button::InitAfterAllGUILoaded() { EmitStatus(); }

void Button::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    UpdateIconLayout();
}

// Places the icon and the label next to each other. The icon box is kept in fractions of the
// button, the label's box in pixels. It is run again after size, text or icon changes; with no
// icon or no width it does nothing, which also avoids dividing by zero.
void Button::UpdateIconLayout()
{
    const float width = static_cast<float>(getWidth());
    if (!icon.iconOn || width == 0.0f)
        return;
    if (iconFontFollowsWidth) {
        float h = width * icon.fontSize;
        if (icon.font.getHeight() != h) {
            // The limits keep a very small or large button from asking for an extreme font height.
            // The second comparison skips the call when the clamped height is already set.
            h = std::clamp(h, 0.1f, 10000.0f);
            if (icon.font.getHeight() != h)
                icon.font.setHeight(h);
        }
    }
    // Done once: the flag keeps later layouts from dividing the margins again. Margins of -1 are
    // not given and stay as they are.
    if (!icon.marginsAreFractions) {
        if (icon.marginBefore != -1.0f)
            icon.marginBefore /= width;
        if (icon.marginAfter != -1.0f)
            icon.marginAfter /= width;
        icon.marginsAreFractions = true;
    }
    // An explicit box has been turned into fractions at loading, and the label keeps its own
    // place.
    if (!icon.automaticLayout)
        return;
    const float height = static_cast<float>(getHeight());
    const float scale = GetScale();
    juce::Rectangle<float> textBox = GetTextDrawable().GetScaledBounds();
    icon.box[0] = 0.0f;
    icon.box[1] = 0.0f;
    icon.box[3] = 1.0f;
    const float tw = std::ceil(icon.font.getStringWidthFloat(juce::String::fromUTF8(icon.iconText.c_str())));
    const float t = tw / width;
    // An icon alone is centred unless a margin before it is given: with t = 0.2 it starts at 0.4.
    // The label's box is not moved.
    if (!icon.iconText.empty() && GetText().empty()) {
        icon.box[2] = t;
        icon.box[0] = icon.marginBefore != -1.0f ? icon.marginBefore : (1.0f - t) / 2.0f;
    } else if (!icon.iconText.empty() && icon.verticalIcon) {
        // Stacked: icon and label take half the height each and overlap slightly. The first runs
        // from 0.1 to 0.6 of the height, the second from 0.45 to 0.95.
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
        const float ma = icon.marginAfter != -1.0f ? icon.marginAfter : kDefaultIconMargin / width;
        const float mb = icon.marginBefore != -1.0f ? icon.marginBefore : kDefaultIconMargin / width;
        if (!icon.textBeforeIcon) {
            // The margin is part of the icon's box, whose text is right-aligned when drawn. With
            // width 200, an icon 20 wide and default margins: t = 0.1, the box is 0.04 + 0.1 =
            // 0.14 wide, and the label starts at (0.14 + 0.04) * 200 = 36. The min caps the margin
            // at half of the free space.
            icon.box[2] = std::min((1.0f - t) / 2.0f, mb) + t;
            const float x = (icon.box[2] + icon.box[0] + ma) * width;
            textBox.setX(x);
            textBox.setWidth(width - x - scale * icon.textMarginAfter);
        } else {
            textBox.setX(0.0f);
            // The mirrored case, placed from the right edge: with the same numbers the icon starts
            // at 1 - 0.1 - 0.04 = 0.86 and the label is 0.82 * 200 = 164 wide.
            icon.box[0] = 1.0f - t - ma;
            icon.box[2] = t;
            textBox.setWidth((1.0f - t - ma - mb) * width);
        }
    } else {
        icon.box[2] = 0.0f;
        textBox.setWidth(width - textBox.getX() - scale * icon.textMarginAfter);
    }
    GetTextDrawable().SetBounds(textBox);
    // The hover and disabled looks have label boxes of their own; without the same bounds the
    // label would jump when the look changes.
    for (ADrawable* set : {&GetHoverSet(), &GetDisabledSet()})
        if (set->GetTextDrawable().GetBounds() != textBox)
            set->GetTextDrawable().SetBounds(textBox);
}

// ---- Mouse

bool Button::ClickCounts(const juce::MouseEvent& e) const
{
    const bool right = e.mods.isRightButtonDown();
    // With neither flag set both kinds of click count. Whatever is not a right click passes as a
    // left one.
    return (!rightClickOnly || right) && (!leftClickOnly || !right);
}

void Button::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // Buttons that react to the press switch here, before the base class handles the event; the
    // others wait for mouseUp.
    if (clickOnMouseDown && ClickCounts(e))
        SetState(!state);
    SmartComponent::mouseDown(e);
}

void Button::mouseUp(const juce::MouseEvent& e)
{
    if (!AcceptsMouse())
        return;
    // A monostable button goes off on release, even when the pointer has left it. That is why this
    // stands before the hover test, which would otherwise leave the button on.
    if (!toggle)
        SetState(false);
    // Releasing outside the button cancels the click. Touch is let through, as a finger does not
    // have to leave a hover state behind.
    if (!IsHovered() && !e.source.isTouch())
        return;
    if (toggle && !clickOnMouseDown && ClickCounts(e)) {
        // Alt and shift clicks do not switch the button while the matching flag is set, but the
        // base class still receives them.
        const bool builderGuard = e.mods.isAltDown() && clickModifierFlags[0];
        const bool debugGuard = e.mods.isShiftDown() && clickModifierFlags[1];
        if (!builderGuard && !debugGuard)
            SetState(!state);
    }
    SmartComponent::mouseUp(e);
}

void Button::mouseEnter(const juce::MouseEvent& e)
{
    // The hover set is refreshed for the present state before it is shown, since state or
    // enablement may have changed since the last visit.
    if ((!state && textHoverColour != kTransparentWhite) || (state && textHoverColourOn != kTransparentWhite)) {
        ApplyTextColours(state);
        repaint();
    }
    if ((state ? borderHoverColourOn : borderHoverColour) != kTransparentWhite) {
        ApplyBorderColours(state);
        repaint();
    }
    const juce::Image hoverOff = GetImageAttribute("img-hover-off");
    // JUCE compares images by their shared pixel data, not pixel by pixel, so a hover image that
    // is the same object as the plain one needs no repaint.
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
        // The label goes back to the text stored for the state; an empty one is not applied, which
        // would blank the label.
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

// Makes the transparent parts of the button let clicks through. The plain image for the state is
// used even while hovering, so the clickable shape does not change under the pointer. Without an
// image, a fully transparent background refuses the hit.
bool Button::hitTest(int x, int y)
{
    const bool base = juce::Component::hitTest(x, y);
    if (noAlphaHitTest && base)
        return true;
    const juce::Image image = GetImageAttribute(state ? "img-on" : "img-off");
    if (image.isValid()) {
        // Guards the divisions below against a button without a size.
        if (getWidth() <= 0 || getHeight() <= 0)
            return false;
        // Scales the point to image pixels: on an image 200 wide shown 100 wide, x 30 reads column
        // 60. Points outside the image count as transparent.
        const auto ix = static_cast<int>(static_cast<double>(image.getWidth()) / getWidth() * x);
        const auto iy = static_cast<int>(static_cast<double>(image.getHeight()) / getHeight() * y);
        float alpha = 0.0f;
        if (ix >= 0 && iy >= 0 && ix < image.getWidth() && iy < image.getHeight())
            alpha = image.getPixelAt(ix, iy).getFloatAlpha();
        if (alpha < alphaHitTestThreshold)
            return false;
    } else if ((GetBackground().GetColour() >> 24) == 0) {
        return false;
    }
    return base;
}

void Button::enablementChanged()
{
    SmartComponent::enablementChanged();
    const bool disabled = IsDisabledForEvents();
    // Where an image shows the state, the foreground overlay is not needed. CurrentImageKey
    // already takes the disabled state into account.
    if ((disabled && HasImageAttribute("img-disable")) || HasImageAttribute(CurrentImageKey()))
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
    // While a monostable button is on, its own drawables are used and not the set that the base
    // class would choose.
    if (!toggle && state)
        return *this;
    return SmartComponent::GetCurrentDrawables();
}

void Button::PaintDrawables(juce::Graphics& g) { PaintWithImage(g, GetCurrentDrawable(state)); }

// Paints from back to front: the image or SVG, then the drawables of the base class, then the icon
// and the switch knob. Moving the base call to the front would let the image cover the label.
void Button::PaintWithImage(juce::Graphics& g, const juce::Image& image)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    if (image.isValid()) {
        g.drawImage(image, bounds);
        if (IsDisabledForEvents()) {
            g.setColour(juce::Colour(disabledOverlayColour));
            g.drawImage(image, bounds);
            // With the last argument true, JUCE uses the image as a mask and fills its shape with
            // the current colour, so the overlay stays off the transparent parts.
            g.drawImage(image, bounds, juce::RectanglePlacement::stretchToFit, true);
        } else if (IsHovered() && !isMouseButtonDown() && (GetHoverColour() >> 24) != 0) {
            g.setColour(juce::Colour(GetHoverColour()));
            // An image without visible pixels would give an empty mask, so the hover colour fills
            // the whole rectangle instead.
            if (IsImageFullyTransparent(image))
                g.fillRect(bounds);
            else
                g.drawImage(image, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
    } else {
        const std::string name = GetAttributeOr(CurrentImageKey(), std::string());
        if (EndsWithSvg(name))
            if (juce::Drawable* drawable = VellmarImageManager::GetInstance().GetDrawable(name)) {
                const juce::Colour label(GetTextDrawable().GetTextColour());
                // Black parts take the label's colour for this drawing and are then turned back,
                // because the drawable comes from the image manager and can be asked for again.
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
    // With an image, PaintWithImage has already laid the overlay over its shape; a second one here
    // would darken or lighten it twice.
    if (GetCurrentDrawable(state).isValid() || !IsDisabledForEvents())
        return;
    if (disabledOverlayColour != kTransparentWhite)
        FillOutlineWithColour(g, disabledOverlayColour);
}

void Button::DrawIcon(juce::Graphics& g)
{
    if (!icon.iconOn || icon.iconText.empty())
        return;
    // Undoes the rotation and colour on each way out, including the early return of the glow
    // branch, so DrawSwitch starts with a plain context.
    const juce::Graphics::ScopedSaveState saved(g);
    juce::Colour colour(GetTextDrawable().GetTextColour());
    if (!IsDisabledForEvents()) {
        // The hover colour applies while the button is off, or in both states when no state
        // colours are in use.
        if (textHoverColour != kTransparentWhite && IsHovered() && (!textColoursSet || !state))
            colour = juce::Colour(textHoverColour);
    } else {
        const uint32_t disabledText = GetDisabledSet().GetTextColour();
        if (disabledText != kTransparentWhite)
            colour = juce::Colour(disabledText);
        colour = colour.overlaidWith(juce::Colour(disabledOverlayColour));
    }
    // JUCE flags: 36 centres both ways, 34 aligns right and centres vertically. Right alignment
    // puts the margin that UpdateIconLayout included in the box to the left of the icon.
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
        // Builds the glow from strokes that get narrower, from n = r down to 0. The wanted
        // strength c follows a bell curve, from about 0.018 at n = r to 1 at n = 0.
        for (int n = static_cast<int>(r); n >= 0; --n) {
            const float c = std::exp(-std::pow(2.0f * static_cast<float>(n) / r, 2.0f));
            // Strokes lie on top of each other, so this one adds just what is missing: s is the
            // strength reached so far, and after the update below s equals c. The divisor stays
            // positive because s reaches 1 only in the last pass. The peak of 18 out of 255 keeps
            // the glow faint.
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
    // The smaller of the two gaps is used on both axes, so the knob keeps an equal distance from
    // its edges: in a 60 x 24 button a 20 x 20 knob gets min(2, 20) = 2, and side 8 puts it at x =
    // 60 - 20 - 2 = 38.
    const float m = std::min((h - kh) / 2.0f, (w - kw) / 2.0f);
    juce::Point<float> at;
    switch (state ? switchStyle.sideOn : switchStyle.sideOff) {
    case 1:
    case 4: at = {m, m}; break;
    case 2: at = {m, h - kh - m}; break;
    case 8: at = {w - kw - m, m}; break;
    // Other side values leave the knob at the top left corner without a margin.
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
        const juce::DropShadow shadow(juce::Colour(switchStyle.shadowColour),
                                      std::max(1, static_cast<int>(switchStyle.shadowRadius * s)),
                                      {static_cast<int>(switchStyle.shadowX * s), static_cast<int>(switchStyle.shadowY * s)});
        shadow.drawForPath(g, path);
    }
    // On a vector device, such as a printer, the knob is not filled and just its outline is
    // stroked.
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
    const auto make = [this, &name](auto& member) {
        using SignalType = typename std::remove_reference_t<decltype(member)>::element_type;
        // Signals are made on demand, and the button owns them while the registry gets a bare
        // pointer. Since the members are null until then, SetState and EmitStatus test them before
        // each call.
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
    // The three wrappers differ in the slot's argument. Each runs the body and then repaints, so
    // bodies that merely store a field still show their effect. The body is captured by copy,
    // since the slot outlives this call.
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
            // Stored in both states, shown at once just when the button is off; otherwise SetState
            // brings it up later. SetTextActive mirrors this for the on state.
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
            // Set first, or ApplyTextColours would ignore the new colour.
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
            if (!state)
                SetBackgroundColour(backgroundColourOff);
        });
    if (name == "SetBackgroundColorActive")
        return text([this](const std::string& v) { SetBackgroundColourActive(SlotColour(v)); });
    if (name == "SetBackgroundColorHover")
        return text([this](const std::string& v) {
            const uint32_t colour = SlotColour(v);
            ApplyHoverColour(colour);
            // Stored as the off hover colour too, so that switching off applies the new colour and
            // not the former one.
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
            // An empty text removes the icon; the flag has to be right before the layout runs.
            icon.iconOn = !v.empty();
            UpdateIconLayout();
        });
    return SmartComponent::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
