/*
 * Turns the held notes into a playable list and walks through it one step at a time. Build copies
 * the held notes into a work list, orders and octave-expands them, and lets the current pattern
 * pick indices from it; the result sets the length that the step generator walks. PlayNextEntry
 * advances the walk or repeats the current entry and remembers what it played. After the held
 * notes change, Rebuild can use that remembered entry to put the walk back in place. Changing a
 * pattern, order, octave mode or spread has no effect on the list until the next build.
 */
#include "engine/arp/ArpNoteSequence.h"

#include "engine/arp/ArpRandom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vellmar::engine {

namespace {

// The pattern key whose order is drawn again on every cycle.
constexpr int32_t kRedrawnRandomKey = 18;

SequenceNote Raised(const SequenceNote& entry, uint32_t octave)
{
    SequenceNote raised = entry;
    // Clamped to the top MIDI note: 120 raised by one octave gives 132, stored as 127. The octave
    // index is kept even then, so clamped copies of one note can still be told apart.
    raised.note = static_cast<uint8_t>(std::min<uint32_t>(entry.note + 12u * octave, 127u));
    raised.octave = static_cast<uint8_t>(octave);
    return raised;
}

}  // namespace

SequenceStepGenerator::SequenceStepGenerator() : randomSeed(NextClockSeed()) {}

int32_t SequenceStepGenerator::WrapToLength(int64_t value) const
{
    if (length == 0)
        return 0;
    // The length is made signed so that negative values wrap upwards: -2 with length 5 gives -2,
    // then 3. With the unsigned length the remainder would be wrong.
    const int64_t n = length;
    return static_cast<int32_t>(((value % n) + n) % n);
}

uint32_t SequenceStepGenerator::NextStep()
{
    const int64_t n = length;
    if (n == 0)
        return 0;

    // Random draws ignore the start offset and leave the pass count and pass flag untouched.
    if (random)
    {
        const float u = UnitFromBits(XorShift32(randomSeed));
        position = static_cast<int32_t>(std::roundf(u * static_cast<float>(n - 1)));
        return static_cast<uint32_t>(position);
    }

    // The first step after a reset lands on the starting end instead of moving, and counts no
    // pass.
    if (position < 0)
    {
        position = (walkMode == kForward || walkMode == kBackAndForthFromBottom) ? 0 : static_cast<int32_t>(n - 1);
        return static_cast<uint32_t>(WrapToLength(int64_t{startOffset} + position));
    }

    if (walkMode == kBackAndForthFromBottom || walkMode == kBackAndForthFromTop)
    {
        // Turns are decided on the entry actually played, start offset included. With 4 entries
        // and no offset, mode 2 plays 0 1 2 3 2 1 0; with repeated ends it plays 0 1 2 3 3 2 1 0
        // 0. Direction 0 marks the extra play of an end, and the following step makes the turn.
        const int32_t u = WrapToLength(int64_t{startOffset} + position);
        if (!ascending && u == 0)
        {
            if (direction == 0 || !repeatEnds)
            {
                ascending = true;
                direction = 1;
            }
            else
                direction = 0;  // the bottom entry once more
        }
        else if (ascending && u == n - 1)
        {
            if (repeatEnds && direction == 1)
                direction = 0;  // the top entry once more
            else
            {
                ascending = false;
                direction = -1;
            }
        }
    }

    // Kept reduced: the owner only ever uses the position modulo the length.
    position = WrapToLength(int64_t{position} + direction + n);
    // Tested on the walk position without the start offset. The flag describes this step only and
    // is cleared by the next one that ends no pass.
    passEnded = (position == 0 && (walkMode == kBackward || (walkMode == kBackAndForthFromBottom && !ascending))) ||
                (position == n - 1 && (walkMode == kForward || (walkMode == kBackAndForthFromTop && ascending)));
    if (passEnded)
        ++completedPasses;
    return static_cast<uint32_t>(WrapToLength(int64_t{startOffset} + position));
}

void SequenceStepGenerator::ResetWalk()
{
    position = -1;
    completedPasses = 0;
    passEnded = false;
    ascending = walkMode == kForward || walkMode == kBackAndForthFromBottom;
    direction = ascending ? 1 : -1;
}

ArpNoteSequence::ArpNoteSequence()
{
    built.reserve(kMaxSequenceEntries);
    positions.reserve(kMaxSequenceEntries);
    work.reserve(kMaxWorkEntries);
    sortScratch.reserve(kMaxWorkEntries);
}

void ArpNoteSequence::SetStartOffset(uint32_t steps)
{
    startOffsetSteps = steps;
    // The division uses the repeat count in force now, so set the repeat count first. With 7 steps
    // and a count of 3, the walk is shifted by 2 entries, and Reset carries over the remaining
    // step.
    SequenceStepGenerator::SetStartOffset(steps / repeatCount);
}

void ArpNoteSequence::SetPatterns(const std::vector<int32_t>& keys)
{
    patterns.clear();
    patternKeys.clear();
    for (const int32_t key : keys)
    {
        patterns.push_back(ArpPatternTable::Find(key));
        patternKeys.push_back(key);
    }
    SelectPattern(0);
}

void ArpNoteSequence::SelectPattern(uint32_t index)
{
    if (patterns.empty())
    {
        currentPattern = nullptr;
        patternKey = -1;
        return;
    }
    if (index >= patterns.size())
        index = 0;
    currentPattern = patterns[index];
    patternKey = patternKeys[index];
}

void ArpNoteSequence::Reset()
{
    heldNotes.Clear();
    built.clear();
    length = 0;
    ResetWalk();
    lastPlayedValid = false;
    // With a remainder of 1 and a repeat count of 3, the first entry is played twice instead of
    // three times.
    repeatCounter = startOffsetSteps % repeatCount;
}

void ArpNoteSequence::AppendOctaveCopies(uint32_t noteCount, uint32_t wholeOctaves, uint32_t extra)
{
    // Octave 0 is already in the list, so copies start at 1. Only the first noteCount entries are
    // read, which keeps the copies from being raised again.
    for (uint32_t octave = 1; octave < wholeOctaves; ++octave)
        for (uint32_t i = 0; i < noteCount; ++i)
            work.push_back(Raised(work[i], octave));
    for (uint32_t i = 0; i < extra && i < noteCount; ++i)
        work.push_back(Raised(work[i], wholeOctaves));
}

void ArpNoteSequence::SortWorkByNote()
{
    // Counting sort: stable, and needs no buffer beyond the reserved scratch.
    std::array<uint32_t, 257> starts{};  // one bucket per byte value
    // Counting one slot higher makes the running sum give each note's first output index. For
    // notes 64, 60, 64 the starts are 0 for 60 and 1 for 64, so the two 64s land at 1 and 2 in
    // their original order.
    for (const SequenceNote& entry : work)
        ++starts[entry.note + 1u];
    for (size_t i = 1; i < starts.size(); ++i)
        starts[i] += starts[i - 1];
    sortScratch.resize(work.size());
    for (const SequenceNote& entry : work)
        sortScratch[starts[entry.note]++] = entry;
    // Both buffers were reserved to the same size, so swapping them keeps later builds free of
    // allocation.
    work.swap(sortScratch);
}

void ArpNoteSequence::Build()
{
    const uint32_t noteCount = heldNotes.Count();
    const float wholeSpread = std::floor(spread);
    const auto wholeOctaves = static_cast<uint32_t>(std::max(wholeSpread, 0.0f));
    const float partialOctave = spread - wholeSpread;
    // Spread 2.5 with 3 notes gives 2 whole octaves and lround(1.5) = 2 extra notes, 8 entries in
    // all.
    const auto extra = static_cast<uint32_t>(std::lround(static_cast<float>(noteCount) * partialOctave));

    work.clear();
    for (const HeldNote& held : heldNotes)
        work.push_back({held.note, held.velocity, held.channel, 0});
    built.clear();
    positions.clear();

    if (noteCount > 0 && currentPattern != nullptr)
    {
        // Copies made before sorting are interleaved by pitch: notes 60 and 74 over two octaves
        // give 60 72 74 86. Copies made after it follow as a block: 60 74 72 86.
        if (octaveMode == kOctavesBeforeOrder)
            AppendOctaveCopies(noteCount, wholeOctaves, extra);
        if (orderMode == kOrderSorted)
            SortWorkByNote();
        else if (orderMode == kOrderReversed)
            std::reverse(work.begin(), work.end());
        if (octaveMode == kOctavesAfterOrder)
            AppendOctaveCopies(noteCount, wholeOctaves, extra);

        // The pattern must return indices below the work size, as they are used unchecked.
        currentPattern(static_cast<uint16_t>(work.size()), positions);
        for (const uint16_t index : positions)
            built.push_back(work[index]);

        if (octaveMode == kOctavesRepeatPattern)
        {
            for (uint32_t octave = 1; octave < wholeOctaves; ++octave)
                for (const uint16_t index : positions)
                    built.push_back(Raised(work[index], octave));
            // The share is taken from the work size, but the pattern may return fewer positions,
            // hence the cap.
            const auto partial = std::min<size_t>(
                static_cast<size_t>(std::lround(static_cast<float>(work.size()) * partialOctave)), positions.size());
            for (size_t i = 0; i < partial; ++i)
                built.push_back(Raised(work[positions[i]], wholeOctaves));
        }
    }
    length = static_cast<uint32_t>(built.size());
}

void ArpNoteSequence::Rebuild(bool keepPlace)
{
    Build();
    if (keepPlace)
        KeepPlace();
}

void ArpNoteSequence::KeepPlace()
{
    const auto n = static_cast<int32_t>(length);
    // A walk that has not started stays so: the next step starts it afresh.
    if (!lastPlayedValid || n < 2 || position < 0)
        return;

    for (int32_t i = 0; i < n; ++i)
    {
        const SequenceNote& entry = built[static_cast<size_t>(i)];
        // Velocity and channel are ignored, and the first match wins if the pattern lists an entry
        // more than once.
        if (entry.note == lastPlayed.note && entry.octave == lastPlayed.octave)
        {
            // The walk adds the start offset when it chooses an entry.
            position = WrapToLength(int64_t{i} - startOffset);
            // The repeated end has already sounded, so the turn is completed here. NextStep leaves
            // direction 0 only at an end, and the entry may no longer be at one.
            if (direction == 0)
            {
                direction = ascending ? -1 : 1;
                ascending = !ascending;
            }
            return;
        }
    }

    const bool backAndForth = walkMode == kBackAndForthFromBottom || walkMode == kBackAndForthFromTop;
    // The played entry is gone and was the last of a list now one shorter. Going from 5 entries to
    // 4, position 4 becomes 2 ascending, so the next step reaches the new top, 3.
    if (backAndForth && !repeatEnds && position == n)
    {
        position = n - 2;
        ascending = true;
        direction = 1;
    }
    else if (backAndForth && !repeatEnds && position == 0)
    {
        position = 1;
        ascending = false;
        direction = -1;
    }
    else if (ascending)
    {
        if (direction == 0)
        {
            direction = 1;
            // Stepping back one lets the next step land on the same position, which now holds a
            // different entry.
            position -= 1;
        }
        else if (position < n)
            position = WrapToLength(int64_t{position} - 1);
        else
            position = n - 1;
    }
    else if (direction == 0)
    {
        direction = -1;
        position = 0;
    }
}

const SequenceNote& ArpNoteSequence::PlayNextEntry()
{
    uint32_t index = 0;
    if (repeatCounter == 0 || position < 0)
    {
        index = NextStep();
        position = WrapToLength(position);
        // The index was chosen before this rebuild but is looked up afterwards, so the entry comes
        // from the new order.
        if (patternKey == kRedrawnRandomKey && position == 0)
            Build();  // a new order for the new cycle; the length stays
    }
    else
        index = static_cast<uint32_t>(WrapToLength(int64_t{startOffset} + position));
    repeatCounter = (repeatCounter + 1) % repeatCount;

    if (index < built.size())
    {
        lastPlayed = built[index];
        lastPlayedValid = true;
    }
    // Refers to a stored copy, so it survives a rebuild but is overwritten by the next entry
    // played.
    return lastPlayed;
}

bool ArpNoteSequence::IsLive() const
{
    // Reaching the limit takes effect only at a pass end, after the last entry's repeats. With
    // limit 1 and repeat count 2, the last entry's first play leaves the counter at 1 and the
    // sequence live; the second ends it.
    return !built.empty() &&
           (!passLimitEnabled || completedPasses < passLimit || !passEnded || repeatCounter != 0);
}

bool ArpNoteSequence::IsPassLimitExhausted() const
{
    // Not the exact opposite of IsLive: an empty sequence can be neither live nor exhausted.
    return passLimitEnabled && completedPasses >= passLimit && passEnded && repeatCounter == 0;
}

}  // namespace Vellmar::engine
