#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Vellmar::dsp {

// Note lengths offered by the tempo-synced effects, in whole notes (four beats); step i of
// the reader's stepped parameter selects entry i. Constant data, readable from any thread.

// Cycle lengths of the synced LFO rates, longest first: each base length b from 8 down to
// 1/32 gives b, its dotted half 3b/4 and its triplet 2b/3; 1/64 closes the list.
inline constexpr std::array<float, 28> SyncedRateNoteLengths{
    8.0f,         6.0f,        16.0f / 3.0f, 4.0f,         3.0f,         8.0f / 3.0f,  2.0f,
    1.5f,         4.0f / 3.0f, 1.0f,         0.75f,        2.0f / 3.0f,  0.5f,         0.375f,
    1.0f / 3.0f,  0.25f,       0.1875f,      1.0f / 6.0f,  0.125f,       0.09375f,     1.0f / 12.0f,
    0.0625f,      0.046875f,   1.0f / 24.0f, 0.03125f,     0.0234375f,   1.0f / 48.0f, 0.015625f};

// Synced delay times, shortest first: 1/32 to 8 whole notes.
inline constexpr std::array<float, 9> SyncedDelayNoteLengths{
    0.03125f, 0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};

// Other names under which the same tables are read.
inline constexpr const auto& JetFlangerSyncedRates = SyncedRateNoteLengths;
inline constexpr const auto& ChorusSyncedLengths = SyncedRateNoteLengths;
inline constexpr const auto& DelaySyncNoteLengths = SyncedDelayNoteLengths;
inline constexpr const auto& DelayNoteValues = SyncedDelayNoteLengths;

// The tempo used where the host gives none that is usable (0, negative or NaN).
inline constexpr float kFallbackTempoBpm = 120.0f;

inline float UsableTempo(float tempoBpm) { return tempoBpm > 0.0f && std::isfinite(tempoBpm) ? tempoBpm : kFallbackTempoBpm; }

// Seconds of a note length at a tempo: 240 x / T.
inline float NoteLengthSeconds(float wholeNotes, float tempoBpm) { return 240.0f * wholeNotes / UsableTempo(tempoBpm); }

// Cycles per second of a cycle that lasts that note length: T / (240 x); 0 for a length
// that is not above 0.
inline float NoteLengthHz(float wholeNotes, float tempoBpm)
{
    return wholeNotes > 0.0f ? UsableTempo(tempoBpm) / (240.0f * wholeNotes) : 0.0f;
}

// Entry of a table at a step value: truncated and kept within the table (an empty table
// gives 0).
inline float NoteLengthAtStep(std::span<const float> table, float step)
{
    if (table.empty())
        return 0.0f;
    if (!(step > 0.0f))
        return table.front();
    const float last = static_cast<float>(table.size() - 1);
    return step >= last ? table.back() : table[static_cast<std::size_t>(step)];
}

}  // namespace Vellmar::dsp
