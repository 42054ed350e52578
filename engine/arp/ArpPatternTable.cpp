/*
 * Writes note-order patterns as lists of indices, one cycle per call. A caller looks up a
 * generator by key with ArpPatternTable::Find and calls it with a note count and a list. The
 * grouped patterns empty the list, handle the counts too small for their group, then append one
 * group per starting index. Counts are held as int, so that a bound such as n - 1 goes below 0 for
 * 0 notes and the loop does not run.
 */
#include "engine/arp/ArpPatternTable.h"

#include "engine/arp/ArpRandom.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Vellmar::engine {
namespace {

using Positions = std::vector<uint16_t>;

// Takes plain int so that callers can write i + 2 without casts; the callers pass indices from 0
// to below their note count, which fit the 16-bit entries.
void Append(Positions& positions, std::initializer_list<int> values)
{
    for (const int value : values)
        positions.push_back(static_cast<uint16_t>(value));
}

void AppendAscending(Positions& positions, int n)
{
    for (int i = 0; i < n; ++i)
        positions.push_back(static_cast<uint16_t>(i));
}

// Keys 5, 6, 8, 9, 10: one group per i = 0 .. n - 3, ascending below 3 notes.
template <typename Group>
void GroupsFromThree(uint16_t count, Positions& positions, Group group)
{
    positions.clear();
    const int n = count;
    // Two notes cannot fill a group of three, so they are played once in order; 0 notes leave the
    // list empty.
    if (n <= 2)
        return AppendAscending(positions, n);
    // This makes n - 2 groups: 5 notes start groups at 0, 1 and 2, and the last reaches i + 2 = 4,
    // the top.
    for (int i = 0; i + 2 < n; ++i)
        group(positions, i);
}

}  // namespace

// Key 0: pairs (i, n - 1).
void ArpPatternUpTopPedal(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n == 1)
        Append(positions, {0});
    for (int i = 0; i + 1 < n; ++i)
        Append(positions, {i, n - 1});
}

// Key 1: pairs (0, i).
void ArpPatternUpBottomPedal(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n == 1)
        Append(positions, {0});
    for (int i = 1; i < n; ++i)
        Append(positions, {0, i});
}

// Key 2: key 0 rotated right by one, pairs (n - 1, i).
void ArpPatternTopPedalUp(uint16_t count, Positions& positions)
{
    ArpPatternUpTopPedal(count, positions);
    // Below two entries there is nothing to rotate, and back() on an empty list is undefined.
    if (positions.size() > 1)
    {
        const uint16_t last = positions.back();
        positions.pop_back();
        // Four notes: 0, 3, 1, 3, 2, 3 becomes 3, 0, 3, 1, 3, 2. The slot freed by pop_back is
        // reused, so this does not reallocate.
        positions.insert(positions.begin(), last);
    }
}

// Key 3: pairs (i, i + 2).
void ArpPatternUpSkip(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n <= 2)
        return AppendAscending(positions, n);
    // The loop alone would give just 0, 2 for three notes and never play index 1.
    if (n == 3)
        return Append(positions, {0, 2, 1});
    for (int i = 0; i + 2 < n; ++i)
        Append(positions, {i, i + 2});
}

// Key 4: alternately from the bottom and the top.
void ArpPatternConverge(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    // Even k counts up from 0, odd k counts down from n - 1: five notes give 0, 4, 1, 3, 2.
    for (int k = 0; k < n; ++k)
        positions.push_back(static_cast<uint16_t>(k % 2 == 0 ? k / 2 : n - (k + 1) / 2));
}

void ArpPatternRunsOf3(uint16_t n, Positions& p)
{
    GroupsFromThree(n, p, [](Positions& out, int i) { Append(out, {i, i + 1, i + 2}); });
}
void ArpPatternRunsOf4(uint16_t n, Positions& p)
{
    GroupsFromThree(n, p, [](Positions& out, int i) { Append(out, {i, i + 2, i + 1, i + 2}); });
}
void ArpPatternBassPairUp(uint16_t n, Positions& p)
{
    GroupsFromThree(n, p, [](Positions& out, int i) { Append(out, {0, 1, i + 2}); });
}
void ArpPatternBassStepUp(uint16_t n, Positions& p)
{
    GroupsFromThree(n, p, [](Positions& out, int i) { Append(out, {0, i + 1, i + 2}); });
}
void ArpPatternBassStepDown(uint16_t n, Positions& p)
{
    GroupsFromThree(n, p, [](Positions& out, int i) { Append(out, {0, i + 2, i + 1}); });
}

// Key 7: the bottom note as a pedal.
void ArpPatternBassRepeat(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n == 1)
        return Append(positions, {0});
    if (n == 2)
        return Append(positions, {0, 0, 1});
    // Six entries per group, so four notes give 12, the floor that ArpPatternMaxLength starts
    // from.
    for (int i = 0; i + 2 < n; ++i)
        Append(positions, {0, 0, i + 2, 0, 0, i + 1});
}

// Key 11: groups of eight around a rising top.
void ArpPatternCells8(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n <= 2)
        return AppendAscending(positions, n);
    if (n == 3)
        return Append(positions, {1, 2, 0, 2, 1});
    // A group spans i to i + 3, so three notes or fewer need the cases above. Five notes add a
    // second group one index higher: 4, 2, 3, 4, 1, 3, 4, 2.
    for (int i = 0; i + 3 < n; ++i)
        Append(positions, {i + 3, i + 1, i + 2, i + 3, i, i + 2, i + 3, i + 1});
}

// Key 12: groups of six over five notes.
void ArpPatternCells6(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n <= 2)
        return AppendAscending(positions, n);
    if (n == 3)
        return Append(positions, {0, 1, 2, 1, 0, 2});
    if (n == 4)
        return Append(positions, {0, 1, 3, 2, 1, 3});
    // The group reaches up to i + 4, so this starts at five notes, with one group there and two at
    // six.
    for (int i = 0; i + 4 < n; ++i)
        Append(positions, {i, i + 1, i + 4, i + 3, i + 2, i + 4});
}

// Key 13: groups of eight with a repeated bottom note.
void ArpPatternBassCells8(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n == 1)
        return Append(positions, {0});
    if (n == 2)
        return Append(positions, {0, 0, 1, 0, 1, 0, 1, 1});
    if (n == 3)
        return Append(positions, {0, 0, 2, 0, 1, 0, 1, 2});
    // The zeros stay fixed while the other entries climb: a fifth note adds 0, 0, 4, 0, 2, 0, 2,
    // 3.
    for (int i = 0; i + 3 < n; ++i)
        Append(positions, {0, 0, i + 3, 0, i + 1, 0, i + 1, i + 2});
}

// Key 14: groups of eight weaving upwards.
void ArpPatternRunsOf8(uint16_t count, Positions& positions)
{
    positions.clear();
    const int n = count;
    if (n <= 2)
        return AppendAscending(positions, n);
    if (n == 3)
        return Append(positions, {0, 1, 2, 1, 0, 2, 1, 2});
    for (int i = 0; i + 3 < n; ++i)
        Append(positions, {i, i + 1, i + 2, i + 1, i, i + 2, i + 1, i + 3});
}

namespace {

// Indexed by key.
constexpr std::array<ArpPatternGenerator, ArpPatternTable::kKeyCount> kGenerators{
    ArpPatternUpTopPedal, ArpPatternUpBottomPedal, ArpPatternTopPedalUp, ArpPatternUpSkip, ArpPatternConverge,
    ArpPatternRunsOf3, ArpPatternRunsOf4, ArpPatternBassRepeat, ArpPatternBassPairUp, ArpPatternBassStepUp,
    ArpPatternBassStepDown, ArpPatternCells8, ArpPatternCells6, ArpPatternBassCells8, ArpPatternRunsOf8,
    ArpPatternUp, ArpPatternDown, ArpPatternRandom, ArpPatternRandom};

}  // namespace

ArpPatternGenerator ArpPatternTable::Find(int32_t key)
{
    // Both ends are checked before the cast, which would turn a negative key into a huge index.
    if (key < 0 || key >= kKeyCount)
        return nullptr;
    return kGenerators[static_cast<size_t>(key)];
}

void ArpPatternUp(uint16_t noteCount, std::vector<uint16_t>& positions)
{
    positions.clear();
    AppendAscending(positions, noteCount);
}

void ArpPatternDown(uint16_t noteCount, std::vector<uint16_t>& positions)
{
    positions.clear();
    // i is signed so that it can pass below 0 and end the loop; 0 notes start at -1 and add
    // nothing.
    for (int i = noteCount - 1; i >= 0; --i)
        positions.push_back(static_cast<uint16_t>(i));
}

void ArpPatternRandom(uint16_t noteCount, std::vector<uint16_t>& positions)
{
    ArpPatternRandomSeeded(noteCount, positions, ClockMicroseconds());
}

void ArpPatternRandomSeeded(uint16_t noteCount, std::vector<uint16_t>& positions, uint32_t seed)
{
    // Starting from ascending order and only swapping keeps each index exactly once, and makes the
    // result depend on the seed and the count alone.
    ArpPatternUp(noteCount, positions);
    uint32_t state = seed;
    // Slots are settled from the top down; j = 0 could only swap with itself. With j = 3 and u =
    // 0.5, 1.5 rounds to 2 and slots 3 and 2 change places.
    for (int j = noteCount - 1; j >= 1; --j)
    {
        const float u = UnitFromBits(XorShift32(state));
        // roundf: nearest, halves away from zero; u * j stays within 0 .. j.
        const auto d = static_cast<size_t>(std::roundf(u * static_cast<float>(j)));
        std::swap(positions[static_cast<size_t>(j)], positions[d]);
    }
}

}  // namespace Vellmar::engine
