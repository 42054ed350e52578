#pragma once

#include <array>
#include <string>
#include <string_view>

// Process-wide constant name tables; read-only, any thread.

// Note names by MIDI note number: "C-2" for 0, "C3" for 60, "G8" for 127
// (sharps only). Callers show an empty text for numbers of 128 and above.
extern const std::array<std::string, 128> MidiNoteNames;

// Characters a name text box accepts.
inline constexpr char NameCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// Further characters a free-text entry accepts after NameCharacters.
inline constexpr char TextExtraCharacters[] = "+,;:!?=<>#/\\\"";

// The same two sets under the names the browser code uses.
inline constexpr const auto& kFileNameCharacters = NameCharacters;
inline constexpr const auto& kExtraTextCharacters = TextExtraCharacters;

// Waveform shape identifiers written into the host parameter metadata.
inline constexpr std::array<std::string_view, 8> OscillatorShapeNames = {
    "default", "sine", "square", "triangle", "saw", "saw2", "saw3", "noise"};
