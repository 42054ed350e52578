#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// Shows the slider's ghost value (a second value of its parameter handed to
// the view, negative for none) as a span from the current value to it.
class WithGhost : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithGhost>& access,
                                   const ConstFeatureAccess<WithGhost>& constAccess);
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);

    juce::Colour ghostColour{0x3FFFFFFFu};
};

} // namespace Vellmar::DuveZezorizIdo
