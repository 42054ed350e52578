#pragma once

#include "duvezezorizido/src/widgets/sliders/features/FeatureDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/AutoFadeTimer.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace Vellmar::DuveZezorizIdo {

// Shows the slider only around changes of its value: it starts transparent,
// fades in when the main value changes, stays for an idle time, then fades
// out (and hides, when asked). The slot "SetForceFadeIn" holds it visible.
class WithAutoFade : public SliderFeature
{
public:
    using FadeTimer = AutoFadeTimer;

    // The entries with their reading steps; SetAttributes runs the steps. The
    // setters change the fields only: a running fade keeps its times.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithAutoFade>& access,
                                   const ConstFeatureAccess<WithAutoFade>& constAccess);
    // Throws "(<name>) WithAutoFade: <attribute> must be at least 0 ms, got
    // <m>" for a negative time (fade-in, idle or fade-out); 0 is a jump.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // paramId: the changed parameter's id; a change of the main value after
    // the first notification starts or refreshes the fade.
    void OnParamChanged(int32_t paramId);

    uint32_t fadeInTimeMs = 100;
    uint32_t idleTimeMs = 100;
    uint32_t fadeOutTimeMs = 100;
    bool hideWhenTransparent = false;
    int32_t lastParamIndex = -1;
    float lastValue = std::numeric_limits<float>::infinity();
    std::unique_ptr<FadeTimer> fadeTimer;
};

} // namespace Vellmar::DuveZezorizIdo
