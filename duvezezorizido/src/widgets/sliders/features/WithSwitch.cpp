#include "duvezezorizido/src/widgets/sliders/features/WithSwitch.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

void WithSwitch::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const std::string componentName = GetSlider().getName().toStdString();
    ISlider& slider = GetSlider();
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    if (const xml_tools::Attribute* image = GetNodeAttribute("switch-img", node, styleNode)) {
        const std::string written(image->value(), image->value_size());
        if (!slider.SetImageAttribute("switch-img", shared.ExpandTextConstants(written), true))
            THROW_CEXCEPTION("Can't find switch image " + written + " for component " + componentName);
    }
    const bool hasOnMin = GetNodeAttribute("switch-on-min", node, styleNode) != nullptr;
    const bool hasOnMax = GetNodeAttribute("switch-on-max", node, styleNode) != nullptr;
    if (hasOnMin && hasOnMax)
        THROW_CEXCEPTION("Can't have both switch-on-min & switch-on-max in Switch Slider " + componentName);
    if (hasOnMin)
        onMin = GetNodeAttributeAsBool("switch-on-min", node, styleNode, true, shared.numericConstants);
    if (hasOnMax)
        onMin = !GetNodeAttributeAsBool("switch-on-max", node, styleNode, false, shared.numericConstants);
    onState = XMLUtils::GetAttributeWithMax<float>("switch-on-state", node, styleNode, 1.0f, shared.numericConstants,
                                                   FLT_MAX);
    offState = onState != 1.0f ? 1.0f : 0.0f;
    switchSensitivity = XMLUtils::GetAttributeWithMax<float>("switch-sensitivity", node, styleNode, 0.15f,
                                                             shared.numericConstants, FLT_MAX);
    switchIndex = GetSlider().GetParamIndexByTitle("Switch");
    if (switchIndex < 0)
        THROW_CEXCEPTION("Can't find switch parameter for component " + componentName);
    if (const xml_tools::Attribute* text = GetNodeAttribute("tooltip-on", node, styleNode))
        tooltipOn = shared.ExpandTextConstants(std::string(text->value(), text->value_size()));
    if (const xml_tools::Attribute* text = GetNodeAttribute("tooltip-off", node, styleNode))
        tooltipOff = shared.ExpandTextConstants(std::string(text->value(), text->value_size()));
}

bool WithSwitch::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    const int32_t switchId = SwitchId();
    if (id == switchId)
        return false;
    switch (kind) {
    case kSliderPress:
        anchor = AxisOf(e);
        slider.GetParameterController(switchId).BeginEdit();
        return false;
    case kSliderRelease:
        if (!e.mouseWasDraggedSinceMouseDown()) {
            // The off value like every other way off: the end would be the
            // on value of a switch at the maximum.
            engaged = false;
            SetSwitch(offState);
            slider.viewPaintMode = 0;
        }
        slider.GetParameterController(switchId).EndEdit();
        return false;
    case kSliderDrag:
        return HandleDrag(e, id);
    case kSliderDoubleClick:
        if (engaged) {
            engaged = false;
            SetSwitch(offState);
        }
        return false;
    case kSliderWheelDrag:
        return HandleWheelDrag(e, id);
    default:
        return false;
    }
}

bool WithSwitch::HandleDrag(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float position = AxisOf(e);
    const float delta = slider.IsHorizontal() ? position - anchor : anchor - position;
    const float value = slider.GetDisplayedValue(paramId);
    const float offset = slider.GetDragSensitivity(e, paramId) * delta;
    const float proposed = slider.ComputeDragValue(value, offset, paramId).value;
    // Not a number counts as below the range.
    const float target = proposed > 0.0f ? std::min(proposed, 1.0f) : 0.0f;
    const float end = End();
    if (engaged) {
        if ((onMin ? offset : -offset) > switchSensitivity)
            Release(e);
    } else if (target != end || value != end) {
        slider.SetValue(target, paramId, slider.GetEffectiveMapping(paramId), false);
        if (target != value)
            anchor = position;
    } else if (std::abs(offset) > switchSensitivity) {
        Engage(e);
    }
    slider.repaint();
    return true;
}

bool WithSwitch::HandleWheelDrag(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float value = slider.GetDisplayedValue(paramId);
    const float travel = slider.GetMouseDiff(e);
    const float end = End();
    if (engaged) {
        if (value == end)
            return false;
        Release(e);
        return true;
    }
    if (value != end)
        return false;
    if (onMin ? travel <= 0.0f : travel > 0.0f) {
        Engage(e);
        return true;
    }
    return false;
}

void WithSwitch::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    if (switchId == -1 || paramId != switchId)
        return;
    engaged = slider.GetDisplayedValue(switchId) == onState;
    const int32_t mainId = slider.GetShownParamId();
    if (engaged && slider.GetDisplayedValue(mainId) != End())
        slider.SetValue(End(), mainId, slider.GetEffectiveMapping(mainId), false);
    slider.viewPaintMode = engaged ? 1 : 0;
    slider.repaint();
}

void WithSwitch::Paint(juce::Graphics& g)
{
    if (!engaged)
        return;
    ISlider& slider = GetSlider();
    const juce::Image image = slider.GetImageAttribute("switch-img");
    if (image.isValid())
        g.drawImage(image, 0, 0, slider.getWidth(), slider.getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void WithSwitch::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    if (tooltipOn.empty() && tooltipOff.empty())
        return;
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    const bool on = slider.GetDisplayedValue(switchId) != 0.0f;
    const std::string& text = on ? tooltipOn : tooltipOff;
    if (text.empty())
        return;
    if (!lines.empty())
        lines.pop_back();
    ParamTooltipInfo line;
    line.paramId = switchId;
    line.title = slider.GetParamName(switchId);
    line.text = text;
    lines.push_back(std::move(line));
}

int32_t WithSwitch::SwitchId() const
{
    return switchIndex < 0 ? -1 : GetSlider().GetParamIdFromIdx(switchIndex);
}

float WithSwitch::AxisOf(const juce::MouseEvent& e) const
{
    const juce::Point<float> screen = e.getScreenPosition().toFloat();
    return GetSlider().IsHorizontal() ? screen.x : screen.y;
}

void WithSwitch::SetSwitch(float value)
{
    ISlider& slider = GetSlider();
    const int32_t switchId = SwitchId();
    slider.SetValue(value, switchId, slider.GetEffectiveMapping(switchId), false);
}

void WithSwitch::Engage(const juce::MouseEvent& e)
{
    anchor = AxisOf(e);
    engaged = true;
    SetSwitch(onState);
    GetSlider().viewPaintMode = 1;
}

void WithSwitch::Release(const juce::MouseEvent& e)
{
    anchor = AxisOf(e);
    engaged = false;
    SetSwitch(offState);
    GetSlider().viewPaintMode = 0;
}

} // namespace Vellmar::DuveZezorizIdo
