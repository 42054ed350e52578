/*
 * Passes a build context and type name to CreateWithFeatureSet for the TextSlider class, and
 * transfers the resulting slider to the caller.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateTextSliderSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<TextSlider>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
