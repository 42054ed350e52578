#include "duvezezorizido/src/widgets/sliders/features/WithAutoFade.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace Vellmar::DuveZezorizIdo {

void WithAutoFade::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    const auto& constants = shared.numericConstants;
    // Read as a number, so that a negative time is refused rather than wrapped.
    const auto readTime = [&](const char* name, uint32_t defaultMs, double minimumMs) {
        const double ms = std::trunc(XMLUtils::GetAttributeWithMax<double>(
            name, node, styleNode, defaultMs, constants, std::numeric_limits<uint32_t>::max()));
        if (!(ms >= minimumMs))
            THROW_CEXCEPTION("(" + slider.getName().toStdString() + ") WithAutoFade: " + name + " must be at least "
                             + std::to_string(static_cast<int>(minimumMs)) + " ms, got "
                             + std::to_string(static_cast<int64_t>(std::isnan(ms) ? 0.0 : ms)));
        return static_cast<uint32_t>(ms);
    };
    fadeInTimeMs = readTime("fade-in-time-ms", fadeInTimeMs, 1);
    idleTimeMs = readTime("idle-time-ms", fadeInTimeMs, 0);
    fadeOutTimeMs = readTime("fade-out-time-ms", fadeOutTimeMs, 1);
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
    // A NaN on either side compares as equal: no change.
    const bool changed = v < lastValue || v > lastValue;
    if (changed && previous == 0 && fadeTimer)
        fadeTimer->OnChange(FadeTimer::NowNs());
    lastValue = v;
}

} // namespace Vellmar::DuveZezorizIdo
