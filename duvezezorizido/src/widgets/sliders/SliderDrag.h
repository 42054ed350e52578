#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

// How a drag is read, chosen per event: follow-mouse first, then fine mode
// (fine tune on, with Ctrl or the right button down), else normal.
enum class SliderDragMode
{
    kNormal,
    kFine,
    kFollowMouse,
};

// How a value past 0..1 is brought back when the drag wraps around.
enum class SliderWrap
{
    kNone,
    // The legacy slider's "circular": above 1, fmod(h, 1); below 0,
    // 1 - fmod(-h, 1). A value of exactly 1 stays 1.
    kCircular,
    // The slider base's "value-wrap": fmodf(h, 1), plus 1 when negative.
    // A value of exactly 1 becomes 0.
    kModulo,
};

// The one drag computation of both slider families: pointer pixels along
// the slider's axis turned into a change of the normalized value, at a rate
// given either as pixels for the whole range (the legacy slider's
// sensitivity) or as range per pixel (the slider base's). The families put
// their own rules (stepped drags, feature hooks, anchors, bounds) between
// these steps.
class SliderDrag
{
public:
    static SliderDrag PixelsPerRange(float pixels, SliderWrap wrap = SliderWrap::kNone);
    static SliderDrag RangePerPixel(float perPixel, SliderWrap wrap = SliderWrap::kNone);

    static SliderDragMode ChooseMode(bool followMouse, bool fineTune, const juce::ModifierKeys& mods);
    // Pixels from the anchor to the pointer along the axis, positive
    // towards larger values (right, or up).
    static float AxisOffset(float anchor, float pointer, bool horizontal);
    // The normalized change of an offset in pixels.
    float Movement(float offsetPx) const;
    // The value brought back into the range by the wrap rule.
    static float Wrap(float value, SliderWrap wrap);
    float Wrap(float value) const { return Wrap(value, wrap); }

private:
    SliderDrag(float rate, bool perRange, SliderWrap wrap) : rate(rate), perRange(perRange), wrap(wrap) {}

    float rate;    // pixels for the range when perRange, else range per pixel
    bool perRange;
    SliderWrap wrap;
};

} // namespace Vellmar::DuveZezorizIdo
