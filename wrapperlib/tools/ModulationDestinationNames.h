#pragma once

#include <array>
#include <string_view>

namespace Vellmar::WrapperLib::Tools {

// What each of the synth matrix's 40 destinations drives, as the synth wires its
// destination buffers into its modules' modulation inputs (the channel table the
// synth builds when it prepares its voices), by destination index:
//   0-10  the oscillator's ultrasaw, pulse-width, metalizer and source-level inputs
//   11-14 the filter's cutoff, resonance, brute factor and envelope amount
//   15-18 the filter envelope's attack, decay, sustain and release offsets
//   19-22 the amplifier envelope's
//   23-26 the LFO amounts on pulse width and metalizer, pitch, cutoff and level
//   27    the LFO rate, 28 the arpeggiator rate, 30 the glide time
//   31-38 the effect slots' two modulation channels (A also drives the send level)
//   39    the vibrato amount; 29 is wired to nothing.
inline constexpr std::array<std::string_view, 40> kModulationDestinationNames = {
    "Ultrasaw Amount",   "Ultrasaw Rate",     "Pulse Width",    "PW Env Amount",    "Metalizer",
    "Metalizer Env Amount", "Sub Osc Level",  "Saw Level",      "Square Level",     "Triangle Level",
    "Noise Level",       "Cutoff",            "Resonance",      "Brute Factor",     "Filter Env Amount",
    "Filter Attack",     "Filter Decay",      "Filter Sustain", "Filter Release",   "Amp Attack",
    "Amp Decay",         "Amp Sustain",       "Amp Release",    "LFO PW Met Amount", "LFO Pitch Amount",
    "LFO Cutoff Amount", "LFO Amp Amount",    "LFO Rate",       "Arp Rate",         "Unused 30",
    "Glide Time",        "FX 1 Mod A",        "FX 1 Mod B",     "FX 2 Mod A",       "FX 2 Mod B",
    "FX 3 Mod A",        "FX 3 Mod B",        "FX 4 Mod A",     "FX 4 Mod B",       "Vibrato Amount"};

} // namespace Vellmar::WrapperLib::Tools
