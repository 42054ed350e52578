#pragma once

#include "duvezezorizido/src/widgets/freeroll/FreeRollNotes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo::freeroll {

// Reading a standard MIDI file into free-roll notes, one step per quarter
// note. Synchronous; message thread (it reads the file).

enum class MidiFileError
{
    kNone,
    kMissing,   // empty path, no such file, or a folder
    kCorrupted, // the file cannot be opened
    kInvalid    // not a valid MIDI file
};

// The largest file read.
constexpr size_t kMaxMidiFileBytes = 209715200;

// Our own pass before the MIDI reader sees the bytes: the "MThd" header, a
// division in ticks per quarter note (an SMPTE or zero division is refused),
// every chunk within the file, every event of an "MTrk" chunk (delta time,
// running status, data, meta and SysEx lengths) within its chunk, and no
// bytes after the declared chunks.
bool IsWellFormedMidiFile(const uint8_t* data, size_t size);

// The notes of the file's bytes, track by track: each note-on with a
// velocity above 0 and a matching note-off, start and end in quarter notes,
// channel 1..16; notes ending at or beyond maxLength are skipped; at most
// 1024. Not sorted. kInvalid (notes emptied) when the bytes are not a valid
// MIDI file.
MidiFileError ReadMidiNotes(const uint8_t* data, size_t size, float maxLength, NoteList& notes);
// The same for the file of a UTF-8 path.
MidiFileError ReadMidiFileNotes(const std::string& path, float maxLength, NoteList& notes);

// The text shown for an import failure; empty for kNone.
std::string MidiFileErrorText(MidiFileError error, const std::string& path);

// The whole-octave shift that brings entered pitches pmin..pmax into the
// rows [lo, hi) where it can: up while the highest still fits, down while the
// lowest still fits; 0 when none.
int OctaveShift(int pmin, int pmax, int lo, int hi);

} // namespace Vellmar::DuveZezorizIdo::freeroll
