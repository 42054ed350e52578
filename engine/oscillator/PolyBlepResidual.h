#pragma once

#include "engine/oscillator/Lanes.h"

#include <limits>

namespace Vellmar::dsp {

// Band-limited step residual over x samples from a discontinuity (0 <= x < 2): -1 at the
// step, rising monotonically to 0 at two samples. A unit step Delta at a fractional instant
// is band-limited by adding -(Delta / 2) R(x) on the samples before it and +(Delta / 2) R(x)
// on the samples after it. Degree-6 polynomial in single precision, no table.
template <typename T>
inline T PolyBlepResidual(T x)
{
    constexpr float c6 = -0.00043589083f;
    constexpr float c5 = -0.0577479f;
    constexpr float c4 = 0.37992996f;
    constexpr float c3 = -0.7522737f;
    constexpr float c2 = 0.082739435f;
    constexpr float c1 = 1.2420912f;
    return ((((((c6 * x + c5) * x + c4) * x + c3) * x + c2) * x + c1) * x) - 1.0f;
}

// Samples until or since an event that is not known.
inline constexpr float kNoEvent = std::numeric_limits<float>::max();

}  // namespace Vellmar::dsp
