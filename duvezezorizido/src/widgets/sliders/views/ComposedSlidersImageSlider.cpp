/*
 * Ties the ImageSlider class to CreateWithFeatureSet, so a caller gets an owned ISlider without
 * including the concrete view's header.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageSlider.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateImageSliderSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<ImageSlider>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
