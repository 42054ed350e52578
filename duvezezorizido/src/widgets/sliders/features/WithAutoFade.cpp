#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/xml/XMLUtils.h"

#include <functional>

namespace Vellmar::DuveZezorizIdo {

void WithAutoFade::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    const auto& constants = shared.numericConstants;
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    fadeInTimeMs = XMLUtils::GetAttributeWithMax<uint32_t>("fade-in-time-ms", node, styleNode, fadeInTimeMs, constants, kMax);
    idleTimeMs = XMLUtils::GetAttributeWithMax<uint32_t>("idle-time-ms", node, styleNode, fadeInTimeMs, constants, kMax);
    fadeOutTimeMs =
        XMLUtils::GetAttributeWithMax<uint32_t>("fade-out-time-ms", node, styleNode, fadeOutTimeMs, constants, kMax);
    hideWhenTransparent = XMLUtils::GetAttributeWithMax<int32_t>("hide-when-transparent", node, styleNode,
                                                                 hideWhenTransparent ? 1 : 0, constants, INT32_MAX)
                          != 0;

    fadeTimer = std::make_unique<FadeTimer>(slider, fadeInTimeMs, idleTimeMs, fadeOutTimeMs, hideWhenTransparent);
    slider.RegisterSlot<void(int)>("SetForceFadeIn", std::function<void(int)>([this](int n) {
                                       if (fadeTimer)
                                           fadeTimer->ForceFadeIn(n, FadeTimer::NowNs());
                                   }));
    slider.SetAlphaRecursively(0.0f, true);
}

void WithAutoFade::OnParamChanged(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float v = FeatureSupport::ValueAfterReverse(slider, -1);
    const int32_t previous = lastParamIndex;
    const int32_t index = slider.GetParamIdxFromId(paramId);
    lastParamIndex = index;
    if (v != lastValue && previous == 0 && fadeTimer)
        fadeTimer->OnChange(FadeTimer::NowNs());
    lastValue = v;
}

} // namespace Vellmar::DuveZezorizIdo
