#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreatePlainSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<ISlider>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
