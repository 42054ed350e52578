#pragma once

#include <cmath>

namespace Vellmar::dsp::softclip {

// Cubic soft clipper of the waveshaper, single precision, no state.

inline constexpr float kAntiAliasThreshold = 0.0001f;

// 1.5 x - 0.5 x^3 within -1..1, sign(x) beyond (0 at 0).
inline float Curve(float x)
{
    if (std::fabs(x) <= 1.0f)
        return 1.5f * x - 0.5f * x * x * x;
    return x > 0.0f ? 1.0f : -1.0f;
}

// Continuous antiderivative of Curve.
inline float Antiderivative(float x)
{
    const float a = std::fabs(x);
    if (a <= 1.0f)
    {
        const float x2 = x * x;
        return 0.75f * x2 - 0.125f * x2 * x2;
    }
    return a - 0.375f;
}

// First-order antiderivative anti-aliasing of input x after the previous
// input b; close neighbours take the curve at their mean.
inline float AntiAliased(float x, float b)
{
    if (std::fabs(x - b) > kAntiAliasThreshold)
        return (Antiderivative(x) - Antiderivative(b)) / (x - b);
    if (std::fabs(x) <= 1.0f && std::fabs(b) <= 1.0f)
    {
        const float sum = b + x;
        return (0.75f - sum * sum * 0.0625f) * sum;
    }
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

// Level compensation in dB for a drive of driveDb: a cubic fit.
inline float CompensationDb(float driveDb)
{
    const float d = driveDb;
    return ((0.013674242f - d * 8.712121e-5f) * d - 0.67045456f) * d - 2.939394f;
}

}  // namespace Vellmar::dsp::softclip
