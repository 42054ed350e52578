/*
 * Creates a slider from the SlidingKnob class through CreateWithFeatureSet; callers see just the
 * ISlider interface and own the returned object.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateSlidingKnobSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<SlidingKnob>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
