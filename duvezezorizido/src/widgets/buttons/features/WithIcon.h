#pragma once

#include "duvezezorizido/src/graphics/TextDrawable.h"
#include "duvezezorizido/src/widgets/buttons/ButtonFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace Vellmar::DuveZezorizIdo {

// An icon text (typically a glyph of an icon font) beside the button's text:
// six icon drawables per state, optionally in the text's colour and laid out
// with the text at one side of the button.
class WithIcon : public ButtonFeature
{
public:
    // Takes the text colour and lays out the text and icon rectangles.
    void BeforePaintFeature();
    void PaintFeature(juce::Graphics& g);
    // Read in this order: the six icon drawables ("icon-", "icon-hover-",
    // ...), "icon-linked-text-colors" (true), "icon-auto-position" (4, side
    // flags) and "icon-auto-position-padding" (10). The steps throw
    // CException.
    static void DescribeFeatureAttributes(AttributesDescription& description);

    // The icon and text rectangles in a W x H button for the measured text
    // (tw x th) and icon (iw x ih) boxes, f pixels apart, at side (1 top,
    // 2 bottom, 4 left, 8 right); the measured boxes for another side.
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
    Layout(int side, float W, float H, juce::Rectangle<float> text, juce::Rectangle<float> icon, float f);

    TextDrawable& CurrentIcon();
    TextDrawable& CurrentText();

    bool linkedTextColours = true;
    int autoPosition = kSideLeft;
    float autoPositionPadding = 10.0f;
    TextDrawable icon{"icon"};
    TextDrawable iconHover{"icon-hover"};
    TextDrawable iconDisable{"icon-disable"};
    TextDrawable iconActive{"icon-active"};
    TextDrawable iconHoverActive{"icon-hover-active"};
    TextDrawable iconDisableActive{"icon-disable-active"};

private:
    // Links the icons to the button's text and to each other, and reads them.
    void ReadIconDrawables(XmlAttributeReader& read);
};

} // namespace Vellmar::DuveZezorizIdo
