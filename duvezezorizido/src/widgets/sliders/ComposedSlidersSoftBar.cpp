#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

namespace Vellmar::DuveZezorizIdo {

std::unique_ptr<ISlider> CreateSoftBarSlider(const SliderBuildContext& context, const std::string& typeName)
{
    return CreateWithFeatureSet<SoftBar>(context, typeName);
}

} // namespace Vellmar::DuveZezorizIdo
