/*
 * Supplies ImageTextSlider as the template argument of CreateWithFeatureSet, forwards both
 * parameters untouched, and gives ownership of the result to the caller.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateImageTextSliderSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<ImageTextSlider>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
