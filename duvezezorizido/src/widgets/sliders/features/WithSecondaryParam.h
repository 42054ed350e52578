#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Binds a second parameter, titled "secondary": a press with shift or the
// right button drags it instead of the main one; it can be shown beside the
// main value and has its own tooltip line.
class WithSecondaryParam : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithSecondaryParam>& access,
                                   const ConstFeatureAccess<WithSecondaryParam>& constAccess);
    // Throws "(<name>) WithSecondaryParam requires a multiple-param with
    // title "secondary" " when the slider has no such parameter.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    // Never consumes: redirects a modified gesture to the secondary parameter.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetSensitivity(const juce::MouseEvent& e, int32_t paramId);
    void AddTooltipLines(std::vector<ParamTooltipInfo>& lines);
    void OnParamChanged(int32_t paramId);

    int32_t SecondaryParamId();

    juce::Colour secondaryColour{0xFFFFFFFFu};
    bool showBothParams = false;
    bool hideSecondaryTooltip = false;
    int32_t secondaryIndex = 0;
    bool secondaryDragActive = false;
    float lastShownValue = -1.0f;
};

} // namespace Vellmar::DuveZezorizIdo
