#include "basictools/text/NameTables.h"

namespace {

std::array<std::string, 128> BuildMidiNoteNames()
{
    static constexpr const char* pitches[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::array<std::string, 128> names;
    for (int note = 0; note < 128; ++note)
        names[note] = std::string(pitches[note % 12]) + std::to_string(note / 12 - 2);
    return names;
}

} // namespace

const std::array<std::string, 128> MidiNoteNames = BuildMidiNoteNames();
