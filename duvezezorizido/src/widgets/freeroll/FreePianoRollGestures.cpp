/*
 * Turns mouse and key input into edits of the note list. HitTest finds the hovered note in the
 * committed list and sets the mode, which then decides what a drag and its release do. A press
 * copies the committed list to the working one; each drag event starts again from the committed
 * list and applies the whole offset since the press, so errors don't add up, and the release
 * copies the result back. Arrow keys rebuild the working list in the same way from running totals,
 * and that result stays pending until CommitWorkingCopy.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

using freeroll::Note;

// Not clamped: a pointer left of the widget gives a negative step. With maxLength 64 and a width
// of 640, x = 25 gives 2.5.
float FreePianoRoll1024::StepAt(float x) const
{
    const float width = static_cast<float>(getWidth());
    return width <= 0.0f ? 0.0f : static_cast<float>(maxLength) * x / width;
}

// Rows count upwards from the bottom edge while y counts down. With 24 rows in 240 pixels, y = 235
// gives 0.5, the lowest row, and y = 0 gives 24, one past the highest.
float FreePianoRoll1024::RowAt(float y) const
{
    const float height = static_cast<float>(getHeight());
    return height <= 0.0f ? 0.0f : static_cast<float>(rows) * (height - y) / height;
}

void FreePianoRoll1024::HitTest(const juce::MouseEvent& e)
{
    const float x = StepAt(e.position.x);
    const float y = RowAt(e.position.y);
    EmitHoveredNote(static_cast<int>(lowest) + static_cast<int>(y));
    // floor, since a cast would pull -0.3 up to row 0 and hit notes from below the bottom edge.
    const int row = static_cast<int>(std::floor(y));
    hovered = -1;
    for (uint32_t i = 0; i < committed.count; ++i) {
        const Note& note = committed[i];
        // The end is exclusive, so of two touching notes 4..6 and 6..8 a pointer at step 6 hits
        // the second.
        if (static_cast<int>(note.pitch) - static_cast<int>(lowest) == row && note.start <= x && x < note.End()) {
            hovered = static_cast<int32_t>(i);
            break;
        }
    }
    if (hovered < 0) {
        // A rubber band keeps its mode over empty space; mouseUp or an import ends it.
        if (mode != kModeRubberBand)
            mode = kModeNone;
        return;
    }
    const Note& note = committed[static_cast<uint32_t>(hovered)];
    if (note.length == 0.0f)
        return;
    // Tested before Shift, so Alt wins when both are held.
    if (e.mods.isAltDown()) {
        mode = kModeVelocity;
        return;
    }
    if (e.mods.isShiftDown()) {
        mode = kModeShiftOverNote;
        return;
    }
    const float sw = maxLength == 0 ? 0.0f : static_cast<float>(getWidth()) / static_cast<float>(maxLength);
    const float noteWidth = note.length * sw;
    // Each edge zone takes 30% of the note, up to 15 scaled pixels, which leaves at least 40% for
    // moving. At scale 1 a 100 pixel note stretches below 15 and from 85 on; a 20 pixel note below
    // 6 and from 14 on.
    const float zone = std::min(0.3f * noteWidth, 15.0f * GetScale());
    const float d = std::floor(e.position.x) - note.start * sw;
    mode = d < zone ? kModeStretchStart : (d < noteWidth - zone ? kModeMove : kModeStretchEnd);
}

void FreePianoRoll1024::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    const int32_t before = hovered;
    HitTest(e);
    switch (mode) {
    case kModeStretchStart:
        setMouseCursor(juce::MouseCursor::LeftEdgeResizeCursor);
        break;
    case kModeStretchEnd:
        setMouseCursor(juce::MouseCursor::RightEdgeResizeCursor);
        break;
    case kModeMove:
        setMouseCursor(juce::MouseCursor::UpDownLeftRightResizeCursor);
        break;
    case kModeVelocity:
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        break;
    default:
        setMouseCursor(juce::MouseCursor::NormalCursor);
        break;
    }
    // The cursor depends on the place within the note and is set on every move, but flags and
    // listeners need work only when the note itself changes.
    if (before == hovered)
        return;
    NoteList& list = Active();
    // The earlier index may date from before an edit that shortened the list, hence the check
    // against count.
    if (before >= 0 && static_cast<uint32_t>(before) < list.count)
        list[static_cast<uint32_t>(before)].flags &= static_cast<uint8_t>(~freeroll::kHovered);
    if (hovered >= 0 && static_cast<uint32_t>(hovered) < list.count)
        list[static_cast<uint32_t>(hovered)].flags |= freeroll::kHovered;
    NotifyNotes(list);
}

void FreePianoRoll1024::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    EmitHoveredNote(-1);
}

// Without Shift the rounded step goes to DeselectAll. With Shift the range is extended: an empty
// range at 4 becomes 4..9 for a press at 9. In a range 4..12 the nearer edge moves, so 6 gives
// 6..12, and the tie at 8 moves the end. The edges therefore can't cross.
void FreePianoRoll1024::MouseDownOnEmpty(const juce::MouseEvent& e, float x)
{
    const float p = std::round(x);
    if (!e.mods.isShiftDown()) {
        DeselectAll(p);
        return;
    }
    if (selection.IsEmpty()) {
        if (p >= selection.start)
            selection.end = p;
        else
            selection.start = p;
    } else if (std::abs(p - selection.start) < std::abs(p - selection.end)) {
        selection.start = p;
    } else {
        selection.end = p;
    }
    UpdateSelectionRange(selection, false);
}

// Needs hovered to be a valid index into the committed list. A plain press on a selected note
// changes nothing, so that a drag can take the whole selection along.
void FreePianoRoll1024::MouseDownOnNote(const juce::MouseEvent& e)
{
    Note& note = committed[static_cast<uint32_t>(hovered)];
    const bool shift = e.mods.isShiftDown();
    if (note.IsSelected()) {
        // The mode test excludes Alt with Shift, which HitTest turns into velocity mode; the note
        // then stays selected for the drag.
        if (shift && mode == kModeShiftOverNote) {
            note.flags &= static_cast<uint8_t>(~freeroll::kSelected);
            UpdateSelectionRange(selection, true);
            hovered = -1;
        }
        return;
    }
    if (!shift) {
        // Must come before the flag is set, or the pressed note would lose it again.
        DeselectAll(0.0f);
        note.flags |= freeroll::kSelected;
        selection = {note.start, note.End()};
    } else {
        note.flags |= freeroll::kSelected;
        if (selection.IsEmpty())
            selection = {note.start, note.End()};
    }
    NotifyRange(selection);
}

void FreePianoRoll1024::mouseDown(const juce::MouseEvent& e)
{
    // Arrow keys leave their result in the working list. It has to be committed first, because
    // HitTest searches the committed list and the copy below would overwrite it.
    CommitWorkingCopy();
    SmartComponent::mouseDown(e);
    HitTest(e);
    downStep = StepAt(e.position.x);
    downRow = RowAt(e.position.y);
    committed.ClearFlags(freeroll::kHighlighted | freeroll::kHovered);
    if (hovered >= 0)
        MouseDownOnNote(e);
    else if (mode == kModeNone)
        MouseDownOnEmpty(e, downStep);
    moving = mode == kModeMove;
    isWorking = true;
    // Copied after the selection and flag changes above, so both lists agree when the drag begins.
    working = committed;
    NotifyNotes(committed);
    repaint();
}

void FreePianoRoll1024::DragStretchStarts(float dx)
{
    // The grabbed note's position within its step goes to SnapDrag, and the one offset it returns
    // serves every selected note.
    const float fraction = hovered >= 0 && static_cast<uint32_t>(hovered) < committed.count
                               ? freeroll::StepFraction(committed[static_cast<uint32_t>(hovered)].start)
                               : 0.0f;
    const float offset = SnapDrag(dx, fraction, false);
    for (uint32_t i = 0; i < working.count; ++i) {
        Note& note = working[i];
        if (!note.IsSelected())
            continue;
        // Limited for each note on its own. For a note 2..4, an offset of -3 is cut to -2 so that
        // it starts at 0, and +5 is cut so that kMinLength remains.
        float change = offset;
        if (note.start + change < 0.0f)
            change = -note.start;
        if (note.length - change < freeroll::kMinLength)
            change = note.length - freeroll::kMinLength;
        // Saved before start changes, so that the length can be derived from it and the right edge
        // stays put.
        const float end = note.End();
        note.start += change;
        note.length = end - note.start;
        freeroll::ResolveOverlaps(working, i, static_cast<float>(maxLength));
    }
}

void FreePianoRoll1024::DragMove(const juce::MouseEvent& e, float dx, float dy)
{
    if (e.mods.isCommandDown()) {
        // The copies move; the notes they came from stay where they were.
        for (uint32_t i = 0; i < committed.count && !working.IsFull(); ++i) {
            if (!committed[i].IsSelected())
                continue;
            // The copy comes from the committed list and so is still selected. Index i means the
            // same note in both lists because mouseDrag has just copied one to the other and
            // Append adds at the end.
            working.Append(committed[i]);
            working[i].flags &= static_cast<uint8_t>(~freeroll::kSelected);
        }
    }
    // The cast drops the fraction, so the pitch changes only after a full row: 0.9 gives 0 and
    // -1.7 gives -1.
    MoveSelection(dx, static_cast<int>(dy));
}

void FreePianoRoll1024::DragVelocity(const juce::MouseEvent& e)
{
    const float height = static_cast<float>(getHeight());
    if (height <= 0.0f)
        return;
    const float pixels = std::round(e.position.y - e.mouseDownPosition.y);
    // Dragging up raises velocity. At a height of 508, ten pixels up give +50, so 100 would become
    // 150 and is held at 127. Dragging back restores 100, since each event starts from the
    // committed value.
    const int d = static_cast<int>(-pixels * 2540.0f / height);
    for (Note& note : working)
        if (note.IsSelected())
            note.velocity = static_cast<uint8_t>(std::clamp(note.velocity + d, 1, 127));
}

// Takes over any drag that didn't begin as an edit. The band is stored as its low corner and size
// in steps and rows: from (8, 3) to (5, 7) it is 5, 3, 3, 4.
void FreePianoRoll1024::DragRubberBand(float x, float y)
{
    mode = kModeRubberBand;
    moving = true;
    band[0] = std::min(downStep, x);
    band[1] = std::min(downRow, y);
    band[2] = std::abs(x - downStep);
    band[3] = std::abs(y - downRow);
    ToggleSelectionInRect(band[0], band[1], band[2], band[3]);
}

void FreePianoRoll1024::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    freePositioning = e.mods.isAltDown();
    // Precedes the right button test, so such a drag shows the unedited notes.
    working = committed;
    if (e.mods.isRightButtonDown())
        return;
    const float x = StepAt(e.position.x);
    const float y = RowAt(e.position.y);
    const float dx = x - downStep;
    const float dy = y - downRow;
    switch (mode) {
    case kModeStretchStart:
        DragStretchStarts(dx);
        break;
    case kModeStretchEnd:
        ResizeSelectionEnd(dx, true);
        break;
    case kModeMove:
        DragMove(e, dx, dy);
        break;
    case kModeVelocity:
        DragVelocity(e);
        break;
    default:
        DragRubberBand(x, y);
        break;
    }
    NotifyNotes(working);
    // Reports the dragged note's own pitch, which can differ from the row under the pointer.
    EmitHoveredNote(hovered >= 0 && static_cast<uint32_t>(hovered) < working.count
                        ? working[static_cast<uint32_t>(hovered)].pitch
                        : static_cast<int>(lowest) + static_cast<int>(y));
    repaint();
}

void FreePianoRoll1024::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    dragStarted = false;
    isWorking = false;
    moving = false;
    const float dx = StepAt(e.position.x) - downStep;
    const float dy = RowAt(e.position.y) - downRow;
    switch (mode) {
    case kModeStretchStart:
    case kModeStretchEnd:
        if (dx != 0.0f) {
            committed = working;
            SortAndPurge(0);
        }
        break;
    case kModeMove:
        // Uses the same truncation as DragMove, so a wobble within one row with no sideways motion
        // commits nothing.
        if (dx != 0.0f || static_cast<int>(dy) != 0) {
            committed = working;
            SortAndPurge(0);
            const float limit = static_cast<float>(maxLength);
            // The moved range can reach past the roll: with maxLength 64, 60..70 becomes 60..64.
            selection = {std::clamp(workingRange.start, 0.0f, limit), std::clamp(workingRange.end, 0.0f, limit)};
            NotifyRange(selection);
        }
        break;
    case kModeRubberBand:
        selection = workingRange;
        // Selection is a flag in the notes, so a rubber band has to commit the list too.
        committed = working;
        WriteNotes(committed);
        break;
    case kModeVelocity:
        if (dy != 0.0f) {
            committed = working;
            WriteNotes(committed);
        }
        break;
    default:
        break;
    }
    if (mode != kModeNone && mode != kModeShiftOverNote)
        repaint();
    // Cleared only after the repaint test above, which still needs the band's mode.
    if (mode == kModeRubberBand)
        mode = kModeNone;
    ResetNudgeState();
}

void FreePianoRoll1024::mouseDoubleClick(const juce::MouseEvent& e)
{
    // The press before it left a copy of the committed list only.
    isWorking = false;
    HitTest(e);
    if (hovered < 0) {
        AddNoteAt(StepAt(e.position.x), RowAt(e.position.y));
        SortAndPurge(0);
    } else {
        // Removal works by marking: the note gets the mark as its start, and SortAndPurge is told
        // how many notes carry it.
        committed[static_cast<uint32_t>(hovered)].start = MarkStart();
        SortAndPurge(1);
    }
    ResetNudgeState();
    WriteNotes(committed);
    repaint();
}

// ---- Keyboard

bool FreePianoRoll1024::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const int code = key.getKeyCode();
    bool handled = true;
    // The limit keeps special keys with large codes out of the letter test.
    if (mods.isCommandDown() && code < 256 && juce::CharacterFunctions::isLetter(static_cast<juce::juce_wchar>(code))) {
        switch (juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code))) {
        case 'A':
            // Pending nudges are committed first, as the flags are set in the committed list.
            CommitWorkingCopy();
            for (Note& note : committed)
                note.flags |= freeroll::kSelected;
            UpdateSelectionRange(selection, true);
            ResetNudgeState();
            NotifyNotes(committed);
            break;
        case 'C':
            CopySelection();
            break;
        case 'D':
            CommitWorkingCopy();
            Duplicate();
            ResetNudgeState();
            break;
        case 'V':
            PasteClipboard(false);
            ResetNudgeState();
            break;
        case 'X':
            CopySelection();
            DeleteSelectedNotes();
            ResetNudgeState();
            break;
        default:
            handled = false;
            break;
        }
    } else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) {
        DeleteSelectedNotes();
        ResetNudgeState();
    } else {
        handled = Nudge(key);
    }
    repaint();
    return handled;
}

// Works out new totals relative to the committed list, not single steps, and passes them to
// ApplyNudge. Without an arrow key or a valid anchor note it returns false and changes nothing.
bool FreePianoRoll1024::Nudge(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    if ((!vertical && !horizontal) || anchorIndex < 0 || static_cast<uint32_t>(anchorIndex) >= committed.count)
        return false;
    const juce::ModifierKeys mods = key.getModifiers();
    float time = nudgeTime;
    int pitch = nudgePitch;
    float length = nudgeLength;
    float fraction = anchorFraction;
    bool onGrid = anchorOnGrid;
    if (vertical) {
        const int step = mods.isShiftDown() ? 12 : 1;
        pitch += code == juce::KeyPress::upKey ? step : -step;
    } else {
        const float direction = code == juce::KeyPress::rightKey ? 1.0f : -1.0f;
        if (mods.isShiftDown()) {
            length += direction * (mods.isAltDown() ? 0.025f : 1.0f);
        } else if (mods.isAltDown()) {
            time += direction * 0.025f;
            // Alt moves the anchor off its old fraction, so later plain steps must alternate with
            // the new one.
            fraction = freeroll::StepFraction(committed[static_cast<uint32_t>(anchorIndex)].start + time);
            onGrid = fraction == 0.0f;
        } else if (fraction == 0.0f) {
            time += direction;
            onGrid = true;
        } else {
            // Alternates between the grid line and the anchor's own fraction.
            if (direction < 0.0f)
                time += onGrid ? fraction - 1.0f : -fraction;
            else
                time += onGrid ? fraction : 1.0f - fraction;
            // An anchor at 2.25 goes right by 0.75 to 3, then by 0.25 to 3.25. From 3 a left step
            // of -0.75 returns it to 2.25, and the next of -0.25 reaches 2.
            onGrid = !onGrid;
        }
    }
    ApplyNudge(time, pitch, length, fraction, onGrid);
    return true;
}

void FreePianoRoll1024::ApplyNudge(float timeOffset, int pitchOffset, float lengthOffset, float fraction,
                                   bool onGrid)
{
    // Holds the previous result. If the new one has the same notes, the totals stay as they were,
    // so pressing on against a limit builds up no hidden offset.
    nudgeSnapshot = working;
    working = committed;
    isWorking = true;
    // On only for these edits: Nudge has already chosen the exact offsets.
    freePositioning = true;
    ResizeSelectionEnd(lengthOffset, false);
    MoveSelection(timeOffset, pitchOffset);
    SortAndPurge(0);
    if (!working.SameNotes(nudgeSnapshot)) {
        nudgeTime = timeOffset;
        nudgePitch = pitchOffset;
        nudgeLength = lengthOffset;
        anchorFraction = fraction;
        anchorOnGrid = onGrid;
    }
    freePositioning = false;
    WriteNotes(working);
}

} // namespace Vellmar::DuveZezorizIdo
