#pragma once

#include <cstdint>
#include <vector>

namespace Vellmar::dsp {

// Residual of a band-limited unit step, t samples away from the step (either side):
// -1/2 at the step, 0 from 2 samples on. Added to a hard step it gives a smooth one.
inline float BandLimitedStepResidual(float t)
{
    if (t >= 2.0f)
        return 0.0f;
    if (t >= 1.0f)
        return (((0.33333334f - t * 0.041666668f) * t - 0.9166667f) * t + 1.0f) * t - 0.33333334f;
    return (((t * 0.125f - 0.33333334f) * t - 0.25f) * t + 1.0f) * t - 0.5f;
}

// A bucket-brigade delay of N stages clocked at an arbitrary rate: every clock tick moves
// the charges one stage on, the input sampled at the tick's instant (linear between the
// audio samples) enters the first stage and the last stage's charge leaves. The stepped
// output is read back one tick late with band-limited corrections for its three past and
// three coming steps. The delay is N ticks. Resize allocates; Process does not.
class BucketBrigadeLine
{
public:
    // N stages (at least 1), all at level 0. Allocates.
    void Resize(uint32_t stages);
    uint32_t GetStageCount() const { return static_cast<uint32_t>(stages.size()); }

    // Every stage, the previous input and the last three outputs at level; tick phase 0.
    void Fill(float level);

    // One audio sample: input a, ticksPerSample q (> 0). Returns the reconstructed output.
    float Process(float a, float ticksPerSample);

    float GetTickPhase() const { return tickPhase; }

private:
    std::vector<float> stages;
    uint32_t index = 0;       // stage that leaves at the next tick
    float tickPhase = 0.0f;   // ticks since the last tick, 0..1 between samples
    float previousInput = 0.0f;
    float x = 0.0f;           // last value that left
    float w = 0.0f;           // the one before
    float v = 0.0f;           // and the one before that
};

}  // namespace Vellmar::dsp
