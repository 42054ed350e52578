#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Turns one end of the slider into a switch on the parameter titled
// "Switch": dragging (or smooth-wheeling) past the end by more than
// "switch-sensitivity" engages it, dragging back, a click or a double-click
// releases it. While engaged the main value stays at the end, the view is
// not drawn and the image "switch-img" covers the slider; "tooltip-on" and
// "tooltip-off" replace the standard tooltip line per state. Message thread.
class WithSwitch : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithSwitch>& access,
                                   const ConstFeatureAccess<WithSwitch>& constAccess);

    // Throws "Can't find switch image <name> for component <component>",
    // "Can't have both switch-on-min & switch-on-max in Switch Slider
    // <component>" and "Can't find switch parameter for component <component>".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    void OnParamChanged(int32_t paramId);
    void Paint(juce::Graphics& g);
    void AddTooltipLines(std::vector<ParamTooltipInfo>& lines);

    bool engaged = false;
    bool onMin = true;
    float onState = 1.0f;
    float offState = 0.0f;
    std::string tooltipOn;
    std::string tooltipOff;
    float switchSensitivity = 0.0f; // normalized units beyond the end
    int32_t switchIndex = -1;
    float anchor = 0.0f; // screen coordinate along the axis

private:
    int32_t SwitchId() const;
    float End() const { return onMin ? 0.0f : 1.0f; }
    // The event's screen position along the slider's axis.
    float AxisOf(const juce::MouseEvent& e) const;
    void SetSwitch(float value);
    void Engage(const juce::MouseEvent& e);
    void Release(const juce::MouseEvent& e);
    bool HandleDrag(const juce::MouseEvent& e, int32_t paramId);
    bool HandleWheelDrag(const juce::MouseEvent& e, int32_t paramId);
};

} // namespace Vellmar::DuveZezorizIdo
