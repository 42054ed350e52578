#pragma once

#include <array>

namespace Vellmar::dsp {

// Voltage limits of the voice filter's vectorised diode solver, each broadcast to four lanes:
// [0] = e^(7.37437 x 2.6), [1] = e^(11.061555 x 1.9), as stored floats. Each row is 16-byte
// aligned for aligned vector loads.
alignas(16) inline constexpr std::array<std::array<float, 4>, 2> DiodeLimitConstants{{
    {212268128.0f, 212268128.0f, 212268128.0f, 212268128.0f},
    {1341366144.0f, 1341366144.0f, 1341366144.0f, 1341366144.0f},
}};

}  // namespace Vellmar::dsp
