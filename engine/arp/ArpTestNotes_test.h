#pragma once

// Note numbers the arpeggiator's tests play.

#include <cstdint>

namespace Vellmar::engine::testing {

inline constexpr uint8_t C4 = 60, D4 = 62, E4 = 64, G4 = 67, B4 = 71, C5 = 72, E5 = 76, E6 = 88;

}  // namespace Vellmar::engine::testing
