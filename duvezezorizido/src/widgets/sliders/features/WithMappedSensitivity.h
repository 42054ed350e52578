#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

namespace Vellmar::DuveZezorizIdo {

// Makes the drag sensitivity follow the dragged value through a mapping from
// "min-sensitivity" (value 0) to "max-sensitivity" (value 1); with
// "bipolar-sensitivity" the distance from the parameter's default decides
// instead. Sensitivities are normalized units per pixel. Message thread.
class WithMappedSensitivity : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithMappedSensitivity>& access,
                                   const ConstFeatureAccess<WithMappedSensitivity>& constAccess);

    // Throws "(<name>) WithMappedSensitivity: Invalid min sensitivity" (or
    // max) for a sensitivity that is not positive, and what the mapping
    // name lookup throws.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // Always an opinion: the mapped sensitivity, x 0.0625 with ctrl or the
    // right button.
    float GetSensitivity(const juce::MouseEvent& e, int32_t paramId);

    bool bipolar = false;
    MappingTools::RangedPotardMapping mapping;
};


} // namespace Vellmar::DuveZezorizIdo
