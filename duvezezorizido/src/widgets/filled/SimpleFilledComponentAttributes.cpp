/*
 * Fills a FilledComponentAttributes record from an XML node and the style node found for it.
 * SimpleFilledAttributeReader holds the two nodes and the shared constants, so its typed reads
 * find a name in the same way. When an attribute is absent, the reads leave the target as it was,
 * or hand its current value on as the fallback, so the defaults set by the reset in
 * GetFilledAttribute survive. A few values go through XMLUtils with a fallback and an upper limit
 * of their own. A missing item-h, or a number that int32 can't hold, ends the read with an
 * exception.
 */
#include "duvezezorizido/src/widgets/filled/SimpleFilledComponent.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/TextDrawable.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Borrows both nodes and the shared data and owns none of them, so a reader must not outlive the
// call that built it.
struct SimpleFilledAttributeReader
{
    const xml_tools::Node* node;
    const xml_tools::Node* style;
    DeclarativeUI::SShared& shared;

    // Null means that the attribute is absent; callers test for it before they use the result.
    const xml_tools::Attribute* Find(std::string_view name) const { return GetNodeAttribute(name, node, style); }
    static std::string Text(const xml_tools::Attribute* attribute)
    {
        // Copied by pointer and length, so the text does not depend on a terminator after the
        // value.
        return std::string(attribute->value(), attribute->value_size());
    }

    // An expression over the numeric constants, truncated toward zero; one
    // that no int32 holds is refused.
    void Number(std::string_view name, int32_t& out) const
    {
        const xml_tools::Attribute* attribute = Find(name);
        if (attribute == nullptr)
            return;
        // The raw text goes to the evaluator without ExpandConstants, unlike in PositiveFlag; the
        // constants are handed over as a table.
        const double value = ArithmeticExpression::Evaluate(Text(attribute), shared.numericConstants);
        // The check must come before the cast, because converting a double outside the int32 range
        // is undefined. A result of 3.9 is stored as 3 and -3.9 as -3.
        if (!FitsInt(value))
            THROW_CEXCEPTION("attribute " + std::string(name) + " is not finite or out of the integer range.");
        out = static_cast<int32_t>(value);
    }
    void Bool(std::string_view name, bool& out) const
    {
        // The current value of out is passed as the fallback, so set it before the call.
        out = GetNodeAttributeAsBool(name, node, style, out, shared.numericConstants);
    }
    // Constants replaced, evaluated, on above 0.
    void PositiveFlag(std::string_view name, bool& out) const
    {
        // A result of 0.5 turns the flag on; 0 or -1 turns it off, even if its default was on.
        if (const xml_tools::Attribute* attribute = Find(name))
            out = ArithmeticExpression::Evaluate(shared.ExpandConstants(Text(attribute)), shared.numericConstants) > 0.0;
    }
    void String(std::string_view name, std::string& out) const
    {
        if (const xml_tools::Attribute* attribute = Find(name))
            out = shared.ExpandConstants(Text(attribute));
    }
    void Colour(std::string_view name, uint32_t& out) const
    {
        if (const xml_tools::Attribute* attribute = Find(name))
            out = AColour::ReadColourAttribute(attribute, shared).getARGB();
    }
};

} // namespace

// Overwrites the whole record. If an exception leaves this method, the record holds the attributes
// read up to that point and defaults for the rest.
void SimpleFilledComponent::GetFilledAttribute(FilledComponentAttributes& a, const xml_tools::Node* node,
                                               DeclarativeUI::SShared& shared)
{
    a = FilledComponentAttributes();
    // Only the address is kept, so the shared data must live as long as anything uses
    // buildContext.
    a.buildContext = &shared;
    const SimpleFilledAttributeReader read{node, shared.GetStyleNode(node), shared};

    read.Number("elem-by-row", a.elemByRow);
    read.Number("max-rows", a.maxRows);
    read.Number("padding", a.padding);
    read.Bool("bottom-padding", a.bottomPadding);
    // Assigned without a test for presence, so the result of this call replaces the default from
    // the reset in every case.
    a.itemRoundedCornersSize = XMLUtils::GetAttributeWithMax<int32_t>("item-rounded-corners-size", read.node,
                                                                      read.style, 0, shared.numericConstants, INT_MAX);
    a.itemBorderThickness = XMLUtils::GetAttributeWithMax<int32_t>("item-border-thickness", read.node, read.style, 0,
                                                                   shared.numericConstants, INT_MAX);
    read.Colour("item-active-color", a.itemActiveColor);
    read.Colour("text-color-hover", a.textColorHover);
    read.Colour("text-color-active", a.textColorActive);
    read.Colour("border-color-active", a.borderColorActive);
    read.Colour("border-hover-color", a.borderHoverColor);
    read.Colour("item-hover-color", a.itemHoverColor);
    read.Colour("hover-active-color", a.hoverActiveColor);
    read.Colour("item-bg-color", a.itemBgColor);
    read.Colour("item-disable-color", a.itemDisableColor);
    read.Colour("item-bg-disable-color", a.itemBgDisableColor);
    read.Colour("item-border-disable-color", a.itemBorderDisableColor);
    read.Colour("title-text-color", a.titleTextColor);
    read.Colour("title-text-selected-color", a.titleTextSelectedColor);
    read.String("item-bg-img-on", a.itemBgImgOn);
    read.String("item-bg-img-off", a.itemBgImgOff);
    read.String("item-bg-img-on-hover", a.itemBgImgOnHover);
    read.String("item-bg-img-off-hover", a.itemBgImgOffHover);
    read.String("item-bg-img-disable", a.itemBgImgDisable);
    read.String("default-selected", a.defaultSelected);
    read.PositiveFlag("last-element", a.lastElement);
    read.String("last-element-name", a.lastElementName);
    // The word is compared as written, with no constants expanded, so "Hide" matches none of the
    // three.
    if (const xml_tools::Attribute* attribute = read.Find("not-matching")) {
        // Only the lower-case words; anything else keeps the default.
        const std::string mode = SimpleFilledAttributeReader::Text(attribute);
        if (mode == "hide")
            a.notMatching = FilledComponentAttributes::kHide;
        else if (mode == "obscure")
            a.notMatching = FilledComponentAttributes::kObscure;
        else if (mode == "show")
            a.notMatching = FilledComponentAttributes::kShow;
    }
    // Number would silently keep the default for an absent attribute, so the required one is
    // looked up first.
    if (read.Find("item-h") == nullptr)
        throw CException("Attribute (item-h) required not defined", "duvezezorizido/src/PresetBrowser/SmartFilledComponent",
                         __LINE__);
    read.Number("item-h", a.itemH);
    read.Bool("multiple-selection", a.multipleSelection);
    read.Bool("multiple-selection-using-command", a.multipleSelectionUsingCommand);
    read.Bool("enable-icon", a.enableIcon);
    // Read as leading decimal digits, not as an expression: "12 + 3" gives 12.
    if (const xml_tools::Attribute* attribute = read.Find("nb-char-before-ellipsize"))
        a.nbCharBeforeEllipsize = static_cast<int32_t>(std::strtol(attribute->value(), nullptr, 10));
    read.Bool("dynamic-width", a.dynamicWidth);
    read.Bool("display-title-out-of-element", a.displayTitleOutOfElement);
    read.String("title-bounds", a.titleBounds);
    // The lookup guards the record's own default, which the 1.0 fallback could otherwise replace.
    if (read.Find("title-fontsize-ratio") != nullptr)
        a.titleFontsizeRatio = XMLUtils::GetAttributeWithMax<float>("title-fontsize-ratio", read.node, read.style, 1.0f,
                                                                    shared.numericConstants, FLT_MAX);
    if (const xml_tools::Attribute* attribute = read.Find("title-justification"))
        a.titleJustification =
            TextDrawable::GetJustificationFromAttribute(SimpleFilledAttributeReader::Text(attribute), "title");
    read.Bool("element-resize", a.elementResize);
    read.String("element-bounds", a.elementBounds);
    read.String("image-path", a.imagePath);
    read.String("image-type", a.imageType);
    read.PositiveFlag("separator", a.separator);
    read.PositiveFlag("cross", a.cross);
    read.Colour("separator-color", a.separatorColor);
    // No lookup guards this one: 0.6 is handed over as the fallback on each read.
    a.highlightAlpha = XMLUtils::GetAttributeWithMax<float>("highlight-alpha", read.node, read.style, 0.6f,
                                                            shared.numericConstants, FLT_MAX);
    read.Bool("preview-panel", a.previewPanel);
    read.Bool("close-on-click", a.closeOnClick);
    read.Bool("is-title-button", a.isTitleButton);
    read.Bool("adapt-to-children-width", a.adaptToChildrenWidth);
    // Gets the node alone, without the style node that the reader uses.
    a.icon = Button::GetIconAttribute(node, shared);
}

} // namespace Vellmar::DuveZezorizIdo
