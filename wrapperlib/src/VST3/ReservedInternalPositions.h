#pragma once

#include <cstddef>

namespace Vellmar::WrapperLib {

// Positions in the registry's reserved internal table (per slot).
constexpr size_t kMidiAssignPosition = 2;
constexpr size_t kSelectedForLearnPosition = 3;
constexpr size_t kAssignmentChangedPosition = 4;
constexpr size_t kMidiChannelPosition = 5;
constexpr size_t kMidiControllerPosition = 7; // "MIDI Controller"
constexpr size_t kMidiControllerNamePosition = 8;

} // namespace Vellmar::WrapperLib
