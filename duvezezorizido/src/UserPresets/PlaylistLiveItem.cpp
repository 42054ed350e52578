/*
 * Reads the look of the live panel's list buttons from XML and applies it to a button, and works
 * out row heights and bounds for both lists. Sizes are stored unscaled and multiplied by the scale
 * when used, with results held within int's range.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kPlaylistLiveItemJustification = 33; // left, vertically centred

void PlaylistLiveItemReadColour(const char* name, const xml_tools::Node* node, const xml_tools::Node* style,
                                const DeclarativeUI::SShared& shared, uint32_t& colour)
{
    // Without the attribute the colour is left alone, which keeps defaults and earlier values.
    if (const xml_tools::Attribute* attribute = GetNodeAttribute(name, node, style))
        colour = AColour::ReadColourAttribute(attribute, shared).getARGB();
}

} // namespace

void PlaylistLiveItemAttributes::Read(const xml_tools::Node* node, const DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    PlaylistLiveItemReadColour("item-text-color-active", node, style, shared, textColourActive);
    PlaylistLiveItemReadColour("item-text-color-inactive", node, style, shared, textColourInactive);
    PlaylistLiveItemReadColour("item-bg-color-active", node, style, shared, bgColourActive);
    PlaylistLiveItemReadColour("item-hover-color", node, style, shared, hoverColour);
    // The current value is passed as the fallback, so a missing attribute changes nothing.
    itemHeight =
        XMLUtils::GetAttributeWithMax<int32_t>("item-height", node, style, itemHeight, shared.numericConstants, INT_MAX);
    textXPos =
        XMLUtils::GetAttributeWithMax<int32_t>("item-text-x-pos", node, style, textXPos, shared.numericConstants, INT_MAX);
}

void PlaylistLiveItemAttributes::ApplyTo(Button& button, float scale) const
{
    button.textColoursSet = true;
    button.textColourOff = textColourInactive;
    button.textColourOn = textColourActive;
    // Comes after the three assignments, because it takes the colour for the button's present
    // state from them.
    button.ApplyStateTextColours();
    // SetHoverColour clears the hover colour for transparent white.
    button.SetHoverColour(hoverColour);
    button.SetBackgroundColourActive(bgColourActive);
    TextDrawable& text = button.GetTextDrawable();
    text.SetJustification(kPlaylistLiveItemJustification);
    const juce::Rectangle<float> bounds = text.GetBounds();
    // Only x is replaced, so callers set the text bounds before ApplyTo. A textXPos of 20 at scale
    // 1.5 starts the text at 30; the width stays, so the area shifts.
    text.SetBounds(bounds.withX(float(textXPos) * scale));
}

int PlaylistLiveItemAttributes::ScaledItemHeight(float scale) const
{
    return SaturatedInt(static_cast<double>(scale) * itemHeight);
}

juce::Rectangle<int> PlaylistRowBounds(int64_t top, int width, int height)
{
    const int y = SaturatedInt(static_cast<double>(top));
    // Limits the height so that y + height still fits an int. For y = INT_MAX - 10 a height of 60
    // is cut to 10, and the bottom is exactly INT_MAX. A negative y limits the lower end in the
    // same way.
    const int64_t lowest = int64_t{INT_MIN} - std::min(y, 0);
    const int64_t highest = int64_t{INT_MAX} - std::max(y, 0);
    return {0, y, width, static_cast<int>(std::clamp<int64_t>(height, lowest, highest))};
}

} // namespace Vellmar::DuveZezorizIdo
