#pragma once

#include "duvezezorizido/src/graphics/ShadowEffect.h"
#include "duvezezorizido/src/widgets/buttons/ButtonFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// A switch knob drawn over the button: its own six drawable sets (off, on,
// each plain, hovered and disabled), placed at one side of the button for
// the off state and at another for the on state, with an optional drop
// shadow.
class WithToggleSwitch : public ButtonFeature
{
public:
    WithToggleSwitch();

    void PaintFeature(juce::Graphics& g);
    // Read in this order: the sets ("switch-", "switch-hover-", ...), the
    // knob shadow ("switch-drop-"), "switch-pos" (4) and "switch-active-pos"
    // (8) as side flags; then the knobs are placed. The steps throw
    // CException.
    static void DescribeFeatureAttributes(AttributesDescription& description);
    void UpdateFeatureBounds();

    // The knob's top-left inside a W x H button for a knob of w x h at side
    // (1 top, 2 bottom, 4 left, 8 right); (0, 0) for any other side.
    static juce::Point<float> KnobPosition(int side, float W, float H, float w, float h);
    // The knob set the button's state and look select.
    ADrawable& CurrentKnob();

    ADrawable switchSet{"switch"};
    ADrawable switchHoverSet{"switch-hover"};
    ADrawable switchDisableSet{"switch-disable"};
    ADrawable switchActiveSet{"switch-active"};
    ADrawable switchHoverActiveSet{"switch-hover-active"};
    ADrawable switchDisableActiveSet{"switch-disable-active"};
    int switchPosition = kSideLeft;
    int switchActivePosition = kSideRight;
    ShadowEffect knobShadow;

private:
    // Links the sets, sizes the first to the button and reads them.
    void ReadSwitchSets(XmlAttributeReader& read);
    void PlaceKnobs();
};

} // namespace Vellmar::DuveZezorizIdo
