/*
 * Carries out the edits on the notes, from drawing, moving and resizing to transposing, legato,
 * paste and duplicate. Moving, resizing and rectangle selection change the working list;
 * CommitWorkingCopy then makes it the committed one. SortAndPurge sorts the active list, drops
 * marked notes and those beyond the track, and writes the result. A note is marked for deletion
 * here by a start one step past the maximum length, so sorting puts it last. Because sorting can
 * change every index, hovered is reset there and must not be carried across the call.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using freeroll::Note;

void FreePianoRoll1024::QuantizeNote(uint32_t index, NoteList& list) const
{
    if (index >= list.count)
        return;
    Note& note = list[index];
    // The pitch comes from enteredPitch, never from the last snapped pitch, so changing the scale
    // back restores the earlier result.
    note.pitch = freeroll::SnapPitch(note.enteredPitch, Mask(), scaleMode);
}

uint32_t FreePianoRoll1024::ResolveOverlaps(uint32_t index)
{
    if (index >= freeroll::kMaxNotes)
        return 0;
    return freeroll::ResolveOverlaps(Active(), index, static_cast<float>(maxLength));
}

void FreePianoRoll1024::RequantizeAndWrite()
{
    NoteList& list = Active();
    for (uint32_t i = 0; i < list.count; ++i)
        QuantizeNote(i, list);
    WriteNotes(list);
    repaint();
}

void FreePianoRoll1024::ClearDragOrigin()
{
    downStep = 0.0f;
    downRow = 0.0f;
    dragStarted = false;
}

void FreePianoRoll1024::SortAndPurge(uint32_t markedCount)
{
    const uint32_t dropped = markedCount <= committed.count ? markedCount : 0;
    freeroll::RemoveMarked(Active(), dropped, static_cast<float>(maxLength));
    ClearDragOrigin();
    hovered = -1;
    RequantizeAndWrite();
}

// Nothing is written or notified here; the caller has to write committed itself. The range goes
// along with the notes, since MoveSelection shifts only workingRange.
void FreePianoRoll1024::CommitWorkingCopy()
{
    if (!isWorking)
        return;
    committed = working;
    selection = workingRange;
    nudgeTime = 0.0f;
    nudgePitch = 0;
    nudgeLength = 0.0f;
    isWorking = false;
}

// Drops a working copy that is still active, so CommitWorkingCopy must run first if its notes are
// to be kept. The anchor is then looked up afresh in committed, because earlier edits may have
// moved its index.
void FreePianoRoll1024::ResetNudgeState()
{
    nudgeTime = 0.0f;
    nudgePitch = 0;
    nudgeLength = 0.0f;
    anchorFraction = 0.0f;
    anchorOnGrid = false;
    isWorking = false;
    anchorIndex = committed.FirstSelected();
    if (anchorIndex >= 0) {
        anchorFraction = freeroll::StepFraction(committed[static_cast<uint32_t>(anchorIndex)].start);
        anchorOnGrid = anchorFraction == 0.0f;
    }
}

void FreePianoRoll1024::DeselectAll(float cursorStep)
{
    committed.ClearFlags(freeroll::kSelected);
    selection = {cursorStep, cursorStep};
    workingRange = selection;
    NotifyRange(selection);
}

void FreePianoRoll1024::UpdateSelectionRange(Range& range, bool fromSelectionOnly)
{
    // The inverted start values, 33 and -1 for 32 steps, give way to the first selected note:
    // notes at 4 to 6 and 8 to 9 end as 4 to 9. With none selected they stay inverted and collapse
    // to 0, 0 below. Without fromSelectionOnly the old range counts as well, so the result covers
    // it too.
    Range widened = fromSelectionOnly ? Range{MarkStart(), -1.0f} : Range{std::max(range.start, 0.0f), range.end};
    for (const Note& note : GetActive()) {
        if (!note.IsSelected())
            continue;
        widened.start = std::min(widened.start, note.start);
        widened.end = std::max(widened.end, note.End());
    }
    if (widened.start > widened.end)
        widened = {};
    range = widened;
    NotifyRange(range);
}

// Step 3.7 and row 5.2 over a lowest note of 36 give cell 3 and pitch 41. The new note goes to the
// end of committed, unsorted and not yet written, and the other notes keep their selected flags,
// so the caller has to see to these.
bool FreePianoRoll1024::AddNoteAt(float step, float rowPosition)
{
    const int pitchValue = static_cast<int>(lowest) + static_cast<int>(rowPosition);
    if (pitchValue < 0 || pitchValue > 127 || !freeroll::InScale(pitchValue, Mask()))
        return false;
    const auto pitch = static_cast<uint8_t>(pitchValue);
    const float cell = std::floor(step);
    uint32_t marked = 0;
    for (Note& note : committed) {
        if (std::floor(note.start) == cell && note.pitch == pitch) {
            note.start = MarkStart();
            ++marked;
        }
    }
    if (marked > 0)
        SortAndPurge(marked);
    if (committed.IsFull())
        return false;
    Note note;
    note.start = cell;
    note.length = 1.0f;
    note.pitch = pitch;
    note.enteredPitch = pitch;
    note.velocity = 100;
    note.flags = freeroll::kSelected;
    committed.Append(note);
    selection = {cell, cell + 1.0f};
    workingRange = selection;
    NotifyRange(selection);
    return true;
}

bool FreePianoRoll1024::DeleteSelectedNotes()
{
    // Active() must be committed before SortAndPurge runs, because the marks below are set in that
    // list. The working edit is discarded.
    if (isWorking) {
        isWorking = false;
        nudgeTime = 0.0f;
        nudgePitch = 0;
        nudgeLength = 0.0f;
    }
    uint32_t marked = 0;
    for (Note& note : committed) {
        if (note.IsSelected()) {
            note.start = MarkStart();
            ++marked;
        }
    }
    SortAndPurge(marked);
    selection.end = selection.start;
    workingRange = {selection.start, selection.start};
    NotifyRange(selection);
    WriteNotes(committed);
    return true;
}

float FreePianoRoll1024::SnapDrag(float dx, float fraction, bool moveBand)
{
    // Until the drag once passed one step: a move snaps only offsets below
    // 0.2 step; the stretches do not snap at all.
    if (!dragStarted) {
        if (std::abs(dx) > 1.0f)
            dragStarted = true;
        else if (!moveBand || std::abs(dx) >= 0.2f)
            return dx;
    }
    // Once a drag has passed one step it stays started: after 1.2, a return to 0.5 is snapped too,
    // while 0.5 before that came back unchanged.
    return freePositioning ? dx : freeroll::SnapOffset(dx, fraction);
}

bool FreePianoRoll1024::MoveSelection(float dSteps, int dRows)
{
    if (hovered < 0 || static_cast<uint32_t>(hovered) >= working.count)
        hovered = working.FirstSelected();
    if (hovered < 0)
        return false;
    const float fraction = freeroll::StepFraction(
        static_cast<uint32_t>(hovered) < committed.count ? committed[static_cast<uint32_t>(hovered)].start
                                                          : working[static_cast<uint32_t>(hovered)].start);
    float dx = SnapDrag(dSteps, fraction, true);
    float lowDx = -MarkStart();
    float highDx = MarkStart();
    int lowRows = -128;
    int highRows = 128;
    bool any = false;
    // The tightest limit of the selected notes applies to all of them, so the group keeps its
    // shape. In 32 steps a note ending at 30 allows at most 2 to the right; with a top pitch of
    // 83, a note at 80 allows 3 rows up.
    for (const Note& note : working) {
        if (!note.IsSelected())
            continue;
        any = true;
        lowDx = std::max(lowDx, -note.start);
        highDx = std::min(highDx, static_cast<float>(maxLength) - note.End());
        lowRows = std::max(lowRows, static_cast<int>(lowest) - note.pitch);
        highRows = std::min(highRows, static_cast<int>(lowest + rows) - 1 - note.pitch);
    }
    if (any) {
        dx = std::max(lowDx, std::min(dx, highDx));
        dRows = std::max(lowRows, std::min(dRows, highRows));
    }
    for (uint32_t i = 0; i < working.count; ++i) {
        Note& note = working[i];
        if (!note.IsSelected())
            continue;
        note.start += dx;
        note.pitch = static_cast<uint8_t>(std::clamp(note.pitch + dRows, 0, 127));
        note.enteredPitch = static_cast<uint8_t>(std::clamp(note.enteredPitch + dRows, 0, 127));
        QuantizeNote(i, working);
    }
    // This needs its own loop: while notes are still being shifted, one already moved could
    // overlap a selected neighbour at its old place.
    for (uint32_t i = 0; i < working.count; ++i)
        if (working[i].IsSelected())
            freeroll::ResolveOverlaps(working, i, static_cast<float>(maxLength));
    // Built from selection, not from the previous workingRange, so dSteps is the whole offset
    // since the commit and working must hold the committed positions when the call begins.
    workingRange = {selection.start + dx, selection.end + dx};
    NotifyRange(workingRange);
    return true;
}

bool FreePianoRoll1024::ResizeSelectionEnd(float dSteps, bool resolveOverlaps)
{
    int32_t anchor = hovered;
    if (anchor < 0 || static_cast<uint32_t>(anchor) >= committed.count)
        anchor = committed.FirstSelected();
    const float fraction = anchor >= 0 ? freeroll::StepFraction(committed[static_cast<uint32_t>(anchor)].End()) : 0.0f;
    const float dx = SnapDrag(dSteps, fraction, false);
    for (uint32_t i = working.count; i-- > 0;) {
        Note& note = working[i];
        if (!note.IsSelected())
            continue;
        // Lengths stay at least 0.1 step, ends inside the track.
        const float change = std::max(freeroll::kMinLength - note.length,
                                      std::min(dx, static_cast<float>(maxLength) - note.End()));
        // For a note of length 1, a dx of -3 is held to -0.9 and leaves 0.1.
        note.length += change;
        if (resolveOverlaps)
            freeroll::ResolveOverlaps(working, i, static_cast<float>(maxLength));
    }
    return true;
}

void FreePianoRoll1024::Transpose(int offset)
{
    CommitWorkingCopy();
    // All notes move or none: with rows for 36 to 83, one note entered at 80 blocks a shift of 5
    // for the whole list. The check uses enteredPitch, since RequantizeAndWrite derives pitch from
    // it.
    const bool fits = std::all_of(committed.begin(), committed.end(), [this, offset](const Note& note) {
        const int pitch = note.enteredPitch + offset;
        return pitch >= static_cast<int>(lowest) && pitch < static_cast<int>(lowest + rows);
    });
    if (committed.count == 0) {
        RequantizeAndWrite();
    } else if (fits) {
        for (Note& note : committed) {
            note.pitch = static_cast<uint8_t>(std::clamp(note.pitch + offset, 0, 127));
            note.enteredPitch = static_cast<uint8_t>(note.enteredPitch + offset);
        }
        RequantizeAndWrite();
    }
    repaint();
}

void FreePianoRoll1024::Legato()
{
    const float limit = static_cast<float>(maxLength);
    if (committed.SelectedCount() == 0) {
        for (Note& note : committed)
            note.flags |= freeroll::kSelected;
        WriteTrackLength(trackLength);
    }
    // Each note is purged and resorted before the next index is taken, so a
    // note that moves or a purged note before it changes which notes follow.
    for (uint32_t i = 0; i < committed.count; ++i) {
        Note& note = committed[i];
        if (!note.IsSelected())
            continue;
        int32_t nextSelected = -1;
        int32_t next = -1;
        for (uint32_t j = i + 1; j < committed.count; ++j) {
            const Note& later = committed[j];
            // Notes of a chord start together, so they are passed over; taking one as the target
            // would give a length of 0.
            if (later.start <= note.start)
                continue;
            if (next < 0)
                next = static_cast<int32_t>(j);
            if (later.IsSelected()) {
                nextSelected = static_cast<int32_t>(j);
                break;
            }
        }
        // A selected follower wins over a nearer unselected one: from 0, with an unselected note
        // at 2 and a selected one at 4, the length becomes 4. A note with no follower is stretched
        // to the track length.
        const int32_t target = nextSelected >= 0 ? nextSelected : next;
        if (target >= 0)
            note.length = committed[static_cast<uint32_t>(target)].start - note.start;
        else if (note.start < static_cast<float>(trackLength))
            note.length = static_cast<float>(trackLength) - note.start;
        freeroll::ResolveOverlaps(committed, i, limit);
        SortAndPurge(0);
    }
    WriteNotes(committed);
    UpdateSelectionRange(selection, false);
    repaint();
}

float FreePianoRoll1024::CopySelection()
{
    const Range range = isWorking ? workingRange : selection;
    clipboard.count = 0;
    for (const Note& note : GetActive()) {
        if (!note.IsSelected())
            continue;
        Note copy = note;
        // Starts are kept relative to the range, so a paste only adds its own position: with a
        // range from 4, a note at 5.5 is stored as 1.5 and pasted at 8 lands on 9.5.
        copy.start -= range.start;
        clipboard.Append(copy);
    }
    clipboardSpan = range.end - range.start;
    return clipboardSpan;
}

void FreePianoRoll1024::PasteClipboard(bool deselectAfterwards)
{
    CommitWorkingCopy();
    const float p = selection.start;
    DeselectAll(p);
    for (const Note& copied : clipboard) {
        if (committed.IsFull())
            break;
        Note note = copied;
        note.start = p + copied.start;
        if (note.start >= static_cast<float>(maxLength))
            break;
        committed.Append(note);
        QuantizeNote(committed.count - 1, committed);
        freeroll::ResolveOverlaps(committed, committed.count - 1, static_cast<float>(maxLength));
    }
    // The pasted notes were appended at the end, so the list has to be sorted again; a count of 0
    // still drops notes beyond the track.
    SortAndPurge(0);
    if (deselectAfterwards) {
        committed.ClearFlags(freeroll::kSelected);
        selection = {p, p};
        workingRange = selection;
        NotifyRange(selection);
    }
    WriteNotes(committed);
    selection.end = selection.start + clipboardSpan;
    NotifyRange(selection);
}

void FreePianoRoll1024::Duplicate()
{
    int32_t newLength = trackLength;
    const bool withSelection = committed.SelectedCount() > 0;
    if (withSelection) {
        UpdateSelectionRange(selection, false);
    } else {
        // With nothing selected the whole track is doubled: a track of 16 in 32 steps is pasted at
        // 16 and the length becomes 32, while a track of 20 is capped at 32.
        for (Note& note : committed)
            note.flags |= freeroll::kSelected;
        selection = {0.0f, static_cast<float>(trackLength)};
        newLength = std::min(static_cast<int32_t>(maxLength), 2 * trackLength);
    }
    CopySelection();
    selection.start = selection.end;
    PasteClipboard(!withSelection);
    if (newLength > 0 && newLength <= static_cast<int32_t>(maxLength)) {
        trackLength = newLength;
        WriteTrackLength(newLength);
    }
    repaint();
}

// Flags are flipped, so the same rectangle applied twice undoes itself and a growing rectangle
// needs a fresh working list each time. Sides that only touch do not count: a note from 2 to 3 and
// a rectangle from 3 overlap by 0. A negative w or h hits nothing.
void FreePianoRoll1024::ToggleSelectionInRect(float x, float y, float w, float h)
{
    const auto overlaps = [](float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0) > 0.0f; };
    for (Note& note : working) {
        const float row = static_cast<float>(note.pitch) - static_cast<float>(lowest);
        if (overlaps(note.start, note.End(), x, x + w) && overlaps(row, row + 1.0f, y, y + h))
            note.flags ^= freeroll::kSelected;
    }
    const float from = std::round(x);
    const float to = std::round(x + w);
    workingRange = selection.IsEmpty() ? Range{from, to}
                                       : Range{std::min(selection.start, from), std::max(selection.end, to)};
    UpdateSelectionRange(workingRange, false);
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
