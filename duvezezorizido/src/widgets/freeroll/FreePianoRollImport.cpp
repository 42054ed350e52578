/*
 * Replaces the roll's notes with those of a MIDI file, or shows a popup if reading fails. The file
 * is read into a separate list, so a failure leaves the roll untouched. Imported notes are shifted
 * to suit the roll's pitch range, and those still outside it are marked and purged.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include "duvezezorizido/src/dialogs/IMessagePopup.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/freeroll/FreeRollMidiFile.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

void FreePianoRoll1024::ImportMidiFile(const std::string& path)
{
    NoteList imported;
    const freeroll::MidiFileError error = freeroll::ReadMidiFileNotes(path, static_cast<float>(maxLength), imported);
    if (error != freeroll::MidiFileError::kNone) {
        ShowImportError(freeroll::MidiFileErrorText(error, path));
        return;
    }
    committed = imported;
    if (mode == kModeRubberBand)
        mode = kModeNone;
    // Ends any pending gesture or nudge, whose old working list could otherwise replace the
    // import.
    moving = false;
    isWorking = false;
    SortAndPurge(0);

    const int lo = static_cast<int>(lowest);
    const int hi = static_cast<int>(lowest + rows);
    // Inverted limits, so the first note sets both.
    int pmin = 128;
    int pmax = 0;
    for (const freeroll::Note& note : committed) {
        pmin = std::min<int>(pmin, note.enteredPitch);
        pmax = std::max<int>(pmax, note.enteredPitch);
    }
    if (const int shift = freeroll::OctaveShift(pmin, pmax, lo, hi); shift != 0)
        Transpose(shift);

    uint32_t marked = 0;
    for (freeroll::Note& note : committed) {
        // hi is exclusive: with lowest 36 and 48 rows, 83 stays and 84 goes.
        if (note.enteredPitch < lo || note.enteredPitch >= hi) {
            note.start = MarkStart();
            ++marked;
        }
    }
    SortAndPurge(marked);
    WriteNotes(committed);
}

IMessagePopup* FreePianoRoll1024::FindMessagePopup()
{
    // Only a successful lookup is kept; a failed one is tried again next time.
    if (messagePopup == nullptr && topComponent != nullptr)
        messagePopup = dynamic_cast<MessagePopup*>(topComponent->FindChildByName("MessagePopup", true));
    return messagePopup;
}

void FreePianoRoll1024::ShowImportError(const std::string& text)
{
    IMessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    popup->Reset(4);
    popup->SetMessage(text);
    popup->Open();
}

} // namespace Vellmar::DuveZezorizIdo
