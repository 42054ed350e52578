#include "duvezezorizido/src/widgets/sliders/features/WithCustomResetValue.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

void WithCustomResetValue::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    resetValue = XMLUtils::GetAttributeWithMax<float>("custom-reset-value", node, shared.GetStyleNode(node), 0.5f,
                                                      shared.numericConstants, FLT_MAX);
    GetSlider().RegisterSlot("UseCustomReset", std::function<void(int)>([this](int on) { useCustomReset = on > 0; }));
}

bool WithCustomResetValue::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    if (kind != kSliderDoubleClick || !useCustomReset)
        return false;
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    if (!slider.GetParameterController(id).IsResetable() || e.mods.isCtrlDown())
        return false;
    // A reset drops the fine remainder of the last press, as the slider's own
    // reset does.
    slider.precisionOffset = 0.0f;
    slider.dragStartValue = slider.SetValue(resetValue, id, slider.GetEffectiveMapping(id), false);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
