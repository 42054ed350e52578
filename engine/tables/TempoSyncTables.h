#pragma once

#include <array>
#include <cstdint>

namespace Vellmar::dsp {

// Synced cycle lengths of the generators, in bars of four beats (0.25 is one beat), in the
// order of the rate parameter's steps. Constant data; readers copy the list they install.

// Every generator's list until its owner installs another.
inline constexpr std::array<float, 9> DefaultSyncedLengths{
    8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};

// The per-voice LFOs: straight lengths 8 .. 1/64 bar with their dotted and triplet forms,
// longest first.
inline constexpr std::array<float, 30> LfoSyncedLengths{
    12.0f,         8.0f,          6.0f,          16.0f / 3.0f, 4.0f,          3.0f,
    8.0f / 3.0f,   2.0f,          1.5f,          4.0f / 3.0f,  1.0f,          0.75f,
    2.0f / 3.0f,   0.5f,          0.375f,        1.0f / 3.0f,  0.25f,         0.1875f,
    1.0f / 6.0f,   0.125f,        0.09375f,      1.0f / 12.0f, 0.0625f,       0.046875f,
    1.0f / 24.0f,  0.03125f,      0.0234375f,    1.0f / 48.0f, 0.015625f,     1.0f / 96.0f};

// The synth's arpeggiator.
inline constexpr std::array<float, 8> ArpSyncedLengths{
    2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f};

// The arpeggiator's bar-reset intervals ("BarRetrigRates").
inline constexpr std::array<float, 15> BarRetrigLengths{
    0.0625f, 0.125f, 0.1875f, 0.25f, 0.375f, 0.5f, 0.75f, 0.875f,
    1.0f,    1.5f,   2.0f,    3.0f,  4.0f,   8.0f, 16.0f};

// The arpeggiator's step-reset intervals in steps ("StepRetrigRates").
inline constexpr std::array<std::int32_t, 16> StepRetrigCounts{
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Largest float below 1 (1 - 2^-24): upper clamp of a generator's phase output.
inline constexpr float PhaseCeiling = 0x1.fffffep-1f;

}  // namespace Vellmar::dsp
