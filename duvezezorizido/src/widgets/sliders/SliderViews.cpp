/*
 * Pairs each view name with the function that creates its slider; the array is static, so the
 * returned span stays valid after the call. Names are unique, so their order is free.
 */
#include "duvezezorizido/src/widgets/sliders/SliderViews.h"

namespace Vellmar::DuveZezorizIdo {

std::span<const SliderViewRow> SliderViewRows()
{
    static const SliderViewRow rows[] = {
        {"slider", &CreatePlainSlider},
        {"softbar", &CreateSoftBarSlider},
        {"softknob", &CreateSoftKnobSlider},
        {"softimageknob", &CreateSoftImageKnobSlider},
        {"slidingknob", &CreateSlidingKnobSlider},
        {"imageslider", &CreateImageSliderSlider},
        {"textslider", &CreateTextSliderSlider},
        {"imagetextslider", &CreateImageTextSliderSlider},
        {"curveslopeslider", &CreateCurveSlopeSliderSlider},
    };
    return rows;
}

} // namespace Vellmar::DuveZezorizIdo
