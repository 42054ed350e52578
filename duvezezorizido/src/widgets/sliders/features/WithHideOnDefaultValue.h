#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// Hides the slider while the parameter it shows is at its default value: a
// mask colour painted over it, or, in hide-component mode, the whole
// component made transparent.
class WithHideOnDefaultValue : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithHideOnDefaultValue>& access,
                                   const ConstFeatureAccess<WithHideOnDefaultValue>& constAccess);
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    void OnParamChanged(int32_t paramId);

    // Whether the shown parameter is at its default value.
    bool IsAtDefault();

    juce::Colour hiddingColour{0xFF555555u};
    bool hideComponentMode = false;
};

} // namespace Vellmar::DuveZezorizIdo
