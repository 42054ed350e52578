/*
 * Lays out and paints the closed combobox: one line of text, possibly shortened or replaced, and a
 * drop-down glyph whose room is taken from the text. Reading the attributes fills the glyph fields
 * through SetUpDropDown; UpdateTextBounds and PaintDrawables then work from those same fields and
 * the current scale, so a change to the size or offset rule in one has to be matched in the other.
 * New texts come in through SetDisplayedText, which also reports them to the text signals.
 */
#include "duvezezorizido/src/widgets/comboboxes/ComboboxView.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/HeldTextSignals.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kComboboxViewSource = "duvezezorizido/src/widgets/ComboboxView";
// U+E908, the icon font's drop-down arrow.
constexpr const char* kDropDownGlyph = "\xEE\xA4\x88";

} // namespace

ComboboxView::ComboboxView(const std::string& name) : SmartComponent(name) {}

ComboboxView::~ComboboxView() = default;

void ComboboxView::SetComboboxViewAttributes(const xml_tools::Node* node, const xml_tools::Node* style,
                                             DeclarativeUI::SShared& shared)
{
    const auto& constants = shared.numericConstants;
    // -1 stands for no limit.
    maxCharacters = XMLUtils::GetAttributeWithMax<int32_t>("nb-char-max", node, style, -1, constants, INT_MAX);
    defaultText = shared.GetAttributeWithConstants("default-text", node, style, {});
    textDisplayed = GetNodeAttributeAsBool("text-displayed", node, style, true, constants);
    // Without this attribute the other glyph attributes are not read and the fields keep their
    // defaults. When it is present but false they are still read, so a malformed one still throws.
    if (GetNodeAttribute("display-drop-down", node, style) == nullptr)
        return;
    const bool shown = GetNodeAttributeAsBool("display-drop-down", node, style, false, constants);
    const std::string glyph = shared.GetAttributeWithConstants("custom-dropdown-icon", node, style, kDropDownGlyph);
    const int32_t offsetX =
        XMLUtils::GetAttributeWithMax<int32_t>("dropdown-icon-offset-x", node, style, 0, constants, INT_MAX);
    const int32_t offsetY =
        XMLUtils::GetAttributeWithMax<int32_t>("dropdown-icon-offset-y", node, style, 0, constants, INT_MAX);
    const float size = XMLUtils::GetAttributeWithMax<float>("drop-down-size", node, style, -1.0f, constants, FLT_MAX);
    const std::string fontName = shared.GetAttributeWithConstants("drop-down-font", node, style, "Vellmar.ttf");
    const bool responsive = GetNodeAttributeAsBool("responsive-drop-down", node, style, false, constants);
    // Transparent white marks a colour as not given; painting then falls back to the next colour
    // in line.
    const uint32_t colour =
        AColour::ReadColourAttributeOrDefault("drop-down-color", node, style, juce::Colour(kTransparentWhite), shared)
            .getARGB();
    const bool onLeft = GetNodeAttributeAsBool("drop-down-on-left", node, style, false, constants);
    const uint32_t hoverColour = AColour::ReadColourAttributeOrDefault("drop-down-hover-color", node, style,
                                                                        juce::Colour(kTransparentWhite), shared)
                                     .getARGB();
    // The typeface is kept rather than a sized font because the height depends on the scale at
    // paint time.
    const juce::Typeface::Ptr typeface = AFont::GetInstance().GetFont(fontName).getTypefacePtr();
    SetUpDropDown(shown, colour, hoverColour, typeface, glyph, size, responsive, offsetX, offsetY, onLeft);
}

void ComboboxView::ReadHoverTextColour(const xml_tools::Node* node, const xml_tools::Node* style,
                                       DeclarativeUI::SShared& shared)
{
    // A hover set whose text colour already differs from the normal one has its own colour and is
    // left alone.
    if (GetHoverSet().GetTextColour() != GetTextColour())
        return;
    const xml_tools::Attribute* attribute = GetNodeAttribute("text-color-hover", node, style);
    if (!attribute)
        return;
    GetHoverSet().SetTextColour(AColour::ReadColourAttribute(attribute, shared).getARGB());
    // The text colour now depends on the pointer, so entering and leaving have to repaint.
    SetRepaintsOnMouseActivity(true);
}

void ComboboxView::SetUpDropDown(bool shown, uint32_t colour, uint32_t hoverColour, juce::Typeface::Ptr typeface,
                                 const std::string& glyph, float size, bool responsive, int32_t offsetX,
                                 int32_t offsetY, bool onLeft)
{
    dropDownShown = shown;
    glyphColour = colour;
    glyphHoverColour = hoverColour;
    glyphTypeface = std::move(typeface);
    glyphText = glyph;
    glyphSize = size;
    responsiveGlyph = responsive;
    glyphOffsetX = offsetX;
    glyphOffsetY = offsetY;
    glyphOnLeft = onLeft;
    if (shown) {
        // The text loses the glyph's room, so one that no longer fits ends in an ellipsis.
        GetTextDrawable().SetEllipsize(true);
        repaint();
    }
    // Checked even for a glyph that is not shown, and only after the fields have been stored.
    if (responsive && offsetX != 0)
        throw CException("Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component "
                             + GetComponentName(),
                         kComboboxViewSource, __LINE__);
}

void ComboboxView::SetDisplayedText(const std::string& text)
{
    std::string cut = text;
    // With a limit of 3, "item0" becomes "ite".
    if (maxCharacters != -1 && static_cast<size_t>(maxCharacters) < cut.size())
        cut.resize(static_cast<size_t>(maxCharacters));
    bool shownChanged = false;
    // With the text not displayed the drawable keeps what it had, yet the signal below still
    // carries the cut text.
    if (textDisplayed) {
        // "TextChanged" is reported once, below, with the cut text.
        const HeldTextSignals held(*this);
        const std::string before = GetText();
        // A default text hides the item's text: "Mode" is shown while "item0" is reported.
        SmartComponent::SetText(defaultText.empty() ? cut : defaultText);
        shownChanged = GetText() != before;
    }
    // Done before the signals, so a listener finds the text area up to date.
    UpdateTextBounds();
    // Sent on each call, even when the text is the same as before; the signal without an argument
    // waits for a real change of the shown text.
    if (textChanged)
        (*textChanged)(cut);
    if (shownChanged && textChangedVoid)
        (*textChangedVoid)();
    repaint();
}

void ComboboxView::UpdateTextBounds()
{
    if (!dropDownShown)
        return;
    TextDrawable& text = GetTextDrawable();
    // The left edge is taken from the first call. With the glyph on the left the current edge
    // already contains the reserve, and starting from it would push the text further right on each
    // call.
    if (!declaredTextBoundsKnown) {
        declaredTextBounds = text.GetBounds();
        declaredTextBoundsKnown = true;
    }
    const float scale = GetScale();
    // At scale 1, a size of 10 and no offset reserve 10 pixels, which leaves 70 of a view 80 wide.
    // A negative size takes the view's height, unscaled, in its place.
    const float reserve = glyphSize >= 0.0f ? scale * (static_cast<float>(glyphOffsetX) + glyphSize)
                                            : static_cast<float>(getHeight()) + scale * static_cast<float>(glyphOffsetX);
    const float kept = std::trunc(reserve);
    juce::Rectangle<float> bounds = text.GetBounds();
    const float left = declaredTextBounds.getX();
    bounds.setX(left);
    // Stops at zero when the view is narrower than the reserve.
    bounds.setWidth(std::max(0.0f, static_cast<float>(getWidth()) - kept - left));
    if (glyphOnLeft)
        bounds.setX(left + kept);
    if (bounds != text.GetBounds())
        text.SetBounds(bounds);
}

// Reads the hover colour alone; the text and glyph attributes need a separate call to
// SetComboboxViewAttributes.
void ComboboxView::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                 DeclarativeUI::SShared& shared)
{
    ReadHoverTextColour(node, styleNode, shared);
}

void ComboboxView::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    // Without a hover colour the glyph looks the same under the pointer, so no extra repaint is
    // asked for.
    if (glyphHoverColour != kTransparentWhite)
        repaint();
}

void ComboboxView::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    // A view disabled for events repaints here only if it reacts to the mouse while disabled.
    if (glyphHoverColour != kTransparentWhite && (!IsDisabledForEvents() || reactToMouseWhenDisabled))
        repaint();
}

void ComboboxView::UpdateAfterChildrenLoading() { UpdateTextBounds(); }

void ComboboxView::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // The reserve and the text width follow the view's size, so they are worked out again with
    // each bounds update.
    UpdateTextBounds();
}

void ComboboxView::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    if (dropDownShown) {
        const float scale = GetScale();
        const float s = glyphSize >= 0.0f ? scale * glyphSize : static_cast<float>(getHeight());
        const juce::Font font = (glyphTypeface ? juce::Font(glyphTypeface) : juce::Font()).withPointHeight(s);
        const juce::String glyph = juce::String::fromUTF8(glyphText.c_str());
        // At least as wide as the point height, so a narrow glyph still fills the room reserved
        // for it.
        const float w = std::max(s, font.getStringWidthFloat(glyph));
        // The glyph's pixels held within int's range: an authored size or
        // offset near its bound lies beyond it once scaled.
        const double offset = static_cast<double>(scale) * glyphOffsetX;
        // In a view 80 wide with w = 10 and no offset, a glyph on the right starts at 70, where
        // the text area ends.
        int x = glyphOnLeft ? SaturatedInt(offset) : SaturatedInt(getWidth() - (offset + w));
        if (responsiveGlyph) {
            const TextDrawable& text = GetTextDrawable();
            const juce::Rectangle<float> laidOut = text.GetTextWidth(GetText(), text.GetEllipsize());
            const double textLeft = text.GetScaledBounds().getX();
            // The glyph starts half its width after the text but goes no further than its fixed
            // place: text from 0 to 30 and w = 10 give 35 instead of 70. On the left it ends half
            // its width before the text, held at the fixed place in the same way.
            if (!glyphOnLeft)
                x = std::min(x, SaturatedInt(w * 0.5 + textLeft + laidOut.getWidth()));
            else
                x = std::max(x, SaturatedInt(textLeft - w * 1.5));
        }
        // The hover colour wins while hovered, then the glyph's own colour, then the text colour.
        uint32_t colour = GetTextColour();
        if (glyphHoverColour != kTransparentWhite && IsHovered())
            colour = glyphHoverColour;
        else if (glyphColour != kTransparentWhite)
            colour = glyphColour;
        g.setColour(juce::Colour(colour));
        g.setFont(font);
        g.drawText(glyph,
                   juce::Rectangle<int>(x, SaturatedInt(static_cast<double>(scale) * glyphOffsetY), SaturatedInt(w),
                                        getHeight()),
                   juce::Justification::centredLeft, false);
    }
    // Called with or without a glyph, after everything else, so derived classes paint on top.
    PaintOverlay(g);
}

} // namespace Vellmar::DuveZezorizIdo
