#pragma once

#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/xml/xml_tools.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The look of the live panel's song and preset buttons, read from the
// element of each list (and its predefined style). Colours ARGB.
struct PlaylistLiveItemAttributes
{
    uint32_t textColourActive = 0;   // "item-text-color-active"
    uint32_t textColourInactive = 0; // "item-text-color-inactive"
    uint32_t bgColourActive = 0;     // "item-bg-color-active"
    uint32_t hoverColour = 0;        // "item-hover-color"; 00FFFFFF: no hover colour
    int32_t itemHeight = 60;         // "item-height", unscaled pixels
    int32_t textXPos = 0;            // "item-text-x-pos", unscaled pixels

    // A missing attribute keeps the current value; throws CException for a
    // malformed one.
    void Read(const xml_tools::Node* node, const DeclarativeUI::SShared& shared);
    // Text colours of both states (the current one at once), the hover and
    // on-state background colours, left and vertically centred text starting
    // at textXPos x scale.
    void ApplyTo(Button& button, float scale) const;
    // The integer part of scale x itemHeight, held within int's range.
    int ScaledItemHeight(float scale) const;
};

// The bounds of a list's row top pixels down (the rows one under the other,
// top their heights so far), held within int's range with their bottom.
juce::Rectangle<int> PlaylistRowBounds(int64_t top, int width, int height);

// One song button of the live panel; on marks the shown song. Message thread.
class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& name) : Button(name, false) {}
};

} // namespace Vellmar::DuveZezorizIdo
