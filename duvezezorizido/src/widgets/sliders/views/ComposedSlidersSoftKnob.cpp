/*
 * Binds SoftKnob to the shared CreateWithFeatureSet template and returns its result as a uniquely
 * owned ISlider, adding no setup itself.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateSoftKnobSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<SoftKnob>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
