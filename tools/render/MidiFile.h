#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Vellmar::RenderTool {

// One channel message (status 0x80 to 0xEF) at its time.
struct MidiMessage
{
    uint64_t tick = 0;
    double seconds = 0.0;
    uint8_t bytes[3] = {};  // status, data 1, data 2 (0 for one-data-byte messages)
};

// A tempo from its tick on, in microseconds per quarter note.
struct TempoChange
{
    uint64_t tick = 0;
    double seconds = 0.0;
    uint32_t microsecondsPerQuarter = 500000;
    double quarterNotes = 0.0;  // song position at the tick
};

// A Standard MIDI File played as one stream: the channel messages of every
// track merged by time (events of one tick keep track order, then file
// order), a note-on with velocity 0 turned into a note-off.
struct MidiSequence
{
    uint16_t format = 0;
    uint16_t trackCount = 0;
    uint16_t division = 480;  // as stored: ticks per quarter, or SMPTE when bit 15 is set
    std::vector<MidiMessage> messages;
    // Ascending ticks; starts with the tick-0 tempo (120 bpm unless the file
    // sets one). SMPTE files keep 120 bpm: their ticks are absolute time.
    std::vector<TempoChange> tempoMap;
    double lengthSeconds = 0.0;  // time of the last event of any track

    // Tempo in beats per minute at a time in seconds.
    double TempoAt(double seconds) const;
    // Song position in quarter notes at a time in seconds.
    double QuarterNotesAt(double seconds) const;
};

// Parses format 0 and 1 files. On failure returns false with a message that
// names the place (track, byte offset) and leaves `sequence` unchanged.
// Unknown chunks, meta events other than tempo and end of track, and system
// exclusive events are skipped. Allocates.
bool ParseMidiFile(std::span<const uint8_t> data, MidiSequence& sequence, std::string& error);
// Reads the whole file, then ParseMidiFile.
bool LoadMidiFile(const std::filesystem::path& path, MidiSequence& sequence, std::string& error);

}  // namespace Vellmar::RenderTool
