/*
 * Instantiates CreateWithFeatureSet for CurveSlopeSlider and hands the caller the result as an
 * owned ISlider, passing the context and type name through unchanged.
 */
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateCurveSlopeSliderSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<CurveSlopeSlider>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
