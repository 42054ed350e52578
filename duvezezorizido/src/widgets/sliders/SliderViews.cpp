#include "duvezezorizido/src/widgets/sliders/SliderViews.h"

namespace Vellmar::DuveZezorizIdo {

std::span<const SliderViewRow> SliderViewRows()
{
    static const SliderViewRow rows[] = {
        {"slider", &CreatePlainSlider},
        {"softbar", &CreateSoftBarSlider},
        // {"softknob", &CreateSoftKnobSlider}, // waits for SoftKnob
        // {"slidingknob", &CreateSlidingKnobSlider}, // waits for SlidingKnob
        // {"softimageknob", &CreateSoftImageKnobSlider}, // waits for SoftImageKnob
        // {"imageslider", &CreateImageSliderSlider}, // waits for ImageSlider
        // {"textslider", &CreateTextSliderSlider}, // waits for TextSlider
        // {"imagetextslider", &CreateImageTextSliderSlider}, // waits for ImageTextSlider
        // {"curveslopeslider", &CreateCurveSlopeSliderSlider}, // waits for CurveSlopeSlider
    };
    return rows;
}

} // namespace Vellmar::DuveZezorizIdo
