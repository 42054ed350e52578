#pragma once

#include <cstddef>
#include <string>

namespace Vellmar::WrapperLib {

class MidiConfigManager;

// "midiconfig" texts larger than this are refused.
inline constexpr std::size_t kMaximumStateMidiConfigBytes = 1u << 20;

// Makes the MIDI configuration that a project's state carries the current one,
// in memory only. The text must hold at least one "midiconfig" with a name;
// when a stored configuration has that name but other assignments, the
// project's copy takes the first free name "<name>_<n>" (n 1..99) so that
// saving the current configuration later cannot overwrite the user's. Nothing
// is written to disk. False, with the manager unchanged and the reason in
// error, for a text that is too large or does not parse. Message thread;
// never throws.
bool ApplyProjectMidiConfig(MidiConfigManager& manager, const std::string& text, std::string* error = nullptr);

} // namespace Vellmar::WrapperLib
