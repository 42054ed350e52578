/*
 * Turns pointer and key input into edits of the note grid. Hovering picks a drag mode from the
 * part of the note under the pointer; the press keeps that mode and records the note and its
 * length. While a note is moved or resized, only offsets and a preview length change, and the
 * release applies them through the grid operations. Track length, parameter drags, free drawing
 * and right-button erasing change the grid during the drag itself. The release then clears the
 * gesture state, writes the parameters and reports the edited note, so its steps must run in that
 * order.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Compares row and column, so the cell passed in must be a note's start cell to match an entry.
bool SelectionHolds(const std::vector<PianoRoll::Cell>& selection, PianoRoll::Cell cell)
{
    return std::find(selection.begin(), selection.end(), cell) != selection.end();
}
} // namespace

// The order of the tests is their priority: track-length handle, empty cell, parameter-only
// editing, resize handles, top quarter, then move. The first match returns, so moving a test
// changes which gesture wins where zones overlap.
void PianoRoll::UpdateDragMode(float x, float y)
{
    // Guards the divisions below and the unchecked grid access; the drag mode stays as it was.
    if (rows == 0 || steps == 0 || noteGrid.Empty())
        return;
    const float w = static_cast<float>(getWidth()) / static_cast<float>(steps);
    const float h = static_cast<float>(getHeight()) / static_cast<float>(rows);
    const Cell cell = CellAt(x, y);
    int32_t start = -1;
    float fineColumn = static_cast<float>(cell.column);
    if (lengthInHalfSteps) {
        const auto [fineRow, fine] = CellAtFine(x, y);
        fineColumn = fine;
        start = FindNoteStartFine(static_cast<int32_t>(fineRow), fine);
    } else {
        start = FindNoteStart(cell.row, cell.column);
    }
    // Holds the note's start when a note is under the pointer, otherwise the bare cell. DragOther
    // later uses it as the fixed corner of the rubber band.
    hovered = {cell.row, start >= 0 ? start : cell.column};
    // The track-length handle.
    if (IsBound(kTrackLength) && cell.row >= 0 && cell.row < rows) {
        const float length = trackLengths[static_cast<size_t>(cell.row)];
        // The handle reaches a third of a step to each side of the row's end: with 30-pixel steps
        // and a length of 8, x between 230 and 250 hits it. It also wins over a note lying there.
        if (length * w - w / 3.0f < x && x < length * w + w / 3.0f) {
            dragMode = DragMode::kTrackLength;
            return;
        }
    }
    if (start < 0) {
        // A rubber band survives passing over empty cells; mouseUp is what ends it.
        if (dragMode != DragMode::kRubberBand)
            dragMode = DragMode::kNone;
        return;
    }
    const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
    const bool inTopQuarter = static_cast<float>(cell.row) * h <= y && y < static_cast<float>(cell.row) * h + h / 4.0f;
    const bool hasParam1 = IsBound(kParam1State);
    const bool hasParam2 = IsBound(kParam2State);
    // With step editing off, a note can only have its parameters dragged, and its whole height
    // serves for that, not just the top quarter. Shift picks param2 if it is bound, otherwise
    // param1 is used.
    if (!enableStepEdit) {
        if (!enableDragTopStep)
            dragMode = DragMode::kNone;
        else if (shift && hasParam2)
            dragMode = DragMode::kParam2;
        else
            dragMode = hasParam1 ? DragMode::kParam1 : DragMode::kNone;
        return;
    }
    const float length = noteGrid.At(cell.row, start);
    // Position of the note's last step: start 4 and length 3 give 6, so the right edge is at 7
    // steps. With half steps, start 4 and length 1.5 give 4.5 and an edge at 5.5 steps.
    const float last = static_cast<float>(start) + length - 1.0f;
    const float end = lengthInHalfSteps ? last * w + w : (std::floor(last) + 1.0f) * w;
    // A note of half a step is w / 2 wide, so two handles of w / 6 still leave a middle third for
    // moving it.
    const float handle = lengthInHalfSteps && length < 1.0f ? w / 6.0f : w / 3.0f;
    if (enableNotesResizing) {
        const float startX = static_cast<float>(start) * w;
        if (cell.column == start && startX < x && x < startX + handle) {
            dragMode = DragMode::kResizeStart;
            return;
        }
        const bool inLastColumn = lengthInHalfSteps ? std::abs(fineColumn - last) <= 0.5f
                                                    : cell.column == static_cast<int32_t>(std::floor(last));
        if (inLastColumn && end - handle < x && x < end) {
            dragMode = DragMode::kResizeEnd;
            return;
        }
    }
    if (enableDragTopStep && inTopQuarter) {
        // With neither parameter bound, the top quarter has nothing of its own to drag and moves
        // the note like the rest of it.
        if (!hasParam1 && !hasParam2)
            dragMode = DragMode::kMove;
        else if (shift && hasParam2)
            dragMode = DragMode::kParam2;
        else if (hasParam1)
            dragMode = DragMode::kParam1;
        return;
    }
    dragMode = DragMode::kMove;
}

void PianoRoll::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    const Cell before = hovered;
    UpdateDragMode(e.position.x, e.position.y);
    using Cursor = juce::MouseCursor;
    switch (dragMode) {
    case DragMode::kResizeStart:
        setMouseCursor(enableNotesResizing ? Cursor::LeftEdgeResizeCursor : Cursor::NormalCursor);
        break;
    case DragMode::kResizeEnd:
        setMouseCursor(enableNotesResizing ? Cursor::RightEdgeResizeCursor : Cursor::NormalCursor);
        break;
    case DragMode::kMove:
        setMouseCursor(Cursor::UpDownLeftRightResizeCursor);
        break;
    case DragMode::kTrackLength:
        setMouseCursor(Cursor::LeftRightResizeCursor);
        break;
    case DragMode::kParam1:
    case DragMode::kParam2:
        setMouseCursor(Cursor::UpDownResizeCursor);
        break;
    default:
        setMouseCursor(Cursor::NormalCursor);
        break;
    }
    // Reports only when the pointer reaches another note or cell, not on each pixel of movement.
    if (dragMode != DragMode::kNone && hovered != before)
        SendEditedNoteInfo();
}

void PianoRoll::mouseDown(const juce::MouseEvent& e)
{
    ClearEditedNote();
    // mouseDrag compares this with the current screen position to learn how far the component
    // itself has moved since the press.
    screenPositionAtPress = getScreenPosition();
    SmartComponent::mouseDown(e);
    const Cell cell = CellAt(e.position.x, e.position.y);
    if (!selection.empty()) {
        // A press counts as inside when it falls on a step that a selected note covers: start 4
        // with length 2 accepts columns 4 and 5, not 6. The range checks come before At, which
        // does no checking.
        const bool insideSelected = std::any_of(selection.begin(), selection.end(), [&](const Cell& selected) {
            return selected.row == cell.row && selected.column <= cell.column && selected.row >= 0
                   && selected.row < rows && selected.column >= 0 && selected.column < steps
                   && static_cast<float>(cell.column) < static_cast<float>(selected.column)
                                                           + noteGrid.At(selected.row, selected.column);
        });
        if (!insideSelected) {
            // A press outside the selection only drops it and returns before a note is picked up.
            selection.clear();
            repaint();
            return;
        }
    }
    int32_t start = -1;
    if (lengthInHalfSteps) {
        const auto [fineRow, fine] = CellAtFine(e.position.x, e.position.y);
        start = FindNoteStartFine(static_cast<int32_t>(fineRow), fine);
    } else {
        start = FindNoteStart(cell.row, cell.column);
    }
    editedNote = {cell.row, start >= 0 ? start : cell.column};
    const bool inside = editedNote.row >= 0 && editedNote.row < rows && editedNote.column >= 0
                        && editedNote.column < steps && !noteGrid.Empty();
    // The length at the press is the base for the resize previews; an edit that is still pending
    // does not alter it. It is 0 for a cell without a note start.
    startLength = inside ? noteGrid.At(editedNote.row, editedNote.column) : 0.0f;
    editedLength = startLength;
    repaint();
}

// Previews a drag of the left edge; the right edge stays put. A positive d shortens the note, a
// negative one lengthens it. The grid is untouched until ReleaseEdit applies columnOffset.
void PianoRoll::DragResizeStart(int32_t column)
{
    if (!enableNotesResizing)
        return;
    int32_t d = column - editedNote.column;
    if (!selection.empty()) {
        for (const Cell& selected : selection) {
            const float length = noteGrid.At(selected.row, selected.column);
            // One d has to suit the whole selection, so each note may tighten it. With lengths 4
            // and 2 and d = 3, the first accepts 3 and the second cuts it to 1. Growth to the left
            // stops at step 0.
            if (length - static_cast<float>(d) >= 1.0f) {
                if (selected.column + d < 0)
                    d = -selected.column;
            } else {
                d = static_cast<int32_t>(length - 1.0f);
            }
        }
        columnOffset = d;
        editedLength = startLength - static_cast<float>(d);
        return;
    }
    const float remaining = startLength - static_cast<float>(d);
    if (!lengthInHalfSteps) {
        // Keeps one step: for length 3 and d = 4 the offset becomes 2, which puts the start on the
        // note's last cell, and the preview length is 1.
        if (remaining < 1.0f)
            d = static_cast<int32_t>(startLength) - 1;
        columnOffset = d;
        editedLength = std::max(remaining, 1.0f);
        return;
    }
    // A fractional note may shrink to its last half step: length 2.5 dragged by 3 gives an offset
    // of 2 and a length of 0.5. A whole-numbered length stops at 1.
    if (remaining < 0.5f)
        d = static_cast<int32_t>(std::ceil(startLength)) - 1;
    columnOffset = d;
    const bool whole = startLength == std::floor(startLength);
    editedLength = std::max(remaining, whole ? 1.0f : 0.5f);
}

// Previews a drag of the right edge within two limits: how far the note may grow before the last
// step and how far it may shrink. editedLength carries the result to ReleaseEdit.
void PianoRoll::DragResizeEnd(const juce::MouseEvent& e, int32_t column)
{
    if (!enableNotesResizing)
        return;
    // The largest growth ends the note (each selected note) at the last step.
    float growth = static_cast<float>(steps - editedNote.column) - startLength;
    float shrink = 1.0f - startLength;
    if (!selection.empty()) {
        growth = static_cast<float>(steps);
        shrink = -static_cast<float>(steps);
        for (const Cell& selected : selection) {
            const float length = noteGrid.At(selected.row, selected.column);
            // The note with the least room decides for all. In 16 steps, a note at 12 with length
            // 2 allows a growth of 2, and lengths 3 and 2 together allow a shrink of only 1.
            growth = std::min(growth, static_cast<float>(steps - selected.column) - length);
            shrink = std::max(shrink, 1.0f - length);
        }
    }
    if (!lengthInHalfSteps) {
        // The change that makes the pointer's column the last one covered: start 4, length 3 and
        // pointer column 8 give 2, so the new length 5 covers 4 to 8.
        const int32_t v = column - static_cast<int32_t>(startLength) - editedNote.column + 1;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        endOffset = std::clamp(v, static_cast<int32_t>(shrink), std::max(static_cast<int32_t>(shrink),
                                                                       static_cast<int32_t>(growth)));
        editedLength = startLength + static_cast<float>(endOffset);
        return;
    }
    const float fine = CellAtFine(e.position.x, e.position.y).second;
    const float v = fine - (static_cast<float>(editedNote.column) + startLength - 0.5f);
    // Half-step lengths may go half a step below the whole-step limit: length 2 has a shrink of
    // -1, so the change may reach -1.5 and leave 0.5.
    const float change = v < shrink - 0.5f ? shrink - 0.5f : std::min(v, growth);
    endOffset = static_cast<int32_t>(change);
    editedLength = startLength + change;
}

// Measures from the pressed cell, not the note's start, so a note grabbed in its middle does not
// jump. The offsets are applied on release.
void PianoRoll::DragMove(Cell pointer, const juce::MouseEvent& e)
{
    const Cell press = CellAt(e.mouseDownPosition.x, e.mouseDownPosition.y);
    int32_t dc = pointer.column - press.column;
    int32_t dr = pointer.row - press.row;
    // Each note narrows the same dc and dr, so a selection stops as a block when its first note
    // meets an edge. In 16 steps, a note at 12 with length 2 limits dc to 2.
    auto limit = [&](const Cell& note) {
        if (note.row < 0 || note.row >= rows || note.column < 0 || note.column >= steps)
            return;
        const float length = noteGrid.At(note.row, note.column);
        dc = std::max(dc, -note.column);
        dc = std::min(dc, static_cast<int32_t>(static_cast<float>(steps) - (static_cast<float>(note.column) + length)));
        dr = std::clamp(dr, -note.row, std::max(-note.row, rows - note.row - 1));
    };
    if (selection.empty())
        limit(editedNote);
    else
        for (const Cell& selected : selection)
            limit(selected);
    columnOffset = dc;
    rowOffset = dr;
}

// Handles drags that began on no note: a rubber band once the pointer leaves the hovered cell in
// multi-select, otherwise free drawing if enabled. The result tells mouseDrag whether to repaint.
bool PianoRoll::DragOther(Cell pointer)
{
    if (!multiSelect || pointer == hovered || !hovered.IsSet()) {
        // The mode left as kNone is what lets mouseUp add a note at the pressed cell.
        if (!freeDraw) {
            dragMode = DragMode::kNone;
            return false;
        }
        dragMode = DragMode::kFreeDraw;
        const int32_t row = std::clamp(pointer.row, 0, std::max(0, rows - 1));
        const int32_t column = std::clamp(pointer.column, 0, std::max(0, steps - 1));
        AddNote(row, column);
        editedNote = {row, column};
        // Drawn notes are written on each drag event rather than only on release.
        WriteParameters();
        return true;
    }
    dragMode = DragMode::kRubberBand;
    const int32_t row = std::clamp(pointer.row, 0, std::max(0, rows - 1));
    const int32_t column = std::clamp(pointer.column, 0, std::max(0, steps - 1));
    // The band spans both corner cells whichever way it is drawn: hovered column 6 and pointer
    // column 3 give column 3 and width 4.
    bandColumn = std::min(column, hovered.column);
    bandRow = std::min(row, hovered.row);
    bandWidth = std::abs(column - hovered.column) + 1;
    bandHeight = std::abs(row - hovered.row) + 1;
    SelectRect(bandColumn, bandRow, bandWidth, bandHeight);
    return true;
}

void PianoRoll::mouseDrag(const juce::MouseEvent& e)
{
    SmartComponent::mouseDrag(e);
    const juce::Point<int> moved = getScreenPosition() - screenPositionAtPress;
    const Cell pointer = CellAt(e.position.x - static_cast<float>(moved.x), e.position.y - static_cast<float>(moved.y));
    // Erases the notes the pointer passes over, whatever the drag mode; mouseUp writes the result.
    if (e.mods.isRightButtonDown()) {
        if (RemoveNote(pointer.row, pointer.column, true))
            repaint();
        return;
    }
    // The value slots let go of their note once a drag works on a different cell.
    if (externallyEdited != hovered)
        externallyEdited = Cell();
    bool changed = true;
    switch (dragMode) {
    case DragMode::kResizeStart:
        DragResizeStart(pointer.column);
        break;
    case DragMode::kResizeEnd:
        DragResizeEnd(e, pointer.column);
        break;
    case DragMode::kMove:
        DragMove(pointer, e);
        break;
    case DragMode::kTrackLength: {
        const int32_t width = getWidth();
        // Adding half a step makes the truncation below round to the nearest step: at width 320
        // with 16 steps, x = 75 becomes 85, or 4.25 steps, and gives 4.
        const int32_t halfStep = steps > 0 ? width / steps / 2 : 0;
        const float x = std::clamp(e.position.x + static_cast<float>(halfStep), 0.0f, static_cast<float>(width));
        if (width > 0)
            SetTrackLength(editedNote.row,
                           static_cast<float>(static_cast<int32_t>(x / static_cast<float>(width)
                                                                   * static_cast<float>(steps))));
        break;
    }
    case DragMode::kParam1: {
        // The distance is the total since the press, not since the last event. Screen y grows
        // downwards, hence the negation: 30 pixels up at a sensitivity of 0.004 give +0.12.
        const float dy = e.position.y - e.mouseDownPosition.y;
        AdjustParam1(editedNote.row, editedNote.column,
                     static_cast<float>(-juce::roundToInt(dy)) * param1Sensitivity);
        changed = !enableStepEdit;
        break;
    }
    case DragMode::kParam2: {
        const float dy = e.position.y - e.mouseDownPosition.y;
        AdjustParam2(editedNote.row, editedNote.column,
                     static_cast<float>(-juce::roundToInt(dy)) * param2Sensitivity);
        break;
    }
    default:
        changed = DragOther(pointer);
        break;
    }
    SendEditedNoteInfo();
    if (changed)
        repaint();
}

// Applies the previewed offsets to the grid. selectedLengths must match the selection index by
// index and hold the lengths from before the first edit.
void PianoRoll::ReleaseEdit(const juce::MouseEvent& e, const std::vector<float>& selectedLengths)
{
    switch (dragMode) {
    case DragMode::kResizeStart:
        if (!enableNotesResizing)
            break;
        if (selection.empty()) {
            MoveNoteStart(editedNote.row, editedNote.column, editedNote.column + columnOffset);
        } else {
            for (Cell& selected : selection) {
                const int32_t newStart = selected.column + columnOffset;
                // The entry follows its note only if a note really starts at the new column, as a
                // true result alone just means the call was handled.
                if (MoveNoteStart(selected.row, selected.column, newStart) && FindNoteStart(selected.row, newStart) == newStart)
                    selected.column = newStart;
            }
        }
        break;
    case DragMode::kResizeEnd:
        if (!enableNotesResizing)
            break;
        if (selection.empty()) {
            if (lengthInHalfSteps)
                SetNoteEndFine(editedNote.row, editedNote.column,
                               static_cast<float>(editedNote.column) + editedLength - 1.0f);
            else
                SetNoteEnd(editedNote.row, editedNote.column,
                           editedNote.column + static_cast<int32_t>(editedLength) - 1);
        } else {
            for (size_t i = 0; i < selection.size(); ++i) {
                const Cell& selected = selection[i];
                // Each selected note gets the same change, not the same length: if the edited note
                // goes from 3 to 5, one of length 2 becomes 4.
                const float length = selectedLengths[i] + (editedLength - startLength);
                if (lengthInHalfSteps)
                    SetNoteEndFine(selected.row, selected.column, static_cast<float>(selected.column) + length - 1.0f);
                else
                    SetNoteEnd(selected.row, selected.column, selected.column + static_cast<int32_t>(length) - 1);
            }
        }
        break;
    case DragMode::kMove: {
        // Alt is read at the release, so copy or move can still be decided during the drag.
        const bool copy = e.mods.isAltDown();
        if (selection.empty()) {
            MoveNote(editedNote.row, editedNote.column, std::min(rows - 1, editedNote.row + rowOffset),
                     editedNote.column + columnOffset, copy, 0.0f);
        } else {
            for (size_t i = 0; i < selection.size(); ++i) {
                Cell& selected = selection[i];
                const Cell target{std::min(rows - 1, selected.row + rowOffset), selected.column + columnOffset};
                // Passing the recorded length keeps this move independent of what earlier moves in
                // the loop did to the grid.
                if (MoveNote(selected.row, selected.column, target.row, target.column, copy, selectedLengths[i]))
                    selected = target;
            }
        }
        break;
    }
    case DragMode::kRubberBand:
        repaint();
        break;
    default:
        break;
    }
}

void PianoRoll::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
    // Taken before ReleaseEdit, which changes the cells these lengths are read from. Entries
    // outside the grid get 0 so the indices still line up with the selection.
    std::vector<float> selectedLengths;
    for (const Cell& selected : selection)
        selectedLengths.push_back(selected.row >= 0 && selected.row < rows && selected.column >= 0
                                          && selected.column < steps
                                      ? noteGrid.At(selected.row, selected.column)
                                      : 0.0f);
    ReleaseEdit(e, selectedLengths);
    if (e.mods.isRightButtonDown()) {
        if (enableStepEdit)
            RemoveNote(editedNote.row, editedNote.column, true);
    } else {
        // No gesture took hold, so this was a plain click on a cell without a note.
        if (enableStepEdit && dragMode == DragMode::kNone)
            AddNote(editedNote.row, editedNote.column);
        if (editMode) {
            // Looked up after AddNote, so a note just created becomes the target of the value
            // slots; an empty cell clears it.
            const int32_t start = FindNoteStart(editedNote.row, editedNote.column);
            externallyEdited = start >= 0 ? Cell{editedNote.row, start} : Cell();
        }
    }
    if (!showSelectedStep)
        ClearEditedNote();
    if (multiSelect) {
        selection.erase(std::remove(selection.begin(), selection.end(), Cell()), selection.end());
        if (!selection.empty()) {
            const Cell first = selection.front();
            // The first selected note stands in as the edited one, with zero offsets and its
            // current length, so the next drag of the group starts from fresh values.
            editedNote = first;
            columnOffset = 0;
            rowOffset = 0;
            endOffset = 0;
            startLength = first.row < rows && first.column < steps ? noteGrid.At(first.row, first.column) : 0.0f;
            editedLength = startLength;
        }
    }
    param1DragStart = -1.0f;
    param2DragStart = -1.0f;
    hovered = Cell();
    // Must be reset here, because UpdateDragMode keeps this mode over empty cells.
    if (dragMode == DragMode::kRubberBand)
        dragMode = DragMode::kNone;
    WriteParameters();
    SendEditedNoteInfo();
    repaint();
}

// True tells JUCE that the key was consumed; false lets it travel on to other components.
bool PianoRoll::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::deleteKey) {
        if (!enableDelKey)
            return false;
        if (!selection.empty()) {
            // Loops over a copy, so the iteration does not depend on the member list staying
            // unchanged during the removals.
            for (const Cell& selected : std::vector<Cell>(selection))
                RemoveNote(selected.row, selected.column, false);
            selection.clear();
            ClearEditedNote();
        } else {
            if (!editedNote.IsSet())
                return false;
            RemoveNote(editedNote.row, editedNote.column, true);
        }
        WriteParameters();
        repaint();
        return true;
    }
    if (enableSelectAll && multiSelect && key.getModifiers().isCtrlDown()
        && (key.getKeyCode() == 'A' || key.getKeyCode() == 'a')) {
        SelectRect(0, 0, steps, rows);
        return false;
    }
    return false;
}

void PianoRoll::SelectRect(int32_t column, int32_t row, int32_t width, int32_t height)
{
    // Makes the pending length change zero, since ReleaseEdit adds editedLength - startLength to
    // the selected notes.
    startLength = editedLength;
    selection.clear();
    // The rectangle is cut to the grid: width 4 from column 14 of 16 steps visits only 14 and 15.
    for (int32_t c = std::max(0, column); c < std::min(steps, column + width); ++c)
        for (int32_t r = std::max(0, row); r < std::min(rows, row + height); ++r) {
            // Touching any part of a note selects it by its start, even one outside the rectangle.
            // A note at 2 with length 4 is met at columns 4 and 5 of a band starting at 4, but is
            // added once.
            const int32_t start = FindNoteStart(r, c);
            if (start >= 0 && !SelectionHolds(selection, {r, start}))
                selection.push_back({r, start});
        }
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
