/*
 * Small helpers that read a slider's value, shown parameter and colours by forwarding to the
 * slider or to shared colour code, keeping no state.
 */
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

namespace Vellmar::DuveZezorizIdo::FeatureSupport {

float ValueAfterReverse(ISlider& slider, int32_t paramId)
{
    const float value = slider.GetParameterController(paramId).GetValue();
    // With reverse set, a stored 0.2 is returned as 0.8.
    return slider.reverse ? 1.0f - value : value;
}

int32_t DisplayedParamId(ISlider& slider)
{
    return slider.GetParamIdFromIdx(static_cast<int32_t>(slider.paramIdxToPaint));
}

juce::Colour LearnColour(ISlider& slider, int32_t paramId) { return LearnColourOf(slider, paramId); }

juce::Colour ParseHexArgb(const std::string& text)
{
    // The fallback has all bits zero, so it does not compare equal to kNoColour.
    return AColour::ParseHexColour(text).value_or(juce::Colour());
}

} // namespace Vellmar::DuveZezorizIdo::FeatureSupport
