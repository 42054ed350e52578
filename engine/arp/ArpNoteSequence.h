#pragma once

#include "engine/arp/ArpPatternTable.h"
#include "engine/arp/NoteStack.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vellmar::engine {

// One entry of the built sequence: the note raised by its octave (at most
// 127), velocity, MIDI channel and octave index (0 = the played octave).
struct SequenceNote
{
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;
    uint8_t octave = 0;

    bool operator==(const SequenceNote&) const = default;
};

// Walks a list of `length` entries forwards, backwards or back and forth, or
// draws entries at random. Audio thread; no allocation.
class SequenceStepGenerator
{
public:
    enum Mode : int32_t
    {
        kForward = 0,
        kBackward = 1,
        kBackAndForthFromBottom = 2,
        kBackAndForthFromTop = 3,
    };

    // Length 1, forward, position 0, ascending; seed from the clock.
    SequenceStepGenerator();
    virtual ~SequenceStepGenerator() = default;

    // Steps added to the walk position when an entry is chosen.
    virtual void SetStartOffset(uint32_t offset) { startOffset = offset; }

    // Advances and returns the index of the entry to play (0 when the length is 0).
    uint32_t NextStep();

    // Position -1 (not started), no passes, direction and ascending from the
    // mode: ascending +1 for modes 0 and 2, descending -1 for modes 1 and 3.
    void ResetWalk();

    void SetLength(uint32_t entries) { length = entries; }
    uint32_t GetLength() const { return length; }
    void SetWalkMode(int32_t value) { walkMode = value; }
    int32_t GetWalkMode() const { return walkMode; }
    void SetPosition(int32_t walkPosition) { position = walkPosition; }
    int32_t GetPosition() const { return position; }
    void SetDirection(int32_t walkDirection) { direction = walkDirection; }
    int32_t GetDirection() const { return direction; }
    void SetAscending(bool value) { ascending = value; }
    bool IsAscending() const { return ascending; }
    // Modes 2 and 3 play the first and last entries twice at the turn.
    void SetRepeatEnds(bool value) { repeatEnds = value; }
    bool GetRepeatEnds() const { return repeatEnds; }
    void SetRandom(bool value) { random = value; }
    bool IsRandom() const { return random; }
    uint32_t GetStartOffset() const { return startOffset; }
    uint32_t GetCompletedPasses() const { return completedPasses; }
    // True when the step just taken ended a pass.
    bool HasPassEnded() const { return passEnded; }
    // Replaces the clock seed of the random walk.
    void SetWalkSeed(uint32_t seed) { randomSeed = seed; }

protected:
    // value modulo the length, never negative; 0 for length 0.
    int32_t WrapToLength(int64_t value) const;

    uint32_t length = 1;
    int32_t walkMode = kForward;
    int32_t position = 0;  // -1: not started
    int32_t direction = 1;
    bool repeatEnds = false;
    bool ascending = true;
    uint32_t completedPasses = 0;
    bool passEnded = false;
    uint32_t randomSeed;
    bool random = false;
    uint32_t startOffset = 0;
};

// The held notes, ordered, octave-expanded and put through the current note
// order pattern; keeps the walk in place when the held notes change. Every
// list is reserved at construction for the largest sequence, so nothing here
// allocates after construction except SetPatterns.
class ArpNoteSequence : public SequenceStepGenerator
{
public:
    // Octave placement: copies before ordering, the whole pattern repeated per
    // octave, or copies after ordering.
    enum OctaveMode : int32_t
    {
        kOctavesBeforeOrder = 0,
        kOctavesRepeatPattern = 1,
        kOctavesAfterOrder = 2,
    };
    // Ordering of the held notes before the pattern: by note number (stable),
    // arrival order, reversed arrival order.
    enum OrderMode : int32_t
    {
        kOrderSorted = 0,
        kOrderArrival = 1,
        kOrderReversed = 2,
    };

    static constexpr uint32_t kMaxOctaves = 5;
    static constexpr uint32_t kMaxWorkEntries = NoteStack::kCapacity * kMaxOctaves;
    static constexpr uint32_t kMaxSequenceEntries = ArpPatternMaxLength(kMaxWorkEntries);

    ArpNoteSequence();

    // Stores the steps; the start offset becomes steps / repeat count.
    void SetStartOffset(uint32_t steps) override;

    // Graph building (allocates): a copy of the generator of every key, in
    // order; the first becomes current. A missing key gets an empty entry.
    void SetPatterns(const std::vector<int32_t>& keys);
    // Makes entry index current, the first one for an index beyond the list.
    void SelectPattern(uint32_t index);
    uint32_t GetPatternCount() const { return static_cast<uint32_t>(patterns.size()); }
    int32_t GetPatternKey() const { return patternKey; }

    // Empties the held notes and the sequence; position -1, no passes, last
    // played invalid, direction from the mode, repeat counter = start offset
    // steps modulo the repeat count.
    void Reset();
    // Rebuilds the sequence from the held notes; the length follows.
    void Build();
    // Build, then with keepPlace puts the walk back where it was.
    void Rebuild(bool keepPlace);

    // Chooses the entry of a step that plays: a new walk step when the repeat
    // counter is 0 or the walk has not started, else the last entry again; the
    // entry becomes the last played one. The sequence must not be empty.
    const SequenceNote& PlayNextEntry();

    // Not empty, and the pass limit is off or not yet reached (fewer passes,
    // the last step did not end a pass, or repeats are still due).
    bool IsLive() const;
    // The pass limit is on and reached: passes at the limit, the last step
    // ended a pass and no repeat is due.
    bool IsPassLimitExhausted() const;

    NoteStack& HeldNotes() { return heldNotes; }
    const NoteStack& HeldNotes() const { return heldNotes; }
    std::span<const SequenceNote> GetSequence() const { return built; }

    void SetOctaveMode(int32_t value) { octaveMode = value; }
    int32_t GetOctaveMode() const { return octaveMode; }
    void SetOrderMode(int32_t value) { orderMode = value; }
    int32_t GetOrderMode() const { return orderMode; }
    // Octaves spanned, 1 to 5; a fraction adds part of an octave.
    void SetSpread(float octaves) { spread = octaves; }
    float GetSpread() const { return spread; }
    // Steps each entry is played in a row (at least 1).
    void SetRepeatCount(uint32_t count) { repeatCount = count == 0 ? 1 : count; }
    uint32_t GetRepeatCount() const { return repeatCount; }
    uint32_t GetRepeatCounter() const { return repeatCounter; }
    uint32_t GetStartOffsetSteps() const { return startOffsetSteps; }
    // Passes played before the sequence falls silent; off when not enabled.
    void SetPassLimit(uint32_t passes, bool enabled)
    {
        passLimit = passes;
        passLimitEnabled = enabled;
    }
    bool HasLastPlayed() const { return lastPlayedValid; }
    const SequenceNote& GetLastPlayed() const { return lastPlayed; }

private:
    void AppendOctaveCopies(uint32_t noteCount, uint32_t wholeOctaves, uint32_t extra);
    void SortWorkByNote();
    void KeepPlace();

    std::vector<ArpPatternGenerator> patterns;
    std::vector<int32_t> patternKeys;
    ArpPatternGenerator currentPattern = nullptr;
    int32_t patternKey = -1;

    int32_t octaveMode = kOctavesBeforeOrder;
    int32_t orderMode = kOrderSorted;
    NoteStack heldNotes;
    std::vector<SequenceNote> built;
    std::vector<SequenceNote> work;         // ordered, octave-expanded held notes
    std::vector<SequenceNote> sortScratch;  // counting sort output
    std::vector<uint16_t> positions;        // the pattern's indices into work
    SequenceNote lastPlayed;
    bool lastPlayedValid = false;
    float spread = 1.0f;
    uint32_t repeatCount = 1;
    uint32_t repeatCounter = 0;
    uint32_t startOffsetSteps = 0;
    uint32_t passLimit = 0;
    bool passLimitEnabled = false;
};

}  // namespace Vellmar::engine
