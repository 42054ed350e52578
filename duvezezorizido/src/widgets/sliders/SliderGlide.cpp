/*
 * Drives one linear glide step by step; the caller keeps the tick count and passes the same
 * duration to Arm and Continue.
 */
#include "duvezezorizido/src/widgets/sliders/SliderGlide.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

int32_t SliderGlide::TickCount(int32_t durationMs)
{
    return static_cast<int32_t>(std::ceil(static_cast<double>(durationMs) * 0.1));
}

int32_t SliderGlide::Arm(juce::Timer& timer, int32_t durationMs)
{
    timer.stopTimer();
    if (durationMs > 0)
        timer.startTimer(std::min(durationMs, 10));
    return TickCount(durationMs);
}

float SliderGlide::ValueAt(float start, float target, int32_t ticksLeft, int32_t ticks)
{
    const float fraction = ticks > 0 ? static_cast<float>(ticksLeft - 1) / static_cast<float>(ticks) : 0.0f;
    return target + (start - target) * fraction;
}

bool SliderGlide::Continue(juce::Timer& timer, int32_t durationMs, int32_t ticksLeft)
{
    if (ticksLeft <= 1)
        return false;
    // For 25 ms, three ticks left gives 25 - 30 = -5, raised to 1 ms; two left gives 5 ms.
    timer.startTimer(std::max(1, std::min(10, durationMs - 10 * ticksLeft)));
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
