#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

namespace Vellmar::DuveZezorizIdo {

SliderParamIds CollectSliderParamIds(const ParametersAttributes& attributes)
{
    SliderParamIds ids;
    const bool mainIsFirstListed = !attributes.paramIds.empty() && attributes.paramIds.front() == attributes.paramId;
    if (attributes.paramId != -1 && !mainIsFirstListed)
        ids.ids.push_back(attributes.paramId);
    ids.ids.insert(ids.ids.end(), attributes.paramIds.begin(), attributes.paramIds.end());
    if (ids.ids.empty())
        ids.ids.push_back(attributes.paramId);
    if (attributes.paramTitles.size() == attributes.paramIds.size()) {
        ids.titles = attributes.paramTitles;
        ids.titledIds = attributes.paramIds;
    }
    return ids;
}

void ConfigureComposedSlider(ISlider& slider, const ParametersAttributes& parameters, const SliderParamIds& ids,
                             const SliderBuildContext& context)
{
    slider.paramTitles = ids.titles;
    slider.titledParamIds = ids.titledIds;
    ApplyParametersAttributes(context.node, context.name, *context.shared, parameters, slider, false);
    InitMidiAssignable(slider, context.manager, &slider);
    BindViewToParameters(slider, slider, parameters);
    slider.SetAttributes(context.node, *context.shared);
}

} // namespace Vellmar::DuveZezorizIdo
