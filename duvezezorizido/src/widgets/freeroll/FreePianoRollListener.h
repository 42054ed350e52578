#pragma once

#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

template <uint32_t MaxNotes>
class FreePianoRoll;
template <uint32_t MaxNotes>
class FreePianoRollListener;

// A companion of a free piano roll (its velocity lane, its range display):
// the roll tells it the list it paints and its selection range. A listener
// registers itself once the whole GUI is built; the roll and its listeners
// forget each other when either is destroyed. Built for 1024 notes only.
// Message thread.
template <>
class FreePianoRollListener<freeroll::kMaxNotes>
{
public:
    FreePianoRollListener() = default;
    FreePianoRollListener(const FreePianoRollListener&) = delete;
    FreePianoRollListener& operator=(const FreePianoRollListener&) = delete;
    virtual ~FreePianoRollListener();

    // The roll's current list (committed or working).
    virtual void NotesChanged(const freeroll::NoteList& notes) = 0;
    // Start and end in steps.
    virtual void SelectionRangeChanged(const float range[2]) = 0;

    // For companions that edit the roll; nothing while unlinked.
    // The roll's selection range, told to its other listeners; the roll repaints.
    void SetSelectionRange(const float range[2]);
    // The roll's working list (working flag set, hover and drag state
    // cleared), told to its other listeners; the roll repaints.
    void PushWorkingNotes(const freeroll::NoteList& notes);

    // Appends this listener to the roll's list (once) and links it.
    void LinkTo(FreePianoRoll<freeroll::kMaxNotes>& roll);
    FreePianoRoll<freeroll::kMaxNotes>* GetLinkedRoll() const { return linkedRoll; }

private:
    friend class FreePianoRoll<freeroll::kMaxNotes>;
    FreePianoRoll<freeroll::kMaxNotes>* linkedRoll = nullptr; // not owned
};

} // namespace Vellmar::DuveZezorizIdo
