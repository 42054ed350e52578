#pragma once

#include "engine/oscillator/Lanes.h"
#include "engine/oscillator/PolyBlepResidual.h"

#include <cstdint>

namespace Vellmar::dsp::polyblep {

// Phase the ramp reaches at a reset `until` samples ahead.
inline float PhaseAtReset(float phase, float increment, float until)
{
    if (increment > 0.0f) {
        const float x = increment * until;
        return x > 1.0f - phase ? x - (1.0f - phase) : phase + x;
    }
    if (increment < 0.0f) {
        const float e = phase + increment * until;
        return e < 0.0f ? e + 1.0f : e;
    }
    return phase;
}

// Reset bookkeeping of a hard-sync slave, sample by sample: on an event sample the latched
// pre-reset phase L takes the prediction E; within two samples of the coming reset E
// becomes the phase at it. blockIncrement stands for every sample's increment unless
// increments is given. Writes each sample's L and E.
inline void TrackResets(std::uint32_t count, const float* phase, const float* increments, float blockIncrement,
                        const float* event, const float* until, float& latched, float& predicted, float* latchedOut,
                        float* predictedOut)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        if (event[i] != 0.0f)
            latched = predicted;
        if (until[i] < 2.0f)
            predicted = PhaseAtReset(phase[i], increments != nullptr ? increments[i] : blockIncrement, until[i]);
        latchedOut[i] = latched;
        predictedOut[i] = predicted;
    }
}

// Which way the ramp runs: the terms of a slave differ per sign.
enum class Direction
{
    kRising,
    kFalling,
    kStill,
};

inline Direction DirectionOf(float increment)
{
    return increment > 0.0f ? Direction::kRising : (increment < 0.0f ? Direction::kFalling : Direction::kStill);
}

}  // namespace Vellmar::dsp::polyblep
