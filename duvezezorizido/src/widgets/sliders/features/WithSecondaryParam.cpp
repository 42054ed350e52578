#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr int kShiftOrRight = 0x21;
constexpr int kCtrl = 0x02;
} // namespace

void WithSecondaryParam::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    secondaryIndex = slider.GetParamIndexByTitle("secondary");
    if (secondaryIndex < 0)
        throw CException("(" + slider.GetComponentName()
                             + ") WithSecondaryParam requires a multiple-param with title \"secondary\" ",
                         "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam", __LINE__);
    hideSecondaryTooltip =
        GetNodeAttributeAsBool("hide-secondary-tooltip", node, styleNode, hideSecondaryTooltip, shared.numericConstants);
    showBothParams = GetNodeAttributeAsBool("show-both-params", node, styleNode, showBothParams, shared.numericConstants);
    secondaryColour =
        AColour::ReadColourAttributeOrDefault("secondary-color", node, styleNode, secondaryColour, shared);
}

int32_t WithSecondaryParam::SecondaryParamId()
{
    return GetSlider().GetParamIdFromIdx(secondaryIndex);
}

void WithSecondaryParam::Paint(juce::Graphics& g)
{
    if (!showBothParams)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    slider.PaintValueMarker(g, FeatureSupport::ValueAfterReverse(slider, id), secondaryColour,
                            FeatureSupport::LearnColour(slider, id), true);
}

bool WithSecondaryParam::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    // While a modified drag shows the secondary parameter, the slider aims
    // the drag and the release at it: those still belong to this gesture.
    const bool ownGesture = secondaryDragActive && paramId == SecondaryParamId();
    if (paramId != slider.GetParamIdFromIdx(0) && !ownGesture)
        return false;
    const bool modifier = FeatureSupport::HasAnyModifier(e, kShiftOrRight);
    if (kind == kSliderPress && modifier) {
        secondaryDragActive = true;
        if (!showBothParams)
            slider.SetMainParamId(secondaryIndex);
    } else if (kind == kSliderRelease) {
        if (secondaryDragActive && !showBothParams)
            slider.SetMainParamId(0);
        secondaryDragActive = false;
    }
    if (secondaryDragActive
        || (modifier && (kind == kSliderRelease || kind == kSliderDoubleClick)))
        paramId = SecondaryParamId();
    return false;
}

float WithSecondaryParam::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    if (paramId == SecondaryParamId() && !FeatureSupport::HasAnyModifier(e, kCtrl))
        return GetSlider().sensitivity;
    return kNoSensitivityOverride;
}

void WithSecondaryParam::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    if (hideSecondaryTooltip)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = slider.GetParamName(id);
    line.text = slider.GetParamValueText(id);
    line.colour = FeatureSupport::kNoColour.getARGB();
    line.flags = secondaryDragActive ? 1 : 0;
    lines.push_back(std::move(line));
}

void WithSecondaryParam::OnParamChanged(int32_t paramId)
{
    if (!showBothParams)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = SecondaryParamId();
    if (paramId != id)
        return;
    const float value = FeatureSupport::ValueAfterReverse(slider, id);
    if (value == lastShownValue)
        return;
    slider.RepaintValueArea(lastShownValue, value);
    lastShownValue = value;
}

} // namespace Vellmar::DuveZezorizIdo
