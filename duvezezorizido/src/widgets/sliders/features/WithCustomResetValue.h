#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

namespace Vellmar::DuveZezorizIdo {

// A double-click resets a resettable parameter to "custom-reset-value"
// (normalized, displayed sense) instead of its own reset value; ctrl keeps
// the slider's re-snap. The slot "UseCustomReset" (int > 0) switches it on
// and off. Message thread.
class WithCustomResetValue : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithCustomResetValue>& access,
                                   const ConstFeatureAccess<WithCustomResetValue>& constAccess);

    // Reads the value and registers "UseCustomReset".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Consumes the double-click it resets.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);

    float resetValue = 0.5f;
    bool useCustomReset = true;
};

} // namespace Vellmar::DuveZezorizIdo
