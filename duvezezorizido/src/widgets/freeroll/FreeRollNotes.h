#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vellmar::DuveZezorizIdo::freeroll {

// The note store of the free piano roll and its companions, with the rules
// that need no window: the parameter image, scale snapping, overlap
// resolution, the removal of marked notes and drag-offset snapping. Steps are
// the roll's time unit; a note's start is "marked" for deletion by setting it
// to the track maximum length + 1.

constexpr uint32_t kMaxNotes = 1024;
// The longest track the rolls hold and paint, in steps.
constexpr int32_t kMaxTrackLength = 4096;
constexpr size_t kRecordBytes = 12;
// 4 + 1024 x 12: the count, then the records.
constexpr size_t kImageBytes = 4 + kMaxNotes * kRecordBytes;
constexpr int kScaleCount = 18;
constexpr float kMinLength = 0.1f;

enum NoteFlag : uint8_t
{
    kSelected = 1,
    // Set from the velocity lane: drawn with a shifted hue in the roll.
    kHighlighted = 2,
    kHovered = 4
};

struct Note
{
    float start = 0.0f;  // steps from the start of the track
    float length = 0.0f; // steps
    uint8_t pitch = 0;   // MIDI note as shown and stored (entered pitch snapped to the scale)
    uint8_t velocity = 0;
    uint8_t channel = 0; // 1..16 for an imported note, 0 for none
    uint8_t flags = 0;   // NoteFlag bits
    uint8_t enteredPitch = 0;

    bool IsSelected() const { return (flags & kSelected) != 0; }
    float End() const { return start + length; }
};

// A count and room for kMaxNotes records; records past the count carry no
// meaning. Fixed size: copying one never allocates.
struct NoteList
{
    uint32_t count = 0;
    std::array<Note, kMaxNotes> notes{};

    bool IsFull() const { return count >= kMaxNotes; }
    // False, and nothing added, when full.
    bool Append(const Note& note);
    Note& operator[](uint32_t i) { return notes[i]; }
    const Note& operator[](uint32_t i) const { return notes[i]; }
    Note* begin() { return notes.data(); }
    Note* end() { return notes.data() + count; }
    const Note* begin() const { return notes.data(); }
    const Note* end() const { return notes.data() + count; }
    uint32_t SelectedCount() const;
    // The first selected note, -1 when none.
    int32_t FirstSelected() const;
    void ClearFlags(uint8_t bits);
    // Same count and same records up to the count, flags compared under the mask.
    bool SameNotes(const NoteList& other, uint8_t flagMask = 0xFF) const;
};

// The parameter image: count at 0, then per record start, length (native
// floats), pitch, velocity, channel, flags.
using Image = std::array<uint8_t, kImageBytes>;

// Writes the count and the first count records; the bytes of later records
// are left as they are.
void WriteImage(const NoteList& list, Image& image);
// Reads a stored image of any size into the list: a count above 1024 or
// beyond the records present is cut to what is there, a record whose start or
// length is not finite is left out, pitches above 127 are clamped and
// velocities kept within 1..127; each entered pitch = its pitch; bit 0 of the
// flags is cleared.
void ReadImage(const uint8_t* bytes, size_t size, NoteList& list);

// The pitch-class mask of a scale index; an index outside 0..17 (host or
// preset data) is clamped into the table.
uint16_t ScaleMask(int scaleIndex);
int ClampScaleIndex(int scaleIndex);
bool InScale(int pitch, uint16_t mask);
// The entered pitch moved into the scale: mode 0 down (stops at 0), 3 up
// (stops at 127), 1 the nearer with ties down, 2 the nearer with ties up;
// modes above 3 act as 1.
uint8_t SnapPitch(uint8_t entered, uint16_t mask, int mode);

// Resolves the overlaps of note a with the other notes of the same entered
// pitch (a beyond the count is ignored): a selected other cuts a; an
// unselected other is deleted (marked) when a starts before its start + 0.1,
// else cut to end where a starts. Returns the number of notes it marked.
uint32_t ResolveOverlaps(NoteList& list, uint32_t a, float maxLength);
// Sorts by start; drops the last k notes (the marked ones; all of them when k
// passes the count), then every note starting at or beyond the maximum length.
void RemoveMarked(NoteList& list, uint32_t k, float maxLength);
// Sorts by start, ascending (equal starts in no defined order).
void SortByStart(NoteList& list);

// A drag offset dx snapped for a note whose start (or end) has the fraction b
// of a step: the nearest of the note's own fraction one step away and the
// grid line between.
float SnapOffset(float dx, float b);

// The fraction of a step, in [0, 1).
float StepFraction(float x);

} // namespace Vellmar::DuveZezorizIdo::freeroll
