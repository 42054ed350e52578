/*
 * Holds the rules of the note list: storing notes in a parameter image and reading them back,
 * snapping pitches and drag offsets, and clearing overlaps. Deletion takes two steps: overlap
 * resolution moves unwanted notes past the track end and counts them, and the removal step sorts
 * them to the back and cuts them off. Indices therefore hold while overlaps are being resolved and
 * change once the list is sorted. The functions keep no state of their own and work on the list or
 * values passed in.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo::freeroll {
namespace {

// Bit k set when pitch class k (0 = C) belongs to the scale.
constexpr uint16_t kFreeRollScaleMasks[kScaleCount] = {0xFFF, 0xAB5, 0x5AD, 0x9AD, 0xAAD, 0xAD5,
                                                      0x6B5, 0x6AD, 0x5AB, 0x56B, 0x295, 0x4A9,
                                                      0x4E9, 0x081, 0x18D, 0x9CD, 0x9B3, 0x5B3};

} // namespace

bool NoteList::Append(const Note& note)
{
    if (IsFull())
        return false;
    notes[count++] = note;
    return true;
}

uint32_t NoteList::SelectedCount() const
{
    return static_cast<uint32_t>(std::count_if(begin(), end(), [](const Note& n) { return n.IsSelected(); }));
}

int32_t NoteList::FirstSelected() const
{
    for (uint32_t i = 0; i < count; ++i)
        if (notes[i].IsSelected())
            return static_cast<int32_t>(i);
    return -1;
}

void NoteList::ClearFlags(uint8_t bits)
{
    // Iteration covers the records below count, so stale ones beyond it are untouched.
    for (Note& note : *this)
        note.flags = static_cast<uint8_t>(note.flags & ~bits);
}

bool NoteList::SameNotes(const NoteList& other, uint8_t flagMask) const
{
    if (count != other.count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const Note& a = notes[i];
        const Note& b = other.notes[i];
        // Floats are compared exactly, so the smallest move counts as a change. The XOR leaves the
        // differing flag bits: flags 1 and 3 differ in bit 1, which a mask of 1 ignores.
        if (a.start != b.start || a.length != b.length || a.pitch != b.pitch || a.velocity != b.velocity
            || a.channel != b.channel || ((a.flags ^ b.flags) & flagMask) != 0 || a.enteredPitch != b.enteredPitch)
            return false;
    }
    return true;
}

void WriteImage(const NoteList& list, Image& image)
{
    const uint32_t count = std::min(list.count, kMaxNotes);
    std::memcpy(image.data(), &count, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
        // Record 2 begins at 4 + 2 * 12 = 28. The entered pitch has no place in a record, so a
        // round trip through the image replaces it with the shown pitch.
        uint8_t* record = image.data() + 4 + i * kRecordBytes;
        const Note& note = list.notes[i];
        std::memcpy(record, &note.start, 4);
        std::memcpy(record + 4, &note.length, 4);
        record[8] = note.pitch;
        record[9] = note.velocity;
        record[10] = note.channel;
        record[11] = note.flags;
    }
}

void ReadImage(const uint8_t* bytes, size_t size, NoteList& list)
{
    list.count = 0;
    if (bytes == nullptr || size < 4)
        return;
    uint32_t stored = 0;
    std::memcpy(&stored, bytes, sizeof stored);
    // Host or preset data: never more records than the buffers hold or the bytes carry.
    const uint32_t present = static_cast<uint32_t>(std::min<size_t>((size - 4) / kRecordBytes, kMaxNotes));
    // 40 bytes carry (40 - 4) / 12 = 3 whole records, so a stored count of 5 is cut to 3.
    const uint32_t records = std::min(stored, present);
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t* record = bytes + 4 + i * kRecordBytes;
        // Filled in place at the current count, which advances after the record is accepted. A
        // rejected record's slot is simply overwritten by the next one.
        Note& note = list.notes[list.count];
        std::memcpy(&note.start, record, 4);
        std::memcpy(&note.length, record + 4, 4);
        // A note with no place in time cannot be drawn, played or edited.
        if (!std::isfinite(note.start) || !std::isfinite(note.length))
            continue;
        note.pitch = std::min<uint8_t>(record[8], 127);
        note.velocity = record[9];
        note.channel = record[10];
        note.flags = static_cast<uint8_t>(record[11] & ~kSelected);
        note.enteredPitch = note.pitch;
        ++list.count;
    }
}

int ClampScaleIndex(int scaleIndex) { return std::clamp(scaleIndex, 0, kScaleCount - 1); }

uint16_t ScaleMask(int scaleIndex) { return kFreeRollScaleMasks[ClampScaleIndex(scaleIndex)]; }

// The sign test must come first, since a negative remainder would make an invalid shift count.
bool InScale(int pitch, uint16_t mask) { return pitch >= 0 && ((mask >> (pitch % 12)) & 1u) != 0; }

uint8_t SnapPitch(uint8_t entered, uint16_t mask, int mode)
{
    // Both searches start from the entered pitch, so a pitch already in the scale gives the same
    // value for up and down and is returned unchanged in each mode.
    int down = std::min<int>(entered, 127);
    while (down > 0 && !InScale(down, mask))
        --down;
    int up = std::min<int>(entered, 127);
    while (up < 127 && !InScale(up, mask))
        ++up;
    switch (mode) {
    case 0:
        return static_cast<uint8_t>(down);
    case 3:
        return static_cast<uint8_t>(up);
    case 2:
        // The modes differ on ties: with mask 0xAB5, pitch 61 lies one from both 60 and 62, so
        // mode 2 gives 62 and the default 60.
        return static_cast<uint8_t>(up - entered <= entered - down ? up : down);
    default:
        return static_cast<uint8_t>(entered - down <= up - entered ? down : up);
    }
}

uint32_t ResolveOverlaps(NoteList& list, uint32_t a, float maxLength)
{
    if (a >= list.count)
        return 0;
    uint32_t marked = 0;
    // A reference, so each cut to this note applies at once and later notes in the loop are tested
    // against its new range.
    Note& note = list.notes[a];
    for (uint32_t i = 0; i < list.count; ++i) {
        Note& other = list.notes[i];
        if (i == a || other.enteredPitch != note.enteredPitch || note.length <= 0.0f || other.length <= 0.0f)
            continue;
        // Notes that merely touch, one ending where the other starts, do not overlap.
        if (!(note.start < other.End() && other.start < note.End()))
            continue;
        if (other.IsSelected()) {
            if (note.start < other.start) {
                // A note at 1..4 against a selected one at 3..5 keeps its start and becomes 1..3.
                note.length = other.start - note.start;
            } else {
                // The end is saved before the start moves, because End() is computed from the
                // start. A note at 2..6 against a selected one at 1..3 becomes 3..6.
                const float end = note.End();
                note.start = other.End();
                note.length = end - note.start;
            }
        } else if (note.start < other.start + kMinLength) {
            // The note stays in its slot, so the loop index and a remain valid. Its new start lies
            // past the track end, where RemoveMarked finds it.
            other.start = maxLength + 1.0f;
            ++marked;
        } else {
            // This branch leaves the other note about kMinLength or more: one at 1..3 cut by a
            // start of 2 becomes 1..2.
            other.length = note.start - other.start;
        }
    }
    return marked;
}

void SortByStart(NoteList& list)
{
    // The ordering needs starts that are not NaN; ReadImage leaves such records out.
    std::sort(list.begin(), list.end(), [](const Note& x, const Note& y) { return x.start < y.start; });
}

void RemoveMarked(NoteList& list, uint32_t k, float maxLength)
{
    SortByStart(list);
    // k should be the sum of the counts ResolveOverlaps returned for this list. The min keeps the
    // unsigned count from wrapping.
    list.count -= std::min(k, list.count);
    // Compacts in place: kept never passes i, so no unread record is overwritten, and the sorted
    // order survives.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < list.count; ++i)
        if (list.notes[i].start < maxLength)
            list.notes[kept++] = list.notes[i];
    list.count = kept;
}

// Rounding down rather than towards zero keeps negative input in range: -0.25 gives 0.75.
float StepFraction(float x) { return x - std::floor(x); }

float SnapOffset(float dx, float b)
{
    const float whole = std::floor(dx);
    const float c = dx - whole;
    // The candidates are whole, whole + 1 - b and whole + 1, and the two thresholds are the
    // midpoints between them. With b = 0.25 they are 0.375 and 0.875, so dx = 0.5 gives 0.75 and a
    // start of 2.25 lands on 3.0.
    if (c < (1.0f - b) / 2.0f)
        return whole;
    if (c >= 1.0f - b / 2.0f)
        return whole + 1.0f;
    return whole + 1.0f - b;
}

} // namespace Vellmar::DuveZezorizIdo::freeroll
