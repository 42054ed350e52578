#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderComposer.h"

#include <memory>
#include <span>
#include <string>

// The slider views by XML name. Each view's composed classes are compiled
// in that view's own source file (ComposedSliders<View>.cpp, one function
// below each), so they build in parallel.

namespace Vellmar::DuveZezorizIdo {

// The composed slider of this view and the feature set named typeName;
// null when the type names none.
using SliderViewCreate = std::unique_ptr<ISlider> (*)(const SliderBuildContext& context, const std::string& typeName);

struct SliderViewRow
{
    const char* viewName;
    SliderViewCreate create;
};

std::unique_ptr<ISlider> CreatePlainSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateSoftBarSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateSoftKnobSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateSlidingKnobSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateSoftImageKnobSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateImageSliderSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateTextSliderSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateImageTextSliderSlider(const SliderBuildContext& context, const std::string& typeName);
std::unique_ptr<ISlider> CreateCurveSlopeSliderSlider(const SliderBuildContext& context, const std::string& typeName);

// The rows of the built views (exact, case-sensitive names).
std::span<const SliderViewRow> SliderViewRows();

} // namespace Vellmar::DuveZezorizIdo
