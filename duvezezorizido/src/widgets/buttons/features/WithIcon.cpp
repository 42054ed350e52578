/*
 * Draws an icon beside a button's text, using one of six text drawables chosen from the toggle,
 * disabled and hover state. Reading the XML first links and loads the drawables, then takes the
 * colour link, the side and the padding. BeforePaintFeature measures the current text and icon,
 * and Layout turns the two sizes into rectangles that become their sub bounds; PaintFeature then
 * draws the icon alone. Since BeforePaintFeature also moves the button's own text, it has to run
 * before that text is drawn.
 */
#include "duvezezorizido/src/widgets/buttons/features/WithIcon.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The sides an icon may take, as written.
const std::map<std::string, int> kIconSideNames{
    {"t", kSideTop}, {"b", kSideBottom}, {"l", kSideLeft}, {"r", kSideRight}};

} // namespace

void WithIcon::DescribeFeatureAttributes(AttributesDescription& description)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;
    // The six icon sets' text drawable attributes under their prefixes.
    AddFeatureSetEntries(description, "icon-", &WithIcon::icon);
    AddFeatureSetEntries(description, "icon-hover-", &WithIcon::iconHover);
    AddFeatureSetEntries(description, "icon-disable-", &WithIcon::iconDisable);
    AddFeatureSetEntries(description, "icon-active-", &WithIcon::iconActive);
    AddFeatureSetEntries(description, "icon-hover-active-", &WithIcon::iconHoverActive);
    AddFeatureSetEntries(description, "icon-disable-active-", &WithIcon::iconDisableActive);
    // One step reads all six sets. ReadIconDrawables repeats the prefixes declared above, so a
    // prefix changed in one place must be changed in the other.
    description.AddXmlStep(WidgetNamedStep("icon-drawables", [](Holder& holder, Reader& read) {
        FeatureOf<WithIcon>(holder).ReadIconDrawables(read);
    }));
    DeclareWidgetAttribute(description, "icon-linked-text-colors",
                           FeatureFieldEntry(kAttributeBool, AttributeValue(true), &WithIcon::linkedTextColours),
                           XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
                               WithIcon& feature = FeatureOf<WithIcon>(holder);
                               feature.linkedTextColours =
                                   GetNodeAttributeAsBool("icon-linked-text-colors", read.node, read.style,
                                                          feature.linkedTextColours, read.shared.numericConstants);
                           });
    // One side; as it is when absent or empty.
    DeclareWidgetAttribute(
        description, "icon-auto-position",
        FeatureFieldEntry(kAttributeInt, AttributeValue(4), &WithIcon::autoPosition), XmlForm::kKeyword, std::nullopt,
        [](Holder& holder, Reader& read) {
            WithIcon& feature = FeatureOf<WithIcon>(holder);
            const std::string position =
                read.shared.GetAttributeWithConstants("icon-auto-position", read.node, read.style, {});
            if (position.empty())
                return;
            const int sides =
                ADrawable::GetSidesFromAttribute(position, feature.GetButton().GetComponentName(), 1);
            // Layout puts the icon at a single side, so the flag for all sides gives it nothing to
            // choose from and is refused while reading.
            if (sides == kSidesAll)
                THROW_CEXCEPTION("[WithIcon] Cannot use '1' as a valid icon-auto-position. Must either be 't', 'b', "
                                 "'l' or 'r'.");
            feature.autoPosition = sides;
        },
        &kIconSideNames);
    DeclareWidgetAttribute(
        description, "icon-auto-position-padding",
        FeatureFieldEntry(kAttributeDouble, AttributeValue(10.0), &WithIcon::autoPositionPadding), XmlForm::kDecimal,
        std::nullopt, [](Holder& holder, Reader& read) {
            WithIcon& feature = FeatureOf<WithIcon>(holder);
            // The only limit given here is the upper one, FLT_MAX. BeforePaintFeature applies the
            // lower one, raising a negative gap to zero.
            feature.autoPositionPadding = XMLUtils::GetAttributeWithMax<float>(
                "icon-auto-position-padding", read.node, read.style, feature.autoPositionPadding,
                read.shared.numericConstants, FLT_MAX);
        });
}

void WithIcon::ReadIconDrawables(XmlAttributeReader& read)
{
    IButton& button = GetButton();
    // The links are made before the loop below, so each drawable already has its parent when
    // InitFromXML runs on it. The hover and disabled icons hang from the plain icon of the same
    // toggle state, iconActive hangs from icon, and icon from the button's text.
    icon.SetParent(&button.GetTextDrawable());
    iconHover.SetParent(&icon);
    iconDisable.SetParent(&icon);
    iconActive.SetParent(&icon);
    iconHoverActive.SetParent(&iconActive);
    iconDisableActive.SetParent(&iconActive);
    icon.SetRepaintHandler(&button);

    // Parents come before their children in this list: icon is read first, and iconActive before
    // the two sets that hang from it. Keep that order when adding a set.
    const std::pair<TextDrawable*, const char*> sets[] = {
        {&icon, "icon-"},
        {&iconHover, "icon-hover-"},
        {&iconDisable, "icon-disable-"},
        {&iconActive, "icon-active-"},
        {&iconHoverActive, "icon-hover-active-"},
        {&iconDisableActive, "icon-disable-active-"},
    };
    for (const auto& [drawable, prefix] : sets)
        drawable->InitFromXML(read.node, read.style, read.shared, prefix, false);
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
WithIcon::Layout(int side, float W, float H, juce::Rectangle<float> text, juce::Rectangle<float> iconBox, float f)
{
    const float tw = text.getWidth(), th = text.getHeight();
    const float iw = iconBox.getWidth(), ih = iconBox.getHeight();
    // Half the space left over once icon, gap and text are placed in a row, which centres the
    // group. With W = 100, tw = 40, iw = 20 and f = 10, mh is 15: at the left the icon covers 15
    // to 35 and the text 45 to 85; at the right the text covers 15 to 55 and the icon 65 to 85.
    // When the group is too wide the margin is 0 and the text is cut: with W = 60 the text starts
    // at 30 and gets 30 of its 40.
    const float mh = std::max((W - (tw + iw + f)) / 2.0f, 0.0f);
    const float mv = std::max((H - (th + ih + f)) / 2.0f, 0.0f);
    switch (side) {
    case kSideTop:
        return {{0.0f, mv, W, ih}, {0.0f, ih + mv + f, W, std::min(H - (ih + mv + f), th)}};
    case kSideBottom:
        return {{0.0f, H - mv - ih, W, ih}, {0.0f, mv, W, std::min(H - 2.0f * mv - ih, th)}};
    case kSideLeft:
        return {{mh, 0.0f, iw, H}, {iw + mh + f, 0.0f, std::min(W - (iw + mh + f), tw), H}};
    case kSideRight:
        return {{W - mh - iw, 0.0f, iw, H}, {mh, 0.0f, std::min(W - 2.0f * mh - iw, tw), H}};
    default:
        return {iconBox, text};
    }
}

// Disabled is tested before hover, so a disabled button under the pointer shows its disabled icon.
// BeforePaintFeature and PaintFeature both call this, and the state must not change between them,
// or the icon drawn is not the one just laid out.
TextDrawable& WithIcon::CurrentIcon()
{
    IButton& button = GetButton();
    const bool on = button.GetToggleState();
    if (button.IsDisabledForEvents())
        return on ? iconDisableActive : iconDisable;
    if (button.IsHovered())
        return on ? iconHoverActive : iconHover;
    return on ? iconActive : icon;
}

TextDrawable& WithIcon::CurrentText() { return GetButton().GetCurrentDrawables().GetTextDrawable(); }

void WithIcon::BeforePaintFeature()
{
    IButton& button = GetButton();
    TextDrawable& text = CurrentText();
    TextDrawable& shownIcon = CurrentIcon();
    // The colour is copied from the text of the current state at each call, so the icon follows
    // state changes; equal colours are left alone.
    if (linkedTextColours && shownIcon.GetTextColour() != text.GetTextColour())
        shownIcon.SetTextColour(text.GetTextColour());
    // Without a side both drawables keep the sub bounds they have, but the colour link above still
    // applies.
    if (autoPosition == 0)
        return;
    const float W = static_cast<float>(button.getWidth());
    const float H = static_cast<float>(button.getHeight());
    // Both get the whole button before they are measured, so measuring starts from the same area
    // each time and not from the rectangles the previous call assigned.
    text.SetSubBounds({0.0f, 0.0f, W, H});
    shownIcon.SetSubBounds({0.0f, 0.0f, W, H});
    const juce::Rectangle<float> textBox = text.GetTextWidth(text.GetDisplayText(), false);
    const juce::Rectangle<float> iconBox = shownIcon.GetTextWidth(shownIcon.GetDisplayText(), false);
    // The padding is in unscaled units: at scale 2 the default of 10 becomes a gap of 20.
    const float f = std::max(button.GetScale() * autoPositionPadding, 0.0f);
    const auto [iconArea, textArea] = Layout(autoPosition, W, H, textBox, iconBox, f);
    text.SetSubBounds(textArea);
    shownIcon.SetSubBounds(iconArea);
}

void WithIcon::PaintFeature(juce::Graphics& g) { CurrentIcon().Draw(g); }

} // namespace Vellmar::DuveZezorizIdo
