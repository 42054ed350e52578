/*
 * Moves current towards target by a fixed fraction per call. UpdateCoefficients has to run before
 * SetTarget, which multiplies by the coefficient to get the first step and keeps that step as the
 * distance at which Next lands.
 */
#include "engine/fx/tape/TapeEchoSmoother.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::dsp {

double TapeEchoSmootherLPFDouble::Next()
{
    if (std::fabs(target - current) >= snapThreshold)
        current += (target - current) * coefficient;
    else
        current = target;
    return current;
}

void TapeEchoSmootherLPFDouble::SetTarget(double value)
{
    // Repeating the target mid-glide keeps the threshold of the original start.
    if (value == target)
        return;
    target = value;
    const double firstStep = std::fabs(current - value) >= snapThreshold ? (value - current) * coefficient : value - current;
    snapThreshold = std::max(std::fabs(firstStep), 1e-6);
}

void TapeEchoSmootherLPFDouble::UpdateCoefficients()
{
    coefficient = 1.0 - std::exp(-5.0 * stepsPerCall / (time * rate));
}

}  // namespace Vellmar::dsp
