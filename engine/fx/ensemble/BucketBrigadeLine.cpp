/*
 * Delays a signal through a ring of stages clocked at its own rate: Process first runs the clock
 * ticks that fall within the sample, then reads the stepped output and smooths its nearest steps.
 * The charges stay in place and index moves instead.
 */
#include "engine/fx/ensemble/BucketBrigadeLine.h"

#include <algorithm>

namespace Vellmar::dsp {

void BucketBrigadeLine::Resize(uint32_t count)
{
    stages.assign(std::max<uint32_t>(count, 1), 0.0f);
    Fill(0.0f);
}

void BucketBrigadeLine::Fill(float level)
{
    std::fill(stages.begin(), stages.end(), level);
    index = 0;
    tickPhase = 0.0f;
    previousInput = level;
    x = level;
    w = level;
    v = level;
}

float BucketBrigadeLine::Process(float a, float q)
{
    const uint32_t n = static_cast<uint32_t>(stages.size());
    const float step = a - previousInput;
    float e = tickPhase + q;
    while (e >= 1.0f) {
        v = w;
        w = x;
        x = stages[index];
        // e - 1 is how far the tick lies before the current sample, in ticks. With phase 0.75 and
        // q 0.5, e is 1.25 and the factor 0.5: halfway between the two inputs.
        stages[index] = previousInput + (1.0f + (1.0f - e) / q) * step;
        index = index + 1 == n ? 0 : index + 1;
        e -= 1.0f;
    }
    tickPhase = e;

    const auto at = [&](uint32_t offset) { return stages[(index + offset) % n]; };
    const float j = stages[index];
    const float h = at(1);
    const float i = at(2);
    const float y = at(3);
    const float p = 1.0f / q;
    // t1 to t3 are the distances in samples back to the last three ticks, f1 to f3 those ahead to
    // the next three.
    const float t1 = e * p;
    const float t2 = t1 + p;
    const float t3 = t2 + p;
    const float f1 = (1.0f - e) * p;
    const float f2 = f1 + p;
    const float f3 = f2 + p;
    const float corrections = (v - w) * BandLimitedStepResidual(t3) + (x - j) * BandLimitedStepResidual(t1) +
                              (w - x) * BandLimitedStepResidual(t2) + (y - i) * BandLimitedStepResidual(f3) +
                              (i - h) * BandLimitedStepResidual(f2) + (h - j) * BandLimitedStepResidual(f1);
    previousInput = a;
    return j - corrections;
}

}  // namespace Vellmar::dsp
