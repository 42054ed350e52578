#pragma once

#include <array>
#include <cstdint>

namespace Vellmar::engine {

// Maps each half step of the octave onto an allowed note of a scale. 39
// 32-bit slots, in this order.
struct ScaleTable
{
    std::array<uint32_t, 12> target{};   // allowed note for half step k: 0 .. 12 (12 = next root), non-decreasing
    uint32_t allowedCount = 0;           // distinct allowed notes below 12
    std::array<uint32_t, 12> allowed{};  // those notes ascending; the rest hold 13
    std::array<uint32_t, 12> unused{};
    float lowest = 0.0f;                 // always 0
    float highest = 0.0f;                // highest allowed note below 12
};
static_assert(sizeof(ScaleTable) == 39 * 4);

// Fills table from a 12-bit mask of allowed half steps above the root (bit k =
// k half steps); the root is always allowed, a mask of 0 or 4096 and above
// counts as the root alone. A half step between two allowed notes goes to the
// nearer one, a tie to the lower. No allocation.
void BuildScaleTable(ScaleTable& table, uint32_t mask);

// Allowed note for the half-step offset x (its fraction dropped), folded by
// octaves for offsets beyond 0 .. 11 and below 0.
float QuantizeToScale(const ScaleTable& table, float x);

}  // namespace Vellmar::engine
