#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

namespace Vellmar::DuveZezorizIdo {

SliderParamIds CollectSliderParamIds(const ParametersAttributes& attributes)
{
    SliderParamIds ids{attributes.paramIds, attributes.paramTitles};
    if (ids.ids.empty() || ids.ids.front() != attributes.paramId) {
        ids.ids.insert(ids.ids.begin(), attributes.paramId);
        ids.titles.insert(ids.titles.begin(), std::string());
    }
    return ids;
}

void ConfigureComposedSlider(ISlider& slider, const ParametersAttributes& parameters, const SliderParamIds& ids,
                             const SliderBuildContext& context)
{
    slider.paramTitles = ids.titles;
    slider.titledParamIds = ids.ids;
    ApplyParametersAttributes(context.node, context.name, *context.shared, parameters, slider, false);
    MidiAssignable::Init(slider, context.manager, &slider);
    BindViewToParameters(slider, slider, parameters);
    slider.SetAttributes(context.node, *context.shared);
}

} // namespace Vellmar::DuveZezorizIdo
