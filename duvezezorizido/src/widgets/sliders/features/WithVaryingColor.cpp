#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithVaryingColorSource = "duvezezorizido/src/widgets/sliders/features/WithVaryingColor";

uint8_t Blend(uint8_t from, uint8_t to, float amount)
{
    return static_cast<uint8_t>(static_cast<float>(from) * (1.0f - amount) + static_cast<float>(to) * amount);
}
} // namespace

void WithVaryingColor::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    const std::string prefix = "(" + GetSlider().GetComponentName() + ") WithVaryingColor: ";
    minAlpha = XMLUtils::GetAttributeWithMax<float>("min-alpha", node, styleNode, 0.5f, shared.numericConstants, FLT_MAX);
    if (!(minAlpha >= 0.0f && minAlpha <= 1.0f))
        throw CException(prefix + "Invalid min alpha", kWithVaryingColorSource, __LINE__);
    maxAlpha = XMLUtils::GetAttributeWithMax<float>("max-alpha", node, styleNode, 1.0f, shared.numericConstants, FLT_MAX);
    if (!(maxAlpha <= 1.0f && maxAlpha >= minAlpha))
        throw CException(prefix + "Invalid max alpha", kWithVaryingColorSource, __LINE__);
    alphaOrigin =
        XMLUtils::GetAttributeWithMax<float>("alpha-origin", node, styleNode, 0.5f, shared.numericConstants, FLT_MAX);
    if (!(alphaOrigin >= 0.0f && alphaOrigin <= 1.0f))
        throw CException(prefix + "Invalid alpha origin", kWithVaryingColorSource, __LINE__);
    positiveColour =
        AColour::ReadColourAttributeOrDefault("positive-color", node, styleNode, positiveColour, shared);
    neutralColour = AColour::ReadColourAttributeOrDefault("neutral-color", node, styleNode, neutralColour, shared);
    negativeColour =
        AColour::ReadColourAttributeOrDefault("negative-color", node, styleNode, negativeColour, shared);
    spread = std::max(alphaOrigin - minAlpha, maxAlpha - alphaOrigin);
}

juce::Colour WithVaryingColor::ColourFor(float v, juce::Colour background) const
{
    if (positiveColour.getAlpha() != 0 || neutralColour.getAlpha() != 0 || negativeColour.getAlpha() != 0) {
        const float d = std::fabs(2.0f * v - 1.0f);
        const juce::Colour target = v >= 0.5f ? positiveColour : negativeColour;
        return juce::Colour(Blend(neutralColour.getRed(), target.getRed(), d),
                            Blend(neutralColour.getGreen(), target.getGreen(), d),
                            Blend(neutralColour.getBlue(), target.getBlue(), d),
                            Blend(neutralColour.getAlpha(), target.getAlpha(), d));
    }
    const float t = spread > 0.0f ? std::clamp(std::fabs(v - alphaOrigin) / spread, 0.0f, 1.0f) : 1.0f;
    const float a = minAlpha + t * (maxAlpha - minAlpha);
    const uint8_t alpha = a <= 0.0f ? 0 : a >= 1.0f ? 255 : static_cast<uint8_t>(std::lround(a * 255.0f));
    return background.withAlpha(alpha);
}

void WithVaryingColor::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t shown = FeatureSupport::DisplayedParamId(slider);
    if (paramId != shown)
        return;
    const float v = FeatureSupport::ValueAfterReverse(slider, shown);
    const juce::Colour colour = ColourFor(v, juce::Colour(slider.GetBackgroundColour()));
    slider.SetBackgroundColour(colour.getARGB());
    slider.repaint();
}

} // namespace Vellmar::DuveZezorizIdo
