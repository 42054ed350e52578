#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/SliderAttributeDescriptors.h"

namespace Vellmar::DuveZezorizIdo {

// Keeps the dragged value between the values of the parameters titled
// "constrain-lower" (plus "constrain-lower-margin") and "constrain-upper"
// (minus "constrain-upper-margin"); the lower bound wins when they cross.
// Each bound follows its parameter's updates only: 1 and 0 until the first
// one. Normalized values, displayed sense. Message thread.
class WithParamConstrainer : public SliderFeature
{
public:
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithParamConstrainer>& access,
                                   const ConstFeatureAccess<WithParamConstrainer>& constAccess);

    // Throws "(<name>) WithParamConstrainer requires at least a
    // multiple-param with title "constrain-upper" or "constrain-lower"" when
    // neither title is declared.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void OnParamChanged(int32_t paramId);
    // No opinion for a drag of a constraining parameter itself.
    DragValue ComputeDragValue(float start, float delta, int32_t paramId);

    float upperMargin = 0.0f;
    float lowerMargin = 0.0f;
    int32_t upperIndex = -1;
    int32_t lowerIndex = -1;
    float upperBound = 1.0f;
    float lowerBound = 0.0f;

private:
    bool IsConstrainingParam(int32_t paramId) const;
    void ReadUpperBound();
    void ReadLowerBound();
};

} // namespace Vellmar::DuveZezorizIdo
