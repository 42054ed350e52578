#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// The automatic reset glide of both slider families: after a release the
// value returns linearly from its release value to a target in
// T = ceil(duration x 0.1) ticks of about 10 ms, the last tick giving the
// target exactly. The family's timer keeps the state (ticks left, start
// value) and chooses the target; these steps drive it. Message thread.
struct SliderGlide
{
    // T for a duration in ms; 0 or less when the duration is 0 or less.
    static int32_t TickCount(int32_t durationMs);
    // Arms a glide: stops the timer and, when the duration is above 0,
    // starts it with min(duration, 10) ms. Returns T, the ticks left.
    static int32_t Arm(juce::Timer& timer, int32_t durationMs);
    // The value of the tick taken with ticksLeft of ticks remaining:
    // target + (start - target) x (ticksLeft - 1) / ticks; the target
    // itself when ticks is 0 or less.
    static float ValueAt(float start, float target, int32_t ticksLeft, int32_t ticks);
    // After the tick with ticksLeft remaining: when ticksLeft is above 1,
    // restarts the timer with min(duration - 10 x ticksLeft, 10) ms (at
    // least 1) and answers true; the caller then counts the tick down.
    static bool Continue(juce::Timer& timer, int32_t durationMs, int32_t ticksLeft);
};

} // namespace Vellmar::DuveZezorizIdo
