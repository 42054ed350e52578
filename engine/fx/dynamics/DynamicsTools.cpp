/*
 * Turns smoothing times into one-pole coefficients, working in double and narrowing the result to
 * float.
 */
#include "engine/fx/dynamics/DynamicsTools.h"

#include <cmath>

namespace Vellmar::dsp {

float DynamicsTools::TimeToCoefficient(float ms, float sampleRate)
{
    // The negated comparison also sends NaN to the result 1, which a plain ms <= 0 would let
    // through.
    if (!(ms > 0.0f))
        return 1.0f;
    const double samples = static_cast<double>(ms) * 0.001 * static_cast<double>(sampleRate);
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}

void DynamicsTools::SmootherFixed::Init(float rate)
{
    sampleRate = rate;
    coefficient = time > 0.0f
                      ? static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(time) * static_cast<double>(rate))))
                      : 1.0f;
    ClearState();
}

}  // namespace Vellmar::dsp
