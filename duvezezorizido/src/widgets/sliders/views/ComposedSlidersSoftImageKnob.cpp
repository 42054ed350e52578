/*
 * Selects SoftImageKnob at compile time for CreateWithFeatureSet; the type name is merely
 * forwarded and does not choose the class here.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateSoftImageKnobSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<SoftImageKnob>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
