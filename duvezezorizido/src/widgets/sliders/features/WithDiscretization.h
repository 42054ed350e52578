#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

namespace Vellmar::DuveZezorizIdo {

// Rounds drags of any parameter of the slider to "steps" equal steps of the
// main parameter's mapped range, on a grid counted from the mapped value 0;
// with "apply-discretization-only-on" only while one of those buttons or keys
// is held. Fewer than 2 steps: no snapping. Message thread.
class WithDiscretization : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithDiscretization>& access,
                                   const ConstFeatureAccess<WithDiscretization>& constAccess);

    // Reads the attributes and registers "SetNbDiscretizationSteps" (int).
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // The start value for a zero delta; else the nearest grid point (not
    // clamped), re-anchoring when it is another step.
    DragValue ComputeDragValue(float start, float delta, int32_t paramId);

    int32_t steps = -1;
    int32_t applyOnlyOn = 0; // ModifierKeys flags; 0: always
};

} // namespace Vellmar::DuveZezorizIdo
