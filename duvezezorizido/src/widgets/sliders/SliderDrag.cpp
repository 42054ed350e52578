/*
 * Turns a pointer position into a change of the normalized value in chained steps: AxisOffset
 * gives signed pixels, Movement scales them by the stored rate, and Wrap folds the start value
 * plus that movement.
 */
#include "duvezezorizido/src/widgets/sliders/SliderDrag.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

SliderDrag SliderDrag::PixelsPerRange(float pixels, SliderWrap wrap) { return SliderDrag(pixels, true, wrap); }

SliderDrag SliderDrag::RangePerPixel(float perPixel, SliderWrap wrap) { return SliderDrag(perPixel, false, wrap); }

SliderDragMode SliderDrag::ChooseMode(bool followMouse, bool fineTune, const juce::ModifierKeys& mods)
{
    if (followMouse)
        return SliderDragMode::kFollowMouse;
    if (fineTune && (mods.isCtrlDown() || mods.isRightButtonDown()))
        return SliderDragMode::kFine;
    return SliderDragMode::kNormal;
}

float SliderDrag::AxisOffset(float anchor, float pointer, bool horizontal)
{
    // Screen y grows downwards, so the vertical case subtracts the other way round: anchor 100 and
    // pointer 75 give +25.
    return horizontal ? pointer - anchor : anchor - pointer;
}

// A per-range rate is a divisor and must not be zero: 25 px at 250 give 0.1.
float SliderDrag::Movement(float offsetPx) const { return perRange ? offsetPx / rate : offsetPx * rate; }

float SliderDrag::Wrap(float value, SliderWrap wrap)
{
    switch (wrap) {
    case SliderWrap::kCircular:
        if (value > 1.0f)
            value = std::fmod(value, 1.0f);
        if (value < 0.0f)
            value = 1.0f - std::fmod(-value, 1.0f);
        return value;
    case SliderWrap::kModulo:
        value = std::fmod(value, 1.0f);
        // fmod keeps the sign of its input, so -0.25 needs the added 1 to become 0.75.
        return value < 0.0f ? value + 1.0f : value;
    case SliderWrap::kNone:
        break;
    }
    return value;
}

} // namespace Vellmar::DuveZezorizIdo
