#pragma once

#include <cstdint>
#include <vector>

namespace Vellmar::engine {

// Fills positions with one cycle of a note-order pattern over noteCount notes:
// indices 0 to noteCount - 1 into the arpeggiator's ordered note list, nothing
// for 0 notes. The list is emptied first, by every generator, although the
// sequence already empties it before each call: a caller that forgets then
// still gets one clean cycle, never a mix with the previous one. Allocates only when the list's
// capacity is too small (callers reserve for the longest cycle).
using ArpPatternGenerator = void (*)(uint16_t noteCount, std::vector<uint16_t>& positions);

// The fixed table of note-order patterns, keys 0 to 18; constant data, any thread.
class ArpPatternTable
{
public:
    static constexpr int32_t kKeyCount = 19;

    // The generator stored under key; null for a key outside 0 to 18.
    static ArpPatternGenerator Find(int32_t key);
};

// Keys 0 to 14, in key order.
void ArpPatternUpTopPedal(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternUpBottomPedal(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternTopPedalUp(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternUpSkip(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternConverge(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternRunsOf3(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternRunsOf4(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternBassRepeat(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternBassPairUp(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternBassStepUp(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternBassStepDown(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternCells8(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternCells6(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternBassCells8(uint16_t noteCount, std::vector<uint16_t>& positions);
void ArpPatternRunsOf8(uint16_t noteCount, std::vector<uint16_t>& positions);
// Key 15: 0, 1, ..., n - 1.
void ArpPatternUp(uint16_t noteCount, std::vector<uint16_t>& positions);
// Key 16: n - 1, ..., 0.
void ArpPatternDown(uint16_t noteCount, std::vector<uint16_t>& positions);
// Keys 17 and 18: a permutation of 0 to n - 1 drawn with a seed taken from the
// clock on every call (two calls in one microsecond give the same order).
void ArpPatternRandom(uint16_t noteCount, std::vector<uint16_t>& positions);
// The permutation ArpPatternRandom draws from seed.
void ArpPatternRandomSeeded(uint16_t noteCount, std::vector<uint16_t>& positions, uint32_t seed);

// Longest cycle any pattern gives for noteCount notes.
constexpr uint32_t ArpPatternMaxLength(uint32_t noteCount)
{
    uint32_t longest = 12;  // key 7 at four notes
    if (noteCount > 2 && 6 * (noteCount - 2) > longest)
        longest = 6 * (noteCount - 2);
    if (noteCount > 3 && 8 * (noteCount - 3) > longest)
        longest = 8 * (noteCount - 3);
    return longest;
}

}  // namespace Vellmar::engine
