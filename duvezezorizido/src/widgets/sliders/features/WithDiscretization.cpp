#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>
#include <cmath>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

void WithDiscretization::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    steps = XMLUtils::GetAttributeWithMax<int32_t>("steps", node, styleNode, -1, shared.numericConstants, INT_MAX);
    applyOnlyOn = ReadMouseModifiersAttribute("apply-discretization-only-on", node, styleNode, applyOnlyOn, shared);
    GetSlider().RegisterSlot("SetNbDiscretizationSteps", std::function<void(int)>([this](int count) { steps = count; }));
}

DragValue WithDiscretization::ComputeDragValue(float start, float delta, int32_t paramId)
{
    if (applyOnlyOn != 0 && (juce::ModifierKeys::currentModifiers.getRawFlags() & applyOnlyOn) == 0)
        return {};
    if (delta == 0.0f)
        return {start, false};
    if (steps < 2)
        return {};
    // The dragged parameter's own range: a modulation amount or a region bound
    // has other units than the main parameter.
    ISlider& slider = GetSlider();
    const MappingTools::RangedPotardMapping& mapping = slider.GetParamMapping(slider.ResolveParamId(paramId));
    const float hi = mapping.NormalizedToValue(1.0f);
    const float lo = mapping.NormalizedToValue(0.0f);
    const float step = (hi - lo) / static_cast<float>(steps - 1);
    if (step == 0.0f || !std::isfinite(step))
        return {};
    // The grid starts at the range minimum, so that both ends are steps.
    const float mapped = mapping.NormalizedToValue(start + delta);
    const float snapped = lo + std::round((mapped - lo) / step) * step;
    const float value = mapping.ValueToNormalized(snapped);
    return {value, value != start};
}

} // namespace Vellmar::DuveZezorizIdo
