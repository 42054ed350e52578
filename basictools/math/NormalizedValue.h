#pragma once

#include <algorithm>

namespace Vellmar {

// A normalized value read from outside (a parameter, a stored value) made
// fit for [0, 1] arithmetic and casts: out-of-range values and infinities
// clamp, NaN gives 0. No allocation.
constexpr float ClampNormalized(float value)
{
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

} // namespace Vellmar
