#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// Sets the slider's background colour from the value it shows: a blend of
// the neutral colour towards the positive (upper half) or negative colour by
// the distance from the middle, or, without those colours, the current
// background colour with an alpha that grows with the distance from
// alphaOrigin.
class WithVaryingColor : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithVaryingColor>& access,
                                   const ConstFeatureAccess<WithVaryingColor>& constAccess);
    // Throws "(<name>) WithVaryingColor: Invalid min alpha" (below 0),
    // "... Invalid max alpha" (above 1 or below min-alpha) and "... Invalid
    // alpha origin" (outside 0..1).
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void OnParamChanged(int32_t paramId);

    // The colour for the normalized value v over the background colour.
    juce::Colour ColourFor(float v, juce::Colour background) const;

    float alphaOrigin = 0.5f;
    float minAlpha = 0.5f;
    float maxAlpha = 1.0f;
    float spread = 1.0f;
    juce::Colour positiveColour{0x00FFFFFFu};
    juce::Colour neutralColour{0x00FFFFFFu};
    juce::Colour negativeColour{0x00FFFFFFu};
};

} // namespace Vellmar::DuveZezorizIdo
