/*
 * Turns the bytes of a MIDI file into free-roll notes and words the errors shown when that fails.
 * Data flows from path to bytes to structural check to JUCE reader to NoteList, and each stage
 * returns early with an error once its input is unusable. The structural check walks the bytes
 * itself, so JUCE parses nothing that failed it. The list is emptied before anything can fail, so
 * a caller never sees old notes beside an error. The octave shift stands apart and works on plain
 * pitch numbers.
 */
#include "duvezezorizido/src/widgets/freeroll/FreeRollMidiFile.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstring>

namespace Vellmar::DuveZezorizIdo::freeroll {
namespace {

// Assembles the value byte by byte, so the result does not depend on the machine's byte order or
// on alignment. The caller must have checked that four bytes are present.
uint32_t MidiFileBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A variable-length quantity of at most four bytes within [p, end); false
// when it runs past end or is longer.
bool MidiFileSkipVarLength(const uint8_t*& p, const uint8_t* end, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end)
            return false;
        const uint8_t byte = *p++;
        // Seven payload bits per byte, high group first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        // Four bytes fill 28 bits, so the shift cannot overflow.
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return true;
    }
    return false;
}

// The events of one track chunk, running status as the reader keeps it
// (meta and SysEx events leave it as it was).
bool MidiFileTrackIsWellFormed(const uint8_t* p, const uint8_t* end)
{
    uint8_t runningStatus = 0;
    while (p < end) {
        uint32_t delta = 0;
        // A delta time must be followed by an event, so a chunk that ends right after one is
        // refused.
        if (!MidiFileSkipVarLength(p, end, delta) || p >= end)
            return false;
        uint8_t status = *p;
        // A byte below 0x80 is already the first data byte of a running-status event, so p stays
        // on it and the data count below includes it.
        if (status >= 0x80)
            ++p;
        else if (runningStatus == 0)
            return false;
        else
            status = runningStatus;
        if (status == 0xFF) {
            if (p >= end)
                return false;
            ++p; // meta type
            uint32_t length = 0;
            // The length is compared with the bytes left rather than added to p first, which would
            // form a pointer beyond the buffer.
            if (!MidiFileSkipVarLength(p, end, length) || length > static_cast<size_t>(end - p))
                return false;
            p += length;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!MidiFileSkipVarLength(p, end, length) || length > static_cast<size_t>(end - p))
                return false;
            p += length;
        } else if (status >= 0xF1) {
            return false; // no system common or real-time events in a file
        } else {
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel messages two.
            const size_t dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (dataBytes > static_cast<size_t>(end - p))
                return false;
            p += dataBytes;
            runningStatus = status;
        }
    }
    return true;
}

} // namespace

bool IsWellFormedMidiFile(const uint8_t* data, size_t size)
{
    // 14 bytes are the 8-byte chunk head plus the smallest header body of 6. This test also keeps
    // size - 8 below from wrapping.
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0)
        return false;
    const uint32_t headerLength = MidiFileBigEndian32(data + 4);
    if (headerLength < 6 || headerLength > size - 8)
        return false;
    const unsigned tracks = (unsigned(data[10]) << 8) | data[11];
    const unsigned division = (unsigned(data[12]) << 8) | data[13];
    // Bit 15: an SMPTE division, which has no quarter note.
    if ((division & 0x8000u) != 0 || division == 0)
        return false;
    // A header longer than 6 bytes is accepted and its extra bytes are stepped over. From here on
    // position never exceeds size, which keeps the unsigned subtractions in the loop valid.
    size_t position = 8 + headerLength;
    for (unsigned t = 0; t < tracks; ++t) {
        if (size - position < 8)
            return false;
        const uint8_t* chunk = data + position;
        const uint32_t length = MidiFileBigEndian32(chunk + 4);
        if (length > size - position - 8)
            return false;
        // Chunks of another type count towards the declared number but are passed over by length,
        // their content unread.
        if (std::memcmp(chunk, "MTrk", 4) == 0 && !MidiFileTrackIsWellFormed(chunk + 8, chunk + 8 + length))
            return false;
        position += 8 + static_cast<size_t>(length);
    }
    return position == size;
}

MidiFileError ReadMidiNotes(const uint8_t* data, size_t size, float maxLength, NoteList& notes)
{
    notes.count = 0;
    if (!IsWellFormedMidiFile(data, size))
        return MidiFileError::kInvalid;
    // The stream refers to the caller's bytes without copying them, so data must stay alive until
    // the reading is done.
    juce::MemoryInputStream stream(data, size, false);
    juce::MidiFile file;
    // The true argument makes JUCE pair note-ons with their note-offs, which fills the
    // noteOffObject used below.
    if (!file.readFrom(stream, true))
        return MidiFileError::kInvalid;
    const double ticksPerQuarter = file.getTimeFormat();
    if (ticksPerQuarter <= 0.0)
        return MidiFileError::kInvalid;
    // Both loops stop once the list is full, so Append below always has room. A file with more
    // notes still returns kNone with the first ones kept.
    for (int t = 0; t < file.getNumTracks() && !notes.IsFull(); ++t) {
        const juce::MidiMessageSequence& track = *file.getTrack(t);
        for (int e = 0; e < track.getNumEvents() && !notes.IsFull(); ++e) {
            const juce::MidiMessageSequence::MidiEventHolder& event = *track.getEventPointer(e);
            const juce::MidiMessage& on = event.message;
            if (!on.isNoteOn(false) || event.noteOffObject == nullptr)
                continue;
            const float end = static_cast<float>(event.noteOffObject->message.getTimeStamp() / ticksPerQuarter);
            // A note reaching the limit is dropped whole, not shortened. At 480 ticks per quarter,
            // a note-off at tick 960 ends at step 2.0, which a maxLength of 2 already refuses.
            if (end >= maxLength)
                continue;
            Note note;
            note.start = static_cast<float>(on.getTimeStamp() / ticksPerQuarter);
            note.length = end - note.start;
            note.pitch = static_cast<uint8_t>(on.getNoteNumber());
            note.enteredPitch = note.pitch;
            note.velocity = on.getVelocity();
            note.channel = static_cast<uint8_t>(on.getChannel());
            notes.Append(note);
        }
    }
    return MidiFileError::kNone;
}

MidiFileError ReadMidiFileNotes(const std::string& path, float maxLength, NoteList& notes)
{
    notes.count = 0;
    if (path.empty())
        return MidiFileError::kMissing;
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    if (!file.existsAsFile())
        return MidiFileError::kMissing;
    juce::FileInputStream stream(file);
    if (stream.failedToOpen())
        return MidiFileError::kCorrupted;
    // Checked before the file is loaded, so an oversized one is never pulled into memory.
    if (stream.getTotalLength() > static_cast<juce::int64>(kMaxMidiFileBytes))
        return MidiFileError::kInvalid;
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes);
    return ReadMidiNotes(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize(), maxLength, notes);
}

std::string MidiFileErrorText(MidiFileError error, const std::string& path)
{
    const std::string opening = "An error occured when trying to open the file " + path + ".";
    switch (error) {
    case MidiFileError::kMissing:
        return opening + " The file may be missing.";
    case MidiFileError::kCorrupted:
        return opening + " The file may be corrupted.";
    case MidiFileError::kInvalid:
        return opening + " The file is not a valid MIDI file.";
    // kNone leaves the switch and gets the empty string. Without a default label, compilers can
    // warn when a new enumerator has no text.
    case MidiFileError::kNone:
        break;
    }
    return {};
}

int OctaveShift(int pmin, int pmax, int lo, int hi)
{
    int s = 0;
    // With rows [36, 84), pitches 20..30 go up twice: 12 leaves the lowest at 32, 24 brings it to
    // 44 and the loop stops. If the next octave would push the highest out, the shift reached so
    // far is kept.
    if (pmin < lo && pmax <= hi) {
        while (pmax + s + 12 < hi) {
            s += 12;
            if (pmin + s >= lo)
                break;
        }
    } else if (pmax >= hi) {
        // The mirror case: 90..100 in the same rows moves by -24 to 66..76. A span too wide to
        // move without losing its lowest pitch stays at 0.
        while (pmin + s - 12 >= lo) {
            s -= 12;
            if (pmax + s < hi)
                break;
        }
    }
    return s;
}

} // namespace Vellmar::DuveZezorizIdo::freeroll
